/*
 * Keeps the GNSS base, rover and static receiver in force and ties them to job records. Receivers
 * and antennas arrive as library objects, are turned into records and stored through SetupJob;
 * what stays here is mainly their ids, which are looked up in the document when needed. A base
 * needs its antenna before SetGnssBase, which stores the antenna and base records together, while
 * rover and static antennas are recorded when an observation asks for them. RebuildGnssSetup goes
 * the other way and fills the same fields from the records of the job.
 */
#include "corvane/setup/gnss_setup.h"

#include <cmath>

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/setup_job.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

using AntennaRecord = CSurveyFileRecordGpsAntenna;

// SetGnssBase adds the texts in this order, one for each flag that is set, so a kept virtual base
// whose position came from the receiver gets all three.
constexpr std::pair<GpsBaseFlag, TextId> kBaseNotes[] = {{GpsBaseFlag::FromReceiver, TextId{6591}},
                                                         {GpsBaseFlag::VirtualBase, TextId{6592}},
                                                         {GpsBaseFlag::KeepVirtualBase, TextId{4968}}};

// Allows for rounding only: heights of 1.500 and 1.501 are different antennas setups to the
// comparisons below.
constexpr double kSameHeight = 1e-12;

/// While no receiver is active, even an antenna without a height counts as set.
bool IsUsable(const CAntenna& antenna) {
  return antenna.IsSet() && antenna.IsValidToReduce();
}

// RecordedAntenna is the way back, so a field added here belongs there and in IsSameAntenna too. A
// type index of -1 is stored as 4294967295 and becomes -1 again when it is cast back.
AntennaRecord DescribeAntenna(const CAntenna& antenna, const CDbId& receiverId, AntennaMeasureType measureType) {
  AntennaRecord record;
  record.m_GpsInstrument = receiverId;
  record.m_IniType = antenna.m_name;
  record.m_IniIndex = static_cast<std::uint32_t>(antenna.m_typeIndex);
  record.m_SerialNumber = antenna.m_serialNumber;
  record.m_MeasureMethod = antenna.m_measureToIndex;
  record.m_Measured = antenna.m_measuredHeight;
  record.m_PhaseCenterOffset = antenna.m_verticalOffset;
  record.m_SlantRadius = antenna.m_slantRadius;
  record.m_MeasureType = measureType;
  return record;
}

// The measure type is left out, so records that differ in it alone count as the same. The receiver
// is included: the same antenna moved to another receiver needs a new record.
bool IsSameAntenna(const AntennaRecord& a, const AntennaRecord& b) {
  const auto agree = [&](double AntennaRecord::*length) { return IsNear(a.*length, b.*length, kSameHeight); };
  return a.m_GpsInstrument == b.m_GpsInstrument && a.m_IniType == b.m_IniType && a.m_IniIndex == b.m_IniIndex &&
         a.m_SerialNumber == b.m_SerialNumber && a.m_MeasureMethod == b.m_MeasureMethod &&
         agree(&AntennaRecord::m_Measured) && agree(&AntennaRecord::m_PhaseCenterOffset) &&
         agree(&AntennaRecord::m_SlantRadius);
}

// With a slant radius the measured length is the hypotenuse to the antenna's edge, so the vertical
// part comes from Pythagoras. Measured 1.3 with radius 0.5 gives 1.2, and an offset of 0.05 makes
// 1.25. The measured length must not be shorter than the radius.
double RecordedHeight(const AntennaRecord& antenna) {
  const double measured = antenna.m_Measured;
  const double radius = antenna.m_SlantRadius;
  return (IsSet(radius) ? std::sqrt(measured * measured - radius * radius) : measured) + antenna.m_PhaseCenterOffset;
}

