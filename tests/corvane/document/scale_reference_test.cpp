/*
 * Ties a job's scale to the projection at one place, overrides it with a fixed factor, and checks
 * that a reset brings back both the mode and the place.
 */
#include "corvane/document/scale_reference.h"

#include <numbers>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/projection_record.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

constexpr double kLatitude = 50 * std::numbers::pi / 180;
constexpr double kLongitude = 10 * std::numbers::pi / 180;

TEST(ProjectionScale, AFixedScaleGoesBackToTheProjectionAtItsLastReference) {
  JobBuilder job;
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  // The place is given here and not again, so the reset can find it only in what the job has kept.
  ASSERT_TRUE(job.CoordinateSystem().SetScaleFactor(ScaleMode::Projection, kUnset, kLatitude, kLongitude, 300, true));
  // The fixed factor comes with no place of its own, and must not wipe the one stored before.
  ASSERT_TRUE(job.CoordinateSystem().SetScaleFactor(ScaleMode::Fixed, 0.9998, kUnset, kUnset, kUnset, true));

  ASSERT_TRUE(ResetScaleToProjectLocation(job));
  // Reopening proves that the reset reached the file.
  job.Reopen();
  const CHvnProjection& reopened = job.GetCurrentSetup().GetProjectionEngine();
  EXPECT_EQ(static_cast<ScaleMode>(reopened.GetScaleMode()), ScaleMode::Projection);
  EXPECT_NEAR(reopened.GetScaleOrigin().first, kLatitude, 1e-12);
  EXPECT_NEAR(reopened.GetScaleOrigin().second, kLongitude, 1e-12);
  EXPECT_NEAR(reopened.GetScaleOrigin().third, 300, 1e-9);
}

}  // namespace
}  // namespace corvane
