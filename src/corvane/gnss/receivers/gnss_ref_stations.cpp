/*
 * Merges the GNSS bases of the open job and the sections of the stations file into one list and
 * keeps that list and the file in step. Job bases enter through UpdateFromBaseRecord, file
 * sections through LoadStoredStations. A job station holds the id of its base record, and its
 * getters look the values up in the document on each call; a stored station holds plain numbers.
 * Searches compare the resolved values, so both kinds can be matched with each other. Methods that
 * add, rename or delete a section also list the section names again, because the loops over the
 * file walk that list.
 */
#include "corvane/gnss/receivers/gnss_ref_stations.h"

#include <numbers>

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/point_record.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/text/numbers.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr auto kFileName = "RefStations.ini";
// These keys are the file's format. Changing one makes existing files read as if the value were
// missing: a number then loads as unset and no error is reported.
constexpr auto kMountPointKey = "MountPointName";
constexpr auto kNtripKey = "IsNtrip";
constexpr auto kLatitudeKey = "Lat";
constexpr auto kLongitudeKey = "Lng";
constexpr auto kHeightKey = "Ht";
constexpr auto kAntennaTypeKey = "AntennaType";
constexpr auto kMeasureToKey = "MeasureToMark";
constexpr auto kAntennaHeightKey = "AntHeight";

/// What a stored station can hold: a latitude within the poles and a longitude within a turn either way, in radians;
/// a height within 20 km of the ellipsoid and an antenna height within what the antenna height dialog takes, in metres.
constexpr auto kLatitudeRange = platform::NumberRange::Between(-std::numbers::pi / 2, std::numbers::pi / 2);
constexpr auto kLongitudeRange = platform::NumberRange::Between(-2 * std::numbers::pi, 2 * std::numbers::pi);
constexpr auto kHeightRange = platform::NumberRange::Between(-20000, 20000);
constexpr auto kAntennaHeightRange = platform::NumberRange::Between(-99, 99);
constexpr std::int64_t kMostMarks = 99;

constexpr TextId kAlreadyStored{7140};
constexpr TextId kStoreFailed{7141};

/// The reference stations file as read at the first use of the run.
std::unique_ptr<CGnssRefStationManager>& TheManager() {
  static framework::RunMemory<std::unique_ptr<CGnssRefStationManager>> manager;
  return *manager;
}

CCorvaneDoc* Document() {
  return GetJobDocument();
}

// Null both when no job is open and when the job has no such point, so a point that is found also
// proves that a document is open.
const CPointRecord* FindPoint(const CDbId& id) {
  const CCorvaneDoc* document = Document();
  return document ? document->GetPointDatabase().FindPointById(id) : nullptr;
}

// The name and type index are filled in before rtkGetAntennaParameters, which completes the
// antenna from them.
CAntenna AntennaFromRecord(const CSurveyFileRecordGpsAntenna& record) {
  CAntenna antenna;
  antenna.m_name = record.m_IniType;
  antenna.m_typeIndex = static_cast<int>(record.m_IniIndex);
  antenna.m_measuredHeight = record.m_Measured;
  antenna.m_measureToIndex = record.m_MeasureMethod;
  rtkGetAntennaParameters(antenna);
  return antenna;
}

/// A base whose virtual station is not to be kept.
bool IsPassingVirtualBase(const CSurveyFileRecordGpsBase& base) {
  return base.m_BaseFlags.testFlag(GpsBaseFlag::VirtualBase) &&
         !base.m_BaseFlags.testFlag(GpsBaseFlag::KeepVirtualBase);
}

// Works on resolved values, so a job station and a stored one can match. Both parts must agree:
// two antennas on one mark count as two stations.
bool SamePlaceAndAntenna(const CGnssRefStnData& one, const CGnssRefStnData& other) {
  return one.GetPosition().IsWithinTolerance(other.GetPosition(), CGnssRefStationManager::kSamePlace) &&
         one.GetAntenna() == other.GetAntenna();
}

