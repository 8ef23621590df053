#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/ground_settings.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/projection_record_selection.h"
#include "corvane/coordsys/ui/scale_settings_dialog.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/projection_record.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kModeMenu{4027};
constexpr ControlId kFactor{345};
constexpr ControlId kCalculate{3369};
constexpr ControlId kCombined{57329};
constexpr ControlId kAutoGrid{57327};
constexpr ControlId kGroundSetup{3368};
constexpr ControlId kReference{3371};
constexpr DialogId kCalculatorFirstPage{1999};
constexpr ControlId kPoint{1064};
constexpr ControlId kScaleButton{1061};
constexpr TextId kNotANumber{3574};
constexpr TextId kOutOfRange{2988};
constexpr TextId kCalibrationOnly{5066};
constexpr TextId kDefineProjectionFirst{5065};
constexpr TextId kGoWithoutFactor{2961};

class ScaleSettings : public testing::Test {
 protected:
  void UseProjection() {
    Engine().SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
    ASSERT_TRUE(job.StoreProjection(test::RecordsOf(test::Utm32()), {}));
  }

  void UseGround() {
    UseProjection();
    GroundDefinition ground;
    ground.latitude = 0.87;
    ground.longitude = 0.17;
    ground.height = 300;
    ground.scale = 1.0002;
    ASSERT_TRUE(ApplyGroundSettings(ground));
    ASSERT_TRUE(Engine().UsesGroundCoordinates());
  }

  CHvnProjection& Engine() { return job.GetCurrentSetup().GetProjectionEngine(); }

  JobBuilder job;
  test::Surveyor surveyor;
};

TEST_F(ScaleSettings, TheAutomaticModeOpensOnThePageOfTheJobsGround) {
  UseGround();
  for (const bool ground : {true, false}) {
    CScaleSettingsDlg dialog;
    dialog.m_mode = static_cast<int>(ScaleMode::Projection);
    dialog.m_ground = ground;
    surveyor.Run(dialog, [&] {
      EXPECT_EQ(surveyor.IsVisible(kGroundSetup), ground);
      EXPECT_EQ(surveyor.IsVisible(kReference), !ground);
      EXPECT_EQ(surveyor.Text(kModeMenu), ground ? "Projection scale on the ground" : "Projection scale on the grid");
      surveyor.Cancel();
    });
  }
}

TEST_F(ScaleSettings, TheSeaLevelModeHandsBackOnlyItsProjectHeight) {
  CScaleSettingsDlg dialog;
  dialog.m_mode = static_cast<int>(ScaleMode::FixedWithElevation);
  dialog.m_factor = 0.9996;
  dialog.m_reference = {0.8, 0.2, 120};
  const DialogResult result = surveyor.Run(dialog, [&] {
    surveyor.Type(kFactor, "abc");
    surveyor.ExpectMessage(kNotANumber);
    surveyor.Ok();
    surveyor.Type(kFactor, "0.05");
    surveyor.ExpectMessage(kOutOfRange);
    surveyor.Ok();
    surveyor.Type(kFactor, "0.9997");
    surveyor.Ok();
  });
  ASSERT_EQ(result, DialogResult::Ok);
  EXPECT_EQ(dialog.m_mode, static_cast<int>(ScaleMode::FixedWithElevation));
  EXPECT_NEAR(dialog.m_factor, 0.9997, 1e-12);
  EXPECT_FALSE(IsSet(dialog.m_reference[0]) || IsSet(dialog.m_reference[1]));
  EXPECT_EQ(dialog.m_reference[2], 120);
}

