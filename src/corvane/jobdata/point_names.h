#pragma once

#include <cstddef>

#include <QString>
#include <QStringView>

namespace corvane {

inline constexpr qsizetype kMaxPointNameLength = 32;
inline constexpr qsizetype kMaxLayerNameLength = 32;
/// Begins the names that are reserved for control points.
inline constexpr QChar kControlPointPrefix = u'$';

/// Natural order: runs of digits compare by length and then by value, other characters one by one ignoring case.
/// So "9" comes before "10", "a1" equals "A1", and "7" and "007" are different names.
[[nodiscard]] int ComparePointNames(QStringView a, QStringView b);

struct PointNameLess {
  bool operator()(QStringView a, QStringView b) const { return ComparePointNames(a, b) < 0; }
};

/// A hash under which names that compare equal fall together.
[[nodiscard]] std::size_t HashPointName(QStringView name);

struct PointNameHash {
  std::size_t operator()(QStringView name) const { return HashPointName(name); }
};
struct PointNameEqual {
  bool operator()(QStringView a, QStringView b) const { return ComparePointNames(a, b) == 0; }
};

/// 1 to 32 Latin-1 characters, without blanks, control characters or any of $ % & [ \ ] { }, and not only zeros.
[[nodiscard]] bool IsValidPointName(QStringView name);

/// "$" followed by a valid point name.
[[nodiscard]] bool IsValidControlPointName(QStringView name);

/// Whether the name holds anything but decimal digits.
[[nodiscard]] bool HasNonDigitName(QStringView name);

/// Whether the name is that of the GNSS measurement of another point, such as "12_GNSS".
[[nodiscard]] bool IsGnssCompanionName(QStringView name);

/// 1 to 32 printable characters, with no blank at either end.
[[nodiscard]] bool IsValidLayerName(QStringView name);

/// Adds `step` to the number at the end of the name, cutting the text before it to keep within 32 characters.
/// A name that is empty or ends in a letter counts as having the number 1, so that the first step from A gives A2; a
/// number that leaves the range 1 to 10^32 - 1 starts again at 1.
[[nodiscard]] QString StepPointName(QStringView name, int step);

}  // namespace corvane
