/*
 * Checks whether a GNSS survey can run, records the connected receiver as the job's rover, and
 * prepares site ids, post-processing sessions and grid points for measuring. The job's GNSS setup
 * holds what was recorded, and the active receiver is asked for its present state; the two are
 * compared by receiver name. Several checks talk to the receiver or show messages, so they are
 * more than plain look-ups.
 */
#include "corvane/document/gnss_survey_state.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/format/raw_logging_interval.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/receiver_prompts.h"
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
constexpr TextId kNotAJobPoint{3569};
constexpr TextId kGnssPoint{6599};
constexpr TextId kNoCoordinates{2742};
constexpr TextId kIsGnssBase{1819};
constexpr TextId kCalibrationPartnerExists{7048};
constexpr TextId kAverageLabel{4974};
constexpr TextId kReplaceLabel{1641};
constexpr TextId kMeasureControl{6602};
constexpr TextId kSiteIdChangedNote{1827};
constexpr TextId kSiteIdChanged{3052};
constexpr TextId kLoggingSiteIdChanged{3414};
constexpr TextId kPostProcessSessionNote{1586};

ReceiverHandle ActiveReceiver() {
  return rtkGetInstrument({});
}

bool HasCapability(rtkReceiverCaps capability) {
  return rtkGetCaps(ActiveReceiver(), capability) != 0;
}

// A const document still yields a setup that can be changed, so the checks and the functions that
// record a rover share this accessor.
GnssSetup& Gnss(const CCorvaneDoc& document) {
  return document.GetCurrentSetup().GetGnssSetup();
}

bool IsCoordinateSystemReady(const CCorvaneDoc& document) {
  return document.GetCurrentSetup().GetProjectionEngine().HasUsableCoordinateSystem();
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
bool RecordRover(CCorvaneDoc& document, const GnssReceiverIdentity& identity) {
  const ReceiverHandle receiver = ActiveReceiver();
  CAntenna antenna;
  if (rtkGetReceiverAntenna(receiver, antenna) != rtkReceiverError::Ok || !antenna.IsSet()) return false;
  antenna.m_brand = rtkGetSerialNumber(receiver);
  // The receiver must accept the antenna before the job is touched: a refusal here leaves no note
  // and no change in the setup.
  if (rtkSetReceiverAntenna(receiver, antenna) != rtkReceiverError::Ok) return false;

  // A history note; the antenna is set in the receiver.
  std::ignore = document.AddNote(NoteType::Program, LoadResourceString(kRoverAntennaNote));
  if (!IsCoordinateSystemReady(document)) {
    // A history note; the survey starts whether or not it is written.
    std::ignore = document.AddNote(NoteType::Program, LoadResourceString(kNoTransformationNote));
  }
  GnssSetup& gnss = Gnss(document);
  // The antenna is put into the setup only after the receiver has been recorded, and the result
  // then depends on whether the setup can supply an antenna record.
  if (!gnss.SetGnssRoverReceiver(identity, {})) return false;
  gnss.m_roverAntenna = antenna;
  return gnss.GetGnssRoverAntennaRecord() != nullptr;
}

bool IsGnssBase(const CCorvaneDoc& document, const CPointRecord& point) {
  const CPointRecord* base = Gnss(document).GetGnssBasePoint();
  return base && CJobFileDoc::IsSamePoint(*base, point);
}

// A partner's name alone is not enough: the point must also be found in the job, or the grid point
// counts as unpaired.
bool HasGnssPartner(const CCorvaneDoc& document, const CPointRecord& grid) {
  const QString partner = grid.IsCalibrationPoint() ? grid.GetCalibrationPartnerText() : QString();
  return !partner.isEmpty() && document.GetPointDatabase().FindPointByName(partner);
}

// Only the source of the horizontal position decides. A point without such a record does not count
// as GNSS, whatever its height came from.
bool IsFromGnss(const CPointRecord& point) {
  const CSurveyFileRecord* source = point.GetHorizontalSourceRecord();
  if (!source) return false;
  const RecordType type = source->GetTypeId();
  return type == RecordType::GpsObservation || type == RecordType::GpsObservationCoordinate;
}

}  // namespace

bool IsGnssSurveyReady(const CCorvaneDoc& document) {
  const GnssSetup& gnss = Gnss(document);
  return gnss.HasGnssBase() && gnss.IsGnssSetupComplete() && IsCoordinateSystemReady(document);
}

GnssSurveyState GetGnssSurveyState(const CCorvaneDoc& document) {
  GnssSurveyState state;
  if (!IsGnssSurveyReady(document)) return state;
  // Asking for the state also tries to open the port, but only once the job is ready; before that,
  // the default state is returned and the receiver is left alone.
  state.portOpen = OpenReceiverPort(document.Settings(), false);
  // An open port is not enough: a receiver whose name differs from the recorded rover's is not
  // counted as connected.
  state.connected = state.portOpen && rtkGetActiveInstrumentName() == Gnss(document).GetRoverReceiverName();
  return state;
}

