#include "corvane/gnss/ui/postprocess/gps_post_process_stop_go.h"

#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/raw_logging_interval.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/gnss/postprocess/gps_post_process_sessions.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/main_window.h"
#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "rtk/records/input_data.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr DialogId kLayout{20844};
constexpr ControlId kStart{705};
constexpr ControlId kStop{337};
constexpr ControlId kChangeAntenna{1473};
constexpr ControlId kAntennaButton{1471};
constexpr ControlId kAntennaHeight{294};
constexpr ControlId kPoint{538};
constexpr ControlId kManual{948};
constexpr ControlId kMinutes{929};
constexpr ControlId kSeconds{931};

constexpr TextId kTitle{2883};
constexpr TextId kRoverTitle{1987};
constexpr TextId kNotLogging{2279};
constexpr TextId kAbandonRunning{3398};
constexpr TextId kAbandonSite{1803};
constexpr TextId kStartOccupation{1808};
constexpr TextId kStartLogging{1473};
constexpr TextId kAntennaNotSet{2741};
constexpr TextId kNoLength{5954};
constexpr TextId kAlreadyOccupying{1626};
constexpr TextId kTooManyEpochs{1805};
constexpr TextId kEndTimedOccupation{7521};
constexpr TextId kOccupationNotEnded{1633};
constexpr TextId kNewPointNote{6829};
constexpr TextId kNewPointCodeNote{7436};
constexpr TextId kExistingPointNote{7050};
constexpr TextId kExistingPointCodeNote{7433};
constexpr TextId kStoppedNote{5115};
constexpr TextId kAntennaChangedNote{5118};
constexpr TextId kAntennaChangedCodeNote{7439};

/// The site name of a receiver's status when it occupies none.
constexpr QStringView kNoSiteName = u"????";
constexpr int kMostMinutes = 360;
constexpr int kMostSeconds = 59;
constexpr double kMillisecondsPerMinute = 60000.0;
/// A timed rover occupation this close to its end is let end rather than asked about.
constexpr double kEndingMinutes = 1.0 / 60.0;
constexpr int kAbandonStop = 3;
constexpr auto kRoverSite = "site";

ReceiverHandle Receiver() {
  return rtkGetInstrument({});
}

bool Has(rtkReceiverCaps capability) {
  return rtkGetCaps(Receiver(), capability) != 0;
}

/// The input of a stop-and-go occupation of `site`; an empty one stops the occupation.
CRtkInputData KinematicInput(const QString& site = {}, const QString& description = {}, const CAntenna& antenna = {},
                             double minutes = 0.0) {
  return OccupationInput(CollectionMode::Kinematic, site, description, antenna, minutes);
}

}  // namespace

CGpsPostProcessStopGo::CGpsPostProcessStopGo(const JobHandle& job, const QString& suggestedName, Window* parent)
    : GpsPostProcessScreen(job, kLayout, parent, suggestedName) {
  m_pointName = suggestedName;
  OnClick(kStart, [this] { OnStart(); });
  OnClick(kStop, [this] { OnStop(); });
  OnClick(kManual, [this] { EnableLength(); });
}

CGpsPostProcessStopGo::~CGpsPostProcessStopGo() = default;

TextId CGpsPostProcessStopGo::Title() const {
  return kTitle;
}

bool CGpsPostProcessStopGo::IsRunningOccupation(const CRtkStatusOutputData& status) {
  return status.m_loggingStatic;
}

double CGpsPostProcessStopGo::RemainingMinutes() const {
  return m_requiredMinutes - (GetTickCountNoWrap() - m_startTick) / kMillisecondsPerMinute;
}

void CGpsPostProcessStopGo::OnCancel() {
  Suspend();
  if (m_timedActive) {
    // The tick asks whether the timed occupation is to be left running.
    m_closePending = true;
    return StartUpdates();
  }
  CDialogCE::OnCancel();
}

double CGpsPostProcessStopGo::OccupationMinutes() const {
  return m_minutes + m_seconds / 60.0;
}

void CGpsPostProcessStopGo::DoDataExchange(CDataExchange& dx) {
  ExchangeAntennaAndDescription(dx);
  DDX_Check(dx, kManual, m_manual);
  DDX_TextInt(dx, kMinutes, m_minutes);
  DDV_MinMaxInt(dx, m_minutes, 0, kMostMinutes);
  DDX_TextInt(dx, kSeconds, m_seconds);
  DDV_MinMaxInt(dx, m_seconds, 0, kMostSeconds);
  if (dx.IsSaving()) {
    if (!m_manual && OccupationMinutes() < kShortestTimedOccupation && WarnsOfNoLength(dx)) {
      MessageBoxById(kNoLength);
      m_manual = true;
      CheckDlgButton(kManual, true);
      EnableLength();
    }
    SetStopGoOccupationDefaults({.manual = m_manual, .minutes = m_minutes, .seconds = m_seconds});
  }
  ExchangePoint(dx);
}

