/*
 * Tests the angle and distance conversions, first as functions that read text in a given form and
 * then as pages that list one value in all their forms. The function tests walk a table of texts
 * with results worked out from the units' definitions. The page tests use the shared fixture: they
 * choose a form, type a value, solve, and look for whole lines in the report.
 */
#include <numbers>

#include "cogo_screens.h"
#include "corvane/cogo/conversions.h"
#include "corvane/setup/current_setup.h"

namespace corvane {
namespace {

using namespace test_cogo;
using testing::HasSubstr;

constexpr double kDegree = std::numbers::pi / 180;
constexpr ControlId kAngleConversion{32812};
constexpr ControlId kDistanceConversion{32810};
// Both conversion pages use these two ids, for the form of the value and for the value itself.
constexpr ControlId kForm{1001};
constexpr ControlId kValue{1002};

TEST(AngleConversion, EachFormIsReadIntoRadians) {
  struct Case {
    AngleForm form;
    const char* text;
    double radians;
  };
  // In the Dms form 12.3015 is packed as degrees, minutes and seconds, 12 + 30/60 + 15/3600 =
  // 12.504167 degrees, whereas DecimalDegrees takes its number as it stands. 100 gon and 1600 mil
  // are both a quarter of a turn.
  const Case cases[] = {
      {AngleForm::Dms, "12°30'15\"", (12 + 30 / 60.0 + 15 / 3600.0) * kDegree},
      {AngleForm::Dms, "12.3015", (12 + 30 / 60.0 + 15 / 3600.0) * kDegree},
      {AngleForm::DecimalDegrees, "12.5", 12.5 * kDegree},
      {AngleForm::Gons, "100", 90 * kDegree},
      {AngleForm::Radians, "1", 1},
      {AngleForm::Mils, "1600", 90 * kDegree},
      // South 45°30' west lies 45°30' past due south.
      {AngleForm::Bearing, "S45.3000W", 225.5 * kDegree},
      {AngleForm::Bearing, "N10W", 350 * kDegree},
  };
  for (const Case& each : cases) {
    // A text that cannot be read becomes -1, which no case expects, so it fails with its text in
    // the message.
    EXPECT_NEAR(ReadAngleForm(each.text, each.form).value_or(-1), each.radians, 1e-12) << each.text;
  }
  EXPECT_FALSE(ReadAngleForm("north", AngleForm::DecimalDegrees));
  // A bearing needs its quadrant letters; a bare number is refused.
  EXPECT_FALSE(ReadAngleForm("12", AngleForm::Bearing));
}

TEST_F(CogoTest, TheAngleConversionShowsAnAngleInEveryFormAndAsABearing) {
  Run(kAngleConversion, [&] {
    surveyor.Choose(kForm, "Decimal degrees");
    surveyor.Type(kValue, "315.25");
    surveyor.Click(kSolve);
    // 315.25° = 350.2778 gon = 315.25 pi / 180 = 5.50215 rad = 5604.44 mil; as an azimuth it lies 44°45' west of
    // north.
    const std::string report = Results();
    // Results joins the cells of a row with single spaces, so one string can cover label, value
    // and unit.
    for (const char* line : {"Degrees, minutes, seconds 315°15'00.00\"", "Gons 350.27777778", "Radians 5.5021504669",
                             "Mils 5,604.4444", "As a bearing N44°45'00.00\"W"}) {
      EXPECT_THAT(report, HasSubstr(line));
    }
    TakePictures("angle_conversion");
    // TakePictures ends on the Input tab, so the script can go on typing there.
    surveyor.Type(kValue, "north");
    surveyor.ExpectMessage(TextId{22175});
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
}

TEST(DistanceConversion, EachUnitIsReadIntoMetres) {
  struct Case {
    DistanceForm form;
    const char* text;
    double metres;
  };
  // 3937 US survey feet are exactly 1200 m, from which the chain and the link follow: 66 x 1200 /
  // 3937 = 20.1168 m, and 100 links make one chain.
  const Case cases[] = {
      {DistanceForm::Metres, "12.5", 12.5},
      {DistanceForm::InternationalFeet, "100", 30.48},
      {DistanceForm::UsSurveyFeet, "3937", 1200},
      // A chain is 66 US survey feet.
      {DistanceForm::Chains, "1", 66 * 1200.0 / 3937},
      {DistanceForm::Links, "100", 66 * 1200.0 / 3937},
      {DistanceForm::Yards, "1", 0.9144},
      // 3 feet 6½ inches of a metre job are international: 42.5 x 0.0254.
      {DistanceForm::FeetInches, "3' 6 1/2\"", 42.5 * 0.0254},
  };
  for (const Case& each : cases) {
    EXPECT_NEAR(ReadDistanceForm(each.text, each.form).value_or(-1), each.metres, 1e-9) << each.text;
  }
  EXPECT_FALSE(ReadDistanceForm("ten", DistanceForm::Metres));
}

TEST_F(CogoTest, TheDistanceConversionScalesBetweenGroundAndGridWithTheJobsFactor) {
  // The factor is set before the page runs. Ground to grid multiplies by it, 1000 x 0.9996 =
  // 999.600, and grid to ground divides by it, 1000 / 0.9996 = 1000.400.
  job.GetCurrentSetup().SetScaleMode(ScaleMode::Fixed, 0.9996, kUnset, kUnset, kUnset);
  Run(kDistanceConversion, [&] {
    surveyor.Choose(kForm, "Metres");
    surveyor.Type(kValue, "1000");
    surveyor.Click(kSolve);
    // 1000 m is 3280.8399 international and 3280.8333 US survey feet, 49.7096 chains and 1093.6133 yards, and
    // 3280 feet with 0.8399 x 12 = 10.0787 inches, or 10 5/64; on the grid it is 999.600 m, and a grid kilometre is
    // 1000.400 m on the ground.
    const std::string report = Results();
    for (const char* line :
         {"International feet 3,280.8399", "US survey feet 3,280.8333", "Chains 49.7096", "Links 4,970.9596",
          "Yards 1,093.6133", "Feet and inches 3,280' 10 5/64\"", "Combined scale factor 0.99960000",
          "Ground to grid 999.600 m", "Grid to ground 1,000.400 m"}) {
      EXPECT_THAT(report, HasSubstr(line));
    }
    TakePictures("distance_conversion");
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
