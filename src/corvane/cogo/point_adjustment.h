#pragma once

#include <functional>
#include <vector>

#include "corvane/core/location.h"
#include "jobfile/records/job_records.h"

namespace corvane {

class CCorvaneDoc;
class CPointRecord;

/// Where a point is moved to by scaling, translating or rotating a set of points. Distances in metres, angles in
/// radians; an unset elevation stays unset.
namespace moves {

/// About `base`, horizontally by `factor`; elevations too, about the base's, when `elevations`.
[[nodiscard]] CLocation ScaleAbout(const CLocation& point, const CLocation& base, double factor, bool elevations);
/// By `north`, `east` and `up`.
[[nodiscard]] CLocation Translate(const CLocation& point, double north, double east, double up);
/// About `centre` by `clockwise`, the angle by which every azimuth from the centre grows.
[[nodiscard]] CLocation RotateAbout(const CLocation& point, const CLocation& centre, double clockwise);

}  // namespace moves

/// A point of the job and the position that an adjustment gives it.
struct MovedPoint {
  CPointRecord* point = nullptr;
  CLocation from;
  CLocation to;
};

/// Scaling, translating or rotating a set of points of the job. Each moved point gets a keyed-in position that
/// overrides what placed it before, and one adjustment record lists them, so that the raw data shows what was done.
class CPointAdjustment {
 public:
  using Move = std::function<CLocation(const CLocation&)>;

  CPointAdjustment(jobfile::AdjustmentType type, Move move, bool movesElevations)
      : m_type(type), m_move(std::move(move)), m_movesElevations(movesElevations) {}

  /// The points with a grid position and where they go; those without one, and those that the move leaves where they
  /// are, are passed by.
  [[nodiscard]] std::vector<MovedPoint> Preview(const std::vector<CPointRecord*>& points) const;
  /// The moved points whose position comes from an observation, which the key-in would override.
  [[nodiscard]] static std::vector<const CPointRecord*> FromObservations(const std::vector<MovedPoint>& moved);
  /// The moved points that would lie beyond any coordinate the job's fields take, or at no number at all.
  [[nodiscard]] static std::vector<const CPointRecord*> OffTheEarth(const std::vector<MovedPoint>& moved);

  /// Writes the moved positions and the adjustment record into the job, and recalculates it. A key-in that an earlier
  /// adjustment wrote for a point is replaced. The adjustment record, or none when nothing could be stored, in which
  /// case what was written is taken back.
  [[nodiscard]] CDbId Store(CCorvaneDoc& document, const std::vector<MovedPoint>& moved) const;

 private:
  jobfile::AdjustmentType m_type;
  Move m_move;
  bool m_movesElevations;
};

}  // namespace corvane
