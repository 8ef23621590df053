#pragma once

#include <optional>

#include "corvane/format/number_format.h"
#include "corvane/format/parsed_value.h"
#include "framework/lengths.h"

namespace corvane {

/// Splits a length to the nearest fraction that the surveyor has chosen to see.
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
