#include "corvane/stakeout/gnss/walking_track.h"

#include <cmath>

#include "corvane/core/units.h"

namespace corvane {
namespace {

constexpr double kMoveMetres = 0.3;
constexpr double kMoveFeet = 1.0;
constexpr double kDistanceMetres = 1.0;
constexpr double kDistanceFeet = 3.0;

}  // namespace

double WalkingTrack::MinimumMove() {
  return IsFeetJob() ? DisplayDistanceToMeters(kMoveFeet) : kMoveMetres;
}

double WalkingTrack::MinimumDistance() {
  return IsFeetJob() ? DisplayDistanceToMeters(kDistanceFeet) : kDistanceMetres;
}

void WalkingTrack::Clear() {
  m_history.clear();
  m_direction = kNorth;
}

WalkingTrack::Step WalkingTrack::Update(const CLocation& rover, double distanceToDesign) {
  if (m_history.empty()) {
    m_history.push_back(rover);
    m_direction = kNorth;
    return {.valid = false, .direction = m_direction};
  }
  const Inverse move = m_history.back().InverseTo(rover);
  if (move.distance < MinimumMove() || distanceToDesign < MinimumDistance())
    return {.valid = false, .direction = m_direction};
  m_history.push_back(rover);
  if (m_history.size() > kHistory) m_history.pop_front();
  const double travel = FitDirection();
  m_direction = IsSet(travel) ? travel : move.direction;
  return {.valid = true, .direction = m_direction, .travel = travel};
}

double WalkingTrack::FitDirection() const {
  if (m_history.size() < kHistory) return kUnset;
  // The principal axis of the positions, turned to point from the oldest to the newest.
  double mx = 0;
  double my = 0;
  for (const CLocation& p : m_history) {
    mx += p.x;
    my += p.y;
  }
  mx /= static_cast<double>(m_history.size());
  my /= static_cast<double>(m_history.size());
  double sxx = 0;
  double syy = 0;
  double sxy = 0;
  for (const CLocation& p : m_history) {
    sxx += (p.x - mx) * (p.x - mx);
    syy += (p.y - my) * (p.y - my);
    sxy += (p.x - mx) * (p.y - my);
  }
  const double axis = 0.5 * std::atan2(2 * sxy, sxx - syy);
  const double ux = std::cos(axis);
  const double uy = std::sin(axis);
  const double forward =
      (m_history.back().x - m_history.front().x) * ux + (m_history.back().y - m_history.front().y) * uy;
  return forward < 0 ? std::atan2(-uy, -ux) : axis;
}

WalkingTrack& GetWalkingTrack() {
  static WalkingTrack track;
  return track;
}

}  // namespace corvane
