/*
 * Turns a station, a template point and offsets on a road into a target to stake, and leads from
 * there to measuring and back. Typed values go through DoDataExchange straight into the wizard's
 * m_station and m_choice; ComputeStakePoint makes of them m_section, the design location, the
 * description and the drawing. IsPageAvailable has to take the road from the pick-road page before
 * a target can be worked out. After a store the page can move on by itself through AutoAdvance,
 * which defers the wizard's Next. Station, interval, limits and offsets outlive the wizard in the
 * job's roads and the stake memory of the run.
 */
#include "corvane/stakeout/ui/road/stake_road.h"

#include <cmath>
#include <functional>

#include <QEvent>
#include <QLabel>

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/gnss/ui/survey/gps_antenna_height_dialog.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/roads/job_roads.h"
#include "corvane/roads/road_record.h"
#include "corvane/roads/road_station_offset.h"
#include "corvane/routines/ui/station_setup_command.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/stakeout/ui/gnss/stake_receiver_antenna.h"
#include "corvane/stakeout/ui/road/road_section_drawing.h"
#include "corvane/stakeout/ui/wizard/auto_advance_dialog.h"
#include "corvane/stakeout/ui/wizard/stake_offset_fields.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/message_box.h"
#include "framework/ui/painting/text_fitting.h"
#include "jobfile/records/road_records.h"
#include "platform/text/format.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr ControlId kStation{511};
constexpr ControlId kInterval{520};
constexpr ControlId kAutoAdvance{3924};
constexpr ControlId kPointLabel{1396};
constexpr ControlId kPreview{1335};
constexpr ControlId kKinds{487};
constexpr ControlId kHorizontalOffsetOn{500};
constexpr ControlId kHorizontalOffset{668};
constexpr ControlId kVerticalOffsetOn{501};
constexpr ControlId kVerticalOffset{669};
constexpr ControlId kNextStation{994};
constexpr ControlId kPointLeft{1368};
constexpr ControlId kPointRight{1369};
constexpr ControlId kSetup{334};
constexpr ControlId kAutoAdvanceSettings{3925};
constexpr MessageId kMsgSettingsChanged{0x8002};

constexpr TextId kTitle{2653};
constexpr TextId kAntennaButton{3275};
constexpr TextId kStationCaption{2314};
constexpr TextId kPointCaption{1487};
constexpr TextId kCentreline{1769};
constexpr TextId kCentreOffsetLeft{3114};
constexpr TextId kCentreOffsetRight{3512};
constexpr TextId kLeftPoint{3113};
constexpr TextId kRightPoint{1393};
constexpr TextId kOnCentreline{2268};
constexpr TextId kRightOf{2552};
constexpr TextId kLeftOf{3059};
constexpr TextId kElevationCaption{5842};
constexpr TextId kLeftDitchCaption{7615};
constexpr TextId kRightDitchCaption{7616};
constexpr TextId kOffsetCaption{2259};
constexpr TextId kDitchCaption{7561};
constexpr TextId kIntervalTooSmall{2004};
constexpr TextId kStepOffTheRoad{2660};
constexpr TextId kPatternDone{7209};
constexpr TextId kAutoIntervalTooSmall{7210};
constexpr TextId kStationOffTheRoad{2081};
constexpr TextId kNoTarget{1708};
constexpr TextId kTargetOnStation{2972};
constexpr TextId kIntervalTooSmallForRoad{7589};
constexpr TextId kRoadNote{6198};
constexpr TextId kNotAValueText{1321};
constexpr TextId kLineElement{2267};
constexpr TextId kArcElement{2711};
constexpr TextId kSpiralElement{2710};
constexpr TextId kSideRight{2219};
constexpr TextId kSideLeft{1911};
constexpr TextId kSideCentre{2644};
constexpr TextId kSideCentreOffsetLeft{2821};
constexpr TextId kSideCentreOffsetRight{3460};

constexpr IconId kTargetIcon{21443};
constexpr ColorRef kGreen = MakeColor(0, 160, 0);
constexpr int kLineWidth = 1;

constexpr unsigned kSolutionHelp = 2101;
constexpr unsigned kMeasureHelp = 2104;
/// Stations, offsets and intervals closer than this are the same.
constexpr double kSame = 0.001;
// Much finer than kSame: it tells a station held in place by a limit from one that moved, however
// little, and notices a changed interval for the automatic step.
constexpr double kSameStep = 1e-12;
/// Auto-advance limits beyond this are no limits.
constexpr double kLargestLimit = 1e10;
/// Additional points nearer the target than this are shown on the solution page.
constexpr double kNearbyPoints = 50.0;
// A quarter turn in radians, the direction of the line drawn for a target that has an offset but
// no height.
constexpr double kRightAngle = 1.5707963267948966;
/// A road is stepped through at no more stations than this.
constexpr double kMostStations = 10000;

const QString kNone = QStringLiteral("---");

QString Text(TextId id) {
  return LoadResourceString(id);
}

bool IsConventional() {
  return GetSettings().IsConventionalMode();
}

bool IsGnss() {
  return GetSettings().m_general.operatingMode == OperatingMode::Gnss;
}

double RoadStart(const CRoadRecord& road) {
  return road.GetAlignment().GetStartStation();
}

double RoadEnd(const CRoadRecord& road) {
  return road.GetAlignment().GetEndStation();
}

// Zero and negative stations pass, as a road may start there. An unset value or one such as 2e10
// counts as no limit.
bool IsLimit(double value) {
  return IsSet(value) && std::abs(value) <= kLargestLimit;
}

/// The room a label's text may take: its client rectangle and this much on each side.
constexpr int kLabelSlack = 2;