// The NTRIP service counts only when the link has an address and a port of 0 or more, so a service
// left over from earlier does not mark a base that is reached another way. Mode 1 sets both
// NetworkSolution and VirtualBase, mode 0 neither, and any other mode NetworkSolution alone.
// FromReceiver is left for SetGnssBase to set.
CSurveyFileRecordGpsBase DescribeBase(const GnssBaseLink& link, const CNTRIPServiceData& service) {
  const bool overInternet = !link.ipAddress.isEmpty() && link.ipPort >= 0;
  const bool overNtrip = overInternet && service.IsValid();
  CSurveyFileRecordGpsBase base;
  base.m_BaseFlags.setFlag(GpsBaseFlag::Internet, overInternet)
      .setFlag(GpsBaseFlag::NtripService, overNtrip)
      .setFlag(GpsBaseFlag::NetworkSolution, link.networkMode != GnssBaseLink::kSingleBase)
      .setFlag(GpsBaseFlag::VirtualBase, link.networkMode == GnssBaseLink::kVirtualBase)
      .setFlag(GpsBaseFlag::KeepVirtualBase, link.keepVirtualBase);
  base.m_Corrections = link.corrections;
  base.m_StationIndex = link.stationIndex;
  base.m_IpAddress = link.ipAddress;
  base.m_IpPort = link.ipPort;
  if (overNtrip) base.m_NtripMountPoint = service.GetServiceName();
  return base;
}

/// The antenna as its record describes it, with the data of its type from the antenna file, set up for the receiver of
/// that serial number.
CAntenna RecordedAntenna(const AntennaRecord& record, const QString& receiverSerialNumber) {
  CAntenna antenna;
  antenna.m_name = record.m_IniType;
  // The name has to be filled in before this lookup, and the recorded values after it, so that
  // they prevail over those of the antenna file.
  rtkGetAntennaParameters(antenna);
  antenna.m_typeIndex = static_cast<int>(record.m_IniIndex);
  antenna.m_serialNumber = record.m_SerialNumber;
  antenna.m_measureToIndex = record.m_MeasureMethod;
  antenna.m_measureToName = rtkGetAntennaMeasureMarkName(record.m_IniType, record.m_MeasureMethod);
  antenna.m_measuredHeight = record.m_Measured;
  antenna.m_verticalOffset = record.m_PhaseCenterOffset;
  antenna.m_slantRadius = record.m_SlantRadius;
  antenna.m_brand = receiverSerialNumber;
  return antenna;
}

/// The job's records of one kind that are in force, oldest first.
template <class Record>
std::vector<const Record*> LiveRecords(const CJobFileDoc& document) {
  // The pointers refer to the document's own records and are not to be deleted. RebuildGnssSetup
  // relies on the order, since it lets the last match win.
  std::vector<const Record*> live;
  for (const Record* record : document.GetRecordIndex().FindAll<Record>()) {
    if (!record->IsDeleted()) live.push_back(record);
  }
  return live;
}

}  // namespace

std::optional<GnssReceiverIdentity> FindGnssReceiverIdentity(const QString& name, const CRtkReceiverInfo& info) {
  const ReceiverHandle receiver = rtkGetInstrument(name);
  if (!receiver) return std::nullopt;
  return GnssReceiverIdentity{
      .name = name, .brand = rtkGetBrandName(receiver), .model = rtkGetModelName(receiver), .info = info};
}

// The network mode is passed on as a number, so the settings must use the same values as the
// constants of GnssBaseLink. A station index that is not in use becomes kNoStationIndex, whatever
// number the settings still hold.
GnssBaseLink GnssBaseLinkFromSettings(const CSurveySettingsBlock& settings) {
  return {.corrections = rtkGetCorrectionFormatString(settings.m_correctionFormat),
          .networkMode = settings.m_roverOptions,
          .keepVirtualBase = settings.m_reserved,
          .stationIndex = settings.m_useStationIndex ? settings.m_stationIndex : GnssBaseLink::kNoStationIndex,
          .ipAddress = settings.m_linkText,
          .ipPort = settings.m_linkValue};
}

// Both members are references, so the job and its document must outlive this object.
GnssSetup::GnssSetup(SetupJob& job) : m_job(job), m_document(job.JobData()) {}

// The caller assigns the antenna after SetGnssRoverReceiver, so the setup can stay incomplete
// between the two steps.
bool GnssSetup::IsGnssRoverSetupComplete() const {
  return m_roverReceiverId && IsUsable(m_roverAntenna);
}

