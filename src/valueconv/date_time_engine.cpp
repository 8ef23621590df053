/*
 * Writes dates as text by a mask and holds the masks, names and designators this needs. FormatTo
 * turns the date into calendar fields, splits the active mask into elements and has each one
 * written in turn. The active mask is a copy of one of the stored masks, so a change to a stored
 * mask must be carried over to it. Regional settings overwrite the stored texts one after another,
 * and a locale value that cannot be read ends the loading without an error.
 */
#include "valueconv/date_time_engine.h"

#include <cmath>

#include "valueconv/integer_engine.h"
#include "valueconv/string_lists.h"

namespace valueconv {
namespace {

constexpr int kFirstTwoDigitYearMax = 199;
constexpr int kLastTwoDigitYearMax = 9999;
constexpr int kHoursPerHalfDay = 12;
constexpr int kCentury = 100;
constexpr int kSundayName = 6;  // the locale lists Monday first
constexpr char16_t kQuote = u'\'';
// Case matters: M is the month and m the minute, H the 24-hour and h the 12-hour clock.
constexpr std::u16string_view kFieldLetters = u"dMyhHmsnt";

bool IsFieldLetter(QChar character) {
  return kFieldLetters.find(character.unicode()) != std::u16string_view::npos;
}

}  // namespace

// A run of one field letter becomes a single element with its length as the count, quoted text
// becomes one literal, and any other character a literal of its own. The mask h 'o''clock' gives
// the hour, a space and the literal o'clock.
std::vector<MaskElement> ReadMask(const QString& mask) {
  std::vector<MaskElement> elements;
  qsizetype index = 0;
  while (index < mask.size()) {
    const QChar character = mask[index];
    if (character == kQuote) {
      MaskElement literal;
      literal.literal = QStringLiteral("");
      // A quote that is never closed takes the rest of the mask as literal text.
      for (++index; index < mask.size(); ++index) {
        if (mask[index] != kQuote) {
          literal.literal += mask[index];
        } else if (index + 1 < mask.size() && mask[index + 1] == kQuote) {
          literal.literal += kQuote;
          ++index;
        } else {
          ++index;
          break;
        }
      }
      elements.push_back(literal);
    } else if (IsFieldLetter(character)) {
      qsizetype end = index;
      while (end < mask.size() && mask[end] == character) ++end;
      elements.push_back({character.unicode(), static_cast<int>(end - index), {}});
      index = end;
    } else {
      elements.push_back({0, 0, QString(character)});
      ++index;
    }
  }
  return elements;
}

Result CDateTimeEngine::SetDateSeparator(const QString& separator) {
  return SetNonEmptyString(separator, m_dateSeparator);
}

Result CDateTimeEngine::SetTimeSeparator(const QString& separator) {
  return SetNonEmptyString(separator, m_timeSeparator);
}

// An unknown mask number returns before anything is stored, so the selection and the active text
// stay in step.
Result CDateTimeEngine::SetMask(int mask) {
  switch (static_cast<rxfDateTimeMasks>(mask)) {
    case rxfDateTimeMasks::rxfCustomDateTimeMask:
      m_activeMask = m_customMask;
      break;
    case rxfDateTimeMasks::rxfShortDateMask:
      m_activeMask = m_shortDateMask;
      break;
    case rxfDateTimeMasks::rxfLongDateMask:
      m_activeMask = m_longDateMask;
      break;
    case rxfDateTimeMasks::rxfTimeMask:
      m_activeMask = m_timeMask;
      break;
    default:
      return Result::InvalidArgument;
  }
  m_mask = mask;
  return Result::Ok;
}

void CDateTimeEngine::SetCustomMask(const QString& mask) {
  m_customMask = mask;
  // While another mask is selected, the new text is only stored; selecting the custom mask later
  // activates it.
  if (m_mask == static_cast<int>(rxfDateTimeMasks::rxfCustomDateTimeMask)) m_activeMask = mask;
}

QString CDateTimeEngine::FullDayNames() const {
  return JoinLines(m_fullDayNames);
}
void CDateTimeEngine::SetFullDayNames(const QString& lines) {
  SplitLines(lines, m_fullDayNames);
}
QString CDateTimeEngine::AbbrevDayNames() const {
  return JoinLines(m_abbrevDayNames);
}
void CDateTimeEngine::SetAbbrevDayNames(const QString& lines) {
  SplitLines(lines, m_abbrevDayNames);
}
QString CDateTimeEngine::FullMonthNames() const {
  return JoinLines(m_fullMonthNames);
}
void CDateTimeEngine::SetFullMonthNames(const QString& lines) {
  SplitLines(lines, m_fullMonthNames);
}
QString CDateTimeEngine::AbbrevMonthNames() const {
  return JoinLines(m_abbrevMonthNames);
}
void CDateTimeEngine::SetAbbrevMonthNames(const QString& lines) {
  SplitLines(lines, m_abbrevMonthNames);
}

Result CDateTimeEngine::SetDefaultDateTime(double date) {
  // The status is cleared before the range check, which then refuses infinities and NaN and keeps
  // the old default.
  if (!std::isfinite(date)) ClearFloatingPointStatus();
  if (!(date >= kFirstDate && date <= kLastDate)) return Result::InvalidArgument;
  m_defaultDateTime = date;
  return Result::Ok;
}

Result CDateTimeEngine::SetTwoDigitYearMax(int year) {
  // The lower limit keeps expanded years inside the calendar: a maximum of 199 gives the window
  // 100 to 199, so no two-digit year falls before year 100.
  if (year < kFirstTwoDigitYearMax || year > kLastTwoDigitYearMax) return Result::InvalidArgument;
  m_twoDigitYearMax = year;
  return Result::Ok;
}

// Picks the latest year with these last two digits that does not pass the maximum. With a maximum
// of 2029, 29 becomes 2029 and 30 becomes 1930. The argument must be 0 to 99.
int CDateTimeEngine::InCenturyWindow(int twoDigits) const {
  const int base = m_twoDigitYearMax - m_twoDigitYearMax % kCentury;
  return m_twoDigitYearMax % kCentury >= twoDigits ? base + twoDigits : base + twoDigits - kCentury;
}

// The answer is Ok even when a locale value is missing: values read before it stay replaced, those
// after it keep their old text.
Result CDateTimeEngine::LoadRegionalSettings(Lcid locale) {
  std::ignore = CValueEngine::LoadRegionalSettings(locale);
  const auto load = [&](LocaleItem item, QString& field) { return Succeeded(LoadLocaleString(locale, item, field)); };
  if (!load(LocaleItem::TimeFormat, m_timeMask) || !load(LocaleItem::ShortDate, m_shortDateMask) ||
      !load(LocaleItem::LongDate, m_longDateMask)) {
    return Result::Ok;
  }
  // The active mask still holds the old text, so the mask is selected again. A custom mask does
  // not come from the locale and is left alone.
  if (m_mask != static_cast<int>(rxfDateTimeMasks::rxfCustomDateTimeMask)) std::ignore = SetMask(m_mask);
  if (!load(LocaleItem::DateSeparator, m_dateSeparator) || !load(LocaleItem::TimeSeparator, m_timeSeparator) ||
      !load(LocaleItem::MorningDesignator, m_amSymbol) || !load(LocaleItem::AfternoonDesignator, m_pmSymbol)) {
    return Result::Ok;
  }
  // Sunday first, as the names are kept.
  const auto loadDays = [&](LocaleItem monday, std::array<QString, kDaysPerWeek>& names) {
    // Sunday comes from offset 6 into slot 0, and Monday to Saturday from offsets 0 to 5 into
    // slots 1 to 6. FormatElement relies on this order when it indexes by dayOfWeek - 1.
    if (!load(monday + kSundayName, names[0])) return false;
    for (int day = 1; day < kDaysPerWeek; ++day) {
      if (!load(monday + (day - 1), names[day])) return false;
    }
    return true;
  };
  const auto loadMonths = [&](LocaleItem january, std::array<QString, kMonthsPerYear>& names) {
    for (int month = 0; month < kMonthsPerYear; ++month) {
      if (!load(january + month, names[month])) return false;
    }
    return true;
  };
  // The chain stops at the first list that fails, and names already read from that list remain.
  if (loadDays(LocaleItem::FirstDayName, m_fullDayNames) &&
      loadDays(LocaleItem::FirstAbbreviatedDayName, m_abbrevDayNames) &&
      loadMonths(LocaleItem::FirstMonthName, m_fullMonthNames)) {
    loadMonths(LocaleItem::FirstAbbreviatedMonthName, m_abbrevMonthNames);
  }
  return Result::Ok;
}

// The fields must come from a successful conversion, because the day of the week and the month
// index the name arrays unchecked.
void CDateTimeEngine::FormatElement(const MaskElement& element, const DateFields& fields, CTextBuilder& builder) const {
  CIntegerEngine numbers;
  const auto number = [&](int value, int width) {
    std::ignore = numbers.SetLeadingZeros(width);  // cannot fail: a count the engine held or chose
    std::ignore = numbers.FormatTo(value, builder);
  };
  const int count = element.count;
  // One letter asks for no leading zeros, two or more for a width of 2.
  const int pairWidth = count == 1 ? 0 : 2;
  switch (element.letter) {
    case 0:
      builder.Append(element.literal);
      break;
    case u'd':
      if (count <= 2) {
        number(fields.day, pairWidth);
      } else {
        // Three letters give the short name, four or more the full one.
        builder.Append((count == 3 ? m_abbrevDayNames : m_fullDayNames)[fields.dayOfWeek - 1]);
      }
      break;
    case u'M':
      if (count <= 2) {
        number(fields.month, pairWidth);
      } else {
        builder.Append((count == 3 ? m_abbrevMonthNames : m_fullMonthNames)[fields.month - 1]);
      }
      break;
    case u'y':
      // For 2005, y and yy both write the 5, the latter with width 2; three or more letters write
      // 2005.
      number(count <= 2 ? fields.year % kCentury : fields.year, count <= 2 ? pairWidth : 0);
      break;
    case u'h': {
      // The 12-hour clock has no hour 0, so hours 0 and 12 both become 12, while 13 becomes 1.
      const int hour = fields.hour % kHoursPerHalfDay;
      number(hour == 0 ? kHoursPerHalfDay : hour, pairWidth);
      break;
    }
    case u'H':
      number(fields.hour, pairWidth);
      break;
    case u'm':
      number(fields.minute, pairWidth);
      break;
    case u's':
      number(fields.second, pairWidth);
      break;
    case u'n':
      number(fields.millisecond, count == 1 ? 0 : 3);
      break;
    case u't': {
      const QString& designator = fields.hour < kHoursPerHalfDay ? m_amSymbol : m_pmSymbol;
      // A single t writes just the first character of the designator.
      builder.Append(count == 1 ? designator.left(1) : designator);
      break;
    }
    default:
      break;
  }
}

Result CDateTimeEngine::FormatTo(double date, CTextBuilder& builder) {
  // A null mask writes nothing and succeeds, before the date is even looked at.
  if (m_activeMask.isNull()) return Result::Ok;
  if (!std::isfinite(date)) {
    ClearFloatingPointStatus();
    return Result::InvalidArgument;
  }
  DateFields fields;
  if (const Result result = ConvertFromDate(date, fields); Failed(result)) return result;
  // The day of the year replaces the mask output altogether: 1 March 2024 gives 60 + 1 = 61. A
  // mask must still be set, because of the null check above.
  if (m_outputJulianDays) {
    builder.Append(QString::number(DaysBeforeMonth(fields.year, fields.month) + fields.day));
    return Result::Ok;
  }
  // The mask is split anew on each call, so a newly selected mask takes effect at once.
  for (const MaskElement& element : ReadMask(m_activeMask)) FormatElement(element, fields, builder);
  return Result::Ok;
}

}  // namespace valueconv