/// A length or angle of a station's section: unset when the key is missing or empty; none when it is not wholly a
/// number within the range, as "1,85" would read as an antenna height of 1 m and "abc" as a latitude of 0, and a base
/// started on the station would put every point measured from it off by as much.
std::optional<double> ReadStationNumber(const CIniFile& file, const QString& section, const char* key,
                                        const platform::NumberRange& range) {
  const std::optional<QString> text = file.GetString(section, key);
  // Unset is a value here, not a failure: a section without a height still loads, while one whose
  // height is "abc" is refused.
  if (!text || text->trimmed().isEmpty()) return platform::kUnset;
  return platform::ReadNumber(*text, range).value;
}

/// The mark that the antenna height is measured to: 0 when the key is missing; none when it is no whole number.
std::optional<int> ReadMark(const CIniFile& file, const QString& section) {
  const std::optional<QString> text = file.GetString(section, kMeasureToKey);
  if (!text) return 0;
  // Accepts -1 to 99, so "100" gives none and the whole station is refused.
  const auto mark = platform::ReadIntegerNumber(*text, -1, kMostMarks).value;
  return mark ? std::optional(static_cast<int>(*mark)) : std::nullopt;
}

}  // namespace

// Looked up afresh on each call, so a station never holds a pointer into the document. Null for a
// stored station, with no job open, or when the record is not found; the getters then fall back on
// the station's own fields.
const CSurveyFileRecordGpsBase* CGnssRefStnData::FindBaseRecord() const {
  const CCorvaneDoc* document = Document();
  return document && IsJobStation() ? document->FindRecord<CSurveyFileRecordGpsBase>(m_baseRecord) : nullptr;
}

void CGnssRefStnData::GetPosition(double& latitude, double& longitude, double& height) const {
  const CLocation position = GetPosition();
  latitude = position.x;
  longitude = position.y;
  height = position.z;
}

CLocation CGnssRefStnData::GetPosition() const {
  if (const CSurveyFileRecordGpsBase* base = FindBaseRecord()) {
    if (const CPointRecord* point = FindPoint(base->m_BasePoint)) return point->GetGeodeticPosition();
  }
  // UpdateFromBaseRecord leaves these fields unset in a job station, so a job station whose base
  // point is gone reports an unset position, not an old one.
  return {m_latitude, m_longitude, m_height};
}

bool CGnssRefStnData::SetPosition(double latitude, double longitude, double height) {
  if (IsJobStation()) return false;
  m_latitude = latitude;
  m_longitude = longitude;
  m_height = height;
  return true;
}

CAntenna CGnssRefStnData::GetAntenna() const {
  if (const CSurveyFileRecordGpsBase* base = FindBaseRecord()) {
    // Document() needs no check here: FindBaseRecord gives a record only when a document is open.
    if (const auto* record = Document()->FindRecord<CSurveyFileRecordGpsAntenna>(base->m_BaseAntenna))
      return AntennaFromRecord(*record);
  }
  return m_antenna;
}

bool CGnssRefStnData::SetAntenna(const QString& type, double height, int measureTo) {
  if (IsJobStation()) return false;
  m_antenna.InitData();
  m_antenna.m_name = type;
  m_antenna.m_measuredHeight = height;
  m_antenna.m_measureToIndex = measureTo;
  rtkGetAntennaParameters(m_antenna);
  return true;
}

// Turns what may be a live view of the job into fixed numbers, so later changes to the job no
// longer reach the copy. The other station must be a different object: the record id is cleared
// before the position and antenna are resolved.
void CGnssRefStnData::CopyFrom(const CGnssRefStnData& other) {
  m_name = other.m_name;
  m_mountPoint = other.m_mountPoint;
  m_ntrip = other.m_ntrip;
  m_baseRecord = CDbId();
  other.GetPosition(m_latitude, m_longitude, m_height);
  m_antenna = other.GetAntenna();
}