// Looked up by id at each call instead of keeping a pointer. HasGnssBase rests on this, so a base
// whose record is no longer found is no longer in force.
const CSurveyFileRecordGpsBase* GnssSetup::GetBaseRecord() const {
  return m_document.FindRecord<CSurveyFileRecordGpsBase>(m_baseId);
}

CPointRecord* GnssSetup::GetGnssBasePoint() const {
  const auto* base = GetBaseRecord();
  return base ? m_document.GetPointDatabase().FindPointById(base->m_BasePoint) : nullptr;
}

bool GnssSetup::IsGnssBaseModeOne() const {
  return HasGnssBase() && GetBaseRecord()->m_BaseFlags.testFlag(GpsBaseFlag::VirtualBase);
}

bool GnssSetup::IsGnssBaseModeOneWithOption() const {
  return IsGnssBaseModeOne() && GetBaseRecord()->m_BaseFlags.testFlag(GpsBaseFlag::KeepVirtualBase);
}

// A point found here implies a base record, which is why GetBaseRecord can be dereferenced
// unchecked. Heights are compared at the phase centre, after slant and offset are worked in. The
// type index is compared by value, so a negative one matches no stored index.
bool GnssSetup::IsGnssBaseSameAs(const QString& pointName, const CAntenna& antenna) const {
  const CPointRecord* point = GetGnssBasePoint();
  const auto* stored = point ? m_document.FindRecord<AntennaRecord>(GetBaseRecord()->m_BaseAntenna) : nullptr;
  return stored && point->GetName().compare(pointName, Qt::CaseInsensitive) == 0 &&
         std::cmp_equal(stored->m_IniIndex, antenna.m_typeIndex) &&
         stored->m_MeasureMethod == antenna.m_measureToIndex &&
         IsNear(RecordedHeight(*stored), antenna.AntennaHeightReferencePc(), kSameHeight);
}

// The empty name is turned away first because a cleared rover or base has an empty name too and
// would match it.
GnssReceiverRole GnssSetup::CompareWithGnssBaseReceiver(const QString& name) const {
  // The library knows a receiver by one name, so the serial numbers that it gives for the same name always agree;
  // names are compared as they are written.
  if (name.isEmpty()) return GnssReceiverRole::None;
  if (name == m_roverReceiverName) return GnssReceiverRole::Rover;
  if (name == m_baseReceiverName) return GnssReceiverRole::Base;
  return GnssReceiverRole::None;
}

CDbId GnssSetup::StoreReceiver(const GnssReceiverIdentity& receiver, const QString& note, bool isBase) {
  // A receiver may report fewer than two options; a missing one is stored as an empty tag and
  // value.
  const auto option = [&](int index) {
    const CRtkOptionPair* pair = receiver.info.GetOption(index);
    return pair ? *pair : CRtkOptionPair();
  };
  CSurveyFileRecordGpsInstrument record;
  record.m_ProfileName = receiver.name;
  record.m_Brand = receiver.brand;
  record.m_Model = receiver.model;
  record.m_SerialNumber = receiver.info.m_serialNumber;
  record.m_Firmware = receiver.info.m_firmware;
  record.m_Option1Tag = option(0).m_name;
  record.m_Option1 = option(0).m_value;
  record.m_Option2Tag = option(1).m_name;
  record.m_Option2 = option(1).m_value;

  const CSurveyFileRecordGpsInstrument* stored = m_job.StoreGpsInstrument(record, note, isBase);
  return stored ? stored->GetId() : CDbId();
}

// The name is taken even if the record cannot be stored; the result tells only whether there is a
// record.
bool GnssSetup::SetGnssBaseReceiver(const GnssReceiverIdentity& receiver, const QString& note) {
  m_baseReceiverName = receiver.name;
  m_baseReceiverId = StoreReceiver(receiver, note, true);
  return !m_baseReceiverId.IsNone();
}

