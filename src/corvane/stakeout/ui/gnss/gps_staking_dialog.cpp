#include "corvane/stakeout/ui/gnss/gps_staking_dialog.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/compass_heading.h"
#include "corvane/format/gnss_receiver_state.h"
#include "corvane/gnss/ui/status/gps_status_buttons.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/pick_reference_dialog.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/receiver_prompts.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/pages/skew_line.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/angles.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/buttons.h"
#include "framework/ui/data_exchange.h"
#include "platform/color.h"
#include "platform/text/format.h"
#include "platform/ui/theme.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr DialogId kLayout{2016};
constexpr ControlId kStore{1191};
constexpr ControlId kMode{1175};
constexpr ControlId kPosition{662};
constexpr ControlId kReference{1160};
constexpr ControlId kReferenceLine{1161};
constexpr ControlId kFirstValue{1104};
constexpr ControlId kSecondValue{1105};
constexpr ControlId kFirstLabel{1102};
constexpr ControlId kSecondLabel{1103};
constexpr ControlId kCutFillValue{909};
constexpr ControlId kCutFillLabel{1106};
constexpr ControlId kIndicator{583};
constexpr ControlId kMap{584};
constexpr ControlId kView{3325};
constexpr ControlId kLevelBubble{1110};
constexpr ControlId kBubbleLabel{1199};
constexpr ControlId kCaption{4044};
constexpr unsigned kHelpTopic = 20684;

constexpr TextId kAccept{4797};
constexpr TextId kReferenceText{1469};
constexpr TextId kNoDesignPoint{4046};

constexpr IconId kWalkingIcon{20789};
constexpr IconId kReferenceIcon{20790};
constexpr IconId kMapIcon{1749};
constexpr IconId kDesignSymbol{237};
constexpr IconId kRoverSymbol{964};
constexpr IconId kReferenceSymbol{965};
constexpr QSize kLargeIcon{32, 32};
constexpr QSize kSmallIcon{16, 16};

constexpr ColorRef kToDesignColour = MakeColor(255, 0, 0);
constexpr ColorRef kReferenceColour = MakeColor(0, 0, 255);
constexpr ColorRef kBaseLineColour = MakeColor(192, 192, 192);
constexpr auto kOccupationName = "STAK";
/// Updates with and without the receiver's 5 Hz output.
constexpr std::chrono::milliseconds kFastInterval{250};

/// The view of the screen, which the profile keeps.
int& RememberedView() {
  return RememberedStakingValues().gnssMapMode;
}

bool HasTiltSensor() {
  return rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::BubbleLevel) != 0;
}

bool IsNoPosition(SolutionType type) {
  return type == SolutionType::Other || type == SolutionType::NoPosition;
}

bool Supports5Hz() {
  bool supported = false;
  return rtkSupports5HzMode(ActiveReceiver(), supported) == rtkReceiverError::Ok && supported;
}

/// Clock-face angles run clockwise from 12 o'clock.
double ClockAngle(double direction) {
  return mod2PI(kHalfPi - direction);
}

// The narrowest that the indicator beside the readings becomes: its face and a scale label of millions stay readable.
constexpr int kNarrowestIndicator = 96;
// The smallest that the large readings become beside it, still larger than the labels' text.
constexpr int kSmallestReading = platform::kTextHeight + 2;

