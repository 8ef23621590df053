/*
 * Checks moves of points in two layers: first the bare coordinate functions in `moves`, then
 * `CPointAdjustment`, which wraps such a function and applies it to points of a job. An adjustment
 * runs in two steps, `Preview` giving the moved points and `Store` taking them and returning the
 * id of the adjustment record. The fixture supplies a job with both kinds of source, keyed in and
 * measured, since the two are told apart before storing.
 */
#include "corvane/cogo/point_adjustment.h"

#include <cmath>
#include <numbers>

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/job_records.h"
#include "support/program/station_job.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

// Turns degrees into the radians that `RotateAbout` takes, where a positive angle is clockwise.
constexpr double kDegree = std::numbers::pi / 180;

TEST(PointMoves, ScaleTranslateAndRotateAgreeWithWorkedNumbers) {
  const CLocation base(1000, 2000, 100);
  // 30 m east and 40 m north of the base, 10 m above it: scaled by 1.5, 45 east, 60 north and 15 above.
  EXPECT_THAT(moves::ScaleAbout({1030, 2040, 110}, base, 1.5, true), IsAt({1045, 2060, 115}));
  // With the last argument false the height stays at 110, while east and north are scaled as
  // before.
  EXPECT_THAT(moves::ScaleAbout({1030, 2040, 110}, base, 1.5, false), IsAt({1045, 2060, 110}));
  // The shifts come north first, then east, though a location is east first: 2040 - 5 = 2035 and
  // 1030 + 2.5 = 1032.5.
  EXPECT_THAT(moves::Translate({1030, 2040, 110}, -5, 2.5, 0.25), IsAt({1032.5, 2035, 110.25}));
  // An unset elevation must stay unset, not become a number by adding the 1.
  EXPECT_FALSE(moves::Translate(CLocation(1, 2, kUnset), 1, 1, 1).HasElevation());
  // Due north of the centre, a quarter turn clockwise puts it due east; 30 degrees puts it at 100 sin 30, 100 cos 30.
  EXPECT_THAT(moves::RotateAbout({1000, 2100, 5}, base, 90 * kDegree), IsAt({1100, 2000, 5}));
  EXPECT_THAT(moves::RotateAbout({1000, 2100, 5}, base, 30 * kDegree), IsAt({1050, 2000 + 50 * std::sqrt(3.0), 5}));
}

TEST(PointMoves, ARotationFollowedByItsInverseReturnsThePointsToATenthOfAMillimetre) {
  // Coordinates of projected grid size, where rounding costs more digits than near the origin.
  const CLocation centre(512345.678, 4123456.789, 0);
  const double angle = (123 + 27.0 / 60 + 41.3 / 3600) * kDegree;
  for (const CLocation& point : {CLocation(512000.001, 4124000.002, 12), CLocation(513999.5, 4122001.25, 0)}) {
    const CLocation back = moves::RotateAbout(moves::RotateAbout(point, centre, angle), centre, -angle);
    EXPECT_THAT(back, IsAt(point, 1e-4));
  }
}

/// A keyed-in point, and one measured from a station.
class PointAdjustment : public testing::Test {
 protected:
  PointAdjustment() {
    job.AddPoint("1", {5000, 5000, 100});
    job.AddPoint("K", {5010, 5000, 101});
    job.Occupy("1");
    job.Shoot("S", {5000, 5020, 102});
    job.GetCurrentSetup().ClearStationSetup();
  }

  // Keeps the order of the names, on which the index into `m_AdjustedSet` below relies. The job
  // keeps the records; these are only pointers to them.
  std::vector<CPointRecord*> Points(std::initializer_list<const char*> names) {
    std::vector<CPointRecord*> points;
    for (const char* name : names) points.push_back(&job.Point(name));
    return points;
  }

  CLocation At(const QString& name) const { return job.Point(name).GetGridLocation(); }

  StationJob job;
};

TEST_F(PointAdjustment, MovedPointsAreKeyedInAndListedInOneAdjustmentRecord) {
  const CPointAdjustment translate(
      AdjustmentType::Translate, [](const CLocation& at) { return moves::Translate(at, 1, 2, 0.5); }, true);
  const std::vector<MovedPoint> moved = translate.Preview(Points({"K", "S"}));
  ASSERT_EQ(moved.size(), 2u);
  // Only the measured point would lose its observation's position.
  const auto observed = CPointAdjustment::FromObservations(moved);
  ASSERT_EQ(observed.size(), 1u);
  EXPECT_EQ(observed.front()->GetName(), "S");

  const CDbId id = translate.Store(job, moved);
  ASSERT_TRUE(id);
  EXPECT_THAT(At("K"), IsAt({5012, 5001, 101.5}));
  EXPECT_THAT(At("S"), IsAt({5002, 5021, 102.5}));
  EXPECT_THAT(At("1"), IsAt({5000, 5000, 100}));
  const auto* record = RecordCast<CSurveyFileRecordAdjustments>(job.FindRecord(id));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_AdjustType, AdjustmentType::Translate);
  ASSERT_EQ(record->m_AdjustedSet.size(), 2u);
  // The adjusted set holds the new key-ins, not the points: K was listed first, so its source is
  // entry 0.
  EXPECT_EQ(job.Point("K").GetHorizontalSourceRecord()->GetId(), record->m_AdjustedSet[0]);
  // K's original key-in does not count as replaced; only one made by an earlier adjustment does.
  EXPECT_TRUE(record->m_ReplacedSet.empty());
}

TEST_F(PointAdjustment, ASecondAdjustmentReplacesTheKeyInOfTheFirst) {
  // Both functions below capture this by reference, so it must outlive the adjustments.
  const CLocation centre(5000, 5000, 0);
  const CPointAdjustment turn(
      AdjustmentType::Rotate, [&](const CLocation& at) { return moves::RotateAbout(at, centre, 90 * kDegree); }, false);
  ASSERT_TRUE(turn.Store(job, turn.Preview(Points({"K"}))));
  // Taken before the second adjustment, which gives K another source record.
  const CDbId first = job.Point("K").GetHorizontalSourceRecord()->GetId();
  EXPECT_THAT(At("K"), IsAt({5000, 4990, 101}));

  const CPointAdjustment back(
      AdjustmentType::Rotate, [&](const CLocation& at) { return moves::RotateAbout(at, centre, -90 * kDegree); },
      false);
  const CDbId second = back.Store(job, back.Preview(Points({"K"})));
  ASSERT_TRUE(second);
  EXPECT_THAT(At("K"), IsAt({5010, 5000, 101}));
  const auto* record = RecordCast<CSurveyFileRecordAdjustments>(job.FindRecord(second));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_ReplacedSet, DbIdList{first});
  // The replaced key-in can still be found by its id, marked as deleted.
  EXPECT_TRUE(job.FindRecord(first)->IsDeleted());
}

}  // namespace
}  // namespace corvane
