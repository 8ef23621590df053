/*
 * Starts a receiver logging for post-processing and leads on to the occupation screen that suits
 * the logging. RunPostProcessBase and RunPostProcessRover check the connection, the receiver's
 * role and the logging state before they choose a screen; when nothing is being logged, the base
 * command opens the setup dialog and the rover command shows an error. The dialog puts the chosen
 * interval into RawLoggingInterval, and ConfigureLogging reads it from there, so the choice has to
 * be stored before the receiver is configured. After that the session and the receiver's record
 * are written and the occupation screen runs. Receivers that configure their logging at the
 * occupation go straight to that screen.
 */
#include "corvane/gnss/ui/postprocess/gps_post_process_base_setup.h"

#include <QDate>

#include "corvane/document/job_document.h"
#include "corvane/format/file_naming.h"
#include "corvane/format/raw_logging_interval.h"
#include "corvane/gnss/postprocess/gps_post_process_sessions.h"
#include "corvane/gnss/survey/gnss_job_writes.h"
#include "corvane/gnss/ui/postprocess/gps_post_process_static.h"
#include "corvane/gnss/ui/postprocess/gps_post_process_stop_go.h"
#include "corvane/gnss/ui/receivers/gnss_connection_prompt.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/gnss/ui/status/rx_file_management.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1971};
constexpr ControlId kIntervals{429};
constexpr ControlId kStaticLabel{3700};
constexpr ControlId kStatic{3356};
constexpr ControlId kStopGoLabel{3701};
constexpr ControlId kStopGo{3357};

constexpr TextId kConfiguredAtOccupation{4035};
constexpr TextId kNotOccupying{2429};
constexpr TextId kLoggingStarted{2729};
constexpr TextId kRoleRefused{4240};
constexpr TextId kBaseWord{4748};
constexpr TextId kRoverWord{4749};
constexpr TextId kStopGoLoggingStarted{2428};
constexpr TextId kNotStored{8984};

ReceiverHandle Receiver() {
  return rtkGetInstrument({});
}

bool Has(rtkReceiverCaps capability) {
  return rtkGetCaps(Receiver(), capability) != 0;
}

/// Runs the static occupation screen; once it has started an occupation, the receiver's logging is shown.
void RunStaticOccupationScreen(const JobHandle& job, Window* parent, bool warnIfIdle, const QString& receiverId) {
  CGpsPostProcessStatic occupation(job, job.Document().GetNextPointName({}), parent);
  (void)occupation.DoModal();  // the screen keeps or drops its own work either way
  // receiverId is read only under warnIfIdle, which is why the menu commands can pass an empty
  // one. The session is looked up after the screen has closed, since the screen itself may have
  // added or changed it.
  if (warnIfIdle) {
    const CGpsPostProcessSession* session = FindPostProcessSession(GetPostProcessSessions(), receiverId);
    if (!session || !session->m_occupying) MessageBoxById(kNotOccupying);
  }
  // Only shown: whether the link outlived the status screen is for a caller that goes on with it.
  if (occupation.IsStarted()) std::ignore = ShowGnssStatus(parent, gnss_status_tabs::kStaticKinematic);
}

void RunStopGoOccupationScreen(const JobHandle& job, Window* parent) {
  CGpsPostProcessStopGo occupation(job, job.Document().GetNextPointName({}), parent);
  (void)occupation.DoModal();  // the screen keeps or drops its own work either way
}

/// A receiver that is the job's RTK base or rover does not log for post-processing from these commands.
bool RefuseRole(GnssReceiverRole role) {
  PlayFeedbackSound(FeedbackSound::Error);
  // Any role other than Base is worded as the rover, so None must not be passed in.
  MessageBoxTextType(
      FormatResourceStringValue(kRoleRefused, rtkGetActiveInstrumentName(),
                                LoadResourceString(role == GnssReceiverRole::Base ? kBaseWord : kRoverWord)),
      MessageStyle::Error);
  return false;
}

GnssReceiverRole ActiveRole(const JobHandle& job) {
  return job.Setup().GetGnssSetup().CompareWithGnssBaseReceiver(rtkGetActiveInstrumentName());
}

}  // namespace

CGpsPostProcessBaseSetup::CGpsPostProcessBaseSetup(const JobHandle& job, int mode, Window* parent)
    : CDialogCE(kLayout, parent), m_job(job), m_mode(mode) {
  ShowCancelButton();
  // The index is the number of intervals kept so far, so the skipped no-logging entry does not
  // shift it. With 1, 5 and 15 kept and 5 current, m_selected becomes 1. If the current interval
  // is not supported, it stays 0 and the first one is preselected.
  const int current = RawLoggingInterval::Get();
  for (const int interval : RawLoggingInterval::SupportedByActiveReceiver()) {
    if (interval == RawLoggingInterval::kNoLogging) continue;
    if (interval == current) m_selected = static_cast<int>(m_intervals.size());
    m_intervals.push_back(interval);
  }
  OnSelect(kIntervals, [this] { OnIntervalChosen(); });
  OnClick(kStatic, [this] { StartStaticLogging(); });
  OnClick(kStopGo, [this] { StartStopGoLogging(); });
}

