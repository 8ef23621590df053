#include "corvane/controls/rows/compound_control.h"
#include "corvane/coordsys/calibration/job_calibration_pairs.h"
#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/calibration_settings_dialog.h"
#include "corvane/coordsys/ui/projection_record_selection.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/format_settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/ui/easy_tab.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20960};
constexpr ControlId kMethod{3550};
constexpr ControlId kUseHorizontal{3559};
constexpr ControlId kUseVertical{788};
constexpr ControlId kTabs{3006};
constexpr ControlId kFirstOrigin{1669};
constexpr ControlId kSecondOrigin{1671};
constexpr ControlId kFirstOriginLabel{3418};
constexpr ControlId kFirstSlope{1666};
constexpr ControlId kSecondSlope{1667};
constexpr ControlId kFirstSlopeLabel{3409};
constexpr ControlId kOriginAtPoint{2510};
constexpr ControlId kOriginPoint{3087};

constexpr TextId kNeitherPartChosen{3983};
constexpr TextId kVerticalIsTilted{4832};
constexpr TextId kOriginNotAHorizontalPoint{6133};
constexpr TextId kMethodNeedsGnssBase{6135};

class CalibrationSettings : public testing::Test {
 protected:
  CalibrationSettings() {
    engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
    EXPECT_TRUE(job.StoreProjection(test::RecordsOf(test::Utm32()), {}));
    EXPECT_EQ(engine.ReadLocalizerRecord(calibration), ResultCode::Ok);
  }

  /// Turns the page of the method that is shown to its vertical half.
  void ShowVerticalPage() {
    auto* inner = dynamic_cast<CEasyTab*>(surveyor.Find({kTabs, kTabs}));
    ASSERT_TRUE(inner);
    inner->TurnTo(1);
    test::Surveyor::Settle();
  }

  test::Surveyor surveyor;
  JobBuilder job;
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  CHvnLocalizer calibration;
};

TEST_F(CalibrationSettings, SlopesAreKeyedInPartsPerMillion) {
  CProjectionCalibrationSettings dialog(calibration, true);
  const DialogResult result = surveyor.Run(dialog, [&] {
    // On a map projection there is no one-point method.
    EXPECT_EQ(surveyor.Entries(kMethod).size(), 2);
    surveyor.Check(kUseHorizontal, false);
    surveyor.Check(kUseVertical);
    surveyor.Choose(kMethod, 1);
    ShowVerticalPage();
    surveyor.Type(kFirstSlope, "1.5");
    surveyor.Type(kSecondSlope, "-2");
    surveyor.Picture("calibration_by_hand_vertical");
    surveyor.Ok();
  });
  ASSERT_EQ(result, DialogResult::Ok);
  EXPECT_TRUE(calibration.IsVerticalManual());
  EXPECT_FALSE(calibration.IsHorizontalEnabled());
  EXPECT_DOUBLE_EQ(calibration.GetVertical().slopeNorth, 1.5e-6);
  EXPECT_DOUBLE_EQ(calibration.GetVertical().slopeEast, -2e-6);

  CProjectionCalibrationSettings again(calibration, true);
  surveyor.Run(again, [&] {
    surveyor.Choose(kMethod, 1);
    ShowVerticalPage();
    EXPECT_DOUBLE_EQ(surveyor.Text(kFirstSlope).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(surveyor.Text(kSecondSlope).toDouble(), -2);
    surveyor.Cancel();
  });
}

TEST_F(CalibrationSettings, EastFirstPutsEveryLabelBesideItsValue) {
  SetCoordinateDisplayOrder(CoordinateDisplayOrder::EastNorth);
  calibration.SetHorizontalAdjustment(5000, 2000, 0, 0, 1, 0, false);
  calibration.SetVerticalAdjustment(5000, 2000, 0, 3e-6, 0, false);
  CProjectionCalibrationSettings dialog(calibration, true);
  surveyor.Run(dialog, [&] {
    surveyor.Choose(kMethod, 1);
    surveyor.Picture("calibration_by_hand_horizontal");
    EXPECT_EQ(surveyor.Text(kFirstOriginLabel), GetEastingLabel());
    EXPECT_TRUE(surveyor.Text(kFirstOrigin).startsWith("2000"));
    EXPECT_TRUE(surveyor.Text(kSecondOrigin).startsWith("5000"));
    ShowVerticalPage();
    EXPECT_EQ(surveyor.Text(kFirstSlopeLabel), GetProjectionEastLabel());
    EXPECT_DOUBLE_EQ(surveyor.Text(kFirstSlope).toDouble(), 0);
    EXPECT_DOUBLE_EQ(surveyor.Text(kSecondSlope).toDouble(), 3);
    surveyor.Cancel();
  });
}

TEST_F(CalibrationSettings, RefusesWhatCannotBeApplied) {
  CProjectionCalibrationSettings dialog(calibration, false);
  const DialogResult result = surveyor.Run(dialog, [&] {
    // Keying in without a GNSS base is refused, and the list goes back.
    surveyor.ExpectMessage(kMethodNeedsGnssBase);
    surveyor.Choose(kMethod, 1);
    EXPECT_EQ(surveyor.Text(kMethod), surveyor.Entries(kMethod).front());

    surveyor.Check(kUseHorizontal, false);
    surveyor.Check(kUseVertical, false);
    surveyor.ExpectMessage(kNeitherPartChosen);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.IsOpen(kLayout));
    surveyor.Cancel();
  });
  EXPECT_EQ(result, DialogResult::Cancel);
}

