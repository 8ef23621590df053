/*
 * Converts between decimal feet and feet, inches and a reduced fraction. Splitting works on the
 * magnitude and puts the sign back last; joining adds magnitudes, then applies one sign.
 */
#include "framework/lengths.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace framework {
namespace {

// Keeps the cast to qint64 in range; longer lengths are cut to this.
constexpr double kLongestSplitFeet = 1e15;

FeetInches SplitMagnitude(double feet, int finestDenominator, int wholeDenominator) {
  const double length = std::min(std::abs(feet), kLongestSplitFeet);
  const double wholeFeet = std::floor(length);

  // Ties go to the even count, which is the simpler fraction.
  const qint64 stepsPerInch = std::max(finestDenominator, 1);
  // Rounding the remainder as one count of steps lets it carry: 5.9999 feet at 64 gives 768 steps,
  // so 12 inches, and comes out as 6 feet 0.
  const qint64 steps = std::llrint((length - wholeFeet) * kInchesPerFoot * static_cast<double>(stepsPerInch));
  const qint64 inches = steps / stepsPerInch;
  const qint64 numerator = steps % stepsPerInch;
  // For a zero numerator this is stepsPerInch, which would reduce the denominator to 1.
  const qint64 common = std::gcd(numerator, stepsPerInch);

  if (wholeDenominator < 1) wholeDenominator = FeetInches{}.denominator;
  return {.feet = static_cast<qint64>(wholeFeet) + inches / kInchesPerFoot,
          .inches = static_cast<int>(inches % kInchesPerFoot),
          .numerator = static_cast<int>(numerator / common),
          .denominator = numerator == 0 ? wholeDenominator : static_cast<int>(stepsPerInch / common)};
}

}  // namespace

double FeetInches::ToFeet() const {
  const double fraction = numerator == 0 ? 0 : std::abs(static_cast<double>(numerator) / denominator);
  const double length = std::abs(static_cast<double>(feet)) + (std::abs(inches) + fraction) / kInchesPerFoot;
  return feet < 0 || inches < 0 || numerator < 0 ? -length : length;
}

FeetInches SplitFeetInches(double feet, int wholeDenominator, int finestDenominator) {
  FeetInches parts = SplitMagnitude(feet, finestDenominator, wholeDenominator);
  if (feet >= 0) return parts;

  // -0.5 feet becomes 0 feet, -6 inches; a length rounded to zero loses its sign.
  if (parts.feet != 0) {
    parts.feet = -parts.feet;
  } else if (parts.inches != 0) {
    parts.inches = -parts.inches;
  } else {
    parts.numerator = -parts.numerator;
  }
  return parts;
}

}  // namespace framework
