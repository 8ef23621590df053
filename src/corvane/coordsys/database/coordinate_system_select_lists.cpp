// Finding records, and listing those that are offered to the surveyor.
#include <algorithm>

#include "branding/branding_info.h"
#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/files/rtd_file.h"
#include "framework/files/path_names.h"

namespace corvane {
namespace {

using Wrapper = CMorwickProjectionRecord;
using components::RecordAs;
using components::RecordFamily;
using components::ZoneGroupRecord;

QString LocalizationGroupName() {
  return branding::CHvnBrandingInfo::Instance()->GetHvnLocalizationModeZoneGroupName();
}

// A zone whose orientation flags cannot be had counts as unusable.
bool IsUsableZone(const RecordPtr& zone) {
  const auto orientation = Wrapper(zone).GetOrientationFlags();
  return !IsUnsupportedKind(zone->GetType()) && orientation && IsSupportedGridOrientation(*orientation);
}

// The zone name alone does not identify a zone, since another group may hold one of the same name.
// Both names are compared with regard to case.
bool IsOnZone(const Wrapper& site, const QString& groupName, const QString& zoneName) {
  return site.IsZoneBasedSite() && site.GetZoneName() == zoneName && site.GetZoneGroupName() == groupName;
}

}  // namespace

// Pass one of the member lists: it is emptied in place when there is no database, so that callers
// search an empty list and not records left from before.
components::RecordList& CCoordinateSystemSelect::Opened(List& list) {
  if (!GetDatabase()) list = {};
  return list;
}

// All groups share m_zones, so the returned reference shows another group's zones after the next
// load. A failed load leaves the previous zones standing, which is why they are cleared here.
components::RecordList& CCoordinateSystemSelect::ZonesOf(const QString& groupName) {
  if (Failed(LoadZonesOfGroup(groupName))) m_zones = {};
  return m_zones;
}

// A null record is stored too, so a failed look-up clears the current record. The result then
// tells a missing record (RecordNotFound) from a missing database (Fail).
ResultCode CCoordinateSystemSelect::Select(RecordPtr record) {
  m_current = std::move(record);
  if (m_current) return ResultCode::Ok;
  return m_database ? ResultCode::RecordNotFound : ResultCode::Fail;
}

// Unlike Select, a search without a match leaves m_current as it was. When several records match,
// the first in list order wins.
ResultCode CCoordinateSystemSelect::SelectFirst(const List& list,
                                                const std::function<bool(const RecordPtr&)>& matches) {
  // Kept in a local so that the iterator found and items.end() belong to the same container.
  const auto items = list.GetItems();
  const auto found = std::ranges::find_if(items, matches);
  return found == items.end() ? ResultCode::Fail : Select(*found);
}

// The very same record object is looked for, not one with equal contents or an equal name.
// Positions count from 1, and the loop ends at the removal because later positions would no longer
// be right.
ResultCode CCoordinateSystemSelect::Remove(List& list, const RecordPtr& record) {
  for (int position = 1; position <= list.GetCount(); ++position) {
    if (list.GetItem(position) == record) return list.Remove(position);
  }
  return ResultCode::Fail;
}

ResultCode CCoordinateSystemSelect::AddSiteZoneGroup() {
  return AddZoneGroup(MakeNamedRecord<ZoneGroupRecord>("Site"));
}

ResultCode CCoordinateSystemSelect::LoadZonesOfGroup(const QString& groupName) {
  // Comes before the look-up in m_zoneGroups, so that a missing database gives Fail and not
  // RecordNotFound.
  if (!GetDatabase()) return ResultCode::Fail;
  const RecordPtr group = m_zoneGroups.GetItem(groupName);
  return group ? LoadZonesOfGroupRecord(group) : ResultCode::RecordNotFound;
}

// m_zones is replaced only once the record has proved to be a zone group; on failure it still
// holds the zones loaded before.
ResultCode CCoordinateSystemSelect::LoadZonesOfGroupRecord(const RecordPtr& record) {
  const auto group = RecordAs<ZoneGroupRecord>(record);
  if (!group) return ResultCode::Fail;
  m_zones = group->GetZones();
  return ResultCode::Ok;
}

int CCoordinateSystemSelect::GetLocalizationZoneCount() {
  return GetZoneCountOfGroup(LocalizationGroupName());
}

ResultCode CCoordinateSystemSelect::SelectZoneOfGroupAt(int position, const QString& groupName) {
  return Select(ZonesOf(groupName).GetItem(position));
}

// Loads the group into m_zones on the way. A group that cannot be loaded is searched as an empty
// one, so the result does not tell a missing group from a missing zone.
ResultCode CCoordinateSystemSelect::FindZoneInGroup(const QString& groupName, const QString& zoneName) {
  return Select(ZonesOf(groupName).GetItem(zoneName));
}

// Not a pure question: it changes both m_zones and the current record, just as FindZoneInGroup
// does.
bool CCoordinateSystemSelect::ZoneInGroupExists(const QString& groupName, const QString& zoneName) {
  return Succeeded(FindZoneInGroup(groupName, zoneName));
}

ResultCode CCoordinateSystemSelect::AddZoneToGroup(const RecordPtr& zone, const QString& groupName) {
  return m_database ? ZonesOf(groupName).Add(zone) : ResultCode::Fail;
}

// The zone must be the object held in the group's list, as Remove compares identity.
ResultCode CCoordinateSystemSelect::RemoveZoneFromGroup(const RecordPtr& zone, const QString& groupName) {
  return m_database ? Remove(ZonesOf(groupName), zone) : ResultCode::Fail;
}

ResultCode CCoordinateSystemSelect::CreateZoneGroupForZone(const RecordPtr& zone, const QString& zoneName,
                                                           const QString& groupName) {
  const ResultCode result = Wrapper(RecordAs<components::ZoneRecord>(zone)).SetZoneGroupName(zoneName, groupName);
  // Runs second, so that the zone ends up with zoneName as given, and only if the group name was
  // accepted.
  if (Succeeded(result)) zone->SetName(zoneName);  // only the short name is cut
  return result;
}

// Reads m_sites as it stands and does not fetch the database, so the result is empty while no
// sites are loaded.
QStringList CCoordinateSystemSelect::ListSitesOfZone(const QString& groupName, const QString& zoneName) const {
  QStringList names;
  for (const RecordPtr& site : m_sites.GetItems()) {
    if (IsOnZone(Wrapper(site), groupName, zoneName)) names << site->GetName();
  }
  return names;
}

// Replaces the zone object held by each site with this one. The sites are found by group and zone
// name, so the record must still carry the names under which they know it. Nothing is saved here.
ResultCode CCoordinateSystemSelect::ReattachSitesToZone(const RecordPtr& record) {
  const auto zone = RecordAs<components::ZoneRecord>(record);
  if (!zone || !GetDatabase()) return ResultCode::Fail;
  for (const RecordPtr& item : m_sites.GetItems()) {
    if (!IsOnZone(Wrapper(item), Wrapper(zone).GetZoneGroupName(), zone->GetName())) continue;
    // Needs no null check, because IsOnZone has let only zone-based sites through.
    const auto site = RecordAs<components::ZoneBasedSiteRecord>(item);
    site->SetZone(zone);
    // A site that does not follow its zone keeps the geoid it has.
    if (site->GetFollowsZoneGeoid()) site->SetGeoid(zone->GetGeoid());
  }
  return ResultCode::Ok;
}

// The kind is part of the look-up, so a datum of another kind under this name is not taken.
ResultCode CCoordinateSystemSelect::FindGridDatum(const QString& name) {
  return Select(Opened(m_datums).GetItemOfType(name, components::RecordKind::GridDatum));
}

// Searches the groups in list order. A match is reported as ResultCode::False, not Ok, with the
// zone in m_current and its group's zones in m_zones.
ResultCode CCoordinateSystemSelect::FindMatchingZone(const RecordPtr& record) {
  const Wrapper wanted(record);
  const auto matches = [&wanted](const RecordPtr& zone) { return wanted.IsEquivalentTo(zone, {.geoid = true}); };
  for (const RecordPtr& group : Opened(m_zoneGroups).GetItems()) {
    m_current = group;
    if (Succeeded(LoadZonesOfGroupRecord(group)) && Succeeded(SelectFirst(m_zones, matches))) return ResultCode::False;
  }
  return ResultCode::Fail;
}

ResultCode CCoordinateSystemSelect::FindMatchingSite(const RecordPtr& record, const RecordComparison& compare) {
  const Wrapper wanted(record);
  return SelectFirst(Opened(m_sites), [&](const auto& site) { return wanted.IsSiteEqual(Wrapper(site), compare); });
}

// Datums can be equal in all but name, and then the first in the list is taken. AttachDatum
// therefore asks with names first and without them only after that fails.
ResultCode CCoordinateSystemSelect::FindMatchingDatum(const RecordPtr& record, bool compareNames) {
  const Wrapper wanted(record);
  return SelectFirst(Opened(m_datums), [&](const auto& datum) { return wanted.IsDatumEqualTo(datum, compareNames); });
}

ResultCode CCoordinateSystemSelect::FindMatchingEllipsoid(const RecordPtr& record, bool compareNames) {
  const Wrapper wanted(record);
  return SelectFirst(Opened(m_ellipsoids),
                     [&](const auto& ellipsoid) { return wanted.IsSameEllipsoidAs(ellipsoid, compareNames); });
}

ResultCode CCoordinateSystemSelect::FindMatchingGeoid(const RecordPtr& record, bool compareNames,
                                                      bool compareFileNames) {
  const Wrapper wanted(record);
  return SelectFirst(Opened(m_geoids),
                     [&](const auto& geoid) { return wanted.IsGeoidEqualTo(geoid, compareNames, compareFileNames); });
}

// The number beside each name is 0 for an RTD file. Records of the database carry their list
// position, which starts at 1, so the two can be told apart.
std::vector<ListedRecord> CCoordinateSystemSelect::ListDatumChoices(const CMorwickProjectionRecord* record) {
  std::vector<ListedRecord> choices;
  if (!m_hideRtdFiles) {
    for (const QString& file : ListFilesInFolder(GetGeodataFolder(), QString("*") + kRtdFileExtension)) {
      choices.push_back({RemoveFileExtension(file), 0});
    }
  }
  // A record that refers to an RTD file is offered RTD files only, so its choices are empty when
  // those are hidden.
  if (record && record->HasRtdReference()) return choices;
  if (record && record->HasDatum()) choices.push_back({record->GetDatumName(), 1});
  std::ranges::copy(ListRecordNames(Opened(m_datums)), std::back_inserter(choices));
  return choices;
}

// The position is that in the full list, not among the listed names. If the second of three
// records is hidden, the result holds positions 1 and 3, and GetItem still finds the right record
// with them.
std::vector<ListedRecord> CCoordinateSystemSelect::ListRecordNames(const List& list) const {
  std::vector<ListedRecord> listed;
  for (int position = 1; position <= list.GetCount(); ++position) {
    const RecordPtr record = list.GetItem(position);
    if (IsRecordListed(record)) listed.push_back({record->GetName(), position});
  }
  return listed;
}

QStringList CCoordinateSystemSelect::ListNames(const List& list) const {
  QStringList names;
  for (const ListedRecord& record : ListRecordNames(list)) names << record.name;
  return names;
}

// The hidden flag outranks all else. The wrapper is needed because a zone or site is judged by the
// name of its zone group, which decides the mode it belongs to.
bool CCoordinateSystemSelect::IsRecordListed(const RecordPtr& record) const {
  if (record->IsHidden()) return false;
  const Wrapper wrapper(record);
  switch (record->GetFamily()) {
    case RecordFamily::ZoneGroup:
      return IsZoneGroupListed(*RecordAs<ZoneGroupRecord>(record));
    case RecordFamily::Datum:
      return !IsUnsupportedKind(record->GetType()) && wrapper.GetDatum()->IsSelectable();
    case RecordFamily::Zone:
      return IsUsableZone(record) && BelongsToMode(wrapper.GetZoneGroupName());
    case RecordFamily::Site:
      return wrapper.IsZoneBasedSite() && BelongsToMode(wrapper.GetZoneGroupName());
    default:
      // Families without a rule of their own, such as geoids and ellipsoids, are listed unless
      // hidden.
      return true;
  }
}

// A group without a usable zone is left out, since choosing it would lead nowhere.
bool CCoordinateSystemSelect::IsZoneGroupListed(const ZoneGroupRecord& group) const {
  return BelongsToMode(group.GetName()) && std::ranges::any_of(group.GetZones().GetItems(), IsUsableZone);
}

// Compares two truths: in localization mode only the localization group passes, and outside it
// every group but that one.
bool CCoordinateSystemSelect::BelongsToMode(const QString& groupName) const {
  return (groupName == LocalizationGroupName()) == m_localizationMode;
}

}  // namespace corvane
