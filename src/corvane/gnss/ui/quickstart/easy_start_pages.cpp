#include "corvane/gnss/ui/quickstart/easy_start_pages.h"

#include <algorithm>
#include <array>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/format/raw_logging_interval.h"
#include "corvane/gnss/quickstart/base_point_search.h"
#include "corvane/gnss/receivers/caster_requests.h"
#include "corvane/gnss/receivers/gnss_ref_stations.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "corvane/gnss/ui/quickstart/easy_start_scopes.h"
#include "corvane/gnss/ui/quickstart/gps_easy_start_survey_wizard.h"
#include "corvane/gnss/ui/status/gps_status.h"
#include "corvane/gnss/ui/survey/gps_antenna_height_dialog.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/system/main_window.h"
#include "framework/system/tick_count.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/small_icon.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr DialogId kBasePage{20788};
constexpr DialogId kRoverPage{20787};
constexpr DialogId kBasePointPage{20914};
constexpr DialogId kRoverBasePointPage{20913};

constexpr ControlId kStatusButton{1114};
constexpr ControlId kReceiverHeading{3233};
constexpr ControlId kProgressLine{3235};
constexpr ControlId kAntennaHeading{3196};
constexpr ControlId kAntennaLine{772};
constexpr ControlId kAntennaButton{1473};
constexpr ControlId kWorkingIndicator{3234};
constexpr ControlId kAntennaIndicator{3198};
constexpr ControlId kLoggingInterval{429};
constexpr ControlId kTabs{3006};

constexpr TextId kReceiverBusy{1146};
constexpr TextId kReceiverSilent{2290};
constexpr TextId kAveraging{4853};
constexpr TextId kReceiverMoved{4854};
constexpr TextId kAverageDone{4855};
constexpr TextId kTooFewSatellites{4856};
constexpr TextId kNoPosition{4857};
constexpr TextId kBaseHeading{4858};
constexpr TextId kBaseAntennaHeading{4859};
constexpr TextId kBaseHeard{4860};

constexpr std::array kWorkingFrames{IconId{20805}, IconId{20801}, IconId{20806}, IconId{20802},
                                    IconId{20807}, IconId{20803}, IconId{20808}, IconId{20804}};
constexpr auto kWorkingFramePeriod = 250ms;
/// The frame on which the working indicator stops before it shows what was found.
constexpr int kWorkingStopFrame = 2;
constexpr IconId kAntennaUnchecked{20821};
constexpr IconId kBaseAntennaChecked{20822};
constexpr IconId kRoverAntennaChecked{20823};
constexpr int kAntennaCheckedFrame = 2;
constexpr auto kAntennaFlashFor = 5000ms;
constexpr auto kAntennaFlashPeriod = 500ms;

constexpr TextId kFinishToStart{4861};
constexpr TextId kNextToGoOn{4862};
constexpr TextId kWaitingForBase{4863};
constexpr TextId kNoCorrections{4865};
constexpr TextId kStatusFailed{4866};
constexpr TextId kRoverHeading{4867};
constexpr TextId kRoverAntennaHeading{4868};
constexpr TextId kBasePointDivider{4870};
constexpr TextId kVirtualBaseFound{7150};
constexpr TextId kJobPointFound{7151};
constexpr TextId kStationFound{7152};
constexpr TextId kStationNameTaken{7153};
constexpr TextId kThenPress{7154};
constexpr TextId kBaseAntennaLine{7155};
constexpr TextId kUseFinish{5286};
constexpr TextId kUseNext{5571};
constexpr TextId kBaseLogsToCollector{7346};
constexpr TextId kWaitingForDatum{4480};
constexpr TextId kNotTheLastGnssPoint{4874};
constexpr TextId kNameTheNewBase{4851};
constexpr TextId kNameTheNewBaseLabel{15030};
constexpr TextId kClearTheSetupLabel{4451};
constexpr TextId kBaseChangedUnderResults{4852};
constexpr DialogId kRoverBasePointPageId{20913};
/// A base heard this close to where the job's base was started is that base.
constexpr double kSameBaseMetres = 0.02;
/// Two antenna heights that agree this closely are the same set-up.
constexpr double kSameAntennaMetres = 0.001;
constexpr TextId kKeepWaitingForDatum{7342};
constexpr TextId kKeepWaitingLabel{7343};
constexpr TextId kStopWaitingLabel{7344};
/// How long the rover waits for the job's datum before the surveyor is asked again whether to wait on.
constexpr std::uint32_t kDatumPatienceMs = 30000;

/// The base page searches this far round the averaged position for the point the base stands on.
constexpr double kNearbyHorizontalMetres = 15.0;
constexpr double kNearbyVerticalMetres = 30.0;
constexpr int kMostDots = 5;
constexpr int kAntennaDecimals = 3;

ReceiverHandle ActiveReceiver() {
  return rtkGetInstrument({});
}

QString DescribeAntenna(const CAntenna& antenna) {
  if (!antenna.IsSet()) return {};
  QString offset;
  std::ignore = GetAntennaOffsetText(antenna, offset);  // an unknown offset is told as such
  return FormatResourceStringValue(
      kBaseAntennaLine, GetAntennaMeasureText(antenna, true), offset,
      FormatDistanceDecimalsWithUnit(antenna.m_measuredHeight, kAntennaDecimals, UnitText::JobUnit));
}

}  // namespace

// --- The page base -----------------------------------------------------------------------------------------------

