#pragma once

// Rounding of packed angles, D.MMSSsss, with the carry from seconds into minutes and degrees.
namespace framework {

/// A packed angle rounded to decimals of a second, its magnitude reduced below 360.
[[nodiscard]] double RoundPackedDms(double packed, int decimals);
[[nodiscard]] double RoundPackedDmsToHalfSecond(double packed);

}  // namespace framework