/// Calls back whenever the watched widget changes its size.
class ResizeWatcher : public QObject {
 public:
  // The watched widget becomes the parent and deletes the watcher with itself, so the code that
  // creates one keeps no pointer to it. Whatever the callback captures must live as long as that
  // widget.
  ResizeWatcher(QWidget& watched, std::function<void()> onResize) : QObject(&watched), m_onResize(std::move(onResize)) {
    watched.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The widget already has its new size when this event arrives, so the callback can measure it.
    // The event is then passed on and not swallowed.
    if (event->type() == QEvent::Resize) m_onResize();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> m_onResize;
};

}  // namespace

// ---- The road page ----

CStakeRoad::CStakeRoad(const JobHandle& job)
    : CWizardCEPage(kPageId), m_job(job), m_preview(std::make_unique<CMiniPreviewMapCtrl>()) {
  // m_wizard is still null in this constructor; the wizard sets it in the body of its own.
  // Handlers may therefore be registered here, but nothing may run yet that reads the station or
  // the choice.
  const RoadStakeValues& remembered = StakeMemoryOfTheRun().roadStake;
  m_interval = GetJobRoads(m_job.Document()).RoadInterval();
  m_autoAdvance = RememberedStakingValues().autoAdvance;
  m_autoStart = remembered.autoAdvanceStart;
  m_autoEnd = remembered.autoAdvanceEnd;
  m_advance.Restart(static_cast<AutoAdvancePattern>(RememberedStakingValues().autoAdvancePattern));
  // An offset inward from a template point is negative.
  m_offsetRow.m_bSigned = true;
  OnClick(kNextStation, [this] { OnNextStation(); });
  OnClick(kSetup, [this] { OnSetup(); });
  OnClick(kPointLeft, [this] { OnPointLeft(); });
  OnClick(kPointRight, [this] { OnPointRight(); });
  OnClick(kHorizontalOffsetOn, [this] { OnOffsetCheck(kHorizontalOffsetOn, kHorizontalOffset); });
  OnClick(kVerticalOffsetOn, [this] { OnOffsetCheck(kVerticalOffsetOn, kVerticalOffset); });
  OnClick(kAutoAdvanceSettings, [this] { OnAutoAdvanceSettings(); });
  OnChange(kVerticalOffset, [this] { RecomputeIfReadable(); });
  OnMessage(kMsgRowEdited, [this] {
    RecomputeIfReadable();
    return true;
  });
  OnMessage(kMsgSettingsChanged, [this] {
    OnSettingsChanged();
    return true;
  });
}

// Defined here and not in the header, where CMiniPreviewMapCtrl is only declared: the unique_ptr
// needs the complete type to delete the preview.
CStakeRoad::~CStakeRoad() = default;

// Saving writes into the wizard's own station and choice, so there is no second copy on the page
// to bring into line. The offsets come last because their limit is worked out from the station
// exchanged before them.
void CStakeRoad::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  RoadStakeChoice& choice = m_wizard->m_choice;
  DDX_Control(dx, kPreview, *m_preview);
  DDX_CompoundDouble(dx, kStation, m_stationRow, m_wizard->m_station);
  DDX_SignedDistance(dx, kInterval, m_interval);
  DDX_Check(dx, kAutoAdvance, m_autoAdvance);
  DDX_Text(dx, kPointLabel, m_pointLabel);
  DDX_Text(dx, kKinds, m_kindText);
  if (dx.IsSaving()) {
    // A step of zero would leave automatic advance at the same station. Anything under 0.001
    // counts as zero, so 0.0005 is refused too. Quiet reads let it pass, and StepStation makes its
    // own test.
    if (m_autoAdvance && std::abs(m_interval) < kSame && !dx.IsQuiet()) FailDataExchange(dx, kAutoIntervalTooSmall);
    const double station = m_wizard->m_station;
    // The ends of the road are allowed a tolerance of 0.001: on a road from 0 to 1000, station
    // 1000.0005 is accepted and 1000.002 is refused.
    if (m_road && (station < RoadStart(*m_road) - kSame || station > RoadEnd(*m_road) + kSame)) {
      FailDataExchange(dx, kStationOffTheRoad);
    }
  } else {
    // Notes what the controls now show. StepStation compares the station it reads with
    // m_shownStation to find out whether another one was typed since.
    m_shownStation = m_wizard->m_station;
    m_builtInterval = m_interval;
  }
  DDX_StakeOffsets(dx, m_offsetRow,
                   {choice.horizontalOffsetOn, choice.horizontalOffset, choice.verticalOffsetOn, choice.verticalOffset},
                   [this] { return GetOffsetLimit(); });
}

void CStakeRoad::OnInitDialog() {
  // Filling the controls can set off their change handlers. While this flag is set
  // RecomputeIfReadable returns at once, so no half-filled page is read.
  m_updating = true;
  CWizardCEPage::OnInitDialog();
  m_preview->SetDisplayFlags(false, false);
  m_preview->SetCaption(false);
  // The section is drawn across and up, true to scale, and so is its larger view: no plan with a north arrow.
  m_preview->SetFixedScale(1.0);
  // With a receiver the button sets the antenna's height, and says so, as on the road slope and offset pages.
  if (IsGnss()) NameSetupButtonForTheAntenna(*this, kSetup, kAntennaButton);
  if (auto* label = dynamic_cast<QLabel*>(GetDlgItem(kPointLabel))) {
    // The label takes the room between the arrows, whatever its text: a long point code is shortened to it.
    label->setWordWrap(false);
    label->setMinimumWidth(0);
    label->setSizePolicy(QSizePolicy::Ignored, label->sizePolicy().verticalPolicy());
    new ResizeWatcher(*label, [this] { FitPointLabel(); });
  }
  m_updating = false;
}

