#include "corvane/stakeout/ui/polyline/stake_to_polyline_gun.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QBoxLayout>
#include <QEvent>
#include <QScrollArea>
#include <QWidget>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/point_naming.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/map_button.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/polyline/polyline_stake_solution.h"
#include "corvane/stakeout/ui/polyline/polyline_guidance_map.h"
#include "corvane/stakeout/ui/polyline/stake_to_polyline_wizard.h"
#include "corvane/stakeout/ui/wizard/stake_store.h"
#include "corvane/stakeout/wizard/stake_measurement.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/angles.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"
#include "jobfile/records/job_records.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr ControlId kTabs{489};
constexpr ControlId kMap{578};
constexpr ControlId kStore{478};
constexpr ControlId kRemoteControl{648};

constexpr std::size_t kInOutCaption = 0;
constexpr std::size_t kInOutValue = 1;
constexpr std::size_t kSideText = 2;
constexpr std::size_t kStationText = 3;
constexpr std::size_t kOffsetText = 4;
constexpr std::size_t kCutFillCaption = 5;
constexpr std::size_t kCutFillValue = 6;

constexpr TextId kCut{2276};
constexpr TextId kFill{3566};
// The text of the stake page's move towards the instrument; 3765, which reads "Change face", is not it.
constexpr TextId kIn{2997};
constexpr TextId kOut{2796};
constexpr TextId kStakedAt{1226};
constexpr TextId kSideOn{2268};
constexpr TextId kSideRight{2552};
constexpr TextId kSideLeft{3059};
constexpr TextId kNoRodPosition{2686};

constexpr IconId kRodIcon{283};
constexpr double kRedrawAfter = 0.01;

// Below this width the results and the map do not fit side by side: half of a narrow screen cuts a move of hundreds
// of feet with its unit at the reading size.
constexpr int kWidthForResultsBesideMap = 640;
// Below the results the map may be lower than its usual least, so that the page still fits a low screen.
constexpr int kLowestMapBelowResults = 80;

/// Keeps the results beside the map on a wide screen and sets them above it on a narrow one, the map taking the rest
/// of the height, so that the surveyor reads every move whole without scrolling sideways.
class ResultsBesideMap : public QObject {
 public:
  explicit ResultsBesideMap(QWidget& results)
      : QObject(results.parentWidget()), m_results(results), m_row(*results.parentWidget()) {
    if (QBoxLayout* layout = Layout())
      m_besideStretch = {layout->stretch(ResultsAt(*layout)), layout->stretch(MapAt(*layout))};
    m_row.installEventFilter(this);
    Arrange();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_row && event->type() == QEvent::Resize) Arrange();
    return false;
  }

 private:
  [[nodiscard]] QBoxLayout* Layout() const {
    auto* layout = qobject_cast<QBoxLayout*>(m_row.layout());
    return layout && ResultsAt(*layout) >= 0 && MapAt(*layout) >= 0 ? layout : nullptr;
  }
  [[nodiscard]] int ResultsAt(const QBoxLayout& layout) const { return layout.indexOf(&m_results); }
  /// The map is the row's other control.
  [[nodiscard]] int MapAt(const QBoxLayout& layout) const {
    for (int at = 0; at < layout.count(); ++at) {
      const QWidget* widget = layout.itemAt(at)->widget();
      if (widget && widget != &m_results) return at;
    }
    return -1;
  }

  void Arrange() {
    QBoxLayout* layout = Layout();
    if (!layout) return;
    const bool beside = m_row.width() >= kWidthForResultsBesideMap;
    const auto direction = beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (layout->direction() == direction) return;
    layout->setDirection(direction);
    // Side by side the two share the width as the page gives it; one above the other, the results keep the height
    // that shows them all and the map takes the rest.
    layout->setStretch(ResultsAt(*layout), beside ? m_besideStretch.first : 0);
    layout->setStretch(MapAt(*layout), beside ? m_besideStretch.second : 1);
    m_results.setMinimumHeight(beside ? 0 : WholeHeight());
    QWidget& map = *layout->itemAt(MapAt(*layout))->widget();
    if (!beside) m_mapHeight = map.minimumHeight();
    map.setMinimumHeight(beside ? m_mapHeight : std::min(m_mapHeight, kLowestMapBelowResults));
  }

  /// The height that shows the whole of the first page, the results, below its tabs: a page scrolls in the room it
  /// is given, and the measurements behind the second tab may.
  [[nodiscard]] int WholeHeight() const {
    const auto pages = m_results.findChildren<QScrollArea*>();
    const auto results = std::ranges::find_if(pages, [](const QScrollArea* page) { return page->widget(); });
    if (results == pages.end()) return 0;
    return m_results.sizeHint().height() - (*results)->sizeHint().height() + (*results)->widget()->sizeHint().height();
  }

  QWidget& m_results;
  QWidget& m_row;
  std::pair<int, int> m_besideStretch{1, 1};
  int m_mapHeight = 0;
};

