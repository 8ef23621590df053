/*
 * Checks what a surface stake solution computes and shows for a measured point. The design
 * elevation and cut or fill come from a sloping test surface, the station and offset from an
 * L-shaped centre line. Solve runs the steps in their order: clear, set the measured point, solve
 * against the surface, build the texts. The tests then compare the numbers kept in the solution
 * with the wording returned, since the two differ in sign and near zero.
 */
#include "corvane/stakeout/surface/surface_stake_solution.h"

#include <numbers>

#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/settings/settings.h"
#include "corvane/surfaces/dtm.h"
#include "platform/resources.h"
#include "support/program/job_builder.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr TextId kFill{1408};
constexpr TextId kCut{1729};
constexpr TextId kRight{3871};
constexpr TextId kLeft{3959};
constexpr TextId kGnssRight{2652};
constexpr TextId kGnssLeft{2971};
constexpr TextId kOnLine{2506};
constexpr TextId kBeyondTheLine{1796};

/// A design surface that falls 1 m in 10 towards the east over the square 5000..5040, 2000..2040.
double Design(double easting) {
  return 110 - 0.1 * (easting - 5000);
}

class SurfaceStakeSolution : public testing::Test {
 protected:
  SurfaceStakeSolution() {
    // The four corners lie in one plane, so the surface matches Design everywhere inside,
    // whichever diagonal the triangles share.
    for (const double e : {5000.0, 5040.0}) {
      for (const double n : {2000.0, 2040.0}) {
        job.AddPoint(QString("S%1%2").arg(e).arg(n), {e, n, Design(e)});
      }
    }
    QString error;
    // EXPECT is used because a fatal assertion returns from its function, which GoogleTest does
    // not allow in a constructor.
    EXPECT_TRUE(surface.BuildFromLayer(job, job.GetLayerDatabase().GetDefaultLayerId(), error)) << error.toStdString();
    // Along the surface's southern half, due east and then due north.
    line.AppendLocation({5000, 2010});
    line.AppendLocation({5030, 2010});
    line.AppendLocation({5030, 2040});
  }

  // The centre line enters only through BuildTexts, so that call also fills m_station, m_offset
  // and m_foot. Read them after it. Clearing first keeps one case's results out of the next.
  SurfaceStakeTexts Solve(const CLocation& measured, const CPolyRecord* centreLine = nullptr,
                          SurfaceStakePage page = SurfaceStakePage::Conventional) {
    solution.Clear();
    solution.m_measured = measured;
    solution.SolveSurface(&surface);
    return solution.BuildTexts(nullptr, centreLine, page);
  }

  // The job comes first because the surface's initialiser takes a layer id from it.
  JobBuilder job;
  CDtm surface{job.GetLayerDatabase().GetZeroLayerId()};
  CPolyRecord line{PolyKind::Alignment, PolyStorage::Temporary};
  CStakeDTMSolution solution;
};

TEST_F(SurfaceStakeSolution, CutOrFillIsTheDesignLessTheGroundBelowAMillimetreNone) {
  struct Case {
    double ground;  ///< Above the design surface at 5012, 2005.
    double cutFill;
    QString shown;
    TextId label;
  };
  const double design = Design(5012);
  // Ground 0.25 above the design of 108.8 gives -0.25, which is a cut; a positive value is a fill.
  // The text drops the sign and leaves the direction to the label. At 0.4 mm either way the label
  // is Fill, even where the number is slightly negative.
  for (const Case& test : {Case{0.25, -0.25, "0.250 m", kCut}, Case{-0.25, 0.25, "0.250 m", kFill},
                           Case{-0.0004, 0.0004, "0.000 m", kFill}, Case{0.0004, -0.0004, "0.000 m", kFill}}) {
    const SurfaceStakeTexts texts = Solve({5012, 2005, design + test.ground});
    EXPECT_TRUE(solution.IsOnSurface());
    EXPECT_NEAR(solution.m_designElevation, design, 1e-9);
    EXPECT_NEAR(solution.m_cutFill, test.cutFill, 1e-9);
    EXPECT_EQ(texts.cutFill, test.shown) << test.ground;
    EXPECT_EQ(texts.cutFillLabel, LoadResource(test.label)) << test.ground;
    EXPECT_EQ(texts.designElevation, "108.800 m");
  }
}