void CGpsPostProcessStopGo::OnInitDialog() {
  CDialogCE::OnInitDialog();
  EnableDlgItems({kStart, kStop, kAntennaHeight, kAntennaButton, kChangeAntenna}, false);
  CRtkReceiverInfo info;
  if (!CheckRtkResult(rtkGetReceiverInfo(Receiver(), info))) return CloseDialog(DialogResult::Cancel);
  m_receiverId = info.m_serialNumber;
  SetWindowText(LoadResourceString(Title()));
  const StopGoOccupationDefaults& lengths = GetStopGoOccupationDefaults();
  m_manual = lengths.manual;
  m_minutes = lengths.minutes;
  m_seconds = lengths.seconds;
  if (!OpenOccupation()) return CloseDialog(DialogResult::Cancel);
  ShowAntenna();
  LoadControls();
  EnableLength();
  StartUpdates();
}

bool CGpsPostProcessStopGo::OpenOccupation() {
  const CGpsPostProcessSession* session = Session();
  if (session && session->m_occupying) {
    m_antenna = session->m_antenna;
    if (const CPointRecord* point = Job().Document().GetPointDatabase().FindPointByName(session->m_siteName, true))
      m_storedPoint = point->GetMetaDataId();
  }
  if (m_pointName.isEmpty()) {
    const PostProcessOccupationDefaults& defaults = GetPostProcessOccupationDefaults();
    m_pointName = Job().Document().GetNextPointName(defaults.lastPointName);
    m_description = defaults.lastDescription;
  }
  if (!m_antenna.IsSet()) LoadReceiverAntenna();
  if (!m_antenna.IsSet()) m_antenna.SetUnknownAntenna(0.0);
  return true;
}

void CGpsPostProcessStopGo::EnableLength() {
  EnableDlgItems({kMinutes, kSeconds}, !IsDlgButtonChecked(kManual));
}

void CGpsPostProcessStopGo::EnableActions() {
  const CGpsPostProcessSession* session = Session();
  if (session && session->m_occupying) {
    const bool restarts = rtkIsMorwick(Receiver());
    EnableDlgItem(kStop);
    EnableDlgItems({kManual, kMinutes, kSeconds}, false);
    SetDlgItemText(kStart, restarts ? kStartOccupation : kStartLogging);
    EnableStartAndAntenna(restarts);
    return;
  }
  SetDlgItemText(kStart, kStartLogging);
  EnableStartAndAntenna(true);
  EnableDlgItem(kStop, false);
  EnableDlgItem(kManual);
  EnableLength();
}

void CGpsPostProcessStopGo::OnUpdateTick() {
  if (!ReadStatus()) return;
  WarnOfShortfalls();
  if (m_status.m_logging) {
    m_statusButton.Update(m_status, m_ticks, m_runningManual, m_startTick, m_requiredMinutes);
    EndTimedOccupation();
    if (HasEnded()) return;
  }
  EnableActions();
  if (m_closePending) CloseIfPending();
}

void CGpsPostProcessStopGo::EndTimedOccupation() {
  if (!m_timedActive) return;
  bool due = false;
  if (Has(rtkReceiverCaps::EpochCounter)) {
    if (Has(rtkReceiverCaps::CountsTimedOccupation)) {
      const double logged = m_status.m_loggedEpochs * m_status.m_loggingIntervalSeconds / 60.0;
      due = IsRunningOccupation(m_status) && !m_runningManual && m_requiredMinutes <= logged;
    } else {
      due = m_status.m_loggingText == kNoSiteName;
    }
  } else if (!m_runningManual && m_startTick != 0) {
    due = IsTimeUp(RemainingMinutes());
  }
  if (!due || !StopOccupation()) return;
  if (MovesOnAfterStop()) MoveToNextPoint();
  PlayFeedbackSound(FeedbackSound::Success);
}

