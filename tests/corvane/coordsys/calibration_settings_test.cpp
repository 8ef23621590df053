/*
 * Drives the calibration dialogs as a surveyor would and then reads what the job has stored. Each
 * test goes through `OpenSettings`, which runs one script on the settings and a second on the
 * results, and the second ends in `Accept` or `Leave`. The adjustments are read back from the
 * job's projection engine, so a wrong unit, sign or axis order shows up as a wrong number. An
 * expected message or dialog has to be announced to the surveyor before the click that raises it.
 * The fixture starts on a map projection, and tests of the one-point method first switch to a
 * localisation.
 */
#include <GeographicLib/TransverseMercator.hpp>

#include <cmath>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/format/axis_labels.h"
#include "corvane/format/format_settings.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/easy_tab.h"
#include "support/program/coordinate_system_screen.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using components::CoordinateKind;
using framework::kIdSettings;
using framework::kIdWizardFinish;

constexpr DialogId kLayout{20960};
constexpr DialogId kCalibrationResults{20784};
constexpr ControlId kCalibrate{356};
// Both pages carry a Calibrate button with the same control id, so the path has to name the page
// as well.
const test::ControlPath kCalibrateTheZone{test::kPlanePage, kCalibrate};
const test::ControlPath kCalibrateTheLocalisation{test::kLocalizationPage, kCalibrate};
constexpr ControlId kMethod{3550};
constexpr ControlId kUseHorizontal{3559};
constexpr ControlId kUseVertical{788};
constexpr ControlId kTabs{3006};
// First and second mean the place on the page, not north and east. Which coordinate a field holds
// follows the display order: with east first, an origin of 5000 N 2000 E puts 2000 here.
constexpr ControlId kFirstOrigin{1669};
constexpr ControlId kSecondOrigin{1671};
constexpr ControlId kFirstOriginLabel{3418};
constexpr ControlId kConstant{1668};
constexpr ControlId kFirstSlope{1666};
constexpr ControlId kSecondSlope{1667};
constexpr ControlId kFirstSlopeLabel{3409};
constexpr ControlId kOriginAtPoint{2510};
constexpr ControlId kOriginPoint{3087};
constexpr ControlId kOnePointNorth{976};
constexpr ControlId kOnePointEast{977};
constexpr ControlId kRotationFromCalculator{1041};
constexpr ControlId kFromControlPoint{462};
constexpr DialogId kCalculatorZonePage{21065};
constexpr DialogId kCalculatorFirstPage{1999};
constexpr ControlId kCalculatorZones{2513};
constexpr ControlId kCalculatorPoint{1064};
constexpr ControlId kCalculatorScale{1061};
constexpr ControlId kCalculatorRotation{327};

constexpr TextId kNeitherPartChosen{3983};
constexpr TextId kVerticalIsTilted{4832};
constexpr TextId kOriginNotAHorizontalPoint{6133};
constexpr TextId kNoGnssBasePoint{1950};
constexpr TextId kLeaveCalibrationUnchanged{4842};

constexpr double kLatitude = 50;
constexpr double kLongitude = 10;

/// A job on UTM zone 32, calibrated from the coordinate system screen.
class CalibrationSettings : public testing::Test {
 protected:
  // The checks are EXPECT and not ASSERT because a fatal assertion returns from its function,
  // which a constructor cannot do.
  CalibrationSettings() {
    EXPECT_EQ(test::OpenCurrentDatabase(), ResultCode::Ok);
    engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
    EXPECT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  }

