/*
 * Runs static occupations for post-processing: it starts one at a named point, can change its
 * antenna, and ends it together with the logging. OnInitDialog takes up a running occupation from
 * the receiver's session or suggests a new point, then starts the updates, whose ticks read the
 * status and enable the buttons. StartOccupation settles the point with the surveyor and the job
 * first, then starts the receiver, and last stores a new point and writes the note. OnStart and
 * EndStaticSurvey suspend the updates while they work and start them again if the dialog stays
 * open. The session is shared with the other post-processing screens and records whether an
 * occupation is running.
 */
#include "corvane/gnss/ui/postprocess/gps_post_process_static.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/raw_logging_interval.h"
#include "corvane/gnss/postprocess/gps_post_process_sessions.h"
#include "corvane/gnss/survey/gnss_job_writes.h"
#include "corvane/gnss/ui/status/rx_file_management.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "rtk/records/input_data.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr DialogId kLayout{20843};
constexpr ControlId kStart{705};
constexpr ControlId kEnd{339};
constexpr ControlId kChangeAntenna{1473};
constexpr ControlId kAntennaButton{1471};
constexpr ControlId kAntennaHeight{294};
constexpr ControlId kModelName{1468};

constexpr TextId kTitle{2881};
constexpr TextId kStartOccupation{1808};
constexpr TextId kStartLogging{1473};
constexpr TextId kNoAntenna{1809};
constexpr TextId kOtherReceiversAntenna{1874};
constexpr TextId kAntennaUnreadable{3302};
constexpr TextId kAntennaTaken{2043};
constexpr TextId kAntennaNotSet{2741};
constexpr TextId kNewPointNote{6830};
constexpr TextId kNewPointAttributesNote{7529};
constexpr TextId kNewPointNoCodeNote{7437};
constexpr TextId kExistingPointNote{6746};
constexpr TextId kExistingPointCodeNote{7438};
constexpr TextId kOccupationNotEnded{1633};
constexpr TextId kEndWithoutOccupation{2139};
constexpr TextId kDownloadNow{5128};
constexpr TextId kDownloadLabel{5130};
constexpr TextId kLaterLabel{4722};
constexpr TextId kAntennaChangedNote{3142};
constexpr TextId kAntennaChangedCodeNote{7435};
constexpr TextId kCodesNotStored{8984};

ReceiverHandle Receiver() {
  return rtkGetInstrument({});
}

bool Has(rtkReceiverCaps capability) {
  return rtkGetCaps(Receiver(), capability) != 0;
}

/// The input of a static occupation: the site, its description and antenna, at the interval of the run.
CRtkInputData StaticInput(const QString& site, const QString& description, const CAntenna& antenna) {
  return OccupationInput(CollectionMode::Static, site, description, antenna);
}

}  // namespace

CGpsPostProcessStatic::CGpsPostProcessStatic(const JobHandle& job, const QString& suggestedName, Window* parent)
    : GpsPostProcessScreen(job, kLayout, parent, suggestedName) {
  OnClick(kStart, [this] { OnStart(); });
  OnClick(kEnd, [this] { EndStaticSurvey(); });
}

CGpsPostProcessStatic::~CGpsPostProcessStatic() = default;

void CGpsPostProcessStatic::OnCancel() {
  // The updates stop before the dialog goes. Leaving does not end the occupation: the session is
  // not changed, and the next OnInitDialog picks it up again.
  Suspend();
  CDialogCE::OnCancel();
}

void CGpsPostProcessStatic::DoDataExchange(CDataExchange& dx) {
  ExchangeAntennaAndDescription(dx);
  ExchangePoint(dx);
}

