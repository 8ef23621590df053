/*
 * Checks the functions that turn receiver readings into the short texts of the status pages and
 * buttons. The tests call the formatters directly with plain numbers, so they need no receiver,
 * job or window and share no state. The inputs sit where a text changes its form: at a change of
 * unit, on either side of a rounding step, or at a value that is shown as dashes.
 */
#include "corvane/gnss/status/gps_status_texts.h"

#include <gtest/gtest.h>

#include <limits>

#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

TEST(GnssStatusTexts, ALoggingIntervalIsARateBelowOneSecondAndWholeSecondsAbove) {
  EXPECT_EQ(FormatLoggingInterval(0.5), "2 epochs per second");
  EXPECT_EQ(FormatLoggingInterval(0.3), "3 epochs per second");  // the whole part of 3.33
  EXPECT_EQ(FormatLoggingInterval(0.2), "5 epochs per second");
  // From one second up the interval is rounded, so 1.5 gives 2, whereas the rate below one second
  // is cut to its whole part.
  EXPECT_EQ(FormatLoggingInterval(1.5), "Every 2 s");
  EXPECT_EQ(FormatLoggingInterval(1), "Every 1 s");
  EXPECT_EQ(FormatLoggingInterval(0), "---") << "an interval the receiver does not give";
  EXPECT_EQ(FormatLoggingInterval(-1), "---");
}

TEST(GnssStatusTexts, AFloatOrFixedBaselineAddsOnePartPerMillionForEachWholeKilometre) {
  struct Case {
    double metres;
    SolutionType solution;
    QString ppm;
  };
  // The half kilometre itself goes down: 1500.0 m gives 1 ppm, 1500.6 m gives 2, and 499.9 m is
  // still under the first half.
  for (const Case& c : {Case{499.9, SolutionType::Float, "0 ppm"}, Case{1500.0, SolutionType::Fixed, "1 ppm"},
                        Case{1500.6, SolutionType::Fixed, "2 ppm"}}) {
    const QString text = FormatBaselineLength(c.metres, c.solution);
    EXPECT_TRUE(text.endsWith(" | " + c.ppm)) << text.toStdString();
  }
  EXPECT_FALSE(FormatBaselineLength(1500, SolutionType::Autonomous).contains('|'));
}

TEST(GnssStatusTexts, AWaitingPageChangesItsTextOnEveryRefresh) {
  // Each kind of page has its own sequence: the link page says nothing at 0, and its failure text
  // is still empty at 1 but present at 3.
  EXPECT_EQ(GetNoDataText(StatusPageKind::Link, 0), "");
  EXPECT_EQ(GetNoDataText(StatusPageKind::Link, 1), "The receiver is busy");
  EXPECT_EQ(GetNoDataText(StatusPageKind::Link, 2), "The receiver is busy …");
  EXPECT_EQ(GetFailingText(StatusPageKind::Link, 1), "");
  EXPECT_EQ(GetFailingText(StatusPageKind::Link, 3), "No reply from the receiver");
  EXPECT_EQ(GetNoDataText(StatusPageKind::Logging, 1), "");
  EXPECT_NE(GetNoDataText(StatusPageKind::SatelliteInfo, 1), GetNoDataText(StatusPageKind::SatelliteInfo, 2));
  EXPECT_NE(GetFailingText(StatusPageKind::SatelliteView, 1), GetFailingText(StatusPageKind::SatelliteView, 2));
}

TEST(GnssStatusTexts, TheStatusButtonsShowAgesTimesAndCountsCompactly) {
  EXPECT_EQ(FormatCorrectionAge(0), "---");
  EXPECT_EQ(FormatCorrectionAge(-1), "---");
  // One decimal is kept up to and including 10 s; above that the age is rounded to whole seconds.
  EXPECT_EQ(FormatCorrectionAge(10.0), "10.0 s");
  EXPECT_EQ(FormatCorrectionAge(10.4), "10 s");
  EXPECT_EQ(FormatCorrectionAge(10.6), "11 s");
  // An age that a receiver gives past what an int holds, or past every number.
  EXPECT_EQ(FormatCorrectionAge(3e9), "3000000000 s");
  EXPECT_EQ(FormatCorrectionAge(std::numeric_limits<double>::infinity()), "---");
  // Seconds are cut, not rounded, so 59.6 does not become a full minute.
  EXPECT_EQ(FormatOccupationTime(59.6), "0:59");
  EXPECT_EQ(FormatOccupationTime(90), "1:30");
  EXPECT_EQ(FormatSatelliteCount(-1), "---");
  EXPECT_EQ(FormatButtonPrecision(-1), "---");
  EXPECT_EQ(FormatBatteryLevel(0), "None");
  EXPECT_EQ(FormatBatteryLevel(80), "80 %");
}

TEST(GnssStatusTexts, SpeedsBelowHalfADisplayUnitShowNoMovement) {
  EXPECT_EQ(FormatDisplaySpeed(0.1).text, " ---");  // 0.36 km/h
  // The input is in metres per second: 1.5 * 3.6 = 5.4 km/h.
  const DisplaySpeed walking = FormatDisplaySpeed(1.5);
  EXPECT_DOUBLE_EQ(walking.value, 5.4);
  EXPECT_TRUE(walking.text.startsWith("5.4 ")) << walking.text.toStdString();
}

}  // namespace
}  // namespace corvane
