#pragma once

#include <optional>

#include "corvane/format/number_format.h"
#include "corvane/format/parsed_value.h"

namespace corvane {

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

/// Splits a length to the nearest 64th of an inch. Whole inches are reported over `wholeDenominator`.
[[nodiscard]] FeetInches SplitFeetInches(double feet, int wholeDenominator = 2);
/// The same to the nearest fraction that the surveyor has chosen to see.
[[nodiscard]] FeetInches SplitFeetInchesForDisplay(double feet, int wholeDenominator = 2);

/// Whether the job is in feet and the surveyor wants to see feet and inches.
[[nodiscard]] bool ShowsFeetAndInches();

[[nodiscard]] QString FormatFeetInches(double feet, TextForm form = {});

/// Reads 3' 6 1/2", 3 6 1/2, 3 6 1 2, 3'6", 6 1/2, 1/2", 3' or 6" into metres and adds it to the past results.
/// With `allowPlainNumber`, a job that shows feet and inches also takes decimal feet. A tidy text that stands for
/// `currentMetres` does not count as derived.
[[nodiscard]] std::optional<ParsedValue> ParseFeetInches(const QString& text, bool allowPlainNumber = false,
                                                         std::optional<double> currentMetres = {});

}  // namespace corvane
