#pragma once

#include "cscore/base/unset.h"
#include "cscore/convert/converter.h"

namespace cscore {

/// A floating-point value with a number of decimals, a rounding rule, a notation, a sign and grouping.
class tRealConverter : public tNumberConverter {
 public:
  static constexpr std::uint16_t kKind = 4;
  /// As many decimals as the value carries.
  static constexpr std::int32_t kAllDecimals = 10000;
  static constexpr std::int32_t kFixedNotation = 0;
  static constexpr std::int32_t kScientificNotation = 1;
  /// The rounding rules: to the unit, or to 5 or 25 units, of the last decimal.
  static constexpr std::int32_t kTruncate = 0;
  static constexpr std::int32_t kNearest = 1;
  static constexpr std::int32_t kNearestFive = 2;
  static constexpr std::int32_t kNearestQuarter = 3;
  /// Values beyond this magnitude are refused.
  static constexpr double kLargestValue = 1e101;

  explicit tRealConverter(double value = kUnset) : m_Value(value) {}

  std::uint16_t GetKind() const override { return kKind; }
  std::unique_ptr<tConverter> Clone() const override { return std::make_unique<tRealConverter>(*this); }
  tConverterStatus FromWideText(const QString& text) override;
  QString ToWideText() const override { return FormatNumber(m_Value); }
  bool IsUnset() const override { return m_Value == kUnset; }

  double GetValue() const { return m_Value; }
  /// True, keeping the value, when `value` is too large.
  bool SetValue(double value);
  static bool IsTooLarge(double value) { return value != kUnset && std::abs(value) > kLargestValue; }
  /// With fixed decimals, the minimum follows.
  void SetDecimals(std::int32_t decimals);

  /// The magnitude, rounded by the rounding rule to the decimals shown.
  double RoundForDisplay(double value) const;
  /// Any value, with this converter's settings.
  QString FormatNumber(double value) const;
  /// Blanks and grouping characters are ignored; an empty text is the unset value. Changes nothing.
  tConverterStatus ParseNumber(const QString& text, double& value) const;

  std::int32_t m_MinIntegerDigits = 0;
  std::int32_t m_Decimals = 3;
  bool m_FixedDecimals = false;
  std::int32_t m_MinDecimals = 0;
  std::int32_t m_Notation = kFixedNotation;
  std::int32_t m_Rounding = kNearest;

 protected:
  bool IsUnsetText(const QString& text) const;
  /// Removes a leading sign; true when it was a minus.
  bool TakeSign(QString& text) const;
  static QString TakeLeadingDigits(QString& text);
  static QString TakeLeadingNonDigits(QString& text);
  /// Digits, and a decimal symbol with digits after it.
  QString TakeNumber(QString& text) const;
  static bool HasNonZeroDigit(const QString& text);
  /// Without blanks or grouping characters.
  QString Compact(const QString& text) const;

  double m_Value;
};

/// A length, held in metres and shown in one of thirteen units, perhaps with the unit's name.
class tLengthConverter : public tRealConverter {
 public:
  static constexpr std::uint16_t kKind = 28;
  static constexpr std::int32_t kMetre = 0;

  explicit tLengthConverter(double metres = kUnset) : tRealConverter(metres) {}

  std::uint16_t GetKind() const override { return kKind; }
  std::unique_ptr<tConverter> Clone() const override { return std::make_unique<tLengthConverter>(*this); }
  /// A number, perhaps with a unit name; without one, in the display unit.
  tConverterStatus FromWideText(const QString& text) override;
  QString ToWideText() const override;

  /// The unit of that name, ignoring case; -1 for none.
  int MatchUnitName(const QString& text) const;

  std::int32_t m_Unit = kMetre;
};

}  // namespace cscore
