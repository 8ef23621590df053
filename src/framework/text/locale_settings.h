#pragma once

#include <atomic>
#include <mutex>

#include <QStringList>

#include "framework/namespace.h"

class QDateTime;
class QLocale;

namespace framework {

enum class NegativeNumberFormat { Parentheses, Minus, MinusAndBlank, TrailingMinus, BlankAndTrailingMinus };

/// How the user writes numbers, times and dates. The defaults are those of the United States.
struct RegionalSettings {
  static RegionalSettings FromLocale(const QLocale& locale);

  QString decimalSeparator = ".";
  QString thousandsSeparator = ",";
  /// Group sizes from the decimal mark leftwards; a final 0 repeats the size before it.
  QString grouping = "3;0";
  bool metric = false;
  NegativeNumberFormat negativeFormat = NegativeNumberFormat::Minus;
  /// h: hour of twelve, H: hour of 24, m, s, and t for the designator.
  QString timePattern = "h:mm:ss tt";
  QString morningDesignator = "AM";
  QString afternoonDesignator = "PM";
  QString shortDatePattern = "M/d/yyyy";
  QString longDatePattern = "dddd, MMMM d, yyyy";
  /// January first. Where these are empty, months are shown as numbers.
  QStringList shortMonthNames;
  QStringList monthNames;
};

/// The user's regional conventions, and the language and code page chosen in "Localization.ini". It turns numbers,
/// times and dates from the program's neutral form into the user's, and typed numbers back. Any thread may read it.
class CLocaleSettings {
 public:
  explicit CLocaleSettings(RegionalSettings regional) : m_regional(std::move(regional)) {}

  [[nodiscard]] const RegionalSettings& Regional() const { return m_regional; }
  /// Only while no other thread is formatting.
  void SetRegional(RegionalSettings regional) { m_regional = std::move(regional); }

  /// These three are read on first use, when missing values are also written back, and then kept.
  [[nodiscard]] QString GetCurrentLanguage();
  [[nodiscard]] int GetCodePage();
  [[nodiscard]] int GetCharacterSet();

  [[nodiscard]] QString GetDecimalSeparator() const { return m_regional.decimalSeparator.trimmed(); }
  [[nodiscard]] QString GetThousandsSeparator() const { return m_regional.thousandsSeparator.trimmed(); }

  /// A code of the program settings, kept here for the formatters: the order in which coordinates are shown.
  void SetDateStyle(int style) { m_dateStyle = style; }
  [[nodiscard]] int GetDateStyle() const { return m_dateStyle; }

  /// "-1234.5" in the user's form. Numbers for an edit field or with an exponent are not to be grouped.
  [[nodiscard]] QString LocalizeNumber(const QString& number, bool grouped = false) const;
  /// "14:05:09.5", or "14:05", in the user's form.
  [[nodiscard]] QString LocalizeTime(const QString& time, bool use24Hours, bool withDesignator,
                                     bool skipZeroFields) const;
  /// Month, day and year, joined by `separator`, in the user's order. Years 0 to 29 are 2000 and later.
  [[nodiscard]] QString LocalizeDate(const QString& date, QChar separator, bool keepSeparator) const;
  [[nodiscard]] QString FormatDateTime(const QDateTime& moment, bool twoBlanks = false, bool use24Hours = false,
                                       bool withDesignator = true) const;

  /// With the user's first decimal separator turned into a point; nothing else changes.
  [[nodiscard]] QString DelocalizeDecimal(QString text) const;
  /// A number in the user's form as "1,234,567.5".
  [[nodiscard]] QString NormalizeNumber(const QString& text) const;

 private:
  void ReadLanguageFile();

  RegionalSettings m_regional;
  std::atomic<int> m_dateStyle = 0;

  std::once_flag m_languageFileRead;
  QString m_language;
  int m_codePage = 0;
  int m_characterSet = 0;
};

/// The program's one object, made from the user's locale on first use.
[[nodiscard]] CLocaleSettings& GetLocaleSettings();
/// For the end of the program. A later use makes a new object.
void ReleaseLocaleSettings();

[[nodiscard]] QString GetCurrentLanguage();
/// The code page of all 8-bit text files.
[[nodiscard]] int GetCodePage();
[[nodiscard]] int GetCharacterSet();
[[nodiscard]] QString GetDecimalSeparator();
[[nodiscard]] QString GetThousandsSeparator();
/// The text with its first regional decimal separator made ".", so that a number reads alike in any region, as in
/// the job's notes.
[[nodiscard]] QString NormalizeDecimalSeparator(QString text);

}  // namespace framework