// Works out a section of its own instead of using m_section, which may still belong to the
// previous station while the page is being read. The choice is copied, so asking for the limit
// cannot alter the wizard's choice. Without a road or a section there is no limit.
std::optional<double> CStakeRoad::GetOffsetLimit() const {
  if (!m_road) return std::nullopt;
  RoadStakeChoice choice = m_wizard->m_choice;
  const std::optional<RoadStakeSection> section =
      ComputeRoadStakeTarget(*m_road, m_wizard->m_station, choice, GetSettings().m_stake.cutFillToOffsetNode);
  if (!section) return std::nullopt;
  return RoadStakeOffsetLimit(*section, choice.pointIndex);
}

// ---- The target ----

void CStakeRoad::ComputeStakePoint() {
  // Works out everything that depends on road, station and choice. It reads no controls: callers
  // that need freshly typed values must run the data exchange first.
  CStakeRoadWizard& wizard = *m_wizard;
  m_section.reset();
  // Emptied before anything can return early. OnWizardNext asks the design location whether there
  // is a target, and an old one left here would be staked at the wrong place.
  wizard.m_designLocation = wizard.m_centreline = CLocation::InitNull();
  if (!m_road || !IsSet(wizard.m_station)) {
    UpdatePointLabel();
    m_preview->ClearPreviewAndRedraw(true);
    m_preview->ZoomToPreviewExtents(false);
    return;
  }
  m_section =
      ComputeRoadStakeTarget(*m_road, wizard.m_station, wizard.m_choice, GetSettings().m_stake.cutFillToOffsetNode);
  // The label takes its point counts from m_section, so it has to follow the computation, also
  // when that gave no section.
  UpdatePointLabel();
  if (!m_section) {
    DrawCrossSection();
    return;
  }
  wizard.m_centreline = m_section->centreline;
  wizard.m_lineDirection = m_section->normal.TravelDirection();
  wizard.m_designLocation = m_section->design;
  // Has to come after the design location is set, since the target takes its elevation from there.
  SetStakeTarget(m_section->sectionPoint.x);
  DrawCrossSection();
}

void CStakeRoad::SetStakeTarget(double offset) {
  CStakeRoadWizard& wizard = *m_wizard;
  StakeTargetRecord& target = wizard.m_target;
  target.m_kind = StakeTargetKind::Line;
  target.m_station = wizard.m_station;
  target.m_designElevation = wizard.m_designLocation.z;
  // The side is coded 0 for the centreline, 1 for right and 2 for left; UpdateDescription reads
  // the same codes. An offset of -3.5 gives side 2 and is written as 3.5 to the left, while
  // -0.0005 still counts as on the centreline.
  target.m_side = std::abs(offset) < kSame ? 0 : (offset >= 0 ? 1 : 2);
  target.m_offset = offset;
  const TextId side = target.m_side == 0 ? kOnCentreline : (target.m_side == 1 ? kRightOf : kLeftOf);
  wizard.m_description = FormatStationWithZone(CurrentRoadOf(&m_job.Document()), wizard.m_station) + ' ' + Text(side) +
                         ' ' + FormatDistance(std::abs(offset));
}

// Makes two texts: m_fullPointLabel for this page and the wizard's m_pointText, which
// UpdateDescription uses on the later pages. They differ, for example, at a centreline with points
// on both sides, where the wizard gets the dashes and the page the name of the centreline.
void CStakeRoad::UpdatePointLabel() {
  CStakeRoadWizard& wizard = *m_wizard;
  const RoadStakeChoice& choice = wizard.m_choice;
  const int left = m_section ? m_section->LeftCount() : 0;
  const int right = m_section ? m_section->RightCount() : 0;
  // Also takes the case of no section, as both counts are then 0. The last branch relies on this
  // when it uses m_section without a test.
  if (left == 0 && right == 0) {
    m_fullPointLabel = wizard.m_pointText = kNone;
  } else if (choice.pointIndex == 0 && (left == 0 || right == 0)) {
    m_fullPointLabel = wizard.m_pointText = Text(kCentreline);
  } else if (choice.pointIndex == 0) {
    wizard.m_pointText = kNone;
    m_fullPointLabel = Text(kCentreline);
    if (choice.horizontalOffsetOn)
      m_fullPointLabel += ' ' + Text(choice.offsetLeft ? kCentreOffsetLeft : kCentreOffsetRight);
  } else {
    const bool onLeft = choice.pointIndex < 0;
    // Point indexes count outward from the centreline, negative to the left, and segments count
    // from 0. Index -2 is therefore the second point on the left, held by segment 1 of the left
    // template.
    const int k = std::abs(choice.pointIndex);
    const CRoadTemplate& side = onLeft ? m_section->left : m_section->right;
    const CRoadTemplateSegment* segment = side.GetSegment(k - 1);
    wizard.m_pointText = segment ? segment->GetName() : kNone;
    m_fullPointLabel = FormatResourceStringValue(onLeft ? kLeftPoint : kRightPoint, k, wizard.m_pointText);
  }
  FitPointLabel();
}

void CStakeRoad::FitPointLabel() {
  // Starts from the full text each time. Cutting the already shortened label again would keep it
  // short even after the control had grown.
  m_pointLabel = m_fullPointLabel;
  if (const auto* label = dynamic_cast<const QLabel*>(GetDlgItem(kPointLabel))) {
    framework::FitTextToWindow(m_pointLabel, *label, label->contentsRect().adjusted(-kLabelSlack, 0, kLabelSlack, 0));
  }
  SetDlgItemText(kPointLabel, m_pointLabel);
}

