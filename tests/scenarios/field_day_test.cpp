#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "support/program/job_builder.h"
#include "support/program/running_program.h"

namespace corvane {
namespace {

// Commands.
constexpr ControlId kStationSetup{33233};
constexpr ControlId kSideshot{32769};

// The station setup wizard.
constexpr DialogId kSetupTypePage{21006};
constexpr DialogId kBacksightPage{21021};
constexpr ControlId kStation{427};
constexpr ControlId kInstrumentHeight{2954};
constexpr ControlId kBacksight{334};
constexpr ControlId kRowOptionButton{361};
constexpr ControlId kChooseAzimuth{57327};

// Sideshot and traverse, and the manual instrument.
constexpr DialogId kRoutineScreen{1898};
constexpr DialogId kManualShot{1859};
constexpr DialogId kPointPrompt{1858};
constexpr ControlId kPoint{446};
constexpr ControlId kStore{606};
constexpr ControlId kTargetHeight{2955};
constexpr ControlId kHorizontal{564};
constexpr ControlId kVertical{344};
constexpr ControlId kDistance{354};

constexpr double kMillimetre = 0.001;

/// A day with the manual instrument, from the job's first point, in the job's default units.
class FieldDay : public testing::Test {
 protected:
  void SetUp() override { program.StartWithNewJob("Field day"); }

  /// Sets the instrument up on a known point and orients it on an azimuth.
  void SetUpOn(const QString& station, const QString& height, const QString& azimuth) {
    program.Expect(kSetupTypePage, [&, station, height, azimuth] {
      program.Type(kStation, station);
      program.Type(kInstrumentHeight, height);
      program.Picture("setup_type");
      program.Next();
      ASSERT_TRUE(program.IsOpen(kBacksightPage));
      program.ExpectMenu(kChooseAzimuth);
      program.Click({kBacksight, kRowOptionButton});
      program.Type(kBacksight, azimuth);
      program.Picture("setup_backsight");
      program.Next();
      program.Picture("setup_check");
      program.Finish();
    });
    program.RunCommand(kStationSetup);
  }

  /// Keys the next shot in as the manual instrument asks for it.
  void KeyInShot(const QString& angleRight, const QString& zenith, const QString& distance) {
    program.Expect(kManualShot, [&, angleRight, zenith, distance] {
      program.Type(kHorizontal, angleRight);
      program.Type(kVertical, zenith);
      program.Type(kDistance, distance);
      program.Picture("manual_shot");
      program.Ok();
    });
  }

  /// The point prompt after the shot, with the target height that the routine screen does not take.
  void AcceptPrompt(const QString& targetHeight) {
    program.Expect(kPointPrompt, [&, targetHeight] {
      program.Type(kTargetHeight, targetHeight);
      program.Picture("point_prompt");
      program.Ok();
    });
  }

  CLocation Position(const QString& name) const {
    const CPointRecord* point = GetJobDocument()->GetPointDatabase().FindPointByName(name);
    return point ? point->GetGridLocation() : CLocation();
  }

  test::RunningProgram program;
};

TEST_F(FieldDay, AKnownPointSetupAndASideshotGiveTheTextbookPoint) {
  SetUpOn("1", "1.500", "30");
  const CurrentSetup& setup = GetJobDocument()->GetCurrentSetup();
  ASSERT_NE(setup.GetOccupiedPoint(), nullptr);
  EXPECT_EQ(setup.GetOccupiedPoint()->GetName(), "1");
  EXPECT_NEAR(setup.GetBacksightCircle(), 0, 1e-12);
  // Kept counter-clockwise from east.
  EXPECT_NEAR(setup.GetBacksightAzimuth(), DegreesToRadians(60), 1e-12);

  program.Expect(kRoutineScreen, [&] {
    program.Type(kPoint, "10");
    KeyInShot("45.3000", "88", "50");
    AcceptPrompt("1.800");
    program.Click(kStore);
    program.Picture("sideshot");
    program.Cancel();
  });
  program.RunCommand(kSideshot);

  EXPECT_THAT(Position("10"), IsAt({5048.3779, 5012.5114, 101.4450}, kMillimetre / 10));

  // Tomorrow the job is as it was left.
  const QString job = GetJobDocument()->GetJobFilePath();
  program.Exit();
  ASSERT_TRUE(program.Start({job}));
  EXPECT_THAT(Position("10"), IsAt({5048.3779, 5012.5114, 101.4450}, kMillimetre / 10));
}

}  // namespace
}  // namespace corvane