TEST_F(SurfaceStakeSolution, OffTheSurfaceNothingIsExtrapolated) {
  // One metre past the eastern edge, where carrying the plane on would give 105.9. The labels
  // still hold a word when there is no value: Fill here, and Right for the cleared solution below.
  const SurfaceStakeTexts texts = Solve({5041, 2005, 100});
  EXPECT_FALSE(solution.IsOnSurface());
  EXPECT_FALSE(IsSet(solution.m_cutFill));
  EXPECT_EQ(texts.designElevation, "---");
  EXPECT_EQ(texts.cutFill, "---");
  EXPECT_EQ(texts.cutFillLabel, LoadResource(kFill));
  EXPECT_EQ(texts.measuredElevation, "100.000 m");

  solution.Clear();
  const SurfaceStakeTexts none = solution.BuildTexts(nullptr, &line);
  EXPECT_EQ(none.firstCoordinate, "---");
  EXPECT_EQ(none.offsetLabel, LoadResource(kRight));
}

TEST_F(SurfaceStakeSolution, TheCentreLineGivesStationOffsetAndTheSegmentFaced) {
  GetSettings().m_stake.lineToleranceIndex = 2;  // 1 mm
  struct Case {
    CLocation measured;
    double station;
    double offset;
    QString offsetText;
    TextId side;
    CLocation foot;
    bool beyond;  ///< Past the end, with no segment.
  };
  // The line runs east from station 0 to the corner at 30, then north to its end at 60. Offsets
  // are positive to the right, so south of the first leg: northing 2006 gives 4. The point at
  // 5031, 2045 is 5 m past the end, hence station 65. For 5025, 2048 the first leg is 38 m away
  // and the extended last leg 5 m, so the latter wins at station 68.
  const Case cases[] = {
      {{5010, 2006}, 10, 4, "4.000 m", kRight, {5010, 2010}, false},
      {{5010, 2012.5}, 10, -2.5, "2.500 m", kLeft, {5010, 2010}, false},
      {{5010, 2010.0008}, 10, -0.0008, "---", kOnLine, {5010, 2010}, false},
      // In the wedge outside the corner the foot is the corner itself, on the first segment.
      {{5033, 2007}, 30, 3 * std::numbers::sqrt2, "4.243 m", kRight, {5030, 2010}, false},
      {{5031, 2045}, 65, 1, "1.000 m", kRight, {5030, 2045}, true},
      // Past the end and far beside the first segment: the last one carried on is nearer.
      {{5025, 2048}, 68, -5, "5.000 m", kLeft, {5030, 2048}, true},
  };
  for (const Case& test : cases) {
    const SurfaceStakeTexts texts = Solve(test.measured, &line);
    EXPECT_NEAR(solution.m_station, test.station, 1e-6) << test.measured.x << " " << test.measured.y;
    EXPECT_NEAR(solution.m_offset, test.offset, 1e-6);
    // The foot's own elevation is put into the expected value, so the comparison covers the plan
    // position alone.
    EXPECT_THAT(solution.m_foot, IsAt(test.foot.WithElevation(solution.m_foot.z), 1e-6));
    // Within the tolerance the text is blanked, yet m_offset keeps its -0.0008.
    EXPECT_EQ(texts.offset, test.offsetText);
    EXPECT_EQ(texts.offsetLabel, LoadResource(test.side));
    EXPECT_EQ(texts.segmentKind, test.beyond ? LoadResource(kBeyondTheLine) : line.GetFirstSegment()->GetTypeName());
  }
}

TEST_F(SurfaceStakeSolution, TheReceiversPageWordsTheSideOfTheLineInItsOwnWay) {
  // The same three points as on the conventional page: right and left have texts of their own
  // here, while the on-line text is shared.
  EXPECT_EQ(Solve({5010, 2006}, &line, SurfaceStakePage::Gnss).offsetLabel, LoadResource(kGnssRight));
  EXPECT_EQ(Solve({5010, 2012.5}, &line, SurfaceStakePage::Gnss).offsetLabel, LoadResource(kGnssLeft));
  EXPECT_EQ(Solve({5010, 2010.0008}, &line, SurfaceStakePage::Gnss).offsetLabel, LoadResource(kOnLine));
}

TEST_F(SurfaceStakeSolution, WithoutAToleranceAPointOnTheLineCountsAsRight) {
  GetSettings().m_stake.lineToleranceIndex = 0;
  // An offset of exactly zero falls on the right-hand side, as there is no band around the line to
  // catch it.
  EXPECT_EQ(Solve({5010, 2010}, &line).offsetLabel, LoadResource(kRight));
  EXPECT_EQ(Solve({5010, 2010}, &line, SurfaceStakePage::Gnss).offsetLabel, LoadResource(kGnssRight));
  // A line without points counts as no centre line, so passing it gives the same dashes as a
  // missing value and leaves the foot without a position.
  CPolyRecord empty{PolyKind::Alignment, PolyStorage::Temporary};
  EXPECT_FALSE(IsCentreLineInUse(&empty));
  const SurfaceStakeTexts texts = Solve({5010, 2010}, &empty);
  EXPECT_EQ(texts.station, "---");
  EXPECT_FALSE(solution.m_foot.HasPosition());
}

}  // namespace
}  // namespace corvane