  /// A localisation at 50 N 10 E, at 5000 N 2000 E of its own grid.
  void UseLocalisation() {
    // The mode set by the constructor is replaced before the site is created. The position goes in
    // as radians, so 50 degrees becomes about 0.8727, while the grid position is north first.
    engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::Localization));
    ASSERT_TRUE(engine.CreateSiteFromPosition({geodesy::ToRadians(kLatitude), geodesy::ToRadians(kLongitude), 300},
                                              {5000, 2000}, "Site", false));
  }

  /// Opens the calibration settings as the surveyor does: Calibrate on the coordinate system screen opens the
  /// calibration on its results, and the settings button there the settings, on which the script runs and which it
  /// must close. `after` then runs on the results and must close them.
  void OpenSettings(const test::ControlPath& calibrate, const test::Surveyor::Script& script,
                    const test::Surveyor::Script& after) {
    test::OpenFromTheCoordinateSystemScreen(surveyor, calibrate, kCalibrationResults, [&] {
      // Announced before the click, because the settings open during it. `after` follows once the
      // script has closed them, and finds the results in front again.
      surveyor.Expect(kLayout, script);
      surveyor.Click(kIdSettings);
      after();
    });
  }

  /// Accepts the calibration that the settings gave the results.
  void Accept() {
    // A fatal assertion leaves only this helper, so the caller carries on and its own checks on
    // the job still run.
    ASSERT_TRUE(surveyor.IsVisible(kIdWizardFinish));
    surveyor.Finish();
  }

  /// Leaves the results with the job's calibration as it was.
  void Leave() {
    // Cancelling raises this message, so every script that cancels the settings is paired with
    // this helper rather than with `Accept`.
    surveyor.ExpectMessage(kLeaveCalibrationUnchanged);
    surveyor.Cancel();
  }

  /// Turns the page of the method that is shown to its vertical half.
  void ShowVerticalPage() {
    // The methods' pages are themselves tabs within a tab control, and both levels use the same
    // id, hence the id twice in the path. The cast gives null if the control is missing or of
    // another type.
    auto* inner = dynamic_cast<CEasyTab*>(surveyor.Find({kTabs, kTabs}));
    ASSERT_TRUE(inner);
    // Page 0 is the horizontal half, which is the one showing when a method is chosen. Fields of
    // the vertical half are typed into only after this turn.
    inner->TurnTo(1);
    test::Surveyor::Settle();
  }

  // Read from the engine on each call, so the result reflects the latest `Accept`. An empty
  // optional means that the job has no such adjustment, which the tests use to show that a part
  // was left alone.
  std::optional<geodesy::HorizontalAdjustment> JobsHorizontal() const {
    return engine.GetRecord().GetHorizontalAdjustment();
  }
  std::optional<geodesy::VerticalAdjustment> JobsVertical() const { return engine.GetRecord().GetVerticalAdjustment(); }

  test::Surveyor surveyor;
  JobBuilder job;
  // Refers into `job`, so it must stay declared after it: members are initialised in the order of
  // their declaration.
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
};

TEST_F(CalibrationSettings, SlopesAreKeyedInPartsPerMillion) {
  OpenSettings(
      kCalibrateTheZone,
      [&] {
        // On a map projection there is no one-point method.
        EXPECT_EQ(surveyor.Entries(kMethod).size(), 2);
        // With the horizontal part off, accepting must leave the job without a horizontal
        // adjustment, which is checked at the end.
        surveyor.Check(kUseHorizontal, false);
        surveyor.Check(kUseVertical);
        // Entry 1 is the method whose values are keyed in by hand. It has the same index on a map
        // projection and on a localisation, whereas entry 2 exists only on the latter.
        surveyor.Choose(kMethod, 1);
        ShowVerticalPage();
        surveyor.Type(kFirstSlope, "1.5");
        surveyor.Type(kSecondSlope, "-2");
        surveyor.Picture("calibration_by_hand_vertical");
        surveyor.Ok();
      },
      [&] { Accept(); });
  ASSERT_TRUE(JobsVertical());
  // The field takes parts per million and the job holds a plain ratio: 1.5 becomes 1.5 / 1,000,000
  // = 1.5e-6, and the minus sign of the east slope is kept.
  EXPECT_DOUBLE_EQ(JobsVertical()->slopeNorth, 1.5e-6);
  EXPECT_DOUBLE_EQ(JobsVertical()->slopeEast, -2e-6);
  EXPECT_FALSE(JobsHorizontal());

  // Calibrated again, the job's slopes are where the surveyor left them.
  OpenSettings(
      kCalibrateTheZone,
      [&] {
        // The method is picked again by the script, so this run proves that the slopes come back,
        // not which method the settings open on.
        surveyor.Choose(kMethod, 1);
        ShowVerticalPage();
        EXPECT_DOUBLE_EQ(surveyor.Text(kFirstSlope).toDouble(), 1.5);
        EXPECT_DOUBLE_EQ(surveyor.Text(kSecondSlope).toDouble(), -2);
        surveyor.Cancel();
      },
      [&] { Leave(); });
}