void CGpsPostProcessStatic::OnInitDialog() {
  CDialogCE::OnInitDialog();
  // The buttons stay disabled until a tick has read the receiver's status and EnableActions has
  // decided what is possible.
  EnableDlgItems({kStart, kEnd, kAntennaHeight, kAntennaButton, kChangeAntenna}, false);
  CRtkReceiverInfo info;
  // The serial number is the key of the session, so the screen cannot work without it.
  if (!CheckRtkResult(rtkGetReceiverInfo(Receiver(), info))) return CloseDialog(DialogResult::Cancel);
  m_receiverId = info.m_serialNumber;
  SetWindowText(LoadResourceString(kTitle));
  const CGpsPostProcessSession* session = Session();
  const bool occupying = session && session->m_occupying;
  const bool logsAtOccupation = Has(rtkReceiverCaps::ConfiguresLoggingAtOccupation) && !occupying;
  SetDlgItemText(kStart, logsAtOccupation ? kStartLogging : kStartOccupation);
  // The antenna is settled in steps: that of a running occupation comes first, then one already
  // set, then the receiver's own, and last an unknown antenna with height 0, so that there is
  // something to show.
  if (occupying) m_antenna = session->m_antenna;
  if (!m_antenna.IsSet()) TakeReceiverAntenna();
  if (!m_antenna.IsSet()) m_antenna.SetUnknownAntenna(0.0);
  ShowAntenna();
  // A running occupation replaces the suggested name with its own site, so the screen shows what
  // the receiver is logging.
  if (occupying) {
    m_pointName = session->m_siteName;
    ShowSessionDescription(*session);
  }
  // With no name suggested and nothing running, the name follows on from the last occupation and
  // its description is offered again. StartOccupation saves both once the receiver has started.
  if (m_pointName.isEmpty()) {
    const PostProcessOccupationDefaults& defaults = GetPostProcessOccupationDefaults();
    m_pointName = Job().Document().GetNextPointName(defaults.lastPointName);
    m_description = defaults.lastDescription;
  }
  LoadControls();
  StartUpdates();
}

void CGpsPostProcessStatic::ShowSessionDescription(const CGpsPostProcessSession& session) {
  if (session.m_descriptionIsCode) {
    m_description.clear();
    m_descriptionRow.SelectOption(ScrollItemType::FeatureCode);
    m_descriptionRow.SetDescriptionText(session.m_description);
    // Remembered as the last code, so that a start with the same code is not taken for a code
    // change.
    m_lastCode = session.m_description;
    m_description = session.m_description;
  } else {
    m_description = session.m_description;
    m_descriptionRow.SelectOption(ScrollItemType::Description);
  }
}

void CGpsPostProcessStatic::TakeReceiverAntenna() {
  if (m_antenna.IsSet() && m_antenna.m_serialNumber != m_receiverId) {
    // The antenna was set up for another receiver: this one's own antenna is taken when it gives one.
    QString message = LoadResourceString(kOtherReceiversAntenna);
    if (rtkGetReceiverAntenna(Receiver(), m_antenna) != rtkReceiverError::Ok) {
      message += LoadResourceString(kAntennaUnreadable);
      m_antenna.InitData();
      SetDlgItemText(kModelName, kNoAntenna);
    } else {
      message += LoadResourceString(kAntennaTaken);
      ShowModelName();
    }
    MessageBoxText(message);
    return;
  }
  if (m_antenna.IsSet()) return ShowModelName();
  LoadReceiverAntenna();
}

void CGpsPostProcessStatic::OnUpdateTick() {
  // A failed read skips the whole tick: the buttons keep their state and the next tick tries
  // again.
  if (!ReadStatus()) return;
  WarnOfShortfalls();
  EnableActions();
  m_statusButton.Update(m_status, m_ticks, false, 0, 0);
}

void CGpsPostProcessStatic::EnableActions() {
  EnableDlgItem(kEnd);
  const CGpsPostProcessSession* session = Session();
  if (Has(rtkReceiverCaps::ConfiguresLoggingAtOccupation)) {
    SetDlgItemText(kStart, kStartLogging);
    // Here the first start also configures the logging, so start and antenna are open only while
    // no session exists.
    EnableStartAndAntenna(session == nullptr);
    return;
  }
  SetDlgItemText(kStart, kStartOccupation);
  // Receivers with either capability may start the next occupation while one is running. For the
  // others a running occupation gives false or not true, which is false, and start stays disabled
  // until it is ended.
  const bool inSeries = Has(rtkReceiverCaps::StaticOccupationsInSeries) || Has(rtkReceiverCaps::PostProcessing);
  EnableStartAndAntenna(inSeries || !(session && session->m_occupying));
}

void CGpsPostProcessStatic::OnStart() {
  Suspend();
  // After a failed start the updates resume, unless the dialog has been closed in the meantime.
  if (!StartOccupation() && !HasEnded()) StartUpdates();
}

