#include "corvane/robotic/ui/scan/surface_scan_results.h"

#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/robotic/scan/scan_progress.h"
#include "corvane/robotic/scan/scan_timing.h"
#include "corvane/robotic/scan/surface_scan_data_manager.h"
#include "corvane/robotic/ui/link_recovery.h"
#include "corvane/robotic/ui/scan/surface_scan_wizard.h"
#include "corvane/surfaces/remembered_surface_scan.h"
#include "framework/text/resource_strings.h"
#include "instruments/instruments.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

using Event = CSurfaceScanDataManager::Event;

constexpr DialogId kLayout{20737};
constexpr DialogId kResultsTabLayout{20741};
constexpr DialogId kMapTabLayout{20742};
constexpr DialogId kSetupPage{20731};
constexpr TextId kTitle{5165};
constexpr TextId kResultsTitle{5352};
constexpr TextId kMapTitle{5222};
constexpr TextId kPlan{5514};
constexpr TextId kFace{5221};
constexpr TextId kNoStatus{2474};

constexpr ControlId kTabs{3006};
constexpr ControlId kFigures[]{ControlId{3040}, ControlId{3042}, ControlId{3041}, ControlId{3043},
                               ControlId{3044}, ControlId{3045}, ControlId{3064}, ControlId{3065}};
constexpr ControlId kInstrumentStatus{663};
constexpr ControlId kPause{337};
constexpr ControlId kMapChoice{3053};
constexpr ControlId kPlanMap{474};
constexpr ControlId kFaceMap{1449};

constexpr IconId kPreScanIcon{20747};
constexpr IconId kStoredIcon{20748};
constexpr IconId kFailedIcon{20749};

constexpr int kPlanChoice = 0;
constexpr int kFaceChoice = 1;
constexpr auto kTick = std::chrono::milliseconds(200);
constexpr Param kLinkBack{15};

QString PreScanLabel(int pointIndex) {
  return platform::Format("PreScan #%i", pointIndex);
}

}  // namespace

// The results tab.

CSurfaceScanResultsTab::CSurfaceScanResultsTab(CSurfaceScanResults& results)
    : CEasyTabPage(kResultsTabLayout), m_results(results) {
  OnClick(kPause, [this] {
    m_results.GetState().SetEvent(Event::Pause);
    m_results.GetState().m_newResults = false;
  });
}

void CSurfaceScanResultsTab::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  ShowDlgItem(kPause, RememberedSurfaceScan().storePoints);
}

bool CSurfaceScanResultsTab::Refresh() {
  CSurfaceScanDataManager& state = m_results.GetState();
  const bool storing = RememberedSurfaceScan().storePoints;
  const int total = state.m_columns * state.m_rows;
  const ScanProgress progress = ScanProgress::Read(state, ScanTimings::Program().EstimateSeconds(total, storing));
  // Without storing, a pause would gain nothing.
  ShowDlgItem(kPause, storing);
  EnableDlgItem(kPause, progress.running);
  if (!progress.running && state.IsSet(Event::UserStop)) {
    state.ResetEvent(Event::UserStop);
    m_results.StopTimer();
    m_results.GetWizard().Finish();
    return false;
  }
  const ScanProgressTexts texts = FormatScanProgress(progress, m_timeTaken);
  m_timeTaken = texts[0];
  const QString joined = QStringList(texts.begin(), texts.end()).join(u'\n');
  if (joined == m_shown) return true;
  m_shown = joined;
  for (std::size_t i = 0; i < texts.size(); ++i) SetDlgItemText(kFigures[i], texts[i]);
  RefreshStatus();
  return true;
}

void CSurfaceScanResultsTab::RefreshStatus() {
  const InstrumentHandle instrument = iGetInstrument();
  const auto interval = std::chrono::milliseconds(iGetCaps(instrument, InstCaps::KeepAliveIntervalMs));
  if (Clock::now() - m_lastStatusRead <= interval) return;
  m_lastStatusRead = Clock::now();
  SetDlgItemText(kInstrumentStatus,
                 instrument ? iGetStatusContinuous(instrument).m_status : LoadResourceString(kNoStatus));
}

// The map tab.