CGpsEasyStartSurveyWizardPage::CGpsEasyStartSurveyWizardPage(CGpsEasyStartSurveyWizard& wizard, DialogId layout)
    : CWizardCEPage(layout), m_wizard(wizard) {
  OnClick(kStatusButton, [this] { OnStatusButton(); });
}

const JobHandle& CGpsEasyStartSurveyWizardPage::Job() const {
  return m_wizard.Job();
}

void CGpsEasyStartSurveyWizardPage::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Control(dx, kStatusButton, m_statusButton);
}

void CGpsEasyStartSurveyWizardPage::OnStatusButton() {
  const auto hasBase = [this] { return Job().Setup().GetGnssSetup().GetGnssBasePoint() != nullptr; };
  const bool hadBase = hasBase();
  m_wizard.StopStatusTimer();
  m_statusButton.ShowWaiting(1);
  if (m_wizard.m_baseChanged) {
    PlayFeedbackSound(FeedbackSound::Error);
  } else {
    CGpsStatus status(this, gnss_status_tabs::kDefault, gnss_status_tabs::kLastShown);
    std::ignore = status.DoModal();  // the screen keeps or drops its own work either way
    if (!rtkPortIsOpen(ActiveReceiver())) {
      m_wizard.CloseWithCancel();
      return;
    }
  }
  if (hadBase && !hasBase()) {
    MarkBaseChanged();
    if (m_wizard.IsPastFirstPage()) {
      m_wizard.OnBack();
    } else {
      m_wizard.CloseWithCancel();
      return;
    }
  }
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = m_wizard.StartStatusTimer();
}

void CGpsEasyStartSurveyWizardPage::MarkBaseChanged() {
  m_baseChanged = true;
  m_wizard.m_baseChanged = true;
}

bool CGpsEasyStartSurveyWizardPage::IsPageAvailable(bool /*forward*/) {
  std::ignore = PollReceiver();
  return true;
}

PageChoice CGpsEasyStartSurveyWizardPage::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  m_wizard.StopStatusTimer();
  const PageChoice choice = m_wizard.GetNextPageId();
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = m_wizard.StartStatusTimer();
  return choice;
}

PageChoice CGpsEasyStartSurveyWizardPage::OnWizardBack() {
  const CSuspendWizTimer paused(m_wizard);
  UpdateDataWithMode(true);
  return m_baseChanged ? GoBackToTheChangedBase() : m_wizard.GetBackPageId();
}

PageChoice CGpsEasyStartSurveyWizardPage::GoBackToTheChangedBase() {
  if (!m_wizard.RereadChangedBase()) return kStayOnPage;
  if (!AskYesNo(LoadResourceString(kNameTheNewBase), LoadResourceString(kNameTheNewBaseLabel),
                LoadResourceString(kClearTheSetupLabel))) {
    Job().Setup().GetGnssSetup().ClearGnssSetup();
    m_wizard.CloseWithCancel();
    return kStayOnPage;
  }
  m_wizard.m_basePointName.clear();
  m_baseChanged = false;
  return kRoverBasePointPageId;
}

bool CGpsEasyStartSurveyWizardPage::CheckBaseUnchanged(const LatLngHt& base, const CAntenna& antenna) {
  GnssSetup& gnss = Job().Setup().GetGnssSetup();
  const CLocation& started = gnss.m_startedBasePosition;
  const LatLngHt recorded{started.x, started.y, started.z};
  if (!recorded.IsValid() || !base.IsValid()) return true;
  if (IsGeodeticWithinTolerance(base, recorded, kSameBaseMetres) && antenna == gnss.m_startedBaseAntenna) return true;
  if (m_wizard.GetStartKind() == EasyStartKind::ProjectionResults) {
    m_wizard.StopStatusTimer();
    MessageBoxByIdType(kBaseChangedUnderResults, MessageStyle::Warning);
    gnss.ClearGnssSetup();
    m_wizard.CloseWithCancel();
    return false;
  }
  m_wizard.m_baseChanged = true;
  m_baseChanged = true;
  m_wizard.OnBack();
  return true;
}

bool CGpsEasyStartSurveyWizardPage::OnWizardFinish() {
  if (!UpdateData()) return false;
  m_wizard.StopStatusTimer();
  const bool finished = m_wizard.FinishPage();
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  if (!finished) std::ignore = m_wizard.StartStatusTimer();
  return finished;
}

bool CGpsEasyStartSurveyWizardPage::PollReceiver() {
  if (m_busy) return true;
  m_busy = true;
  const std::scoped_lock lock(m_wizard.GetStatusLock());
  // While the wizard closes, the busy flag stays set so that no later tick does anything.
  if (!CheckReceiverStatus(m_wizard.PollReceiverStatus())) return false;
  m_busy = false;
  return true;
}

bool CGpsEasyStartSurveyWizardPage::CheckReceiverStatus(bool polled) {
  if (polled) {
    m_readPolicy.Succeeded();
    const CRtkStatusOutputData& status = m_wizard.GetStatus();
    m_statusButton.Update(status, GnssCriteriaMode::Topo);
    return CheckBaseUnchanged(status.m_basePosition, status.m_baseAntenna);
  }
  const int busy = m_readPolicy.BusyCount();
  const int failures = m_readPolicy.FailureCount();
  TextId givenUp{};
  switch (m_readPolicy.JudgeFailure(m_wizard.GetStatus().m_error)) {
    case GnssReadPolicy::Step::ShowBusy:
      m_statusButton.ShowWaiting(busy);
      return true;
    case GnssReadPolicy::Step::ShowFailure:
      m_statusButton.ShowWaiting(failures);
      return true;
    case GnssReadPolicy::Step::ReceiverLost:
      rtkCloseCom(ActiveReceiver());
      m_wizard.CloseWithCancel();
      return false;
    case GnssReadPolicy::Step::GiveUpBusy:
      givenUp = kReceiverBusy;
      break;
    case GnssReadPolicy::Step::GiveUpFailures:
      givenUp = kReceiverSilent;
      break;
  }
  m_wizard.StopStatusTimer();
  MessageBoxByIdType(givenUp, MessageStyle::Error);
  rtkCloseCom(ActiveReceiver());
  m_wizard.CloseWithCancel();
  return false;
}