CGnssRefStationManager::CGnssRefStationManager() {
  m_file.SetFileNextToProgram(kFileName);
  // A file that cannot be opened still gives a usable manager, which starts with no sections.
  if (!m_file.Open()) std::ignore = m_file.OpenEmpty();
  m_file.ListSectionNames();
}

CGnssRefStationManager::~CGnssRefStationManager() {
  m_stations.clear();
  // Each change is saved at once, and a failure was told then; this is one more try.
  if (m_file.IsChanged()) std::ignore = m_file.Save();
  m_file.Close();
}

// Appends without clearing the list, so a second call without Clear in between would list each
// stored station twice. The unreadable names last until they are taken, hence the check for
// repeats.
void CGnssRefStationManager::LoadStoredStations() {
  for (const QString& name : m_file.GetSectionNames()) {
    auto station = std::make_unique<CGnssRefStnData>();
    if (ReadStation(name, *station)) {
      m_stations.push_back(std::move(station));
    } else if (!m_unreadable.contains(name)) {
      // Its section stays in the file as it is, for the surveyor to correct.
      m_unreadable.append(name);
    }
  }
}

bool CGnssRefStationManager::IsValidStationName(const QString& name) {
  return IsValidPointName(name);
}

// The values are resolved first, so a job station is written as plain numbers. The writes stop at
// the first failure, and the file is saved only when something in it changed. False means that a
// value could not be written or the save failed.
bool CGnssRefStationManager::WriteStation(const QString& name, const CGnssRefStnData& station) {
  const CLocation position = station.GetPosition();
  const CAntenna antenna = station.GetAntenna();
  const bool written =
      m_file.WriteString(name, kMountPointKey, station.m_mountPoint) &&
      m_file.WriteString(name, kNtripKey, station.m_ntrip ? "true" : "false") &&
      m_file.WriteDouble(name, kLatitudeKey, position.x) && m_file.WriteDouble(name, kLongitudeKey, position.y) &&
      m_file.WriteDouble(name, kHeightKey, position.z) && m_file.WriteString(name, kAntennaTypeKey, antenna.m_name) &&
      m_file.WriteInt(name, kMeasureToKey, antenna.m_measureToIndex) &&
      m_file.WriteDouble(name, kAntennaHeightKey, antenna.m_measuredHeight);
  if (!written || (m_file.IsChanged() && !m_file.Save())) return false;
  m_file.ListSectionNames();
  return true;
}

bool CGnssRefStationManager::ReadStation(const QString& name, CGnssRefStnData& station) const {
  // Also clears the base record id; with one set, SetPosition and SetAntenna below would refuse
  // the values.
  station.Reset();
  if (!m_file.SectionExists(name)) return false;
  station.m_name = name;
  station.m_mountPoint = m_file.GetString(name, kMountPointKey, QString());
  // Only the exact word counts.
  station.m_ntrip = m_file.GetString(name, kNtripKey, QString()) == u"true";
  const std::optional<double> latitude = ReadStationNumber(m_file, name, kLatitudeKey, kLatitudeRange);
  const std::optional<double> longitude = ReadStationNumber(m_file, name, kLongitudeKey, kLongitudeRange);
  const std::optional<double> height = ReadStationNumber(m_file, name, kHeightKey, kHeightRange);
  const std::optional<double> antennaHeight = ReadStationNumber(m_file, name, kAntennaHeightKey, kAntennaHeightRange);
  const std::optional<int> mark = ReadMark(m_file, name);
  // Tests whether each value could be read, not whether it is set: a missing key passes as unset.
  // A latitude typed in degrees, such as 47.5, lies above the limit of about 1.5708 and refuses
  // the whole section.
  if (!latitude || !longitude || !height || !antennaHeight || !mark) {
    station.Reset();
    return false;
  }
  station.SetPosition(*latitude, *longitude, *height);
  station.SetAntenna(m_file.GetString(name, kAntennaTypeKey, QString()), *antennaHeight, *mark);
  return true;
}

