#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

/// How a formatter writes a value, e.g. `FormatDistance(metres, {.withUnit = true})`.
struct TextForm {
  /// For an edit field: unset is empty instead of "---", at least six decimals less trailing zeros, and neither digit
  /// groups nor marks that only decorate.
  bool edit = false;
  /// The unit follows the number, for the values that have one.
  bool withUnit = false;
  /// The surveyor's decimal separator, digit groups and negative form; otherwise a plain number with a point.
  bool regional = true;
  /// Allows digit groups. They show only in regional display form and when the format settings ask for them.
  bool grouping = true;
  /// With `edit`: exactly the decimals that lists and results show, trailing zeros kept, in place of at least six.
  bool displayDecimals = false;
};

inline constexpr TextForm kEditForm{.edit = true};
inline constexpr TextForm kWithUnit{.withUnit = true};
inline constexpr TextForm kEditFormWithUnit{.edit = true, .withUnit = true};
/// For a coordinate or distance field filled from a stored value: the value as every other screen shows it, less the
/// digit groups, so that it reads back unchanged.
inline constexpr TextForm kFieldForm{.edit = true, .displayDecimals = true};
inline constexpr TextForm kFieldFormWithUnit{.edit = true, .withUnit = true, .displayDecimals = true};

/// The longest number that is written without an exponent, and the longest that an edit field takes.
inline constexpr int kMaxNumberLength = 29;

/// Anything lower is unset. The limit itself is shown, since range messages name it.
inline constexpr double kLowestShownValue = -9.99e7;
/// The largest coordinate or signed value, in the unit shown, that a field takes.
inline constexpr double kMaxCoordinate = 1e10;

/// Whether formatters show the value as missing.
[[nodiscard]] bool ShowsAsUnset(double value);
/// "---", or nothing in edit form.
[[nodiscard]] QString FormatUnset(TextForm form = {});

/// Puts a number that was written with a point and a leading minus into the form asked for.
[[nodiscard]] QString ApplyRegionalForm(const QString& number, TextForm form);

[[nodiscard]] QString FormatNumber(double value, int decimals, TextForm form = {});
[[nodiscard]] QString FormatNumber3(double value, TextForm form = {});
[[nodiscard]] QString FormatInteger(qint64 value, TextForm form = {});

/// Gives up decimals, and at last the fixed notation, to fit `width` characters.
[[nodiscard]] QString FormatNumberInWidth(double value, int width, int maxDecimals, TextForm form = {});

/// A ratio as a percentage, with the distance decimals.
[[nodiscard]] QString FormatPercent(double ratio, TextForm form = {});
/// A slope as its run to one, with the distance decimals: a ratio, the same in every unit of length.
[[nodiscard]] QString FormatSlopeRatio(double run, TextForm form = {});

/// `text` behind `indent` blanks, ending in exactly one colon.
[[nodiscard]] QString MakeIndentedLabel(QString text, int indent);
[[nodiscard]] QString LoadIndentedLabel(TextId text, int indent);

}  // namespace corvane