QString CGpsEasyStartSurveyWizardPage::ProgressDots() {
  m_dots = (m_dots + 1) % (kMostDots + 1);
  return QString(m_dots, '.');
}

// --- The receiver pages ------------------------------------------------------------------------------------------

void CGpsEasyStartSurveySetReceiverPage::OnInitDialog() {
  CGpsEasyStartSurveyWizardPage::OnInitDialog();
  auto& working = Item<CSmallAnimatedIcon>(kWorkingIndicator);
  working.ClearFrames();
  for (const IconId frame : kWorkingFrames) working.AddFrameById(frame);
  OnClick(kAntennaButton, [this] { std::ignore = EditAntenna(GetPageId() == kBasePage); });
}

void CGpsEasyStartSurveySetReceiverPage::DoDataExchange(CDataExchange& dx) {
  CGpsEasyStartSurveyWizardPage::DoDataExchange(dx);
  DDX_ComboItemData(dx, kLoggingInterval, m_loggingInterval);
  if (!dx.IsSaving()) {
    ShowAntenna();
    return;
  }
  // The receiver keeps its antenna's name, mark and height between starts, not the offsets of its type: those are
  // the antenna file's, as it stands now.
  if (!m_antenna.IsManual()) rtkGetAntennaParameters(m_antenna);
  if (!dx.IsQuiet() && !m_antenna.IsSet()) {
    std::ignore = CheckRtkResult(m_antenna.GetLastError());  // the check shows the library's reason
    dx.Fail();
  }
}

void CGpsEasyStartSurveySetReceiverPage::ChooseLoggingInterval() {
  auto& combo = Item<CCustomComboBox>(kLoggingInterval);
  combo.ResetContent();
  const std::vector<int> supported = RawLoggingInterval::SupportedByActiveReceiver();
  for (const int interval : supported) combo.AddStringWithData(RawLoggingInterval::Describe(interval), interval);
  EnableDlgItem(kLoggingInterval, supported.size() > 1);
  const bool offered = std::ranges::find(supported, RawLoggingInterval::Get()) != supported.end();
  m_loggingInterval = offered ? RawLoggingInterval::Get() : RawLoggingInterval::kNoLogging;
}

void CGpsEasyStartSurveySetReceiverPage::SetHeadings(TextId receiver, TextId antenna) {
  SetDlgItemText(kReceiverHeading, LoadResourceString(receiver));
  SetDlgItemText(kAntennaHeading, LoadResourceString(antenna));
}

void CGpsEasyStartSurveySetReceiverPage::SetProgressLine(const QString& line) {
  SetDlgItemText(kProgressLine, line);
}

void CGpsEasyStartSurveySetReceiverPage::ShowAntenna() {
  SetDlgItemText(kAntennaLine, DescribeAntenna(m_antenna));
}

bool CGpsEasyStartSurveySetReceiverPage::EditAntenna(bool forBase) {
  m_wizard.StopStatusTimer();
  CGpsAntennaHtDlg dialog(forBase ? AntennaHeightMode::Limited : AntennaHeightMode::Plain, this);
  dialog.SetAntenna(m_antenna);
  const bool changed = dialog.DoModal() == DialogResult::Ok;
  if (changed) {
    dialog.GetAntenna(m_antenna);
    ShowAntenna();
  }
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = m_wizard.StartStatusTimer();
  return changed;
}

void CGpsEasyStartSurveySetReceiverPage::StartWorking() {
  auto& working = Item<CSmallAnimatedIcon>(kWorkingIndicator);
  if (!working.IsRunning()) std::ignore = working.Start(kWorkingFramePeriod);
}

void CGpsEasyStartSurveySetReceiverPage::StopWorking(IconId found) {
  auto& working = Item<CSmallAnimatedIcon>(kWorkingIndicator);
  std::ignore = working.Stop(kWorkingStopFrame);
  working.LoadCachedIcon(found);
}

void CGpsEasyStartSurveySetReceiverPage::ShowAntennaUnchecked(IconId checked) {
  auto& antenna = Item<CSmallAnimatedIcon>(kAntennaIndicator);
  std::ignore = antenna.Stop(1);
  antenna.ClearFrames();
  antenna.AddFrameById(kAntennaUnchecked);
  antenna.AddFrameById(checked);
  antenna.LoadCachedIcon(kAntennaUnchecked);
}

void CGpsEasyStartSurveySetReceiverPage::ShowRoverIndicators(bool forward) {
  ShowAntennaUnchecked(kRoverAntennaChecked);
  if (!forward) return;
  StartWorking();
  if (m_antenna.HasMeasured()) {
    Item<CSmallAnimatedIcon>(kAntennaIndicator).LoadCachedIcon(kRoverAntennaChecked);
  } else {
    FlashAntenna();
  }
}