// Draws in the section's own coordinates: x is the offset from the centreline, negative to the
// left, and y is the height relative to the centreline. The lines of text are gathered on the way
// and placed last.
void CStakeRoad::DrawCrossSection() {
  CMiniPreviewMapCtrl& map = *m_preview;
  map.ClearPreviewAndRedraw(true);
  DrawSectionCentreline(map);
  if (!m_section) {
    map.ZoomToPreviewExtents(false);
    return;
  }
  const RoadStakeSection& section = *m_section;
  const RoadStakeChoice& choice = m_wizard->m_choice;
  QStringList lines;
  const bool bothEmpty = section.LeftCount() == 0 && section.RightCount() == 0;
  if (choice.pointIndex == 0) {
    lines << Format("#%d  %s%s", 0, Text(kElevationCaption), FormatElevation(section.centreline.z));
    // With no template points on either side there is no outermost point to choose, so the ditch
    // widths of both sides are listed at the centreline instead.
    if (bothEmpty) {
      for (const auto& [caption, side] :
           {std::pair{kLeftDitchCaption, &section.left}, {kRightDitchCaption, &section.right}}) {
        const double ditch = side->GetCutDitchWidth();
        if (IsSet(ditch) && ditch > 0) lines << Format("%s:%s", Text(caption), FormatDistance(ditch));
      }
    }
  }
  for (const bool onLeft : {true, false}) {
    const CRoadTemplate& side = onLeft ? section.left : section.right;
    DrawTemplateSide(map, side, onLeft);
    // The factor -1 mirrors the left template, so that both outlines share one x axis. Entry k of
    // an outline belongs to point k, which is why the chosen index is compared with the size
    // before it is used.
    const std::vector<CLocation> outline = TemplateOutline(side, onLeft ? -1.0 : 1.0);
    const int k = std::abs(choice.pointIndex);
    const bool chosenHere = choice.pointIndex != 0 && (choice.pointIndex < 0) == onLeft;
    if (chosenHere && k < static_cast<int>(outline.size())) {
      lines << Format("#%d %s:%s", k, Text(kOffsetCaption), FormatDistance(std::abs(outline[k].x)));
      // Outline heights are relative, so the centreline's elevation is added: a centreline at
      // 100.00 and an outline height of -0.30 are shown as 99.70.
      lines << Format("%s%s", Text(kElevationCaption), FormatElevation(section.centreline.z + outline[k].y));
    }
    // The ditch width is listed only with the outermost point of the chosen side.
    if (chosenHere && k == side.GetSegmentCount() && !bothEmpty && IsSet(side.GetCutDitchWidth())) {
      lines << Format("%s:%s", Text(kDitchCaption), FormatDistance(side.GetCutDitchWidth()));
    }
  }
  const CLocation& target = section.sectionPoint;
  if (IsSet(target.x) && IsSet(target.y)) {
    map.AddPreviewLocation(target, kTargetIcon);
  } else if (IsSet(target.x)) {
    // The offset is known but not the height. The icon is put at the height of the centreline, and
    // the line through it shows that just the offset is settled.
    map.AddPreviewLocation({target.x, 0}, kTargetIcon);
    map.AddPreviewInfiniteLine({target.x, 0}, kRightAngle, true, kGreen, kLineWidth);
  }
  // Beside the target its texts ran past the edge of a narrow section, where an edge of pavement lies: they stand in
  // the upper corner across from the chosen point.
  if (!lines.isEmpty()) {
    const int across = choice.pointIndex < 0 ? CMapCtrlAnchorText::kRight : CMapCtrlAnchorText::kLeft;
    map.AddAnchorText(lines.join('\n'), across | CMapCtrlAnchorText::kTop);
  }
  // The zoom has to follow the last addition, or the target and the line could lie outside the
  // extents shown.
  map.ZoomToPreviewExtents(false);
}

void CStakeRoad::RecomputeIfReadable() {
  // Change messages may arrive while the page is being filled, before it has a wizard or while
  // another page is showing. Reading the controls then would overwrite the wizard's values.
  if (m_updating || !m_wizard || m_wizard->GetCurrentPage() != this) return;
  // Replaces the drawing by a notice, so that no section stays on view that does not match the
  // fields. m_section is kept, and the point arrows go on working with it.
  if (!UpdateDataWithMode(false)) {
    m_preview->ClearPreviewAndRedraw(true);
    m_preview->AddPreviewLocationWithText({0, 0}, Text(kNotAValueText), {}, {});
    m_preview->ZoomToPreviewExtents(false);
    return;
  }
  // The kinds belong to the station shown, also to one the surveyor typed.
  ShowStationKinds(m_wizard->m_station);
  ComputeStakePoint();
}

// ---- Stations ----

void CStakeRoad::RebuildStationList() {
  m_stationList.BuildStations(m_road, m_interval);
  // m_listInterval says what the list holds and changes only here. m_builtInterval is also set
  // when the controls are loaded or a station is typed, and tells StepStation which way the steps
  // ran before.
  m_builtInterval = m_listInterval = m_interval;
}

// Puts the page at a station the program has chosen, as opposed to one typed by the user. Without
// a road the zone falls back to 1.
void CStakeRoad::SetStationControl(double station) {
  m_wizard->m_station = station;
  const int zone = m_road ? m_road->ToDisplayStation(station).zone : 1;
  m_stationRow.SetRoadStation(station, zone);
  // Both move along: the next step counts from here, and the station is not mistaken for a typed
  // one.
  m_shownStation = m_stepBase = station;
}