bool CGpsPostProcessStatic::StartOccupation() {
  CRtkStatusOutputData status;
  if (!ReadStartPosition(status)) return false;
  // Copied before UpdateData, which can change m_antenna from the controls. StartInReceiver
  // compares the two to see whether the receiver needs the antenna again.
  const CAntenna before = m_antenna;
  CGpsPostProcessSession* session = Session();
  if (!UpdateData()) return false;
  // Looked up only after UpdateData, because the name may just have been typed.
  CPointRecord* existing = Job().Document().GetPointDatabase().FindPointByName(m_pointName, true);
  if (!ConfirmFarPoint(status)) return false;
  // Keeps start from being pressed again while prompts are open. If the start fails, the next good
  // tick enables the controls as the session allows.
  EnableStartAndAntenna(false);
  if (!CheckSiteName() || !CheckOccupationDescription()) return false;
  if (!m_antenna.IsSet()) {
    MessageBoxById(kAntennaNotSet);
    return false;
  }
  const QString code = IsCodeMode() ? DescriptionFromControl() : QString();
  // Case does not count: with "TREE" as the last code, "tree" is no change but "FENCE" is. A new
  // point never counts as changed; it takes its code by the second half of the next condition.
  const bool codeChanged = existing && IsCodeMode() && code.compare(m_lastCode, Qt::CaseInsensitive) != 0;
  if (codeChanged || (!existing && IsCodeMode())) {
    // The attributes collected so far belong to the old code and must not end up under the new
    // one.
    if (codeChanged) m_descriptionRow.m_featureCodeInfos.clear();
    if (!m_descriptionRow.ApplyCodeToLinework() && codeChanged) return false;
  }
  // The point is asked for, or an existing one changed, before the receiver starts, so that a cancelled prompt or a
  // change the job refuses leaves the receiver as it was, and never logging an occupation that the job does not hold.
  std::optional<CNewGpsPoint> point;
  if (existing) {
    // A new code on a point of the job is asked for as a new point's is.
    if (codeChanged && !TakePromptedDescription(PrepareOccupiedPoint(status))) return false;
    // The job may answer with another record than the one passed in, so the pointer is replaced.
    // Null ends the start while the receiver is still untouched.
    existing = ResolveOccupiedPoint(*existing, codeChanged);
    if (!existing) return false;
  } else {
    // No point means that the preparation gave none, and TakePromptedPoint can still reject a
    // changed name. Either way the receiver has not been started.
    point = PrepareOccupiedPoint(status);
    if (!point || !TakePromptedPoint(*point)) return false;
  }
  if (!StartInReceiver(before, session)) return false;

  // Saved only after the receiver has started, so a refused start does not move the next
  // suggestion on.
  GetPostProcessOccupationDefaults() = {.lastPointName = m_pointName, .lastDescription = m_description};
  if (existing) {
    NoteExistingPoint(*existing);
  } else {
    // A new point is stored after the receiver has accepted the start, so a refusal leaves no
    // point without an occupation in the job.
    const CPointRecord* stored = StoreOccupiedPoint(*point, status);
    if (!stored) return false;
    NoteNewPoint(*stored);
  }
  if (IsCodeMode()) m_lastCode = code;
  m_started = true;
  CloseDialog(DialogResult::Ok);
  return true;
}

// Sends the antenna and the start to the receiver and records the occupation in the session. The
// session pointer may be null, which means that no logging is known for this receiver yet.
bool CGpsPostProcessStatic::StartInReceiver(const CAntenna& before, CGpsPostProcessSession* session) {
  const ReceiverHandle receiver = Receiver();
  CRtkInputData input = StaticInput(m_pointName, DescriptionFromControl(), m_antenna);
  Job().Setup().GetGnssSetup().m_staticAntenna = m_antenna;
  const bool occupying = session && session->m_occupying;
  // The antenna is sent when it has changed or when no occupation is running. The next occupation
  // of a series with the same antenna skips the call.
  if ((!(m_antenna == before) || !occupying) && !CheckRtkResult(rtkSetReceiverAntenna(receiver, m_antenna)))
    return false;
  CGpsPostProcessSession started{.m_receiverId = m_receiverId,
                                 .m_isStatic = true,
                                 .m_antenna = m_antenna,
                                 .m_siteName = m_pointName,
                                 .m_description = DescriptionFromControl(),
                                 .m_descriptionIsCode = IsCodeMode(),
                                 .m_occupying = true};
  // This branch is for logging that is set up already. The other one configures the logging first
  // and then sends the antenna once more.
  if (session || !Has(rtkReceiverCaps::ConfiguresLoggingAtOccupation)) {
    // Receivers with PostProcessing get no start call; for them the antenna and the session entry
    // make up the start.
    if (!Has(rtkReceiverCaps::PostProcessing) &&
        !CheckRtkResult(rtkStartPostProcessDataCollection(receiver, input, true))) {
      return false;
    }
    if (session) {
      // The existing session is overwritten in place but keeps its own kind of logging, as a new
      // occupation does not change how the receiver was configured.
      started.m_isStatic = session->m_isStatic;
      *session = started;
    } else {
      AddOrReplacePostProcessSession(GetPostProcessSessions(), started);
    }
    return true;
  }
  // This receiver sets up its logging with the first occupation.
  if (!CheckRtkResult(rtkConfigurePostProcessReceiver(receiver, input)) ||
      !CheckRtkResult(rtkSetReceiverAntenna(receiver, m_antenna))) {
    return false;
  }
  // Listed only after both calls have succeeded, so a refusal leaves no session behind and
  // EnableActions offers the start again.
  AddOrReplacePostProcessSession(GetPostProcessSessions(), started);
  bool handHeld = false;
  if (rtkIsLoggingSetToHandHeld(receiver, handHeld) == rtkReceiverError::Ok && handHeld)
    RecordPostProcessingFile(Job().Document(), input.m_fileName);
  return true;
}