// The file is changed first, then the loaded station. False can therefore also mean that the
// section was renamed but no loaded station had the old name, as with a section that could not be
// read.
bool CGnssRefStationManager::RenameStation(const QString& oldName, const QString& newName) {
  if (!m_file.SectionExists(oldName) || !m_file.RenameSection(oldName, newName)) return false;
  m_file.ListSectionNames();
  CGnssRefStnData* stored = FindStationByName(oldName);
  if (!stored) return false;
  stored->m_name = newName;
  return true;
}

bool CGnssRefStationManager::DeleteStation(const QString& name) {
  if (!m_file.SectionExists(name)) return false;
  m_file.DeleteSection(name);
  m_file.ListSectionNames();
  if (const CGnssRefStnData* stored = FindStationByName(name)) {
    // Compares addresses, so exactly the station found is removed. The pointer is dead after this
    // line.
    std::erase_if(m_stations, [stored](const auto& station) { return station.get() == stored; });
  }
  // False here means that only the save failed: the station is already gone from the list and from
  // the file in memory, and the destructor tries the save again.
  return m_file.Save();
}

// The counter is added to the original name, not to the last try: with "Base" and "Base_1" taken,
// the result is "Base_2".
QString CGnssRefStationManager::FreeSectionName(const QString& name) const {
  QString free = name;
  for (int counter = 1; m_file.SectionExists(free); ++counter) free = QString("%1_%2").arg(name).arg(counter);
  return free;
}

void CGnssRefStationManager::UpdateFromBaseRecord(const CSurveyFileRecordGpsBase& base, bool store) {
  if (IsPassingVirtualBase(base)) return;
  const CPointRecord* point = FindPoint(base.m_BasePoint);
  if (!point) return;
  CGnssRefStnData* station = nullptr;
  // Matches by base point, not by record: a second base record on the same point takes over the
  // existing station instead of adding another. The document needs no check, since the point was
  // found in it.
  for (const auto& candidate : m_stations) {
    const CCorvaneDoc* document = Document();
    const auto* record =
        candidate->IsJobStation() ? document->FindRecord<CSurveyFileRecordGpsBase>(candidate->m_baseRecord) : nullptr;
    if (record && record->m_BasePoint == base.m_BasePoint) {
      station = candidate.get();
      station->Reset();
      break;
    }
  }
  if (!station) station = m_stations.emplace_back(std::make_unique<CGnssRefStnData>()).get();
  station->m_baseRecord = base.GetId();
  station->m_name = point->GetName();
  station->m_ntrip = base.m_BaseFlags.testFlag(GpsBaseFlag::NtripService);
  if (station->m_ntrip) station->m_mountPoint = base.m_NtripMountPoint;
  if (!store || !station->m_ntrip) return;

  CGnssRefStnData scratch;
  // Compares with the sections of the file, not with the loaded stations as AddStoredStation does.
  // Sections that cannot be read never match.
  for (const QString& name : m_file.GetSectionNames()) {
    if (ReadStation(name, scratch) && SamePlaceAndAntenna(*station, scratch)) return;
  }
  const QString name = FreeSectionName(point->GetName());
  std::ignore = WriteStation(name, *station);  // a convenience for later jobs; this one keeps its base record
  // The vector holds owning pointers, so the station pointer stays good when the list grows. The
  // copy joins the list even if the write failed.
  auto copy = std::make_unique<CGnssRefStnData>();
  copy->CopyFrom(*station);
  copy->m_name = name;
  m_stations.push_back(std::move(copy));
}