// The job stores metres whatever the display unit. A US survey foot is 1200/3937 m, so -3.937 ft
// gives -3.937 × 1200 / 3937 = -1.2 m.
TEST_F(CalibrationSettings, AConstantKeyedInASurveyFeetJobIsInFeet) {
  GetSettings().SetSurveyUnits(DistanceUnit::UsSurveyFeet);
  OpenSettings(
      kCalibrateTheZone,
      [&] {
        surveyor.Check(kUseHorizontal, false);
        surveyor.Check(kUseVertical);
        surveyor.Choose(kMethod, 1);
        ShowVerticalPage();
        surveyor.Type(kConstant, "-3.937");
        surveyor.Ok();
      },
      [&] { Accept(); });
  ASSERT_TRUE(JobsVertical());
  EXPECT_NEAR(JobsVertical()->constant, -1.2, 1e-12);
}

TEST_F(CalibrationSettings, EastFirstPutsEveryLabelBesideItsValue) {
  SetCoordinateDisplayOrder(CoordinateDisplayOrder::EastNorth);
  CMorwickProjectionRecord calibrated = test::RecordsOf(test::Utm32());
  // Stored origins are north first whatever the display order, so this is 5000 N 2000 E. Only the
  // page is expected to swap them.
  ASSERT_EQ(calibrated.SetHorizontalAdjustment({.origin = {5000, 2000}}), ResultCode::Ok);
  ASSERT_EQ(calibrated.SetVerticalAdjustment({.origin = {5000, 2000}, .slopeEast = 3e-6}), ResultCode::Ok);
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(calibrated, {}));
  OpenSettings(
      kCalibrateTheZone,
      [&] {
        surveyor.Choose(kMethod, 1);
        surveyor.Picture("calibration_by_hand_horizontal");
        EXPECT_EQ(surveyor.Text(kFirstOriginLabel), GetEastingLabel());
        // Comparing just the leading digits keeps the test independent of how many decimals the
        // field shows.
        EXPECT_TRUE(surveyor.Text(kFirstOrigin).startsWith("2000"));
        EXPECT_TRUE(surveyor.Text(kSecondOrigin).startsWith("5000"));
        ShowVerticalPage();
        EXPECT_EQ(surveyor.Text(kFirstSlopeLabel), GetProjectionEastLabel());
        // Only the east slope was stored, as 3e-6, so the first field shows 3 and the second, now
        // the north slope, shows its default of 0.
        EXPECT_DOUBLE_EQ(surveyor.Text(kFirstSlope).toDouble(), 3);
        EXPECT_DOUBLE_EQ(surveyor.Text(kSecondSlope).toDouble(), 0);
        surveyor.Cancel();
      },
      [&] { Leave(); });
  // The display order is not held by the job, so it has to be put back for the tests that run
  // afterwards.
  SetCoordinateDisplayOrder(CoordinateDisplayOrder::NorthEast);
}

TEST_F(CalibrationSettings, NeitherPartIsRefusedAndSoArePositionsAloneWhileElevationsAreTilted) {
  CMorwickProjectionRecord tilted = test::RecordsOf(test::Utm32());
  // The north slope of 4e-6 is the tilt that stands in the way of calibrating positions alone.
  ASSERT_EQ(tilted.SetVerticalAdjustment({.origin = {5540000, 570000}, .constant = 0.2, .slopeNorth = 4e-6}),
            ResultCode::Ok);
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(tilted, {}));
  OpenSettings(
      kCalibrateTheZone,
      [&] {
        surveyor.Check(kUseHorizontal, false);
        surveyor.Check(kUseVertical, false);
        surveyor.ExpectMessage(kNeitherPartChosen);
        surveyor.Ok();
        // The vertical switch is still off from the step before, so this leaves positions alone
        // chosen, and the second refusal has a different reason from the first.
        surveyor.Check(kUseHorizontal);
        surveyor.ExpectMessage(kVerticalIsTilted);
        surveyor.Ok();
        EXPECT_TRUE(surveyor.IsOpen(kLayout));
        surveyor.Cancel();
      },
      [&] { Leave(); });
  // If the adjustment were lost, `value_or` would supply one with a slope of 0 and the comparison
  // would fail, rather than an empty optional being read.
  EXPECT_DOUBLE_EQ(JobsVertical().value_or(geodesy::VerticalAdjustment{}).slopeNorth, 4e-6);
}

