/*
 * Checks, line by line, the text that ResultLines gives for a sideshot, a check shot, an averaged
 * shot and a raw reading. Each test aims from the occupied station at a chosen location and
 * reduces the shot before reporting it; all but the raw report also need the location that
 * JobReductions computes from that shot. Bars part a line's caption, value and unit. Where point 2
 * is not added beforehand, the shot has to be stored first, as the report takes the point from the
 * job.
 */
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_reductions.h"
#include "corvane/format/format_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/result_texts.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/angles.h"
#include "support/program/station_job.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Coordinates run easting, northing, elevation: the mark's 5030 is reported as its easting and
// 2040 as its northing.
constexpr CLocation kStation{5000, 2000, 100};
/// 50 m from the station, due north-east of it by 0.6 and 0.8, and 2.5 m higher.
constexpr CLocation kMark{5030, 2040, 102.5};

class TraverseReport : public testing::Test {
 protected:
  // The expected lists put northing before easting, so that order is set here. Occupy goes by
  // name, so point 1 is added first.
  TraverseReport() {
    SetCoordinateDisplayOrder(CoordinateDisplayOrder::NorthEast);
    job.AddPoint("1", kStation);
    job.Occupy("1");
  }

  /// A shot to the mark, reduced as the routines reduce it before they store it.
  CNewTrssPoint Reduced(const QString& name, const CLocation& mark, bool face2 = false) {
    CNewTrssPoint builder = job.Aim(name, mark);
    // The turn to face 2 comes before ReduceShot, which works on the builder's own shot and
    // target. The check there is an EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    if (face2) builder.m_shot = StationJob::OnFace2(builder.m_shot);
    EXPECT_TRUE(job.GetCurrentSetup().ReduceShot(builder.m_shot, builder.m_target));
    return builder;
  }

  // Must stay declared before lines, whose initialiser calls job; members are built in order of
  // declaration.
  StationJob job;
  ResultLines lines{job.GetCurrentSetup().GetGroundValues()};
};

TEST_F(TraverseReport, ASideshotShowsThePointAndThenItsShot) {
  const CNewTrssPoint shot = Reduced("2", kMark);
  CNewTrssPoint stored = shot;
  ASSERT_TRUE(JobPointStore(job).StorePoint(stored));
  const CLocation observed = JobReductions(job).ComputeShotLocation(shot);
  lines.AddTraverseObservationReport(job.Point("2"), shot, observed, /*compact=*/false);
  const QStringList point{"Point|2|", "Northing:|2,040.000|m", "Easting:|5,030.000|m", "Elevation:|102.500|m"};
  // The sight runs at 36°52'12" from a circle that reads 14°19'26" on north, and rises by 2.75 m over 50 m.
  const QStringList angles{"Horizontal angle right|51°11'38\"|", "Zenith angle|86°51'07\"|"};
  // The mark is 2.5 m above the station but the sight rises 2.75 m, so the target stands 0.25 m
  // higher above its point than the instrument. The slope is the root of 50² + 2.75², which is
  // 50.076.
  const QStringList distances{"Slope distance|50.076|m", "Horizontal distance|50.000|m", "Vertical distance|2.750|m"};
  EXPECT_EQ(Take(lines), point + QStringList{"||"} + angles + distances);

  lines.AddTraverseObservationReport(job.Point("2"), shot, observed, /*compact=*/true);
  EXPECT_EQ(Take(lines), point + angles + distances);

  CNewTrssPoint anglesOnly = shot;
  anglesOnly.m_shot.m_flags = kShotAngles;
  lines.AddTraversePointLines(job.Point("2"), anglesOnly, observed);
  EXPECT_THAT(Take(lines), ElementsAreArray(angles + QStringList{"Elevation|102.500|m", "Point|2|"}));
}

TEST_F(TraverseReport, ACheckShotEndsWithKnownLessObserved) {
  job.AddPoint("2", kMark);
  // The observed mark is 0.01 east, 0.02 south and 0.03 above the known one, so known less
  // observed turns each sign: +0.020 north, -0.010 east, -0.030 in elevation.
  CNewTrssPoint check = Reduced("2", kMark.Add({0.01, -0.02, 0.03}));
  check.m_storeAsCheckShot = true;
  CNewTrssPoint stored = check;
  ASSERT_TRUE(JobPointStore(job).StorePoint(stored));
  lines.AddTraversePointLines(job.Point("2"), check, JobReductions(job).ComputeShotLocation(check));
  EXPECT_THAT(Take(lines), ElementsAre(testing::_, testing::_, testing::_, "Measured point|2|", "||",
                                       "Δ North|0.020 m|", "Δ East|-0.010 m|", "Δ Elevation|-0.030 m|"));
}

TEST_F(TraverseReport, AnAveragedShotShowsWhereItAloneWouldPutThePoint) {
  job.AddPoint("2", kMark);
  // This shot is not stored, so point 2 keeps the known easting of 5030.000, while the shot alone
  // gives 5030.002.
  CNewTrssPoint shot = Reduced("2", kMark.Add({0.002, 0, 0}));
  shot.m_averageWithExistingPoint = true;
  lines.AddTraverseObservationReport(job.Point("2"), shot, JobReductions(job).ComputeShotLocation(shot),
                                     /*compact=*/true);
  const QStringList report = Take(lines);
  ASSERT_GE(report.size(), 14);
  EXPECT_EQ(
      report.mid(0, 14),
      (QStringList{"Averaged point|2|", "||", "Average||", "Northing:|2,040.000|m", "Easting:|5,030.000|m",
                   "Elevation:|102.500|m", "Differences|known − measured|", "Δ North|0.000 m|", "Δ East|-0.002 m|",
                   "Δ Elevation|0.000 m|", "||", "Shot||", "  Northing:|2,040.000|m", "  Easting:|5,030.002|m"}));
}

TEST_F(TraverseReport, TheRawReportShowsWhatTheInstrumentRead) {
  const CNewTrssPoint shot = Reduced("2", kMark, /*face2=*/true);
  CNewTrssPoint stored = shot;
  ASSERT_TRUE(JobPointStore(job).StorePoint(stored));
  // Face 2 adds 180° to the 51°11'38" of face 1 and takes the zenith angle from 360°. The slope
  // distance is 0.030 longer than the reduced 50.076, yet the horizontal and vertical distances
  // are still the reduced ones.
  lines.AddRawTraverseObservationReport(job.Point("2"), shot, /*compact=*/true);
  EXPECT_THAT(Take(lines),
              ElementsAre("Point|2|", "Horizontal angle right|231°11'38\"|", "Zenith angle|273°08'53\"|",
                          "Slope distance|50.106|m", "Horizontal distance|50.000|m", "Vertical distance|2.750|m"));
}

}  // namespace
}  // namespace corvane
