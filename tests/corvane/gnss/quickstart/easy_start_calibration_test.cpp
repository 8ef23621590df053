/*
 * Checks how the residuals of a finished site calibration are turned into a verdict, and when a
 * job may start from one point. The verdict tests build a calibration in memory, pass it to
 * SummariseResiduals with a fit for each direction, and compare the returned fits, icon and text.
 * The OnePointStart tests fill a job with points and pairs instead, set the horizontal mode
 * through the job's projection engine, and ask whether a named point can start it or how many
 * points count. The mode matters as much as the points, so the one-point checks set it before
 * asking.
 */
#include "corvane/gnss/quickstart/easy_start_calibration.h"

#include <cmath>

#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/gnss/quickstart/calibration_verdict.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/projection_record.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using Fit = CalibrationFit;

// Expected texts are loaded by these ids, so a reworded message does not break a test, but an id
// must stay the one that the verdict uses.
constexpr TextId kHorizontalSuspect{4899};
constexpr TextId kScaleOutOfTolerance{4901};
constexpr TextId kHorizontalGood{4902};
constexpr TextId kHorizontalNotUsed{4905};
constexpr TextId kVerticalNotUsed{4911};

/// A horizontal calibration solved elsewhere: its adjustment is complete, and each pair's residual lies north.
CHvnLocalizer HorizontalCalibration(std::initializer_list<double> residuals, double scale = 1) {
  CHvnLocalizer calibration;
  // With heights off, the second line of the verdict's text is the one for a vertical that is not
  // used.
  calibration.SetVerticalEnabled(false);
  calibration.SetHorizontalAdjustment(0, 0, 0, 0, scale, 0, true);
  char name = 'A';
  for (const double residual : residuals) {
    // Names run A, B, C in the order of the residuals, so the second residual belongs to B.
    CCalibrationPoint pair(QString(name++), 0, 0, 0, 0, 0, 0, true, false);
    pair.residualNorth = residual;
    pair.residualEast = 0;
    calibration.AddPair(pair);
  }
  return calibration;
}

// Each residual list refers to an array that lives as long as the case it initialises; a copy of a
// case must not outlive the original.
struct SuspectCase {
  const char* what;
  std::initializer_list<double> residuals;
  Fit expected;
};

TEST(CalibrationVerdict, ASuspectHorizontalFitIsJudgedAgainstTheTolerances) {
  // The second case differs from the first only in its largest residual, 0.0149 against 0.015,
  // which tips the verdict. In the third, 0.025 is 1.25 times the others and the RMS is about
  // 0.022; in the fourth, 0.03 is only 1.5 times the others and still fails.
  const SuspectCase cases[] = {
      {"exactly 0.015 fails the strict test, and is three times the others", {0.015, 0.005, 0.005}, Fit::Suspect},
      {"0.0149 with a small RMS is good", {0.0149, 0.005, 0.005}, Fit::Good},
      {"0.025 beside others of 0.02 is good by the ratio though the RMS is above 0.015",
       {0.025, 0.02, 0.02},
       Fit::Good},
      {"0.03 is beyond the outer limit whatever the ratio", {0.03, 0.02, 0.02}, Fit::Suspect},
  };
  for (const SuspectCase& test : cases) {
    // Suspect is what goes in, not the answer: it is judged again from the residuals and may come
    // back as Good.
    const CalibrationVerdict verdict =
        SummariseResiduals(HorizontalCalibration(test.residuals), Fit::Suspect, Fit::NotJudged);
    EXPECT_EQ(verdict.horizontal, test.expected) << test.what;
  }
}

TEST(CalibrationVerdict, NamesTheSuspectPointAndItsResidual) {
  const CalibrationVerdict verdict =
      SummariseResiduals(HorizontalCalibration({0.005, 0.04, 0.005}), Fit::Suspect, Fit::NotJudged);
  EXPECT_EQ(verdict.icon, VerdictIcon::Suspect);
  // Only the start is compared, as the line on heights follows.
  EXPECT_TRUE(verdict.text.startsWith(FormatResourceStringValue(kHorizontalSuspect, "0.040 m", "B")))
      << verdict.text.toStdString();
}