CSurfaceScanResultsMapTab::CSurfaceScanResultsMapTab(CSurfaceScanResults& results)
    : CEasyTabPage(kMapTabLayout),
      m_results(results),
      m_planMap(std::make_unique<CPreviewMapCtrl>()),
      m_faceMap(std::make_unique<CPreviewMapCtrl>()) {
  m_mapChoice.AddItem(LoadResourceString(kPlan), kPlanChoice);
  m_mapChoice.AddItem(LoadResourceString(kFace), kFaceChoice);
  m_mapChoice.SetSelectedId(kPlanChoice);
  m_faceMap->LinkToDocumentScale(true);
  OnMessage(kMsgOptionChanged, [this](Param, Param control) {
    if (control.As<ControlId>() != kMapChoice) return false;
    ShowChosenMap();
    return true;
  });
}

CSurfaceScanResultsMapTab::~CSurfaceScanResultsMapTab() = default;

void CSurfaceScanResultsMapTab::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_SimpleScrollButton(dx, kMapChoice, m_mapChoice);
  DDX_Control(dx, kPlanMap, *m_planMap);
  DDX_Control(dx, kFaceMap, *m_faceMap);
}

void CSurfaceScanResultsMapTab::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  m_results.GetState().m_newResults = false;
  ShowChosenMap();
}

void CSurfaceScanResultsMapTab::OnActivate(bool active) {
  CEasyTabPage::OnActivate(active);
  if (!active) return;
  // The preview was drawn, and points have been added, while the maps were out of sight.
  m_planMap->ZoomToPreviewExtents(true);
  m_faceMap->ZoomToPreviewExtents(true);
  ShowChosenMap();
}

void CSurfaceScanResultsMapTab::ShowChosenMap() {
  const bool face = m_mapChoice.GetCurrentItemId() == kFaceChoice;
  ShowDlgItem(kPlanMap, !face);
  ShowDlgItem(kFaceMap, face);
  (face ? *m_faceMap : *m_planMap).RedrawAll();
}

void CSurfaceScanResultsMapTab::Refresh() {
  CSurfaceScanDataManager& state = m_results.GetState();
  if (!state.m_newResults || !IsWindow()) return;
  const bool face = m_mapChoice.GetCurrentItemId() == kFaceChoice;
  (face ? *m_faceMap : *m_planMap).RedrawAll();
  state.m_newResults = false;
}

// The page.

CSurfaceScanResults::CSurfaceScanResults(CSurfaceScanWizard& wizard, CSurfaceScanDataManager& state)
    : CWizardCEPage(kLayout), m_wizard(wizard), m_state(state), m_resultsTab(*this), m_mapTab(*this) {
  OnMessage(kMsgPreciseTick, [this] {
    OnTick();
    return true;
  });
}

CSurfaceScanResults::~CSurfaceScanResults() {
  m_timer.Stop();
  m_state.SetEvent(Event::Stop);
}

void CSurfaceScanResults::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CSurfaceScanResults::OnInitDialog() {
  SetWindowText(LoadResourceString(kTitle));
  CWizardCEPage::OnInitDialog();
  m_tabs.SetValidateOnPageChange(TabValidation::SelectedPage);
  m_tabs.AddPage(LoadResourceString(kResultsTitle), m_resultsTab);
  m_tabs.AddPage(LoadResourceString(kMapTitle), m_mapTab);
  m_tabs.SetActivePage(0);
  m_timer.Start(this, kTick);
  SetAppWindow();
}

void CSurfaceScanResults::OnDestroy() {
  m_timer.Stop();
  m_state.SetEvent(Event::Stop);
  SetAppWindow(false);
  CWizardCEPage::OnDestroy();
}

PageChoice CSurfaceScanResults::OnWizardBack() {
  // The set-up page measures and turns the instrument itself, which the worker may not share: the scan ends here, with
  // the points stored so far and its end note, as it does on Finish, so that a scan started anew has notes of its own.
  m_wizard.GetStatsPage().StopWorker();
  m_wizard.AddEndNote();
  return PageChoice(kSetupPage);
}

bool CSurfaceScanResults::OnInstrumentMessage(Param code, Param) {
  if (code != kLinkBack) return false;
  m_state.ResetEvent(Event::Suspend);
  return true;
}