void CGpsEasyStartSurveySetReceiverPage::FlashAntenna() {
  std::ignore =
      Item<CSmallAnimatedIcon>(kAntennaIndicator)
          .StartBlinkingFor(kAntennaFlashFor, kAntennaFlashPeriod, kAntennaCheckedFrame, kAntennaCheckedFrame);
}

void CGpsEasyStartSurveySetReceiverPage::ShowNavigation(bool next, bool finish) {
  ShowDlgItem(kIdWizardNext, next);
  ShowDlgItem(kIdWizardFinish, finish);
}

CGpsEasyStartSurveySetBasePage::CGpsEasyStartSurveySetBasePage(CGpsEasyStartSurveyWizard& wizard)
    : CGpsEasyStartSurveySetReceiverPage(wizard, kBasePage) {}

void CGpsEasyStartSurveySetBasePage::OnInitDialog() {
  CGpsEasyStartSurveySetReceiverPage::OnInitDialog();
  SetHeadings(kBaseHeading, kBaseAntennaHeading);
  ShowDlgItem(kIdWizardBack, false);
  // Off, the receiver reports its own autonomous position.
  std::ignore = rtkTurnReceiverToOffMode(ActiveReceiver());  // the receiver is let go either way
}

bool CGpsEasyStartSurveySetBasePage::IsPageAvailable(bool forward) {
  m_antenna = m_wizard.m_baseAntenna;
  ShowAntennaUnchecked(kBaseAntennaChecked);
  if (forward) {
    m_wizard.m_baseChanged = false;
    ResetAveraging();
    FlashAntenna();
    ChooseLoggingInterval();
    LoadControls();
  }
  ShowAntenna();
  return CGpsEasyStartSurveySetReceiverPage::IsPageAvailable(forward);
}

void CGpsEasyStartSurveySetBasePage::ResetAveraging() {
  m_average.Reset();
  StartWorking();
  ShowNavigation(false, false);
  SetProgressLine({});
}

bool CGpsEasyStartSurveySetBasePage::PollReceiver() {
  if (m_busy) return true;
  m_busy = true;
  const std::scoped_lock lock(m_wizard.GetStatusLock());
  if (!CheckReceiverStatus(m_wizard.PollReceiverStatus())) return false;
  if (m_average.IsComplete()) {
    m_busy = false;
    return true;
  }
  const CRtkStatusOutputData& status = m_wizard.GetStatus();
  const BaseAverageStep step =
      m_average.Add(status.m_error == rtkReceiverError::Ok, status.m_satellitesUsed, status.m_position);
  switch (step) {
    case BaseAverageStep::NoPosition:
      SetProgressLine(LoadResourceString(kNoPosition) + ProgressDots());
      break;
    case BaseAverageStep::TooFewSatellites:
      SetProgressLine(LoadResourceString(kTooFewSatellites) + ProgressDots());
      break;
    case BaseAverageStep::Moved:
      SetProgressLine(LoadResourceString(kReceiverMoved) + ProgressDots());
      break;
    case BaseAverageStep::Averaging:
      SetProgressLine(FormatResourceStringValue(kAveraging, m_average.GetCountdown()));
      break;
    case BaseAverageStep::Complete:
      PlayFeedbackSound(FeedbackSound::Success);
      SetProgressLine(LoadResourceString(kAverageDone));
      ShowNavigation(true, false);
      StopWorking(kAverageFound);
      break;
    case BaseAverageStep::Finished:
      break;
  }
  m_busy = false;
  return true;
}

CGpsEasyStartSurveySetRoverPage::CGpsEasyStartSurveySetRoverPage(CGpsEasyStartSurveyWizard& wizard)
    : CGpsEasyStartSurveySetReceiverPage(wizard, kRoverPage) {}

void CGpsEasyStartSurveySetRoverPage::OnInitDialog() {
  CGpsEasyStartSurveySetReceiverPage::OnInitDialog();
  SetHeadings(kRoverHeading, kRoverAntennaHeading);
}

bool CGpsEasyStartSurveySetRoverPage::IsPageAvailable(bool forward) {
  m_antenna = m_wizard.m_roverAntenna;
  // Only a rover that follows a base set up here can go back to it.
  ShowDlgItem(kIdWizardBack, m_wizard.IsSettingUpBase());
  ShowRoverIndicators(forward);
  if (forward) {
    m_finishPossible = false;
    m_lastPromptTime = GetTickCountNoWrap();
    ShowNavigation(false, false);
    ChooseLoggingInterval();
    LoadControls();
  }
  ShowAntenna();
  return CGpsEasyStartSurveySetReceiverPage::IsPageAvailable(forward);
}

// A station whose name a job point has already is stored as a new point beside it.
void CGpsEasyStartSurveySetRoverPage::TakeStationNameFree() {
  const QStringList& stations = m_wizard.m_matchingStations;
  if (m_wizard.m_baseFoundInJob || stations.size() != 1) return;
  if (!Job().Document().GetPointDatabase().FindPointByName(stations.front())) return;
  m_wizard.StopStatusTimer();
  MessageBoxTextType(FormatResourceStringValue(kStationNameTaken, stations.front()), MessageStyle::Ok);
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = m_wizard.StartStatusTimer();
  m_wizard.m_basePointKind = 0;
  m_wizard.m_basePointName = Job().Document().GetNextPointName(stations.front());
  m_wizard.m_networkBase = false;
}

