#include "framework/text/locale_settings.h"

#include <memory>
#include <vector>

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include "framework/settings/ini_file.h"
#include "platform/text/code_pages.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace framework {
namespace {

constexpr int kHoursPerHalfDay = 12;
constexpr int kMonthsPerYear = 12;
constexpr int kCentury = 100;
constexpr int kFirstYearOfLastCentury = 30;
constexpr qsizetype kFieldsPerPattern = 3;

/// A run of one letter in a date or time pattern, with the text up to the next run.
struct PatternField {
  char letter;
  qsizetype width;
  QString separator;
};

std::vector<PatternField> ParsePattern(const QString& pattern, QLatin1String letters) {
  std::vector<PatternField> fields;
  for (const QChar character : pattern) {
    if (!letters.contains(character)) {
      if (!fields.empty()) fields.back().separator += character;
    } else if (!fields.empty() && character == fields.back().letter && fields.back().separator.isEmpty()) {
      ++fields.back().width;
    } else {
      fields.push_back({character.toLatin1(), 1, {}});
    }
  }
  if (std::ssize(fields) > kFieldsPerPattern) fields.resize(kFieldsPerPattern);
  return fields;
}

QString Padded(int value, qsizetype width) {
  return QString::number(value).rightJustified(width == 2 ? 2 : 1, u'0');
}

QString FormatMonth(int month, qsizetype width, const RegionalSettings& regional) {
  const QString number = Padded(month, width);
  if (width == 3) return regional.shortMonthNames.value(month - 1, number);
  return width == 4 ? regional.monthNames.value(month - 1, number) : number;
}

QString FormatYear(int year, qsizetype width) {
  if (year < kCentury) year += year < kFirstYearOfLastCentury ? 2000 : 1900;
  const QString digits = QString::number(year);
  return width >= 4 ? digits : digits.right(std::min<qsizetype>(width, 2));
}

QString GroupDigits(QString digits, const QString& grouping, const QString& separator) {
  const QStringList sizes = grouping.split(u';');
  qsizetype ungrouped = digits.size();
  int size = 0;
  for (qsizetype index = 0; index < sizes.size();) {
    if (const int listed = ToInt(sizes[index]); listed > 0) {
      size = listed;
      ++index;
    }
    if (size == 0 || ungrouped <= size) break;
    ungrouped -= size;
    digits.insert(ungrouped, separator);
  }
  return digits;
}

QString MarkNegative(const QString& magnitude, NegativeNumberFormat format) {
  switch (format) {
    case NegativeNumberFormat::Parentheses:
      return u'(' + magnitude + u')';
    case NegativeNumberFormat::MinusAndBlank:
      return "- " + magnitude;
    case NegativeNumberFormat::TrailingMinus:
      return magnitude + u'-';
    case NegativeNumberFormat::BlankAndTrailingMinus:
      return magnitude + " -";
    default:
      return u'-' + magnitude;
  }
}

/// Qt's patterns differ from ours: "AP" is the designator, "t" the time zone, and quotes surround literal text.
QString TimePatternOf(const QLocale& locale) {
  QString pattern = locale.timeFormat(QLocale::LongFormat);
  pattern.remove(QRegularExpression(R"(\s*[(\[]?t+[)\]]?\s*)"));
  if (pattern.contains(u'\'')) return "HH:mm:ss";
  return pattern.replace("AP", "tt", Qt::CaseInsensitive);
}

struct Singleton {
  std::mutex mutex;
  std::unique_ptr<CLocaleSettings> settings;
};

Singleton& TheSingleton() {
  static Singleton singleton;
  return singleton;
}

}  // namespace

RegionalSettings RegionalSettings::FromLocale(const QLocale& locale) {
  RegionalSettings regional;
  for (int month = 1; month <= kMonthsPerYear; ++month) {
    regional.shortMonthNames += locale.monthName(month, QLocale::ShortFormat);
    regional.monthNames += locale.monthName(month, QLocale::LongFormat);
  }
  if (locale.language() == QLocale::C) return regional;

  regional.decimalSeparator = locale.decimalPoint();
  regional.thousandsSeparator = locale.groupSeparator();
  const bool groupsInLakhs = locale.toString(100'000'000).count(regional.thousandsSeparator) > 2;
  regional.grouping = groupsInLakhs ? "3;2;0" : "3;0";
  regional.metric = locale.measurementSystem() != QLocale::ImperialUSSystem;
  regional.timePattern = TimePatternOf(locale);
  regional.morningDesignator = locale.amText();
  regional.afternoonDesignator = locale.pmText();
  regional.shortDatePattern = locale.dateFormat(QLocale::ShortFormat).replace(QRegularExpression("y+"), "yyyy");
  regional.longDatePattern = locale.dateFormat(QLocale::LongFormat);
  return regional;
}

void CLocaleSettings::ReadLanguageFile() {
  std::call_once(m_languageFileRead, [this] {
    const QString section = "Language";
    CIniFile file("Localization.ini");
    file.SetCodePage(kCodePageWestern);
    std::ignore = file.Open();  // the defaults serve when it cannot be opened

    m_language = file.GetString(section, "Current", {});
    if (m_language.isEmpty()) {
      m_language = "en-US";
      file.WriteString(section, "Current", m_language);
    }
    m_codePage = file.GetInt(section, "CodePage", 0);
    m_characterSet = file.GetInt(section, "CharacterSet", 0);
    if (m_codePage == 0) {
      m_codePage = kCodePageWestern;
      m_characterSet = 0;
      file.WriteInt(section, "CodePage", m_codePage);
      file.WriteInt(section, "CharacterSet", m_characterSet);
    }
    file.Close();
  });
}