TEST(CalibrationVerdict, AGoodFitWithAScaleOutOfToleranceIsAWarning) {
  // A scale of 1.0006 is 600 parts per million off and is warned of; 1.0004 below, with the same
  // residuals, passes, so the limit lies between them.
  const CalibrationVerdict outOfScale =
      SummariseResiduals(HorizontalCalibration({0.005, 0.005, 0.005}, 1.0006), Fit::Good, Fit::NotJudged);
  EXPECT_EQ(outOfScale.horizontal, Fit::ScaleOutOfTolerance);
  EXPECT_EQ(outOfScale.icon, VerdictIcon::Warning);
  EXPECT_TRUE(outOfScale.text.startsWith(LoadResourceString(kScaleOutOfTolerance)));

  const CHvnLocalizer withinScale = HorizontalCalibration({0.005, 0.005, 0.005}, 1.0004);
  const CalibrationVerdict good = SummariseResiduals(withinScale, Fit::Good, Fit::NotJudged);
  EXPECT_EQ(good.horizontal, Fit::Good);
  EXPECT_EQ(good.icon, VerdictIcon::Good) << "heights are not calibrated, so nothing more is asked";
  EXPECT_EQ(good.text,
            FormatResourceStringValue(kHorizontalGood, FormatCoordinate(withinScale.GetHorizontalRms(), kWithUnit)) +
                '\n' + LoadResourceString(kVerticalNotUsed));
}

TEST(CalibrationVerdict, ADirectionNotCalibratedCountsAsGood) {
  // The pair stays in the calibration; only the direction is switched off, so the result does not
  // depend on the list being empty.
  CHvnLocalizer calibration = HorizontalCalibration({0.005});
  calibration.SetHorizontalEnabled(false);
  const CalibrationVerdict verdict = SummariseResiduals(calibration, Fit::NotJudged, Fit::NotJudged);
  EXPECT_EQ(verdict.horizontal, Fit::Good);
  EXPECT_EQ(verdict.vertical, Fit::Good);
  EXPECT_EQ(verdict.text, LoadResourceString(kHorizontalNotUsed) + '\n' + LoadResourceString(kVerticalNotUsed));
  EXPECT_EQ(verdict.icon, VerdictIcon::Good);
}

TEST(CalibrationVerdict, ABlunderKeptIsAWarning) {
  // Unlike Suspect, a blunder is not judged again into something better.
  const CalibrationVerdict verdict =
      SummariseResiduals(HorizontalCalibration({0.2, 0.005, 0.005}), Fit::Blunder, Fit::NotJudged);
  EXPECT_EQ(verdict.horizontal, Fit::Blunder);
  EXPECT_EQ(verdict.icon, VerdictIcon::Warning);
}

class OnePointStart : public testing::Test {
 protected:
  void UseMode(HorizontalProjectionMode mode) { engine.SetHorizontalMode(static_cast<int>(mode)); }

  test::Surveyor surveyor;
  JobBuilder job;
  // Bound to the job's own engine, so it must be declared after `job`: members are initialised in
  // order of declaration.
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
};

TEST_F(OnePointStart, AJobOfTheBaseAloneWithGridCoordinatesStartsInALocalSystemOnly) {
  // Coordinates are easting, northing and elevation.
  job.AddPoint("BASE", {1000, 2000, 100});
  UseMode(HorizontalProjectionMode::Localization);
  EXPECT_TRUE(CanUseOnePointCalibration(job, "base")) << "names compare without regard to case";
  EXPECT_FALSE(CanUseOnePointCalibration(job, "OTHER"));
  // Only the mode changes here, so the refusal comes from the map projection and not from the
  // point.
  UseMode(HorizontalProjectionMode::MapProjection);
  EXPECT_FALSE(CanUseOnePointCalibration(job, "BASE"));
}

TEST_F(OnePointStart, ABaseWithoutAFullGridPositionCannotStartAlone) {
  // The missing elevation is the only difference from the base accepted in the test before.
  job.AddPoint("BASE", {1000, 2000, kUnset});
  UseMode(HorizontalProjectionMode::Localization);
  EXPECT_FALSE(CanUseOnePointCalibration(job, "BASE"));
}

