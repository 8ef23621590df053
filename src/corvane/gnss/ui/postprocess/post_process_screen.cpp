/*
 * Runs what the post-processing occupation screens have in common, from watching the receiver to
 * storing the occupied point. A timer sends ticks to the derived screen, whose handler calls
 * ReadStatus; that fills m_status, on which the shortfall warning and the point exchange then
 * work. Suspend and StartUpdates bracket the dialogs, so that no status is read behind them. The
 * name, description and distance checks and ReadStartPosition serve a start, and the point reaches
 * the job through PrepareOccupiedPoint and StoreOccupiedPoint. A lost receiver closes the screen,
 * so code that runs after a pause has to reckon with a link that is gone.
 */
#include "corvane/gnss/ui/postprocess/post_process_screen.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_screens.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/raw_logging_interval.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/gnss_position_wait.h"
#include "corvane/gnss/postprocess/gps_post_process_sessions.h"
#include "corvane/gnss/survey/gnss_job_writes.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/gnss/ui/survey/gps_antenna_height_dialog.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/settings/settings.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "platform/system/clock.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr ControlId kStart{705};
constexpr ControlId kChangeAntenna{1473};
constexpr ControlId kAntennaButton{1471};
constexpr ControlId kAntennaHeight{294};
constexpr ControlId kModelName{1468};
constexpr ControlId kStatus{662};
constexpr ControlId kPoint{538};
constexpr ControlId kDescription{456};

constexpr TextId kPointFarAway{6828};
constexpr TextId kSiteNameChanged{3401};
constexpr TextId kWarningClose{15039};
constexpr TextId kWarningTitle{1806};
constexpr TextId kAntennaName{1820};
constexpr TextId kAntennaLabel{2284};
constexpr TextId kNoAntenna{1809};
constexpr TextId kReceiverBusy{1146};
constexpr TextId kNoReply{2290};
constexpr TextId kNoPosition{2467};
constexpr TextId kBadDescription{7431};
constexpr TextId kBadCode{7432};
constexpr TextId kConfirmPoint{3240};
constexpr int kWarningRange = 100;
constexpr auto kReadWait = 50ms;
constexpr auto kReadLimit = 1000ms;

// Looked up again at each use, so no handle is kept across a dialog during which the link may have
// closed.
ReceiverHandle Receiver() {
  return rtkGetInstrument({});
}

void AskForUpdates(ReceiverHandle receiver, UpdateMask updates) {
  rtkChangeAsyncUpdateDataToUpdate(receiver, static_cast<unsigned>(updates));
}

std::chrono::milliseconds Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
}

}  // namespace

CRtkInputData OccupationInput(CollectionMode mode, const QString& site, const QString& description,
                              const CAntenna& antenna, double minutes) {
  CRtkInputData input;
  input.m_siteName = site;
  input.m_description = description;
  input.m_collectionAntenna = antenna;
  // The interval is read when the input is built, so a later change of the setting does not reach
  // an input made earlier.
  input.m_loggingIntervalSeconds = RawLoggingInterval::Get();
  input.m_occupationMinutes = minutes;
  input.m_collectionMode = mode;
  return input;
}

GpsPostProcessScreen::GpsPostProcessScreen(const JobHandle& job, DialogId layout, Window* parent,
                                           const QString& suggestedName)
    : CDialogCE(layout, parent), m_job(job), m_pointRow(suggestedName), m_descriptionRow(suggestedName) {
  ShowCancelButton();
  m_descriptionRow.KeepApartFromInstrumentTexts();
  OnClick(kChangeAntenna, [this] { ChangeAntenna(); });
  OnClick(kAntennaButton, [this] { ChangeAntenna(); });
  OnClick(kStatus, [this] { ShowStatusDetails(); });
  // StopUpdates clears m_updating before it stops the timer, so a tick message that still arrives
  // afterwards is dropped here instead of reading the receiver behind another screen.
  OnMessage(kMsgPreciseTick, [this] {
    if (m_updating) OnUpdateTick();
  });
  OnMessage(kMsgRowPointChosen, [this](Param, Param record) {
    const auto* picked = record.As<const CPointRecord*>();
    if (!picked) return false;
    m_description = picked->GetDescription();
    // A loading exchange of the description row alone: a full reload would also put the members
    // back over whatever the surveyor has typed in the other fields.
    CDataExchange dx(*this, false);
    DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
    return true;
  });
}

