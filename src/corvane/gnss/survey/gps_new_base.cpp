#include "corvane/gnss/survey/gps_new_base.h"

#include <algorithm>
#include <chrono>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/exchange/data_output_senders.h"
#include "corvane/format/progress_scope.h"
#include "corvane/format/raw_logging_interval.h"
#include "corvane/gnss/receivers/gnss_ref_stations.h"
#include "corvane/gnss/survey/gnss_job_writes.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "platform/system/clock.h"

namespace corvane {
namespace {

constexpr TextId kWaitTitle{4777};
constexpr TextId kWaitText{4772};
constexpr TextId kStationTaken{3191};
constexpr TextId kBasePointDescription{2791};
constexpr TextId kVirtualBaseLayer{4869};
constexpr TextId kNameTaken{6605};
constexpr TextId kBasePositionNote{6589};
constexpr TextId kSameBaseNote{7212};
constexpr TextId kBaseNotSetUpHere{4390};

constexpr auto kVirtualBaseName = "VRS1";
constexpr auto kUnknownAntennaMaker = "Unknown";
constexpr auto kUnknownAntennaName = "Unknown Broadcast";
constexpr std::chrono::milliseconds kFirstWait{100};
constexpr std::chrono::milliseconds kWaitStep{250};
/// The status's correction source when the corrections come over the backup link.
constexpr int kBackupLink = 1;

ReceiverHandle ActiveReceiver() {
  return rtkGetInstrument({});
}

GnssSetup& Gnss(CCorvaneDoc& document) {
  return document.GetCurrentSetup().GetGnssSetup();
}

CLocation AsLocation(const LatLngHt& position) {
  return {position.latitude, position.longitude, position.height};
}

/// The job's rover is the active receiver, the coordinate system can take GNSS positions, and the receiver answers.
bool CanTakeNewBase(CCorvaneDoc& document, rtkBaseType& type, CRtkStatusOutputData& status) {
  GnssSetup& gnss = Gnss(document);
  if (!gnss.IsGnssSetupComplete()) return false;
  if (gnss.CompareWithGnssBaseReceiver(rtkGetActiveInstrumentName()) != GnssReceiverRole::Rover) return false;
  if (!document.GetCurrentSetup().GetProjectionEngine().HasActiveTransformer()) return false;
  const ReceiverHandle receiver = ActiveReceiver();
  if (!CheckRtkResult(rtkGetBaseType(receiver, type))) return false;
  return CheckRtkResult(rtkReturnReceiverStatus(receiver, status));
}

std::optional<GnssReceiverIdentity> RoverIdentity() {
  CRtkReceiverInfo info;
  if (!CheckRtkResult(rtkGetReceiverInfo(ActiveReceiver(), info))) return std::nullopt;
  return FindGnssReceiverIdentity(rtkGetActiveInstrumentName(), info);
}

bool RecordRover(CCorvaneDoc& document, const std::optional<GnssReceiverIdentity>& rover, const CAntenna& antenna) {
  GnssSetup& gnss = Gnss(document);
  if (!rover || !gnss.SetGnssRoverReceiver(*rover, {})) return false;
  gnss.m_roverAntenna = antenna;
  // Recorded now, so that the job opened again goes on with the rover's antenna.
  std::ignore = gnss.GetGnssRoverAntennaRecord();
  return true;
}

/// The link on which the status says that the corrections arrive.
GnssBaseLink LinkOfStatus(const CRtkStatusOutputData& status) {
  CSurveySettingsBlock settings;
  rtkGetSurveySettings(
      ActiveReceiver(), settings,
      status.m_correctionSource == kBackupLink ? RTKMODEM_SELECTION::Backup : RTKMODEM_SELECTION::Primary);
  return GnssBaseLinkFromSettings(settings);
}

/// The first known station at the base, with the antenna that it stands with there.
bool TakeReferenceStation(CCorvaneDoc& document, const LatLngHt& base, const CAntenna& antenna,
                          const CRtkStatusOutputData& status) {
  CGnssRefStationManager& stations = GetGnssRefStationManager();
  QStringList names;
  stations.FindStationsAt(AsLocation(base), antenna, names);
  const CGnssRefStnData* station = names.isEmpty() ? nullptr : stations.FindStationByName(names.front());
  if (!station) return false;
  const CPointRecord* point = document.GetPointDatabase().FindPointByName(station->m_name);
  if (!point) return false;

  GnssSetup& gnss = Gnss(document);
  gnss.ClearGnssBaseSetup(true);
  gnss.m_startedBasePosition = AsLocation(base);
  gnss.m_startedBaseAntenna = antenna;
  const CAntenna stationAntenna = station->GetAntenna();
  if (!gnss.SetGnssBaseAntenna(stationAntenna, AntennaMeasureType::Raw)) return false;
  if (!gnss.SetGnssBase(point->GetName(), LinkOfStatus(status), false)) return false;
  const CSurveyFileRecordGpsBase* record = gnss.GetBaseRecord();
  // A history note; the base records say which base the job uses.
  std::ignore =
      document.AddNote(NoteType::Program, LoadResourceString(kStationTaken), record ? record->GetId() : CDbId());

  const std::optional<GnssReceiverIdentity> rover = RoverIdentity();
  CAntenna roverAntenna;
  // Fails only when no receiver is active, when the rover's identity above has failed and been reported, and nothing is
  // set up.
  std::ignore = rtkGetReceiverAntenna(ActiveReceiver(), roverAntenna);
  if (!RecordRover(document, rover, roverAntenna)) return false;
  CRtkInputData input;
  const CLocation mark = station->GetPosition();
  input.m_basePosition = {mark.x, mark.y, mark.z};
  input.m_baseAntenna = stationAntenna;
  rtkRoverReceiverSetVariables(ActiveReceiver(), input);
  return true;
}

/// The name that a network's virtual base is offered under; none where the job's point names are numbers only.
QString VirtualBaseName(const CCorvaneDoc& document) {
  const QString seed = kVirtualBaseName;
  const bool numericOnly = !document.m_alphanumericPointNames;
  const bool allDigits = std::ranges::all_of(seed, [](QChar c) { return c.isDigit(); });
  return numericOnly && !allDigits ? QString() : seed;
}

/// The base point of a network's virtual base, at the mark under the reported antenna. None when the surveyor
/// declines it, or it cannot be stored.
CPointRecord* StoreVirtualBasePoint(CCorvaneDoc& document, const LatLngHt& mark) {
  const QString offered = VirtualBaseName(document);
  // A point of the job already has the base's name: the base takes the next free one, which the surveyor confirms.
  const bool taken = !offered.isEmpty() && document.GetPointDatabase().FindPointByName(offered) != nullptr;
  const QString name = document.GetNextPointName(offered);
  if (taken) MessageBoxOptional(kNameTaken);
  const CLocation position = AsLocation(mark);
  CNewCogoPointPromptAll point(document, name, LoadResourceString(kBasePointDescription), position);
  point.m_coordinateKind = CoordinateKind::Geodetic;
  point.m_geodeticPosition = position;
  point.m_layerId = document.FindOrCreateLayer(LoadResourceString(kVirtualBaseLayer), true, false);
  if (taken && !JobPointStore(document).PromptForPointData(point)) return nullptr;
  CPointRecord* stored = JobPointStore(document).StorePoint(point, PointClassification::FromBase);
  if (!stored) return nullptr;
  // The base point is stored; the note only says where it came from.
  std::ignore = document.AddNote(NoteType::Program, LoadResourceString(kBasePositionNote), stored->GetMetaDataId());
  return stored;
}

/// A network's virtual base: the rover is set up over it, and it is stored as a new point and made the job's base.
bool TakeVirtualBase(CCorvaneDoc& document, const LatLngHt& base, const CAntenna& reported,
                     const CRtkStatusOutputData& status) {
  const ReceiverHandle receiver = ActiveReceiver();
  CAntenna antenna = reported;
  antenna.m_manufacturer = kUnknownAntennaMaker;
  antenna.m_name = kUnknownAntennaName;
  if (!antenna.IsSet()) return false;
  const LatLngHt mark{base.latitude, base.longitude, base.height - antenna.AntennaHeightBroadcastPc()};

  const std::optional<GnssReceiverIdentity> rover = RoverIdentity();
  if (!rover) return false;
  CAntenna roverAntenna;
  // Fails only when no receiver is active, when the rover's identity above has failed and been reported, and nothing is
  // set up.
  std::ignore = rtkGetReceiverAntenna(receiver, roverAntenna);
  CRtkInputData input;
  input.m_baseAntenna = antenna;
  input.m_collectionAntenna = roverAntenna;
  input.m_baseAntenna.m_serialNumber = input.m_collectionAntenna.m_serialNumber = rtkGetSerialNumber(receiver);
  input.m_basePosition = mark;
  const rtkReceiverError configured = rtkRoverReceiverSet(receiver, input);
  if (configured == rtkReceiverError::MemoryNotReady || !CheckRtkResult(configured)) return false;
  rtkBaseType type = rtkBaseType::Unknown;
  if (!CheckRtkResult(rtkGetBaseType(receiver, type)) || type == rtkBaseType::Unknown) return false;

  CPointRecord* point = StoreVirtualBasePoint(document, mark);
  if (!point) return false;
  GnssSetup& gnss = Gnss(document);
  if (gnss.IsGnssBaseSameAs(point->GetName(), antenna)) {
    // A history note; the base records say which base the job uses.
    std::ignore = document.AddNote(NoteType::Program, FormatResourceStringValue(kSameBaseNote, point->GetName()));
  } else {
    gnss.ClearGnssBaseSetup(true);
  }
  gnss.m_startedBasePosition = AsLocation(base);
  gnss.m_startedBaseAntenna = reported;
  bool handHeld = false;
  if (rtkIsLoggingSetToHandHeld(receiver, handHeld) == rtkReceiverError::Ok && handHeld &&
      RawLoggingInterval::IsLogging() && !input.m_fileName.isEmpty()) {
    RecordPostProcessingFile(document, input.m_fileName);
  }
  // The baselines that the output is sent from now on refer to the last base that it was sent.
  if (!SendGnssBaseToDataOutput(*point, antenna)) return false;
  if (!gnss.HasGnssBase()) {
    if (!gnss.SetGnssBaseAntenna(antenna, AntennaMeasureType::Raw)) return false;
    // A network rover finds the format on its link, which its settings may leave to it.
    GnssBaseLink link = LinkOfStatus(status);
    link.corrections = rtkGetCorrectionFormatString(rtkGetCorrectionFormat(receiver));
    if (!gnss.SetGnssBase(point->GetName(), link, true)) return false;
    const CSurveyFileRecordGpsBase* record = gnss.GetBaseRecord();
    // A history note; the base records say which base the job uses.
    std::ignore =
        document.AddNote(NoteType::Program, LoadResourceString(kBaseNotSetUpHere), record ? record->GetId() : CDbId());
  }
  return RecordRover(document, rover, roverAntenna);
}

}  // namespace

bool WaitForBaseAntenna(GnssSetup& gnss, LatLngHt& base, CAntenna& antenna) {
  const ReceiverHandle receiver = ActiveReceiver();
  const std::chrono::milliseconds delay{rtkGetBaseAntennaDelay(receiver)};
  if (delay.count() == 0) return true;
  {
    ProgressScope progress;
    progress.SetNoCancel();
    progress.SetTitle(LoadResourceString(kWaitTitle));
    progress.ShowById(kWaitText);
    Clock::Sleep(kFirstWait);
    for (std::chrono::milliseconds waited = kFirstWait; waited < delay; waited += kWaitStep) {
      progress.SetPosition(ScaleToPercent(100, static_cast<int>(waited.count()), static_cast<int>(delay.count())));
      Clock::Sleep(kWaitStep);
    }
  }
  CRtkStatusOutputData status;
  if (const rtkReceiverError result = rtkReturnReceiverStatus(receiver, status); result != rtkReceiverError::Ok) {
    MessageBoxTextType(rtkGetErrorString(result), MessageStyle::Error);
    gnss.ClearGnssSetup();
    return false;
  }
  base = status.m_basePosition;
  antenna = status.m_baseAntenna;
  return true;
}

bool StoreNewBase(CCorvaneDoc& document, const LatLngHt& base, const CAntenna& antenna) {
  rtkBaseType type = rtkBaseType::Unknown;
  CRtkStatusOutputData status;
  if (!CanTakeNewBase(document, type, status)) return false;
  if (rtkBackupRtkEnabled(ActiveReceiver())) return TakeReferenceStation(document, base, antenna, status);
  return type == rtkBaseType::VirtualReference && TakeVirtualBase(document, base, antenna, status);
}

}  // namespace corvane
