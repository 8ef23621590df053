#pragma once

#include "corvane/core/location.h"
#include "rtk/records/output_data.h"

// What the navigator of a receiver that gives positions only works out from one position: the guidance to a target,
// and the average of the positions over a control point. Grid values in metres, directions in radians
// counter-clockwise from grid east, latitudes and longitudes in radians, heights in metres.

namespace corvane {

/// A solution that the navigator may store or average: read without error, with a real position, and not the zero
/// position that some receivers give before their first fix.
[[nodiscard]] bool IsUsableNavigatorPosition(const CRtkPositionOutputData& position);

/// What the guidance shows after one position.
struct TargetGuidance {
  /// To the target, clockwise from grid north, in [0, 2 pi).
  double targetAzimuth = 0;
  /// Of the last step that counted as a move, clockwise from grid north.
  double travelAzimuth = 0;
  /// Whether this position counted as a move, so that the arrow turns.
  bool moved = false;
  double distance = 0;
  /// Target minus current.
  double northOffset = 0;
  double eastOffset = 0;
};

/// Guides from one position to the next towards a target. The arrow turns only after a step of more than a metre,
/// so that it stays steady while the surveyor stands still; the distance follows every position.
class TargetGuide {
 public:
  static constexpr double kLeastMove = 1.0;

  [[nodiscard]] TargetGuidance Update(const CLocation& current, const CLocation& target);

 private:
  CLocation m_previous = CLocation::InitNull();
  double m_travelDirection = 0;
  double m_targetDirection = 0;
};

/// The mean of ten positions that agree within 10 m of the running mean, horizontally as an angle at the position's
/// height and in height. When the first position had no height, the mean has none, and later positions with a height
/// are not counted. Positions without a height count horizontally, and the mean height is that of the heights read.
class ControlPositionAverage {
 public:
  static constexpr int kPositions = 10;
  static constexpr double kAgreement = 10.0;

  /// True when the position was counted.
  bool Add(const LatLngHt& position);
  [[nodiscard]] int GetCount() const { return m_count; }
  [[nodiscard]] bool IsComplete() const { return m_count >= kPositions; }
  /// The mean; its height is unset when the first position had none.
  [[nodiscard]] LatLngHt GetMean() const;

 private:
  [[nodiscard]] bool Agrees(const LatLngHt& position) const;

  LatLngHt m_sum;
  int m_count = 0;
  int m_heightCount = 0;
};

}  // namespace corvane
