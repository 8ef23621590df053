/*
 * Turns the last two positions of a tracking map into a motion and tells when a following map must
 * recentre. Shift has to come before Accept in an update: it saves the old position and time, and
 * Accept then overwrites both.
 */
#include "corvane/map/tracking.h"

#include <chrono>
#include <cmath>

namespace corvane {
namespace {

constexpr double kPredictionSeconds = 5.0;
constexpr double kReceiverMovingDistance = 1.0;
constexpr double kMovingDistance = 0.1;
constexpr double kFollowMargin = 0.1;

}  // namespace

void TrackedPositions::Shift() {
  previous = current;
  previousTime = currentTime;
  fallback = current;
}

void TrackedPositions::Accept(const CLocation& location, platform::Clock::time_point time) {
  current = location;
  currentTime = time;
}

// Returns a Motion with unset speed when a position is missing, the move is too short or no time
// has passed. A move of 2 in half a second gives speed 4 and a prediction 20 further on.
Motion ComputeMotion(const TrackedPositions& positions, TrackSource source) {
  Motion motion;
  if (!positions.previous.HasPosition() || !positions.current.HasPosition()) return motion;
  const Inverse3D inverse = positions.previous.InverseTo3D(positions.current);
  double distance = inverse.distance;
  if (source != TrackSource::PositionReceiver && IsSet(inverse.dElevation)) {
    distance = std::hypot(inverse.distance, inverse.dElevation);
  }
  const double threshold = source == TrackSource::PositionReceiver ? kReceiverMovingDistance : kMovingDistance;
  // Written as a negation so that a NaN distance is rejected too.
  if (!(distance >= threshold) || !IsSet(inverse.direction)) return motion;
  const double seconds = std::chrono::duration<double>(positions.currentTime - positions.previousTime).count();
  if (!(seconds > 0.0)) return motion;
  motion.direction = inverse.direction;
  motion.distance = distance;
  motion.speed = distance / seconds;
  motion.predicted = positions.current.PointAtDirectionDistance(inverse.direction, motion.speed * kPredictionSeconds);
  return motion;
}

// In a view from x 0 to 100 the margin is 10, so 9 asks for recentring and 10 does not.
bool NeedsRecentring(const CLocation& position, double west, double east, double north, double south) {
  if (!position.HasPosition()) return false;
  const double marginX = (east - west) * kFollowMargin;
  const double marginY = (north - south) * kFollowMargin;
  return position.x < west + marginX || position.x > east - marginX || position.y < south + marginY ||
         position.y > north - marginY;
}

}  // namespace corvane