GpsPostProcessScreen::~GpsPostProcessScreen() = default;

bool GpsPostProcessScreen::IsTaken(rtkReceiverError check) {
  return check == rtkReceiverError::Ok || check == rtkReceiverError::NotSupported;
}

// The search goes by m_receiverId, which nothing here fills in; the derived screen has to set it
// before it counts on a session.
CGpsPostProcessSession* GpsPostProcessScreen::Session() const {
  return FindPostProcessSession(GetPostProcessSessions(), m_receiverId);
}

// The running timer marks the updates as on, so a second call does nothing. The receiver is asked
// for the logging status before the timer starts, so that the ticks find that status being
// collected. Without the update thread there would be nothing to read, and the screen closes
// instead.
void GpsPostProcessScreen::StartUpdates() {
  if (m_timer.IsRunning()) return;
  const ReceiverHandle receiver = Receiver();
  if (!rtkIsAsyncUpdateThreadRunning(receiver)) return CloseDialog(DialogResult::Cancel);
  AskForUpdates(receiver, UpdateMask::PostProcessingStatus);
  m_updating = true;
  std::ignore = m_timer.Start(this, kStatusEvery);
}

void GpsPostProcessScreen::StopUpdates() {
  if (!m_timer.IsRunning()) return;
  const ReceiverHandle receiver = Receiver();
  if (!rtkIsAsyncUpdateThreadRunning(receiver)) return CloseDialog(DialogResult::Cancel);
  AskForUpdates(receiver, UpdateMask::None);
  m_updating = false;
  m_timer.Stop();
}

// With true the status requests pause, with false they resume; the answer itself is left to the
// base class.
bool GpsPostProcessScreen::CanCloseAll(bool opening) {
  opening ? StopUpdates() : StartUpdates();
  return CDialogCE::CanCloseAll(opening);
}

void GpsPostProcessScreen::Suspend() {
  StopUpdates();
  m_statusButton.ShowWaiting(1);
}

// Closes the port as well as the screen, unlike the plain CloseDialog in StartUpdates and
// StopUpdates, which deal with an update thread that has already ended.
void GpsPostProcessScreen::CloseLost(DialogResult result) {
  rtkCloseCom(Receiver());
  CloseDialog(result);
}

// Stops the timer directly and not through StopUpdates, which would call CloseDialog on a screen
// already being destroyed if the update thread had ended. The warning goes before the base class
// tears down the window, because this screen is its parent.
void GpsPostProcessScreen::OnDestroy() {
  m_timer.Stop();
  m_warning.reset();
  CDialogCE::OnDestroy();
  const ReceiverHandle receiver = Receiver();
  if (rtkIsAsyncUpdateThreadRunning(receiver)) AskForUpdates(receiver, UpdateMask::None);
}

// Judges m_status, so a tick should call it after a fresh read. The pacer is asked even when
// nothing falls short, since it is told of that too, and whether the last warning is still open.
// Assigning the new dialog destroys the one before it.
void GpsPostProcessScreen::WarnOfShortfalls() {
  const QString shortfalls = DescribeThresholdShortfalls(m_status, GetSettings().m_postProcess);
  const bool open = m_warning && !m_warning->HasEnded();
  if (!m_warningPacer.IsDue(Now(), open, !shortfalls.isEmpty())) return;
  m_warning = std::make_unique<framework::CCancelDialog>(this);
  m_warning->SetCancelText(LoadResourceString(kWarningClose));
  PlayFeedbackSound(FeedbackSound::Warning);
  m_warning->Create(LoadResourceString(kWarningTitle), shortfalls, true, 0, kWarningRange);
}