const QString kNoValue = QStringLiteral("---");

}  // namespace

// The solution.

CStakeToPolylineGunBaseClass::CStakeToPolylineGunBaseClass(CStakeToPolylineGunWizard& wizard)
    : m_stakeWizard(wizard), m_data(wizard, wizard.m_shot), m_map(std::make_unique<CMiniPreviewMapCtrl>()) {}

CStakeToPolylineGunBaseClass::~CStakeToPolylineGunBaseClass() = default;

void CStakeToPolylineGunBaseClass::BindTabs(CNewStakeGunResults& results, CNewStakeGunMeas& measurements) {
  m_results = &results;
  m_measurements = &measurements;
  m_results->Reset();
  m_measurements->Reset();
}

void CStakeToPolylineGunBaseClass::ArrangeForWidth(const Window& page) {
  // The tabs are bound by the first exchange, which puts them in the place their layout gave them.
  if (m_controlsReady) return;
  new ResultsBesideMap(page.Item(kTabs).Widget());
}

void CStakeToPolylineGunBaseClass::ResetSolutionTexts() {
  if (m_results) m_results->Reset();
  if (m_measurements) m_measurements->Reset();
}

void CStakeToPolylineGunBaseClass::ShowUnsolved() {
  m_data.m_offsetFromLine = m_data.m_rodElevation = m_data.m_lineElevation = kUnset;
  m_stakeWizard.m_lineStation = kUnset;
  m_stakeWizard.m_linePoint = CLocation::InitNull();
  if (!m_results) return;
  m_results->Reset();
  m_results->m_texts[kCutFillCaption].clear();
  m_results->m_texts[kCutFillValue].clear();
}

void CStakeToPolylineGunBaseClass::SolveRodPosition(const CLocation& rod) {
  const CWaitCursor wait;
  const std::optional<StakeStation> station = GetStakeStation(m_stakeWizard.Job().Setup());
  const bool elevations = station && GivesElevations(*station);
  const std::optional<PolylineStakeSolution> solution =
      corvane::SolveRodPosition(m_stakeWizard.m_stakeLine, station, rod, m_stakeWizard.m_shot.m_horizontalDistance,
                                elevations, GetSettings().m_stake.GetLineTolerance());
  if (!solution) return;
  if (!solution->solved) return ShowUnsolved();
  m_stakeWizard.m_lineStation = solution->station;
  m_stakeWizard.m_linePoint = solution->linePoint;
  m_stakeWizard.m_leftOfLine = solution->side == LineSide::Left;
  m_data.m_sideCode = static_cast<int>(solution->side);
  m_data.m_offsetFromLine = solution->offsetFromLine;
  m_data.m_rodElevation = solution->rodElevation;
  m_data.m_lineElevation = solution->lineElevation;
  if (!m_results) return;
  auto& texts = m_results->m_texts;
  texts[kOffsetText] = FormatDistance(solution->offsetFromLine, kWithUnit);
  texts[kSideText] = LoadResourceString(SideTextOf(solution->side, solution->piece));
  texts[kStationText] = FormatStation(solution->station);
  texts[kCutFillCaption].clear();
  texts[kCutFillValue].clear();
  if (IsSet(solution->cutFill)) {
    texts[kCutFillCaption] = LoadResourceString(solution->cutFill < 0 ? kCut : kFill) + ':';
    texts[kCutFillValue] = FormatVerticalDistance(std::abs(solution->cutFill), kWithUnit);
  }
  if (IsSet(solution->inOut)) {
    const bool towardsInstrument = solution->crossingBehind || solution->inOut >= 0;
    texts[kInOutCaption] = LoadResourceString(towardsInstrument ? kIn : kOut);
    texts[kInOutValue] = FormatDistance(std::abs(solution->inOut), kWithUnit);
  } else {
    texts[kInOutCaption] = texts[kInOutValue] = kNoValue;
  }
}

void CStakeToPolylineGunBaseClass::RefreshGuidanceMap() {
  m_map->ClearPreviewAndRedraw(true);
  DrawStationSetupOnMap(*m_map, true);
  DrawPolylineGuidance(*m_map, m_stakeWizard, m_data, kRodIcon);
}