void CGpsPostProcessBaseSetup::OnInitDialog() {
  CRtkReceiverInfo info;
  // The serial number becomes the key of the session that the start buttons add.
  if (CheckRtkResult(rtkGetReceiverInfo(Receiver(), info))) m_receiverId = info.m_serialNumber;
  CDialogCE::OnInitDialog();
  // The mode is a set of bits: 3 offers both choices, while 2 gives 0 for the static bit and hides
  // that button with its label.
  const bool offersStatic = (m_mode & kStaticChoice) != 0;
  const bool offersStopGo = (m_mode & kStopGoChoice) != 0;
  ShowDlgItems({kStaticLabel, kStatic}, offersStatic);
  ShowDlgItems({kStopGoLabel, kStopGo}, offersStopGo);
  // The receiver is asked about stop-and-go only when that choice is shown, and any answer but
  // success leaves the button disabled.
  if (offersStopGo) EnableDlgItem(kStopGo, CheckRtkResult(rtkSupportsStopGo(Receiver()), true));
}

void CGpsPostProcessBaseSetup::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  auto& combo = Item<CCustomComboBox>(kIntervals);
  // The exchange runs for loading and for saving, so the list is filled once only or its rows
  // would double. Row numbers are used as indices into m_intervals, so both must keep the same
  // order.
  if (combo.GetCount() == 0) {
    for (const int interval : m_intervals) combo.AddString(RawLoggingInterval::Describe(interval));
  }
  DDX_ComboIndex(dx, kIntervals, m_selected);
  // A missing selection, or an empty list where index 0 is not below size 0, leaves the stored
  // interval unchanged.
  if (dx.IsSaving() && m_selected >= 0 && m_selected < static_cast<int>(m_intervals.size()))
    RawLoggingInterval::Set(m_intervals[static_cast<std::size_t>(m_selected)]);
}

void CGpsPostProcessBaseSetup::OnIntervalChosen() {
  const int chosen = Item<CCustomComboBox>(kIntervals).GetCurSel();
  if (chosen < 0 || chosen >= static_cast<int>(m_intervals.size())) return;
  // Both are updated at once: m_selected so that a later load of the controls shows the choice,
  // and the shared setting because other screens read it. Cancelling the dialog does not bring the
  // old interval back.
  m_selected = chosen;
  RawLoggingInterval::Set(m_intervals[static_cast<std::size_t>(chosen)]);
}

bool CGpsPostProcessBaseSetup::ConfigureLogging(CollectionMode mode) {
  const ReceiverHandle receiver = Receiver();
  CRtkInputData input;
  input.m_loggingIntervalSeconds = RawLoggingInterval::Get();
  input.m_collectionMode = mode;
  // Only receivers with this capability are given a file name here; for others the field keeps its
  // initial value.
  if (Has(rtkReceiverCaps::PostProcessing))
    input.m_fileName = MakeSessionNameForDate(m_job.Document(), QDate::currentDate());
  // The surveyor has entered no antenna yet, so the receiver's default parameters serve for both
  // antenna fields. The occupation screen sends the real one later.
  rtkGetDefaultAntennaParameters(receiver, input.m_baseAntenna);
  input.m_collectionAntenna = input.m_baseAntenna;
  const rtkReceiverError result = rtkConfigurePostProcessReceiver(receiver, input);
  // Tested ahead of the general check, so that a receiver with file management leads to its file
  // screen. Without that capability the same result goes to CheckRtkResult like any other.
  if (Has(rtkReceiverCaps::FileManagement) && result == rtkReceiverError::MemoryNotReady) {
    // The receiver's memory is full: its files can be cleared out before the logging is started again.
    CRxFileManagmentDlg(m_job, RxFileLocation::Receiver, this).DoModal();
    // Still a failure even if files were deleted: the dialog stays open and the surveyor presses
    // start again.
    return false;
  }
  if (!CheckRtkResult(result)) return false;
  bool handHeld = false;
  // The file is entered in the job only when the logging goes to the hand-held; a question that
  // fails counts as no.
  if (rtkIsLoggingSetToHandHeld(receiver, handHeld) == rtkReceiverError::Ok && handHeld)
    RecordPostProcessingFile(m_job.Document(), input.m_fileName);
  return true;
}