bool GpsPostProcessScreen::ConfirmFarPoint(const CRtkStatusOutputData& status) {
  const CPointRecord* point = m_job.Document().GetPointDatabase().FindPointByName(m_pointName, true);
  if (!point || !point->HasGeodeticPosition()) return true;
  const LatLngHt& here = status.m_position;
  if (point->GetGeodeticPosition().IsWithinTolerance({here.latitude, here.longitude, here.height}, kOccupationNearby))
    return true;
  const QString question =
      FormatResourceStringValue(kPointFarAway, FormatDistance(kOccupationNearby, {.withUnit = true}), m_pointName);
  // Cancel is the default button, so a hasty Enter does not agree to occupy a distant point.
  return MessageBoxTextType(question, MessageStyle::OkCancel | MessageStyle::Question |
                                          MessageStyle::SecondIsDefault) == DialogResult::Ok;
}

// A changed name still answers false, so that the surveyor sees it before anything starts. If the
// receiver refuses "P 1" and offers "P1", m_pointName becomes "P1", the row is reloaded with it
// and gets the focus; the next call checks "P1".
bool GpsPostProcessScreen::CheckSiteName() {
  const ReceiverHandle receiver = Receiver();
  if (IsTaken(rtkCheckValidSiteId(receiver, m_pointName))) return true;
  const QString valid = rtkMakeValidSiteId(receiver, m_pointName);
  // A receiver that refuses a name without offering another is not asked again and again.
  if (valid.isEmpty() || valid == m_pointName) return true;
  m_pointName = valid;
  MessageBoxById(kSiteNameChanged);
  LoadControls();
  FocusDlgItem(kPoint);
  return false;
}

// Checks the text that the row shows now, not m_description, because PrepareOccupiedPoint stores
// the point with that same text.
bool GpsPostProcessScreen::CheckOccupationDescription() {
  const QString text = DescriptionFromControl();
  if (IsTaken(rtkCheckValidDescription(Receiver(), text))) return true;
  MessageBoxText(FormatResourceStringValue(IsCodeMode() ? kBadCode : kBadDescription, text));
  LoadControls();
  FocusDlgItem(kDescription);
  return false;
}

// Two results count: that of the read itself and the error carried inside the status. Both must be
// Ok for the tick to be accepted. m_readWatch turns the run of outcomes into a verdict, so a
// single failed read need not end the screen. m_ticks counts failed reads as well as good ones.
bool GpsPostProcessScreen::ReadStatus() {
  ++m_ticks;
  const ReceiverHandle receiver = Receiver();
  const Deadline limit(kReadLimit);
  rtkReceiverError result = rtkReceiverError::Failed;
  while (true) {
    result = ReadPostProcessStatus(receiver, m_status);
    if (result != rtkReceiverError::Ok) Clock::Sleep(kReadWait);
    if (m_status.m_error == rtkReceiverError::Ok || limit.HasPassed()) break;
  }
  const bool accepted = CheckRtkResult(result, true) && m_status.m_error == rtkReceiverError::Ok;
  // A failed read takes precedence, since the error inside the status says nothing new when no
  // status came.
  const rtkReceiverError code = result != rtkReceiverError::Ok ? result : m_status.m_error;
  switch (m_readWatch.Judge(accepted, code)) {
    case StatusReadVerdict::Fresh:
      return true;
    case StatusReadVerdict::Waiting:
      m_statusButton.ShowWaiting(m_readWatch.WaitingCount());
      return false;
    case StatusReadVerdict::Lost:
      CloseLost();
      return false;
    case StatusReadVerdict::TooBusy:
      // The updates stop before the message box, which handles messages while it is open;
      // otherwise further ticks would read the same receiver and could bring up another box on
      // top.
      StopUpdates();
      MessageBoxById(kReceiverBusy);
      CloseLost();
      return false;
    case StatusReadVerdict::NoReply:
      StopUpdates();
      MessageBoxById(kNoReply);
      CloseLost();
      return false;
  }
  return false;
}