// Refusing while a base is in force keeps the antenna held here in step with the one that the base
// record names. ClearGnssBaseSetup makes way for another.
bool GnssSetup::SetGnssBaseAntenna(const CAntenna& antenna, AntennaMeasureType measureType) {
  if (HasGnssBase()) return false;
  m_baseAntenna = antenna;
  m_baseMeasureType = measureType;
  m_hasBaseAntenna = true;
  return true;
}

// Needs the antenna from SetGnssBaseAntenna and a point that exists and has a metadata id. If a
// record cannot be stored, m_baseId stays as it was, so no base is in force and the call can be
// repeated.
bool GnssSetup::SetGnssBase(const QString& pointName, const GnssBaseLink& link, bool positionFromReceiver) {
  const CPointRecord* point = m_document.GetPointDatabase().FindPointByName(pointName);
  if (HasGnssBase() || !m_hasBaseAntenna || !point || !point->GetMetaDataId()) return false;

  CSurveyFileRecordGpsBase values = DescribeBase(link, m_ntripService);
  values.m_BaseFlags.setFlag(GpsBaseFlag::FromReceiver, positionFromReceiver);
  QStringList notes;
  for (const auto& [flag, text] : kBaseNotes) {
    if (values.m_BaseFlags.testFlag(flag)) notes << LoadResourceString(text);
  }
  // The antenna comes first because the base record refers to it by id.
  const AntennaRecord* antenna =
      m_job.StoreGpsAntenna(DescribeAntenna(m_baseAntenna, m_baseReceiverId, m_baseMeasureType), /*write=*/false);
  const CSurveyFileRecordGpsBase* base = antenna ? m_job.StoreGpsBase(point, antenna->GetId(), values, notes) : nullptr;
  if (base) m_baseId = base->GetId();
  return HasGnssBase();
}

// A complete setup is cleared first, so that the previous rover's antenna cannot pass as the new
// receiver's. This also drops the antenna record's id.
bool GnssSetup::SetGnssRoverReceiver(const GnssReceiverIdentity& receiver, const QString& note) {
  if (IsGnssSetupComplete()) ClearGnssRoverSetup();
  m_roverReceiverName = receiver.name;
  m_hasRoverNote = !note.isEmpty();
  m_roverReceiverId = StoreReceiver(receiver, note, false);
  return !m_roverReceiverId.IsNone();
}

bool GnssSetup::SetGnssStaticReceiver(const GnssReceiverIdentity& receiver, const QString& note, bool isBase) {
  m_staticReceiverId = StoreReceiver(receiver, note, isBase);
  return !m_staticReceiverId.IsNone();
}

// Passing the id by reference lets one routine serve rover and static antennas. An unchanged
// antenna yields the stored record again; a height changed from 1.8 to 2.0 writes a new one, which
// later calls then reuse. If storing fails the id becomes none, so the next call tries again.
const AntennaRecord* GnssSetup::KeepAntennaRecord(const CAntenna& antenna, const CDbId& receiverId, CDbId& antennaId) {
  if (!IsUsable(antenna)) return nullptr;
  const AntennaRecord present = DescribeAntenna(antenna, receiverId, AntennaMeasureType::Raw);
  const auto* stored = m_document.FindRecord<AntennaRecord>(antennaId);
  if (stored && IsSameAntenna(*stored, present)) return stored;
  stored = m_job.StoreGpsAntenna(present, /*write=*/true);
  antennaId = stored ? stored->GetId() : CDbId();
  return stored;
}

const AntennaRecord* GnssSetup::GetGnssRoverAntennaRecord() {
  return KeepAntennaRecord(m_roverAntenna, m_roverReceiverId, m_roverAntennaId);
}

const AntennaRecord* GnssSetup::GetGnssStaticAntennaRecord() {
  // Without a static receiver of its own, the static antenna is recorded under the rover's
  // receiver.
  return KeepAntennaRecord(m_staticAntenna, m_staticReceiverId ? m_staticReceiverId : m_roverReceiverId,
                           m_staticAntennaId);
}