/// Keeps the readings and the indicator in sight together: the indicator stands below the readings while the screen
/// has the height for both, and the readings move beside it on a screen too low for that, so that the surveyor never
/// scrolls to it.
class GuidanceArrangement : public QObject {
 public:
  /// The readings, with what follows them in their form, move as one; the indicator gets a box of its own where it
  /// stood, which takes them in beside it.
  GuidanceArrangement(QWidget& readings, QWidget* following, QWidget& indicator)
      : m_readings(readings), m_following(following), m_indicator(indicator) {
    m_form = qobject_cast<QBoxLayout*>(readings.parentWidget()->layout());
    auto* column = qobject_cast<QBoxLayout*>(indicator.parentWidget()->layout());
    m_box = new QWidget;
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, m_box);
    m_layout->setContentsMargins({});
    m_layout->setSpacing(kControlSpacing);
    m_side = new QWidget;
    m_sideLayout = new QVBoxLayout(m_side);
    m_sideLayout->setContentsMargins({});
    m_sideLayout->setSpacing(kControlSpacing);
    m_sideLayout->addStretch(1);
    m_side->hide();
    const int at = column->indexOf(&indicator);
    m_growth = column->stretch(at);
    column->removeWidget(&indicator);
    m_layout->addWidget(m_side, 1);
    m_layout->addWidget(&indicator, m_growth);
    column->insertWidget(at, m_box, m_growth);
    m_column = column;
    setParent(m_box);
    m_indicatorWidth = indicator.minimumWidth();
    indicator.installEventFilter(this);
    readings.installEventFilter(this);
    for (QLabel* label : readings.findChildren<QLabel*>())
      if (label->property("role").toString() == "large") m_large.push_back(label);
    if (!m_large.empty()) {
      m_large.front()->ensurePolished();
      m_fullReading = m_readingSize = m_large.front()->font().pixelSize();
    }
    for (QWidget* up = m_box->parentWidget(); up; up = up->parentWidget()) {
      if (auto* scroller = qobject_cast<QScrollArea*>(up)) {
        m_scroller = scroller;
        scroller->viewport()->installEventFilter(this);
        // Readings that grow lay the whole body out again from there, the top of the layouts within the scroller.
        if (QWidget* body = scroller->widget()) body->installEventFilter(this);
        break;
      }
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_indicator && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
      ShowBox();
    if (event->type() == QEvent::Resize && m_scroller && watched == m_scroller->viewport()) Arrange();
    // Readings that grow, as millions of feet do, narrow the indicator beside them.
    if (event->type() == QEvent::LayoutRequest && (watched == &m_readings || IsBody(watched))) FitWidth();
    return false;
  }

 private:
  [[nodiscard]] bool IsBeside() const { return !m_side->isHidden(); }

  /// Below while the whole body fits the screen so, beside once it would not: the height that it took below is
  /// remembered, and the readings go back above only when the screen has grown to it.
  void Arrange() {
    const int room = m_scroller->viewport()->height();
    if (!IsBeside()) {
      m_heightBelow = m_scroller->widget()->minimumSizeHint().height();
      if (m_heightBelow > room) SetBeside(true);
    } else if (room >= m_heightBelow) {
      SetBeside(false);
    }
    FitWidth();
  }

  /// Beside readings too wide for the screen with it, the indicator gives up the width they lack, as far as its face
  /// and scale stay readable, and then the readings' large figures become smaller until they fit beside it, so that
  /// the page does not scroll sideways. The room is the screen's width less the margins around the box, which stay as
  /// they are however wide the readings grow, so that the width does not swing with a scroll bar that the last width
  /// brought or took away.
  void FitWidth() {
    QWidget* body = m_scroller ? m_scroller->widget() : nullptr;
    if (!body) return;
    int width = m_indicatorWidth;
    int reading = m_fullReading;
    if (IsBeside()) {
      const int left = m_box->mapTo(body, QPoint()).x();
      const int right = body->width() - left - m_box->width();
      const int room = m_scroller->viewport()->width() - left - right - m_layout->spacing();
      width = std::clamp(room - SideWidth(m_fullReading), kNarrowestIndicator, m_indicatorWidth);
      while (reading > kSmallestReading && SideWidth(reading) > room - width) --reading;
    }
    if (m_indicator.minimumWidth() != width) m_indicator.setMinimumWidth(width);
    SetReadingSize(reading);
  }

