#include "framework/packed_angles.h"

#include <algorithm>
#include <cmath>

namespace framework {
namespace {

constexpr double kPackedSecondsPerDegree = 1e4;

/// Keeps a tie that binary fractions have put a hair to one side on the side where it belongs.
constexpr double kTieMargin = 1e-6;

/// The magnitude of a packed angle with its digits read as one number: 12.34567 gives 123456.7.
double PackedSeconds(double packed) {
  return std::fmod(std::abs(packed), 360) * kPackedSecondsPerDegree;
}

/// The inverse of PackedSeconds, carrying the 60 seconds or minutes that rounding may have made.
double PackWithCarries(double packedSeconds, bool negative) {
  const double digits = std::floor(packedSeconds);
  const auto whole = static_cast<int>(digits);
  const int seconds = whole / 10000 * 3600 + whole / 100 % 100 * 60 + whole % 100;
  const int carried = seconds / 3600 % 360 * 10000 + seconds / 60 % 60 * 100 + seconds % 60;
  const double packed = (carried + (packedSeconds - digits)) / kPackedSecondsPerDegree;
  return negative ? -packed : packed;
}

}  // namespace

double RoundPackedDms(double packed, int decimals) {
  const double steps = std::pow(10, decimals);
  return PackWithCarries(std::round(PackedSeconds(packed) * steps + kTieMargin) / steps, packed < 0);
}

double RoundPackedDmsToHalfSecond(double packed) {
  return PackWithCarries(std::abs(std::round(PackedSeconds(packed) * 2 - kTieMargin)) / 2, packed < 0);
}

}  // namespace framework
