/*
 * Computes scale factors, convergence and inverses at job points, and tells how far a calibration
 * can go with the points measured so far. The factor methods differ only in the small computation
 * they hand to AtPoint, which picks the transformer, has LocalPlaceOf bring the point to the local
 * datum, runs the computation and deals with errors. A caller may pass a transformer of its own; a
 * null one means the job's primary transformer, which must then be ready.
 * ComputeInverseBetweenPoints uses LocalPlaceOf directly for both ends. The calibration methods
 * only read the modes and the point database.
 */
#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/projection_job.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/gnss_records.h"

namespace corvane {
namespace {

using Kind = components::CoordinateKind;

constexpr TextId kNoTransformation{1153};

Coordinates GeodeticOf(const CPointRecord& point) {
  return {point.GetLatitude(), point.GetLongitude(), point.GetGeodeticHeight()};
}

Coordinates GridOf(const CPointRecord& point) {
  const CLocation grid = point.GetGridLocation();
  // y goes first and x second, matching the latitude, longitude order of GeodeticOf.
  return {grid.y, grid.x, grid.z};
}

/// A point whose position a receiver measured alone.
bool IsAutonomousGnssPoint(const CJobFileDoc& job, const CPointRecord& point) {
  const auto* source = RecordCast<GnssObservationRecord>(job.FindRecord(point.GetHorizontalSourceId()));
  // A missing record or one of another type gives null, and the point then does not count as
  // autonomous.
  return source && source->m_SurveyMethod == GnssSurveyMethod::Autonomous;
}

}  // namespace

int CHvnProjection::GetCalibrationStartHint() {
  constexpr int kCanStart = 1;
  constexpr int kMeasureFirst = 2;
  // Only a localization depends on the points measured; in any other mode the calibration can
  // start at once.
  if (GetHorizontalMode() != static_cast<int>(HorizontalProjectionMode::Localization)) return kCanStart;
  if (!GetJob()) return kMeasureFirst;
  const CJobFileDoc& job = GetJob()->GetJobData();
  // Exactly two points are looked at further; with none, one, three or more the hint is to measure
  // first.
  if (job.GetPointDatabase().GetCount() != 2) return kMeasureFirst;
  // Of the two points, those that have a position decide.
  for (const CPointRecord* point : job.GetPointDatabase().Points()) {
    // One autonomous point of the two is enough.
    if (!point->GetHorizontalSourceId().IsNone() && IsAutonomousGnssPoint(job, *point)) return kCanStart;
  }
  return kMeasureFirst;
}

// Ellipsoid heights need no vertical points, and a geoid, attached or merely named, needs one.
// Without a geoid a plane is fitted, whose constant and two slopes are three unknowns and so take
// three points.
int CHvnProjection::GetRequiredVerticalPoints() const {
  constexpr int kBesideGeoid = 1;
  constexpr int kForPlane = 3;
  if (GetVerticalMode() == static_cast<int>(VerticalProjectionMode::EllipsoidHeights)) return 0;
  return HasGeoid() || HasGeoidName() ? kBesideGeoid : kForPlane;
}

// A point may count in both directions. With one point used for both and another for vertical
// only, the result is 2 points, 1 horizontal and 2 vertical. Without a job the counts keep their
// initial values.
CHvnProjection::CalibrationCounts CHvnProjection::CountCalibrationPoints() const {
  CalibrationCounts counts;
  if (!GetJob()) return counts;
  for (const CPointRecord* point : GetJob()->GetJobData().GetPointDatabase().Points()) {
    if (!point->IsCalibrationPoint()) continue;
    ++counts.points;
    if (point->IsCalibrationHorizontal()) ++counts.horizontal;
    if (point->IsCalibrationVertical()) ++counts.vertical;
  }
  return counts;
}

std::optional<Coordinates> CHvnProjection::LocalPlaceOf(const CPointRecord& point,
                                                        CProjectionTransformer* transformer) {
  // Both kinds of position go to the local datum, on which every factor is computed.
  const bool geodetic = point.HasGeodeticPosition();
  // The geodetic position wins when a point has both; the grid position is only a fallback.
  if (!geodetic && !point.HasHorizontal()) return std::nullopt;
  const Kind from = geodetic ? Kind::Wgs84 : Kind::Grid;
  const Coordinates position = geodetic ? GeodeticOf(point) : GridOf(point);
  return transformer ? transformer->Convert(from, position, Kind::LocalGeodetic)
                     : Convert(from, position, Kind::LocalGeodetic);
}

// Shared frame of the factor methods below. The computation receives the transformer and the place
// on the local datum and returns an optional, empty on failure.
template <class Value, class Computation>
std::optional<Value> CHvnProjection::AtPoint(const CPointRecord& point, bool showErrors,
                                             CProjectionTransformer* transformer, Computation computation) {
  if (!transformer && !IsTransformerReady()) {
    // This message does not depend on showErrors, which governs only failures of the conversion or
    // computation further down.
    MessageBoxById(kNoTransformation);
    Fail(ProjectionErrorKind::TransformerNotSetUp);
    return std::nullopt;
  }
  CProjectionTransformer& through = transformer ? *transformer : GetPrimaryTransformer();
  std::optional<Value> value;
  if (const auto local = LocalPlaceOf(point, transformer)) value = computation(through, *local);
  // Tests whether there is a result, not its size: a convergence of 0 is a valid value.
  if (value) {
    ClearError();
    return value;
  }
  // A transformer passed in keeps its own error, which must be fetched from it. With the job's
  // transformer, a failure already recorded in this object is kept, as it may be more exact.
  if (transformer || !Failed(GetError().result)) FailFrom(through);
  if (showErrors) MessageBoxTextType(GetErrorText(), MessageStyle::Error);
  return std::nullopt;
}

std::optional<ScaleAndConvergence> CHvnProjection::GetPointGridScaleAndConvergence(
    const CPointRecord& point, bool showErrors, CProjectionTransformer* transformer) {
  return AtPoint<ScaleAndConvergence>(point, showErrors, transformer, [](auto& through, const Coordinates& local) {
    return through.GetGridScaleAndConvergence(local.first, local.second);
  });
}

std::optional<double> CHvnProjection::GetPointGridScaleFactor(const CPointRecord& point, bool showErrors,
                                                              CProjectionTransformer* transformer) {
  return AtPoint<double>(point, showErrors, transformer, [](auto& through, const Coordinates& local) {
    return through.GetGridScaleFactor(local.first, local.second);
  });
}

std::optional<double> CHvnProjection::GetPointConvergence(const CPointRecord& point, bool showErrors,
                                                          CProjectionTransformer* transformer) {
  return AtPoint<double>(point, showErrors, transformer, [](auto& through, const Coordinates& local) {
    return through.GetConvergence(local.first, local.second);
  });
}

std::optional<double> CHvnProjection::GetPointElevationFactor(const CPointRecord& point, double height, bool showErrors,
                                                              CProjectionTransformer* transformer) {
  return AtPoint<double>(point, showErrors, transformer, [height](auto& through, const Coordinates& local) {
    // A height that is set replaces the point's own; otherwise the height from the conversion to
    // the local datum is used.
    return through.GetElevationFactor(local.first, local.second, IsSet(height) ? height : local.third);
  });
}

std::optional<double> CHvnProjection::GetPointCombinedScaleFactor(const CPointRecord& point, bool showErrors,
                                                                  CProjectionTransformer* transformer) {
  return AtPoint<double>(point, showErrors, transformer, [](auto& through, const Coordinates& local) {
    return through.GetCombinedScaleFactor(local.first, local.second, local.third);
  });
}

std::optional<components::Inverse3D> CHvnProjection::ComputeInverseBetweenPoints(const CPointRecord& from,
                                                                                 const CPointRecord& to) {
  if (GetHorizontalMode() != static_cast<int>(HorizontalProjectionMode::MapProjection) || !HasProjection()) {
    Fail(ProjectionErrorKind::NoCoordinateSystem);
    return std::nullopt;
  }
  const auto local = [this](const CPointRecord& point) -> std::optional<Coordinates> {
    // Stricter than LocalPlaceOf, which accepts a grid point without a height: an inverse in three
    // dimensions needs one at both ends.
    if (!point.HasGeodeticPosition() && !point.Has3DPosition()) return std::nullopt;
    return LocalPlaceOf(point, nullptr);
  };
  const auto start = local(from);
  // The second point is not converted once the first has failed, so the error of the first stays.
  const auto end = start ? local(to) : std::nullopt;
  if (!start || !end) {
    // A point refused for its missing height may have recorded no error, so a general one is set
    // if none is there.
    if (!Failed(GetError().result)) Fail();
    return std::nullopt;
  }
  return ComputeInverse3D(*start, *end);
}

}  // namespace corvane
