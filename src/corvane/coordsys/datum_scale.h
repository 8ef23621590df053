#pragma once

namespace corvane {

// A datum's scale is held as the factor 1 + ppm / 10^6, and shown and keyed in parts per million.

/// 0 for the factor 1, and for a factor that is not above 0 (such as an unset one).
[[nodiscard]] double ScaleFactorToPpm(double factor);
/// 0 ppm is exactly 1.
[[nodiscard]] double PpmToScaleFactor(double ppm);

}  // namespace corvane