void CStakeRoad::ShowStationKinds(double station) {
  const QString kinds = m_road ? m_road->GetStationTypeText(station) : QString();
  m_kindText = kinds.isEmpty() ? QString() : Format("(%s)", kinds);
  SetDlgItemText(kKinds, m_kindText);
}

// Reads the page, picks the station to aim at, lets the station list find the stop and works out
// the target there. With tell false it fails without a message, as automatic advance needs. False
// does not mean that nothing was done: a step held at a limit still stores and shows the station.
bool CStakeRoad::StepStation(double delta, bool tell) {
  // The step button tells what it cannot read; automatic advance reads quietly.
  if (!(tell ? UpdateData() : UpdateDataWithMode(false))) return false;
  m_kindText.clear();
  SetDlgItemText(kKinds, m_kindText);
  if (std::abs(m_interval) < kSame) {
    if (tell) MessageBoxById(kIntervalTooSmall);
    return false;
  }
  const double current = m_wizard->m_station;
  // With 100 shown and 137 typed, the base becomes 137 and a step of 20 aims at 157.
  if (!IsSet(m_shownStation) || std::abs(current - m_shownStation) >= kSame) {
    // The surveyor typed a station: steps count from it.
    m_stepBase = current;
    m_builtInterval = m_interval;
  }
  // Base and current station differ after a typed station was staked within one interval of the
  // base. With base 100, interval 20 and 107 staked, the next step aims at 120 and not at 127,
  // back on the regular stations.
  double target = m_stepBase + delta;
  // Turning round at such a station goes to the base first: at 107 with base 100, an interval
  // changed from 20 to -20 aims at 100 and not at 80. The test has to come before the list is
  // rebuilt below, as that overwrites m_builtInterval.
  if ((delta > 0) != (m_builtInterval > 0) && std::abs(m_stepBase - current) >= kSame) target = m_stepBase;
  // A station typed together with a new interval still steps along the stations of that interval.
  if (std::abs(m_interval - m_listInterval) >= kSame && IsSet(current)) RebuildStationList();
  const CRoadStationIterator::Step step = m_stationList.FindNextStation(current, target);
  if (!step.found) {
    if (tell)
      MessageBoxText(
          FormatResourceStringValue(kStepOffTheRoad, FormatStationWithZone(CurrentRoadOf(&m_job.Document()), target)));
    // The kinds were cleared above, so they are put back for the base when the step fails.
    ShowStationKinds(m_stepBase);
    return false;
  }
  double reached = step.station;
  bool moved = true;
  // The range holds for the step button too while automatic advance is ticked, provided both
  // limits are set. With a range of 100 to 200, a step from 200 to 220 is held at 200 and reported
  // as not moved, which tells the automatic walk that this direction is at its end.
  if (m_autoAdvance && IsLimit(m_autoStart) && IsLimit(m_autoEnd)) {
    reached = std::clamp(reached, m_autoStart, m_autoEnd);
    moved = std::abs(reached - current) > kSameStep;
  }
  JobRoads& roads = GetJobRoads(m_job.Document());
  roads.RememberRoadStation(reached, m_interval);
  roads.SetCurrentRoad(m_road);
  SetStationControl(reached);
  ShowStationKinds(reached);
  ComputeStakePoint();
  return moved;
}

void CStakeRoad::OnNextStation() {
  std::ignore = StepStation(m_interval, true);
}

// Does nothing once both limits are set, so a range chosen in the dialog survives further visits
// to the page.
void CStakeRoad::SetAutoAdvanceLimits() {
  if (!m_road || (IsLimit(m_autoStart) && IsLimit(m_autoEnd))) return;
  RoadStakeValues& remembered = StakeMemoryOfTheRun().roadStake;
  const double start = RoadStart(*m_road);
  const double end = RoadEnd(*m_road);
  // A remembered limit is taken only if it does not reach beyond its end of the road. On a road
  // from 0 to 500, a remembered range of 50 to 800 becomes 50 to 500. The result is written back,
  // so that memory and page agree.
  m_autoStart = IsLimit(remembered.autoAdvanceStart) && remembered.autoAdvanceStart >= start
                    ? remembered.autoAdvanceStart
                    : start;
  m_autoEnd = IsLimit(remembered.autoAdvanceEnd) && remembered.autoAdvanceEnd <= end ? remembered.autoAdvanceEnd : end;
  remembered.autoAdvanceStart = m_autoStart;
  remembered.autoAdvanceEnd = m_autoEnd;
}

// Lets the walk choose between moving to another point of the section and stepping to another
// station, according to its pattern. The ring changes the wizard's choice in place, and the
// station moves through StepStation.
void CStakeRoad::AutoAdvance() {
  if (std::abs(m_autoStep - m_interval) >= kSameStep) m_autoStep = m_interval;
  RoadStakeChoice& choice = m_wizard->m_choice;
  // A copy, not a reference: the walk changes the choice, and this is what the page goes back to
  // when the pattern is done.
  const RoadStakeChoice before = choice;
  // The ring is that of the section shown, which a station step moves on to the new station's.
  RoadStakeWalkRing ring(choice, [this]() -> RoadStakeWalkRing::Counts {
    if (!m_section) return {};
    return {.left = m_section->LeftCount(), .right = m_section->RightCount()};
  });
  const AutoAdvanceWalk::Outcome outcome = m_advance.Advance(ring.Moves(), m_autoStep, [this, &ring](double delta) {
    // The ring is told of the new station only after the step succeeded, since its counts come
    // from the section that StepStation has just worked out.
    if (!StepStation(delta, false)) return false;
    ring.StationStepped();
    return true;
  });
  if (outcome == AutoAdvanceWalk::Outcome::Exhausted) {
    // The last move may have reached another point, and a step held at the range's end worked it out: the page
    // shows the point just staked again.
    choice = before;
    ComputeStakePoint();
    MessageBoxById(kPatternDone);
    return;
  }
  // The walk may have moved the point after the last station step, or without one, so the target
  // is worked out for the final choice.
  ComputeStakePoint();
  // This can run inside IsPageAvailable, while the wizard is still entering the page, so Next has
  // to wait until that is finished. By then the user may have gone elsewhere, hence the test of
  // the current page.
  Defer([this] {
    if (m_wizard && m_wizard->GetCurrentPage() == this) m_wizard->OnNext();
  });
}

