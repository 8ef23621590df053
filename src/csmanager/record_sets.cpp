/*
 * Gathers document entries with the records they depend on, writes them as one block of bytes, and
 * rebuilds entries from such a block. Writing numbers the records through all the lists and turns
 * references into those numbers. Reading checks each record, wraps it in an entry that owns it,
 * and turns numbers back into references once every list has been read. The order of the lists
 * must therefore be the same in WriteBlock and Read of a class. During a paste, ReplaceRecord
 * swaps a read entry for one that the document has already, working on the list last chosen by
 * SelectKind.
 */
#include "csmanager/record_sets.h"

#include <functional>
#include <map>
#include <set>

#include "cscore/base/stream.h"
#include "cscore/entries/database_entries.h"
#include "cscore/entries/group_entries.h"
#include "cscore/entries/system_entries.h"
#include "cscore/records/database.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/ellipsoid_record.h"
#include "cscore/records/geoid_records.h"
#include "cscore/records/site_record.h"
#include "cscore/records/zone_based_site_record.h"
#include "cscore/records/zone_group_record.h"
#include "cscore/records/zone_kinds.h"
#include "csmanager/editor_document.h"

namespace csmanager {
namespace {

/// A count and an identity take this many bytes at least for each record that they announce.
constexpr qsizetype kSmallestRecord = 8;
constexpr char kLineFeed = '\n';

using tRecordReader = std::unique_ptr<tGeolibDatabaseRecord> (*)(tInputStream&);

// The record's constructor consumes its own stream form. It returns no failure here, so the caller
// must look at the stream afterwards.
template <class Kind>
std::unique_ptr<tGeolibDatabaseRecord> ReadAs(tInputStream& stream) {
  return std::make_unique<Kind>(stream);
}

/// The kinds that a block may carry, with the record class that reads each.
const std::map<tEntryKind, tRecordReader>& RecordReaders() {
  // The table is built on the first call and then shared. A kind that is absent here makes
  // ReadRecords give up with UnknownKind, so a new record kind needs a line here and, for a new
  // kind group, a case in WrapRecord.
  static const std::map<tEntryKind, tRecordReader> kReaders = {
      {tEntryKind::Ellipsoid, ReadAs<tEllipsoidRecord>},
      {tEntryKind::GeoidGrid, ReadAs<tGeoidGridRecord>},
      {tEntryKind::SiteCalibratedGeoid, ReadAs<tSiteCalibrationGeoidRecord>},
      {tEntryKind::NoDatumTransformation, ReadAs<tNoDatumConversionRecord>},
      {tEntryKind::Molodensky, ReadAs<tMolodenskyRecord>},
      {tEntryKind::SevenParameter, ReadAs<tSevenParameterRecord>},
      {tEntryKind::MultipleRegression, ReadAs<tMultipleRegressionRecord>},
      {tEntryKind::DatumGrid, ReadAs<tDatumGridRecord>},
      {tEntryKind::ZoneGroup, ReadAs<tZoneGroupRecord>},
      {tEntryKind::LatLongZone, ReadAs<tLatLongZoneRecord>},
      {tEntryKind::AlbersZone, ReadAs<tAlbersZoneRecord>},
      {tEntryKind::CassiniZone, ReadAs<tCassiniZoneRecord>},
      {tEntryKind::KrovakZone, ReadAs<tKrovakZoneRecord>},
      {tEntryKind::LambertOneParallelZone, ReadAs<tLambertOneParallelZoneRecord>},
      {tEntryKind::LambertTwoParallelZone, ReadAs<tLambertTwoParallelZoneRecord>},
      {tEntryKind::MercatorZone, ReadAs<tMercatorZoneRecord>},
      {tEntryKind::NZMapGridZone, ReadAs<tNZMapGridZoneRecord>},
      {tEntryKind::ObliqueConformalCylindricalZone, ReadAs<tObliqueConformalCylindricalZoneRecord>},
      {tEntryKind::ObliqueMercatorAngleZone, ReadAs<tObliqueMercatorAngleZoneRecord>},
      {tEntryKind::ObliqueMercatorTwoPointsZone, ReadAs<tObliqueMercatorTwoPointsZoneRecord>},
      {tEntryKind::ObliqueStereographicZone, ReadAs<tObliqueStereographicZoneRecord>},
      {tEntryKind::PlaneZone, ReadAs<tPlaneZoneRecord>},
      {tEntryKind::PolarStereographicZone, ReadAs<tPolarStereographicZoneRecord>},
      {tEntryKind::RDStereographicZone, ReadAs<tRDStereographicZoneRecord>},
      {tEntryKind::TransverseMercatorZone, ReadAs<tTransverseMercatorZoneRecord>},
      {tEntryKind::UKNationalGridZone, ReadAs<tUKNationalGridZoneRecord>},
      {tEntryKind::DenmarkZone, ReadAs<tDenmarkZoneRecord>},
      {tEntryKind::HungarianZone, ReadAs<tHungarianZoneRecord>},
      {tEntryKind::DoubleStereographicZone, ReadAs<tDoubleStereographicZoneRecord>},
      {tEntryKind::GridProjectionZone, ReadAs<tGridProjectionZoneRecord>},
      {tEntryKind::ZoneBasedSite, ReadAs<tZoneBasedSiteRecord>},
      {tEntryKind::LatLongSite, ReadAs<tLatLongSiteRecord>},
      {tEntryKind::DirectCalibrationSite, ReadAs<tDirectSiteCalibrationRecord>},
  };
  return kReaders;
}

/// The entry of a record read from a block, which owns it.
CVARNURecordPtr WrapRecord(std::unique_ptr<tGeolibDatabaseRecord> record, double csibVersion) {
  // The entry is made around the plain pointer, while the unique pointer keeps ownership until
  // OwnRecord takes it over. On the early return for an unsupported kind group, the record is thus
  // still deleted.
  tGeolibDatabaseRecord* raw = record.get();
  CVARNURecordPtr entry;
  switch (KindGroupOf(KindOfRecord(raw))) {
    case tKindGroup::Ellipsoid:
      entry = std::make_shared<CVARNUEllipsoidRecord>(raw);
      break;
    case tKindGroup::Geoid:
      entry = std::make_shared<CVARNUGeoidRecord>(raw);
      break;
    case tKindGroup::DatumMethod:
      entry = std::make_shared<CVARNUDatumMethodRecord>(raw);
      break;
    case tKindGroup::ZoneGroup:
      entry = std::make_shared<CVARNUZoneGroupRecord>(raw, csibVersion);
      break;
    case tKindGroup::Zone:
      // The zone starts without a group, because its reference is still only a number at this
      // point. AttachZonesToGroups supplies the group later.
      entry = std::make_shared<CVARNUZoneRecord>(raw, nullptr);
      break;
    case tKindGroup::Site:
      entry = std::make_shared<CVARNUSiteRecord>(raw);
      break;
    default:
      return nullptr;
  }
  entry->OwnRecord(std::move(record));
  return entry;
}

}  // namespace

CVARNURecordSet::CVARNURecordSet(CVARNUDoc2& document) : m_Document(document) {}

CVARNURecordSet::~CVARNURecordSet() = default;

void CVARNURecordSet::RemoveAndRelease(int index) {
  // If the set holds the last share of the entry, it is destroyed here. The entries after it move
  // to other indices, so a caller that walks the list must allow for that.
  m_Current->Remove(m_Current->GetAt(index));
}

// This plain form changes no references, which suits ellipsoids and geoid models because nothing
// else in a simple set refers to them. The existing entry is made visible, so that the paste shows
// a result even if the entry was hidden.
void CVARNURecordSet::ReplaceRecord(int index, CVARNURecord& /*pasted*/, CVARNURecord& existing) {
  RemoveAndRelease(index);
  existing.SetHidden(false);
}

void CVARNURecordSet::SelectKind(tKindGroup group) {
  // There is only the main list here, so other groups leave the current list alone.
  if (group == tKindGroup::None) m_Current = &m_Main;
}

QByteArray CVARNURecordSet::WriteRecords(const std::vector<const CVARNURecordArray*>& lists) {
  // A record's identity is its position in the block, and its references name those positions. The copies are
  // written, so that references to records outside the block are dropped there and not in the document.
  tTemporaryGeolibDatabase positions;
  // All lists are registered before the first record is written, because a reference may point
  // forward: zones are written before the zone groups that they name.
  for (const CVARNURecordArray* list : lists) {
    for (const auto& entry : *list) positions.Borrow(entry->GetDatabaseRecord());
  }
  tDynamicMemoryOutputStream stream;
  // The identity runs on from list to list. With two ellipsoids and one datum method, the
  // ellipsoids are 0 and 1 and the method is 2; if it uses the second ellipsoid, its reference is
  // written as 1.
  std::int32_t identity = 0;
  for (const CVARNURecordArray* list : lists) {
    stream.WriteInt32(list->GetSize());
    for (const auto& entry : *list) {
      const std::unique_ptr<tGeolibDatabaseRecord> copy = entry->GetDatabaseRecord()->Clone();
      copy->ReferencesToIndices(positions);
      stream.WriteInt32(identity++);
      stream.WriteUInt32(static_cast<std::uint32_t>(entry->GetKindCode()));
      copy->Write(stream);
    }
  }
  return stream.GetBuffer();
}

// Reads the lists in the order given, which must be the order they were written in. After a
// failure the lists keep what was read so far with references possibly unresolved, so the callers
// discard the whole set.
tSetReadFailure CVARNURecordSet::ReadRecords(QByteArrayView block,
                                             const std::vector<std::pair<CVARNURecordArray*, tKindGroup>>& lists) {
  tMemoryInputStream stream(block);
  tTemporaryGeolibDatabase positions;
  std::vector<CVARNURecord*> read;
  std::int32_t identity = 0;
  for (const auto& [list, group] : lists) {
    const std::int32_t count = stream.ReadInt32();
    // The count is checked against the bytes that remain before the loop trusts it. In a block of
    // 20 bytes, 16 remain after the first count, so a count of 2 passes and 3 is refused.
    if (stream.Failed() || count < 0 || count > (block.size() - stream.GetPosition()) / kSmallestRecord) {
      return tSetReadFailure::Damaged;
    }
    for (std::int32_t index = 0; index < count; ++index) {
      const std::int32_t written = stream.ReadInt32();
      const auto kind = static_cast<tEntryKind>(stream.ReadUInt32());
      // Identities must run 0, 1, 2 and so on without a gap, since references are looked up by
      // position in the order of reading.
      if (stream.Failed() || written != identity) return tSetReadFailure::Damaged;
      const auto reader = RecordReaders().find(kind);
      if (reader == RecordReaders().end()) return tSetReadFailure::UnknownKind;
      std::unique_ptr<tGeolibDatabaseRecord> record = reader->second(stream);
      if (stream.Failed()) return tSetReadFailure::Damaged;
      // Each list holds records of its own kind only; a simple set's holds ellipsoids or geoid models alike.
      const tKindGroup kindGroup = KindGroupOf(kind);
      // Without a prescribed group, the first record of the list sets it: after an ellipsoid, a
      // geoid model is refused as damaged.
      const tKindGroup expected = group != tKindGroup::None ? group
                                  : list->IsEmpty()         ? kindGroup
                                                            : list->GetAt(0)->GetKindGroup();
      if (kindGroup != expected) return tSetReadFailure::Damaged;
      CVARNURecordPtr entry = WrapRecord(std::move(record), m_Document.GetCSIBVersion());
      if (!entry) return tSetReadFailure::UnknownKind;
      // Registration follows the order of reading, which keeps each record's position equal to its
      // identity.
      positions.Borrow(entry->GetDatabaseRecord());
      // The plain pointer is taken before the entry is moved into the list, and stays valid as
      // long as the list holds the entry.
      read.push_back(entry.get());
      list->Add(std::move(entry));
      ++identity;
    }
  }
  // References wait until the end, since they may name records of a later list.
  return ResolveAllReferences(read, positions);
}

tSetReadFailure CVARNURecordSet::ResolveAllReferences(const std::vector<CVARNURecord*>& read,
                                                      const tGeolibDatabase& positions) {
  // The references name positions among the records read, and must point at records of their kinds.
  for (CVARNURecord* entry : read) {
    tGeolibDatabaseRecord* record = entry->GetDatabaseRecord();
    // The numbers have to become pointers first, as the check of kinds looks at the records that
    // they point to.
    record->IndicesToReferences(positions);
    if (!record->HasReferencesOfTheirKinds()) return tSetReadFailure::Damaged;
    // Records from a block arrive visible, whatever their state was when they were written.
    record->SetHidden(false);
  }
  return tSetReadFailure::None;
}

void CVARNURecordSet::AppendKeys(const CVARNURecordArray& list, QByteArray& text) {
  for (const auto& entry : list) text += entry->BuildKey() + kLineFeed;
}

CSimpleRecordSet::CSimpleRecordSet(CVARNUDoc2& document, const std::vector<CVARNURecord*>& entries)
    : CVARNURecordSet(document) {
  for (CVARNURecord* entry : entries) {
    // The set shares the document's entries and does not copy them, so each must already be owned
    // by a shared pointer.
    if (!m_Primary) m_Primary = entry->shared_from_this();
    m_Main.Add(entry->shared_from_this());
  }
}

std::unique_ptr<CSimpleRecordSet> CSimpleRecordSet::Read(CVARNUDoc2& document, QByteArrayView block,
                                                         tSetReadFailure& failure) {
  // The constructor for an empty set is private, so make_unique cannot be used here.
  std::unique_ptr<CSimpleRecordSet> set(new CSimpleRecordSet(document));
  failure = set->ReadRecords(block, {{&set->m_Main, tKindGroup::None}});
  if (failure == tSetReadFailure::None && !set->m_Main.IsEmpty()) {
    // ReadRecords has ensured that the whole list is of one kind group, so testing the first
    // record is enough. A block whose count is 0 is accepted and gives an empty set.
    const tKindGroup group = set->m_Main.GetAt(0)->GetKindGroup();
    if (group != tKindGroup::Ellipsoid && group != tKindGroup::Geoid) failure = tSetReadFailure::Damaged;
  }
  return failure == tSetReadFailure::None ? std::move(set) : nullptr;
}

QByteArray CSimpleRecordSet::WriteBlock() const {
  return WriteRecords({&m_Main});
}

QByteArray CSimpleRecordSet::WriteText() const {
  QByteArray text;
  AppendKeys(m_Main, text);
  return text;
}

CDependantRecordSet::CDependantRecordSet(CVARNUDoc2& document, const std::vector<CVARNURecord*>& entries)
    : CVARNURecordSet(document) {
  for (CVARNURecord* entry : entries) {
    if (!m_Primary) m_Primary = entry->shared_from_this();
    // Only the first entry becomes the primary one, but each brings its dependencies into the
    // lists.
    AddWithDependencies(*entry);
  }
}

std::unique_ptr<CDependantRecordSet> CDependantRecordSet::Read(CVARNUDoc2& document, QByteArrayView block,
                                                               tSetReadFailure& failure) {
  std::unique_ptr<CDependantRecordSet> set(new CDependantRecordSet(document));
  // These lists are in the same order as in WriteBlock; a change to one without the other makes
  // blocks unreadable.
  failure = set->ReadRecords(block, {{&set->m_Ellipsoids, tKindGroup::Ellipsoid},
                                     {&set->m_Geoids, tKindGroup::Geoid},
                                     {&set->m_Datums, tKindGroup::DatumMethod},
                                     {&set->m_Zones, tKindGroup::Zone},
                                     {&set->m_ZoneGroups, tKindGroup::ZoneGroup},
                                     {&set->m_Main, tKindGroup::Site}});
  if (failure != tSetReadFailure::None) return nullptr;
  // This must follow ReadRecords, because the zones' group pointers are only usable after the
  // references are resolved.
  set->AttachZonesToGroups();
  return set;
}

// Rebuilds the links between entries from those between records. A group matches when its record
// is the very object that the zone's record points at, and the link is then made both ways. A zone
// whose record names no group in the set stays without one.
void CDependantRecordSet::AttachZonesToGroups() {
  for (const auto& entry : m_Zones) {
    auto& zone = static_cast<CVARNUZoneRecord&>(*entry);
    const tZoneRecord* record = zone.GetZoneRecord();
    for (const auto& candidate : m_ZoneGroups) {
      if (record && candidate->GetDatabaseRecord() == record->GetZoneGroup()) {
        auto& group = static_cast<CVARNUZoneGroupRecord&>(*candidate);
        zone.SetGroup(&group);
        group.AddMember(std::static_pointer_cast<CVARNUZoneRecord>(entry));
        break;
      }
    }
  }
}

CVARNURecordArray* CDependantRecordSet::ListOf(tKindGroup group) {
  switch (group) {
    case tKindGroup::Ellipsoid:
      return &m_Ellipsoids;
    case tKindGroup::Geoid:
      return &m_Geoids;
    case tKindGroup::DatumMethod:
      return &m_Datums;
    case tKindGroup::Zone:
      return &m_Zones;
    case tKindGroup::ZoneGroup:
      return &m_ZoneGroups;
    case tKindGroup::Site:
      // Sites have no list of their own but use the main one, which is why it is written last in
      // the block.
      return &m_Main;
    default:
      return nullptr;
  }
}

const CVARNURecordArray& CDependantRecordSet::GetList(tKindGroup group) const {
  // The group must be one of the six that ListOf knows, since its null for other groups is not
  // checked here. The cast only lets both methods share one switch; the list is handed out as
  // const.
  return *const_cast<CDependantRecordSet*>(this)->ListOf(group);
}

void CDependantRecordSet::SelectKind(tKindGroup group) {
  if (group == tKindGroup::None) {
    m_Current = &m_Main;
  } else if (CVARNURecordArray* list = ListOf(group)) {
    m_Current = list;
  }
}

void CDependantRecordSet::AddRecord(const tGeolibDatabaseRecord* record) {
  // The lists hold entries while the dependencies are found as records, so the document is asked
  // for the entry of each. A record for which it gives none is left out.
  CVARNURecordPtr entry = m_Document.ShareOf(record);
  // The shared record of no geoid is no record of the database and travels as no reference.
  if (!entry || entry->GetKindCode() == tEntryKind::NoGeoid) return;
  CVARNURecordArray* list = ListOf(entry->GetKindGroup());
  // Two datum methods on one ellipsoid both lead here with the same entry, which must get only one
  // identity in the block.
  if (list) list->AddUnique(std::move(entry));
}

namespace {

/// Everything that the record refers to, directly or through others, each once, before the records that use it.
void CollectDependencies(const tGeolibDatabaseRecord* record, std::set<const tGeolibDatabaseRecord*>& seen,
                         std::vector<const tGeolibDatabaseRecord*>& order) {
  std::vector<const tGeolibDatabaseRecord*> used;
  record->CollectReferences(used);
  for (const tGeolibDatabaseRecord* dependency : used) {
    // Marking a record as seen before descending into it ends the recursion even if references
    // form a circle.
    if (!dependency || !seen.insert(dependency).second) continue;
    CollectDependencies(dependency, seen, order);
    // The record is added after its own dependencies. If A uses B and B uses C, the order becomes
    // C, B and then A, which the caller appends.
    order.push_back(dependency);
  }
}

void AppendWithDependencies(const tGeolibDatabaseRecord* record, std::vector<const tGeolibDatabaseRecord*>& order) {
  if (!record) return;
  // The starting record counts as seen, so a reference back to it does not list it twice. The set
  // is new on each call; repeats between calls are dropped later by AddRecord.
  std::set<const tGeolibDatabaseRecord*> seen{record};
  CollectDependencies(record, seen, order);
  order.push_back(record);
}

}  // namespace

void CDependantRecordSet::AddWithDependencies(CVARNURecord& entry) {
  std::vector<const tGeolibDatabaseRecord*> records;
  if (auto* datumGroup = dynamic_cast<CVARNUDatumGroupRecord*>(&entry)) {
    // The datum group itself is not added, only its members and what they use.
    for (const auto& member : datumGroup->GetMembers()) AppendWithDependencies(member->GetDatabaseRecord(), records);
  } else if (auto* zoneGroup = dynamic_cast<CVARNUZoneGroupRecord*>(&entry)) {
    // The group's record is added by itself first, so that a group without members still travels.
    records.push_back(zoneGroup->GetDatabaseRecord());
    for (const auto& member : zoneGroup->GetMembers()) AppendWithDependencies(member->GetDatabaseRecord(), records);
  } else {
    AppendWithDependencies(entry.GetDatabaseRecord(), records);
  }
  for (const tGeolibDatabaseRecord* record : records) AddRecord(record);
}

QByteArray CDependantRecordSet::WriteBlock() const {
  return WriteRecords({&m_Ellipsoids, &m_Geoids, &m_Datums, &m_Zones, &m_ZoneGroups, &m_Main});
}

QByteArray CDependantRecordSet::WriteText() const {
  QByteArray text;
  // The text runs from the sites down to the ellipsoids, whereas the block begins with the
  // ellipsoids.
  for (const CVARNURecordArray* list : {&m_Main, &m_Zones, &m_ZoneGroups, &m_Datums, &m_Geoids, &m_Ellipsoids}) {
    AppendKeys(*list, text);
  }
  return text;
}

void CDependantRecordSet::ReplaceAllReferences(const tGeolibDatabaseRecord* old, tGeolibDatabaseRecord* replacement) {
  // Ellipsoids and geoid models are passed over because they refer to no other records.
  for (const CVARNURecordArray* list : {&m_Datums, &m_Zones, &m_ZoneGroups, &m_Main}) {
    for (const auto& entry : *list) entry->ReplaceReference(old, replacement);
  }
}

// The index must be that of the pasted entry in the current list, because the removal goes by
// index and not by entry. References are moved to the existing record before the pasted one
// leaves, so no record in the set is left pointing at one that may be gone.
void CDependantRecordSet::ReplaceRecord(int index, CVARNURecord& pasted, CVARNURecord& existing) {
  // The pasted entry may hold the last share of itself.
  const CVARNURecordPtr keep = pasted.shared_from_this();
  const tGeolibDatabaseRecord* old = pasted.GetDatabaseRecord();
  tGeolibDatabaseRecord* replacement = existing.GetDatabaseRecord();
  ReplaceAllReferences(old, replacement);
  // Zone entries also hold a pointer to their group entry, which the change of records does not
  // cover. Since the references have already been moved, the zones concerned are those whose
  // record now names the replacement.
  if (auto* group = dynamic_cast<CVARNUZoneGroupRecord*>(&existing)) {
    for (const auto& entry : m_Zones) {
      auto& zone = static_cast<CVARNUZoneRecord&>(*entry);
      if (zone.GetZoneRecord() && zone.GetZoneRecord()->GetZoneGroup() == replacement) zone.SetGroup(group);
    }
  }
  RemoveAndRelease(index);
  existing.SetHidden(false);
}

void CDependantRecordSet::ReplaceZoneGroup(CVARNURecord& pasted, CVARNURecord& existing) {
  // ReplaceRecord removes from the current list, so the zone groups are made current for the call
  // and the caller's choice is restored afterwards. If the pasted group is not in the list,
  // nothing changes.
  CVARNURecordArray* former = m_Current;
  m_Current = &m_ZoneGroups;
  for (int index = 0; index < m_ZoneGroups.GetSize(); ++index) {
    if (m_ZoneGroups.GetAt(index) == &pasted) {
      ReplaceRecord(index, pasted, existing);
      break;
    }
  }
  m_Current = former;
}

std::shared_ptr<CVARNURecordSet> MakeRecordSet(CVARNUDoc2& document, const std::vector<CVARNURecord*>& entries) {
  // An empty selection has no first entry to decide the class of set, so callers must expect null.
  if (entries.empty()) return nullptr;
  const tKindGroup group = entries.front()->GetKindGroup();
  if (group == tKindGroup::Ellipsoid || group == tKindGroup::Geoid) {
    return std::make_shared<CSimpleRecordSet>(document, entries);
  }
  return std::make_shared<CDependantRecordSet>(document, entries);
}

}  // namespace csmanager