QString CGpsEasyStartSurveySetRoverPage::DescribeFoundBase() const {
  if (m_wizard.m_baseSearchSkipped) return FormatResourceStringValue(kVirtualBaseFound, m_wizard.m_basePointName);
  if (m_wizard.m_baseFoundInJob) return FormatResourceStringValue(kJobPointFound, m_wizard.m_basePointName);
  if (m_wizard.m_matchingStations.size() == 1) {
    return FormatResourceStringValue(kStationFound, m_wizard.m_matchingStations.front());
  }
  return {};
}

bool CGpsEasyStartSurveySetRoverPage::PollReceiver() {
  if (m_busy) return true;
  m_busy = true;
  const std::scoped_lock lock(m_wizard.GetStatusLock());
  if (!CheckReceiverStatus(m_wizard.PollReceiverStatus())) return false;
  if (m_wizard.m_receivedBasePosition.IsValid()) {
    m_busy = false;
    return true;
  }
  const CRtkStatusOutputData& status = m_wizard.GetStatus();
  QString line;
  const bool answered = status.m_error == rtkReceiverError::Ok;
  if (answered) PresetRover();
  if (!answered) {
    line = LoadResourceString(kStatusFailed) + (m_statusSeen ? ProgressDots() : QString());
  } else if (m_statusSeen = true; m_wizard.IsBaseReady() && m_wizard.IsProjectionComplete()) {
    PlayFeedbackSound(FeedbackSound::Success);
    if (m_wizard.IsSettingUpBase() && !m_wizard.CheckBaseLocation()) return false;
    if (m_wizard.m_baseChanged) ShowDlgItem(kIdWizardBack, false);
    const CRtkStatusOutputData& heard = m_wizard.GetStatus();
    m_wizard.m_receivedBasePosition = heard.m_basePosition;
    m_wizard.m_knownBaseAntenna = heard.m_baseAntenna;
    line = LoadResourceString(kBaseHeard);
    if (m_wizard.IsSettingUpBase()) {
      m_finishPossible = m_wizard.IsGridAvailable() && !m_wizard.m_baseChanged;
    } else {
      if (!m_wizard.IdentifyBase()) return false;
      if (m_wizard.IsBaseAntennaConfirmed()) {
        m_wizard.AdoptIdentifiedBase();
        m_finishPossible = m_wizard.IsGridAvailable();
        const QString found = DescribeFoundBase();
        if (!found.isEmpty()) line = found;
      }
      // A station whose name a job point holds is never confirmed, so this comes whether or not it was.
      TakeStationNameFree();
    }
    StopWorking(kBaseFound);
    // Without grid coordinates for the rover, Next leads on to the pages that settle the coordinate system.
    ShowNavigation(!m_finishPossible, m_finishPossible);
    line += ' ' +
            FormatResourceStringValue(kThenPress, LoadResourceString(m_finishPossible ? kFinishToStart : kNextToGoOn));
  } else {
    const bool waitingForDatum = !m_wizard.IsProjectionComplete();
    if (waitingForDatum && !KeepWaitingForDatum()) return false;
    const QString waiting = LoadResourceString(waitingForDatum ? kWaitingForDatum : kWaitingForBase);
    // Without corrections the warning blinks once a second.
    line = status.m_receivingCorrections
               ? waiting + ProgressDots()
               : waiting + ' ' + ((++m_dots % 2) ? QStringLiteral("! ") : LoadResourceString(kNoCorrections));
  }
  SetProgressLine(line);
  m_busy = false;
  return true;
}

// A rover that finds the correction format on its link starts afresh, once on this page; a failure is tried again.
// Such a rover reports the format that it has found, so its settings say whether it is to find one.
void CGpsEasyStartSurveySetRoverPage::PresetRover() {
  if (m_roverPreset) return;
  const ReceiverHandle receiver = ActiveReceiver();
  CSurveySettingsBlock settings;
  rtkGetSurveySettings(receiver, settings);
  if (rtkGetCorrectionFormat(receiver) != CorrectionFormat::Automatic &&
      settings.m_correctionFormat != CorrectionFormat::Automatic)
    return;
  m_roverPreset = CheckRtkResult(PresetRoverLink(receiver));
}

// The job's datum comes with the corrections; every so often the surveyor says whether to wait for it any longer.
bool CGpsEasyStartSurveySetRoverPage::KeepWaitingForDatum() {
  if (GetTickCountNoWrap() - m_lastPromptTime <= kDatumPatienceMs) return true;
  m_wizard.StopStatusTimer();
  const DialogResult answer =
      MessageBoxTextWithLabels(LoadResourceString(kKeepWaitingForDatum), MessageStyle::YesNo | MessageStyle::Question,
                               LoadResourceString(kKeepWaitingLabel), LoadResourceString(kStopWaitingLabel));
  if (answer != DialogResult::Yes) {
    m_wizard.CloseWithCancel();
    return false;
  }
  m_lastPromptTime = GetTickCountNoWrap();
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = m_wizard.StartStatusTimer();
  return true;
}

// --- The base point pages ----------------------------------------------------------------------------------------

CGpsEasyStartSurveySelectBasePointPage::CGpsEasyStartSurveySelectBasePointPage(CGpsEasyStartSurveyWizard& wizard,
                                                                               DialogId layout)
    : CGpsEasyStartSurveyWizardPage(wizard, layout) {
  // The surveyor turns from a found point to another, which is checked only when the page is left.
  m_tabs.SetValidateOnPageChange(TabValidation::SelectedPage);
}