TEST_F(CalibrationSettings, PositionsAloneAreRefusedWhileElevationsAreTilted) {
  CMorwickProjectionRecord tilted = test::RecordsOf(test::Utm32());
  ASSERT_EQ(tilted.SetVerticalAdjustment({.origin = {5540000, 570000}, .constant = 0.2, .slopeNorth = 4e-6}),
            ResultCode::Ok);
  ASSERT_TRUE(job.StoreProjection(tilted, {}));
  CProjectionCalibrationSettings dialog(calibration, true);
  surveyor.Run(dialog, [&] {
    surveyor.Check(kUseHorizontal);
    surveyor.Check(kUseVertical, false);
    surveyor.ExpectMessage(kVerticalIsTilted);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.IsOpen(kLayout));
    surveyor.Cancel();
  });
}

TEST_F(CalibrationSettings, TheOriginPointIsOneOfTheHorizontalPointsAndIsMarkedInTheJob) {
  job.AddPoint("1", {570000, 5540000, 300});
  job.AddPoint("1_GNSS", {570000.01, 5540000.02, 300});
  job.AddPoint("2", {570100, 5540100, 300});
  job.AddPoint("2_GNSS", {570100.01, 5540100.02, 300});
  job.PairForCalibration("1", "1_GNSS", true, true);
  job.PairForCalibration("2", "2_GNSS", false, true);
  FillCalibrationPairs(job, calibration);
  QStringList names;
  calibration.GetHorizontalPairNames(names);
  ASSERT_EQ(names, QStringList{"1"});

  CProjectionCalibrationSettings dialog(calibration, true);
  const DialogResult result = surveyor.Run(dialog, [&] {
    surveyor.Click(kOriginAtPoint);
    surveyor.Picture("calibration_control_points");
    surveyor.Type({kOriginPoint, kRowEdit}, "2");
    surveyor.ExpectMessage(kOriginNotAHorizontalPoint);
    surveyor.Ok();
    EXPECT_TRUE(surveyor.IsOpen(kLayout));
    surveyor.Type({kOriginPoint, kRowEdit}, "1");
    EXPECT_EQ(surveyor.Text({kOriginPoint, kRowEdit}), "1");
    surveyor.Ok();
  });
  ASSERT_EQ(result, DialogResult::Ok);
  EXPECT_EQ(calibration.GetOriginPointName(), "1");
  EXPECT_EQ(GetCalibrationOriginPoint(job), "1");
  job.Reopen();
  EXPECT_EQ(GetCalibrationOriginPoint(job), "1");
}

