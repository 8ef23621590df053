#include "valueconv/duration_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "valueconv/localized_strings.h"
#include "valueconv/string_lists.h"
#include "valueconv/unit_constants.h"

namespace valueconv {
namespace {

constexpr int kCount = CDurationEngine::kFieldCount;
constexpr int kNoField = -1;
constexpr int kWeeks = 0;
/// What the unit after a number says: that the numbers are read by position, or that the text names no unit.
constexpr int kByPosition = -1;
constexpr int kUnknown = -2;
constexpr QStringView kFieldLetters = u"wdhmsn";
constexpr QChar kQuote = u'\'';
constexpr QChar kLineFeed = u'\n';
/// The significant digits that the fields of a duration share; the last field has what the others leave.
constexpr int kDigitBudget = 15;

constexpr std::array<double, kCount> kUnitsPerDay{
    units::kWeeksPerDay, 1, 24, units::kMinutesPerDay, units::kSecondsPerDay, units::kMillisecondsPerDay};
constexpr std::array<double, kCount> kDaysPerUnit{
    7, 1, units::kDaysPerHour, units::kDaysPerMinute, units::kDaysPerSecond, units::kDaysPerMillisecond};

/// Units of the smaller field per unit of the larger one, the value at which the smaller carries.
constexpr std::array<std::array<double, kCount>, kCount> kCarryAt{{
    {},
    {7},
    {units::kHoursPerWeek, 24},
    {units::kMinutesPerWeek, units::kMinutesPerDay, 60},
    {units::kSecondsPerWeek, units::kSecondsPerDay, units::kSecondsPerHour, 60},
    {units::kMillisecondsPerWeek, units::kMillisecondsPerDay, units::kMillisecondsPerHour,
     units::kMillisecondsPerMinute, 1000},
}};

int FieldOfLetter(QChar letter) {
  return static_cast<int>(kFieldLetters.indexOf(letter));
}

/// One element of a mask: a run of a field letter, a quoted literal or a character standing for itself.
struct MaskItem {
  enum class Kind { Field, Literal, Character };
  Kind kind = Kind::Character;
  int field = kNoField;
  int count = 0;
  /// The literal as it stands between its quotes, a doubled quote still doubled.
  QString raw;
  /// The characters the literal stands for.
  QString text;
  bool closed = false;
  QChar character;
};

/// The literal whose opening quote is at the position, up to its closing quote or the end of the mask; the position
/// moves past it.
MaskItem ReadLiteral(const QString& mask, qsizetype& position) {
  MaskItem item{.kind = MaskItem::Kind::Literal};
  const qsizetype start = ++position;
  while (position < mask.size()) {
    if (mask[position] != kQuote) {
      item.text += mask[position++];
    } else if (position + 1 < mask.size() && mask[position + 1] == kQuote) {
      item.text += kQuote;
      position += 2;
    } else {
      item.closed = true;
      break;
    }
  }
  item.raw = mask.mid(start, position - start);
  if (item.closed) ++position;
  return item;
}

std::vector<MaskItem> ReadMaskItems(const QString& mask) {
  std::vector<MaskItem> items;
  qsizetype position = 0;
  while (position < mask.size()) {
    const QChar next = mask[position];
    if (next == kQuote) {
      items.push_back(ReadLiteral(mask, position));
    } else if (const int field = FieldOfLetter(next); field != kNoField) {
      const qsizetype start = position;
      while (position < mask.size() && mask[position] == next) ++position;
      items.push_back({.kind = MaskItem::Kind::Field, .field = field, .count = static_cast<int>(position - start)});
    } else {
      items.push_back({.character = next});
      ++position;
    }
  }
  return items;
}

/// The value as a 32-bit field, saturated at the ends of the range; NaN gives 0.
std::int32_t ToField(double value) {
  constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
  if (std::isnan(value)) return 0;
  return static_cast<std::int32_t>(std::clamp(value, kLowest, kHighest));
}

}  // namespace

CDurationEngine::CDurationEngine() {
  std::ignore = m_number.SetDecimalPlaces(0);  // a valid count
  m_number.SetParseScientific(false);
}

void CDurationEngine::SetLenientParsing(bool lenient) {
  CValueEngine::SetLenientParsing(lenient);
  m_number.SetLenientParsing(lenient);
}

Result CDurationEngine::SetCustomMask(const QString& mask) {
  m_mask = mask;
  if (mask.isNull()) return Result::Ok;
  m_present.fill(false);
  m_count.fill(1);
  m_lastField = kNoField;
  for (QString& literal : m_literals) literal.clear();
  for (const MaskItem& item : ReadMaskItems(mask)) {
    if (item.kind == MaskItem::Kind::Literal) {
      if (item.closed && m_lastField != kNoField && m_literals[m_lastField].isEmpty())
        m_literals[m_lastField] = item.raw;
    } else if (item.kind == MaskItem::Kind::Field) {
      if (m_lastField >= item.field) return Result::InvalidArgument;
      m_present[item.field] = true;
      m_count[item.field] = item.count;
      m_lastField = item.field;
    }
  }
  return m_lastField == kNoField ? Result::InvalidArgument : Result::Ok;
}

QString CDurationEngine::UnitSymbols() const {
  return JoinLines(m_symbols);
}

void CDurationEngine::SetUnitSymbols(const QString& lines) {
  SplitLines(lines, m_symbols);
}

Result CDurationEngine::LoadRegionalSettings(Lcid locale) {
  std::ignore = CValueEngine::LoadRegionalSettings(locale);  // it cannot fail
  if (const Result result = m_number.LoadRegionalSettings(locale); Failed(result)) return result;
  if (const Result result = LoadLocaleString(locale, LocaleItem::TimeSeparator, m_timeSeparator); Failed(result)) {
    return result;
  }
  QString names;
  if (const Result result = LoadLocalizedString(LocalizedText::DurationUnitNames, locale, names); Failed(result)) {
    return result == Result::ResourceLanguageNotFound ? Result::LanguageNotCarried : result;
  }
  QString mask;
  qsizetype position = 0;
  for (const QChar letter : kFieldLetters) {
    qsizetype end = names.indexOf(kLineFeed, position);
    if (end < 0) end = names.size();
    mask += letter;
    mask += kQuote;
    mask += names.mid(position, end - position);
    mask += kQuote;
    position = std::min(end + 1, names.size());
  }
  return SetCustomMask(mask);
}

CDurationEngine::FieldValues CDurationEngine::SplitIntoFields(double value) const {
  FieldValues items{};
  int budget = kDigitBudget;
  for (int field = 0; field < kCount; ++field) {
    if (!m_present[field]) continue;
    value *= kUnitsPerDay[field];
    if (field == m_lastField) {
      const int places = m_number.DecimalPlaces();
      items[field] = RoundHalfUp(value, places == CRealEngine::kAllDecimals ? budget : std::min(places, budget));
    } else {
      items[field] = std::floor(value);
      budget -= IntegerDigits(items[field]);
    }
    value = (value - items[field]) / kUnitsPerDay[field];
  }
  return items;
}

void CDurationEngine::Carry(FieldValues& items) const {
  for (int field = kCount - 1; field > 0; --field) {
    if (!m_present[field]) continue;
    int larger = field - 1;
    while (larger >= 0 && !m_present[larger]) --larger;
    if (larger >= 0 && items[field] >= kCarryAt[field][larger]) {
      items[larger] += 1;
      items[field] = 0;
    }
  }
}

std::array<bool, CDurationEngine::kFieldCount> CDurationEngine::ShownFields(const FieldValues& items) const {
  std::array<bool, kCount> shown{true, true, true, true, true, true};
  if (!m_trimZeroFields) return shown;
  for (int field = 0; field < kCount && items[field] == 0; ++field) shown[field] = false;
  if (m_lastField != kNoField) shown[m_lastField] = true;
  return shown;
}

void CDurationEngine::Render(const FieldValues& items, const std::array<bool, kCount>& shown, CTextBuilder& builder) {
  const int places = m_number.DecimalPlaces();
  const int trailingZeros = m_number.TrailingZeros();
  bool fieldShown = true;
  for (const MaskItem& item : ReadMaskItems(m_mask)) {
    switch (item.kind) {
      case MaskItem::Kind::Field:
        fieldShown = shown[item.field];
        if (fieldShown) {
          const bool last = item.field == m_lastField;
          std::ignore = m_number.SetLeadingZeros(item.count);          // runs are never empty
          std::ignore = m_number.SetDecimalPlaces(last ? places : 0);  // cannot fail: a count the engine held or chose
          std::ignore =
              m_number.SetTrailingZeros(last ? trailingZeros : 0);      // cannot fail: a count the engine held or chose
          std::ignore = m_number.FormatTo(items[item.field], builder);  // cannot fail: a finite value
        }
        break;
      case MaskItem::Kind::Literal:
        if (fieldShown) builder.Append(item.text);
        break;
      case MaskItem::Kind::Character:
        builder.AppendChar(item.character);
        break;
    }
  }
  std::ignore = m_number.SetDecimalPlaces(places);         // cannot fail: a count the engine held or chose
  std::ignore = m_number.SetTrailingZeros(trailingZeros);  // cannot fail: a count the engine held or chose
}

Result CDurationEngine::FormatTo(double value, CTextBuilder& builder) {
  if (m_mask.isNull()) return Result::Ok;
  if (!std::isfinite(value)) {
    ClearFloatingPointStatus();
    return Result::InvalidArgument;
  }
  FieldValues items = SplitIntoFields(std::fabs(value));
  Carry(items);
  // A duration that rounds to nothing is written without a sign, as numbers and angles are.
  if (value < 0 && std::ranges::any_of(items, [](double item) { return item != 0; })) {
    builder.Append(m_number.NegativePrefix());
  }
  Render(items, ShownFields(items), builder);
  return Result::Ok;
}

Result CDurationEngine::ParseAt(CTextCursor& cursor, double& value, bool& success) {
  value = 0;
  success = false;
  if (m_mask.isNull()) return Result::Ok;
  // An empty prefix would match every text; only a prefix that is there makes the duration negative.
  const QString& prefix = m_number.NegativePrefix();
  const bool negative = !prefix.isEmpty() && cursor.AcceptString(prefix);
  const Result result = LenientParsing() ? ParseLenient(cursor, value, success) : ParseStrict(cursor, value, success);
  if (Failed(result) || !success) {
    value = 0;
    return result;
  }
  if (negative) value = -value;
  return Result::Ok;
}

Result CDurationEngine::ParseStrict(CTextCursor& cursor, double& value, bool& success) const {
  FieldValues fields{};
  for (const MaskItem& item : ReadMaskItems(m_mask)) {
    switch (item.kind) {
      case MaskItem::Kind::Field: {
        bool decimalSeen = false;
        if (const Result result = m_number.ScanUnsigned(cursor, fields[item.field], success, decimalSeen);
            Failed(result) || !success) {
          return result;
        }
        break;
      }
      case MaskItem::Kind::Literal:
        for (const QChar character : item.text) {
          if (!cursor.AcceptChar(character)) return Result::Ok;
        }
        break;
      case MaskItem::Kind::Character:
        if (!cursor.AcceptChar(item.character)) return Result::Ok;
        break;
    }
  }
  value = 0;
  for (int field = 0; field < kCount; ++field) value += fields[field] * kDaysPerUnit[field];
  success = true;
  return Result::Ok;
}

namespace {

/// The candidates of lenient reading: the unit symbols, the literals after the fields, the empty entry of a
/// number without a unit and the time separator, in that order.
constexpr int kLiteralEntries = kCount;
constexpr int kNoSymbolEntry = 2 * kCount;
constexpr int kTimeSeparatorEntry = kNoSymbolEntry + 1;

}  // namespace

int CDurationEngine::MatchUnit(CTextCursor& cursor) const {
  std::vector<QString> candidates(m_symbols.begin(), m_symbols.end());
  candidates.insert(candidates.end(), m_literals.begin(), m_literals.end());
  candidates.push_back(QString());
  candidates.push_back(m_timeSeparator);
  std::vector<bool> flags;
  if (!cursor.MatchAny(candidates, flags)) return kUnknown;
  if (flags[kNoSymbolEntry] || flags[kTimeSeparatorEntry]) return kByPosition;
  int named = kNoField;
  for (int entry = 0; entry < kNoSymbolEntry; ++entry) {
    if (!flags[entry]) continue;
    const int field = entry % kLiteralEntries;
    if (named != kNoField && named != field) return kByPosition;
    named = field;
  }
  return named == kNoField ? kByPosition : named;
}

bool CDurationEngine::AssignByPosition(std::vector<int>& fields) const {
  std::vector<int> listed;
  for (const MaskItem& item : ReadMaskItems(m_mask)) {
    if (item.kind == MaskItem::Kind::Field) {
      listed.push_back(item.field);
    } else if (item.kind == MaskItem::Kind::Character && item.character != u' ') {
      return false;
    }
  }
  const auto numbers = static_cast<qsizetype>(fields.size());
  const auto available = static_cast<qsizetype>(listed.size());
  // The last numbers take the last fields; numbers before the first field take the next larger units.
  for (qsizetype index = numbers - 1, from = available - 1; index >= 0; --index, --from) {
    fields[index] = from >= 0 ? listed[from] : fields[index + 1] - 1;
    if (fields[index] < kWeeks) return false;
  }
  return true;
}

Result CDurationEngine::ParseLenient(CTextCursor& cursor, double& value, bool& success) const {
  std::vector<double> numbers;
  std::vector<int> fields;
  bool byPosition = false;
  cursor.SkipSpaces();
  while (!cursor.AtEnd()) {
    double number = 0;
    bool decimalSeen = false;
    if (const Result result = m_number.ScanUnsigned(cursor, number, success, decimalSeen); Failed(result) || !success) {
      return result;
    }
    cursor.SkipSpaces();
    const int field = MatchUnit(cursor);
    if (field == kUnknown) {
      success = false;
      return Result::Ok;
    }
    cursor.SkipSpaces();
    byPosition = byPosition || field == kByPosition;
    numbers.push_back(number);
    fields.push_back(field);
  }
  success = false;
  if (byPosition && !AssignByPosition(fields)) return Result::Ok;
  for (std::size_t index = 1; index < fields.size(); ++index) {
    if (fields[index] <= fields[index - 1]) return Result::Ok;
  }
  value = 0;
  for (std::size_t index = 0; index < numbers.size(); ++index) value += numbers[index] * kDaysPerUnit[fields[index]];
  success = true;
  return Result::Ok;
}

DurationFields CDurationEngine::ConvertFromDuration(double duration) {
  DurationFields fields;
  double v = duration * units::kWeeksPerDay;
  fields.weeks = ToField(std::floor(v));
  v = (v - fields.weeks) / units::kWeeksPerDay;
  fields.days = ToField(std::floor(v));
  v = (v - fields.days) * 24;
  fields.hours = ToField(std::floor(v));
  v = (v - fields.hours) / 24 * units::kMinutesPerDay;
  fields.minutes = ToField(std::floor(v));
  v = (v - fields.minutes) / units::kMinutesPerDay * units::kSecondsPerDay;
  fields.seconds = ToField(std::floor(v));
  v = (v - fields.seconds) / units::kSecondsPerDay * units::kMillisecondsPerDay;
  fields.milliSeconds = ToField(RoundHalfUp(v, 0));
  return fields;
}

double CDurationEngine::ConvertToDuration(const DurationFields& fields) {
  return fields.weeks / units::kWeeksPerDay + fields.days + fields.hours / 24.0 +
         fields.minutes / units::kMinutesPerDay + fields.seconds / units::kSecondsPerDay +
         fields.milliSeconds / units::kMillisecondsPerDay;
}

}  // namespace valueconv