void CGpsEasyStartSurveySelectBasePointPage::OnInitDialog() {
  CGpsEasyStartSurveyWizardPage::OnInitDialog();
  const QString title = LoadResourceString(kBasePointDivider);
  m_tabs.AddPage(title, m_newOrKnownTab);
  m_tabs.AddPage(title, m_foundOneTab);
  m_tabs.AddPage(title, m_foundManyTab);
  LoadTabs();
}

void CGpsEasyStartSurveySelectBasePointPage::DoDataExchange(CDataExchange& dx) {
  CGpsEasyStartSurveyWizardPage::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_tabs);
  if (dx.IsSaving() && !dx.IsQuiet()) m_confirmed = true;
}

void CGpsEasyStartSurveySelectBasePointPage::LoadTabs() {
  LoadControls();
}

int& CGpsEasyStartSurveySelectBasePointPage::BasePointKind() {
  return m_wizard.m_basePointKind;
}

QString CGpsEasyStartSurveySelectBasePointPage::GetBasePointName() {
  if (m_tabs.GetCurSel() != kNewOrKnownTab) BasePointKind() = 1;
  return ChosenBasePointName();
}

QString CGpsEasyStartSurveySelectBasePointPage::ChosenBasePointName() const {
  switch (m_tabs.GetCurSel()) {
    case kFoundOneTab:
      return m_foundOneTab.m_name;
    case kFoundManyTab:
      return m_foundManyTab.m_name;
    default:
      return m_newOrKnownTab.m_name;
  }
}

void CGpsEasyStartSurveySelectBasePointPage::SetBasePointName(const QString& name) {
  switch (m_tabs.GetCurSel()) {
    case kFoundOneTab:
      m_foundOneTab.m_name = name;
      BasePointKind() = 1;
      break;
    case kFoundManyTab:
      m_foundManyTab.m_name = name;
      BasePointKind() = 1;
      break;
    default:
      m_newOrKnownTab.m_name = name;
      m_newOrKnownTab.LoadNameFields();
      return;
  }
  LoadTabs();
}

void CGpsEasyStartSurveySelectBasePointPage::ShowTab(int index) {
  std::ignore = m_tabs.SetActivePage(index);
  if (index == kNewOrKnownTab) m_newOrKnownTab.UpdateLayout();
  UpdateNavigationButtons();
}

void CGpsEasyStartSurveySelectBasePointPage::ShowOtherPoint() {
  m_newOrKnownTab.FlashIcon();
  ShowTab(kNewOrKnownTab);
}

void CGpsEasyStartSurveySelectBasePointPage::WarnWhenNotTheLastGnssPoint(const QString& name) const {
  if (m_wizard.GetStartKind() == EasyStartKind::BaseSetup && name != Job().Document().NextNames().lastGnssPoint)
    MessageBoxByIdType(kNotTheLastGnssPoint, MessageStyle::Warning);
}

void CGpsEasyStartSurveySelectBasePointPage::FillFromSearch() {
  m_newOrKnownTab.m_virtualBase = m_newOrKnownTab.m_networkPoint = false;
  if (!m_wizard.m_matchingPoints.isEmpty() || m_wizard.m_matchingStations.size() == 1) {
    FillFromFoundPoints();
  } else {
    FillWithNothingFound();
  }
  LoadTabs();
}

void CGpsEasyStartSurveySelectBasePointPage::FillFromFoundPoints() {
  const QStringList& points = m_wizard.m_matchingPoints;
  int& kind = BasePointKind();
  if (m_wizard.m_networkBase && !points.isEmpty()) {
    // A station of the network that stands on a job point: that point is the base, without a choice.
    kind = 1;
    m_newOrKnownTab.m_name = points.front();
    m_newOrKnownTab.m_networkPoint = true;
    ShowTab(kNewOrKnownTab);
    m_newOrKnownTab.FlashIcon();
  } else if (points.size() == 1) {
    kind = 1;
    m_foundOneTab.m_name = m_newOrKnownTab.m_name = points.front();
    ShowTab(kFoundOneTab);
    WarnWhenNotTheLastGnssPoint(points.front());
  } else if (points.isEmpty()) {
    // A known station alone: its name, or the next free one, for a new point.
    kind = 0;
    m_foundOneTab.m_name = m_newOrKnownTab.m_name =
        Job().Document().GetNextPointName(m_wizard.m_matchingStations.front());
    ShowTab(kNewOrKnownTab);
  } else {
    // A new base is expected on the point measured last, when it is among those found.
    int chosen = 0;
    if (m_wizard.GetStartKind() == EasyStartKind::BaseSetup) {
      chosen = static_cast<int>(points.indexOf(Job().Document().NextNames().lastGnssPoint));
      if (chosen < 0) {
        chosen = 0;
        MessageBoxByIdType(kNotTheLastGnssPoint, MessageStyle::Warning);
      }
    }
    m_foundManyTab.Offer(points, chosen);
    m_newOrKnownTab.m_name = points[chosen];
    kind = 1;
    ShowTab(kFoundManyTab);
    m_foundManyTab.FlashIcon();
  }
}

void CGpsEasyStartSurveySelectBasePointPage::FillWithNothingFound() {
  if (IsSingleGridPointJob(Job().Document())) {
    // The job's one point is the only place that the base can stand.
    BasePointKind() = 1;
    m_newOrKnownTab.m_name = (*Job().Document().GetPointDatabase().Points().begin())->GetName();
  } else {
    BasePointKind() = 0;
    m_newOrKnownTab.m_name = ProposeNewBaseName();
    m_newOrKnownTab.m_virtualBase = m_wizard.m_baseSearchSkipped;
    m_newOrKnownTab.m_networkPoint = m_wizard.m_networkBase;
    if (m_wizard.GetStartKind() == EasyStartKind::BaseSetup)
      MessageBoxByIdType(kNotTheLastGnssPoint, MessageStyle::Warning);
  }
  ShowTab(kNewOrKnownTab);
  m_newOrKnownTab.FlashIcon();
}