// ---- Choosing the point ----

void CStakeRoad::OnPointMoved() {
  // The point has already moved, so the old drawing is wrong whether or not the fields can be
  // read. If they cannot, the label at least shows the new point and the drawing stays empty.
  m_preview->ClearPreviewAndRedraw(true);
  if (UpdateDataWithMode(false)) {
    ComputeStakePoint();
  } else {
    UpdatePointLabel();
  }
}

// The point moves along the ring of the section last worked out, whatever the other rows hold; only its stake point
// waits for them to read.
void CStakeRoad::OnPointRight() {
  if (!m_section) return;
  // Not a failure: whether the point moved or wrapped round the ring, which only the automatic advance needs.
  std::ignore = MoveRoadStakePointRight(m_wizard->m_choice, m_section->LeftCount(), m_section->RightCount());
  OnPointMoved();
}

void CStakeRoad::OnPointLeft() {
  if (!m_section) return;
  // Not a failure: whether the point moved or wrapped round the ring, which only the automatic advance needs.
  std::ignore = MoveRoadStakePointLeft(m_wizard->m_choice, m_section->LeftCount(), m_section->RightCount());
  OnPointMoved();
}

void CStakeRoad::OnOffsetCheck(ControlId check, ControlId value) {
  const bool on = IsDlgButtonChecked(check);
  EnableDlgItem(value, on);
  // Set directly and not left to the data exchange, because the label below needs it at once, even
  // if another field cannot be read.
  RoadStakeChoice& choice = m_wizard->m_choice;
  (check == kHorizontalOffsetOn ? choice.horizontalOffsetOn : choice.verticalOffsetOn) = on;
  if (!on) {
    RecomputeIfReadable();
    return;
  }
  UpdatePointLabel();
  // Only an empty field gets the remembered offset. A value typed earlier survives switching the
  // offset off and on.
  if (GetDlgItemText(value).trimmed().isEmpty()) {
    const RoadStakeValues& remembered = StakeMemoryOfTheRun().roadStake;
    if (check == kHorizontalOffsetOn) {
      m_offsetRow.SetDistance(remembered.horizontalOffset);
    } else {
      SetDlgItemText(value, FormatDistanceNoUnit(remembered.verticalOffset));
    }
  }
  // Needed even when the field already held a value: then no change message comes, yet the tick
  // alone moves the target.
  RecomputeIfReadable();
  FocusDlgItem(value);
}

// ---- Other buttons ----

void CStakeRoad::OnAutoAdvanceSettings() {
  CStakeoutAutoAdvance_Road dialog(m_job.Document(), this);
  // Without limits the dialog starts from the whole road, or from 0 where no road is known.
  // Cancelling leaves limits and pattern as they were.
  dialog.m_startStation = IsSet(m_autoStart) ? m_autoStart : (m_road ? RoadStart(*m_road) : 0);
  dialog.m_endStation = IsSet(m_autoEnd) ? m_autoEnd : (m_road ? RoadEnd(*m_road) : 0);
  if (dialog.DoModal() != DialogResult::Ok) return;
  // Page and run memory are set together, as SetAutoAdvanceLimits takes the range from the memory
  // when the page has none.
  m_autoStart = StakeMemoryOfTheRun().roadStake.autoAdvanceStart = dialog.m_startStation;
  m_autoEnd = StakeMemoryOfTheRun().roadStake.autoAdvanceEnd = dialog.m_endStation;
  m_advance.Restart(dialog.m_pattern);
}

void CStakeRoad::OnSetup() {
  // Where the receiver's antenna cannot be read the wizard ends itself; nothing is left for the page to do.
  std::ignore = RunStakeSetupButton(m_job, *this);
}

void CStakeRoad::OnSettingsChanged() {
  if (m_road && IsSet(m_wizard->m_station)) RebuildStationList();
  // ComputeStakePoint reads the cut and fill setting each time it runs, so running it again is
  // enough to apply a change.
  ComputeStakePoint();
}

// ---- Entering and leaving ----

