/*
 * Gathers into one text what ending a survey will do, then carries it out when the end button is
 * pressed. RunEndGpsSurvey and RunEndPostProcessing settle the role and read the receiver's
 * identity before they open the dialog. OnInitDialog builds the text and on the way fills
 * m_logging, m_static and m_disableAntiTheft, and EndSurvey acts on those members, so the text has
 * to be built before the end runs. EndSurvey then works through links, receiver mode, job setup,
 * anti-theft and logging in that order. When the receiver refuses to end its session, the dialog
 * stays open.
 */
#include "corvane/gnss/ui/postprocess/end_gps_survey.h"

#include "corvane/document/job_document.h"
#include "corvane/format/raw_logging_interval.h"
#include "corvane/gnss/postprocess/gps_post_process_sessions.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/receivers/gnss_connection_prompt.h"
#include "corvane/gnss/ui/status/rx_file_management.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "platform/ui/wait_cursor.h"
#include "rtk/records/input_data.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20846};
constexpr ControlId kSummary{996};
constexpr ControlId kEnd{15013};

constexpr TextId kHeading{7968};
constexpr TextId kWillDo{5125};
constexpr TextId kSetupForgotten{5120};
constexpr TextId kBaseForgotten{5955};
constexpr TextId kNetworkHungUp{5121};
constexpr TextId kModemHungUp{5122};
constexpr TextId kBluetoothDisconnected{7766};
constexpr TextId kBridgeEnded{2003};
constexpr TextId kReceiverOff{7036};
constexpr TextId kLoggingStopped{5123};
constexpr TextId kAntiTheftOff{7538};
constexpr TextId kPostProcessingClosing{5126};
constexpr TextId kSurveyClosing{5127};
constexpr TextId kOccupationNotEnded{1633};
constexpr TextId kLoggingEndedNote{7969};
constexpr TextId kRoleRefused{6184};
constexpr TextId kNotLogging{3037};
constexpr TextId kNoIdentity{6171};
constexpr TextId kForgetJobSetup{5119};
constexpr TextId kBaseWord{4748};
constexpr TextId kRoverWord{4749};
constexpr TextId kDownloadNow{5128};
constexpr TextId kDownloadLabel{5130};
constexpr TextId kLaterLabel{4722};

/// The modem capability of a link that is hung up however it answers.
constexpr unsigned kHangUpAlways = 0x20;

// An offline cell modem gets no line in the text, although HangUpDataLinks hangs it up all the
// same.
bool IsOnlineCellModem(ReceiverHandle receiver, RTKMODEM_SELECTION link) {
  return rtkIsACellModem(receiver, link) && rtkIsCellModemOnline(receiver, link);
}

/// The device's name out of "name (address:channel)".
QString DeviceName(const QString& device) {
  // For example "Link7 (ab:1)" has the separator at index 5 and gives "Link7". The first separator
  // counts, so "Base (2) (ab:1)" gives "Base", and a name without one is returned whole.
  const qsizetype end = device.indexOf(QStringLiteral(" ("));
  return end < 0 ? device : device.left(end);
}

void ReportHangUp(rtkReceiverError result) {
  // These three results stay silent. Anything else is shown, but nothing is returned to the
  // caller, so a link that fails to hang up does not stop the end of the survey.
  if (result == rtkReceiverError::Ok || result == rtkReceiverError::Cancelled ||
      result == rtkReceiverError::NotSupported) {
    return;
  }
  PlayFeedbackSound(FeedbackSound::Warning);
  MessageBoxTextType(rtkGetErrorString(result), MessageStyle::Error);
}

}  // namespace

CEndGpsSurvey::CEndGpsSurvey(const JobHandle& job, const CRtkReceiverInfo& info, GnssEndRole role, Window* parent)
    : CDialogCE(kLayout, parent), m_job(job), m_info(info), m_role(role) {
  ShowCancelButton();
  OnClick(kEnd, [this] { EndSurvey(); });
}

