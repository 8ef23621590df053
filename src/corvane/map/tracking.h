#pragma once

#include "corvane/core/location.h"
#include "platform/system/clock.h"

namespace corvane {

/// Where a tracking map takes the position from.
enum class TrackSource {
  None = 0,
  Receiver = 1,          ///< the active GNSS receiver
  Instrument = 2,        ///< the continuous shots of a tracking total station
  PositionReceiver = 3,  ///< a receiver that only gives positions
};

/// The positions of the last two updates of a tracking map. While more than five updates in a row have failed, the
/// position is stale and the fallback is shown in its place.
struct TrackedPositions {
  static constexpr int kStaleAfter = 5;

  CLocation previous = CLocation::InitNull();
  CLocation current = CLocation::InitNull();
  CLocation fallback = CLocation::InitNull();
  platform::Clock::time_point previousTime;
  platform::Clock::time_point currentTime;
  int failedUpdates = kStaleAfter;  ///< so that the first failure after starting makes the position stale

  [[nodiscard]] bool IsStale() const { return failedUpdates > kStaleAfter; }
  /// Makes room for a new update: the current position becomes the previous one and the fallback.
  void Shift();
  void Accept(const CLocation& location, platform::Clock::time_point time);
  /// The position to draw: the current one, or the fallback while stale.
  [[nodiscard]] const CLocation& Shown() const { return IsStale() ? fallback : current; }
};

/// How the tracked position moves between updates, and where it will be in five seconds.
struct Motion {
  double direction = 0.0;
  double distance = 0.0;
  double speed = kUnset;  ///< unset while standing
  CLocation predicted = CLocation::InitNull();

  [[nodiscard]] bool IsMoving() const { return IsSet(speed) && speed > kStandingSpeed; }
  static constexpr double kStandingSpeed = 0.001;
};

/// A position receiver moves a metre between updates before it counts as moving, the others a tenth of one.
[[nodiscard]] Motion ComputeMotion(const TrackedPositions& positions, TrackSource source);

/// Whether the position has left the inner 80 per cent of the view, so that a following map recentres on it.
[[nodiscard]] bool NeedsRecentring(const CLocation& position, double west, double east, double north, double south);

}  // namespace corvane
