#include "corvane/format/gnss_receiver_state.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/raw_logging_interval.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "rtk/antennas/antenna.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr TextId kPortNotOpened{6171};
constexpr TextId kUseReceiverAsRover{7819};
constexpr TextId kRoverNotRecorded{3875};
constexpr TextId kRoverAntennaNote{7058};
constexpr TextId kNoTransformationNote{7060};
constexpr TextId kAntennaWithMeasure{1999};
constexpr TextId kSlantOffsets{2148};
constexpr TextId kSlantOffsetsUnknown{1643};
constexpr TextId kVerticalOffset{1698};
constexpr TextId kVerticalOffsetUnknown{2567};
constexpr TextId kNotAJobPoint{3569};
constexpr TextId kGnssPoint{6599};
constexpr TextId kNoCoordinates{2742};
constexpr TextId kIsGnssBase{1819};
constexpr TextId kCalibrationPartnerExists{7048};
constexpr TextId kAverageLabel{4974};
constexpr TextId kReplaceLabel{1641};
constexpr TextId kMeasureControl{6602};
constexpr TextId kVentrixNotice{2748};
constexpr TextId kSiteIdChangedNote{1827};
constexpr TextId kSiteIdChanged{3052};
constexpr TextId kLoggingSiteIdChanged{3414};
constexpr TextId kPostProcessSessionNote{1586};

constexpr int kAntennaDecimals = 3;

ReceiverHandle ActiveReceiver() {
  return rtkGetInstrument({});
}

bool HasCapability(rtkReceiverCaps capability) {
  return rtkGetCaps(ActiveReceiver(), capability) != 0;
}

GnssSetup& Gnss() {
  return GetJobDocument()->GetCurrentSetup().GetGnssSetup();
}

bool IsCoordinateSystemReady() {
  return GetJobDocument()->GetCurrentSetup().GetProjectionEngine().HasUsableCoordinateSystem();
}

/// The receiver is the rover that the job recorded, with an antenna.
bool IsRecordedRover(const GnssSetup& gnss) {
  return gnss.m_roverAntenna.IsSet() && gnss.GetRoverReceiverName() == rtkGetActiveInstrumentName();
}

/// The receiver's identity, or nothing after telling the surveyor why not.
std::optional<GnssReceiverIdentity> ReadReceiverIdentity() {
  CRtkReceiverInfo info;
  if (!CheckRtkResultWithDetail(rtkGetReceiverInfo(ActiveReceiver(), info), LoadResourceString(kPortNotOpened)))
    return {};
  return FindGnssReceiverIdentity(rtkGetActiveInstrumentName(), info);
}

/// Gives the receiver its antenna with its own serial number, and records both as the job's rover.
bool RecordRover(const GnssReceiverIdentity& identity) {
  const ReceiverHandle receiver = ActiveReceiver();
  CAntenna antenna;
  if (rtkGetReceiverAntenna(receiver, antenna) != rtkReceiverError::Ok || !antenna.IsSet()) return false;
  antenna.m_brand = rtkGetSerialNumber(receiver);
  if (rtkSetReceiverAntenna(receiver, antenna) != rtkReceiverError::Ok) return false;

  CCorvaneDoc& document = *GetJobDocument();
  // A history note; the antenna is set in the receiver.
  std::ignore = document.AddNote(NoteType::Program, LoadResourceString(kRoverAntennaNote));
  if (!IsCoordinateSystemReady())
    std::ignore = document.AddNote(NoteType::Program, LoadResourceString(kNoTransformationNote));
  GnssSetup& gnss = Gnss();
  if (!gnss.SetGnssRoverReceiver(identity, {})) return false;
  gnss.m_roverAntenna = antenna;
  return gnss.GetGnssRoverAntennaRecord() != nullptr;
}

QString FormatAntennaLength(double metres) {
  return FormatDistanceDecimals(metres, kAntennaDecimals);
}

bool IsGnssBase(const CPointRecord& point) {
  const CPointRecord* base = Gnss().GetGnssBasePoint();
  return base && CJobFileDoc::IsSamePoint(*base, point);
}