void CGpsPostProcessStopGo::CloseIfPending() {
  const CGpsPostProcessSession* session = Session();
  if (m_timedActive && session && session->m_occupying) {
    m_closePending = false;
    if (MessageBoxByIdType(kEndTimedOccupation, MessageStyle::OkCancel | MessageStyle::Question) != DialogResult::Ok)
      return;
  }
  // The occupation goes on in the receiver; the next opening finds it.
  Suspend();
  CloseDialog(DialogResult::Cancel);
}

void CGpsPostProcessStopGo::OnStart() {
  Suspend();
  std::ignore = StartOccupation();
  if (!HasEnded()) StartUpdates();
}

double CGpsPostProcessStopGo::ChooseDuration() {
  if (m_manual) return 0.0;
  const double minutes = OccupationMinutes();
  const auto fallBack = [this](TextId why) {
    MessageBoxById(why);
    m_manual = true;
    CheckDlgButton(kManual, true);
    EnableLength();
    return 0.0;
  };
  if (minutes < kShortestTimedOccupation) return fallBack(kNoLength);
  const auto most = static_cast<std::int64_t>(rtkGetCaps(Receiver(), rtkReceiverCaps::MostTimedEpochs));
  if (TimedOccupationEpochs(minutes, RawLoggingInterval::Get()) > most) return fallBack(kTooManyEpochs);
  m_timedActive = true;
  return minutes;
}

bool CGpsPostProcessStopGo::StartOccupation() {
  CRtkStatusOutputData status;
  if (!ReadStartPosition(status)) return false;
  const CAntenna before = m_antenna;
  bool isNew = true;
  if (!MayStart(isNew) || !UpdateData()) return false;
  const bool existing = Job().Document().GetPointDatabase().FindPointByName(m_pointName, true) != nullptr;
  if (!ConfirmFarPoint(status)) return false;
  if (!CheckSiteName() || !CheckOccupationDescription()) return false;
  if (!m_antenna.IsSet()) {
    MessageBoxById(kAntennaNotSet);
    return false;
  }
  if (!existing && IsCodeMode() && !m_descriptionRow.ApplyCodeToLinework()) return false;
  if (!SetStartAntenna(before, isNew)) return false;

  const double duration = ChooseDuration();
  CRtkInputData input = KinematicInput(m_pointName, DescriptionFromControl(), m_antenna, duration);
  Job().Setup().GetGnssSetup().m_staticAntenna = m_antenna;
  if (!CheckRtkResult(rtkStartPostProcessDataCollection(Receiver(), input, !isNew))) {
    m_timedActive = false;
    return false;
  }

  m_storedPoint = StorePoint(status);
  GetPostProcessOccupationDefaults() = {.lastPointName = m_pointName, .lastDescription = m_description};
  if (IsCodeMode()) m_lastCode = DescriptionFromControl();
  if (isNew) {
    m_startTick = GetTickCountNoWrap();
    m_requiredMinutes = duration;
    m_runningManual = m_manual;
  }
  Started(isNew);
  return true;
}

bool CGpsPostProcessStopGo::MayStart(bool& isNew) {
  const CGpsPostProcessSession* session = Session();
  if (!session) return false;
  isNew = !session->m_occupying;
  if (session->m_occupying && !rtkIsMorwick(Receiver())) {
    MessageBoxById(kAlreadyOccupying);
    return false;
  }
  return true;
}

bool CGpsPostProcessStopGo::SetStartAntenna(const CAntenna& before, bool isNew) {
  return (m_antenna == before && !isNew) || CheckRtkResult(rtkSetReceiverAntenna(Receiver(), m_antenna));
}

void CGpsPostProcessStopGo::Started(bool /*isNew*/) {
  CGpsPostProcessSession* session = Session();
  if (!session) return;
  // The stored point is stored first: the session names what the receiver occupies.
  session->m_antenna = m_antenna;
  session->m_occupying = true;
  session->m_siteName = m_pointName;
  session->m_description = DescriptionFromControl();
  session->m_descriptionIsCode = IsCodeMode();
}

void CGpsPostProcessStopGo::Stopped() {
  if (CGpsPostProcessSession* session = Session()) session->m_occupying = false;
}

void CGpsPostProcessStopGo::AddOccupationNote(const QString& note, const CDbId& point) {
  // A history note; the occupation is logged by the receiver and its file's record.
  std::ignore = Job().Document().AddNote(NoteType::Program, note, point);
}