bool CStakeRoad::IsPageAvailable(bool forward) {
  CStakeRoadWizard& wizard = *m_wizard;
  m_road = wizard.m_pickRoadPage.m_pRoad;
  if (!m_road) return false;
  if (!IsSet(wizard.m_station)) wizard.m_station = RoadStart(*m_road);
  if (!IsSet(m_interval)) m_interval = StationIntervalOf(*m_road);
  // The station list is kept between visits to the same road, compared by name without regard to
  // case. m_lastRoadName is updated further down, so both comparisons in this method see the
  // previous road.
  if (m_stationList.IsEmpty() || m_lastRoadName.compare(m_road->GetName(), Qt::CaseInsensitive) != 0) {
    RebuildStationList();
  }
  if (!IsSet(m_stepBase)) m_stepBase = wizard.m_station;
  LoadControls();
  ShowStationKinds(wizard.m_station);
  m_preview->ClearPreviewAndRedraw(true);
  // Values that cannot be read do not bar the page, since it is the place to correct them. The
  // road's name is then not noted either, so the next entry treats the road as new again.
  if (!UpdateDataWithMode(false)) return true;
  ComputeStakePoint();
  if (m_lastRoadName.compare(m_road->GetName(), Qt::CaseInsensitive) != 0) {
    // Another road: the range of the last one means nothing here.
    m_autoStart = m_autoEnd = kUnset;
    StakeMemoryOfTheRun().roadStake.autoAdvanceStart = StakeMemoryOfTheRun().roadStake.autoAdvanceEnd = kUnset;
    m_lastRoadName = m_road->GetName();
  }
  // Follows the reset for another road, so the cleared limits are filled with the ends of the new
  // one.
  SetAutoAdvanceLimits();
  const DialogId from = GetBackPageId();
  // Coming forward from a measuring page means the last point was dealt with. Entering from the
  // pick-road page, or going back, leaves the station and point as they are.
  if (forward && m_autoAdvance && (from == CStakeGun::kPageId || from == CStakeGunGps::kPageId)) AutoAdvance();
  return true;
}

// Runs when Next succeeds. The point index is therefore remembered only for a target that was
// accepted, while the wizard's destructor keeps the offsets in any case.
void CStakeRoad::Remember() {
  const RoadStakeChoice& choice = m_wizard->m_choice;
  JobRoads& roads = GetJobRoads(m_job.Document());
  roads.RememberRoadStation(m_wizard->m_station, m_interval);
  roads.SetCurrentRoad(m_road);
  StakeMemoryOfTheRun().roadStake.pointIndex = choice.pointIndex;
}

// Reads the page with messages, checks the target and fills in what the following pages show. A
// refusal stays on this page.
PageChoice CStakeRoad::OnWizardNext() {
  CStakeRoadWizard& wizard = *m_wizard;
  if (!UpdateData()) return kStayOnPage;
  ComputeStakePoint();
  if (!wizard.m_designLocation.HasPosition()) {
    MessageBoxById(kNoTarget);
    return kStayOnPage;
  }
  RememberedStakingValues().autoAdvance = m_autoAdvance;
  if (IsConventional()) {
    const CurrentSetup& setup = m_job.Setup();
    const CPointRecord* occupied = setup.IsBacksightKnown() ? setup.GetOccupiedPoint() : nullptr;
    // The target lies under the instrument, where there is no direction to turn to. An automatic
    // run that came from measuring goes on to the next target; otherwise the user is told. Either
    // way this call stays on the page, as AutoAdvance defers a Next of its own.
    if (occupied && occupied->GetGridLocation().HorizontalEquals(wizard.m_designLocation)) {
      if (m_autoAdvance && GetBackPageId() == CStakeGun::kPageId) {
        AutoAdvance();
      } else {
        MessageBoxById(kTargetOnStation);
      }
      return kStayOnPage;
    }
  }
  // The line must have the alignment before UpdateDescription is called, which looks up the
  // element at the station in it.
  wizard.m_line.ShareData(m_road->GetAlignment());
  wizard.m_line.SetRecordDbId(m_road->GetRecordDbId());
  const double station = wizard.m_station;
  // A station typed within one interval leaves the base alone, so later steps return to the
  // regular stations. With base 100 and interval 20, 107 keeps the base at 100 and 137 becomes the
  // new base.
  if (std::abs(m_interval) < kSame || std::abs(station - m_stepBase) > std::abs(m_interval)) m_stepBase = station;
  wizard.UpdateDescription();
  if (IsConventional()) {
    double distance = kUnset;
    double height = kUnset;
    // Always true: it only fills the turn values, which are empty without a station setup.
    std::ignore =
        wizard.ComputeTurnValues(wizard.m_designLocation, wizard.m_turnAngle, wizard.m_turnZenith, distance, height);
    wizard.TurnToDesign(false);
  }
  std::vector<CStakeSolutionBaseClass::LabelledLocation>& nearby = wizard.m_solvedPage.m_extraLocations;
  // The list belongs to the solution page and outlives this call, so the points near the previous
  // target have to go first.
  nearby.clear();
  for (const AdditionalPoint& point : PlaceAdditionalPoints(*m_road)) {
    if (point.location.HasPosition() && point.location.HorizontalDistanceTo(wizard.m_designLocation) < kNearbyPoints) {
      nearby.push_back({.location = point.location, .label = point.code});
    }
  }
  if (std::abs(m_interval - m_listInterval) >= kSame && IsSet(station)) {
    const double length = std::abs(RoadEnd(*m_road) - RoadStart(*m_road));
    // On a road 5000 long an interval of 0.4 is refused, as 5000 / 10000 = 0.5 is larger, and 0.5
    // is accepted. The test for zero comes first, and the test as a whole comes before the list is
    // built.
    if (std::abs(m_interval) < kSame || length / kMostStations > std::abs(m_interval)) {
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxById(kIntervalTooSmallForRoad);
      return kStayOnPage;
    }
    RebuildStationList();
  }
  SaveControlStates();
  Remember();
  // One note for each change of road: further points on the same road find the same id and add
  // none.
  if (m_road->GetRecordDbId() != m_notedRoadId) {
    wizard.m_pendingNotes = {Text(kTitle), FormatResourceStringValue(kRoadNote, m_road->GetName())};
    m_notedRoadId = m_road->GetRecordDbId();
  }
  return PageChoice{m_nextPageId};
}

PageChoice CStakeRoad::OnWizardBack() {
  // The result is dropped, so an unreadable field does not keep the user from going back.
  std::ignore = UpdateDataWithMode(false);  // quiet: OK or Next says which field is bad
  return PageChoice{m_backPageId};
}

