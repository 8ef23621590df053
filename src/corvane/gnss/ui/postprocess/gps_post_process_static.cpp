#include "corvane/gnss/ui/postprocess/gps_post_process_static.h"

#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/point_naming.h"
#include "corvane/format/raw_logging_interval.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/gnss_position_wait.h"
#include "corvane/gnss/postprocess/gps_post_process_sessions.h"
#include "corvane/gnss/survey/gnss_job_writes.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/gnss/ui/status/rx_file_management.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/gnss/ui/survey/gps_antenna_height_dialog.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "platform/system/clock.h"
#include "rtk/records/input_data.h"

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
constexpr ControlId kStatus{662};
constexpr ControlId kPoint{538};
constexpr ControlId kDescription{456};

constexpr TextId kTitle{2881};
constexpr TextId kStartOccupation{1808};
constexpr TextId kStartLogging{1473};
constexpr TextId kAntennaName{1820};
constexpr TextId kAntennaLabel{2284};
constexpr TextId kNoAntenna{1809};
constexpr TextId kOtherReceiversAntenna{1874};
constexpr TextId kAntennaUnreadable{3302};
constexpr TextId kAntennaTaken{2043};
constexpr TextId kReceiverBusy{1146};
constexpr TextId kNoReply{2290};
constexpr TextId kNoPosition{2467};
constexpr TextId kBadDescription{7431};
constexpr TextId kBadCode{7432};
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

constexpr auto kReadWait = 50ms;
constexpr auto kReadLimit = 1000ms;

ReceiverHandle Receiver() {
  return rtkGetInstrument({});
}

bool Has(rtkReceiverCaps capability) {
  return rtkGetCaps(Receiver(), capability) != 0;
}

CCorvaneDoc& Document() {
  return *GetJobDocument();
}

/// The input of a static occupation: the site, its description and antenna, at the interval of the run.
CRtkInputData StaticInput(const QString& site, const QString& description, const CAntenna& antenna) {
  CRtkInputData input;
  input.m_siteName = site;
  input.m_description = description;
  input.m_collectionAntenna = antenna;
  input.m_loggingIntervalSeconds = RawLoggingInterval::Get();
  input.m_collectionMode = CollectionMode::Static;
  return input;
}

}  // namespace

CGpsPostProcessStatic::CGpsPostProcessStatic(QString suggestedName, Window* parent)
    : GpsPostProcessScreen(kLayout, parent), m_pointRow(suggestedName), m_descriptionRow(suggestedName) {
  ShowCancelButton();
  OnClick(kStart, [this] { OnStart(); });
  OnClick(kEnd, [this] { EndStaticSurvey(); });
  OnClick(kChangeAntenna, [this] { ChangeAntenna(); });
  OnClick(kAntennaButton, [this] { ChangeAntenna(); });
  OnClick(kStatus, [this] { ShowStatusDetails(); });
  OnMessage(kMsgPreciseTick, [this] {
    if (m_updating) OnUpdateTick();
  });
  OnMessage(kMsgRowPointChosen, [this](Param, Param record) {
    const auto* picked = record.As<const CPointRecord*>();
    if (!picked) return false;
    m_description = picked->GetDescription();
    CDataExchange dx(*this, false);
    DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
    return true;
  });
}

CGpsPostProcessStatic::~CGpsPostProcessStatic() = default;

void CGpsPostProcessStatic::OnCancel() {
  StopUpdates();
  m_statusButton.ShowWaiting(1);
  CDialogCE::OnCancel();
}

bool CGpsPostProcessStatic::IsCodeMode() const {
  return m_descriptionRow.IsFeatureCodeMode();
}

QString CGpsPostProcessStatic::DescriptionFromControl() const {
  ScrollItemType mode{};
  return m_descriptionRow.GetDescriptionText(mode);
}

void CGpsPostProcessStatic::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Control(dx, kStatus, m_statusButton);
  std::ignore = DDX_AntennaHeight(dx, kAntennaHeight, m_antenna);
  DDX_SmartDescription(dx, kDescription, m_descriptionRow, m_description);
  if (dx.IsSaving()) {
    m_position = m_status.m_position;
    // A point of the name may be occupied again where it lies. Start asks about one far from here, so the row asks
    // only about a point that has no position on the globe to compare.
    const QString typed = m_pointRow.IsWindow() ? m_pointRow.GetPointName() : m_pointName;
    const CPointRecord* named = Document().GetPointDatabase().FindPointByName(typed, true);
    const bool askedAtStart = named && named->HasGeodeticPosition();
    m_pointRow.m_takenName =
        IsNameFreeOrNearby(typed, m_position) || askedAtStart ? TakenName::Accept : TakenName::OfferOverwrite;
  }
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
}