CDbId CGpsPostProcessStopGo::StorePoint(const CRtkStatusOutputData& status) {
  CPointRecord* point = Job().Document().GetPointDatabase().FindPointByName(m_pointName, true);
  const bool isNew = point == nullptr;
  if (isNew) point = StoreOccupiedPoint(status);
  const TextId note = isNew ? (IsCodeMode() ? kNewPointCodeNote : kNewPointNote)
                            : (IsCodeMode() ? kExistingPointCodeNote : kExistingPointNote);
  const CDbId id = point ? point->GetMetaDataId() : CDbId{};
  AddOccupationNote(NoteArguments(note), id);
  return id;
}

QString CGpsPostProcessStopGo::NoteArguments(TextId text) const {
  return FormatResourceStringValue(text, m_receiverId, m_pointName, m_description, m_antenna.m_name,
                                   FormatVerticalDistance(m_antenna.m_measuredHeight), m_antenna.m_measureToName,
                                   RawLoggingInterval::Describe(RawLoggingInterval::Get()));
}

void CGpsPostProcessStopGo::OnStop() {
  Suspend();
  EnableDlgItems({kStart, kStop}, false);
  if (StopOccupation()) {
    if (MovesOnAfterStop()) {
      MoveToNextPoint();
      m_descriptionRow.m_featureCodeInfos.clear();
      m_descriptionRow.SetDescriptionText({});
      m_lastCode.clear();
    }
    PlayFeedbackSound(FeedbackSound::Success);
  }
  StartUpdates();
}

bool CGpsPostProcessStopGo::StopOccupation() {
  m_timedActive = false;
  m_startTick = 0;
  if (!CheckRtkResultWithDetail(rtkStopPostProcessDataCollection(Receiver(), KinematicInput()),
                                LoadResourceString(kOccupationNotEnded))) {
    return false;
  }
  Stopped();
  AddOccupationNote(FormatResourceStringValue(kStoppedNote, m_receiverId), m_storedPoint);
  m_storedPoint = {};
  FocusDlgItem(kPoint);
  return true;
}

void CGpsPostProcessStopGo::MoveToNextPoint() {
  m_pointName = Job().Document().GetNextPointName(m_pointName);
  CDataExchange dx(*this, false);
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
}

void CGpsPostProcessStopGo::ChangeAntenna() {
  if (!ChooseNewAntenna()) return;
  RestartWithAntenna();
  StartUpdates();
}

void CGpsPostProcessStopGo::RestartWithAntenna() {
  CGpsPostProcessSession* session = Session();
  if (!session || !session->m_occupying || session->m_antenna == m_antenna) return;
  if (!CheckRtkResult(rtkSetReceiverAntenna(Receiver(), m_antenna))) return;
  session->m_antenna = m_antenna;
  RestartOccupation();
}

void CGpsPostProcessStopGo::RestartOccupation() {
  CRtkInputData input =
      KinematicInput(m_pointName, DescriptionFromControl(), m_antenna, m_manual ? 0.0 : OccupationMinutes());
  if (!CheckRtkResult(rtkStartPostProcessDataCollection(Receiver(), input, true))) return;
  AddOccupationNote(FormatResourceStringValue(IsCodeMode() ? kAntennaChangedCodeNote : kAntennaChangedNote,
                                              m_receiverId, m_pointName, m_description),
                    {});
  PlayFeedbackSound(FeedbackSound::Success);
}

bool SyncReceiverAntenna(const CAntenna& antenna) {
  const ReceiverHandle receiver = Receiver();
  CAntenna current;
  if (!CheckRtkResult(rtkGetReceiverAntenna(receiver, current))) return false;
  return current == antenna || CheckRtkResult(rtkSetReceiverAntenna(receiver, antenna));
}

CGpsPostProcessRover::CGpsPostProcessRover(const JobHandle& job, const QString& suggestedName, Window* parent)
    : CGpsPostProcessStopGo(job, suggestedName, parent) {}

TextId CGpsPostProcessRover::Title() const {
  return kRoverTitle;
}

bool CGpsPostProcessRover::ConfirmsLater() {
  return Has(rtkReceiverCaps::EpochCounter) || Has(rtkReceiverCaps::PostProcessing) ||
         Has(rtkReceiverCaps::ConfirmsOccupationLater);
}

bool CGpsPostProcessRover::OpenOccupation() {
  if (m_pointName.isEmpty()) {
    const PostProcessOccupationDefaults& defaults = GetPostProcessOccupationDefaults();
    m_pointName = defaults.lastPointName.isEmpty() ? QString(kRoverSite) : defaults.lastPointName;
    m_description = defaults.lastDescription;
  }
  if (rtkGetReceiverAntenna(Receiver(), m_antenna) != rtkReceiverError::Ok) return false;
  LoadReceiverAntenna();
  return true;
}