void CEndGpsSurvey::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // The RTK lines belong to an RTK end alone. The post-processing part runs for either kind of
  // end, because it also sets the members that decide whether EndSurvey stops the logging.
  QString lines = IsRtkEnd() ? DescribeRtkEnd() : QString();
  lines += DescribePostProcessing();
  const ReceiverHandle receiver = ActiveReceiver();
  bool antiTheftOn = false;
  // The status is asked only of receivers that have the protection. A failed read counts as not
  // switched on: the text then says nothing of it and EndSurvey leaves it alone.
  if (rtkGetCaps(receiver, rtkReceiverCaps::AntiTheft) != 0 &&
      rtkGetAntiTheftStatus(receiver, antiTheftOn) == rtkReceiverError::Ok && antiTheftOn) {
    lines += LoadResourceString(kAntiTheftOff);
    m_disableAntiTheft = true;
  }
  m_summary = LoadResourceString(kHeading) + LoadResourceString(kWillDo) + lines +
              LoadResourceString(IsRtkEnd() ? kSurveyClosing : kPostProcessingClosing);
  SetDlgItemText(kSummary, m_summary);
}

QString CEndGpsSurvey::DescribeRtkEnd() const {
  const ReceiverHandle receiver = ActiveReceiver();
  QString lines;
  const GnssSetup& setup = m_job.Setup().GetGnssSetup();
  // The two questions are independent, so a job can give both lines, one of them or neither.
  if (setup.IsGnssSetupComplete()) lines += LoadResourceString(kSetupForgotten);
  if (setup.HasGnssBase()) lines += LoadResourceString(kBaseForgotten);
  // The backup link is looked at only when the primary is not an online cell modem, so the text
  // names one cell link at most, while HangUpDataLinks treats both links in turn.
  if (IsOnlineCellModem(receiver, RTKMODEM_SELECTION::Primary)) {
    const bool network = rtkGetSetupType(receiver) == rtkSetupType::NetworkRover;
    lines += LoadResourceString(network ? kNetworkHungUp : kModemHungUp);
  } else if (rtkGetCaps(receiver, rtkReceiverCaps::HasBackupLink) != 0 &&
             IsOnlineCellModem(receiver, RTKMODEM_SELECTION::Backup)) {
    CSurveySettingsBlock backup;
    // When the backup settings cannot be read, the line falls back to the plain modem wording.
    const bool network = rtkGetBackupRtkSettings(receiver, backup) == rtkReceiverError::Ok &&
                         backup.m_setupType == rtkSetupType::NetworkRover;
    lines += LoadResourceString(network ? kNetworkHungUp : kModemHungUp);
  }
  bool connected = false;
  QString device;
  // The order matters: connected and device mean something only after the state call has answered
  // Ok.
  if (rtkIsABluetoothModem(receiver, RTKMODEM_SELECTION::Primary) &&
      rtkGetBluetoothModemState(receiver, RTKMODEM_SELECTION::Primary, connected, device) == rtkReceiverError::Ok &&
      connected) {
    lines += FormatResourceStringValue(kBluetoothDisconnected, DeviceName(device));
  }
  if (rtkRtkBridgeEnabled(receiver)) lines += LoadResourceString(kBridgeEnded);
  lines += LoadResourceString(kReceiverOff);
  return lines;
}

// Finds out whether the receiver is logging and keeps the answer in m_logging and m_static. With
// no session for the serial number, the receiver is asked directly; with a session, or when that
// question fails, SyncPostProcessSessions gives the state. If neither answers, both members keep
// false and no logging is stopped later.
QString CEndGpsSurvey::DescribePostProcessing() {
  bool known = false;
  if (!FindPostProcessSession(GetPostProcessSessions(), m_info.m_serialNumber)) {
    CRtkStatusOutputData status;
    const rtkReceiverError result = ReadPostProcessStatus(ActiveReceiver(), status);
    // NotSupported is an answer too: a receiver that cannot report this status is taken as not
    // logging. m_static has no weight on this path, since without a session EndSurvey derives the
    // mode from the role.
    if (CheckRtkResult(result, true) || result == rtkReceiverError::NotSupported) {
      known = true;
      m_logging = result == rtkReceiverError::NotSupported ? false : status.m_logging;
      m_static = false;
    }
  }
  if (!known) {
    if (const std::optional<PostProcessState> state = SyncPostProcessSessions(m_job.Setup().GetGnssSetup())) {
      known = true;
      m_logging = state->logging;
      m_static = state->isStatic;
    }
  }
  return known && m_logging ? LoadResourceString(kLoggingStopped) : QString();
}