TEST_F(OnePointStart, OneCalibrationPairStartsTheJobFromEitherOfItsPoints) {
  UseMode(HorizontalProjectionMode::Localization);
  job.AddPoint("CP1", {1000, 2000, 100});
  job.AddGeodeticPoint("CP1_GNSS", {0.87, 0.17, 300});
  job.PairForCalibration("CP1", "CP1_GNSS", true, true);
  EXPECT_TRUE(CanUseOnePointCalibration(job, "CP1_GNSS"));
  EXPECT_TRUE(CanUseOnePointCalibration(job, "cp1"));
  EXPECT_FALSE(CanUseOnePointCalibration(job, "ELSEWHERE"));
  // The grid half is returned, not its GNSS partner.
  EXPECT_EQ(FindFirstHorizontalControlPoint(job), "CP1");

  // The base set up over the control point is the pair's GNSS half, which sorts after its grid partner.
  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
  ASSERT_TRUE(gnss.SetGnssBaseAntenna({}, AntennaMeasureType::Raw) && gnss.SetGnssBase("CP1_GNSS", {}, false));
  EXPECT_TRUE(CanUseOnePointCalibration(job, "CP1_GNSS")) << "the base stays in its own pair";
}

// The names are chosen for their sort order, so that the base comes before, between or after the
// other points.
struct ThirdPointCase {
  const char* what;
  const char* grid;
  const char* gnss;
  const char* base;
  const char* other;
  const char* name;
  bool expected;
};

TEST_F(OnePointStart, AThirdPointLeavesTheBaseInItsOwnPair) {
  const ThirdPointCase cases[] = {
      {"the base, the pair's GNSS half, sorts between its partner and the other point", "CP1", "CP1_GNSS", "CP1_GNSS",
       "ZZ", "CP1_GNSS", true},
      {"the base, the pair's GNSS half, sorts first", "P2", "P1", "P1", "P3", "P1", true},
      {"the other point sorts first", "CP1", "CP1_GNSS", "CP1_GNSS", "A", "CP1_GNSS", true},
      {"the name is not one of the pair's", "CP1", "CP1_GNSS", "CP1_GNSS", "ZZ", "ZZ", false},
      {"a base beside the pair", "CP1", "CP1_GNSS", "ZBASE", "ZBASE", "ZBASE", true},
  };
  for (const ThirdPointCase& test : cases) {
    // Each case starts a job of its own, so no points carry over, and the mode is set again for
    // it.
    job.StartJob(test.what);
    UseMode(HorizontalProjectionMode::Localization);
    job.AddPoint(test.grid, {1000, 2000, 100});
    job.AddGeodeticPoint(test.gnss, {0.87, 0.17, 300});
    job.PairForCalibration(test.grid, test.gnss, true, true);
    // QString compares the characters; two plain pointers would compare addresses. When the names
    // match, the third point is the base itself and gets a geodetic position, 0.00001 radians or
    // about 64 m north of the pair.
    if (QString(test.other) == test.base) {
      job.AddGeodeticPoint(test.other, {0.87001, 0.17, 300});
    } else {
      job.AddPoint(test.other, {1100, 2100, 101});
    }
    GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
    ASSERT_TRUE(gnss.SetGnssBaseAntenna({}, AntennaMeasureType::Raw) && gnss.SetGnssBase(test.base, {}, false))
        << test.what;
    EXPECT_EQ(CanUseOnePointCalibration(job, test.name), test.expected) << test.what;
  }
}

TEST_F(OnePointStart, CountsTheGnssHalvesWithTheBaseVerticalAsChosen) {
  job.AddPoint("CP1", {1000, 2000, 100});
  job.AddGeodeticPoint("CP1_GNSS", {0.87, 0.17, 300});
  job.PairForCalibration("CP1", "CP1_GNSS", true, false);
  job.AddPoint("CP2", {1100, 2000, 100});
  job.AddGeodeticPoint("CP2_GNSS", {0.87001, 0.17, 300});
  job.PairForCalibration("CP2", "CP2_GNSS", true, true);

  // CP1's pair is stored without heights, but the base's choice overrides it: CP1 by the choice
  // and CP2 by its pair make 2.
  const EasyStartCalibrationCounts counts = CountEasyStartCalibrationPoints(job, "CP1_GNSS", true);
  EXPECT_EQ(counts.points, 2) << "the grid halves are not counted";
  EXPECT_EQ(counts.horizontal, 2);
  EXPECT_EQ(counts.vertical, 2) << "the base is used vertically as the surveyor chose";
  // Now CP2 is the base and its stored vertical use is overridden to off, while CP1 has none,
  // which leaves 0.
  EXPECT_EQ(CountEasyStartCalibrationPoints(job, "CP2_GNSS", false).vertical, 0);
}

}  // namespace
}  // namespace corvane