bool CStakeToPolylineGunBaseClass::StoreStakedPoint(const QString& name) {
  const TextId sideWord = m_data.m_sideCode == 0 ? kSideOn : m_data.m_sideCode == 1 ? kSideRight : kSideLeft;
  const QString description = LoadResourceString(kStakedAt) + ": " + FormatStation(m_stakeWizard.m_lineStation) + ' ' +
                              LoadResourceString(sideWord) + ' ' + FormatDistance(m_data.m_offsetFromLine);
  CCorvaneDoc& job = m_stakeWizard.Job().Document();
  CNewStakeoutLinePoint stake(job, name, description, m_stakeWizard.m_shot);
  stake.m_target = job.GetCurrentSetup().GetCurrentTarget();
  if (!JobPointStore(job).PromptForPointData(stake)) return false;
  const CPolyRecord& line = m_stakeWizard.m_stakeLine.GetPolyline();
  stake.SetDesignRecord(line.GetRecordDbId());
  stake.m_designLocation = m_stakeWizard.m_rodLocation.WithElevation(m_data.m_lineElevation);
  const double offset = m_data.m_sideCode == 1 ? m_data.m_offsetFromLine : -m_data.m_offsetFromLine;
  stake.m_designStation = stake.m_asStakedStation = m_stakeWizard.m_lineStation;
  stake.m_designOffset = stake.m_asStakedOffset = offset;
  stake.m_location = m_stakeWizard.m_rodLocation;
  if (!StoreStakeOrSaySo(job, stake)) return false;
  RememberStakedPointName(job, stake.m_name);
  return true;
}

bool CStakeToPolylineGunBaseClass::StoreRod(CNewGunStakingWizardPage& page) {
  CCorvaneDoc& job = m_stakeWizard.Job().Document();
  const QString name = MakeDerivedPointName(job, {}, job.NextNames().currentPoint);
  if (!page.UpdateData()) return false;
  if (!m_stakeWizard.m_rodLocation.HasPosition()) {
    MessageBoxById(kNoRodPosition);
    return false;
  }
  if (!page.CheckTargetHeight()) return false;
  while (!m_stakeWizard.m_pendingNotes.empty()) {
    // History notes of the staking; what was staked is stored with its own records.
    std::ignore = job.AddNote(NoteType::Program, m_stakeWizard.m_pendingNotes.front());
    m_stakeWizard.m_pendingNotes.pop_front();
  }
  return StoreStakedPoint(name);
}

// The conventional page.

CStakeToPolylineGun::CStakeToPolylineGun(CStakeToPolylineGunWizard& wizard)
    : CNewGunStakingWizardPage(kPageId), CStakeToPolylineGunBaseClass(wizard) {
  BindTabs(GetResults(), GetMeasurements());
  m_data.Reset();
  OnClick(kStore, [this] { OnStore(); });
}

void CStakeToPolylineGun::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kMap, *m_map);
  CNewGunStakingWizardPage::DoDataExchange(dx);
  ArrangeForWidth(*this);
  m_controlsReady = true;
}

CLocation& CStakeToPolylineGun::GetMeasuredLocation() {
  return m_stakeWizard.m_rodLocation;
}

CShotData& CStakeToPolylineGun::GetShot() {
  return m_stakeWizard.m_shot;
}

void CStakeToPolylineGun::Show() {
  FormatShotValues();
  ShowValuesInTabs();
  if (m_controlsReady) RefreshGuidanceMap();
}

void CStakeToPolylineGun::OnTrackedPosition(const CLocation& location, const CShotData& shot) {
  m_stakeWizard.m_shot = shot;
  m_stakeWizard.m_lastShotLocation = m_stakeWizard.m_rodLocation = location;
  SolveRodPosition(location);
  Show();
}

void CStakeToPolylineGun::OnMeasured() {
  m_stakeWizard.m_lastShotLocation = m_stakeWizard.m_rodLocation;
  SolveRodPosition(m_stakeWizard.m_rodLocation);
  Show();
}

void CStakeToPolylineGun::RefreshDerived() {
  if (m_controlsReady) RefreshGuidanceMap();
}

bool CStakeToPolylineGun::CanEnter(bool forward) {
  return AskToKeepShotAfterHeightChange(forward);
}

void CStakeToPolylineGun::ClearMeasurement() {
  ResetPage();
  m_data.Reset();
  FormatShotValues();
  ShowValuesInTabs();
  RefreshDerived();
}

PageChoice CStakeToPolylineGun::OnWizardNext() {
  const PageChoice choice = CNewGunStakingWizardPage::OnWizardNext();
  return choice.stay ? choice : (m_nextPageId ? PageChoice{m_nextPageId} : kStayOnPage);
}

PageChoice CStakeToPolylineGun::OnWizardBack() {
  const PageChoice choice = CNewGunStakingWizardPage::OnWizardBack();
  return choice.stay || !m_backPageId ? choice : PageChoice{m_backPageId};
}

void CStakeToPolylineGun::OnStore() {
  // The store says why nothing was stored.
  std::ignore = StoreRod(*this);
}

// The robotic page.

