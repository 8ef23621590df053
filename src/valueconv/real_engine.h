#pragma once

#include <optional>
#include <string>
#include <vector>

#include "valueconv/converter_engine.h"
#include "valueconv/signs.h"

namespace valueconv {

enum class RealFormat : std::int32_t { Normal = 0, Scientific = 1 };

/// Formats a double as decimal text under its number properties and reads such text back. The unit and angle
/// engines keep one as their number formatter. The sign is written only through the prefixes and suffixes; the
/// signs are what the reader accepts besides them.
class CRealEngine : public CValueEngine<double> {
 public:
  /// As many fraction digits as fifteen significant digits allow.
  static constexpr int kAllDecimals = -1;
  /// Always exactly DecimalPlaces fraction digits.
  static constexpr int kAllTrailingZeros = -1;
  static constexpr int kMaxGroupingSize = 9;

  CRealEngine() = default;

  Result LoadRegionalSettings(Lcid locale) override;
  Result FormatTo(double value, CTextBuilder& builder) override;
  Result ParseAt(CTextCursor& cursor, double& value, bool& success) override;

  /// An unsigned number without sign, prefix, suffix or exponent, for the fields of an angle.
  Result ScanUnsigned(CTextCursor& cursor, double& value, bool& success, bool& decimalSeen) const;

  [[nodiscard]] int DecimalPlaces() const { return m_decimalPlaces; }
  Result SetDecimalPlaces(int places);
  [[nodiscard]] int TrailingZeros() const { return m_trailingZeros; }
  Result SetTrailingZeros(int zeros);
  [[nodiscard]] int LeadingZeros() const { return m_leadingZeros; }
  Result SetLeadingZeros(int zeros);
  [[nodiscard]] int GroupingSize() const { return m_groupingSize; }
  Result SetGroupingSize(int size);
  [[nodiscard]] std::int32_t RealFormatValue() const { return m_realFormat; }
  /// Any value is kept; only Scientific changes the output.
  void SetRealFormat(std::int32_t format) { m_realFormat = format; }
  [[nodiscard]] bool ParseScientific() const { return m_parseScientific; }
  void SetParseScientific(bool scientific) { m_parseScientific = scientific; }

  // Null is none, and reads back as an empty text.
  [[nodiscard]] const QString& PositivePrefix() const { return m_positivePrefix; }
  void SetPositivePrefix(const QString& text) { m_positivePrefix = text; }
  [[nodiscard]] const QString& NegativePrefix() const { return m_negativePrefix; }
  void SetNegativePrefix(const QString& text) { m_negativePrefix = text; }
  [[nodiscard]] const QString& PositiveSuffix() const { return m_positiveSuffix; }
  void SetPositiveSuffix(const QString& text) { m_positiveSuffix = text; }
  [[nodiscard]] const QString& NegativeSuffix() const { return m_negativeSuffix; }
  void SetNegativeSuffix(const QString& text) { m_negativeSuffix = text; }
  [[nodiscard]] const QString& PositiveSign() const { return m_positiveSign; }
  void SetPositiveSign(const QString& text) { m_positiveSign = text; }
  [[nodiscard]] const QString& NegativeSign() const { return m_negativeSign; }
  Result SetNegativeSign(const QString& text);
  [[nodiscard]] const QString& DecimalSeparator() const { return m_decimalSeparator; }
  Result SetDecimalSeparator(const QString& text);
  [[nodiscard]] const QString& GroupingSeparator() const { return m_groupingSeparator; }
  Result SetGroupingSeparator(const QString& text);
  [[nodiscard]] const QString& ExponentSymbol() const { return m_exponentSymbol; }

  /// The texts that tell the sign of a number read, also for the angle reader.
  [[nodiscard]] SignTexts Signs() const {
    return {m_positivePrefix, m_negativePrefix, m_positiveSuffix, m_negativeSuffix, m_positiveSign, m_negativeSign};
  }

 private:
  struct Digits;
  [[nodiscard]] Digits GenerateDigits(double value) const;
  /// The digits of the integer and fraction at the cursor into the buffer; false on a separator left pending.
  bool ReadDigits(CTextCursor& cursor, std::string& buffer, bool& decimalSeen, bool exponent) const;

  int m_decimalPlaces = kAllDecimals;
  QString m_positivePrefix;
  QString m_negativePrefix{"-"};
  QString m_positiveSuffix;
  QString m_negativeSuffix;
  QString m_decimalSeparator{"."};
  QString m_groupingSeparator{","};
  QString m_negativeSign{"-"};
  QString m_positiveSign{"+"};
  QString m_exponentSymbol{"e"};
  std::int32_t m_realFormat = static_cast<std::int32_t>(RealFormat::Normal);
  bool m_parseScientific = true;
  int m_groupingSize = 0;
  int m_leadingZeros = 1;
  int m_trailingZeros = 0;
};

}  // namespace valueconv