bool CSurfaceScanResults::CanCloseAll(bool opening) {
  opening ? m_timer.Pause() : m_timer.Resume();
  return CWizardCEPage::CanCloseAll(opening);
}

void CSurfaceScanResults::OnTick() {
  WatchLink();
  SetCloseWithOthers(!m_state.m_workerRunning);
  if (!m_resultsTab.Refresh()) return;
  m_mapTab.Refresh();
}

void CSurfaceScanResults::WatchLink() {
  // A surveyor who would not stop while the link was down wants it tried again, not a scan held for good.
  if (m_linkDueAfterQuestion && !m_state.IsSet(Event::StopRequest) && !m_state.IsSet(Event::Stop)) {
    m_linkDueAfterQuestion = false;
    m_state.ResetEvent(Event::Suspend);
  }
  if (!m_linkWaitDue) {
    if (AwaitsTheTrialOfTheLink()) return;
    if (!HasLostRoboticLink(iGetInstrument()) || m_state.IsSet(Event::Suspend)) return;
    // Held from now on, the worker starts nothing more; a worker already at its node is seen there by the next tick.
    m_state.SetEvent(Event::Suspend);
    m_linkWaitDue = true;
    return;
  }
  if (m_state.IsSet(Event::StopRequest)) {
    // The surveyor is being asked whether to stop already; the link is tried should he go on.
    m_linkWaitDue = false;
    m_linkDueAfterQuestion = true;
    return;
  }
  // The hold lets the worker end the turn or the shot at its node first, and a later tick waits. A wait begun
  // meanwhile would leave its own outcome to be read as that operation's: a turn that failed for one that reached the
  // node, whose shot then went where the instrument still pointed.
  if (m_state.m_atNode) return;
  m_linkWaitDue = false;
  if (ReconnectRoboticInstrument()) {
    m_trialAfterVisits = m_state.m_nodeVisits.load();
    m_state.ResetEvent(Event::Suspend);
  } else {
    // The worker asks whether to stop.
    m_state.SetEvent(Event::StopRequest);
    m_linkDueAfterQuestion = true;
  }
}

bool CSurfaceScanResults::AwaitsTheTrialOfTheLink() {
  // Held again before the worker went to its node, the scan would never try the link that is back: on a busy tablet
  // the worker could miss every moment between one tick and the next.
  if (!m_trialAfterVisits) return false;
  if (m_state.m_nodeVisits == *m_trialAfterVisits || m_state.m_atNode) return true;
  m_trialAfterVisits.reset();
  return false;
}

void CSurfaceScanResults::BeginScan(const ScanFaceView& view) {
  m_faceView = view;
  for (CPreviewMapCtrl* map : {&m_mapTab.PlanMap(), &m_mapTab.FaceMap()}) map->ClearPreviewAndRedraw(true);
}

void CSurfaceScanResults::AddPreScanNode(int pointIndex, const CLocation& location) {
  m_mapTab.PlanMap().AddPreviewLocationWithText(location, PreScanLabel(pointIndex), "PreScan", kPreScanIcon);
  m_mapTab.FaceMap().AddPreviewLocationWithText(m_faceView.Project(location), PreScanLabel(pointIndex), "PreScan",
                                                kPreScanIcon);
}

void CSurfaceScanResults::ZoomToPreview() {
  if (!m_mapTab.IsWindow()) return;
  m_mapTab.PlanMap().ZoomToPreviewExtents(true);
  m_mapTab.FaceMap().ZoomToPreviewExtents(true);
}

void CSurfaceScanResults::AddStoredPoint(const QString& name, const QString& description, const CLocation& location) {
  m_mapTab.PlanMap().AddPreviewLocationWithText(location, name, description, kStoredIcon);
  m_mapTab.FaceMap().AddPreviewLocationWithText(m_faceView.Project(location), name, description, kStoredIcon);
}

void CSurfaceScanResults::MarkNode(int pointIndex, bool failed) {
  for (CPreviewMapCtrl* map : {&m_mapTab.PlanMap(), &m_mapTab.FaceMap()}) {
    if (failed) {
      map->SetPreviewLocationIcon(kFailedIcon, PreScanLabel(pointIndex));
    } else {
      map->RemovePreviewLocationByLabel(PreScanLabel(pointIndex));
    }
  }
}

}  // namespace corvane