// The method and the switches above the pages keep to the pages' readable width, so that their fields line up.
TEST_F(CalibrationSettings, TheMethodLinesUpWithThePageBelowIt) {
  OpenSettings(
      kCalibrateTheZone,
      [&] {
        // The two controls may have different parents, so their own coordinates cannot be
        // compared. Mapping to the screen gives both edges one common origin.
        const auto rightEdge = [&](ControlId id) {
          const QWidget& widget = surveyor.Find(id)->Widget();
          return widget.mapToGlobal(QPoint(widget.width(), 0)).x();
        };
        EXPECT_EQ(rightEdge(kMethod), rightEdge(kOriginPoint));
        surveyor.Cancel();
      },
      [&] { Leave(); });
}

TEST_F(CalibrationSettings, TheOriginPointIsOneOfTheHorizontalPointsAndIsMarkedInTheJob) {
  // Two control points 200 m apart, measured where the zone has them; only the first is used horizontally.
  for (const auto& [name, north, horizontal] : {std::tuple{"1", 5'540'000.0, true}, {"2", 5'540'200.0, false}}) {
    // Converting the grid position with the job's own engine makes each GNSS point agree with its
    // control point. Mind the order: `Convert` takes north before east, `AddPoint` takes east
    // before north.
    const auto place = engine.Convert(CoordinateKind::Grid, {north, 570'000, 300}, CoordinateKind::Wgs84).value();
    job.AddPoint(name, {570'000, north, 300});
    job.AddGeodeticPoint(QString(name) + "_GNSS", {place.first, place.second, place.third});
    job.PairForCalibration(name, QString(name) + "_GNSS", horizontal, true);
  }
  OpenSettings(
      kCalibrateTheZone,
      [&] {
        surveyor.Click(kOriginAtPoint);
        surveyor.Picture("calibration_control_points");
        // Point 2 is in a pair, but not one used horizontally, so it is refused only when the
        // settings are confirmed, and they stay open for another choice.
        surveyor.Type({kOriginPoint, kRowEdit}, "2");
        surveyor.ExpectMessage(kOriginNotAHorizontalPoint);
        surveyor.Ok();
        EXPECT_TRUE(surveyor.IsOpen(kLayout));
        surveyor.Type({kOriginPoint, kRowEdit}, "1");
        EXPECT_EQ(surveyor.Text({kOriginPoint, kRowEdit}), "1");
        surveyor.Ok();
      },
      [&] { Accept(); });
  EXPECT_EQ(JobCalibrationPairs(job).GetCalibrationOriginPoint(), "1");
  // Asked again after reopening, the answer has to come from what was saved with the job and not
  // from a value still in memory.
  job.Reopen();
  EXPECT_EQ(JobCalibrationPairs(job).GetCalibrationOriginPoint(), "1");
}

TEST_F(CalibrationSettings, ALocalisationAlsoOffersOnePointAndARotation) {
  UseLocalisation();
  OpenSettings(
      kCalibrateTheLocalisation,
      [&] {
        ASSERT_EQ(surveyor.Entries(kMethod).size(), 3);
        surveyor.Check(kUseVertical, false);
        // Entry 2, the one-point method, is offered only on a localisation, which is why the list
        // has three entries here and two on the map projection.
        surveyor.Choose(kMethod, 2);
        surveyor.Picture("calibration_one_point");
        surveyor.Type(kOnePointNorth, "5010");
        surveyor.Type(kOnePointEast, "1990");
        surveyor.Ok();
      },
      [&] { Accept(); });
  // The localisation's origin, shifted to the position given.
  ASSERT_TRUE(JobsHorizontal());
  // The site's origin is at 5000 N 2000 E, so keying in 5010 and 1990 gives 5010 - 5000 = 10 north
  // and 1990 - 2000 = -10 east. One point cannot determine a scale, so that stays exactly 1.
  EXPECT_NEAR(JobsHorizontal()->translation.northing, 10, 1e-6);
  EXPECT_NEAR(JobsHorizontal()->translation.easting, -10, 1e-6);
  EXPECT_EQ(JobsHorizontal()->scale, 1);
}

// The calculator works out the turn of zone 32's grid at the localisation's origin, which the calibration takes out.
TEST_F(CalibrationSettings, TheRotationComesFromTheProjectionCalculatorTurnedBack) {
  // The job itself is on a localisation, so the calculator can offer zone 32 only if the database
  // holds it.
  ASSERT_EQ(CCoordinateSystemSelect::Instance().AddRecordToDatabase(test::RecordsOf(test::Utm32()).GetRecord()),
            ResultCode::Ok);
  UseLocalisation();
  const GeographicLib::TransverseMercator& utm = GeographicLib::TransverseMercator::UTM();
  double x = 0;
  double y = 0;
  double convergence = 0;
  double scale = 0;
  // An independent reference for the expected angle. 9 is the central meridian of zone 32, and
  // angles are in degrees. One degree east of it at latitude 50, the convergence is about sin(50°)
  // = 0.766 degrees, or 0.0134 radians.
  utm.Forward(9, kLatitude, kLongitude, x, y, convergence, scale);
  OpenSettings(
      kCalibrateTheLocalisation,
      [&] {
        surveyor.Check(kUseVertical, false);
        surveyor.Choose(kMethod, 2);
        // The calculator opens from within the settings, so its script is announced here and runs
        // during the click on the rotation button below. Finishing it returns to the settings,
        // which still need their own OK.
        surveyor.Expect(kCalculatorZonePage, [&] {
          EXPECT_EQ(surveyor.Text(kCalculatorZones), "Zone 32");
          surveyor.Next();
          ASSERT_TRUE(surveyor.IsOpen(kCalculatorFirstPage));
          // The rotation is the one at the origin: there is no point to choose, nor a scale to work out.
          EXPECT_FALSE(surveyor.IsVisible(kCalculatorPoint));
          EXPECT_FALSE(surveyor.IsVisible(kCalculatorScale));
          surveyor.Click(kCalculatorRotation);
          surveyor.Finish();
        });
        surveyor.Click(kRotationFromCalculator);
        surveyor.Ok();
      },
      [&] { Accept(); });
  ASSERT_TRUE(JobsHorizontal());
  // Within a thousandth of a second of arc.
  EXPECT_NEAR(std::abs(JobsHorizontal()->rotation), geodesy::ToRadians(convergence), 1e-8);
}

TEST_F(CalibrationSettings, OnePointFromAControlPointNeedsTheGnssBase) {
  UseLocalisation();
  OpenSettings(
      kCalibrateTheLocalisation,
      [&] {
        surveyor.Choose(kMethod, 2);
        // The fixture sets up no GNSS base, so the button can only explain itself. The settings
        // stay open and the script has to cancel them.
        surveyor.ExpectMessage(kNoGnssBasePoint);
        surveyor.Click(kFromControlPoint);
        surveyor.Cancel();
      },
      [&] { Leave(); });
  EXPECT_FALSE(JobsHorizontal());
}

// A base that stands on no control point may still be calibrated on, and the question's buttons say so in words.
TEST_F(CalibrationSettings, OnePointFromABaseOnNoControlPointAsksWithTheChoicesWords) {
  constexpr TextId kBaseIsNotControl{3495};
  constexpr ControlId kFirstButton{15011};
  constexpr ControlId kSecondButton{15012};
  UseLocalisation();
  // The base stands on the localisation's origin but is in no calibration pair, which makes it a
  // base on no control point.
  job.AddGeodeticPoint("Base", {geodesy::ToRadians(kLatitude), geodesy::ToRadians(kLongitude), 300});
  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
  CAntenna antenna;
  antenna.SetUnknownAntenna(1.5);
  // The chain stops at the first step that fails, so the order counts: the base's receiver and
  // antenna come before the base itself, and the point it names has been added above.
  ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "Base"}, {}) &&
              gnss.SetGnssBaseAntenna(antenna, AntennaMeasureType::Raw) && gnss.SetGnssBase("Base", {}, false) &&
              gnss.SetGnssRoverReceiver({.name = "Rover"}, {}));
  gnss.m_roverAntenna = antenna;
  // Guards the premise: with an incomplete setup the button could raise the missing-base message
  // of the test above instead of this question.
  ASSERT_TRUE(gnss.IsGnssSetupComplete());

  OpenSettings(
      kCalibrateTheLocalisation,
      [&] {
        surveyor.Choose(kMethod, 2);
        surveyor.ExpectMessage(LoadResourceString(kBaseIsNotControl), [&] {
          EXPECT_EQ(surveyor.Text(kFirstButton), "Calibrate all the same");
          EXPECT_EQ(surveyor.Text(kSecondButton), "Not now");
          // Saying no answers just the question. The settings remain open behind it and are
          // cancelled separately, and the job ends without a horizontal adjustment.
          surveyor.Answer(DialogResult::No);
        });
        surveyor.Click(kFromControlPoint);
        surveyor.Cancel();
      },
      [&] { Leave(); });
  EXPECT_FALSE(JobsHorizontal());
}

}  // namespace
}  // namespace corvane
