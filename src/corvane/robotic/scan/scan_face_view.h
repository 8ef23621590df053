#pragma once

#include "corvane/core/location.h"

namespace corvane {

/// The second map of a scan's results draws the scanned face upright: along the face across, elevation up. Its
/// easting is the distance along the face and its northing the elevation; its elevation holds the northing.
class ScanFaceView {
 public:
  /// Unfolded from the first corner, along the side on which the second lies.
  static ScanFaceView BetweenCorners(const CLocation& first, const CLocation& second);
  /// Without the corners' positions: the plan offsets from the station, turned by `rotation` and scaled.
  static ScanFaceView AroundStation(const CLocation& station, double rotation, double scale);

  [[nodiscard]] CLocation Project(const CLocation& location) const;

 private:
  bool m_betweenCorners = false;
  CLocation m_origin;
  double m_direction = 0;  ///< Of the unfolding, or the rotation.
  double m_scale = 1;
};

}  // namespace corvane
