/*
 * Keeps a most-recent-first list of chosen systems as text values in the calling program's
 * settings section. Format and Parse convert one value to and from its form-feed text, while Read
 * and Store handle the whole numbered list through tLibraryProfile. Parse corrects numbers out of
 * range but refuses a value whose key or numbers are missing.
 */
#include "csselect/recent_systems.h"

#include "csselect/profile.h"
#include "platform/text/format.h"
#include "platform/text/numbers.h"

namespace csselect {
namespace {

constexpr QChar kSeparator = u'\f';
constexpr int kNumbers = 3;
constexpr std::int32_t kFirstAltitudeReference = 1;
constexpr std::int32_t kLastAltitudeReference = 3;

/// As "%d" reads: the leading whole number, after blanks.
std::optional<std::int32_t> LeadingInteger(QStringView text) {
  const auto read = platform::ReadLeadingInteger(text.trimmed());
  if (!read) return std::nullopt;
  return static_cast<std::int32_t>(read->value);
}

}  // namespace

QString tRecentSystemList::ValueName(int number) {
  return platform::Format("%s %d", QStringLiteral("Last Record"), number);
}

QString tRecentSystemList::Format(const tStoredValue& value) {
  return platform::Format("%s\f%d\f%d\f%d", value.m_Key, value.m_HorizontalUnit, value.m_VerticalUnit,
                          value.m_AltitudeReference);
}

std::optional<tRecentSystemList::tStoredValue> tRecentSystemList::Parse(const QString& text) {
  const QList<QStringView> parts = QStringView(text).split(kSeparator);
  // One key and three numbers make at least four parts; further parts are ignored.
  if (parts.size() < 1 + kNumbers || parts[0].isEmpty()) return std::nullopt;
  std::array<std::int32_t, kNumbers> numbers{};
  for (int index = 0; index < kNumbers; ++index) {
    const auto number = LeadingInteger(parts[1 + index]);
    if (!number) return std::nullopt;
    numbers[static_cast<std::size_t>(index)] = *number;
  }
  // A unit of 12 is kept, while 13 or -1 becomes 0, so a bad unit does not cost the user the whole
  // entry.
  const auto unit = [](std::int32_t read) { return read >= 0 && read <= kLargestUnit ? read : 0; };
  tStoredValue value;
  value.m_Key = parts[0].toString();
  value.m_HorizontalUnit = unit(numbers[0]);
  value.m_VerticalUnit = unit(numbers[1]);
  value.m_AltitudeReference = numbers[2] >= kFirstAltitudeReference && numbers[2] <= kLastAltitudeReference
                                  ? numbers[2]
                                  : tAziParameters::kHeightAboveGeoid;
  return value;
}

QStringList tRecentSystemList::Read(const QString& section) {
  QStringList values;
  for (int number = 1; number <= kCapacity; ++number) {
    const QString value = tLibraryProfile::GetString(section, ValueName(number));
    if (value.isEmpty()) break;
    values.append(value);
  }
  return values;
}

bool tRecentSystemList::Store(const QString& section, const QString& value) {
  QStringList list{value};
  // All old values are read before the first write, which would otherwise overwrite them. With A,
  // B, C stored, storing B gives B, A, C. Reading stops at number 9 because the new value takes
  // one of the ten places.
  for (int number = 1; number < kCapacity; ++number) {
    const QString stored = tLibraryProfile::GetString(section, ValueName(number));
    if (!stored.isEmpty() && stored != value) list.append(stored);
  }
  bool stored = true;
  for (int index = 0; index < list.size() && index < kCapacity; ++index) {
    // The write stands left of the && so that the remaining values are still written after one
    // fails.
    stored = tLibraryProfile::WriteString(section, ValueName(index + 1), list[index]) && stored;
  }
  return stored;
}

}  // namespace csselect
