// Reading a date and time against the active mask, strictly or leniently, with two-digit years and day-of-year
// input.
#include <optional>

#include "valueconv/date_time_engine.h"

namespace valueconv {
namespace {

// Date kinds stand before Hour and time kinds from Hour on. IsTimeKind compares by this order, so
// a new kind must go on the right side of it.
enum class FieldKind { DayOfWeek, DayOfMonth, Year, Month, Hour, Minute, Second, Millisecond };

struct ParsedValue {
  int value;
  FieldKind kind;
};

constexpr int kHoursPerHalfDay = 12;
constexpr int kHoursPerDay = 24;
constexpr int kCentury = 100;
constexpr int kPairDigits = 2;
constexpr int kYearDigits = 4;
constexpr int kMillisecondDigits = 3;
constexpr int kDayOfYearDigits = 3;
constexpr int kLongestNumberName = 2;
constexpr int kDaysPerCommonYear = 365;

bool IsDigit(QChar character) {
  return character >= u'0' && character <= u'9';
}

/// Up to `digits` decimal digits at the cursor; none when there is no digit.
std::optional<int> ReadNumber(CTextCursor& cursor, int digits) {
  int value = 0;
  int read = 0;
  // The digit limit also splits fields that touch: with two digits each, "0512" reads as 5 and
  // then 12. Callers ask for at most four digits, so the int cannot overflow.
  for (; read < digits && IsDigit(cursor.Peek()); ++read) {
    value = value * 10 + (cursor.Peek().unicode() - u'0');
    cursor.Advance(1);
  }
  return read > 0 ? std::optional(value) : std::nullopt;
}

bool IsTimeKind(FieldKind kind) {
  return kind >= FieldKind::Hour;
}

}  // namespace

/// The state of one parse: the values read with their kinds, and what the designator and names have shown.
class CDateTimeEngine::MaskReader {
 public:
  MaskReader(const CDateTimeEngine& engine, CTextCursor& cursor) : m_engine(engine), m_cursor(cursor) {}

  /// False when the text does not follow the mask.
  bool Read(const std::vector<MaskElement>& elements) {
    const bool lenient = m_engine.LenientParsing();
    for (const MaskElement& element : elements) {
      if (element.letter == 0) {
        // Leniently a missing literal is passed over, so under "dd/MM/yy" the text "5 2 24" reads
        // as well as "5/2/24".
        for (const QChar character : element.literal) {
          if (!m_cursor.AcceptChar(character) && !lenient) return false;
          if (lenient) SkipSeparator();
        }
        continue;
      }
      if (!ReadElement(element, lenient)) return false;
      if (lenient) SkipSeparator();
    }
    return true;
  }

  /// The fields of the default date with the values read over them.
  void Apply(DateFields& fields) const {
    for (const auto& [value, kind] : m_values) {
      switch (kind) {
        // A day name is consumed but neither sets the date nor is compared with it.
        case FieldKind::DayOfWeek:
          break;
        case FieldKind::DayOfMonth:
          fields.day = value;
          break;
        case FieldKind::Year:
          fields.year = value;
          break;
        case FieldKind::Month:
          fields.month = value;
          break;
        case FieldKind::Hour:
          // 24 becomes hour 0 of the same day; the day does not move on.
          fields.hour = value == kHoursPerDay ? 0 : value;
          break;
        case FieldKind::Minute:
          fields.minute = value;
          break;
        case FieldKind::Second:
          fields.second = value;
          break;
        case FieldKind::Millisecond:
          fields.millisecond = value;
          break;
      }
    }
    // Runs after the loop because the designator may stand before or after the hour. 12 AM gives
    // 0, 12 PM stays 12 and 5 PM gives 17; an hour read under H alone is left as it is.
    if (m_twelveHour && m_am && fields.hour == kHoursPerHalfDay) fields.hour = 0;
    if (m_twelveHour && m_pm && fields.hour < kHoursPerHalfDay) fields.hour += kHoursPerHalfDay;
  }

 private:
  void SkipSeparator() {
    m_cursor.SkipSpaces();
    if (m_cursor.AcceptString(m_engine.m_dateSeparator) || m_cursor.AcceptString(m_engine.m_timeSeparator)) {
      m_cursor.SkipSpaces();
    }
  }

  void Add(int value, FieldKind kind) {
    m_values.push_back({value, kind});
    // Keeps the kind as first read, since Realign may change the one in m_values.
    if (IsTimeKind(kind)) m_pendingTimeKinds.push_back(kind);
  }

