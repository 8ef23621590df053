#pragma once

#include <array>
#include <vector>

#include "valueconv/calendar.h"
#include "valueconv/converter_engine.h"

namespace valueconv {

enum class rxfDateTimeMasks : int {
  rxfCustomDateTimeMask = -1,
  rxfShortDateMask = 0,
  rxfLongDateMask = 1,
  rxfTimeMask = 2
};

/// One element of a date-time mask: a run of one field letter, or literal text.
struct MaskElement {
  /// 0 for literal text.
  char16_t letter = 0;
  int count = 0;
  QString literal;
};

/// The elements of a mask, read left to right: a run of one of the letters d, M, y, h, H, m, s, n and t is one
/// element; a quoted part is literal, two quotes in it giving one; every other character stands for itself.
[[nodiscard]] std::vector<MaskElement> ReadMask(const QString& mask);

/// Dates and times (OLE Automation dates) to text and back under one mask, such as "dd/MM/yy hh:mm:ss tt". Fields
/// that a text leaves out come from DefaultDateTime.
class CDateTimeEngine : public CValueEngine<double> {
 public:
  static constexpr int kDaysPerWeek = 7;
  static constexpr int kMonthsPerYear = 12;

  /// Never fails: a locale value that is missing only ends the loading there.
  Result LoadRegionalSettings(Lcid locale) override;
  Result FormatTo(double date, CTextBuilder& builder) override;
  Result ParseAt(CTextCursor& cursor, double& date, bool& success) override;

  [[nodiscard]] const QString& DateSeparator() const { return m_dateSeparator; }
  Result SetDateSeparator(const QString& separator);
  [[nodiscard]] const QString& TimeSeparator() const { return m_timeSeparator; }
  Result SetTimeSeparator(const QString& separator);
  [[nodiscard]] int Mask() const { return m_mask; }
  /// Also makes the mask it selects the active one.
  Result SetMask(int mask);
  /// The mask that formatting and parsing use.
  [[nodiscard]] const QString& ActiveMask() const { return m_activeMask; }
  void SetActiveMask(const QString& mask) { m_activeMask = mask; }
  [[nodiscard]] const QString& CustomMask() const { return m_customMask; }
  void SetCustomMask(const QString& mask);
  [[nodiscard]] const QString& ShortDateMask() const { return m_shortDateMask; }
  void SetShortDateMask(const QString& mask) { m_shortDateMask = mask; }
  [[nodiscard]] const QString& LongDateMask() const { return m_longDateMask; }
  void SetLongDateMask(const QString& mask) { m_longDateMask = mask; }
  [[nodiscard]] const QString& TimeMask() const { return m_timeMask; }
  void SetTimeMask(const QString& mask) { m_timeMask = mask; }
  [[nodiscard]] const QString& AMSymbol() const { return m_amSymbol; }
  void SetAMSymbol(const QString& symbol) { m_amSymbol = symbol; }
  [[nodiscard]] const QString& PMSymbol() const { return m_pmSymbol; }
  void SetPMSymbol(const QString& symbol) { m_pmSymbol = symbol; }

  // Newline lists: Sunday and January first.
  [[nodiscard]] QString FullDayNames() const;
  void SetFullDayNames(const QString& lines);
  [[nodiscard]] QString AbbrevDayNames() const;
  void SetAbbrevDayNames(const QString& lines);
  [[nodiscard]] QString FullMonthNames() const;
  void SetFullMonthNames(const QString& lines);
  [[nodiscard]] QString AbbrevMonthNames() const;
  void SetAbbrevMonthNames(const QString& lines);

  [[nodiscard]] double DefaultDateTime() const { return m_defaultDateTime; }
  /// Refuses a date that is not finite or lies outside years 100 to 9999.
  Result SetDefaultDateTime(double date);
  /// The last year that a two-digit year can mean; from 199 to 9999.
  [[nodiscard]] int TwoDigitYearMax() const { return m_twoDigitYearMax; }
  Result SetTwoDigitYearMax(int year);
  /// A bare day-of-year number is read as a date in the year of DefaultDateTime.
  [[nodiscard]] bool ParseJulianDays() const { return m_parseJulianDays; }
  void SetParseJulianDays(bool julian) { m_parseJulianDays = julian; }
  /// The whole text is the day of the year.
  [[nodiscard]] bool OutputJulianDays() const { return m_outputJulianDays; }
  void SetOutputJulianDays(bool julian) { m_outputJulianDays = julian; }

  [[nodiscard]] Result ConvertFromDate(double date, DateFields& fields) const {
    return valueconv::ConvertFromDate(date, fields);
  }
  [[nodiscard]] Result ConvertToDate(const DateFields& fields, double& date) const {
    return valueconv::ConvertToDate(fields, date);
  }

 private:
  class MaskReader;
  void FormatElement(const MaskElement& element, const DateFields& fields, CTextBuilder& builder) const;
  /// The year of a two-digit year under the century window.
  [[nodiscard]] int InCenturyWindow(int twoDigits) const;
  bool ReadDayOfYear(CTextCursor& cursor, DateFields& fields) const;

  QString m_dateSeparator{"/"};
  QString m_timeSeparator{":"};
  int m_mask = static_cast<int>(rxfDateTimeMasks::rxfCustomDateTimeMask);
  QString m_activeMask{"dd/MM/yy hh:mm:ss tt"};
  QString m_customMask{"dd/MM/yy hh:mm:ss tt"};
  QString m_shortDateMask{"dd/MM/yy"};
  QString m_longDateMask{"dddd,dd MMMM yyyy"};
  QString m_timeMask{"hh:mm:ss tt"};
  QString m_amSymbol{"AM"};
  QString m_pmSymbol{"PM"};
  std::array<QString, kDaysPerWeek> m_fullDayNames;
  std::array<QString, kDaysPerWeek> m_abbrevDayNames;
  std::array<QString, kMonthsPerYear> m_fullMonthNames;
  std::array<QString, kMonthsPerYear> m_abbrevMonthNames;
  bool m_parseJulianDays = false;
  bool m_outputJulianDays = false;
  /// 1 December 1904, 00:00.
  double m_defaultDateTime = 1797.0;
  int m_twoDigitYearMax = 2079;
};

}  // namespace valueconv
