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
  /// The scale that keeps the distance between the two corners, seen from the station turned by `rotation`; negative
  /// when the first corner's circle reading lies in the second or fourth quarter. 1 when it cannot be told.
  static double ComputeFaceViewScale(const CLocation& station, double rotation, const CLocation& first,
                                     const CLocation& second, double firstCircle);

  [[nodiscard]] CLocation Project(const CLocation& location) const;

 private:
  bool m_betweenCorners = false;
  CLocation m_origin;
  double m_direction = 0;  ///< Of the unfolding, or the rotation.
  double m_scale = 1;
};

}  // namespace corvane
