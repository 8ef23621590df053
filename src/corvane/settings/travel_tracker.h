#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "corvane/core/location.h"

namespace corvane {

/// Tells from the last few positions which way a surveyor is walking.
class TravelLocationsObject {
 public:
  struct TravelLocations {
    std::uint32_t stamp;  ///< The tick count when the position was taken.
    CLocation location;
  };

  struct Travel {
    double azimuth;    ///< Clockwise from grid north, in [0, 2π).
    double direction;  ///< Counter-clockwise from grid east, in [-π, π].
    double span;       ///< From the oldest position to the newest, in metres.
  };

  /// When the track is full, the position takes the place of the oldest.
  void AddLocation(const CLocation& location, std::uint32_t stamp);
  void RemoveAll() { m_track.clear(); }
  [[nodiscard]] int GetCount() const { return static_cast<int>(m_track.size()); }

  /// Along the line that lies closest to the positions (their principal axis), from the oldest position towards the
  /// newest. Nothing while those two coincide.
  [[nodiscard]] std::optional<Travel> ComputeTravelDirection() const;

 private:
  std::vector<TravelLocations> m_track;
};

}  // namespace corvane