  /// The width of the readings beside the indicator with their large figures of `pixels`: the figures grow and
  /// shrink with their font, the labels beside them stay.
  [[nodiscard]] int SideWidth(int pixels) const {
    int widest = 0;
    int widestThen = 0;
    for (const QLabel* label : m_large) {
      if (label->isHidden()) continue;
      QFont font = label->font();
      const int now = QFontMetrics(font).horizontalAdvance(label->text());
      font.setPixelSize(pixels);
      const int hint = label->minimumSizeHint().width();
      widest = std::max(widest, hint);
      widestThen = std::max(widestThen, hint - now + QFontMetrics(font).horizontalAdvance(label->text()));
    }
    return m_side->minimumSizeHint().width() - widest + widestThen;
  }

  /// A size set only when it changes lays nothing out again, so that the body's layout request that it brings does
  /// not come back here without end.
  void SetReadingSize(int pixels) {
    if (pixels == m_readingSize) return;
    m_readingSize = pixels;
    const QString size = pixels == m_fullReading ? QString() : QString("font-size: %1px;").arg(pixels);
    for (QLabel* label : m_large) label->setStyleSheet(size);
  }

  [[nodiscard]] bool IsBody(const QObject* watched) const { return m_scroller && watched == m_scroller->widget(); }

  void SetBeside(bool beside) {
    if (beside) {
      m_readingsAt = m_form->indexOf(&m_readings);
      m_sideLayout->insertWidget(0, &m_readings);
      if (m_following) m_sideLayout->insertWidget(1, m_following);
    } else {
      m_form->insertWidget(m_readingsAt, &m_readings);
      if (m_following) m_form->insertWidget(m_readingsAt + 1, m_following);
    }
    m_side->setVisible(beside);
    m_layout->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Side by side the readings and the indicator share the width alike.
    m_layout->setStretch(1, beside ? 1 : m_growth);
    ShowBox();
  }

  /// The box shows while it holds anything shown, and grows only with the indicator, so that the map in its place
  /// has the room.
  void ShowBox() {
    const bool indicatorShown = !m_indicator.isHidden();
    m_box->setVisible(indicatorShown || IsBeside());
    m_column->setStretch(m_column->indexOf(m_box), indicatorShown ? m_growth : 0);
  }

  QWidget& m_readings;
  QWidget* m_following;
  QWidget& m_indicator;
  QBoxLayout* m_form = nullptr;
  QBoxLayout* m_column = nullptr;
  QWidget* m_box = nullptr;
  QBoxLayout* m_layout = nullptr;
  QWidget* m_side = nullptr;
  QBoxLayout* m_sideLayout = nullptr;
  QScrollArea* m_scroller = nullptr;
  int m_growth = 0;
  int m_indicatorWidth = 0;
  std::vector<QLabel*> m_large;
  int m_fullReading = 0;
  int m_readingSize = 0;
  int m_readingsAt = 0;
  int m_heightBelow = 0;
};

}  // namespace

CGpsStakingDlg::CGpsStakingDlg(const JobHandle& job, const CLocation& design, Window* parent)
    : CGpsStakingDlg(job, kLayout, design, parent) {}

CGpsStakingDlg::CGpsStakingDlg(const JobHandle& job, DialogId layout, const CLocation& design, Window* parent)
    : CGpsMeasurementBaseClass(job, false, job.Document().GetNextPointName(job.Document().NextNames().lastGnssPoint),
                               nullptr, layout, parent),
      m_stakePoint(m_job.Document()),
      m_designLocation(design),
      m_map(std::make_unique<CMiniPreviewMapCtrl>()) {
  ShowCancelButton();
  SetHelpId(kHelpTopic);
  m_monitor.SetCriteriaMode(GnssCriteriaMode::Stakeout);
  m_rows = EmptyGnssGuidance(GnssGuidanceModeSetting());
  const StakeReference& reference = GetStakeReference();
  if (reference.pointMode && !reference.pointName.isEmpty())
    m_referencePoint = m_job.Document().GetPointDatabase().FindPointByName(reference.pointName);
  m_referenceAzimuth = reference.direction;
  m_indicator.SetReferenceIcons(kReferenceSymbol, kReferenceSymbol);
  m_indicator.SetRoverIcons(kRoverSymbol, kRoverSymbol);
  m_map->SetDisplayFlags(true, true);
  OnClick(kView, [this] { OnCycleView(); });
  OnClick(kReference, [this] { OnPickReference(); });
  OnClick(kStore, [this] { OnStorePoint(); });
  OnSelect(kMode, [this](const Command& choice) { OnModeChanged(choice.row); });
}

