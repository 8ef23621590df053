/*
 * Translates between coordinate systems and their textual descriptions, one key per line.
 * BuildSystemDescription joins the keys of the parts, and ParseKeyList splits such a text and
 * looks each key up in a database, telling the parts after the first by their kind characters. A
 * constant separation has no record, so SeparationKey puts the number itself into the line and
 * ParseKeyList decodes it from there.
 */
#include "cscore/records/record_keys.h"

#include <bit>

#include "cscore/base/text.h"
#include "cscore/records/database.h"
#include "cscore/records/geoid_records.h"
#include "cscore/records/site_record.h"
#include "platform/system/registry.h"

namespace cscore {
namespace {

constexpr char kLineFeed = '\n';
/// The fourth character of a separation key; no record's sub-kind is 3.
constexpr char kSeparationSubKind = '3';
constexpr char kDatumKind = '2';
// The hexadecimal digits follow the five characters "00331".
constexpr qsizetype kSeparationStart = 5;
constexpr qsizetype kSeparationBytes = 8;

constexpr char kManagerKey[] = "Software\\Morwick\\VARNU";
constexpr char kUseComponentLoader[] = "Use ZCF CSIB loader";

}  // namespace

// The bytes are taken as they lie in memory, so the text depends on the machine's byte order: on a
// little-endian one, 1.0 gives "00331" followed by "000000000000F03F".
QByteArray SeparationKey(double separation) {
  const auto bytes = std::bit_cast<std::array<char, sizeof(double)>>(separation);
  return "00331" + QByteArray(bytes.data(), bytes.size()).toHex().toUpper();
}

QByteArray BuildSystemDescription(const tGeolibDatabaseRecord* system, const tDatumConversionRecord* datum,
                                  const tGeoidConversionRecord* geoid, double separation) {
  if (!system || (geoid && IsSet(separation))) return {};
  QByteArray description = system->GetKey();
  if (datum) description += kLineFeed + static_cast<const tGeolibDatabaseRecord*>(datum)->GetKey();
  if (geoid) description += kLineFeed + static_cast<const tGeolibDatabaseRecord*>(geoid)->GetKey();
  if (IsSet(separation)) description += kLineFeed + SeparationKey(separation);
  return description;
}

bool ParseKeyList(const tGeolibDatabase& database, QByteArrayView description, tSystemDescription& found) {
  if (description.startsWith(kLineFeed)) description = description.sliced(1);
  qsizetype position = 0;
  QByteArray line;
  if (!NextToken(description, position, QByteArrayView(&kLineFeed, 1), line)) return false;
  if (!line.isEmpty()) {
    found.m_System = database.FindByKey(line);
    if (!found.m_System) return false;
  }
  while (NextToken(description, position, QByteArrayView(&kLineFeed, 1), line)) {
    if (line.isEmpty()) continue;
    // The third character settles a datum before the fourth is looked at; a line that is neither a
    // datum nor a separation is taken for a geoid. The size tests keep short lines from being read
    // past their end.
    if (line.size() > 2 && line[2] == kDatumKind) {
      found.m_Datum = RecordAs<tDatumConversionRecord>(database.FindByKey(line));
      if (!found.m_Datum) return false;
    } else if (line.size() > 3 && line[3] == kSeparationSubKind) {
      const QByteArray bytes = QByteArray::fromHex(line.mid(kSeparationStart, 2 * kSeparationBytes));
      // The text has to decode to exactly the eight bytes of a double before they are copied into
      // one.
      if (bytes.size() != kSeparationBytes) return false;
      std::array<char, sizeof(double)> raw{};
      std::copy(bytes.begin(), bytes.end(), raw.begin());
      found.m_Separation = std::bit_cast<double>(raw);
    } else {
      found.m_Geoid = RecordAs<tGeoidConversionRecord>(database.FindByKey(line));
      if (!found.m_Geoid) return false;
    }
  }
  return true;
}

bool UseZcfCsibLoader() {
  return platform::Registry::User().Get(kManagerKey, kUseComponentLoader).has_value();
}

}  // namespace cscore