void CGpsPostProcessStatic::OnInitDialog() {
  CDialogCE::OnInitDialog();
  EnableDlgItems({kStart, kEnd, kAntennaHeight, kAntennaButton, kChangeAntenna}, false);
  CRtkReceiverInfo info;
  if (!CheckRtkResult(rtkGetReceiverInfo(Receiver(), info))) return CloseDialog(DialogResult::Cancel);
  m_receiverId = info.m_serialNumber;
  SetWindowText(LoadResourceString(kTitle));
  const CGpsPostProcessSession* session = Session();
  const bool occupying = session && session->m_occupying;
  const bool logsAtOccupation = Has(rtkReceiverCaps::ConfiguresLoggingAtOccupation) && !occupying;
  SetDlgItemText(kStart, logsAtOccupation ? kStartLogging : kStartOccupation);
  if (occupying) m_antenna = session->m_antenna;
  if (!m_antenna.IsSet()) LoadReceiverAntenna();
  if (!m_antenna.IsSet()) m_antenna.SetUnknownAntenna(0.0);
  ShowAntenna();
  if (occupying) {
    m_pointName = session->m_siteName;
    ShowSessionDescription(*session);
  }
  if (m_pointName.isEmpty()) {
    const PostProcessOccupationDefaults& defaults = GetPostProcessOccupationDefaults();
    m_pointName = GetNextFreePointName(defaults.lastPointName);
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
    m_lastCode = session.m_description;
    m_description = session.m_description;
  } else {
    m_description = session.m_description;
    m_descriptionRow.SelectOption(ScrollItemType::Description);
  }
}

void CGpsPostProcessStatic::ShowModelName() {
  SetDlgItemText(kModelName, LoadResourceString(kAntennaLabel) + QStringLiteral(": ") + m_antenna.m_name);
}

void CGpsPostProcessStatic::ShowAntenna() {
  SetDlgItemText(kAntennaButton, FormatResourceStringValue(kAntennaName, m_antenna.m_name));
  if (m_antenna.IsSet()) ShowModelName();
  CDataExchange dx(*this, false);
  std::ignore = DDX_AntennaHeight(dx, kAntennaHeight, m_antenna);
}

void CGpsPostProcessStatic::LoadReceiverAntenna() {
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
  if (rtkGetReceiverAntenna(Receiver(), m_antenna) == rtkReceiverError::Ok && m_antenna.IsSet()) {
    ShowModelName();
  } else {
    m_antenna.InitData();
    SetDlgItemText(kModelName, kNoAntenna);
  }
}

void CGpsPostProcessStatic::OnUpdateTick() {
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
  const rtkReceiverError code = result != rtkReceiverError::Ok ? result : m_status.m_error;
  switch (m_readWatch.Judge(accepted, code)) {
    case StatusReadVerdict::Fresh:
      WarnOfShortfalls();
      EnableActions();
      m_statusButton.Update(m_status, m_ticks, false, 0, 0);
      return;
    case StatusReadVerdict::Waiting:
      m_statusButton.ShowWaiting(m_readWatch.WaitingCount());
      return;
    case StatusReadVerdict::Lost:
      return CloseLost();
    case StatusReadVerdict::TooBusy:
      StopUpdates();
      MessageBoxById(kReceiverBusy);
      return CloseLost();
    case StatusReadVerdict::NoReply:
      StopUpdates();
      MessageBoxById(kNoReply);
      return CloseLost();
  }
}

void CGpsPostProcessStatic::EnableStartAndAntenna(bool enable) {
  EnableDlgItems({kStart, kAntennaHeight, kAntennaButton, kChangeAntenna}, enable);
}

void CGpsPostProcessStatic::EnableActions() {
  EnableDlgItem(kEnd);
  const CGpsPostProcessSession* session = Session();
  if (Has(rtkReceiverCaps::ConfiguresLoggingAtOccupation)) {
    SetDlgItemText(kStart, kStartLogging);
    EnableStartAndAntenna(session == nullptr);
    return;
  }
  SetDlgItemText(kStart, kStartOccupation);
  const bool inSeries = Has(rtkReceiverCaps::StaticOccupationsInSeries) || Has(rtkReceiverCaps::PostProcessing);
  EnableStartAndAntenna(inSeries || !(session && session->m_occupying));
}

void CGpsPostProcessStatic::OnStart() {
  Suspend();
  if (!StartOccupation() && !HasEnded()) StartUpdates();
}

bool CGpsPostProcessStatic::CheckOccupationDescription() {
  const QString text = DescriptionFromControl();
  if (IsTaken(rtkCheckValidDescription(Receiver(), text))) return true;
  MessageBoxText(FormatResourceStringValue(IsCodeMode() ? kBadCode : kBadDescription, text));
  LoadControls();
  FocusDlgItem(kDescription);
  return false;
}

