#pragma once

#include "corvane/coordsys/projection_transformer.h"
#include "platform/unset.h"

namespace corvane {

class CJobFileDoc;
class CHvnProjection;
class CPointRecord;

/// A ground definition of the job's zone as the ground screens edit it: an origin on the local datum, a scale applied
/// about it, and offsets that are the origin's grid coordinates less the ground coordinates wanted for it. Radians and
/// metres.
struct GroundDefinition {
  bool enabled = false;
  /// The scale is the reciprocal of the combined factor at the origin, rather than keyed.
  bool computedScale = true;
  bool originSet = false;
  double latitude = kUnset;
  double longitude = kUnset;
  double height = kUnset;
  double falseNorth = 0;
  double falseEast = 0;
  double scale = 1;
};

/// The job's own definition while it uses ground coordinates; otherwise the one that the program remembers, switched
/// off, with an unset scale read as 1 without offsets and an unset height as 0.
[[nodiscard]] GroundDefinition LoadGroundDefinition(CHvnProjection& engine);

/// The two systems in which the ground screens convert: the job's as it stands, ground included, and its zone on the
/// plain grid. Both are copies, so nothing reaches the job through them.
class GroundTransformers {
 public:
  /// False without a coordinate-system record, or when its zone cannot be copied.
  [[nodiscard]] bool SetUp(const CHvnProjection& engine);

  [[nodiscard]] CProjectionTransformer& Job() { return m_job; }
  [[nodiscard]] CProjectionTransformer& Grid() { return m_grid; }

  enum class PointOrigin { Taken, NoPosition, Failed };
  /// Puts the origin at the point: at its WGS 84 position through the plain grid, or else at its grid coordinates,
  /// which are those of the job's system as it stands. After a failure GetErrorText() says why.
  [[nodiscard]] PointOrigin TakeOriginAt(const CPointRecord* point, GroundDefinition& ground);
  /// The origin's northing and easting on the plain grid.
  [[nodiscard]] std::optional<Coordinates> OriginOnGrid(const GroundDefinition& ground);
  [[nodiscard]] QString GetErrorText() const { return m_failed ? m_failed->GetErrorText() : QString(); }

 private:
  [[nodiscard]] PointOrigin Fail(const CProjectionTransformer& transformer);

  const CProjectionTransformer* m_failed = nullptr;
  CProjectionTransformer m_job;
  CProjectionTransformer m_grid;
};

/// The job file's name without its folder and extension, after which a ground site is named.
[[nodiscard]] QString GetGroundJobName(const CJobFileDoc& job);

}  // namespace corvane
