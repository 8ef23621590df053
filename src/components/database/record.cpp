/*
 * Builds the keys of records, and clones and compares them by way of their archived bytes. A key
 * is put together from the kind, the system mark, the record's identity and, for a zone, the
 * identity of its group. Clone() writes everything and reads it back, while IsEqual() compares the
 * bytes of a values-only archive, so a value that a class leaves out of Transfer() is lost in
 * copies and ignored in comparisons.
 */
#include "components/database/record.h"

#include "components/database/record_archive.h"
#include "components/database/zone_records.h"

namespace components {
namespace {

// The largest length that two hexadecimal digits can hold, FF.
constexpr qsizetype kMaxKeyedNameLength = 255;

QString Hex(qsizetype value, int digits) {
  return QStringLiteral("%1").arg(value, digits, 16, QChar('0')).toUpper();
}

/// The system id, or the short name after its length.
std::optional<QString> Identity(const Record& record) {
  // Id 300 becomes "0000012C".
  if (record.IsSystem()) return Hex(record.GetSystemId(), 8);
  const QString& name = record.GetShortName();
  if (name.size() > kMaxKeyedNameLength) return std::nullopt;
  // "Site" becomes "04Site". An empty name gives an empty identity, which differs from the missing
  // one of a name that is too long.
  return name.isEmpty() ? QString() : Hex(name.size(), 2) + name;
}

/// The two characters of a key that tell the kind. A zone's second character tells how its group is keyed.
QString KindCharacters(const Record& record, const Record* group) {
  switch (record.GetType()) {
    case RecordKind::Ellipsoid:
      return "10";
    case RecordKind::Wgs84Datum:
      return "20";
    case RecordKind::MolodenskyDatum:
      return "21";
    case RecordKind::MultipleRegressionDatum:
      return "22";
    case RecordKind::SevenParameterDatum:
      return "23";
    case RecordKind::GridDatum:
      return "24";
    case RecordKind::GridGeoid:
      return "31";
    case RecordKind::SiteCalibratedGeoid:
      return "32";
    case RecordKind::ZoneGroup:
      return "50";
    default:
      // GetKey() drops zones that have no group, so in finished keys these characters belong to
      // sites.
      if (!group) return "70";
      return group->IsSystem() ? "61" : "62";
  }
}

QString SeparationKey(double separation) {
  platform::ByteWriter writer;
  writer.Write<double>(separation);
  return "00331" + QString::fromLatin1(writer.Bytes().toHex().toUpper());
}

QByteArray Values(const Record& record) {
  RecordArchive archive(RecordArchive::Content::ValuesOnly);
  archive.Write(record);
  return archive.Bytes();
}

}  // namespace

QString Record::GetKey() const {
  // This kind is keyed by its value alone: two such geoids with the same separation share a key,
  // whatever their names.
  if (const auto* geoid = dynamic_cast<const ConstantSeparationGeoidRecord*>(this)) {
    return SeparationKey(geoid->GetSeparation());
  }
  const auto* zone = dynamic_cast<const ZoneRecord*>(this);
  const Record* group = zone ? zone->GetZoneGroup().get() : nullptr;
  const auto identity = Identity(*this);
  const QString groupIdentity = group ? Identity(*group).value_or(QString()) : QString();
  // A zone needs an identity for its group too; without a group, or with an unnamed one of the
  // user's, its key is empty.
  if (!identity || (zone && groupIdentity.isEmpty())) return {};
  // A user's zone "A" in the system group with id 5 gets "00" "61" "1" "01A" "00000005".
  return "00" + KindCharacters(*this, group) + (m_system ? "0" : "1") + *identity + groupIdentity;
}

std::shared_ptr<Record> Record::Clone() const {
  RecordArchive archive(RecordArchive::Content::Everything);
  archive.Write(*this);
  // The reader borrows the bytes, so the archive that wrote them has to live until Read() returns.
  return RecordArchive(archive.Bytes()).Read();
}

bool Record::IsEqual(const Record& other) const {
  return Values(*this) == Values(other);
}

}  // namespace components
