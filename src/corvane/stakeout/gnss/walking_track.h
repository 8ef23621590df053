#pragma once

#include <numbers>

#include "corvane/core/location.h"

namespace corvane {

/// Which way the rover walks, so that the staking screens can turn their indicator to the direction of travel. It feeds
/// the program's direction-of-travel tracker, which the settings keep, and reads the direction from it.
class WalkingTrack {
 public:
  /// Moves shorter than this are not a walk: 0.3 m, or 1 ft in a feet job.
  [[nodiscard]] static double MinimumMove();
  /// Closer than this to the design point the direction is left as it was: 1 m, or 3 ft in a feet job.
  [[nodiscard]] static double MinimumDistance();

  /// What a new position tells of the walk.
  struct Step {
    bool valid = false;      ///< The rover walked: the direction is that of the walk.
    double direction = 0;    ///< Of the walk, counter-clockwise from east.
    double travel = kUnset;  ///< The fitted direction of travel, unset while too few positions are known.
  };
  /// Takes the rover's position, `distanceToDesign` away from the point staked.
  Step Update(const CLocation& rover, double distanceToDesign);
  void Clear();

  [[nodiscard]] double GetWalkingDirection() const { return m_direction; }

 private:
  /// Positions that the track keeps, and that a fitted direction of travel needs.
  static constexpr int kHistory = 3;
  /// Before the rover has walked, the indicator is north up: an azimuth of 0.
  static constexpr double kNorth = std::numbers::pi / 2;

  double m_direction = kNorth;
};

/// The program's track.
[[nodiscard]] WalkingTrack& GetWalkingTrack();

}  // namespace corvane