void GnssSetup::RebuildGnssSetup() {
  ClearGnssSetup();
  const auto receiverOf = [&](const CDbId& id) { return m_document.FindRecord<CSurveyFileRecordGpsInstrument>(id); };

  // The base last recorded on a point that the job still holds, with its antenna.
  const CSurveyFileRecordGpsBase* base = nullptr;
  const AntennaRecord* baseAntenna = nullptr;
  // The loop runs to the end, so the newest base that passes the check replaces the older ones; a
  // newer one whose point or antenna is gone is passed over.
  for (const auto* each : LiveRecords<CSurveyFileRecordGpsBase>(m_document)) {
    const auto* antenna = m_document.FindRecord<AntennaRecord>(each->m_BaseAntenna);
    if (!antenna || !m_document.GetPointDatabase().FindPointById(each->m_BasePoint)) continue;
    base = each;
    baseAntenna = antenna;
  }
  if (base) {
    // The base is taken up even if its receiver's record is not found; its receiver then has no id
    // and an empty name.
    const auto* receiver = receiverOf(baseAntenna->m_GpsInstrument);
    m_baseReceiverId = receiver ? receiver->GetId() : CDbId();
    m_baseReceiverName = receiver ? receiver->m_ProfileName : QString();
    m_baseAntenna = RecordedAntenna(*baseAntenna, receiver ? receiver->m_SerialNumber : QString());
    m_baseMeasureType = baseAntenna->m_MeasureType;
    m_hasBaseAntenna = true;
    m_baseId = base->GetId();
  }

  // The rover is the receiver recorded last after the base, other than the base's own, with the antenna that was
  // recorded for it last.
  const CSurveyFileRecordGpsInstrument* rover = nullptr;
  for (const auto* each : LiveRecords<CSurveyFileRecordGpsInstrument>(m_document)) {
    // Relies on ids rising in the order of recording. With the base's receiver as 10, the base as
    // 12 and receivers 14 and 17 after it, the rover is 17. Without a base, any live receiver
    // qualifies.
    if (base && (each->GetId() < base->GetId() || each->GetId() == m_baseReceiverId)) continue;
    rover = each;
  }
  if (!rover) return;
  m_roverReceiverName = rover->m_ProfileName;
  m_roverReceiverId = rover->GetId();
  for (const auto* each : LiveRecords<AntennaRecord>(m_document)) {
    if (each->m_GpsInstrument != m_roverReceiverId || (baseAntenna && each->GetId() == baseAntenna->GetId())) continue;
    m_roverAntenna = RecordedAntenna(*each, rover->m_SerialNumber);
    // Keeping the id lets KeepAntennaRecord reuse this record while the antenna stays unchanged,
    // instead of writing it again.
    m_roverAntennaId = each->GetId();
    m_roverAntennaRebuilt = true;
  }
}

void GnssSetup::ClearGnssSetup() {
  ClearGnssBaseSetup(true);
  m_ntripService.InitData();
}

// Without `all` the base's receiver stays registered, so another base can follow with just
// SetGnssBaseAntenna and SetGnssBase. The measure type needs no reset, because it is read only
// once m_hasBaseAntenna is set again.
void GnssSetup::ClearGnssBaseSetup(bool all) {
  if (all) {
    m_baseReceiverId = {};
    m_baseReceiverName.clear();
  }
  m_baseId = {};
  m_hasBaseAntenna = false;
  m_baseAntenna.InitData();
  m_startedBaseAntenna.InitData();
  m_startedBasePosition.SetNull();
  ClearGnssRoverSetup();
}

// Resetting m_toldFarFromSite lets the surveyor be told again with the next rover. The antenna
// record's id goes with the antenna, so the next observation looks for no earlier record.
void GnssSetup::ClearGnssRoverSetup() {
  m_toldFarFromSite = false;
  m_roverReceiverName.clear();
  m_roverAntennaRebuilt = false;
  m_roverAntenna.InitData();
  m_roverReceiverId = m_roverAntennaId = CDbId();
}

// Neither ClearGnssSetup nor RebuildGnssSetup touches the static receiver, so a caller that wants
// it gone as well must call this too.
void GnssSetup::ResetGnssStaticReceiver() {
  m_staticAntenna.InitData();
  m_staticReceiverId = m_staticAntennaId = CDbId();
}

}  // namespace corvane
