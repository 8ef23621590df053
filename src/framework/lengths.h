#pragma once

#include <QtGlobal>

namespace framework {

inline constexpr double kMetresPerInternationalFoot = 0.3048;
inline constexpr double kMetresPerUsSurveyFoot = 1200.0 / 3937.0;
inline constexpr double kMillimetresPerMetre = 1000;
inline constexpr int kInchesPerFoot = 12;
inline constexpr int kFinestInchFraction = 64;

/// A length in architectural form: 3' 6 1/2". A negative length carries its sign on the first part that is not zero.
struct FeetInches {
  qint64 feet = 0;
  int inches = 0;
  int numerator = 0;
  int denominator = 2;

  /// The length in feet; negative when any part is.
  [[nodiscard]] double ToFeet() const;

  bool operator==(const FeetInches&) const = default;
};

/// Splits a length to the nearest 1/`finestDenominator` of an inch, in lowest terms. Whole inches are reported over
/// `wholeDenominator`.
[[nodiscard]] FeetInches SplitFeetInches(double feet, int wholeDenominator = 2,
                                         int finestDenominator = kFinestInchFraction);

}  // namespace framework
