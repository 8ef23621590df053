/*
 * Supplies the notch radius for the instrument brands that have one, and turns a height taped to
 * that notch into a height at the axis.
 */
#include "corvane/controls/rows/instrument_offset.h"

#include <cmath>

#include "corvane/namespace.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr double kQxNotchRadius = 0.091;
constexpr double kMarlinNotchRadius = 0.085;
constexpr double kNotchToAxis = 0.158;

}  // namespace

std::optional<double> GetNotchRadius() {
  const CInstHeader* instrument = iGetInstrumentHeader();
  if (instrument && instrument->GetInstBrand() == brand::kMorwickQx) return kQxNotchRadius;
  if (instrument && instrument->GetInstBrand() == brand::kMarlin) return kMarlinNotchRadius;
  return {};
}

std::optional<double> CorrectHeightToNotch(double taped, double radius) {
  if (std::abs(taped) < radius) return {};
  return std::copysign(std::sqrt(taped * taped - radius * radius) + kNotchToAxis, taped);
}

}  // namespace corvane