bool CGpsPostProcessRover::MayStart(bool& isNew) {
  if (!m_status.m_logging) {
    MessageBoxById(kNotLogging);
    return false;
  }
  const bool running = Has(rtkReceiverCaps::EpochCounter) && IsRunningOccupation(m_status);
  if (running && !rtkIsMorwick(Receiver())) {
    MessageBoxById(kAlreadyOccupying);
    return false;
  }
  isNew = !running;
  EnableDlgItems({kStart, kStop, kManual, kMinutes, kSeconds}, false);
  EnableStartAndAntenna(false);
  return true;
}

bool CGpsPostProcessRover::SetStartAntenna(const CAntenna& /*before*/, bool /*isNew*/) {
  return SyncReceiverAntenna(m_antenna);
}

void CGpsPostProcessRover::Started(bool /*isNew*/) {
  if (!ConfirmsLater()) return;
  m_startPending = true;
  m_stopPending = false;
}

void CGpsPostProcessRover::Stopped() {
  if (!ConfirmsLater()) return;
  m_stopPending = true;
  m_startPending = false;
}

void CGpsPostProcessRover::AddOccupationNote(const QString& note, const CDbId& point) {
  CGpsPostProcessStopGo::AddOccupationNote(note, point);
  m_occupationNotes.append(note);
}

void CGpsPostProcessRover::EnableActions() {
  if (!m_status.m_logging) {
    EnableDlgItems({kStart, kStop, kManual, kMinutes, kSeconds}, false);
    EnableStartAndAntenna(false);
    return;
  }
  bool running = false;
  bool restarts = false;
  if (ConfirmsLater()) {
    running = IsRunningOccupation(m_status);
    if (running) m_startPending = false;
    if (!running) m_stopPending = false;
    restarts = rtkIsMorwick(Receiver());
    SetDlgItemText(kStart, running && restarts ? kStartOccupation : kStartLogging);
  } else {
    running = m_status.m_loggingText != kNoSiteName;
  }
  EnableDlgItem(kStop, running);
  EnableDlgItem(kManual, !running);
  EnableStartAndAntenna(!running || restarts);
  if (running) {
    EnableDlgItems({kMinutes, kSeconds}, false);
  } else {
    EnableLength();
  }
}

bool CGpsPostProcessRover::AbandonOccupation() {
  CRtkInputData input = KinematicInput();
  input.m_stopKind = kAbandonStop;
  return CheckRtkResultWithDetail(rtkStopPostProcessDataCollection(Receiver(), input),
                                  LoadResourceString(kOccupationNotEnded));
}

void CGpsPostProcessRover::CloseIfPending() {
  if (!m_timedActive) {
    Suspend();
    return CloseDialog(DialogResult::Cancel);
  }
  // An occupation about to end is let end, and the screen closes on a later tick.
  if (!m_runningManual && m_startTick != 0 && RemainingMinutes() <= kEndingMinutes) return;
  m_closePending = false;
  Suspend();
  if (MessageBoxByIdType(kEndTimedOccupation, MessageStyle::OkCancel | MessageStyle::Question) != DialogResult::Ok)
    return StartUpdates();
  if (!AbandonOccupation()) return StartUpdates();
  m_timedActive = false;
  CloseDialog(DialogResult::Cancel);
}

void CGpsPostProcessRover::OnCancel() {
  Suspend();
  if (m_timedActive) {
    m_closePending = true;
    return StartUpdates();
  }
  bool running = false;
  TextId question = kAbandonSite;
  if (ConfirmsLater()) {
    running = (m_startPending || IsRunningOccupation(m_status)) && !m_stopPending;
    question = kAbandonRunning;
  } else {
    running = m_status.m_loggingText != kNoSiteName;
  }
  if (running) {
    if (MessageBoxByIdType(question, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes)
      return StartUpdates();
    if (!AbandonOccupation()) return StartUpdates();
    Stopped();
  }
  CDialogCE::OnCancel();
}

void CGpsPostProcessRover::RestartWithAntenna() {
  CAntenna current;
  if (!CheckRtkResult(rtkGetReceiverAntenna(Receiver(), current)) || current == m_antenna) return;
  if (!CheckRtkResult(rtkSetReceiverAntenna(Receiver(), m_antenna))) return;
  if (rtkIsMorwick(Receiver()) && IsRunningOccupation(m_status) && !m_pointName.isEmpty()) RestartOccupation();
}

}  // namespace corvane