CGpsStakingDlg::~CGpsStakingDlg() = default;

double CGpsStakingDlg::GetReferenceDirection() const {
  if (m_referencePoint && m_currentLocation.HasPosition())
    return m_currentLocation.InverseTo(m_referencePoint->GetGridLocation()).direction;
  return m_referenceAzimuth;
}

GnssStakeView CGpsStakingDlg::GetView() const {
  return static_cast<GnssStakeView>(RememberedView());
}

void CGpsStakingDlg::DoDataExchange(CDataExchange& dx) {
  CGpsMeasurementBaseClass::DoDataExchange(dx);
  DDX_Text(dx, kCaption, m_caption);
  DDX_Text(dx, kPosition, m_positionText);
  DDX_Text(dx, kFirstLabel, m_rows.first.label);
  DDX_Text(dx, kFirstValue, m_rows.first.value);
  DDX_Text(dx, kSecondLabel, m_rows.second.label);
  DDX_Text(dx, kSecondValue, m_rows.second.value);
  DDX_Text(dx, kCutFillLabel, m_rows.cutFill.label);
  DDX_Text(dx, kCutFillValue, m_rows.cutFill.value);
  DDX_Text(dx, kBubbleLabel, m_bubbleText);
  // The mode is taken as the surveyor chooses it, never read back.
  if (!dx.IsSaving()) DDX_ComboIndex(dx, kMode, m_modeItem);
  DDX_Control(dx, kIndicator, m_indicator);
  DDX_Control(dx, kMap, *m_map);
  DDX_Control(dx, kLevelBubble, m_levelBubble);
}

void CGpsStakingDlg::OnInitDialog() {
  AttachLevelBubble(&m_levelBubble, {.text = &m_bubbleText, .label = GetDlgItem(kBubbleLabel)});
  CAntenna antenna;
  if (rtkGetReceiverAntenna(ActiveReceiver(), antenna) != rtkReceiverError::Ok ||
      rtkVerifyRxAndAntennaMatch(ActiveReceiver(), antenna) != rtkReceiverError::Ok) {
    CDialogCE::OnInitDialog();
    CloseWithResult(DialogResult::Cancel);
    return;
  }
  CGpsMeasurementBaseClass::OnInitDialog();
  if (!m_designLocation.HasPosition()) {
    CloseWithResult(DialogResult::Cancel);
    return;
  }
  ArrangeGuidance();
  ShowReferenceText();
  EnableDlgItem(kIdOk, false);
  EnableDlgItem(kStore, false);
  m_fiveHzOn = Supports5Hz() && SwitchFiveHz(true);
  m_updateInterval = m_fiveHzOn ? kFastInterval : kUpdateInterval;
  ShowDlgItem(kLevelBubble, HasTiltSensor());
  ShowDlgItem(kBubbleLabel, HasTiltSensor());
  SetDlgItemText(kIdOk, kAccept);
  m_switchedByScreen = m_autoSwitched = false;
  ShowCaption();
  int& view = RememberedView();
  if (view < 0 || view > static_cast<int>(GnssStakeView::Map)) view = static_cast<int>(GnssStakeView::Walking);
  m_indicator.SetBeforeHeadingMarks([this] { UpdateViewButton(); });
  UpdateViewButton();
  LoadControls();
  StartUpdates();
}