// The position waited for is discarded: it shows that the receiver has one, and the status is then
// read anew, because the start needs the whole status and not just a position. m_status is
// replaced only on success. A wait that fails adds no message here.
bool GpsPostProcessScreen::ReadStartPosition(CRtkStatusOutputData& status) {
  CRtkPositionOutputData waited;
  if (!WaitForGnssPosition(waited)) return false;
  if (ReadPostProcessStatus(Receiver(), status) != rtkReceiverError::Ok || !status.HasValidPosition()) {
    MessageBoxByIdType(kNoPosition, MessageStyle::Error);
    return false;
  }
  m_status = status;
  return true;
}

// Includes the base class's exchange, which ExchangePoint leaves out, so a derived DoDataExchange
// calls this one first.
void GpsPostProcessScreen::ExchangeAntennaAndDescription(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kStatus, m_statusButton);
  // The result says only whether the field was enabled and checked: a height out of range, or an antenna without its
  // offset, fails the exchange with its message.
  std::ignore = DDX_AntennaHeight(dx, kAntennaHeight, m_antenna);
  DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
}

void GpsPostProcessScreen::ExchangePoint(CDataExchange& dx) {
  if (dx.IsSaving()) {
    m_position = m_status.m_position;
    // Start asks about a point of the name far from here, so the row asks only about a point that has no position on
    // the globe to compare.
    const QString typed = m_pointRow.IsWindow() ? m_pointRow.GetPointName() : m_pointName;
    const CPointRecord* named = m_job.Document().GetPointDatabase().FindPointByName(typed, true);
    const bool askedAtStart = named && named->HasGeodeticPosition();
    // Has to be set before the row is exchanged, which acts on it. A free name is accepted. "P7"
    // stored with a geodetic position 2 km away is accepted too, because ConfirmFarPoint asks
    // about it. "P7" without a geodetic position, and not found to be nearby, makes the row offer
    // to overwrite.
    m_pointRow.m_takenName = IsNameFreeOrNearby(m_job.Document(), typed, m_position) || askedAtStart
                                 ? TakenName::Accept
                                 : TakenName::OfferOverwrite;
  }
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
}

bool GpsPostProcessScreen::IsCodeMode() const {
  return m_descriptionRow.IsFeatureCodeMode();
}

QString GpsPostProcessScreen::DescriptionFromControl() const {
  ScrollItemType mode{};
  return m_descriptionRow.GetDescriptionText(mode);
}

void GpsPostProcessScreen::ShowModelName() {
  SetDlgItemText(kModelName, LoadResourceString(kAntennaLabel) + QStringLiteral(": ") + m_antenna.m_name);
}

// Only the height field is loaded, so text typed in the point and description rows stays. With an
// unset antenna the model line keeps its earlier text.
void GpsPostProcessScreen::ShowAntenna() {
  SetDlgItemText(kAntennaButton, FormatResourceStringValue(kAntennaName, m_antenna.m_name));
  if (m_antenna.IsSet()) ShowModelName();
  CDataExchange dx(*this, false);
  // The result says only whether the field was enabled and checked: a height out of range, or an antenna without its
  // offset, fails the exchange with its message.
  std::ignore = DDX_AntennaHeight(dx, kAntennaHeight, m_antenna);
}

void GpsPostProcessScreen::LoadReceiverAntenna() {
  if (rtkGetReceiverAntenna(Receiver(), m_antenna) == rtkReceiverError::Ok && m_antenna.IsSet()) {
    ShowModelName();
  } else {
    // A read that fails or brings no antenna may leave values in m_antenna, so it is reset and the
    // screen does not go on with parts of one.
    m_antenna.InitData();
    SetDlgItemText(kModelName, kNoAntenna);
  }
}