// False means only that the receiver's identity could not be read. A receiver without a known
// identity is passed over silently, and a record that the job refuses is reported, but both return
// true so that the occupation can go on.
bool CGpsPostProcessBaseSetup::RecordGnssReceiver() {
  CRtkReceiverInfo info;
  if (!CheckRtkResult(rtkGetReceiverInfo(Receiver(), info))) return false;
  const std::optional<GnssReceiverIdentity> identity = FindGnssReceiverIdentity(rtkGetActiveInstrumentName(), info);
  // The receiver logs already; without its record the office cannot tell what logged the file.
  if (identity && !m_job.Setup().GetGnssSetup().SetGnssStaticReceiver(*identity, {}, true))
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
  return true;
}

void CGpsPostProcessBaseSetup::StartStaticLogging() {
  // Saving the controls stores the interval that ConfigureLogging reads a moment later.
  if (!UpdateData()) return;
  // Such a receiver is neither configured nor given a session here;
  // CGpsPostProcessStatic::StartInReceiver does both with the first occupation.
  if (Has(rtkReceiverCaps::ConfiguresLoggingAtOccupation)) {
    MessageBoxById(kConfiguredAtOccupation);
    RunStaticOccupationScreen(m_job, this, true, m_receiverId);
    return CloseDialog(DialogResult::Ok);
  }
  if (!ConfigureLogging(CollectionMode::Static)) return;
  // The receiver is logging from here on, so the session is listed before RecordGnssReceiver,
  // whose failure leaves this method early.
  AddOrReplacePostProcessSession(GetPostProcessSessions(), {.m_receiverId = m_receiverId, .m_isStatic = true});
  if (!RecordGnssReceiver()) return;
  MessageBoxById(kLoggingStarted);
  RunStaticOccupationScreen(m_job, this, true, m_receiverId);
  CloseDialog(DialogResult::Ok);
}

void CGpsPostProcessBaseSetup::StartStopGoLogging() {
  // The conditions run from left to right and the first failure ends the attempt: the interval is
  // stored, then the receiver configured, then its record written. The dialog stays open in each
  // of these cases.
  if (!UpdateData() || !ConfigureLogging(CollectionMode::Kinematic) || !RecordGnssReceiver()) return;
  MessageBoxById(kStopGoLoggingStarted);
  AddOrReplacePostProcessSession(GetPostProcessSessions(), {.m_receiverId = m_receiverId, .m_isStatic = false});
  RunStopGoOccupationScreen(m_job, this);
  CloseDialog(DialogResult::Ok);
}

void RunPostProcessBase(const JobHandle& job) {
  if (!PromptGnssConnection(GnssConnectionKind::PostProcessed)) return;
  if (const GnssReceiverRole role = ActiveRole(job); role != GnssReceiverRole::None) {
    // It tells the surveyor why the receiver cannot take the role, and is always false.
    std::ignore = RefuseRole(role);
    return;
  }
  const std::optional<PostProcessState> state = SyncPostProcessSessions(job.Setup().GetGnssSetup());
  if (!state) return;
  // Logging that already runs is not configured again; its kind picks the occupation screen.
  if (!state->logging) {
    CGpsPostProcessBaseSetup setup(job,
                                   CGpsPostProcessBaseSetup::kStaticChoice | CGpsPostProcessBaseSetup::kStopGoChoice);
    (void)setup.DoModal();  // the screen keeps or drops its own work either way
  } else if (state->isStatic) {
    RunStaticOccupationScreen(job, nullptr, false, {});
  } else {
    RunStopGoOccupationScreen(job, nullptr);
  }
}

void RunPostProcessRover(const JobHandle& job) {
  if (!PromptGnssConnection(GnssConnectionKind::PostProcessed)) return;
  // Unlike at the base command, a receiver in the rover role is let through and gets its own
  // occupation screen further down.
  if (ActiveRole(job) == GnssReceiverRole::Base) {
    // It tells the surveyor why the receiver cannot take the role, and is always false.
    std::ignore = RefuseRole(GnssReceiverRole::Base);
    return;
  }
  const std::optional<PostProcessState> state = SyncPostProcessSessions(job.Setup().GetGnssSetup());
  if (!state) return;
  // This command does not start logging by itself, so a receiver that logs nothing ends here with
  // an error.
  if (!state->logging) {
    MessageBoxTextType(rtkGetErrorString(rtkReceiverError::NoFileOpen), MessageStyle::Error);
  } else if (state->isStatic) {
    // The kind of logging is tested before the role, so a rover that logs static data gets the
    // static screen.
    RunStaticOccupationScreen(job, nullptr, false, {});
  } else if (ActiveRole(job) == GnssReceiverRole::Rover) {
    CGpsPostProcessRover occupation(job, job.Document().GetNextPointName({}));
    (void)occupation.DoModal();  // the screen keeps or drops its own work either way
  } else {
    RunStopGoOccupationScreen(job, nullptr);
  }
}

}  // namespace corvane
