/*
 * Keeps records of all families in one vector, to which adding admits one name per family, or per
 * group for zones. Adding first checks that a record can be listed and has no namesake, then
 * merges the records it refers to with stored ones, depth first, and stores it last. Each addition
 * or deletion raises a revision counter. A RecordList is a filter on the vector that caches its
 * matches and rebuilds them once the counter has moved. Nothing here locks, so threads that share
 * a database must take turns.
 */
#include "components/database/database.h"

#include <algorithm>

namespace components {
namespace {

bool SameName(const QString& first, const QString& second) {
  return first.size() == second.size() && first.compare(second, Qt::CaseInsensitive) == 0;
}

const ZoneGroupRecord* GroupOf(const Record& record) {
  if (record.GetFamily() != RecordFamily::Zone) return nullptr;
  return static_cast<const ZoneRecord&>(record).GetZoneGroup().get();
}

bool AreNamesakes(const Record& first, const Record& second) {
  if (first.GetFamily() != second.GetFamily() || !SameName(first.GetName(), second.GetName())) return false;
  if (first.GetFamily() != RecordFamily::Zone) return true;
  // Zones match only if their groups match too: zone "1" of group "A" is no namesake of zone "1"
  // of group "B". A zone without a group matches nothing, not even itself.
  return GroupOf(first) && GroupOf(second) && AreNamesakes(*GroupOf(first), *GroupOf(second));
}

bool CanBeListed(const Record& record) {
  if (record.GetName().isEmpty()) return false;
  // The recursion ends after one step, as a group is not of the zone family.
  if (record.GetFamily() == RecordFamily::Zone) return GroupOf(record) && CanBeListed(*GroupOf(record));
  const auto* site = dynamic_cast<const ZoneBasedSiteRecord*>(&record);
  return !site || site->GetZone();
}

ResultCode DuplicateCode(RecordFamily family) {
  switch (family) {
    case RecordFamily::Ellipsoid:
      return ResultCode::DuplicateEllipsoid;
    case RecordFamily::Datum:
      return ResultCode::DuplicateDatum;
    case RecordFamily::Geoid:
      return ResultCode::DuplicateGeoid;
    case RecordFamily::Site:
      return ResultCode::DuplicateSite;
    default:
      return ResultCode::DuplicateZone;
  }
}

// Accepts null, for which every cast gives null. It may add empty names and repeats, which
// GetSupportFiles() removes.
void CollectSupportFiles(const Record* record, QStringList& files) {
  if (const auto* geoid = dynamic_cast<const GridGeoidRecord*>(record)) files << geoid->GetGridFile();
  if (const auto* datum = dynamic_cast<const MultipleRegressionDatumRecord*>(record))
    files << datum->GetParameterFile();
  if (const auto* datum = dynamic_cast<const GridDatumRecord*>(record)) {
    files << datum->GetLatitudeFile() << datum->GetLongitudeFile();
    if (datum->GetHasVerticalFile()) files << datum->GetVerticalFile();
  }
  if (const auto* system = dynamic_cast<const CoordinateSystemRecord*>(record)) {
    // Only the system's own datum and geoid are taken here; those of a site's zone come in through
    // the call for the zone below.
    CollectSupportFiles(system->GetOwnDatum().get(), files);
    CollectSupportFiles(system->GetOwnGeoid().get(), files);
  }
  if (const auto* site = dynamic_cast<const ZoneBasedSiteRecord*>(record)) {
    CollectSupportFiles(site->GetZone().get(), files);
  }
  if (const auto* zone = dynamic_cast<const ZoneRecord*>(record)) {
    files << zone->GetShiftGridFile();
    for (const ZoneParameter& each : zone->GetParameters().GetAll()) {
      if (!each.GetCode()) files << each.GetText().value_or(QString());  // every text is a file's name
    }
  }
}

}  // namespace

const std::vector<std::shared_ptr<Record>>& RecordList::Items() const {
  // The cached revision starts out empty, which equals no number, so the first call fills the list
  // even at revision 0. The returned reference is good until a later call rebuilds the cache.
  if (!m_database || m_itemsRevision == m_database->m_revision) return m_items;
  m_items.clear();
  for (const auto& record : m_database->m_records) {
    // Groups are compared by address, so the list must hold the stored group object, which
    // GetZoneList() sees to.
    if (record->GetFamily() == m_family && (!m_group || GroupOf(*record) == m_group.get())) m_items.push_back(record);
  }
  m_itemsRevision = m_database->m_revision;
  return m_items;
}

int RecordList::GetCount() const {
  return static_cast<int>(Items().size());
}

std::shared_ptr<Record> RecordList::GetItem(int position) const {
  return position >= 1 && position <= GetCount() ? Items()[static_cast<std::size_t>(position - 1)] : nullptr;
}

std::shared_ptr<Record> RecordList::GetItem(const QString& name) const {
  for (const auto& record : Items()) {
    if (SameName(record->GetName(), name)) return record;
  }
  return nullptr;
}

std::shared_ptr<Record> RecordList::GetItemOfType(const QString& name, RecordKind kind) const {
  const auto record = GetItem(name);
  // The name is looked up first, so a record of that name but another kind gives null.
  return record && record->GetType() == kind ? record : nullptr;
}

ResultCode RecordList::Add(const std::shared_ptr<Record>& record) {
  if (!m_database || !record) return ResultCode::Fail;
  if (record->GetFamily() != m_family) return ResultCode::WrongRecordKind;
  if (!m_group) return m_database->AddRecord(record);

  auto& zone = static_cast<ZoneRecord&>(*record);
  const auto formerGroup = zone.GetZoneGroup();
  // A zone that is already stored is refused before its group is touched.
  if (m_database->FindNamesake(zone) == record) return ResultCode::DuplicateZone;
  // The group must be set before adding, because the checks for completeness and namesakes both
  // read it. A failure puts the former group back, leaving the caller's zone as it was.
  zone.SetZoneGroup(m_group);
  const ResultCode result = m_database->AddRecord(record);
  if (Failed(result)) zone.SetZoneGroup(formerGroup);
  return result;
}

ResultCode RecordList::Remove(int position) {
  // A record can only come from a list with a database, so the pointer needs no test below.
  const auto record = GetItem(position);
  return record ? m_database->DeleteRecord(record) : ResultCode::RecordNotFound;
}

RecordList Database::GetZoneList(const ZoneGroupRecord& group) {
  // The group is looked up by name, so a copy of it serves as well as the stored object.
  const auto stored = RecordAs<ZoneGroupRecord>(FindNamesake(group));
  return stored ? RecordList(shared_from_this(), RecordFamily::Zone, stored) : RecordList();
}

ResultCode Database::AddRecord(const std::shared_ptr<Record>& record) {
  return Add(record, Namesakes::UseIfEqual);
}

ResultCode Database::AddRecordUsingExisting(const std::shared_ptr<Record>& record) {
  return Add(record, Namesakes::UseDatumsAndGeoids);
}

ResultCode Database::DeleteRecord(const std::shared_ptr<Record>& record) {
  if (!record) return ResultCode::Fail;
  const auto stored = FindNamesake(*record);
  if (!stored) return ResultCode::RecordNotFound;

  // This holds for the stored record and, when that is a group, for the zones that point to it.
  const auto goes = [&stored](const auto& other) { return other == stored || GroupOf(*other) == stored.get(); };
  const auto mustStay = [&goes](const auto& other) { return goes(other) && other->IsLocked(); };
  // Locks are checked before anything is erased, so one locked zone keeps its whole group in
  // place.
  if (std::any_of(m_records.begin(), m_records.end(), mustStay)) return ResultCode::RecordLocked;
  std::erase_if(m_records, goes);
  ++m_revision;
  return ResultCode::Ok;
}

QStringList Database::GetSupportFiles() const {
  QStringList files;
  for (const auto& record : m_records) CollectSupportFiles(record.get(), files);
  files.removeAll(QString());
  files.removeDuplicates();
  return files;
}

ResultCode Database::Add(const std::shared_ptr<Record>& record, Namesakes namesakes) {
  if (!record) return ResultCode::Fail;
  if (!CanBeListed(*record)) return ResultCode::RecordIncomplete;
  // All refusals come before the merge, which alters the record and may store its parts.
  if (FindNamesake(*record)) return DuplicateCode(record->GetFamily());
  MergeSubRecords(*record, namesakes);
  // The owner follows its parts: an all-new zone is listed after its ellipsoid, datum, geoid and
  // group, in that order.
  Store(record);
  return ResultCode::Ok;
}

void Database::Store(const std::shared_ptr<Record>& record) {
  // A renamed copy of a system record is the surveyor's own, and must not answer to the original's key.
  const auto hasItsId = [&record](const auto& other) {
    return other->IsSystem() && other->GetSystemId() == record->GetSystemId();
  };
  if (record->IsSystem() && std::any_of(m_records.begin(), m_records.end(), hasItsId)) {
    record->SetSystem(false);
    record->SetSystemId(Record::kNoSystemId);
  }
  Enlist(record);
}

void Database::Enlist(const std::shared_ptr<Record>& record) {
  // The pointer is weak because the database owns the group; a shared one would form a cycle and
  // keep both alive.
  if (const auto group = RecordAs<ZoneGroupRecord>(record)) group->m_database = weak_from_this();
  m_records.push_back(record);
  ++m_revision;
}

std::shared_ptr<Record> Database::FindNamesake(const Record& record) const {
  for (const auto& stored : m_records) {
    if (AreNamesakes(*stored, record)) return stored;
  }
  return nullptr;
}

template <class Class>
std::shared_ptr<Class> Database::Merged(const std::shared_ptr<Class>& record, Namesakes namesakes) {
  if (!record) return nullptr;
  const auto stored = RecordAs<Class>(FindNamesake(*record));
  // An object that is itself stored is returned at once, without going through its parts again.
  if (stored == record) return stored;

  const RecordFamily family = record->GetFamily();
  const bool nameIsEnough =
      family == RecordFamily::ZoneGroup ||
      (namesakes == Namesakes::UseDatumsAndGeoids && (family == RecordFamily::Datum || family == RecordFamily::Geoid));
  if (stored && nameIsEnough) return stored;

  // Parts are exchanged first, so that IsEqual() sees the record as it would be stored.
  MergeSubRecords(*record, namesakes);
  // The notes count, since the field program keeps the name of a broadcast datum there.
  if (stored && stored->IsEqual(*record) &&
      (record->GetNotes().isEmpty() || record->GetNotes() == stored->GetNotes())) {
    return stored;
  }
  // A record that differs from its namesake, or cannot be listed, is returned unlisted, though its
  // parts may have been stored by now.
  if (!stored && CanBeListed(*record)) Store(record);
  return record;
}

void Database::MergeSubRecords(Record& record, Namesakes namesakes) {
  if (auto* datum = dynamic_cast<DatumRecord*>(&record)) datum->SetEllipsoid(Merged(datum->GetEllipsoid(), namesakes));
  if (auto* system = dynamic_cast<CoordinateSystemRecord*>(&record)) {
    // Only an own datum or geoid is merged; where there is none, Merged() returns null and the
    // field stays empty.
    system->SetDatum(Merged(system->GetOwnDatum(), namesakes));
    system->SetGeoid(Merged(system->GetOwnGeoid(), namesakes));
  }
  if (auto* zone = dynamic_cast<ZoneRecord*>(&record)) zone->SetZoneGroup(Merged(zone->GetZoneGroup(), namesakes));
  if (auto* site = dynamic_cast<ZoneBasedSiteRecord*>(&record)) site->SetZone(Merged(site->GetZone(), namesakes));
}

}  // namespace components