QString CLocaleSettings::GetCurrentLanguage() {
  ReadLanguageFile();
  return m_language;
}

int CLocaleSettings::GetCodePage() {
  ReadLanguageFile();
  return m_codePage;
}

int CLocaleSettings::GetCharacterSet() {
  ReadLanguageFile();
  return m_characterSet;
}

QString CLocaleSettings::LocalizeNumber(const QString& number, bool grouped) const {
  const bool negative = number.startsWith(u'-');
  const QString magnitude = negative ? number.mid(1) : number;
  const qsizetype point = magnitude.lastIndexOf(u'.');

  QString text = magnitude.left(point);
  if (grouped) text = GroupDigits(text, m_regional.grouping, m_regional.thousandsSeparator);
  if (point >= 0) text += m_regional.decimalSeparator.left(1) + magnitude.mid(point + 1);
  return negative ? MarkNegative(text, m_regional.negativeFormat) : text;
}

QString CLocaleSettings::LocalizeTime(const QString& time, bool use24Hours, bool withDesignator,
                                      bool skipZeroFields) const {
  if (time.isEmpty()) return {};
  const QStringList parts = time.split(u':');
  const auto fields = ParsePattern(m_regional.timePattern, QLatin1String("hHms"));

  QString text;
  QString separator;
  for (const PatternField& field : fields) {
    const QString part = parts.value(field.letter == 's' ? 2 : field.letter == 'm' ? 1 : 0);
    if ((field.letter == 's' && part.isEmpty()) || (skipZeroFields && ToDouble(part) == 0)) continue;

    int value = ToInt(part);
    if (field.letter == 'h' && !use24Hours && value > kHoursPerHalfDay) value -= kHoursPerHalfDay;
    text += std::exchange(separator, field.separator) + Padded(value, field.width);
    if (const qsizetype point = part.indexOf(u'.'); point >= 0) text += LocalizeNumber(part.mid(point));
  }

  const bool hasDesignator = m_regional.timePattern.contains(u't') && !m_regional.timePattern.contains(u'H');
  if (!withDesignator || !hasDesignator || use24Hours || skipZeroFields) return text;
  const bool morning = ToInt(parts.front()) < kHoursPerHalfDay;
  return text + u' ' + (morning ? m_regional.morningDesignator : m_regional.afternoonDesignator);
}

QString CLocaleSettings::LocalizeDate(const QString& date, QChar separator, bool keepSeparator) const {
  if (date.isEmpty()) return {};
  const QStringList parts = date.split(separator);

  QString text;
  QString pendingSeparator;
  for (const PatternField& field : ParsePattern(m_regional.shortDatePattern, QLatin1String("dMy"))) {
    text += std::exchange(pendingSeparator, keepSeparator ? QString(separator) : field.separator);
    if (field.letter == 'M') text += FormatMonth(ToInt(parts.value(0)), field.width, m_regional);
    if (field.letter == 'd') text += Padded(ToInt(parts.value(1)), field.width);
    if (field.letter == 'y') text += FormatYear(ToInt(parts.value(2)), field.width);
  }
  return text;
}

QString CLocaleSettings::FormatDateTime(const QDateTime& moment, bool twoBlanks, bool use24Hours,
                                        bool withDesignator) const {
  const QDate day = moment.date();
  const QTime clock = moment.time();
  const QString date = LocalizeDate(Format("%d-%02d-%02d", day.month(), day.day(), day.year()), u'-', false);
  const QString time = LocalizeTime(Format("%d:%02d:%02d", clock.hour(), clock.minute(), clock.second()), use24Hours,
                                    withDesignator, false);
  return date + (twoBlanks ? "  " : " ") + time;
}

QString CLocaleSettings::DelocalizeDecimal(QString text) const {
  const QString& separator = m_regional.decimalSeparator;
  const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator);
  return at < 0 ? text : text.replace(at, separator.size(), u'.');
}

QString CLocaleSettings::NormalizeNumber(const QString& text) const {
  const QString& separator = m_regional.decimalSeparator;
  const qsizetype point = separator.isEmpty() ? -1 : text.lastIndexOf(separator);
  const QString whole = text.left(point).remove(m_regional.thousandsSeparator);
  const qsizetype signLength = whole.startsWith(u'-') || whole.startsWith(u'+') ? 1 : 0;

  const QString grouped = whole.left(signLength) + GroupDigits(whole.mid(signLength), "3;0", ",");
  return point < 0 ? grouped : grouped + u'.' + text.mid(point + separator.size());
}

CLocaleSettings& GetLocaleSettings() {
  auto& [mutex, settings] = TheSingleton();
  const std::scoped_lock lock(mutex);
  if (!settings) settings = std::make_unique<CLocaleSettings>(RegionalSettings::FromLocale(QLocale()));
  return *settings;
}

void ReleaseLocaleSettings() {
  auto& [mutex, settings] = TheSingleton();
  const std::scoped_lock lock(mutex);
  settings.reset();
}

QString GetCurrentLanguage() {
  return GetLocaleSettings().GetCurrentLanguage();
}
int GetCodePage() {
  return GetLocaleSettings().GetCodePage();
}
int GetCharacterSet() {
  return GetLocaleSettings().GetCharacterSet();
}
QString GetDecimalSeparator() {
  return GetLocaleSettings().GetDecimalSeparator();
}
QString GetThousandsSeparator() {
  return GetLocaleSettings().GetThousandsSeparator();
}
QString NormalizeDecimalSeparator(QString text) {
  const QString separator = GetDecimalSeparator();
  if (const qsizetype at = text.indexOf(separator); !separator.isEmpty() && at >= 0)
    text.replace(at, separator.size(), ".");
  return text;
}

}  // namespace framework
