#pragma once

#include <cstdint>

#include <QString>

#include "corvane/namespace.h"
#include "platform/unset.h"

namespace corvane {

/// What a stake wizard stakes, which chooses the stake record stored with the staked point.
enum class StakeTargetKind : std::int32_t {
  Point = 0,
  Line = 1,  ///< A station and offset on a line.
  SlopeStake = 2,
  SlopeStakeWithReference = 3,
  PointSlopeStake = 4,
  PointSlopeStakeWithReference = 5,
};

/// The target of a stake wizard and the design values that go into its stake record. Distances are metres, the
/// azimuth radians; offsets are positive to the right of the direction of increasing station.
struct StakeTargetRecord {
  StakeTargetKind m_kind = StakeTargetKind::Point;
  double m_designElevation = kUnset;  ///< Slope stakes store nothing while it is unset.
  double m_secondElevation = kUnset;  ///< Kept by the slope pages; never stored.
  double m_station = 0;               ///< Of a line target, or of the slope's section.
  std::int32_t m_side = 0;            ///< 1 or 2 for the two sides of a slope stake; 0 leaves the record's side.
  double m_offset = 0;
  double m_horizontalToCenterline = 0;
  double m_aheadOnStation = 0;
  double m_verticalToHinge = kUnset;
  double m_horizontalToHinge = kUnset;
  bool m_slopeFlag = false;  ///< Set when the cut slope was used, clear for the fill slope.
  double m_designSlope = kUnset;
  double m_observedSlope = kUnset;
  double m_verticalToCenterline = kUnset;
  QString m_text;  ///< The design (hinge) point of a point slope stake.
  double m_designAzimuth = 0;
  double m_referenceOffset = 0;
};

}  // namespace corvane
