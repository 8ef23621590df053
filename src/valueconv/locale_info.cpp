/*
 * Answers requests for locale texts, such as separators, names and masks, by a numeric locale
 * identifier. GetLocaleString asks the source installed through SetLocaleSource or, when there is
 * none, builds the text from Qt's locale data in the form Windows uses. A mutex guards the
 * installed source, the only state that changes. The identifier table serves both ways: from
 * identifier to Qt locale, and from the system's locale back to an identifier.
 */
#include "valueconv/locale_info.h"

#include <array>
#include <mutex>
#include <utility>

#include <QRegularExpression>

namespace valueconv {
namespace {

constexpr Lcid kUserDefault = 0x400;
constexpr Lcid kSystemDefault = 0x800;
constexpr Lcid kEnglishUnitedStates = 0x409;
constexpr int kDaysPerWeek = 7;
constexpr int kMonthsPerYear = 12;

// Pairs an identifier with the name from which a QLocale is constructed.
struct KnownLocale {
  Lcid id;
  const char* name;
};

// The locales that surveyors' systems are set to, by their identifiers.
constexpr std::array kKnownLocales{
    KnownLocale{0x0404, "zh_TW"}, KnownLocale{0x0405, "cs_CZ"}, KnownLocale{0x0406, "da_DK"},
    KnownLocale{0x0407, "de_DE"}, KnownLocale{0x0408, "el_GR"}, KnownLocale{0x0409, "en_US"},
    KnownLocale{0x040A, "es_ES"}, KnownLocale{0x040B, "fi_FI"}, KnownLocale{0x040C, "fr_FR"},
    KnownLocale{0x040E, "hu_HU"}, KnownLocale{0x0410, "it_IT"}, KnownLocale{0x0411, "ja_JP"},
    KnownLocale{0x0412, "ko_KR"}, KnownLocale{0x0413, "nl_NL"}, KnownLocale{0x0414, "nb_NO"},
    KnownLocale{0x0415, "pl_PL"}, KnownLocale{0x0416, "pt_BR"}, KnownLocale{0x0419, "ru_RU"},
    KnownLocale{0x041D, "sv_SE"}, KnownLocale{0x041F, "tr_TR"}, KnownLocale{0x0804, "zh_CN"},
    KnownLocale{0x0807, "de_CH"}, KnownLocale{0x0809, "en_GB"}, KnownLocale{0x080A, "es_MX"},
    KnownLocale{0x080C, "fr_BE"}, KnownLocale{0x0813, "nl_BE"}, KnownLocale{0x0816, "pt_PT"},
    KnownLocale{0x0C07, "de_AT"}, KnownLocale{0x0C09, "en_AU"}, KnownLocale{0x0C0A, "es_ES"},
    KnownLocale{0x0C0C, "fr_CA"}, KnownLocale{0x1009, "en_CA"}, KnownLocale{0x1409, "en_NZ"},
    KnownLocale{0x1C09, "en_ZA"}, KnownLocale{0x4009, "en_IN"},
};

std::optional<QLocale> KnownQLocale(Lcid locale) {
  // Zero and both default identifiers stand for the system's locale. An identifier outside the
  // table gives no locale, and the caller chooses the fallback.
  if (locale == 0 || locale == kUserDefault || locale == kSystemDefault) return QLocale::system();
  for (const KnownLocale& known : kKnownLocales) {
    if (known.id == locale) return QLocale(QString::fromLatin1(known.name));
  }
  return std::nullopt;
}

/// Qt's pictures mark the designator "AP" and the time zone "t"; ours mark the designator "t" and the 12-hour
/// clock "h", the 24-hour clock "H".
QString TimeMaskOf(const QLocale& locale) {
  QString pattern = locale.timeFormat(QLocale::LongFormat);
  // The time zone has to go before "tt" is put in, or this expression would remove the designator
  // as well. "h:mm:ss AP t" becomes "h:mm:ss AP" and then "h:mm:ss tt".
  pattern.remove(QRegularExpression(R"(\s*[(\[]?t+[)\]]?)"));
  // In Qt's pictures "h" means the 24-hour clock when no designator is present, hence the capital
  // here.
  if (!pattern.contains(QLatin1String("ap"), Qt::CaseInsensitive)) return pattern.replace(u'h', u'H');
  return pattern.replace(QRegularExpression("[aA][pP]"), "tt");
}

/// Windows' form of the negative-number mode, from how the locale writes minus one.
QString NegativeModeOf(const QLocale& locale) {
  const QString one = locale.toString(-1);
  const QString sign = locale.negativeSign();
  if (one.startsWith(u'(')) return "0";
  // Tested before the plain ending, which "1 -" would also satisfy; the leading forms below are
  // ordered by the same rule.
  if (one.endsWith(u' ' + sign)) return "4";
  if (one.endsWith(sign)) return "3";
  if (one.startsWith(sign + u' ')) return "2";
  return "1";
}

std::optional<QString> SystemLocaleString(Lcid id, LocaleItem item) {
  const std::optional<QLocale> known = KnownQLocale(id);
  if (!known) return std::nullopt;
  const QLocale& locale = *known;
  const auto code = static_cast<std::uint32_t>(item);
  const auto first = [](LocaleItem from) { return static_cast<std::uint32_t>(from); };
  // Names take consecutive codes from the first one, so the offset selects the day. Qt counts days
  // from 1 for Monday and months from 1 for January, hence the added 1 here and below.
  if (code >= first(LocaleItem::FirstDayName) && code < first(LocaleItem::FirstDayName) + kDaysPerWeek) {
    return locale.dayName(static_cast<int>(code - first(LocaleItem::FirstDayName)) + 1, QLocale::LongFormat);
  }
  if (code >= first(LocaleItem::FirstAbbreviatedDayName) &&
      code < first(LocaleItem::FirstAbbreviatedDayName) + kDaysPerWeek) {
    return locale.dayName(static_cast<int>(code - first(LocaleItem::FirstAbbreviatedDayName)) + 1,
                          QLocale::ShortFormat);
  }
  if (code >= first(LocaleItem::FirstMonthName) && code < first(LocaleItem::FirstMonthName) + kMonthsPerYear) {
    return locale.monthName(static_cast<int>(code - first(LocaleItem::FirstMonthName)) + 1, QLocale::LongFormat);
  }
  if (code >= first(LocaleItem::FirstAbbreviatedMonthName) &&
      code < first(LocaleItem::FirstAbbreviatedMonthName) + kMonthsPerYear) {
    return locale.monthName(static_cast<int>(code - first(LocaleItem::FirstAbbreviatedMonthName)) + 1,
                            QLocale::ShortFormat);
  }
  switch (item) {
    case LocaleItem::DecimalSeparator:
      return locale.decimalPoint();
    case LocaleItem::ThousandSeparator:
      return locale.groupSeparator();
    case LocaleItem::Grouping:
      // A nine-digit number shows the grouping: 100,000,000 has two separators, while 10,00,00,000
      // has three and so uses pairs after the first group.
      return locale.toString(100'000'000).count(locale.groupSeparator()) > 2 ? "3;2;0" : "3;0";
    case LocaleItem::FractionDigits:
      return "2";
    case LocaleItem::LeadingZero:
      return "1";
    case LocaleItem::DateSeparator: {
      const QString date = locale.dateFormat(QLocale::ShortFormat);
      // The first character that is not a day, month or year letter is taken, so "dd.MM.yyyy"
      // gives a full stop. Only that one character is returned, even where the pattern has a
      // longer separator.
      const qsizetype separator = date.indexOf(QRegularExpression("[^dMy]"));
      return separator < 0 ? "/" : date.mid(separator, 1);
    }
    case LocaleItem::TimeSeparator:
      return locale.timeFormat(QLocale::ShortFormat).contains(u'.') ? "." : ":";
    case LocaleItem::ShortDate:
      return locale.dateFormat(QLocale::ShortFormat);
    case LocaleItem::LongDate:
      return locale.dateFormat(QLocale::LongFormat);
    case LocaleItem::TimeFormat:
      return TimeMaskOf(locale);
    case LocaleItem::MorningDesignator:
      return locale.amText();
    case LocaleItem::AfternoonDesignator:
      return locale.pmText();
    case LocaleItem::PositiveSign:
      return locale.positiveSign();
    case LocaleItem::NegativeSign:
      return locale.negativeSign();
    case LocaleItem::NegativeNumberMode:
      return NegativeModeOf(locale);
    default:
      // An item not handled here has no text, which GetLocaleString reports as InvalidArgument.
      return std::nullopt;
  }
}

// The source may be read or replaced only while the mutex is held.
struct Source {
  std::mutex mutex;
  LocaleSource source;
};

Source& TheSource() {
  // Created on first use, so it is ready even for calls made while other static objects are being
  // constructed.
  static Source source;
  return source;
}

}  // namespace

QLocale QLocaleOf(Lcid locale) {
  // An identifier outside the table gets the C locale here, whereas GetLocaleString fails for it.
  return KnownQLocale(locale).value_or(QLocale::c());
}

Lcid ThreadLanguage() {
  const QLocale system = QLocale::system();
  for (const KnownLocale& known : kKnownLocales) {
    const QLocale candidate(QString::fromLatin1(known.name));
    // The first entry with the same language and territory wins, so Spanish for Spain gives 0x040A
    // and not 0x0C0A.
    if (candidate.language() == system.language() && candidate.territory() == system.territory()) return known.id;
  }
  return kEnglishUnitedStates;
}

void SetLocaleSource(LocaleSource source) {
  const std::scoped_lock lock(TheSource().mutex);
  // An empty source brings back the texts from Qt.
  TheSource().source = std::move(source);
}

Result GetLocaleString(Lcid locale, LocaleItem item, QString& value) {
  LocaleSource source;
  {
    const std::scoped_lock lock(TheSource().mutex);
    // Copied under the lock and called after its release, so a source may itself call
    // GetLocaleString or SetLocaleSource without deadlock. A replaced source may still be running
    // in another thread.
    source = TheSource().source;
  }
  // An installed source replaces Qt's data entirely; an item it does not know is not looked up
  // there.
  const std::optional<QString> found = source ? source(locale, item) : SystemLocaleString(locale, item);
  // The caller's text is left unchanged on failure.
  if (!found) return Result::InvalidArgument;
  value = *found;
  return Result::Ok;
}

}  // namespace valueconv