TEST_F(ScaleSettings, OkOnTheGridRemovesTheJobsGroundAndOnTheGroundHandsBackItsOrigin) {
  UseGround();
  CScaleSettingsDlg onGround;
  onGround.m_mode = static_cast<int>(ScaleMode::Projection);
  ASSERT_EQ(surveyor.Run(onGround, [&] { surveyor.Ok(); }), DialogResult::Ok);
  EXPECT_NEAR(onGround.m_reference[0], 0.87, 1e-12);
  EXPECT_NEAR(onGround.m_reference[2], 300, 1e-9);
  EXPECT_FALSE(IsSet(onGround.m_factor));

  CScaleSettingsDlg onGrid;
  onGrid.m_mode = static_cast<int>(ScaleMode::Projection);
  const DialogResult result = surveyor.Run(onGrid, [&] {
    surveyor.ExpectMenu(kAutoGrid);
    surveyor.Click(kModeMenu);
    surveyor.Ok();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_FALSE(Engine().UsesGroundCoordinates());
}

TEST_F(ScaleSettings, TheCalculatorGivesTheCombinedFactorAndNotesIt) {
  UseProjection();
  job.AddPoint("P", {600'000, 5'540'000, 400});
  CScaleSettingsDlg dialog;
  const DialogResult result = surveyor.Run(dialog, [&] {
    surveyor.ExpectMenu(kCombined);
    surveyor.Click(kModeMenu);
    EXPECT_TRUE(surveyor.IsVisible(kFactor));
    surveyor.Picture("scale_settings_combined");
    // Going without a factor leaves the one there.
    surveyor.Expect(kCalculatorFirstPage, [&] {
      surveyor.ExpectMessage(kGoWithoutFactor, DialogResult::Yes);
      surveyor.Cancel();
    });
    surveyor.Click(kCalculate);
    EXPECT_EQ(surveyor.Text(kFactor).toDouble(), 1);
    surveyor.Expect(kCalculatorFirstPage, [&] {
      surveyor.Type(kPoint, "P");
      surveyor.Click(kScaleButton);
      surveyor.Next();
      surveyor.Finish();
    });
    surveyor.Click(kCalculate);
    surveyor.Ok();
  });
  ASSERT_EQ(result, DialogResult::Ok);
  EXPECT_EQ(dialog.m_mode, static_cast<int>(ScaleMode::Fixed));
  // 100 km from the central meridian at 400 m: grid 0.99972, elevation 0.99994.
  EXPECT_NEAR(dialog.m_factor, 0.99966, 2e-5);
  EXPECT_TRUE(job.Notes().back().startsWith("Combined scale factor 0.9996"));
}

TEST_F(ScaleSettings, ACalibrationAloneHasNoProjectionScale) {
  ASSERT_TRUE(job.StoreProjection(test::RecordsOf(test::WithSite(test::Utm32())), {}));
  ASSERT_EQ(Engine().GetHorizontalMode(), static_cast<int>(HorizontalProjectionMode::Localization));
  CScaleSettingsDlg dialog;
  dialog.m_mode = static_cast<int>(ScaleMode::Fixed);
  surveyor.Run(dialog, [&] {
    surveyor.ExpectMessage(kCalibrationOnly);
    surveyor.Click(kCalculate);
    surveyor.Cancel();
  });
}

TEST_F(ScaleSettings, AJobWithoutAProjectionIsAskedForOneAndMayDecline) {
  CScaleSettingsDlg dialog;
  dialog.m_mode = static_cast<int>(ScaleMode::Projection);
  const DialogResult result = surveyor.Run(dialog, [&] {
    surveyor.ExpectMessage(kDefineProjectionFirst, DialogResult::No);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.IsVisible(kReference));
    surveyor.Cancel();
  });
  EXPECT_EQ(result, DialogResult::Cancel);
  // Looking for a projection put the job into projection mode, and the surveyor found none.
  EXPECT_EQ(Engine().GetHorizontalMode(), static_cast<int>(HorizontalProjectionMode::MapProjection));
  EXPECT_FALSE(Engine().HasMapProjection());
}

TEST_F(ScaleSettings, AProjectionChosenOnTheWayClearsTheReferencePositionButKeepsItsHeight) {
  constexpr DialogId kProjectionWizard{20576};
  constexpr ControlId kZoneGroups{1579};
  ASSERT_EQ(test::OpenCurrentDatabase(), ResultCode::Ok);
  CMorwickProjectionRecord zone = test::RecordsOf(test::Utm32());
  CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
  ASSERT_EQ(database.AddRecordToDatabase(zone.GetRecord()), ResultCode::Ok);
  ASSERT_EQ(database.RefreshLists(), ResultCode::Ok);
  CProjectionRecordSelection::GetRememberedSelection() = {};

  CScaleSettingsDlg dialog;
  dialog.m_mode = static_cast<int>(ScaleMode::Projection);
  dialog.m_reference = {0.8, 0.2, 150};
  const DialogResult result = surveyor.Run(dialog, [&] {
    surveyor.ExpectMessage(kDefineProjectionFirst, DialogResult::Yes);
    surveyor.Expect(kProjectionWizard, [&] {
      surveyor.Choose(kZoneGroups, "UTM");
      surveyor.Finish();
    });
    surveyor.Ok();
  });
  ASSERT_EQ(result, DialogResult::Ok);
  EXPECT_TRUE(Engine().HasMapProjection());
  EXPECT_FALSE(IsSet(dialog.m_reference[0]) || IsSet(dialog.m_reference[1]));
  EXPECT_EQ(dialog.m_reference[2], 150);
}

TEST_F(ScaleSettings, ASiteWithGroundChosenHereTurnsTheScaleToTheGround) {
  constexpr DialogId kProjectionWizard{20576};
  constexpr ControlId kZones{2513};
  constexpr ControlId kDefineProjection{3370};
  ASSERT_EQ(test::OpenCurrentDatabase(), ResultCode::Ok);
  CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
  ASSERT_EQ(database.AddRecordToDatabase(test::RecordsOf(test::WithSite(test::Utm32())).GetRecord()), ResultCode::Ok);
  ASSERT_EQ(database.RefreshLists(), ResultCode::Ok);
  CProjectionRecordSelection::GetRememberedSelection() = {.mode = SelectionMode::Site};
  Engine().SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));

  CScaleSettingsDlg dialog;
  dialog.m_mode = static_cast<int>(ScaleMode::Fixed);
  surveyor.Run(dialog, [&] {
    surveyor.Expect(kProjectionWizard, [&] {
      surveyor.Choose(kZones, "Quarry");
      surveyor.Finish();
    });
    surveyor.Click(kDefineProjection);
    surveyor.Picture("scale_settings_ground");
    EXPECT_TRUE(surveyor.IsVisible(kGroundSetup));
    EXPECT_EQ(surveyor.Text(kModeMenu), "Projection scale on the ground");
    surveyor.Cancel();
  });
  EXPECT_EQ(dialog.m_mode, static_cast<int>(ScaleMode::Projection));
  EXPECT_TRUE(dialog.m_ground);
}

}  // namespace
}  // namespace corvane