bool CGpsPostProcessStatic::TakePromptedDescription(const std::optional<CNewGpsPoint>& point) {
  // No point stands for a prompt that gave no result, and the caller then gives up the start.
  if (!point) return false;
  if (point->m_description != DescriptionFromControl()) {
    m_description = point->m_description;
    // The controls have to be reloaded, because StartInReceiver takes the description from the
    // control and not from m_description.
    LoadControls();
  }
  return true;
}

bool CGpsPostProcessStatic::TakePromptedPoint(const CNewGpsPoint& point) {
  std::ignore = TakePromptedDescription(point);  // a point that is there always gives its description
  if (point.m_name == m_pointName) return true;
  // The receiver logs the site under the name that the point is stored with.
  m_pointName = point.m_name;
  LoadControls();
  // The earlier check was made on the old name, so the new one has to pass as well before the
  // receiver gets it.
  return CheckSiteName();
}

QString CGpsPostProcessStatic::NoteArguments(TextId text, const QString& attributes) const {
  // The same values in the same order serve all the occupation notes, so a change of order here
  // affects each text that is passed in.
  return FormatResourceStringValue(text, m_receiverId, m_pointName, m_description, m_antenna.m_name,
                                   FormatVerticalDistance(m_antenna.m_measuredHeight), m_antenna.m_measureToName,
                                   RawLoggingInterval::Describe(RawLoggingInterval::Get()), attributes);
}

void CGpsPostProcessStatic::NoteNewPoint(const CPointRecord& point) {
  const QString codes = point.GetCodesText();
  QString note;
  // The entry mode matters only when the point has no codes. With codes, both modes use the same
  // text.
  if (!IsCodeMode()) {
    note = codes.isEmpty() ? NoteArguments(kNewPointNote) : NoteArguments(kNewPointAttributesNote, codes);
  } else {
    note = codes.isEmpty() ? NoteArguments(kNewPointNoCodeNote) : NoteArguments(kNewPointAttributesNote, codes);
  }
  // The point is stored; the note only describes its occupation.
  std::ignore = Job().Document().AddNote(NoteType::Program, note, point.GetMetaDataId());
}

CPointRecord* CGpsPostProcessStatic::ResolveOccupiedPoint(CPointRecord& point, bool codeChanged) {
  // The update is built at the point's own position, so an occupation by itself brings no new
  // coordinates to an existing point.
  CNewKeyinPoint update(Job().Document(), m_pointName, DescriptionFromControl(), point.GetGeodeticPosition(),
                        CoordinateKind::Geodetic);
  if (codeChanged) TakeRowCodes(update, m_descriptionRow);
  CPointRecord* resolved = JobPointStore(Job().Document()).ResolveExistingPoint(point, update, true, false);
  // Null means the point was not resolved. With an unchanged code the feature records are left as
  // they are.
  if (!resolved || !codeChanged) return resolved;
  // The codes go to the resolved record, which need not be the one passed in. If they cannot be
  // stored, null stops StartOccupation before the receiver starts.
  if (!Job().Document().FeatureRecords().ReplacePointFeatureRecords(*resolved, update.m_attributes)) {
    MessageBoxByIdType(kCodesNotStored, MessageStyle::Error);
    return nullptr;
  }
  return resolved;
}