// ---- The wizard ----

CStakeRoadWizard::CStakeRoadWizard(const JobHandle& job) : CStakeWizardBaseClass(job) {
  SetTitle(Text(kTitle));
  m_pointTarget = true;
  m_showResults = RememberedStakingValues().showResults;
  m_captionLine1 = Text(kStationCaption);
  m_captionLine2 = Text(kPointCaption);
  // May be unset; the road page then starts at the beginning of the chosen road.
  m_station = GetJobRoads(job.Document()).RoadStation();
  const RoadStakeValues& remembered = StakeMemoryOfTheRun().roadStake;
  m_choice = {.pointIndex = remembered.pointIndex,
              .offsetLeft = remembered.offsetLeft,
              .horizontalOffsetOn = remembered.horizontalOffsetOn,
              .horizontalOffset = remembered.horizontalOffset,
              .verticalOffsetOn = remembered.verticalOffsetOn,
              .verticalOffset = remembered.verticalOffset};
  // Set before the page is added, because its data exchange and most of its handlers use m_wizard
  // without testing it.
  m_roadPage.m_wizard = this;
  AddPage(m_pickRoadPage);
  AddPage(m_roadPage);
  m_pickRoadPage.SetNextPage(CStakeRoad::kPageId);
  m_roadPage.m_backPageId = m_pickRoadPage.GetPageId();
  if (IsConventional()) {
    AddPage(m_solvedPage);
    AddPage(m_gunPage);
    m_roadPage.m_nextPageId = SkipsSolutionPage() ? CStakeGun::kPageId : CStakeSolved::kPageId;
    // Closes the loop: after a store the road page is entered again, and its IsPageAvailable
    // decides whether to advance.
    m_gunPage.SetPageAfterStore(CStakeRoad::kPageId);
    m_solvedPage.SetHelpId(kSolutionHelp);
    m_gunPage.SetHelpId(kMeasureHelp);
  } else if (IsGnss()) {
    AddPage(m_gpsPage);
    m_roadPage.m_nextPageId = CStakeGunGps::kPageId;
    m_gpsPage.SetPageAfterStore(CStakeRoad::kPageId);
  }
}

CStakeRoadWizard::~CStakeRoadWizard() {
  // Saved on destruction, so the offsets are kept however the wizard ends. The constructor reads
  // them back for the next run.
  RoadStakeValues& remembered = StakeMemoryOfTheRun().roadStake;
  remembered.horizontalOffset = m_choice.horizontalOffset;
  remembered.horizontalOffsetOn = m_choice.horizontalOffsetOn;
  remembered.verticalOffset = m_choice.verticalOffset;
  remembered.verticalOffsetOn = m_choice.verticalOffsetOn;
  remembered.offsetLeft = m_choice.offsetLeft;
}

void CStakeRoadWizard::OnInitDialog() {
  CStakeWizardBaseClass::OnInitDialog();
}

// Builds the two lines of text from the station, m_line, m_target and m_pointText, so all of these
// must be up to date before the call.
void CStakeRoadWizard::UpdateDescription() {
  if (!IsSet(m_station)) {
    m_textLine1 = m_textLine2 = kNone;
    return;
  }
  m_textLine1 = FormatStationWithZone(CurrentRoadOf(&Job().Document()), m_station);
  // Where the line has no element at the station, the first line stays with the station alone.
  if (const CSegment* segment = m_line.GetSegmentAtStation(m_station)) {
    if (const CRoadRecord* road = m_roadPage.Road()) {
      if (const QString kinds = road->GetStationTypeText(m_station); !kinds.isEmpty()) m_textLine1 += "  " + kinds;
    }
    const SegmentKind kind = segment->GetKind();
    const TextId element = kind == SegmentKind::Arc      ? kArcElement
                           : kind == SegmentKind::Spiral ? kSpiralElement
                                                         : kLineElement;
    m_textLine1 += ' ' + Text(element);
  }
  // The side of the finished target comes first. The texts for an offset from the centreline are
  // used only when the target itself lies within 0.001 of it while the horizontal offset is
  // switched on.
  TextId side = kSideCentre;
  if (m_target.m_side == 1) {
    side = kSideRight;
  } else if (m_target.m_side == 2) {
    side = kSideLeft;
  } else if (m_choice.horizontalOffsetOn) {
    side = m_choice.offsetLeft ? kSideCentreOffsetLeft : kSideCentreOffsetRight;
  }
  m_textLine2 = m_pointText + ' ' + Text(side);
  if (m_choice.horizontalOffsetOn) {
    const double offset = m_choice.horizontalOffset;
    // The sign is written by hand and the value without it, so that a positive offset shows its
    // sign too: 1.5 ends in +1.5 and -1.5 in -1.5.
    m_textLine2 += (offset < 0 ? " -" : " +") + FormatDistanceNoUnit(std::abs(offset));
  }
}

// If the survey does not start, the command ends before a wizard exists, and the remembered values
// stay untouched.
void RunStakeRoad(const JobHandle& job) {
  // Outside the conventional modes the receiver must be surveying before the wizard opens.
  if (!job.Settings().IsConventionalMode() && !StartGnssSurvey(job, 1)) return;
  CStakeRoadWizard wizard(job);
  std::ignore = wizard.DoModal();  // the screen keeps or drops its own work either way
}

Param CStakeRoad::OnChildRequest(Param wParam, Param /*lParam*/) {
  // The offsets from the road are scaled at the start of its alignment.
  return AnswerScaleRequest(wParam, m_road ? GetLineStartPlace(m_road->GetAlignment()) : std::nullopt);
}

}  // namespace corvane