  /// Leniently, the numbers read so far move on to the later fields of the mask when a field finds nothing.
  void Realign(FieldKind kind) {
    // Under "hh:mm:ss tt", the text "5:30 PM" has no seconds, so 5 and 30 shift to minute and
    // second until ReadDesignator finds PM and turns them back into hour and minute. At the end of
    // the text nothing shifts, so "5:30" alone stays 5 hours 30 minutes. Once a name has been
    // read, shifting stops for the rest of the parse.
    if (!m_noNameYet || m_cursor.AtEnd() || m_values.empty()) return;
    // Must run upwards: each value takes its successor's old kind before that one is overwritten.
    for (std::size_t index = 0; index + 1 < m_values.size(); ++index) m_values[index].kind = m_values[index + 1].kind;
    m_values.back().kind = kind;
  }

  /// The first name of the list at the cursor; an unset or empty name matches at once.
  template <std::size_t Count>
  bool ReadName(const std::array<QString, Count>& names, FieldKind kind) {
    for (std::size_t entry = 0; entry < Count; ++entry) {
      if (m_cursor.MatchText(names[entry])) {
        Add(static_cast<int>(entry) + 1, kind);
        m_noNameYet = false;
        return true;
      }
    }
    return false;
  }

  bool ReadNumberAs(int digits, FieldKind kind) {
    const std::optional<int> number = ReadNumber(m_cursor, digits);
    if (number) Add(*number, kind);
    return number.has_value();
  }

  bool ReadElement(const MaskElement& element, bool lenient) {
    const int count = element.count;
    switch (element.letter) {
      case u'd':
        m_pendingTimeKinds.clear();
        if (!lenient) {
          if (count <= kLongestNumberName) return ReadNumberAs(kPairDigits, FieldKind::DayOfMonth);
          if (count == 3) return ReadName(m_engine.m_abbrevDayNames, FieldKind::DayOfWeek);
          return count == 4 && ReadName(m_engine.m_fullDayNames, FieldKind::DayOfWeek);
        }
        // Leniently the run length does not matter. Full names are tried before abbreviated ones,
        // which are often the start of a full name. Finding nothing is no failure, so the default
        // date can supply the field.
        if (!ReadNumberAs(kPairDigits, FieldKind::DayOfMonth) &&
            !ReadName(m_engine.m_fullDayNames, FieldKind::DayOfWeek) &&
            !ReadName(m_engine.m_abbrevDayNames, FieldKind::DayOfWeek)) {
          Realign(FieldKind::DayOfMonth);
        }
        return true;
      case u'M':
        m_pendingTimeKinds.clear();
        if (!lenient) {
          if (count <= kLongestNumberName) return ReadNumberAs(kPairDigits, FieldKind::Month);
          if (count == 3) return ReadName(m_engine.m_abbrevMonthNames, FieldKind::Month);
          return count == 4 && ReadName(m_engine.m_fullMonthNames, FieldKind::Month);
        }
        if (!ReadNumberAs(kPairDigits, FieldKind::Month) && !ReadName(m_engine.m_fullMonthNames, FieldKind::Month) &&
            !ReadName(m_engine.m_abbrevMonthNames, FieldKind::Month)) {
          Realign(FieldKind::Month);
        }
        return true;
      case u'y':
        m_pendingTimeKinds.clear();
        return ReadYear(count, lenient);
      case u'h':
      case u'H':
      case u'm':
      case u's':
      case u'n':
        return ReadTime(element.letter, lenient);
      case u't':
        return ReadDesignator(count, lenient);
      default:
        return false;
    }
  }

  bool ReadYear(int count, bool lenient) {
    if (!lenient && count > kYearDigits) return false;
    const bool twoDigits = lenient ? count > kYearDigits : count <= kPairDigits;
    const std::optional<int> number = ReadNumber(m_cursor, twoDigits ? kPairDigits : kYearDigits);
    if (!number) {
      if (!lenient) return false;
      Realign(FieldKind::Year);
      return true;
    }
    // Strictly, three or four letters take the number as it stands, so "24" under yyyy is year 24.
    // Leniently a value below 100 goes through the century window, even when written "0024".
    const bool windowed = twoDigits || (lenient && *number < kCentury);
    Add(windowed ? m_engine.InCenturyWindow(*number) : *number, FieldKind::Year);
    return true;
  }