TEST_F(CalibrationSettings, ALocalisationAlsoOffersOnePointAndARotation) {
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::Localization));
  ASSERT_TRUE(engine.CreateSiteFromPosition({0.8, 0.15, 300}, {5000, 2000}, "Site", false));
  ASSERT_EQ(engine.ReadLocalizerRecord(calibration), ResultCode::Ok);
  CProjectionCalibrationSettings dialog(calibration, true);
  const DialogResult result = surveyor.Run(dialog, [&] {
    ASSERT_EQ(surveyor.Entries(kMethod).size(), 3);
    surveyor.Check(kUseVertical, false);
    surveyor.Choose(kMethod, 2);
    surveyor.Picture("calibration_one_point");
    surveyor.Type(ControlId{976}, "5010");
    surveyor.Type(ControlId{977}, "1990");
    surveyor.Ok();
  });
  ASSERT_EQ(result, DialogResult::Ok);
  EXPECT_TRUE(calibration.IsHorizontalManual());
  // The localisation's origin, shifted to the position given.
  EXPECT_NEAR(calibration.GetHorizontal().translationNorth, 10, 1e-6);
  EXPECT_NEAR(calibration.GetHorizontal().translationEast, -10, 1e-6);
  EXPECT_EQ(calibration.GetHorizontal().scale, 1);
}

TEST_F(CalibrationSettings, TheRotationComesFromTheProjectionCalculatorTurnedBack) {
  CCoordinateSystemSelect& database = CCoordinateSystemSelect::Instance();
  ASSERT_EQ(test::OpenCurrentDatabase(), ResultCode::Ok);
  ASSERT_EQ(database.AddRecordToDatabase(test::RecordsOf(test::Utm32()).GetRecord()), ResultCode::Ok);
  CProjectionRecordSelection::GetRememberedSelection() = {};
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::Localization));
  ASSERT_TRUE(engine.CreateSiteFromPosition({geodesy::ToRadians(50), geodesy::ToRadians(10), 200}, {5000, 2000}, "Site",
                                            false));
  ASSERT_EQ(engine.ReadLocalizerRecord(calibration), ResultCode::Ok);

  CProjectionCalibrationSettings dialog(calibration, true);
  const DialogResult result = surveyor.Run(dialog, [&] {
    surveyor.Check(kUseVertical, false);
    surveyor.Choose(kMethod, 2);
    surveyor.Expect(DialogId{21065}, [&] {
      surveyor.Next();
      surveyor.Click(ControlId{327});
      surveyor.Finish();
    });
    surveyor.Click(ControlId{1041});
    surveyor.Ok();
  });
  ASSERT_EQ(result, DialogResult::Ok);
  // A degree east of zone 32's central meridian turns the grid by about the longitude difference times the sine of the
  // latitude, which the calibration takes out.
  EXPECT_NEAR(std::abs(calibration.GetHorizontal().rotation), geodesy::ToRadians(1) * std::sin(geodesy::ToRadians(50)),
              1e-4);
}

TEST_F(CalibrationSettings, OnePointFromAControlPointNeedsTheGnssBase) {
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::Localization));
  ASSERT_TRUE(engine.CreateSiteFromPosition({0.8, 0.15, 300}, {5000, 2000}, "Site", false));
  ASSERT_EQ(engine.ReadLocalizerRecord(calibration), ResultCode::Ok);
  CProjectionCalibrationSettings dialog(calibration, true);
  surveyor.Run(dialog, [&] {
    surveyor.Choose(kMethod, 2);
    surveyor.ExpectMessage(TextId{1950});
    surveyor.Click(ControlId{462});
    surveyor.Cancel();
  });
  EXPECT_FALSE(calibration.IsHorizontalManual());
}

}  // namespace
}  // namespace corvane