void CGpsStakingDlg::ArrangeGuidance() {
  Window* readings = GetDlgItem(kFirstValue);
  Window* bubble = GetDlgItem(kLevelBubble);
  if (!readings || !readings->Widget().parentWidget() || !m_indicator.parentWidget()) return;
  new GuidanceArrangement(*readings->Widget().parentWidget(), bubble ? bubble->Widget().parentWidget() : nullptr,
                          m_indicator);
}

void CGpsStakingDlg::ShowCaption() {
  const CPointRecord* design =
      !m_designPointId.IsNone() ? m_job.Document().GetPointDatabase().FindPointById(m_designPointId) : nullptr;
  if (!design) {
    m_caption = LoadResourceString(kNoDesignPoint);
  } else if (design->GetDescription().isEmpty()) {
    m_caption = design->GetName();
  } else {
    m_caption = Format("%s \"%s\"", design->GetName(), design->GetDescription());
  }
}

void CGpsStakingDlg::ShowReferenceText() {
  // A reference direction reads as the job's other directions do, the guidance's beside it.
  const QString what = m_referencePoint ? m_referencePoint->GetName()
                                        : FormatDirection(m_referenceAzimuth, GetSettings().m_units.direction);
  // Shown whole, wrapped on a narrow screen, beside the button that changes it.
  SetDlgItemText(kReferenceLine, Format("%s %s", LoadResourceString(kReferenceText), what));
}

bool CGpsStakingDlg::SwitchFiveHz(bool on) {
  return CheckRtkResult(rtkFiveHzMode(ActiveReceiver(), on));
}

void CGpsStakingDlg::OnOK() {
  StopUpdates();
  if (m_monitor.ConfirmAcceptance(false, false, true)) {
    AcceptPosition();
  } else {
    StartUpdates();
  }
}

bool CGpsStakingDlg::StorePosition() {
  // The accept closes the screen itself once the receiver has stopped; one that refuses keeps it measuring.
  AcceptPosition();
  return false;
}

void CGpsStakingDlg::AcceptPosition() {
  const bool canSurvey = ReceiverSupportsSurvey();
  const bool occupying = IsOccupying();
  m_rawOutput.m_measureMode = GetDefaultGnssMeasureMode();
  if (occupying && canSurvey && ReceiverHasCapability23()) m_rawOutput.m_fileName = m_job.Document().GetJobFilePath();
  if (!CheckRtkResult(StopDataCollection(m_rawOutput, m_position))) {
    StartUpdates();
    return;
  }
  if (occupying && canSurvey) {
    m_storeRequested = true;
  } else {
    PlayFeedbackSound(FeedbackSound::Success);
  }
  CloseWithResult(DialogResult::Ok);
}

void CGpsStakingDlg::OnCancel() {
  StopUpdates();
  // The receiver's output rate only paces the updates.
  if (m_fiveHzOn) std::ignore = rtkFiveHzMode(ActiveReceiver(), false);
  // CheckRtkResult tells the surveyor of a failure; nothing here waits on it.
  std::ignore = CheckRtkResult(StopDataCollection(m_rawOutput, m_position));
  m_storeRequested = false;
  CloseWithResult(DialogResult::Cancel);
}

bool CGpsStakingDlg::ShowPosition() {
  if (IsNoPosition(m_polledPosition.m_solutionType)) {
    // The button says what the receiver has just answered, not what it had before; the position goes with the clear.
    m_position = m_polledPosition;
    m_positionText = m_monitor.GetStatusTexts(true).solution;
    UpdateAcceptButton();
    ClearPosition(false);
    UpdateGuidance(true);
    return true;
  }
  const std::optional<CLocation> grid = ComputeGridOfPosition(m_job.Setup(), m_polledPosition);
  if (!grid) {
    m_hasGridPosition = false;
    StopUpdates();
    CloseWithResult(DialogResult::Cancel);
    return false;
  }
  m_hasGridPosition = true;
  m_currentLocation = *grid;
  m_geodeticPosition = GeodeticOf(m_polledPosition);
  m_position = m_polledPosition;
  UpdateAcceptButton();
  EnableDlgItem(kStore, !m_monitor.IsOccupying());
  const CGpsCriteriaMonitor::StatusTexts texts = m_monitor.GetStatusTexts(true, {.withUnit = true});
  m_positionText = Format("%s   %s / %s", texts.solution, texts.hrms, texts.vrms);
  UpdateGuidance(true);
  update();
  return true;
}