bool HasGnssPartner(const CPointRecord& grid) {
  const QString partner = grid.IsCalibrationPoint() ? grid.GetCalibrationPartnerText() : QString();
  return !partner.isEmpty() && GetJobDocument()->GetPointDatabase().FindPointByName(partner);
}

bool IsFromGnss(const CPointRecord& point) {
  const CSurveyFileRecord* source = point.GetHorizontalSourceRecord();
  if (!source) return false;
  const RecordType type = source->GetTypeId();
  return type == RecordType::GpsObservation || type == RecordType::GpsObservationCoordinate;
}

}  // namespace

bool IsReceiverLoggingActive() {
  if (!ActiveReceiver()) return false;
  return HasCapability(rtkReceiverCaps::PostProcessing) || RawLoggingInterval::IsLogging();
}

bool ReceiverSupportsSurvey() {
  return ActiveReceiver() && (ReceiverHasCapability23() || IsReceiverLoggingActive());
}

bool ReceiverHasCapability23() {
  return HasCapability(rtkReceiverCaps::Surveys);
}

int GetDefaultGnssMeasureMode() {
  const bool choice = HasCapability(rtkReceiverCaps::MeasureModeChoice);
  if (IsReceiverLoggingActive()) return choice ? 2 : 3;
  return choice ? 1 : 0;
}

bool OpenReceiverPort(bool showError) {
  const rtkReceiverError result = rtkOpenCom(ActiveReceiver());
  if (result != rtkReceiverError::Ok) {
    const bool quiet = result == rtkReceiverError::Cancelled || result == rtkReceiverError::DialogCancelled;
    if (showError && !quiet) MessageBoxByIdType(kPortNotOpened, MessageStyle::Error);
    return false;
  }
  GetSettings().SetActiveReceiverName(rtkGetActiveInstrumentName());
  return true;
}

bool IsGnssSurveyReady() {
  const GnssSetup& gnss = Gnss();
  return gnss.HasGnssBase() && gnss.IsGnssSetupComplete() && IsCoordinateSystemReady();
}

GnssSurveyState GetGnssSurveyState() {
  GnssSurveyState state;
  if (!IsGnssSurveyReady()) return state;
  state.portOpen = OpenReceiverPort(false);
  state.connected = state.portOpen && rtkGetActiveInstrumentName() == Gnss().GetRoverReceiverName();
  return state;
}

bool IsGnssSurveyConnected() {
  return GetGnssSurveyState().connected;
}

bool ReceiverMatchesAntenna() {
  const ReceiverHandle receiver = ActiveReceiver();
  CAntenna antenna;
  return rtkGetReceiverAntenna(receiver, antenna) == rtkReceiverError::Ok &&
         rtkVerifyRxAndAntennaMatch(receiver, antenna) == rtkReceiverError::Ok;
}

bool IsGnssReceiverRecorded() {
  return ReadReceiverIdentity() && IsRecordedRover(Gnss());
}

bool SetupGnssReceiverAndAntenna() {
  const std::optional<GnssReceiverIdentity> identity = ReadReceiverIdentity();
  if (!identity) return false;
  GnssSetup& gnss = Gnss();
  if (IsRecordedRover(gnss)) return true;

  gnss.ClearGnssRoverSetup();
  if (HasCapability(rtkReceiverCaps::AsksBeforeRover) &&
      !AskYesNo(FormatResourceStringValue(kUseReceiverAsRover, identity->name))) {
    return false;
  }
  if (RecordRover(*identity)) return true;
  // The survey can go on; its points then carry no receiver or antenna.
  MessageBoxByIdType(kRoverNotRecorded, MessageStyle::Warning);
  return true;
}

void ShowVentrixReceiverNotice() {
  if (rtkIsVentrix(ActiveReceiver())) MessageBoxById(kVentrixNotice);
}

