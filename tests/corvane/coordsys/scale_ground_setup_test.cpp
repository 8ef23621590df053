#include <cmath>

#include "corvane/coordsys/ground_settings.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/scale_ground_setup_wizard.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/projection_record.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kFinishPage{20851};
constexpr ControlId kPoint{1064};
constexpr ControlId kLines{3377};
constexpr ControlId kWantedNorth{803};
constexpr ControlId kWantedEast{804};
constexpr TextId kUseRememberedGround{2252};

class ScaleGroundSetup : public testing::Test {
 protected:
  void SetUp() override {
    Engine().SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
    ASSERT_TRUE(job.StoreProjection(test::RecordsOf(test::Utm32()), {}));
    job.AddPoint("P", {600'000, 5'540'000, 400});
  }

  CHvnProjection& Engine() { return job.GetCurrentSetup().GetProjectionEngine(); }

  /// The values of the result list's lines, by their labels.
  QString Line(const QString& label) {
    const auto* list = dynamic_cast<CResultListControl*>(surveyor.Find(kLines));
    for (int row = 0; list && row < list->GetItemCount(); ++row) {
      if (list->GetItemText(row, 0) == label) return list->GetItemText(row, 1);
    }
    return {};
  }

  /// The origin at P, on the ground at its own grid coordinates.
  DialogResult SetUpAtPoint() {
    CProjectionScaleGroundSetupWizard wizard;
    return surveyor.Run(wizard, [&] {
      surveyor.Type(kPoint, "P");
      surveyor.Next();
      ASSERT_TRUE(surveyor.IsOpen(kFinishPage));
      surveyor.Picture("scale_ground_finish");
      const double scale = Line("Ground scale").toDouble();
      EXPECT_NEAR(scale * Line("Combined scale factor").toDouble(), 1, 2e-6);
      EXPECT_NEAR(Line("Grid scale factor").toDouble() * Line("Elevation factor").toDouble(),
                  Line("Combined scale factor").toDouble(), 2e-6);
      EXPECT_EQ(Line("Point"), "P");
      surveyor.Type(kWantedNorth, "5540000");
      surveyor.Type(kWantedEast, "600000");
      surveyor.Finish();
    });
  }

  JobBuilder job;
  test::Surveyor surveyor;
};

TEST_F(ScaleGroundSetup, TheOriginAtAPointGetsTheScaleWorkedOutThere) {
  ASSERT_EQ(SetUpAtPoint(), DialogResult::Ok);
  CHvnProjection& engine = Engine();
  ASSERT_TRUE(engine.UsesGroundCoordinates());
  const geodesy::GroundSetup ground = engine.GetGroundParameters()->setup;
  EXPECT_TRUE(ground.scaleIsComputed);
  EXPECT_NEAR(ground.offset.northing, 0, 1e-3);
  EXPECT_NEAR(ground.offset.easting, 0, 1e-3);
  const auto combined = engine.GetCombinedScaleFactorAt(ground.projectPoint->latitude, ground.projectPoint->longitude,
                                                        ground.projectHeight);
  EXPECT_EQ(engine.GetScaleMode(), static_cast<int>(ScaleMode::Projection));
  // On the ground the combined factor at the origin is 1.
  ASSERT_TRUE(combined);
  EXPECT_NEAR(*combined, 1, 1e-9);
}

TEST_F(ScaleGroundSetup, ARememberedDefinitionOfThisJobIsTakenWithoutAPage) {
  ASSERT_EQ(SetUpAtPoint(), DialogResult::Ok);
  const double scale = Engine().GetGroundParameters()->setup.scale;
  ASSERT_TRUE(RemoveGroundSettings());
  ASSERT_FALSE(Engine().UsesGroundCoordinates());

  CProjectionScaleGroundSetupWizard wizard;
  surveyor.ExpectMessage(kUseRememberedGround, DialogResult::Yes);
  EXPECT_EQ(wizard.DoModal(), DialogResult::Ok);
  ASSERT_TRUE(Engine().UsesGroundCoordinates());
  EXPECT_NEAR(Engine().GetGroundParameters()->setup.scale, scale, 1e-12);
}

TEST_F(ScaleGroundSetup, AJobOnTheGroundStartsFromItsOwnDefinitionUnasked) {
  ASSERT_EQ(SetUpAtPoint(), DialogResult::Ok);
  CProjectionScaleGroundSetupWizard wizard;
  surveyor.Run(wizard, [&] {
    surveyor.Type(kPoint, "P");
    surveyor.Next();
    EXPECT_NEAR(surveyor.Text(kWantedNorth).split(' ').front().toDouble(), 5'540'000, 1e-3);
    EXPECT_NEAR(surveyor.Text(kWantedEast).split(' ').front().toDouble(), 600'000, 1e-3);
    surveyor.ExpectMessage("Leave the ground setup", DialogResult::Ok);
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