void CGpsStakingDlg::ShowWaiting(const QString& waiting) {
  m_positionText = waiting;
  UpdateAcceptButton();
  ClearPosition(false);
}

void CGpsStakingDlg::ShowReceiverBusy() {
  ShowWaiting(BusyWaitingText(m_link.GetReadPolicy()));
}

void CGpsStakingDlg::ShowPositionFailure() {
  ShowWaiting(FailureWaitingText(m_link.GetReadPolicy()));
}

void CGpsStakingDlg::UpdateAcceptButton() {
  if (!GetDlgItem(kIdOk)) return;
  const CGpsCriteriaMonitor::AcceptButtonState state = m_monitor.GetAcceptButtonState();
  EnableDlgItem(kIdOk, state.enabled && !IsNoPosition(m_position.m_solutionType));
  SetDlgItemText(kIdOk, state.text);
}

void CGpsStakingDlg::ClearPosition(bool clearAll) {
  EnableDlgItem(kIdOk, false);
  EnableDlgItem(kStore, false);
  if (GetDlgItem(kPosition)) FocusDlgItem(kPosition);
  m_position.InitData();
  m_rows = EmptyGnssGuidance(GnssGuidanceModeSetting());
  if (clearAll) m_positionText.clear();
  if (IsWindow()) {
    LoadControls();
    update();
  }
}

WalkingTrack::Step CGpsStakingDlg::TrackWalk(double distance) {
  WalkingTrack::Step step = GetWalkingTrack().Update(m_currentLocation, distance);
  if (step.valid) {
    if (IsSet(step.travel)) m_travelDirection = step.travel;
    if (GetSettings().m_compass.enabled) {
      if (const std::optional<double> heading = GetCompassDirection(GetSettings().m_compass, true))
        step.direction = *heading;
    }
  }
  return step;
}

void CGpsStakingDlg::UpdateGuidance(bool updateControls) {
  const bool valid = m_currentLocation.HasPosition() && !IsNoPosition(m_position.m_solutionType);
  if (!valid) {
    m_rows = EmptyGnssGuidance(GnssGuidanceModeSetting());
    m_indicator.SetDistances(kUnset, kUnset);
    m_indicator.Redraw();
  } else {
    const Inverse toDesign = m_currentLocation.InverseTo(m_designLocation);
    m_displayRange = NextDisplayRange(m_displayRange, toDesign.distance, GnssRangeStep());
    const double reference = GetReferenceDirection();
    SwitchCloseRange(toDesign.distance);
    const WalkingTrack::Step step = TrackWalk(toDesign.distance);
    UpdateIndicator(toDesign, reference, step);
    const GnssGuidanceMode mode = GnssGuidanceModeSetting();
    if (mode == GnssGuidanceMode::AlongTravel && toDesign.distance <= GnssNearDistance() && !IsSet(m_travelDirection))
      m_travelDirection = reference;
    m_rows = ComputeGnssGuidance(m_currentLocation, m_designLocation, mode, m_travelDirection);
  }
  RefreshMapView();
  if (updateControls && IsWindow()) LoadControls();
}

void CGpsStakingDlg::SwitchCloseRange(double distance) {
  if (!GetSettings().m_stake.snapToReference || GetView() == GnssStakeView::Map) {
    if (distance > GnssNearDistance()) m_autoSwitched = false;
    return;
  }
  const double near = GnssNearDistance();
  int& view = RememberedView();
  if (GetView() == GnssStakeView::Walking && !m_switchedByScreen && distance <= near) {
    m_autoSwitched = m_switchedByScreen = true;
    view = static_cast<int>(GnssStakeView::Reference);
    UpdateViewButton();
    EnableDlgItem(kView, false);
  } else if (GetView() == GnssStakeView::Reference && m_switchedByScreen && distance > near) {
    m_switchedByScreen = false;
    view = static_cast<int>(GnssStakeView::Walking);
    UpdateViewButton();
    EnableDlgItem(kView, true);
    m_autoSwitched = false;
  } else if (distance > near) {
    m_autoSwitched = false;
  }
}