void GpsPostProcessScreen::EnableStartAndAntenna(bool enable) {
  EnableDlgItems({kStart, kAntennaHeight, kAntennaButton, kChangeAntenna}, enable);
}

// When this returns true the updates are still paused: the caller first deals with the receiver,
// then has to call StartUpdates. When it returns false they are already running again.
bool GpsPostProcessScreen::ChooseNewAntenna() {
  Suspend();
  // Saves the fields first, so that the dialog opens with the height just typed.
  UpdateDataWithMode(true);
  CGpsAntennaHtDlg dialog(AntennaHeightMode::ReceiverStored, this);
  dialog.SetAntenna(m_antenna);
  CAntenna chosen;
  if (dialog.DoModal() == DialogResult::Ok) dialog.GetAntenna(chosen);
  // Cancel leaves chosen as constructed, which counts as not set. Picking the same antenna again
  // counts as no change, so a running occupation is not disturbed for it.
  if (!chosen.IsSet() || chosen == m_antenna) {
    StartUpdates();
    return false;
  }
  m_antenna = chosen;
  ShowAntenna();
  return true;
}

void GpsPostProcessScreen::ShowStatusDetails() {
  Suspend();
  // Only shown: whether the link outlived the status screen is for a caller that goes on with it.
  std::ignore = ShowGnssStatus(this);
  // The link may have closed while the status screen was open; then the screen closes and the
  // updates are not resumed.
  if (!rtkPortIsOpen(Receiver())) return CloseDialog(DialogResult::Cancel);
  StartUpdates();
}

// Nothing is written to the job here, so a cancelled prompt leaves it as it was. The result holds
// a pointer to this screen's description row and must not outlive the screen.
std::optional<CNewGpsPoint> GpsPostProcessScreen::PrepareOccupiedPoint(const CRtkStatusOutputData& status) {
  CNewGpsPoint point(m_job.Document(), m_pointName, DescriptionFromControl(), GnssPointKind::Autonomous);
  point.m_isPostProcessed = true;
  point.m_geodeticPosition = {status.m_position.latitude, status.m_position.longitude, status.m_position.height};
  // The point gets its own copy, so a later tick that overwrites m_status does not alter it.
  point.m_position = std::make_shared<const CRtkPositionOutputData>(status);
  point.m_descriptionControl = &m_descriptionRow;
  point.m_prompts = PointPrompts::ForMeasuredPoints(m_job.Document());
  if (point.m_prompts.NeedsPrompt() &&
      !m_job.Document().GetScreens().AskForGnssPointDetails(point, LoadResourceString(kConfirmPoint))) {
    return std::nullopt;
  }
  return point;
}

CPointRecord* GpsPostProcessScreen::StoreOccupiedPoint(CNewGpsPoint& point, const CRtkStatusOutputData& status) {
  // Asked for already.
  point.m_prompts = {};
  if (!StoreGnssPoint(m_job.Document(), point, status, &m_descriptionRow)) return nullptr;
  // Searches for the name in the point, not m_pointName, so that a name changed on the way to the
  // store is still found.
  CPointRecord* stored = m_job.Document().GetPointDatabase().FindPointByName(point.m_name, true);
  if (stored && GetSettings().m_descriptions.addNewDescription && !m_description.isEmpty())
    std::ignore = m_job.Document().GetDescriptionDatabase().AddDescription(m_description);  // a pick list only
  return stored;
}

// For callers with nothing to do between the prompt and the store; the others call the two steps
// themselves.
CPointRecord* GpsPostProcessScreen::StoreOccupiedPoint(const CRtkStatusOutputData& status) {
  std::optional<CNewGpsPoint> point = PrepareOccupiedPoint(status);
  return point ? StoreOccupiedPoint(*point, status) : nullptr;
}

}  // namespace corvane
