#pragma once

#include "converter/namespace.h"

// WGS 84 in earth-centred, earth-fixed coordinates (metres), as the exchange XML writes GNSS vectors and positions.
namespace converter {

struct CartesianPosition {
  double x = 0;
  double y = 0;
  double z = 0;
};

/// N = a / √(1 − e² sin²φ) of WGS 84, in metres.
[[nodiscard]] double PrimeVerticalRadius(double sinLatitude);
/// The closed form; exact to the rounding of doubles (better than 0.1 mm).
[[nodiscard]] CartesianPosition GeodeticToCartesian(double latitude, double longitude, double height);

}  // namespace converter