QString CGpsEasyStartSurveySelectBasePointPage::ProposeNewBaseName() const {
  QString candidate = m_wizard.m_baseSearchSkipped ? QStringLiteral("VRS1") : rtkGetBaseId(ActiveReceiver());
  if (candidate.isEmpty() || !IsValidPointName(candidate)) candidate = QStringLiteral("BASE_1");
  const bool digits = std::ranges::all_of(candidate, [](QChar c) { return c.isDigit(); });
  // A job of numbered points starts from its own next number.
  if (!Job().Document().m_alphanumericPointNames && !digits) candidate.clear();
  return Job().Document().GetNextPointName(candidate);
}

CGpsEasyStartSurveySetBaseSelectBasePointPage::CGpsEasyStartSurveySetBaseSelectBasePointPage(
    CGpsEasyStartSurveyWizard& wizard)
    : CGpsEasyStartSurveySelectBasePointPage(wizard, kBasePointPage) {}

bool CGpsEasyStartSurveySetBaseSelectBasePointPage::IsPageAvailable(bool forward) {
  if (forward && !m_confirmed) {
    m_wizard.m_networkBase = m_wizard.m_baseFoundInJob = m_wizard.m_baseSearchSkipped = false;
    m_wizard.m_matchingStations.clear();
    m_wizard.m_matchingPoints = FindJobPointsNearPosition(Job().Document(), m_wizard.m_basePagePosition,
                                                          kNearbyHorizontalMetres, kNearbyVerticalMetres);
    if (m_wizard.m_matchingPoints.isEmpty()) TakeStationsNearBase();
    FillFromSearch();
    UpdateNavigationButtons();
  }
  return CGpsEasyStartSurveyWizardPage::IsPageAvailable(forward);
}

// Known stations near the averaged position stand in for job points; one alone gives the base its position.
void CGpsEasyStartSurveySetBaseSelectBasePointPage::TakeStationsNearBase() {
  const LatLngHt& averaged = m_wizard.m_basePagePosition;
  const CGnssRefStationManager& stations = GetGnssRefStationManager();
  stations.FindStationsNear(CLocation(averaged.latitude, averaged.longitude, averaged.height),
                            m_wizard.m_matchingStations);
  if (m_wizard.m_matchingStations.size() != 1) return;
  if (const CGnssRefStnData* station = stations.FindStationByName(m_wizard.m_matchingStations.front())) {
    const CLocation at = station->GetPosition();
    m_wizard.m_basePagePosition = {at.x, at.y, at.z};
  }
}

void CGpsEasyStartSurveySetBaseSelectBasePointPage::UpdateNavigationButtons() {
  const bool standalone = rtkStandaloneBase(ActiveReceiver());
  ShowDlgItem(kIdWizardNext, !standalone);
  ShowDlgItem(kIdWizardFinish, true);
}

PageChoice CGpsEasyStartSurveySetBaseSelectBasePointPage::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  // The data collector goes with the rover, so a base cannot log to it.
  bool toCollector = false;
  std::ignore = rtkIsLoggingSetToHandHeld(ActiveReceiver(), toCollector);
  if (m_wizard.GetBaseLoggingInterval() != RawLoggingInterval::kNoLogging && toCollector) {
    MessageBoxByIdType(kBaseLogsToCollector, MessageStyle::Warning);
    return kStayOnPage;
  }
  return CGpsEasyStartSurveyWizardPage::OnWizardNext();
}

CGpsEasyStartSurveySetRoverSelectBasePointPage::CGpsEasyStartSurveySetRoverSelectBasePointPage(
    CGpsEasyStartSurveyWizard& wizard)
    : CGpsEasyStartSurveySelectBasePointPage(wizard, kRoverBasePointPage) {}

// A base that names its antenna but not its offsets takes them from the antenna file, as the surveyor's own would.
void CGpsEasyStartSurveySetRoverSelectBasePointPage::DoDataExchange(CDataExchange& dx) {
  CGpsEasyStartSurveySelectBasePointPage::DoDataExchange(dx);
  if (dx.IsSaving()) rtkGetAntennaParameters(m_baseAntenna);
}

void CGpsEasyStartSurveySetRoverSelectBasePointPage::OnInitDialog() {
  CGpsEasyStartSurveySelectBasePointPage::OnInitDialog();
  OnClick(kAntennaButton, [this] { OnBaseAntennaButton(); });
}

bool CGpsEasyStartSurveySetRoverSelectBasePointPage::IsPageAvailable(bool forward) {
  if ((forward && !m_confirmed) || m_wizard.m_baseChanged) {
    FillFromSearch();
    ResolveBaseAntenna();
    UpdateNavigationButtons();
  } else if (!forward) {
    LoadTabs();
    if (m_tabs.GetCurSel() == kNewOrKnownTab) m_newOrKnownTab.UpdateLayout();
  }
  return CGpsEasyStartSurveyWizardPage::IsPageAvailable(forward);
}