QString GetValidSiteId(const QString& id, bool forLogging) {
  if (!forLogging && !ReceiverSupportsSurvey()) return id;
  const ReceiverHandle receiver = ActiveReceiver();
  if (rtkCheckValidSiteId(receiver, id) == rtkReceiverError::Ok) return id;
  const QString valid = rtkMakeValidSiteId(receiver, id);
  if (forLogging && !RawLoggingInterval::IsLogging()) {
    MessageBoxText(FormatResourceStringValue(kLoggingSiteIdChanged, valid));
  } else {
    // A history note; the receiver has the new site id.
    std::ignore =
        GetJobDocument()->AddNote(NoteType::Program, FormatResourceStringValue(kSiteIdChangedNote, id, valid));
    MessageBoxText(FormatResourceStringValue(kSiteIdChanged, valid));
  }
  return valid;
}

bool SetupPostProcessSession(bool staticSession, const QString& name) {
  CRtkInputData input;
  input.m_collectionMode = staticSession ? CollectionMode::Static : CollectionMode::Kinematic;
  if (!CheckRtkResult(rtkConfigurePostProcessReceiver(ActiveReceiver(), input))) return false;
  // A history note; the session runs in the receiver.
  std::ignore = GetJobDocument()->AddNote(NoteType::Program, FormatResourceStringValue(kPostProcessSessionNote, name));
  return true;
}

QString GetPostProcessKindName(int kind) {
  switch (kind) {
    case 1:
      return LoadResourceString(TextId{4172});
    case 2:
      return LoadResourceString(TextId{4171});
    case 4:
      return LoadResourceString(TextId{4211});
    default:
      return {};
  }
}

int MapGnssSolutionKind(int kind) {
  switch (kind) {
    case 1:
      return 9;
    case 2:
      return 1;
    case 3:
      return 4;
    default:
      return 6;
  }
}

QString GetAntennaMeasureText(const CAntenna& antenna, bool withName) {
  const QString measuredTo = rtkGetAntennaMeasureMarkName(antenna.m_name, antenna.m_measureToIndex);
  return withName ? FormatResourceStringValue(kAntennaWithMeasure, antenna.m_name, measuredTo) : measuredTo;
}

bool GetAntennaOffsetText(const CAntenna& antenna, QString& text) {
  const bool slant = antenna.IsTypeUnknown() ? antenna.m_measureToIndex > 0 : antenna.HasRadius();
  if (slant) {
    const bool known = antenna.HasOffset() && antenna.HasRadius();
    text = known ? FormatResourceStringValue(kSlantOffsets, FormatAntennaLength(antenna.m_slantRadius),
                                             FormatAntennaLength(antenna.m_verticalOffset))
                 : LoadResourceString(kSlantOffsetsUnknown);
    return known;
  }
  if (!antenna.HasOffset()) {
    text = LoadResourceString(kVerticalOffsetUnknown);
    return false;
  }
  text = FormatResourceStringValue(kVerticalOffset, FormatAntennaLength(antenna.m_verticalOffset));
  return true;
}

bool CheckGridPointForGnssMeasure(const QString& gridName, GnssControlPairing& pairing) {
  pairing = GnssControlPairing::New;
  const CPointRecord* point = GetJobDocument()->GetPointDatabase().FindPointByName(gridName);
  if (!point) return false;
  const auto refuse = [](TextId why, MessageStyle style = MessageStyle::Ok) {
    MessageBoxByIdType(why, style);
    return false;
  };
  if (point->IsTemporary()) return refuse(kNotAJobPoint, MessageStyle::Error);
  if (IsFromGnss(*point)) return refuse(kGnssPoint, MessageStyle::Error);
  if (!point->HasHorizontal() && !point->HasElevation()) return refuse(kNoCoordinates);
  if (IsGnssBase(*point)) return refuse(kIsGnssBase);

  if (HasGnssPartner(*point)) {
    switch (MessageBoxByIds(kCalibrationPartnerExists, MessageStyle::YesNoCancel, kAverageLabel, kReplaceLabel)) {
      case DialogResult::Yes:
        pairing = GnssControlPairing::AveragePartner;
        return true;
      case DialogResult::No:
        pairing = GnssControlPairing::ReplacePartner;
        return true;
      default:
        return false;
    }
  }
  MessageBoxOptional(kMeasureControl);
  return true;
}

}  // namespace corvane
