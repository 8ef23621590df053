/*
 * Converts a datum's scale both ways: the factor 1.0000025 is 2.5 ppm, and 2.5 ppm is 1.0000025.
 */
#include "corvane/coordsys/datum_scale.h"

namespace corvane {
namespace {

constexpr double kPartsPerMillion = 1e6;
constexpr double kPerMillion = 1e-6;

}  // namespace

double ScaleFactorToPpm(double factor) {
  // Negated so that NaN gives 0 too.
  if (!(factor > 0)) return 0;
  return (factor - 1) * kPartsPerMillion;
}

double PpmToScaleFactor(double ppm) {
  return ppm == 0 ? 1.0 : 1 + ppm * kPerMillion;
}

}  // namespace corvane