bool CGpsPostProcessStatic::StartOccupation() {
  CRtkPositionOutputData waited;
  if (!WaitForGnssPosition(waited)) return false;
  CRtkStatusOutputData status;
  if (ReadPostProcessStatus(Receiver(), status) != rtkReceiverError::Ok || !status.HasValidPosition()) {
    MessageBoxByIdType(kNoPosition, MessageStyle::Error);
    return false;
  }
  m_status = status;
  const CAntenna before = m_antenna;
  CGpsPostProcessSession* session = Session();
  if (!UpdateData()) return false;
  CPointRecord* existing = Document().GetPointDatabase().FindPointByName(m_pointName, true);
  if (!ConfirmFarPoint(status)) return false;
  EnableStartAndAntenna(false);
  if (!CheckSiteName() || !CheckOccupationDescription()) return false;
  if (!m_antenna.IsSet()) {
    MessageBoxById(kAntennaNotSet);
    return false;
  }
  const QString code = IsCodeMode() ? DescriptionFromControl() : QString();
  const bool codeChanged = existing && IsCodeMode() && code.compare(m_lastCode, Qt::CaseInsensitive) != 0;
  if (codeChanged || (!existing && IsCodeMode())) {
    if (codeChanged) m_descriptionRow.m_featureCodeInfos.clear();
    if (!m_descriptionRow.ApplyCodeToLinework() && codeChanged) return false;
  }
  if (!StartInReceiver(before, session)) return false;

  GetPostProcessOccupationDefaults() = {.lastPointName = m_pointName, .lastDescription = m_description};
  if (existing) {
    if (!TakeExistingPoint(*existing, codeChanged)) return false;
  } else {
    CNewGpsPoint builder(m_pointName, DescriptionFromControl(), GnssPointKind::Autonomous);
    builder.m_isPostProcessed = true;
    builder.m_prompts = PointPrompts::ForMeasuredPoints();
    builder.m_geodeticPosition = {status.m_position.latitude, status.m_position.longitude, status.m_position.height};
    if (!builder.SetGnssPosition(status, false, &m_descriptionRow)) return false;
    CPointRecord* stored = Document().GetPointDatabase().FindPointByName(m_pointName, true);
    if (!stored) return false;
    NoteNewPoint(*stored);
    if (GetSettings().m_descriptions.addNewDescription && !m_description.isEmpty())
      std::ignore = Document().GetDescriptionDatabase().AddDescription(m_description);  // a pick list only
  }
  if (IsCodeMode()) m_lastCode = code;
  m_started = true;
  CloseDialog(DialogResult::Ok);
  return true;
}