void CEndGpsSurvey::EndSurvey() {
  const ReceiverHandle receiver = ActiveReceiver();
  // The end of post-processed logging alone skips this block, so the links, the receiver mode and
  // the job's setup stay as they are. For an RTK end the setup is cleared even if a link or the
  // receiver has reported an error.
  if (IsRtkEnd()) {
    HangUpDataLinks();
    std::ignore = rtkTurnReceiverToOffMode(receiver);  // the survey ends either way
    m_job.Setup().GetGnssSetup().ClearGnssSetup();
  }
  if (m_disableAntiTheft) std::ignore = rtkDisableAntiTheft();  // its own dialog reports

  CGpsPostProcessSessionList& sessions = GetPostProcessSessions();
  // With a session, EndSession has to end a running occupation before the logging. Without one,
  // nothing is known of an occupation and the logging is stopped directly.
  if (FindPostProcessSession(sessions, m_info.m_serialNumber)) {
    if (m_logging) {
      if (!EndSession()) return;
      OfferDownload();
    }
  } else if (m_logging) {
    CRtkInputData input;
    // Base gives Static; Rover, Other and PostProcessing all give Kinematic.
    input.m_collectionMode = m_role == GnssEndRole::Base ? CollectionMode::Static : CollectionMode::Kinematic;
    // The note, the sound and the download offer follow only when the receiver has accepted the
    // stop.
    if (CheckRtkResult(rtkConfigurePostProcessReceiver(receiver, input))) {
      NoteLoggingEnded();
      PlayFeedbackSound(FeedbackSound::Success);
      OfferDownload();
    }
  }
  CloseDialog(DialogResult::Ok);
}

void CEndGpsSurvey::OfferDownload() {
  const ReceiverHandle receiver = ActiveReceiver();
  // The second capability counts against the offer, so its test runs the opposite way to the
  // first. Logging for which rtkIsLogToDC answers true rules the offer out as well.
  if (rtkGetCaps(receiver, rtkReceiverCaps::FileManagement) == 0 ||
      rtkGetCaps(receiver, rtkReceiverCaps::NoFileDownload) != 0 || rtkIsLogToDC(receiver)) {
    return;
  }
  if (MessageBoxByIds(kDownloadNow, MessageStyle::YesNo, kDownloadLabel, kLaterLabel) != DialogResult::Yes) return;
  CRxFileManagmentDlg files(m_job, RxFileLocation::Receiver, this);
  (void)files.DoModal();  // the screen keeps or drops its own work either way
}

void CEndGpsSurvey::HangUpDataLinks() {
  const ReceiverHandle receiver = ActiveReceiver();
  // The modem need not be online here, unlike for the text. An error is shown and the remaining
  // links are still treated.
  if (rtkIsACellModem(receiver, RTKMODEM_SELECTION::Primary) ||
      rtkIsABluetoothModem(receiver, RTKMODEM_SELECTION::Primary)) {
    ReportHangUp(rtkHangUpCurrentModem(receiver, RTKMODEM_SELECTION::Primary));
  }
  if (rtkGetCaps(receiver, rtkReceiverCaps::HasBackupLink) != 0 &&
      rtkIsACellModem(receiver, RTKMODEM_SELECTION::Backup)) {
    ReportHangUp(rtkHangUpCurrentModem(receiver, RTKMODEM_SELECTION::Backup));
  }
  // A mask test on one bit: capabilities 0x21 give 0x20 and hang up, 0x01 gives 0 and does not.
  // The primary link may have been hung up just above, so this can be a second call on it and its
  // result is dropped.
  if ((rtkGetCurrentModemCaps(receiver) & kHangUpAlways) != 0) {
    std::ignore = rtkHangUpCurrentModem(receiver, RTKMODEM_SELECTION::Primary);  // the survey has ended
  }
}

