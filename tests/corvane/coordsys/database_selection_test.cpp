#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/files/path_names.h"
#include "support/program/coordinate_system_screen.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

constexpr DialogId kWizard{20576};
constexpr ControlId kDatabase{3287};
constexpr ControlId kZoneGroups{1579};
constexpr DialogId kDatabaseSelection{20797};
constexpr ControlId kFiles{1100};
constexpr TextId kAskToSwitch{1554};
constexpr auto kQuiet = CCoordinateSystemSelect::Messages::Quiet;

class DatabaseSelection : public testing::Test {
 protected:
  void SetUp() override {
    // A second database with a zone of its own, and then the usual one.
    UseFile("other.zcf");
    ASSERT_EQ(database.AddRecordToDatabase(test::RecordsOf(test::Utm32()).GetRecord()), ResultCode::Ok);
    ASSERT_EQ(database.SaveDatabase(), ResultCode::Ok);
    UseFile("current.zcf");
    job.GetCurrentSetup().GetProjectionEngine().SetHorizontalMode(
        static_cast<int>(HorizontalProjectionMode::MapProjection));
  }

  /// Opens the choice of database as the surveyor does, from the zone wizard of the coordinate system screen; the
  /// script runs on the choice and closes it, and `wizard` then runs on the wizard, which is cancelled after it.
  void ChooseDatabase(
      const test::Surveyor::Script& script, const test::Surveyor::Script& wizard = [] {}) {
    test::OpenFromTheCoordinateSystemScreen(surveyor, test::kChooseZone, kWizard, [&] {
      surveyor.Expect(kDatabaseSelection, script);
      surveyor.Click(kDatabase);
      wizard();
      surveyor.Cancel();
    });
  }

  void UseFile(const QString& name) {
    // A job without a map projection has the lists offer localizations only.
    database.SetLocalizationMode(false);
    database.CloseDatabase();
    database.SetFolder(GetGeodataFolder());
    database.SetDatabaseFile(GetGeodataFolder() + name);
    ASSERT_EQ(database.LoadDatabase(kQuiet), ResultCode::Ok);
  }

  CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
  JobBuilder job;
  test::Surveyor surveyor;
};

TEST_F(DatabaseSelection, AnotherFileBecomesCurrentAndTheJobNotesIt) {
  ChooseDatabase(
      [&] {
        EXPECT_THAT(surveyor.Entries(kFiles), UnorderedElementsAre("current.zcf", "other.zcf"));
        EXPECT_EQ(surveyor.Text(kFiles), "current.zcf");
        surveyor.Choose(kFiles, "other.zcf");
        surveyor.ExpectMessage(kAskToSwitch, DialogResult::No);
        surveyor.Ok();
        EXPECT_THAT(database.ListZoneGroups(), ElementsAre());
        surveyor.ExpectMessage(kAskToSwitch, DialogResult::Yes);
        surveyor.Ok();
      },
      // The wizard lists the zones of the file it changed to.
      [&] { EXPECT_THAT(surveyor.Entries(kZoneGroups), ElementsAre("UTM")); });
  EXPECT_THAT(database.ListZoneGroups(), ElementsAre("UTM"));
  EXPECT_THAT(job.Notes(), testing::Contains("Coordinate system database changed to other"));
  // The projection takes it, and the next start of the program.
  EXPECT_EQ(job.GetCurrentSetup().GetProjectionEngine().GetDatabaseFileName(), GetGeodataFolder() + "other.zcf");
  EXPECT_EQ(GetSettings().m_files.geodeticDbFile, "other.zcf");
}

// A database folder that is gone and cannot be made again leaves nothing to choose; the surveyor is told.
TEST_F(DatabaseSelection, AMissingFolderThatCannotBeMadeIsSaid) {
  const QString blocked = test::WriteFile("plain.txt", "x");
  database.SetDatabaseFile(blocked + "/databases/current.zcf");
  test::OpenFromTheCoordinateSystemScreen(surveyor, test::kChooseZone, kWizard, [&] {
    surveyor.ExpectMessage(TextId{2117});
    surveyor.Click(kDatabase);
    EXPECT_FALSE(surveyor.IsOpen(kDatabaseSelection));
    surveyor.Cancel();
  });
  database.SetDatabaseFile(GetGeodataFolder() + "current.zcf");
}

TEST_F(DatabaseSelection, TheCurrentFileChosenAgainChangesNothing) {
  ChooseDatabase([&] { surveyor.Ok(); });
  EXPECT_EQ(GetFileNameFromPath(database.GetDatabaseFile()), "current.zcf");
  EXPECT_THAT(job.Notes(), testing::Not(testing::Contains("Coordinate system database changed to current")));
  EXPECT_EQ(GetSettings().m_files.geodeticDbFile, "current.zcf");
}

}  // namespace
}  // namespace corvane
