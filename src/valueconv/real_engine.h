#pragma once

#include <optional>
#include <string>
#include <vector>

#include "valueconv/converter_engine.h"
#include "valueconv/signs.h"

namespace valueconv {

enum class rxfRealFormats : std::int32_t { rxfNormal = 0, rxfScientific = 1 };

/// Formats a double as decimal text under its number properties and reads such text back. The unit and angle
/// engines keep one as their number formatter. The sign is written only through the prefixes and suffixes; the
/// signs are what the reader accepts besides them.
class CRealEngine : public CValueEngine<double>, public CSignSettings {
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
  [[nodiscard]] std::int32_t RealFormat() const { return m_realFormat; }
  /// Any value is kept; only Scientific changes the output.
  void SetRealFormat(std::int32_t format) { m_realFormat = format; }
  [[nodiscard]] bool ParseScientific() const { return m_parseScientific; }
  void SetParseScientific(bool scientific) { m_parseScientific = scientific; }

  [[nodiscard]] const QString& DecimalSeparator() const { return m_decimalSeparator; }
  Result SetDecimalSeparator(const QString& text);
  [[nodiscard]] const QString& GroupingSeparator() const { return m_groupingSeparator; }
  Result SetGroupingSeparator(const QString& text);
  [[nodiscard]] const QString& ExponentSymbol() const { return m_exponentSymbol; }

 private:
  struct Digits;
  [[nodiscard]] Digits GenerateDigits(double value) const;
  /// The digits of the integer and fraction at the cursor into the buffer; false on a separator left pending.
  bool ReadDigits(CTextCursor& cursor, std::string& buffer, bool& decimalSeen, bool exponent) const;

  int m_decimalPlaces = kAllDecimals;
  QString m_decimalSeparator{"."};
  QString m_groupingSeparator{","};
  QString m_exponentSymbol{"e"};
  std::int32_t m_realFormat = static_cast<std::int32_t>(rxfRealFormats::rxfNormal);
  bool m_parseScientific = true;
  int m_groupingSize = 0;
  int m_leadingZeros = 1;
  int m_trailingZeros = 0;
};

}  // namespace valueconv
