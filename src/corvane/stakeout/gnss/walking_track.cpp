/*
 * Derives the walking direction from successive rover positions. The last accepted position and
 * the track live in the settings, while the direction shown lives in the object, so Clear resets
 * both places. Update starts a track, ignores moves that are too short or too near the design, and
 * otherwise records the position and renews the direction.
 */
#include "corvane/stakeout/gnss/walking_track.h"

#include <cmath>

#include "corvane/core/units.h"
#include "corvane/settings/settings.h"
#include "framework/system/tick_count.h"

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
  CSettings& settings = GetSettings();
  // A null last location is what makes the next Update start a new track.
  settings.m_lastTravelLocation = CLocation::InitNull();
  settings.m_travelLocations.RemoveAll();
  m_direction = kNorth;
}

WalkingTrack::Step WalkingTrack::Update(const CLocation& rover, double distanceToDesign) {
  CSettings& settings = GetSettings();
  CLocation& last = settings.m_lastTravelLocation;
  TravelLocationsObject& track = settings.m_travelLocations;
  if (!last.HasPosition()) {
    // A new track: the positions of an earlier one say nothing of this walk.
    track.RemoveAll();
    track.AddLocation(rover, GetTickCountNoWrap());
    last = rover;
    m_direction = kNorth;
    return {.valid = false, .direction = m_direction};
  }
  // A rejected position does not become `last`, so slow walking adds up: two moves of 0.2 m in one
  // line are measured as 0.4 m and count.
  const Inverse move = last.InverseTo(rover);
  if (move.distance < MinimumMove() || distanceToDesign < MinimumDistance())
    return {.valid = false, .direction = m_direction};
  track.AddLocation(rover, GetTickCountNoWrap());
  last = rover;
  // The fitted line needs the whole track; until then the step itself is the direction.
  const auto travel = track.GetCount() >= kHistory ? track.ComputeTravelDirection() : std::nullopt;
  // The first position and one move make two entries, so a fitted direction can come with the
  // second accepted move at the earliest.
  m_direction = travel ? travel->direction : move.direction;
  return {.valid = true, .direction = m_direction, .travel = travel ? travel->direction : kUnset};
}

WalkingTrack& GetWalkingTrack() {
  static WalkingTrack track;
  return track;
}

}  // namespace corvane