void CGpsStakingDlg::UpdateIndicator(const Inverse& toDesign, double reference, const WalkingTrack::Step& step) {
  if (GetView() == GnssStakeView::Walking) {
    m_indicator.SetDirectionsToReference(ClockAngle(toDesign.direction), ClockAngle(reference),
                                         ClockAngle(step.direction), step.valid, m_referencePoint != nullptr);
  } else {
    m_indicator.SetDirections(mod2PI(reference - toDesign.direction), 0);
  }
  m_indicator.SetDistances(m_displayRange, toDesign.distance);
  m_indicator.Redraw();
}

void CGpsStakingDlg::RefreshMapView() {
  CMiniPreviewMapCtrl& map = *m_map;
  if (map.GetHandle() == WindowHandle::None) return;
  map.ClearPreviewItems();
  if (GetView() == GnssStakeView::Map && m_currentLocation.HasPosition() && !IsNoPosition(m_position.m_solutionType)) {
    map.AddPreviewLocation(m_designLocation, kDesignSymbol);
    map.AddPreviewLocation(m_currentLocation, kRoverSymbol);
    map.AddPreviewLine(std::make_unique<CLineSegment>(m_currentLocation, m_designLocation), kToDesignColour, 1, true);
    // The view is of the rover and the design point, with room round them; the lines drawn after it run on beyond.
    map.ZoomToPreviewExtents(false);
    // Staking along a skew line, the line it crosses.
    const SkewLineMemory& skew = GetSkewLineMemory();
    if (skew.valid && skew.savedBaseLine.GetPointCount() > 0) map.AddPreviewSet(skew.savedBaseLine, kBaseLineColour, 2);
    if (m_referencePoint) {
      map.AddPreviewLocation(m_referencePoint->GetGridLocation(), kReferenceSymbol);
      map.AddPreviewLine(std::make_unique<CLineSegment>(m_currentLocation, m_referencePoint->GetGridLocation()),
                         kReferenceColour, 1);
    } else {
      map.AddPreviewInfiniteLine(m_currentLocation, m_referenceAzimuth, false, kReferenceColour, 1);
    }
  }
  map.RedrawPreviewLayer();
}

void CGpsStakingDlg::OnCycleView() {
  int& view = RememberedView();
  view = (view + 1) % 3;
  UpdateViewButton();
  if (GetView() == GnssStakeView::Map) RefreshMapView();
}

void CGpsStakingDlg::UpdateViewButton() {
  const GnssStakeView view = GetView();
  if (auto* button = dynamic_cast<CCustomIconButton*>(GetDlgItem(kView))) {
    const IconId icon = view == GnssStakeView::Walking     ? kWalkingIcon
                        : view == GnssStakeView::Reference ? kReferenceIcon
                                                           : kMapIcon;
    button->SetIconIdAndSize(icon, view == GnssStakeView::Map ? kSmallIcon : kLargeIcon);
  }
  m_indicator.SetHeadingView(view == GnssStakeView::Walking);
  ShowDlgItem(kIndicator, view != GnssStakeView::Map);
  ShowDlgItem(kMap, view == GnssStakeView::Map);
}

void CGpsStakingDlg::OnPickReference() {
  StopUpdates();
  ClearPosition(true);
  const QString name = m_referencePoint ? m_referencePoint->GetName() : GetStakeReference().pointName;
  CPickReferenceDlg dialog(m_job.Document(), name, m_referenceAzimuth, m_designLocation, this);
  if (dialog.DoModal() == DialogResult::Ok) {
    m_referencePoint =
        dialog.m_pointMode ? m_job.Document().GetPointDatabase().FindPointByName(dialog.m_pointName) : nullptr;
    if (!m_referencePoint) m_referenceAzimuth = dialog.m_direction;
    ShowReferenceText();
  }
  StartUpdates();
}