void CGnssRefStationManager::AddStoredStation(const CGnssRefStnData& station) {
  for (const auto& stored : m_stations) {
    // Job stations are passed over; otherwise a base of the open job would match itself and could
    // never be stored.
    if (stored->IsJobStation() || !SamePlaceAndAntenna(*stored, station)) continue;
    MessageBoxTextType(FormatResourceStringValue(kAlreadyStored, stored->m_name), MessageStyle::Warning);
    return;
  }
  auto copy = std::make_unique<CGnssRefStnData>();
  copy->CopyFrom(station);
  // A free name keeps the write from overwriting another station's section.
  copy->m_name = FreeSectionName(station.m_name);
  CGnssRefStnData& added = *m_stations.emplace_back(std::move(copy));
  // The station is already in the list, so after a failed write it stays available for this run.
  if (!WriteStation(added.m_name, added)) MessageBoxByIdType(kStoreFailed, MessageStyle::Error);
}

// Compares the point's present name in the job, not the name kept in the station, so a point
// renamed since is found under its new name.
CGnssRefStnData* CGnssRefStationManager::FindStationByPointName(const QString& name) const {
  for (const auto& station : m_stations) {
    if (!station->IsJobStation()) continue;
    const CCorvaneDoc* document = Document();
    const auto* base = document ? document->FindRecord<CSurveyFileRecordGpsBase>(station->m_baseRecord) : nullptr;
    const CPointRecord* point = base ? FindPoint(base->m_BasePoint) : nullptr;
    if (point && point->GetName().compare(name, Qt::CaseInsensitive) == 0) return station.get();
  }
  return nullptr;
}

// The counterpart for stored stations; a job station of the same name is never returned.
CGnssRefStnData* CGnssRefStationManager::FindStationByName(const QString& name) const {
  for (const auto& station : m_stations) {
    if (!station->IsJobStation() && station->m_name.compare(name, Qt::CaseInsensitive) == 0) return station.get();
  }
  return nullptr;
}

bool CGnssRefStationManager::IsAlreadyCollected(const CGnssRefStnData& station,
                                                const std::vector<const CGnssRefStnData*>& collected) const {
  return std::ranges::any_of(collected,
                             [&](const CGnssRefStnData* other) { return SamePlaceAndAntenna(station, *other); });
}

void CGnssRefStationManager::FindStationsAt(const CLocation& position, const CAntenna& antenna,
                                            QStringList& names) const {
  std::vector<const CGnssRefStnData*> collected;
  CLocation phaseCentre = position;
  const bool withAntenna = antenna.IsSet();
  // From here on this holds the mark's position, despite its name: a height of 152.000 with the
  // phase centre 2.000 above the mark becomes 150.000, which is comparable with the stations'
  // heights.
  if (withAntenna) phaseCentre.z = position.z - antenna.AntennaHeightBroadcastPc();
  for (const auto& station : m_stations) {
    const CLocation at = station->GetPosition();
    // The first test takes the position as given; the height reduced to the mark counts only in
    // the next one. Among stations with the same place and antenna, the one earliest in the list
    // gives the name.
    if (!position.IsWithinGeodeticDistance(at, kSamePlace) || IsAlreadyCollected(*station, collected)) continue;
    if (withAntenna && !phaseCentre.IsWithinTolerance(at, kSamePlace)) continue;
    collected.push_back(station.get());
    names.append(station->m_name);
  }
}

void CGnssRefStationManager::FindStationsNear(const CLocation& position, QStringList& names) const {
  std::vector<const CGnssRefStnData*> collected;
  for (const auto& station : m_stations) {
    if (!position.IsWithinTolerance(station->GetPosition(), kNear) || IsAlreadyCollected(*station, collected)) continue;
    collected.push_back(station.get());
    // Names are added to what the caller's list already holds; it is not cleared first.
    names.append(station->m_name);
  }
}

// Opens the file on the first call but loads no stations; LoadStoredStations does that. A call
// after the release would make a new manager with an empty list.
CGnssRefStationManager& GetGnssRefStationManager() {
  std::unique_ptr<CGnssRefStationManager>& manager = TheManager();
  if (!manager) manager = std::make_unique<CGnssRefStationManager>();
  return *manager;
}

// Runs the destructor, which saves remaining changes, and ends every reference and station pointer
// obtained from the manager.
void ReleaseGnssRefStationManager() {
  TheManager().reset();
}

}  // namespace corvane