bool CGpsPostProcessStatic::StartInReceiver(const CAntenna& before, CGpsPostProcessSession* session) {
  const ReceiverHandle receiver = Receiver();
  CRtkInputData input = StaticInput(m_pointName, DescriptionFromControl(), m_antenna);
  Document().GetCurrentSetup().GetGnssSetup().m_staticAntenna = m_antenna;
  const bool occupying = session && session->m_occupying;
  if ((!(m_antenna == before) || !occupying) && !CheckRtkResult(rtkSetReceiverAntenna(receiver, m_antenna)))
    return false;
  CGpsPostProcessSession started{.m_receiverId = m_receiverId,
                                 .m_isStatic = true,
                                 .m_antenna = m_antenna,
                                 .m_siteName = m_pointName,
                                 .m_description = DescriptionFromControl(),
                                 .m_descriptionIsCode = IsCodeMode(),
                                 .m_occupying = true};
  if (session || !Has(rtkReceiverCaps::ConfiguresLoggingAtOccupation)) {
    if (!Has(rtkReceiverCaps::PostProcessing) &&
        !CheckRtkResult(rtkStartPostProcessDataCollection(receiver, input, true))) {
      return false;
    }
    if (session) {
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
  AddOrReplacePostProcessSession(GetPostProcessSessions(), started);
  bool handHeld = false;
  if (rtkIsLoggingSetToHandHeld(receiver, handHeld) == rtkReceiverError::Ok && handHeld)
    RecordPostProcessingFile(input.m_fileName);
  return true;
}

QString CGpsPostProcessStatic::NoteArguments(TextId text, const QString& attributes) const {
  return FormatResourceStringValue(text, m_receiverId, m_pointName, m_description, m_antenna.m_name,
                                   FormatVerticalDistance(m_antenna.m_measuredHeight), m_antenna.m_measureToName,
                                   RawLoggingInterval::Describe(RawLoggingInterval::Get()), attributes);
}

void CGpsPostProcessStatic::NoteNewPoint(const CPointRecord& point) {
  const QString codes = point.GetCodesText();
  QString note;
  if (!IsCodeMode()) {
    note = codes.isEmpty() ? NoteArguments(kNewPointNote) : NoteArguments(kNewPointAttributesNote, codes);
  } else {
    note = codes.isEmpty() ? NoteArguments(kNewPointNoCodeNote) : NoteArguments(kNewPointAttributesNote, codes);
  }
  Document().AddNote(NoteType::Program, note, point.GetMetaDataId());
}

bool CGpsPostProcessStatic::TakeExistingPoint(CPointRecord& point, bool codeChanged) {
  if (codeChanged) {
    CNewKeyinPoint update(m_pointName, DescriptionFromControl(), point.GetGeodeticPosition(), CoordinateKind::Geodetic);
    TakeKdlAttributesFromControl(update.m_attributes, &m_descriptionRow);
    if (!update.ResolveExistingPoint(point, true, false)) return false;
  }
  PlayFeedbackSound(FeedbackSound::Success);
  Document().AddNote(NoteType::Program, NoteArguments(IsCodeMode() ? kExistingPointCodeNote : kExistingPointNote),
                     point.GetMetaDataId());
  return true;
}

void CGpsPostProcessStatic::EndStaticSurvey() {
  Suspend();
  const ReceiverHandle receiver = Receiver();
  const CAntenna before = m_antenna;
  const bool logsItself = Has(rtkReceiverCaps::PostProcessing);
  if (logsItself && !UpdateData()) return StartUpdates();
  CGpsPostProcessSession* session = Session();
  if (session && session->m_occupying) {
    if (logsItself && !(m_antenna == before)) {
      if (!CheckRtkResult(rtkSetReceiverAntenna(receiver, m_antenna))) return StartUpdates();
      session->m_antenna = m_antenna;
    }
    CRtkInputData stop = StaticInput(session->m_siteName, session->m_description, session->m_antenna);
    if (!CheckRtkResultWithDetail(rtkStopPostProcessDataCollection(receiver, stop),
                                  LoadResourceString(kOccupationNotEnded))) {
      return StartUpdates();
    }
  } else if (!Has(rtkReceiverCaps::ConfiguresLoggingAtOccupation)) {
    if (MessageBoxByIdType(kEndWithoutOccupation, MessageStyle::YesNo | MessageStyle::Warning) != DialogResult::Yes)
      return StartUpdates();
  } else if (!session) {
    return CloseDialog(DialogResult::Ok);
  }
  if (!StopPostProcessLogging(true)) return StartUpdates();
  PlayFeedbackSound(FeedbackSound::Success);
  if (m_status.m_logging && Has(rtkReceiverCaps::FileManagement) && !Has(rtkReceiverCaps::NoFileDownload) &&
      !rtkIsLogToDC(receiver) &&
      MessageBoxByIds(kDownloadNow, MessageStyle::YesNo | MessageStyle::Question, kDownloadLabel, kLaterLabel) ==
          DialogResult::Yes) {
    CRxFileManagmentDlg(RxFileLocation::Receiver, this).DoModal();
  }
  CloseDialog(DialogResult::Ok);
}

void CGpsPostProcessStatic::ChangeAntenna() {
  Suspend();
  UpdateDataWithMode(true);
  CGpsAntennaHtDlg dialog(AntennaHeightMode::ReceiverStored, this);
  dialog.SetAntenna(m_antenna);
  CAntenna chosen;
  if (dialog.DoModal() == DialogResult::Ok) dialog.GetAntenna(chosen);
  if (!chosen.IsSet() || chosen == m_antenna) return StartUpdates();
  m_antenna = chosen;
  ShowAntenna();
  CGpsPostProcessSession* session = Session();
  if (session && session->m_occupying && !(session->m_antenna == m_antenna)) {
    const ReceiverHandle receiver = Receiver();
    if (!CheckRtkResult(rtkSetReceiverAntenna(receiver, m_antenna))) return StartUpdates();
    if (!Has(rtkReceiverCaps::PostProcessing)) {
      CRtkInputData input = StaticInput(m_pointName, DescriptionFromControl(), m_antenna);
      if (!CheckRtkResult(rtkStartPostProcessDataCollection(receiver, input, true))) return StartUpdates();
      Document().AddNote(NoteType::Program,
                         FormatResourceStringValue(IsCodeMode() ? kAntennaChangedCodeNote : kAntennaChangedNote,
                                                   m_receiverId, m_pointName, m_description));
      PlayFeedbackSound(FeedbackSound::Success);
    }
    session->m_antenna = m_antenna;
  }
  StartUpdates();
}

void CGpsPostProcessStatic::ShowStatusDetails() {
  Suspend();
  std::ignore = ShowGnssStatus(this);
  if (!rtkPortIsOpen(Receiver())) return CloseDialog(DialogResult::Cancel);
  StartUpdates();
}

}  // namespace corvane