CStakeToPolylineRemote::CStakeToPolylineRemote(CStakeToPolylineGunWizard& wizard)
    : CNewRemoteStakingWizardPage(kPageId),
      CStakeToPolylineGunBaseClass(wizard),
      m_lastTargetType(wizard.Job().Setup().GetCurrentTargetType()) {
  BindTabs(GetResults(), GetMeasurements());
  m_data.Reset();
  OnClick(kStore, [this] { OnStoreTracked(); });
  OnClick(kRemoteControl, [this] { OnRemoteControl(); });
}

void CStakeToPolylineRemote::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kMap, *m_map);
  CNewRemoteStakingWizardPage::DoDataExchange(dx);
  ArrangeForWidth(*this);
  m_controlsReady = true;
}

CLocation& CStakeToPolylineRemote::GetMeasuredLocation() {
  return m_stakeWizard.m_rodLocation;
}

CShotData& CStakeToPolylineRemote::GetShot() {
  return m_stakeWizard.m_shot;
}

void CStakeToPolylineRemote::Show() {
  FormatShotValues();
  ShowValuesInTabs();
}

void CStakeToPolylineRemote::OnTrackedPosition(const CLocation& location, const CShotData& shot) {
  m_stakeWizard.m_shot = shot;
  m_stakeWizard.m_lastShotLocation = m_stakeWizard.m_rodLocation = location;
  SolveRodPosition(location);
  Show();
  // The map follows the prism only once it has moved by a centimetre.
  if (!m_lastDrawnLocation.HasPosition() || !location.HasPosition() ||
      m_lastDrawnLocation.HorizontalDistanceTo(location) >= kRedrawAfter) {
    m_lastDrawnLocation = location;
    if (m_controlsReady) RefreshGuidanceMap();
  }
}

void CStakeToPolylineRemote::OnMeasured() {
  m_stakeWizard.m_lastShotLocation = m_stakeWizard.m_rodLocation;
  SolveRodPosition(m_stakeWizard.m_rodLocation);
  Show();
  if (m_controlsReady) RefreshGuidanceMap();
}

void CStakeToPolylineRemote::RefreshDerived() {
  if (m_controlsReady) RefreshGuidanceMap();
}

bool CStakeToPolylineRemote::IsPageAvailable(bool forward) {
  // The page hears of targets only while it shows: one chosen on an earlier page counts from here.
  m_lastTargetType = m_stakeWizard.Job().Setup().GetCurrentTargetType();
  return CNewRemoteStakingWizardPage::IsPageAvailable(forward);
}

bool CStakeToPolylineRemote::CanEnter(bool forward) {
  return AskToKeepShotAfterHeightChange(forward);
}

void CStakeToPolylineRemote::ClearMeasurement() {
  ResetPage();
  m_data.Reset();
  FormatShotValues();
  ShowValuesInTabs();
  RefreshDerived();
}

PageChoice CStakeToPolylineRemote::OnWizardNext() {
  const PageChoice choice = CNewRemoteStakingWizardPage::OnWizardNext();
  return choice.stay ? choice : (m_nextPageId ? PageChoice{m_nextPageId} : kStayOnPage);
}

PageChoice CStakeToPolylineRemote::OnWizardBack() {
  const PageChoice choice = CNewRemoteStakingWizardPage::OnWizardBack();
  return choice.stay || !m_backPageId ? choice : PageChoice{m_backPageId};
}

void CStakeToPolylineRemote::OnStoreTracked() {
  StopTracking();
  // The store says why nothing was stored.
  std::ignore = StoreRod(*this);
  StartTracking();
}

void CStakeToPolylineRemote::OnRemoteControl() {
  if (!iGetCaps(iGetInstrument(), InstCaps::RemoteControl)) return;
  const CWaitCursor wait;
  StopTracking();
  // A bad field is told by its own message and keeps the focus, and OK or Next saves again.
  std::ignore = UpdateData();
  const JobHandle& job = m_stakeWizard.Job();
  CRemoteControl remote(job, job.Document().GetNextPointName(job.Document().NextNames().currentPoint), false, false,
                        this);
  std::ignore = remote.DoModal();  // the screen keeps or drops its own work either way
  ReadEdmMode();
  LoadControls();
  StartTracking();
}

bool CStakeToPolylineRemote::OnInstrumentMessage(Param code, Param value) {
  if (code.As<InstrumentEvent>() != InstrumentEvent::TargetChanged) return false;
  CNewRemoteStakingWizardPage::OnInstrumentMessage(code, value);
  ReadEdmMode();
  const TargetTypes type = value.As<TargetTypes>();
  if (iGetCaps(iGetInstrument(), InstCaps::ExchangesSettings) && type != m_lastTargetType && IsTracking()) {
    const CWaitCursor wait;
    iSendSettingsToInstrument(iGetInstrument());
  }
  m_lastTargetType = type;
  return false;
}

}  // namespace corvane