// The antenna that a known station stands with is taken when the base broadcasts the same height above the mark.
CAntenna CGpsEasyStartSurveySetRoverSelectBasePointPage::StationAntennaAtFoundPoint() const {
  const CAntenna& known = m_wizard.m_knownBaseAntenna;
  const CGnssRefStnData* station =
      m_wizard.FindReferenceStationAt(m_wizard.m_matchingPoints.front(), m_wizard.m_receivedBasePosition);
  if (!station) return known;
  const double stationHeight = station->GetAntenna().AntennaHeightBroadcastPc();
  const double heard = known.IsSet() ? known.AntennaHeightBroadcastPc()
                                     : m_wizard.m_receivedBasePosition.height - station->GetPosition().z;
  return std::abs(heard - stationHeight) < kSameAntennaMetres ? station->GetAntenna() : known;
}

void CGpsEasyStartSurveySetRoverSelectBasePointPage::ResolveBaseAntenna() {
  if (m_wizard.m_baseFoundInJob && !m_wizard.m_matchingPoints.isEmpty()) {
    m_baseAntenna = StationAntennaAtFoundPoint();
  } else if (m_wizard.m_matchingStations.size() == 1) {
    const CGnssRefStnData* station = GetGnssRefStationManager().FindStationByName(m_wizard.m_matchingStations.front());
    m_baseAntenna = station ? station->GetAntenna() : m_wizard.m_knownBaseAntenna;
  } else {
    m_baseAntenna = m_wizard.m_knownBaseAntenna;
  }
  rtkBaseType type = rtkBaseType::Unknown;
  if (!CheckRtkResult(rtkGetBaseType(ActiveReceiver(), type)) || type == rtkBaseType::Unknown) return;
  if (type == rtkBaseType::VirtualReference) {
    // A virtual base stands on no mark, so its antenna is whatever the network broadcasts.
    const CAntenna unknown;
    m_baseAntenna.m_manufacturer = unknown.m_manufacturer;
    m_baseAntenna.m_name = unknown.m_name;
    if (!IsSet(m_baseAntenna.m_measuredHeight)) {
      m_baseAntenna.m_measuredHeight = 0;
      m_baseAntenna.m_measureToIndex = 0;
    }
  }
  ShowBaseAntenna();
}

void CGpsEasyStartSurveySetRoverSelectBasePointPage::UpdateNavigationButtons() {
  const bool finish = m_wizard.IsGridAvailable();
  ShowDlgItem(kIdWizardFinish, finish);
  ShowDlgItem(kIdWizardNext, !finish);
  if (m_wizard.m_baseChanged) ShowDlgItem(kIdWizardBack, false);
}

PageChoice CGpsEasyStartSurveySetRoverSelectBasePointPage::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  if (!m_wizard.IsGridAvailable()) return CGpsEasyStartSurveyWizardPage::OnWizardNext();
  PlayFeedbackSound(FeedbackSound::Warning);
  MessageBoxText(FormatResourceStringValue(kUseFinish, CHvnProjection::GetLocalizationWord(false)));
  UpdateNavigationButtons();
  return kStayOnPage;
}

bool CGpsEasyStartSurveySetRoverSelectBasePointPage::OnWizardFinish() {
  if (!UpdateData()) return false;
  if (m_wizard.IsGridAvailable()) return CGpsEasyStartSurveyWizardPage::OnWizardFinish();
  PlayFeedbackSound(FeedbackSound::Warning);
  MessageBoxText(FormatResourceStringValue(kUseNext, CHvnProjection::GetLocalizationWord(false)));
  UpdateNavigationButtons();
  return false;
}

void CGpsEasyStartSurveySetRoverSelectBasePointPage::ShowBaseAntenna() {
  SetDlgItemText(kAntennaLine, DescribeAntenna(m_baseAntenna));
}

// A base heard without its antenna type broadcasts a height that already reaches past the antenna's mounting: an
// RTCM base of another maker's family to the antenna's reference point with the antenna file's extra offset in it.
// Naming the antenna, without a mark to measure to, must not count that offset a second time.
double CGpsEasyStartSurveySetRoverSelectBasePointPage::HeardHeightCorrection(const CAntenna& heard,
                                                                             const CAntenna& edited) {
  if (!heard.IsTypeUnknown() || edited.IsTypeUnknown() || edited.m_measureToIndex >= 0) return 0;
  const ReceiverHandle receiver = ActiveReceiver();
  if (rtkIsMorwick(receiver)) return 0;
  bool rtcm = false;
  if (rtkGetIsRtcmCorrections(receiver, rtcm) != rtkReceiverError::Ok || !rtcm) return 0;
  return IsSet(edited.m_fileOffset) ? edited.m_fileOffset : 0;
}

void CGpsEasyStartSurveySetRoverSelectBasePointPage::OnBaseAntennaButton() {
  m_wizard.StopStatusTimer();
  CGpsAntennaHtDlg dialog(AntennaHeightMode::OtherAntenna, this);
  dialog.SetAntenna(m_baseAntenna);
  if (dialog.DoModal() == DialogResult::Ok) {
    CAntenna edited;
    dialog.GetAntenna(edited);
    const double correction = HeardHeightCorrection(m_baseAntenna, edited);
    m_baseAntenna = edited;
    if (correction != 0 && m_baseAntenna.HasMeasured()) m_baseAntenna.m_measuredHeight -= correction;
  }
  ShowBaseAntenna();
  // Without a rover, a receiver update or a timer the pages are not polled: their status stands still for the surveyor
  // to see, and nothing is stored from a poll that never came.
  std::ignore = m_wizard.StartStatusTimer();
}

}  // namespace corvane
