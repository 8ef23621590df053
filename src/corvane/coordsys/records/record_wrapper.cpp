// The held record, its names and sub-records, its geoid, and the files that it needs.
#include "corvane/coordsys/records/record_wrapper.h"

#include "branding/branding_info.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/coordsys/system_tolerances.h"

namespace corvane {
namespace {

using components::RecordAs;
using components::RecordKind;

QString NameOf(const RecordPtr& record) {
  return record ? record->GetName() : QString();
}

ResultCode Rename(const RecordPtr& record, const QString& name) {
  if (!record) return ResultCode::Fail;
  SetRecordName(*record, name);
  return ResultCode::Ok;
}

}  // namespace

// Shares the other's record rather than cloning it. When the other holds none, this wrapper keeps
// its own record and the RTD file that goes with it, but still takes over the option and the flag.
CMorwickProjectionRecord& CMorwickProjectionRecord::operator=(const Wrapper& other) {
  AttachRecord(other.m_pRecord);
  m_wRecordOption = other.m_wRecordOption;
  m_bRecordFlag = other.m_bRecordFlag;
  if (other.m_pRecord) m_pRtdFile = other.m_pRtdFile;
  return *this;
}

void CMorwickProjectionRecord::AttachRecord(const RecordPtr& record) {
  if (record) m_pRecord = record;
}

CMorwickProjectionRecord CMorwickProjectionRecord::GetZoneRecord() const {
  Wrapper copy = *this;
  // Without the clone, changes made through the copy would reach the record held here. A site is
  // cloned as a site, not reduced to its zone.
  copy.m_pRecord = components::CloneOf(m_pRecord);
  return copy;
}

RecordKind CMorwickProjectionRecord::GetKind() const {
  return m_pRecord ? m_pRecord->GetType() : RecordKind::None;
}

ZoneType CMorwickProjectionRecord::GetZoneKind() const {
  const auto zone = GetZone();
  // Without a zone the answer is ScaleOnly, so that value alone does not prove that there is a
  // zone.
  return zone ? static_cast<ZoneType>(zone->GetType()) : ZoneType::ScaleOnly;
}

bool CMorwickProjectionRecord::IsZoneOrSite() const {
  return IsZoneBasedSite() || FamilyOf(GetKind()) == components::RecordFamily::Zone;
}

bool CMorwickProjectionRecord::IsZoneBasedSite() const {
  return GetKind() == RecordKind::ZoneBasedSite;
}

bool CMorwickProjectionRecord::IsCommonKind() const {
  switch (GetKind()) {
    case RecordKind::Ellipsoid:
    case RecordKind::MolodenskyDatum:
    case RecordKind::SevenParameterDatum:
    case RecordKind::GridDatum:
    case RecordKind::GridGeoid:
    case RecordKind::ZoneGroup:
      return true;
    default:
      // A site is judged by the kind of its zone. A record without a zone arrives as ScaleOnly,
      // whose parameter mask is empty, and so is not common.
      return IsCommonZoneKind(GetZoneKind());
  }
}

bool CMorwickProjectionRecord::IsLocalizationModeRecord() const {
  return EqualsIgnoringCase(GetZoneGroupName(),
                            branding::CHvnBrandingInfo::Instance()->GetHvnLocalizationModeZoneGroupName());
}

bool CMorwickProjectionRecord::IsComplete() const {
  // This test comes first: a localization record counts as complete by its horizontal adjustment
  // alone, whatever the state of an RTD file. Otherwise a record that refers to an RTD file needs
  // that file, and any other only has to exist.
  if (IsLocalizationModeRecord()) return HasHorizontalAdjustment();
  return HasRtdReference() ? HasRtdFile() : HasRecord();
}

QString CMorwickProjectionRecord::GetName() const {
  return NameOf(m_pRecord);
}

QString CMorwickProjectionRecord::GetZoneName() const {
  return NameOf(GetZone());
}

QString CMorwickProjectionRecord::GetZoneGroupName() const {
  return NameOf(GetZoneGroupObject());
}

QString CMorwickProjectionRecord::GetNotes() const {
  return m_pRecord ? m_pRecord->GetNotes() : QString();
}

ResultCode CMorwickProjectionRecord::SetNotes(const QString& notes) {
  if (!m_pRecord) return ResultCode::Fail;
  m_pRecord->SetNotes(notes);
  return ResultCode::Ok;
}

ResultCode CMorwickProjectionRecord::SetName(const QString& name) {
  return Rename(m_pRecord, name);
}

ResultCode CMorwickProjectionRecord::SetZoneName(const QString& name) {
  // For a bare zone this is the held record itself, so GetName changes too; for a site only the
  // zone inside it is renamed.
  return Rename(GetZone(), name);
}

ResultCode CMorwickProjectionRecord::SetZoneGroupName(const QString& recordName, const QString& groupName) {
  const auto zone = GetZone();
  if (!zone) return ResultCode::Fail;
  // A new group replaces the old one instead of renaming it, so another zone that shares the old
  // group keeps its group name.
  zone->SetZoneGroup(MakeNamedRecord<components::ZoneGroupRecord>(groupName));
  return SetName(recordName);
}

std::shared_ptr<components::ZoneBasedSiteRecord> CMorwickProjectionRecord::GetSite() const {
  return RecordAs<components::ZoneBasedSiteRecord>(m_pRecord);
}

std::shared_ptr<components::ZoneRecord> CMorwickProjectionRecord::GetZone() const {
  const auto site = GetSite();
  return site ? site->GetZone() : RecordAs<components::ZoneRecord>(m_pRecord);
}

std::shared_ptr<components::ZoneGroupRecord> CMorwickProjectionRecord::GetZoneGroupObject() const {
  const auto zone = GetZone();
  return zone ? zone->GetZoneGroup() : nullptr;
}

// Gives the object whose datum applies: a site only if it has a datum of its own, otherwise the
// zone. GetDatum, and GetEllipsoid through it, rest on this choice.
std::shared_ptr<components::CoordinateSystemRecord> CMorwickProjectionRecord::GetProjection() const {
  if (const auto site = GetSite(); site && site->GetOwnDatum()) return site;
  return GetZone();
}

std::shared_ptr<components::CoordinateSystemRecord> CMorwickProjectionRecord::GetGeoidProjection() const {
  if (const auto site = GetSite(); site && !site->GetFollowsZoneGeoid()) return site;
  return GetZone();
}

std::shared_ptr<components::DatumRecord> CMorwickProjectionRecord::GetDatum() const {
  const auto system = GetProjection();
  // The held record is tried as a datum only when there is no zone or site to ask. A system
  // without a datum gives null. GetEllipsoid and GetGeoid fall back in the same way.
  return system ? system->GetDatum() : RecordAs<components::DatumRecord>(m_pRecord);
}

std::shared_ptr<components::EllipsoidRecord> CMorwickProjectionRecord::GetEllipsoid() const {
  const auto datum = GetDatum();
  return datum ? datum->GetEllipsoid() : RecordAs<components::EllipsoidRecord>(m_pRecord);
}

std::shared_ptr<components::GeoidRecord> CMorwickProjectionRecord::GetGeoid() const {
  const auto system = GetGeoidProjection();
  return system ? system->GetGeoid() : RecordAs<components::GeoidRecord>(m_pRecord);
}

QString CMorwickProjectionRecord::GetGeoidName() const {
  return NameOf(GetGeoid());
}

QString CMorwickProjectionRecord::GetGeoidFileName() const {
  const auto grid = RecordAs<components::GridGeoidRecord>(GetGeoid());
  return grid ? grid->GetGridFile() : QString();
}

bool CMorwickProjectionRecord::HasNoGeoidFile() const {
  const QString fileName = GetGeoidFileName();
  return fileName.isEmpty() || fileName == kNoGeoidFileName;
}

ResultCode CMorwickProjectionRecord::SetGeoid(const QString& name, const QString& fileName) {
  // A held grid geoid has no system to be attached to, so a new record takes its place, and other
  // wrappers that share the old one do not see the change.
  if (GetKind() != RecordKind::GridGeoid) return SetGeoidObject(MakeGridGeoid(name, fileName));
  ReplaceWithGridGeoid(name, fileName);
  return ResultCode::Ok;
}

ResultCode CMorwickProjectionRecord::SetGeoidObject(std::shared_ptr<components::GeoidRecord> geoid) {
  const auto system = GetGeoidProjection();
  if (!system) return ResultCode::Fail;
  // For a site that follows its zone's geoid, the system is the zone, so the change shows wherever
  // that zone is shared.
  system->SetGeoid(std::move(geoid));
  return ResultCode::Ok;
}

ResultCode CMorwickProjectionRecord::AttachGeoidRecord(const RecordPtr& record) {
  auto geoid = RecordAs<components::GeoidRecord>(record);
  return geoid ? SetGeoidObject(std::move(geoid)) : ResultCode::Fail;
}

void CMorwickProjectionRecord::ReplaceWithGridGeoid(const QString& name, const QString& fileName) {
  m_pRecord = MakeGridGeoid(name, fileName);
}

bool CMorwickProjectionRecord::CheckGeoidFile(const QString& folder) const {
  return !HasGeoid() || FileExistsInFolder(folder, GetGeoidFileName());
}

// Puts the names in the output before testing them, so after a failure the caller can see which
// files were wanted. The British grid needs both of its files and a projection grid only the
// first, while a shift grid is looked for with zones of any kind.
bool CMorwickProjectionRecord::CheckZoneFiles(const QString& folder, ZoneGridFiles& names) const {
  if (!GetZone()) return false;
  names = GetZoneGridFileNames();
  const bool british = GetZoneKind() == ZoneType::UnitedKingdomNationalGrid;
  const bool needsFirst = british || GetZoneKind() == ZoneType::ProjectionGrid;
  if (needsFirst && !FileExistsInFolder(folder, names.first)) return false;
  if (british && !FileExistsInFolder(folder, names.second)) return false;

  // Overwrites the second grid file's name, which is why that file has to be tested above. After
  // success the caller finds the shift grid's name here.
  names.second = GetShiftGridFileName();
  return names.second.isEmpty() || FileExistsInFolder(folder, names.second);
}

bool CMorwickProjectionRecord::CheckDatumFiles(const QString& folder, GridDatumFiles& names) const {
  if (HasRtdReference()) {
    // The designated initializer also clears the other two names. An empty RTD name passes, as
    // there is no file to look for.
    names = {.latitude = GetRtdFileName()};
    return names.latitude.isEmpty() || FileExistsInFolder(folder, names.latitude);
  }
  const auto files = GetGridDatumFiles();
  // A datum without grid files needs none, and the caller's names stay untouched in this case.
  if (!files) return true;
  names = *files;
  return FileExistsInFolder(folder, names.latitude) && FileExistsInFolder(folder, names.longitude) &&
         (!names.vertical || FileExistsInFolder(folder, *names.vertical));
}

}  // namespace corvane