void CGpsPostProcessStatic::NoteExistingPoint(const CPointRecord& point) {
  PlayFeedbackSound(FeedbackSound::Success);
  // The point is kept; the note only describes its occupation.
  std::ignore = Job().Document().AddNote(NoteType::Program,
                                         NoteArguments(IsCodeMode() ? kExistingPointCodeNote : kExistingPointNote),
                                         point.GetMetaDataId());
}

void CGpsPostProcessStatic::EndStaticSurvey() {
  Suspend();
  const ReceiverHandle receiver = Receiver();
  const CAntenna before = m_antenna;
  const bool logsItself = Has(rtkReceiverCaps::PostProcessing);
  // Only for receivers with PostProcessing are the controls read at the end, so an antenna
  // corrected on the screen still counts for the occupation being ended.
  if (logsItself && !UpdateData()) return StartUpdates();
  CGpsPostProcessSession* session = Session();
  if (session && session->m_occupying) {
    if (logsItself && !(m_antenna == before)) {
      if (!CheckRtkResult(rtkSetReceiverAntenna(receiver, m_antenna))) return StartUpdates();
      // Updated only after the receiver has taken the antenna, so the stop below names the one
      // that the receiver holds.
      session->m_antenna = m_antenna;
    }
    // The site and description come from the session and not from the controls, which may have
    // been edited since the start.
    CRtkInputData stop = StaticInput(session->m_siteName, session->m_description, session->m_antenna);
    if (!CheckRtkResultWithDetail(rtkStopPostProcessDataCollection(receiver, stop),
                                  LoadResourceString(kOccupationNotEnded))) {
      return StartUpdates();
    }
  } else if (!Has(rtkReceiverCaps::ConfiguresLoggingAtOccupation)) {
    // Logging without an occupation is stopped only after a yes. A receiver that configures its
    // logging at the occupation is not asked: with no session there is nothing to end and the
    // dialog closes, and with an idle one the logging is simply stopped.
    if (MessageBoxByIdType(kEndWithoutOccupation, MessageStyle::YesNo | MessageStyle::Warning) != DialogResult::Yes)
      return StartUpdates();
  } else if (!session) {
    return CloseDialog(DialogResult::Ok);
  }
  // A failed stop leaves the dialog open with its updates running, so the end can be tried again.
  if (!StopPostProcessLogging(Job().Document(), true)) return StartUpdates();
  PlayFeedbackSound(FeedbackSound::Success);
  // m_status is the status last read, so the download is offered only if that showed the receiver
  // logging.
  if (m_status.m_logging && Has(rtkReceiverCaps::FileManagement) && !Has(rtkReceiverCaps::NoFileDownload) &&
      !rtkIsLogToDC(receiver) &&
      MessageBoxByIds(kDownloadNow, MessageStyle::YesNo | MessageStyle::Question, kDownloadLabel, kLaterLabel) ==
          DialogResult::Yes) {
    CRxFileManagmentDlg(Job(), RxFileLocation::Receiver, this).DoModal();
  }
  CloseDialog(DialogResult::Ok);
}

void CGpsPostProcessStatic::ChangeAntenna() {
  if (!ChooseNewAntenna()) return;
  CGpsPostProcessSession* session = Session();
  // The receiver hears of the new antenna only while an occupation is running and the antenna
  // really differs. Otherwise the choice waits in m_antenna for the next start.
  if (session && session->m_occupying && !(session->m_antenna == m_antenna)) {
    const ReceiverHandle receiver = Receiver();
    if (!CheckRtkResult(rtkSetReceiverAntenna(receiver, m_antenna))) return StartUpdates();
    // Without this capability, data collection has to be started again with the new antenna, and a
    // note is written. Receivers that have it need no more than the antenna itself.
    if (!Has(rtkReceiverCaps::PostProcessing)) {
      CRtkInputData input = StaticInput(m_pointName, DescriptionFromControl(), m_antenna);
      if (!CheckRtkResult(rtkStartPostProcessDataCollection(receiver, input, true))) return StartUpdates();
      // A history note; the occupation is logged by the receiver.
      std::ignore = Job().Document().AddNote(
          NoteType::Program, FormatResourceStringValue(IsCodeMode() ? kAntennaChangedCodeNote : kAntennaChangedNote,
                                                       m_receiverId, m_pointName, m_description));
      PlayFeedbackSound(FeedbackSound::Success);
    }
    // Set last, so that after a refusal the session still holds the old antenna, which is the one
    // that a later stop passes on.
    session->m_antenna = m_antenna;
  }
  StartUpdates();
}

}  // namespace corvane
