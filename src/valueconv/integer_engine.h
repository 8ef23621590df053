#pragma once

#include <cstdint>

#include "valueconv/converter_engine.h"
#include "valueconv/signs.h"

namespace valueconv {

/// The base of the engines whose value is a 32-bit signed integer: the integer and the enumeration engines.
class CIntegerValueEngine : public CValueEngine<std::int32_t> {
 protected:
  CIntegerValueEngine() = default;
};

/// Writes a 32-bit integer with sign prefixes and suffixes, digit grouping and a least number of digits, and reads
/// it back. The date-time engine writes its fields with one at its defaults.
class CIntegerEngine : public CIntegerValueEngine, public CSignSettings {
 public:
  static constexpr int kMaxGroupingSize = 9;

  CIntegerEngine() = default;

  /// Never fails: a locale value that is missing or out of its rule only ends the loading there.
  Result LoadRegionalSettings(Lcid locale) override;
  Result FormatTo(std::int32_t value, CTextBuilder& builder) override;
  Result ParseAt(CTextCursor& cursor, std::int32_t& value, bool& success) override;

  [[nodiscard]] const QString& GroupingSeparator() const { return m_groupingSeparator; }
  Result SetGroupingSeparator(const QString& text);
  [[nodiscard]] int GroupingSize() const { return m_groupingSize; }
  Result SetGroupingSize(int size);
  /// The least number of digits written.
  [[nodiscard]] int LeadingZeros() const { return m_leadingZeros; }
  Result SetLeadingZeros(int zeros);

 private:
  QString m_groupingSeparator{","};
  int m_groupingSize = 0;
  int m_leadingZeros = 1;
};

}  // namespace valueconv
