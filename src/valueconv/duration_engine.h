#pragma once

#include <array>
#include <cstdint>

#include "valueconv/real_engine.h"

namespace valueconv {

/// The whole values of the fields of a duration, largest unit first.
struct DurationFields {
  std::int32_t weeks = 0;
  std::int32_t days = 0;
  std::int32_t hours = 0;
  std::int32_t minutes = 0;
  std::int32_t seconds = 0;
  std::int32_t milliSeconds = 0;

  friend bool operator==(const DurationFields&, const DurationFields&) = default;
};

/// Spans of time, in days, as text under a mask of weeks (w), days (d), hours (h), minutes (m), seconds (s) and
/// milliseconds (n). A run of one letter is a field whose length is the number's least count of digits; quoted
/// text is a literal, which after a trimmed field is left out; any other character is written as it stands.
/// Fields come in falling unit size, each at most once, and the first one present also holds all larger units.
/// Only the last field has decimals; a rounded value that reaches a full unit carries into the field before it.
class CDurationEngine : public CValueEngine<double> {
 public:
  static constexpr int kFieldCount = 6;
  static constexpr QStringView kDefaultMask = u"w'w'd'd'h'h'm'm's's'n'ms'";

  CDurationEngine();

  void SetLenientParsing(bool lenient) override;
  /// The locale's number format and time separator, and a mask with the language's unit names after the fields.
  /// The unit symbols that lenient reading accepts are left as they are.
  Result LoadRegionalSettings(Lcid locale) override;
  Result FormatTo(double value, CTextBuilder& builder) override;
  Result ParseAt(CTextCursor& cursor, double& value, bool& success) override;

  /// The number properties; the negative prefix is the only sign written.
  [[nodiscard]] CRealEngine& Number() { return m_number; }
  [[nodiscard]] const CRealEngine& Number() const { return m_number; }

  /// Null when no mask is set, which writes nothing and reads nothing.
  [[nodiscard]] const QString& CustomMask() const { return m_mask; }
  /// InvalidArgument for a mask without a field or with a field repeated or out of order; the text is kept, with
  /// the fields read before the fault. A null mask keeps the fields of the one before it.
  Result SetCustomMask(const QString& mask);
  /// The symbols by which lenient reading knows a field, one per line.
  [[nodiscard]] QString UnitSymbols() const;
  void SetUnitSymbols(const QString& lines);
  [[nodiscard]] bool TrimZeroFields() const { return m_trimZeroFields; }
  /// Leading fields that are zero are left out of the text, though never the last field.
  void SetTrimZeroFields(bool trim) { m_trimZeroFields = trim; }
  [[nodiscard]] const QString& TimeSeparator() const { return m_timeSeparator; }

  /// Whole weeks, days, hours, minutes and seconds, and the milliseconds rounded, without carry: a value that
  /// rounds to 1000 milliseconds keeps them. A negative duration has negative weeks and the rest positive.
  [[nodiscard]] static DurationFields ConvertFromDuration(double duration);
  /// Field values of any size and sign.
  [[nodiscard]] static double ConvertToDuration(const DurationFields& fields);

 private:
  using FieldValues = std::array<double, kFieldCount>;
  [[nodiscard]] FieldValues SplitIntoFields(double value) const;
  void Carry(FieldValues& items) const;
  [[nodiscard]] std::array<bool, kFieldCount> ShownFields(const FieldValues& items) const;
  void Render(const FieldValues& items, const std::array<bool, kFieldCount>& shown, CTextBuilder& builder);

  Result ParseStrict(CTextCursor& cursor, double& value, bool& success) const;
  Result ParseLenient(CTextCursor& cursor, double& value, bool& success) const;
  /// The field named by the candidate strings that end at the cursor; -1 for a number without a unit, -2 when
  /// the text there names none.
  [[nodiscard]] int MatchUnit(CTextCursor& cursor) const;
  /// The fields of the numbers when they are read by position, or false when the mask or the count forbids it.
  bool AssignByPosition(std::vector<int>& fields) const;

  CRealEngine m_number;
  QString m_mask{kDefaultMask.toString()};
  std::array<bool, kFieldCount> m_present{true, true, true, true, true, true};
  std::array<int, kFieldCount> m_count{1, 1, 1, 1, 1, 1};
  int m_lastField = kFieldCount - 1;
  bool m_trimZeroFields = false;
  std::array<QString, kFieldCount> m_symbols{"w", "d", "h", "m", "s", "ms"};
  std::array<QString, kFieldCount> m_literals{"w", "d", "h", "m", "s", "ms"};
  QString m_timeSeparator{":"};
};

}  // namespace valueconv