  bool ReadTime(char16_t letter, bool lenient) {
    FieldKind kind = FieldKind::Hour;
    int digits = kPairDigits;
    if (letter == u'm') kind = FieldKind::Minute;
    if (letter == u's') kind = FieldKind::Second;
    if (letter == u'n') {
      kind = FieldKind::Millisecond;
      digits = kMillisecondDigits;
    }
    const std::optional<int> number = ReadNumber(m_cursor, digits);
    if (!number) {
      if (!lenient) return false;
      Realign(kind);
      return true;
    }
    if (letter == u'h') {
      // Strictly h refuses 13 and above. Leniently 15 passes, and Apply keeps it at 15 whether AM
      // or PM follows.
      if (!lenient && *number > kHoursPerHalfDay) return false;
      m_twelveHour = true;
    }
    Add(*number, kind);
    return true;
  }

  bool MatchFirstCharacter(const QString& designator) {
    return designator.isEmpty() || m_cursor.AcceptString(designator.left(1));
  }

  bool ReadDesignator(int count, bool lenient) {
    m_am = m_pm = false;
    const QString& am = m_engine.m_amSymbol;
    const QString& pm = m_engine.m_pmSymbol;
    // The assignments inside the conditions record which symbol matched; || stops at AM, so at
    // most one flag is set.
    const auto whole = [&] { return (m_am = m_cursor.MatchText(am)) || (m_pm = m_cursor.MatchText(pm)); };
    const auto first = [&] { return (m_am = MatchFirstCharacter(am)) || (m_pm = MatchFirstCharacter(pm)); };
    bool matched = false;
    if (lenient) {
      // The whole symbol goes first, or "PM" would lose only its P and leave the M unread.
      matched = whole() || first();
    } else if (count == 1) {
      matched = first();
    } else if (count == 2) {
      matched = whole();
    }
    if (!matched) return lenient;
    // The time values read before the designator take their own kinds back.
    const std::size_t pending = std::min(m_pendingTimeKinds.size(), m_values.size());
    // The pending kinds belong to the last entries of m_values, because a date field clears them
    // before it adds its own value. Both lists are therefore matched from their ends.
    for (std::size_t index = 0; index < pending; ++index) {
      m_values[m_values.size() - pending + index].kind =
          m_pendingTimeKinds[m_pendingTimeKinds.size() - pending + index];
    }
    return true;
  }

  const CDateTimeEngine& m_engine;
  CTextCursor& m_cursor;
  std::vector<ParsedValue> m_values;
  std::vector<FieldKind> m_pendingTimeKinds;
  bool m_noNameYet = true;
  bool m_twelveHour = false;
  bool m_am = false;
  bool m_pm = false;
};

bool CDateTimeEngine::ReadDayOfYear(CTextCursor& cursor, DateFields& fields) const {
  // Reads on a copy, so that when the text is no bare day number ParseAt can still apply the mask
  // from the same position.
  CTextCursor trial = cursor;
  const std::optional<int> number = ReadNumber(trial, kDayOfYearDigits);
  trial.SkipSpaces();
  if (!number || !trial.AtEnd()) return false;
  const int daysInYear = kDaysPerCommonYear + (IsLeapYear(fields.year) ? 1 : 0);
  if (*number < 1 || *number > daysInYear) return false;
  // Walks back to the last month that starts before the day. Day 60 is 29 February in a leap year,
  // with 31 days before February, and 1 March in a common year, with 59 days before March. January
  // ends the walk, because the number is at least 1.
  int month = 12;
  while (DaysBeforeMonth(fields.year, month) >= *number) --month;
  fields.month = month;
  fields.day = *number - DaysBeforeMonth(fields.year, month);
  cursor = trial;
  return true;
}

// Every path returns Result::Ok; only success tells whether the text was read. The date of 0 left
// by a failure is itself a valid date, so callers must test success first.
Result CDateTimeEngine::ParseAt(CTextCursor& cursor, double& date, bool& success) {
  date = 0;
  success = false;
  if (m_activeMask.isNull()) return Result::Ok;
  DateFields fields;
  // Must come before any reading: ReadDayOfYear needs the default year, and Apply overwrites only
  // the fields that were read.
  if (Failed(ConvertFromDate(m_defaultDateTime, fields))) return Result::Ok;
  if (!(m_parseJulianDays && ReadDayOfYear(cursor, fields))) {
    MaskReader reader(*this, cursor);
    if (!reader.Read(ReadMask(m_activeMask))) return Result::Ok;
    reader.Apply(fields);
  }
  double built = 0;
  if (Failed(ConvertToDate(fields, built))) return Result::Ok;
  date = built;
  success = true;
  return Result::Ok;
}

}  // namespace valueconv