void CGpsStakingDlg::OnStorePoint() {
  const SurveyingSettings& surveying = GetSettings().m_surveying;
  PointPrompts prompts;
  prompts.layer = surveying.promptLayer;
  prompts.attributes = surveying.promptAttr;
  prompts.picture = surveying.promptStillPicture;
  // The store says itself when the job cannot take the point; a cancel needs no word.
  std::ignore = StoreAtCurrentPosition(prompts);
}

bool CGpsStakingDlg::StopCollectionOrClose() {
  while (true) {
    const rtkReceiverError result = StopDataCollection(m_rawOutput, m_position);
    if (result == rtkReceiverError::Ok) return true;
    if (!PromptRetryOnRtkError(result)) {
      CloseWithResult(DialogResult::Cancel);
      return false;
    }
  }
}

bool CGpsStakingDlg::StartOccupation() {
  CRtkInputData input;
  input.m_siteName = kOccupationName;
  // Fails only when no receiver is active, and then the collection started with it fails too and is reported.
  std::ignore = rtkGetReceiverAntenna(ActiveReceiver(), input.m_collectionAntenna);
  if (ReceiverSupportsSurvey()) {
    m_stakePoint.m_name = m_stakePointName;
    m_stakePoint.m_description = m_stakeDescription;
    const CPointRecord* design =
        !m_designPointId.IsNone() ? m_job.Document().GetPointDatabase().FindPointById(m_designPointId) : nullptr;
    if (!design && !m_designPointName.isEmpty())
      design = m_job.Document().GetPointDatabase().FindPointByName(m_designPointName);
    if (design) m_stakePoint.SetDesignPoint(design);
    if (!JobPointStore(m_job.Document()).PromptStakePoint(m_stakePoint)) {
      // Nothing is occupied, so the screen navigates on and an accept stores no occupation.
      m_modeItem = kNavigateItem;
      LoadControls();
      if (Supports5Hz() && !SwitchFiveHz(true)) {
        CloseWithResult(DialogResult::Cancel);
        return false;
      }
      m_fiveHzOn = Supports5Hz();
      m_updateInterval = m_fiveHzOn ? kFastInterval : kUpdateInterval;
      StartUpdates();
      return false;
    }
    input.m_siteName = m_stakePoint.m_name;
    input.m_description = m_stakePoint.m_description;
  }
  ShowVentrixReceiverNotice();
  while (true) {
    const rtkReceiverError result = StartDataCollection(input);
    if (result == rtkReceiverError::Ok) return true;
    if (!PromptRetryOnRtkError(result)) {
      CloseWithResult(DialogResult::Cancel);
      return false;
    }
  }
}

void CGpsStakingDlg::OnModeChanged(int item) {
  if (item == m_modeItem) return;
  const bool wasUpdating = IsUpdating();
  StopUpdates();
  ClearPosition(true);
  SetDlgItemText(kIdOk, kAccept);
  m_modeItem = item;
  if (!IsOccupying()) {
    if (!StopCollectionOrClose()) return;
    m_storeRequested = false;
    if (Supports5Hz()) {
      if (!SwitchFiveHz(true)) {
        CloseWithResult(DialogResult::Cancel);
        return;
      }
      m_fiveHzOn = true;
      m_updateInterval = kFastInterval;
    }
  } else {
    if (m_fiveHzOn && !SwitchFiveHz(false)) {
      CloseWithResult(DialogResult::Cancel);
      return;
    }
    m_fiveHzOn = false;
    m_updateInterval = kUpdateInterval;
    if (!StartOccupation()) return;
  }
  if (wasUpdating) StartUpdates();
}

}  // namespace corvane