bool IsGnssSurveyConnected(const CCorvaneDoc& document) {
  return GetGnssSurveyState(document).connected;
}

bool IsGnssReceiverRecorded(const CCorvaneDoc& document) {
  // The receiver is read first, so a failed read shows its message here even when the job has no
  // rover recorded.
  return ReadReceiverIdentity() && IsRecordedRover(Gnss(document));
}

bool SetupGnssReceiverAndAntenna(CCorvaneDoc& document) {
  const std::optional<GnssReceiverIdentity> identity = ReadReceiverIdentity();
  if (!identity) return false;
  GnssSetup& gnss = Gnss(document);
  // A receiver that is already recorded keeps its setup, without a question or new notes.
  if (IsRecordedRover(gnss)) return true;

  // The earlier rover is cleared before the question, so answering No leaves the job without a
  // recorded rover.
  gnss.ClearGnssRoverSetup();
  if (HasCapability(rtkReceiverCaps::AsksBeforeRover) &&
      MessageBoxTextType(FormatResourceStringValue(kUseReceiverAsRover, identity->name), MessageStyle::YesNo) !=
          DialogResult::Yes) {
    return false;
  }
  // True from this function means that the survey may go on, not that the rover was recorded;
  // IsGnssReceiverRecorded tells the latter.
  if (RecordRover(document, *identity)) return true;
  // The survey can go on; its points then carry no receiver or antenna.
  MessageBoxByIdType(kRoverNotRecorded, MessageStyle::Warning);
  return true;
}

QString GetValidSiteId(CCorvaneDoc& document, const QString& id, bool forLogging) {
  // Outside logging, a receiver without survey support is not asked, and the id passes unchanged.
  if (!forLogging && !ReceiverSupportsSurvey()) return id;
  const ReceiverHandle receiver = ActiveReceiver();
  if (rtkCheckValidSiteId(receiver, id) == rtkReceiverError::Ok) return id;
  const QString valid = rtkMakeValidSiteId(receiver, id);
  // Before logging has begun, the surveyor is only told of the new id. In the other cases the
  // change is also noted in the job, with the old and the new id. Callers must go on with the
  // returned id, which may differ from the one passed in.
  if (forLogging && !RawLoggingInterval::IsLogging()) {
    MessageBoxText(FormatResourceStringValue(kLoggingSiteIdChanged, valid));
  } else {
    // A history note; the receiver has the new site id.
    std::ignore = document.AddNote(NoteType::Program, FormatResourceStringValue(kSiteIdChangedNote, id, valid));
    MessageBoxText(FormatResourceStringValue(kSiteIdChanged, valid));
  }
  return valid;
}

bool SetupPostProcessSession(CCorvaneDoc& document, bool staticSession, const QString& name) {
  CRtkInputData input;
  input.m_collectionMode = staticSession ? CollectionMode::Static : CollectionMode::Kinematic;
  // The receiver has to accept the mode first, so a refused session leaves no note in the job.
  if (!CheckRtkResult(rtkConfigurePostProcessReceiver(ActiveReceiver(), input))) return false;
  // A history note; the session runs in the receiver.
  std::ignore = document.AddNote(NoteType::Program, FormatResourceStringValue(kPostProcessSessionNote, name));
  return true;
}

bool CheckGridPointForGnssMeasure(const CCorvaneDoc& document, const QString& gridName, GnssControlPairing& pairing) {
  // Set before the first return, so the caller never sees a stale value; it has meaning only when
  // the result is true.
  pairing = GnssControlPairing::New;
  const CPointRecord* point = document.GetPointDatabase().FindPointByName(gridName);
  // An unknown name is refused without a message, unlike the refusals below.
  if (!point) return false;
  const auto refuse = [](TextId why, MessageStyle style = MessageStyle::Ok) {
    MessageBoxByIdType(why, style);
    return false;
  };
  if (point->IsTemporary()) return refuse(kNotAJobPoint, MessageStyle::Error);
  if (IsFromGnss(*point)) return refuse(kGnssPoint, MessageStyle::Error);
  // Either part is enough: a point with only an elevation passes, and only one with neither is
  // refused.
  if (!point->HasHorizontal() && !point->HasElevation()) return refuse(kNoCoordinates);
  if (IsGnssBase(document, *point)) return refuse(kIsGnssBase);

  // The Yes and No buttons carry the labels for averaging and replacing, so No is a choice that
  // goes on with the measurement. Cancel, or any other result, refuses it and leaves the pairing
  // at New.
  if (HasGnssPartner(document, *point)) {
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
  // Reached only without a partner, so the pairing stays New; the message does not affect the
  // result.
  MessageBoxOptional(kMeasureControl);
  return true;
}

}  // namespace corvane
