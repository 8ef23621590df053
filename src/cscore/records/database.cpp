/*
 * Works on one vector of owned records, in which a record's address is its identity and its
 * position is what a reference turns into for a stream. Searches by type copy borrowed pointers
 * out of that vector, so their callers can walk a list of their own. Deletion gathers what hangs
 * on the chosen records, asks for consent and then erases, which shifts later positions and makes
 * earlier computed indices stale. In the exchange with the outside component, a table picks the
 * class to import into, a text key leads back to a record, and export sends ellipsoids ahead of
 * the rest.
 */
#include "cscore/records/database.h"

#include <algorithm>
#include <unordered_set>

#include "components/database/database.h"
#include "cscore/records/zone_based_site_record.h"
#include "cscore/records/zone_kinds.h"
#include "platform/text/code_pages.h"

namespace cscore {
namespace {

using components::RecordKind;

/// The records of which a database holds no two of one name.
enum class Category { Ellipsoid, Datum, Geoid, ZoneGroup, Zone, Site, Other };

// Sorts by family, not by exact class: all datum methods share one category and so do all zone
// projections, so MakeNameUnique sees a clash between records of different classes within a
// family.
Category CategoryOf(const tGeolibDatabaseRecord& record) {
  if (dynamic_cast<const tEllipsoidRecord*>(&record)) return Category::Ellipsoid;
  if (dynamic_cast<const tDatumConversionRecord*>(&record)) return Category::Datum;
  if (dynamic_cast<const tGeoidConversionRecord*>(&record)) return Category::Geoid;
  if (dynamic_cast<const tZoneGroupRecord*>(&record)) return Category::ZoneGroup;
  if (dynamic_cast<const tZoneRecord*>(&record)) return Category::Zone;
  if (dynamic_cast<const tSiteRecord*>(&record)) return Category::Site;
  return Category::Other;
}

// Returns the base pointer so that every instantiation has the same function type and fits the
// `make` column of the table below.
template <class Kind>
std::unique_ptr<tGeolibDatabaseRecord> Make() {
  return std::make_unique<Kind>();
}

// One row of the import table: ImportRecord searches by `kind` and calls `make` for an empty
// record.
struct RecordClass {
  RecordKind kind;
  std::unique_ptr<tGeolibDatabaseRecord> (*make)();
};

/// The record class for each kind of outside record. A constant separation has none.
constexpr RecordClass kRecordClasses[] = {
    {RecordKind::Ellipsoid, Make<tEllipsoidRecord>},
    {RecordKind::MolodenskyDatum, Make<tMolodenskyRecord>},
    {RecordKind::MultipleRegressionDatum, Make<tMultipleRegressionRecord>},
    {RecordKind::SevenParameterDatum, Make<tSevenParameterRecord>},
    {RecordKind::GridDatum, Make<tDatumGridRecord>},
    {RecordKind::Wgs84Datum, Make<tNoDatumConversionRecord>},
    {RecordKind::GridGeoid, Make<tGeoidGridRecord>},
    {RecordKind::SiteCalibratedGeoid, Make<tSiteCalibrationGeoidRecord>},
    {RecordKind::AlbersZone, Make<tAlbersZoneRecord>},
    {RecordKind::CassiniZone, Make<tCassiniZoneRecord>},
    {RecordKind::KrovakZone, Make<tKrovakZoneRecord>},
    {RecordKind::LambertOneParallelZone, Make<tLambertOneParallelZoneRecord>},
    {RecordKind::MercatorZone, Make<tMercatorZoneRecord>},
    {RecordKind::NewZealandMapGridZone, Make<tNZMapGridZoneRecord>},
    {RecordKind::ObliqueConformalZone, Make<tObliqueConformalCylindricalZoneRecord>},
    {RecordKind::ObliqueMercatorAzimuthZone, Make<tObliqueMercatorAngleZoneRecord>},
    {RecordKind::ObliqueStereographicZone, Make<tObliqueStereographicZoneRecord>},
    {RecordKind::PlaneZone, Make<tPlaneZoneRecord>},
    {RecordKind::PolarStereographicZone, Make<tPolarStereographicZoneRecord>},
    {RecordKind::RdStereographicZone, Make<tRDStereographicZoneRecord>},
    {RecordKind::TransverseMercatorZone, Make<tTransverseMercatorZoneRecord>},
    {RecordKind::UnitedKingdomNationalGridZone, Make<tUKNationalGridZoneRecord>},
    {RecordKind::DenmarkZone, Make<tDenmarkZoneRecord>},
    {RecordKind::HungarianEovZone, Make<tHungarianZoneRecord>},
    {RecordKind::LambertTwoParallelZone, Make<tLambertTwoParallelZoneRecord>},
    {RecordKind::ObliqueMercatorTwoPointsZone, Make<tObliqueMercatorTwoPointsZoneRecord>},
    {RecordKind::DoubleStereographicZone, Make<tDoubleStereographicZoneRecord>},
    {RecordKind::GridProjectionZone, Make<tGridProjectionZoneRecord>},
    {RecordKind::ZoneGroup, Make<tZoneGroupRecord>},
    {RecordKind::ZoneBasedSite, Make<tZoneBasedSiteRecord>},
    {RecordKind::DirectCalibratedSite, Make<tDirectSiteCalibrationRecord>},
};

// Compares addresses, not contents. A null record counts as not contained, so callers can pass an
// unset ellipsoid, datum, geoid or zone directly.
template <class Kind>
bool Contains(const std::vector<Kind*>& records, const tGeolibDatabaseRecord* record) {
  return record && std::ranges::find(records, record) != records.end();
}

/// Reads the hexadecimal digits of a key; nothing when they are not all there or not all digits.
std::optional<std::uint32_t> HexAt(QByteArrayView key, qsizetype position, qsizetype digits) {
  if (position < 0 || position + digits > key.size()) return std::nullopt;
  bool ok = false;
  const std::uint32_t value = key.sliced(position, digits).toUInt(&ok, 16);
  return ok ? std::optional(value) : std::nullopt;
}

/// Whether a record is the system record that a key names by its id. The outside component carries system ids as
/// 16-bit values and names them unsigned, where the model widens them with their sign, so that "0000802F" and
/// "FFFF802F" name the same record; any other id beyond 16 bits names none.
bool HasSystemId(const tGeolibDatabaseRecord& record, std::uint32_t id) {
  constexpr std::uint32_t kLargestUnsigned = 0xFFFF;
  constexpr std::uint32_t kSmallestWidened = 0xFFFF8000;
  if (!record.IsSystem() || (id > kLargestUnsigned && id < kSmallestWidened)) return false;
  // Both sides are cut to 16 bits. For "0000802F" and "FFFF802F" that leaves 0x802F, which matches
  // the system id -32721; "0001802F" was turned away above although its low half is the same.
  return static_cast<std::uint16_t>(record.GetSystemId()) == static_cast<std::uint16_t>(id);
}

// The candidates come in database order, so of several records with the same export name the one
// added earliest is returned.
template <class Kind>
tGeolibDatabaseRecord* FirstWithExportName(const std::vector<Kind*>& candidates, QByteArrayView name) {
  for (Kind* candidate : candidates) {
    if (candidate->GetExportName() == name) return candidate;
  }
  return nullptr;
}

/// The record that the component already holds under the object's name, for a zone within the object's group.
std::shared_ptr<components::Record> StoredNamesake(components::Database& outside, const components::Record& object) {
  using components::RecordFamily;
  switch (object.GetFamily()) {
    case RecordFamily::Ellipsoid:
      return outside.GetEllipsoidList().GetItem(object.GetName());
    case RecordFamily::Datum:
      return outside.GetDatumList().GetItem(object.GetName());
    case RecordFamily::Geoid:
      return outside.GetGeoidList().GetItem(object.GetName());
    case RecordFamily::ZoneGroup:
      return outside.GetZoneGroupList().GetItem(object.GetName());
    case RecordFamily::Site:
      return outside.GetSiteList().GetItem(object.GetName());
    case RecordFamily::Zone: {
      // Zone names are looked up within a group, so a zone without one has no list to search and
      // yields null.
      const auto& group = static_cast<const components::ZoneRecord&>(object).GetZoneGroup();
      return group ? outside.GetZoneList(*group).GetItem(object.GetName()) : nullptr;
    }
    default:
      return nullptr;
  }
}

// Tells the results to which ExportTo gives a second look, since a duplicate may be the very
// record that an earlier one brought along.
bool IsDuplicate(ResultCode result) {
  return result == ResultCode::DuplicateEllipsoid || result == ResultCode::DuplicateDatum ||
         result == ResultCode::DuplicateGeoid || result == ResultCode::DuplicateZone ||
         result == ResultCode::DuplicateSite;
}

/// " (n)".
QString Suffix(int counter) {
  return QStringLiteral(" (%1)").arg(counter);
}

}  // namespace

tGeolibDatabase::tGeolibDatabase() {
  // Room for a system database, which grows by small steps beyond it.
  constexpr std::size_t kInitialCapacity = 1000;
  // Reserves space without creating records. If the vector outgrows it, just the owning pointers
  // move; the records keep their addresses, and borrowed pointers stay valid.
  m_Records.reserve(kInitialCapacity);
}

// Destroys the records last to first, an order that the vector's own destructor does not promise.
// For a temporary database the vector is already empty here, because the derived destructor has
// run before.
tGeolibDatabase::~tGeolibDatabase() {
  while (!m_Records.empty()) m_Records.pop_back();
}

tTemporaryGeolibDatabase::~tTemporaryGeolibDatabase() {
  while (!m_Records.empty()) {
    // Giving up ownership before the pop keeps the record alive for the database that really owns
    // it. Without it, pop_back would delete a borrowed record.
    [[maybe_unused]] tGeolibDatabaseRecord* borrowed = m_Records.back().release();
    m_Records.pop_back();
  }
}

// Neither names nor references are checked here; a caller that needs a unique name calls
// MakeNameUnique first. The returned pointer holds until the record is deleted.
tGeolibDatabaseRecord* tGeolibDatabase::AddRecord(std::unique_ptr<tGeolibDatabaseRecord> record) {
  return m_Records.emplace_back(std::move(record)).get();
}

// Compares addresses without reading through `record`, so it can be asked about a record that has
// already been deleted.
int tGeolibDatabase::IndexOf(const tGeolibDatabaseRecord* record) const {
  const auto found = std::ranges::find_if(m_Records, [record](const auto& each) { return each.get() == record; });
  return found == m_Records.end() ? -1 : static_cast<int>(found - m_Records.begin());
}

// The typed getters are defined here because the dynamic_cast in GetRecordsOf needs complete
// classes, which the header merely declares. Each call scans the whole database and returns a
// fresh list.
std::vector<tEllipsoidRecord*> tGeolibDatabase::GetEllipsoids() const {
  return GetRecordsOf<tEllipsoidRecord>();
}
std::vector<tDatumConversionRecord*> tGeolibDatabase::GetDatumConversions() const {
  return GetRecordsOf<tDatumConversionRecord>();
}
std::vector<tMolodenskyRecord*> tGeolibDatabase::GetMolodenskyRecords() const {
  return GetRecordsOf<tMolodenskyRecord>();
}
std::vector<tMultipleRegressionRecord*> tGeolibDatabase::GetMultipleRegressionRecords() const {
  return GetRecordsOf<tMultipleRegressionRecord>();
}
std::vector<tSevenParameterRecord*> tGeolibDatabase::GetSevenParameterRecords() const {
  return GetRecordsOf<tSevenParameterRecord>();
}
std::vector<tDatumGridRecord*> tGeolibDatabase::GetDatumGrids() const {
  return GetRecordsOf<tDatumGridRecord>();
}
std::vector<tGeoidConversionRecord*> tGeolibDatabase::GetGeoidModels() const {
  return GetRecordsOf<tGeoidConversionRecord>();
}
std::vector<tZoneGroupRecord*> tGeolibDatabase::GetZoneGroups() const {
  return GetRecordsOf<tZoneGroupRecord>();
}
std::vector<tZoneRecord*> tGeolibDatabase::GetZones() const {
  return GetRecordsOf<tZoneRecord>();
}
std::vector<tSiteRecord*> tGeolibDatabase::GetSites() const {
  return GetRecordsOf<tSiteRecord>();
}

// The group is compared by address. A null group selects the zones that have no group.
std::vector<tZoneRecord*> tGeolibDatabase::GetZonesOfGroup(const tZoneGroupRecord* group) const {
  std::vector<tZoneRecord*> zones = GetZones();
  std::erase_if(zones, [group](const tZoneRecord* zone) { return zone->GetZoneGroup() != group; });
  return zones;
}

void tGeolibDatabase::IndexReference(tRecordReference& reference) const {
  // An empty reference and one to a record of another database both end up cleared, so no index is
  // written that would later resolve to a wrong record.
  const int index = reference.m_Record ? IndexOf(reference.m_Record) : -1;
  if (index < 0)
    reference.Clear();
  else
    reference.m_Index = index;
}

void tGeolibDatabase::IndexReferences() {
  for (const auto& record : m_Records) record->ReferencesToIndices(*this);
}

// To be called once all records are in place, since an index may point to a record that stands
// later in the vector.
void tGeolibDatabase::ResolveIndices() {
  for (const auto& record : m_Records) record->IndicesToReferences(*this);
}

// Goes through the families in the order in which they build on each other: datums, zones, sites.
// Each pass extends the lists that the next one reads, so one pass per family reaches indirect
// dependents too. With ellipsoid E and geoid G asked for, datum D on E, and zone Z on D and G, the
// result is E and G without cause, D because of E, Z because of D, and Z because of G.
tDependents tGeolibDatabase::GetDependents(const std::vector<tGeolibDatabaseRecord*>& records) const {
  tDependents dependents;
  std::vector<tEllipsoidRecord*> ellipsoids;
  std::vector<tDatumConversionRecord*> datums;
  std::vector<tZoneRecord*> zones;
  std::vector<tGeoidConversionRecord*> geoids;
  std::vector<tGeolibDatabaseRecord*> others;
  for (tGeolibDatabaseRecord* record : records) {
    dependents.push_back({record, nullptr});
    // The records must not be null, as typeid would throw. Zone groups land in `others` and do not
    // draw in their zones; DeleteRecords adds those itself beforehand.
    if (typeid(*record) == typeid(tEllipsoidRecord))
      ellipsoids.push_back(static_cast<tEllipsoidRecord*>(record));
    else if (auto* datum = RecordAs<tDatumConversionRecord>(record))
      datums.push_back(datum);
    else if (auto* zone = RecordAs<tZoneRecord>(record))
      zones.push_back(zone);
    else if (auto* geoid = RecordAs<tGeoidConversionRecord>(record))
      geoids.push_back(geoid);
    else
      others.push_back(record);
  }

  for (tDatumConversionRecord* datum : GetDatumConversions()) {
    // Datums that were asked for are already listed, and a second entry with a cause would make
    // them look like mere dependents.
    if (Contains(datums, datum) || !Contains(ellipsoids, datum->GetEllipsoid())) continue;
    dependents.push_back({datum, datum->GetEllipsoid()});
    datums.push_back(datum);
  }
  for (tZoneRecord* zone : GetZones()) {
    if (Contains(zones, zone)) continue;
    if (Contains(datums, zone->GetDatum())) {
      dependents.push_back({zone, zone->GetDatum()});
      zones.push_back(zone);
    }
    // Not an alternative to the datum test: a zone hit by both gets an entry for each cause, but
    // enters `zones` once.
    if (Contains(geoids, zone->GetGeoid())) {
      dependents.push_back({zone, zone->GetGeoid()});
      if (!Contains(zones, zone)) zones.push_back(zone);
    }
  }
  for (tSiteRecord* site : GetSites()) {
    // Sites that were asked for were sorted into `others`, so this is the test for being listed
    // already.
    if (Contains(others, site)) continue;
    const auto* onDatum = RecordAs<tLatLongSiteRecord>(site);
    const auto* onZone = RecordAs<tZoneBasedSiteRecord>(site);
    if (onDatum && Contains(datums, onDatum->GetOwnDatum())) dependents.push_back({site, onDatum->GetOwnDatum()});
    // A site that takes its geoid from its zone is not listed for the geoid. If that geoid goes,
    // the zone is in `zones` by now, and the site follows with the zone as its cause.
    const bool geoidOfZone = onZone && onZone->GetGeoidFromZone();
    if (!geoidOfZone && Contains(geoids, site->GetGeoid())) dependents.push_back({site, site->GetGeoid()});
    if (onZone && Contains(zones, onZone->GetZone())) dependents.push_back({site, onZone->GetZone()});
  }
  return dependents;
}

bool tGeolibDatabase::DeleteRecords(std::vector<tGeolibDatabaseRecord*> records,
                                    const tDependentsConfirmation& confirm) {
  // Drops null pointers and system records before anything is dereferenced or looked up. This
  // filter covers the requested records, not the dependents found later.
  std::erase_if(records, [](const tGeolibDatabaseRecord* record) { return !record || record->IsSystem(); });
  // The count is fixed before the loop because the loop appends to the same vector. Indexing also
  // survives the reallocation that an append can cause, where an iterator would not.
  const std::size_t listed = records.size();
  for (std::size_t index = 0; index < listed; ++index) {
    if (const auto* group = RecordAs<tZoneGroupRecord>(records[index])) {
      for (tZoneRecord* zone : GetZonesOfGroup(group)) records.push_back(zone);
    }
  }
  const tDependents dependents = GetDependents(records);
  // The question is put even when nothing is left to delete, and before the first change, so a
  // refusal leaves the database as it was.
  if (!confirm(dependents)) return false;
  for (const tDependent& dependent : dependents) {
    // The position is looked up anew for each entry, since every erase shifts the records behind
    // it. A record listed for two causes is gone at its second entry; IndexOf then gives -1 and
    // the entry is skipped.
    const int index = IndexOf(dependent.m_Record);
    if (index >= 0) m_Records.erase(m_Records.begin() + index);
  }
  return true;
}

// Works from the names the record came with and sets both new names together, once a counter is
// found that is free for both. The record may be in this database already, as it is not compared
// with itself.
bool tGeolibDatabase::MakeNameUnique(tGeolibDatabaseRecord& record) const {
  // Names are cut to leave room for the suffix.
  constexpr qsizetype kLongestName = 32;
  constexpr int kLastSuffix = 999;
  const Category category = CategoryOf(record);
  const auto* zone = RecordAs<tZoneRecord>(&record);
  const auto conflicts = [&](const QString& name, const QByteArray& exportName) {
    return std::ranges::any_of(m_Records, [&](const auto& other) {
      if (other.get() == &record || CategoryOf(*other) != category) return false;
      // One equal name is enough for a conflict, whether it is the display name or the export
      // name.
      if (other->GetName() != name && other->GetExportName() != exportName) return false;
      if (!zone) return true;
      const tZoneGroupRecord* group = static_cast<const tZoneRecord&>(*other).GetZoneGroup();
      const tZoneGroupRecord* ownGroup = zone->GetZoneGroup();
      // Groups are compared by name because the record may still refer to a group of another
      // database, as it does during an upgrade. Two zones conflict just when both have a group; a
      // zone without one keeps its name.
      return group && ownGroup && group->GetName() == ownGroup->GetName();
    });
  };
  // A name without conflict is accepted as it stands, whatever its length; the limit of 32 applies
  // when a suffix is added.
  if (!conflicts(record.GetName(), record.GetExportName())) return true;
  for (int counter = 1; counter <= kLastSuffix; ++counter) {
    const QString suffix = Suffix(counter);
    // For a name of 32 characters, " (1)" takes 4, so 28 are kept; " (12)" takes 5 and leaves 27.
    // The cut starts from the original name each time, so suffixes do not pile up from one counter
    // to the next.
    const QString name = record.GetName().left(kLongestName - suffix.size()) + suffix;
    const QByteArray exportName = record.GetExportName().left(kLongestName - suffix.size()) + suffix.toLatin1();
    if (conflicts(name, exportName)) continue;
    record.SetName(name);
    record.SetExportName(exportName);
    return true;
  }
  return false;
}

// Reads a key by position: "00", one character each for kind, sub-kind and form, then the
// identity. Form '0' is followed by eight hexadecimal digits of a system id; form '1' by a
// two-digit length and the export name. So "0010105WGS84" asks for the ellipsoid whose export name
// is the 5 bytes "WGS84".
tGeolibDatabaseRecord* tGeolibDatabase::FindByKey(QByteArrayView key) const {
  // Where each part of a key begins.
  constexpr qsizetype kKind = 2;
  constexpr qsizetype kSubKind = 3;
  constexpr qsizetype kForm = 4;
  constexpr qsizetype kIdentity = 5;
  constexpr qsizetype kNameAfterLength = 7;
  constexpr qsizetype kSystemIdDigits = 8;
  constexpr qsizetype kLengthDigits = 2;

  // An unreadable prefix gives an empty optional, which also differs from 0, so it is refused like
  // a wrong one. The size test makes the single-character reads below valid.
  if (HexAt(key, 0, 2) != 0u || key.size() <= kForm) return nullptr;
  if (key[kForm] == '0') {
    const auto id = HexAt(key, kIdentity, kSystemIdDigits);
    if (!id) return nullptr;
    // The id alone decides here; the kind and sub-kind in the key are not compared with the record
    // found.
    for (const auto& record : m_Records) {
      if (HasSystemId(*record, *id)) return record.get();
    }
    return nullptr;
  }
  if (key[kForm] != '1') return nullptr;
  const char kind = key[kKind];
  const char subKind = key[kSubKind];
  // Answered before the name is read, because this key needs none. The shared record is returned
  // without a search of this database.
  if (kind == '3' && subKind == '0') return &SharedNoGeoidRecord();

  // The length is hexadecimal, so "10" means 16 bytes. If the key ends before the name does, the
  // name stays empty, as `sliced` must not reach past the end.
  const qsizetype length = HexAt(key, kIdentity, kLengthDigits).value_or(0);
  const QByteArrayView name =
      key.size() >= kNameAfterLength + length ? key.sliced(kNameAfterLength, length) : QByteArrayView();
  switch (kind) {
    case '1':
      return FirstWithExportName(GetEllipsoids(), name);
    case '2':
      // The sub-kind selects the conversion method, which tells apart datum records that share an
      // export name.
      switch (subKind) {
        case '0':
          return FirstWithExportName(GetRecordsOf<tNoDatumConversionRecord>(), name);
        case '1':
          return FirstWithExportName(GetMolodenskyRecords(), name);
        case '2':
          return FirstWithExportName(GetMultipleRegressionRecords(), name);
        case '3':
          return FirstWithExportName(GetSevenParameterRecords(), name);
        case '4':
          return FirstWithExportName(GetDatumGrids(), name);
        default:
          return nullptr;
      }
    case '3':
      return FirstWithExportName(GetGeoidModels(), name);
    case '5':
      return FirstWithExportName(GetZoneGroups(), name);
    case '6': {
      // The group's part starts right after the zone's name. In "0060104Z17N03UTM" the name takes
      // positions 7 to 10, the group's length "03" stands at 11 and its name "UTM" at 13. With
      // sub-kind '1' the group is given by eight digits of a system id instead.
      const qsizetype groupPart = kNameAfterLength + length;
      const tZoneGroupRecord* group = nullptr;
      if (subKind == '1') {
        const auto id = HexAt(key, groupPart, kSystemIdDigits);
        for (const auto& record : m_Records) {
          if (id && HasSystemId(*record, *id)) group = RecordAs<tZoneGroupRecord>(record.get());
        }
      } else {
        const qsizetype groupLength = HexAt(key, groupPart, kLengthDigits).value_or(0);
        const qsizetype groupName = groupPart + kLengthDigits;
        const QByteArrayView name2 =
            key.size() >= groupName + groupLength ? key.sliced(groupName, groupLength) : QByteArrayView();
        for (tZoneGroupRecord* candidate : GetZoneGroups()) {
          if (candidate->GetExportName() == name2) group = candidate;
        }
      }
      // Without this test a null group would make GetZonesOfGroup return the zones that have no
      // group, and one of those could be taken for the zone sought.
      return group ? FirstWithExportName(GetZonesOfGroup(group), name) : nullptr;
    }
    case '7':
      return FirstWithExportName(GetSites(), name);
    default:
      return nullptr;
  }
}

ResultCode tGeolibDatabase::ExportTo(components::Database& outside) const {
  outside.SetUpgradeLevel(m_UpgradeLevel);
  // Ellipsoids go first, so that the one a datum hands the component never takes the place of the database's own.
  std::vector<const tGeolibDatabaseRecord*> ordered;
  // Two passes over the same vector put the ellipsoids first while keeping database order within
  // each part.
  for (const auto& record : m_Records) {
    if (RecordAs<tEllipsoidRecord>(record.get())) ordered.push_back(record.get());
  }
  for (const auto& record : m_Records) {
    if (!RecordAs<tEllipsoidRecord>(record.get())) ordered.push_back(record.get());
  }
  ResultCode result = ResultCode::Ok;
  for (const tGeolibDatabaseRecord* record : ordered) {
    std::shared_ptr<components::Record> object;
    result = record->ExportToOutside(object);
    // A record may succeed without producing an object; then there is nothing to add and the loop
    // goes on.
    if (Succeeded(result) && object) result = outside.AddRecord(object);
    // A record that an earlier one refers to went in with that one.
    if (IsDuplicate(result)) {
      // An equal stored record counts as exported. A different one under the same name leaves the
      // duplicate result standing for the check below.
      const auto stored = StoredNamesake(outside, *object);
      if (stored && stored->IsEqual(*object)) result = ResultCode::Ok;
    }
    // What was added before the failure stays in the outside database; nothing is rolled back.
    if (Failed(result)) break;
  }
  return result;
}

ResultCode tGeolibDatabase::FindRecordForOutsideObject(const components::Record& object,
                                                       tGeolibDatabaseRecord*& record) const {
  // The key is encoded to bytes first, since FindByKey counts positions and name lengths in bytes
  // and compares with export names held as bytes.
  record = FindByKey(platform::EncodeText(object.GetKey()));
  return record ? ResultCode::Ok : ResultCode::Fail;
}

ResultCode tGeolibDatabase::ImportRecord(const components::Record& object,
                                         std::unique_ptr<tGeolibDatabaseRecord>& record, bool add,
                                         tGeolibDatabaseRecord** added) {
  // Cleared before the first return, so the caller finds null after any failure, and also when
  // `add` is false.
  if (added) *added = nullptr;
  if (object.GetType() != RecordKind::ConstantSeparationGeoid) {
    const auto found = std::ranges::find(kRecordClasses, object.GetType(), &RecordClass::kind);
    // An unlisted kind fails before `record` is touched. Otherwise the next line replaces, and
    // thereby destroys, whatever the caller had in it.
    if (found == std::end(kRecordClasses)) return ResultCode::Fail;
    record = found->make();
  }
  // Reached with null when a constant separation arrives and the caller supplied no record for it
  // to go into.
  if (!record) return ResultCode::Fail;
  const ResultCode result = record->ImportFromOutside(object, *this);
  if (Succeeded(result) && add) {
    // From here on the database owns the record and the caller's pointer is empty, so `added` is
    // the way to reach it. Names are not made unique on this path.
    tGeolibDatabaseRecord* stored = AddRecord(std::move(record));
    if (added) *added = stored;
  }
  return result;
}

}  // namespace cscore