bool CEndGpsSurvey::EndSession() {
  const ReceiverHandle receiver = ActiveReceiver();
  // The pointer is followed untested, so a session for this serial number must exist; EndSurvey
  // checks that before it calls.
  CGpsPostProcessSession& session = *FindPostProcessSession(GetPostProcessSessions(), m_info.m_serialNumber);
  // Only a static occupation is ended by itself. A refusal in this block returns before the
  // logging is touched and leaves the session in the list, so the end can be pressed again.
  if (session.m_isStatic && session.m_occupying) {
    if (rtkGetCaps(receiver, rtkReceiverCaps::PostProcessing) != 0 &&
        !CheckRtkResult(rtkSetReceiverAntenna(receiver, session.m_antenna))) {
      return false;
    }
    // The site, description and antenna come from the session, so the occupation can be ended
    // without the screen that started it. The interval is the current setting, not a value kept
    // with the session.
    CRtkInputData occupation;
    occupation.m_siteName = session.m_siteName;
    occupation.m_description = session.m_description;
    occupation.m_collectionAntenna = session.m_antenna;
    occupation.m_loggingIntervalSeconds = RawLoggingInterval::Get();
    occupation.m_collectionMode = CollectionMode::Static;
    if (!CheckRtkResultWithDetail(rtkStopPostProcessDataCollection(receiver, occupation),
                                  LoadResourceString(kOccupationNotEnded))) {
      return false;
    }
  }
  CRtkInputData stop;
  // This is the call that also starts logging in CGpsPostProcessBaseSetup::ConfigureLogging, where
  // an interval is filled in; here nothing but the mode is set.
  stop.m_collectionMode = m_static ? CollectionMode::Static : CollectionMode::Kinematic;
  if (!CheckRtkResult(rtkConfigurePostProcessReceiver(receiver, stop))) return false;
  NoteLoggingEnded();
  // The session goes only once the receiver has accepted the stop. The reference taken above
  // points into this list and must not be used after this line.
  RemovePostProcessSession(GetPostProcessSessions(), m_info.m_serialNumber);
  PlayFeedbackSound(FeedbackSound::Success);
  return true;
}

void CEndGpsSurvey::NoteLoggingEnded() {
  // A history note; the logged files have records of their own.
  std::ignore =
      m_job.Document().AddNote(NoteType::Program, FormatResourceStringValue(kLoggingEndedNote, m_info.m_serialNumber));
}

void RunEndGpsSurvey(const JobHandle& job) {
  GnssSetup& gnss = job.Setup().GetGnssSetup();
  const GnssReceiverRole role = gnss.CompareWithGnssBaseReceiver(rtkGetActiveInstrumentName());
  const ReceiverHandle receiver = ActiveReceiver();
  CRtkReceiverInfo info;
  if (CheckRtkResult(rtkGetReceiverInfo(receiver, info))) {
    // The cast relies on both enums giving the same number to the same role, so a value changed in
    // one has to be changed in the other.
    CEndGpsSurvey end(job, info, static_cast<GnssEndRole>(role));
    (void)end.DoModal();  // the screen keeps or drops its own work either way
    return;
  }
  // A receiver that has gone away still leaves the job to be freed of its survey.
  if (MessageBoxByIdType(kForgetJobSetup, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes) return;
  const CWaitCursor wait;
  // Here the job is freed without the dialog: the receiver mode, the anti-theft protection and the
  // post-processing sessions are not touched, and the setup is cleared whether or not the hang-up
  // below succeeds.
  gnss.ClearGnssSetup();
  if (IsOnlineCellModem(receiver, RTKMODEM_SELECTION::Primary))
    std::ignore = rtkHangUpCurrentModem(receiver, RTKMODEM_SELECTION::Primary);  // the job has let the survey go
}

void RunEndPostProcessing(const JobHandle& job) {
  if (!PromptGnssConnection(GnssConnectionKind::PostProcessed)) return;
  const GnssReceiverRole role = job.Setup().GetGnssSetup().CompareWithGnssBaseReceiver(rtkGetActiveInstrumentName());
  // A receiver with an RTK role is turned away here; RunEndGpsSurvey ends its survey and stops its
  // logging along with it.
  if (role != GnssReceiverRole::None) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxTextType(
        FormatResourceStringValue(kRoleRefused, rtkGetActiveInstrumentName(),
                                  LoadResourceString(role == GnssReceiverRole::Base ? kBaseWord : kRoverWord)),
        MessageStyle::Error);
    return;
  }
  const std::optional<PostProcessState> state = SyncPostProcessSessions(job.Setup().GetGnssSetup());
  // An unknown state is kept apart from a receiver that does not log: only the latter gets the
  // message below.
  if (!state) return;
  if (!state->logging) {
    MessageBoxById(kNotLogging);
    return;
  }
  CRtkReceiverInfo info;
  // The serial number is needed to find the session and is written into the closing note, so
  // nothing is ended without it.
  if (rtkGetReceiverInfo(ActiveReceiver(), info) != rtkReceiverError::Ok) {
    MessageBoxByIdType(kNoIdentity, MessageStyle::Error);
    return;
  }
  // This role makes IsRtkEnd false, which limits the dialog to anti-theft and logging.
  CEndGpsSurvey end(job, info, GnssEndRole::PostProcessing);
  (void)end.DoModal();  // the screen keeps or drops its own work either way
}

}  // namespace corvane
