/*
 * Runs the staking of points one after another: a setup page picks a point by name, the wizard
 * takes it as its target, and a solution or measuring page follows. After a store the run returns
 * to the setup page, which then asks for the next point by itself. The point's name in the setup
 * page is the thread through all of this: both entry rows show it, the searches start from it, and
 * the job keeps it between runs. The operating mode decides which pages exist, so the page choices
 * in OnWizardNext have to agree with the pages added in the wizard's constructor. A point handed
 * over from the map bypasses the setup page, and the wizard then closes after one store.
 */
#include "corvane/stakeout/ui/wizard/point_list_wizard.h"

#include <algorithm>

#include "corvane/controls/rows/compound_control.h"
#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/stake_handover.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/station_readings.h"
#include "corvane/stakeout/ui/gnss/stake_receiver_antenna.h"
#include "corvane/stakeout/ui/wizard/design_points_dialog.h"
#include "corvane/stakeout/wizard/design_points.h"
#include "corvane/stakeout/wizard/point_list_search.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/message_box.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr ControlId kSourceMenu{3628};
constexpr ControlId kAnyJobPoint{57330};
constexpr ControlId kDesignPointsOnly{57329};
constexpr ControlId kJobPoint{610};
constexpr ControlId kDesignPoint{611};
constexpr ControlId kNextPointMenu{3630};
constexpr ControlId kByIncrement{57328};
constexpr ControlId kNearest{57327};
constexpr ControlId kIncrement{897};
constexpr ControlId kNextPoint{879};
constexpr ControlId kTotal{3629};
constexpr ControlId kCountCaption{3632};
constexpr ControlId kRemaining{3627};
constexpr ControlId kStaked{3631};
constexpr ControlId kLegendPoint{3968};
constexpr ControlId kLegendStaked{3969};
constexpr ControlId kRemainingCaption{3635};
constexpr ControlId kStakedCaption{3637};
constexpr ControlId kMap{578};
constexpr ControlId kManage{880};
constexpr ControlId kInfoCaption{3339};
constexpr ControlId kInfoDescription{3351};
constexpr ControlId kInfoWarning{3353};
constexpr ControlId kSetupText{465};
constexpr ControlId kSetup{334};
constexpr ControlId kTarget{2953};

constexpr TextId kTitle{2825};
constexpr TextId kAnyPointTitle{7352};
constexpr TextId kAnyPointDescription{7351};
constexpr TextId kDesignPointsTitle{7354};
constexpr TextId kDesignPointsDescription{7353};
constexpr TextId kIncrementTitle{7357};
constexpr TextId kIncrementDescription{7356};
constexpr TextId kNearestTitle{7359};
constexpr TextId kNearestDescription{7358};
constexpr TextId kNextByIncrement{7360};
constexpr TextId kNextNearest{7361};
constexpr TextId kCountCaptionText{7372};
constexpr TextId kRemainingText{3951};
constexpr TextId kStakedText{7379};
constexpr TextId kPointLabel{2950};
constexpr TextId kGoToMeasuring{2461};
constexpr TextId kStakePointTitle{2598};
constexpr TextId kIsOccupiedPoint{6071};
constexpr TextId kIsBacksightPoint{6072};
constexpr TextId kNotInJob{2005};

constexpr TextId kZeroIncrement{3271};
constexpr TextId kWrappedToFirst{7416};
constexpr TextId kNoPrevious{3467};
constexpr TextId kNoIncrementedName{3330};
constexpr TextId kNoMorePoints{7363};
constexpr TextId kCurrentNotInJob{7362};
constexpr TextId kEmptyDesignList{7382};
constexpr TextId kNoUnstakedLeft{7377};
constexpr TextId kNoUnstakedLeftStaked{7376};
constexpr TextId kPassedEnd{7380};
constexpr TextId kNoPointName{7480};
constexpr TextId kNoSuchPoint{2352};
constexpr TextId kAlreadyStaked{7591};
constexpr TextId kNotADesignPoint{2822};
constexpr TextId kOccupiedPoint{2222};
constexpr TextId kOnTheOccupiedPoint{2586};
constexpr TextId kNoPosition{2113};

constexpr IconId kDesignIcon{237};
constexpr IconId kStakedIcon{239};
// The increment may run from -1000 to 1000. Zero lies within that range and passes the field
// check, so OnNextPoint refuses it separately.
constexpr int kMaxIncrement = 1000;
constexpr double kOnStation = 0.001;

bool IsConventionalMode() {
  // The mode is read from the settings at each call, and both conventional variants count.
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  return mode == OperatingMode::Conventional || mode == OperatingMode::ConventionalOnly;
}

CPointRecord* FindPoint(const CCorvaneDoc& job, const QString& name) {
  // An empty name gives null without a search, so callers need only one test for both an empty and
  // an unknown name.
  return name.isEmpty() ? nullptr : job.GetPointDatabase().FindPointByName(name);
}

QString StakeDescription(const CPointRecord& point) {
  // The design name is appended straight to the resource text; no separator is added here.
  return GetSettings().m_stake.useDesignPointName ? LoadResourceString(kStakePointTitle) + point.GetName()
                                                  : point.GetDescription();
}

/// The target of a wizard that stakes a point.
void SetPointTarget(CStakeWizardBaseClass& wizard, CPointRecord& point) {
  wizard.m_designPoint = &point;
  wizard.m_designLocation = point.GetGridLocation();
  wizard.m_description = StakeDescription(point);
  // The whole target is reset before its kind and elevation are set, so nothing from an earlier
  // target of another kind stays behind.
  wizard.m_target = {};
  wizard.m_target.m_kind = StakeTargetKind::Point;
  wizard.m_target.m_designElevation = wizard.m_designLocation.z;
}

void TurnTo(CStakeWizardBaseClass& wizard, bool force) {
  // Works from m_designLocation, so SetPointTarget has to run first. The two distances are only
  // there to satisfy the call and are dropped.
  if (!IsConventionalMode()) return;
  double horizontalDistance = kUnset;
  double verticalDistance = kUnset;
  // Always true: it only fills the turn values, which are empty without a station setup.
  std::ignore = wizard.ComputeTurnValues(wizard.m_designLocation, wizard.m_turnAngle, wizard.m_turnZenith,
                                         horizontalDistance, verticalDistance);
  wizard.TurnToDesign(force);
}

TextId NoteText(NextPointNote note) {
  switch (note) {
    case NextPointNote::ZeroIncrement:
      return kZeroIncrement;
    case NextPointNote::WrappedToFirst:
      return kWrappedToFirst;
    case NextPointNote::NoPrevious:
      return kNoPrevious;
    case NextPointNote::NoIncrementedName:
      return kNoIncrementedName;
    case NextPointNote::NoMorePoints:
      return kNoMorePoints;
    case NextPointNote::EmptyDesignList:
      return kEmptyDesignList;
    case NextPointNote::NoUnstakedLeftAndStaked:
      return kNoUnstakedLeftStaked;
    case NextPointNote::PassedEnd:
      return kPassedEnd;
    // These notes give an empty id, which TakeNextPoint takes as "show nothing". NoUnstakedLeft
    // needs the point's name in its text, so OnNextPoint shows that message itself.
    case NextPointNote::NoUnstakedLeft:
    case NextPointNote::NotInJob:
    case NextPointNote::None:
      break;
  }
  return {};
}

}  // namespace

// The setup page.

CStakePointListSetup::CStakePointListSetup()
    : CWizardCEPage(kPageId),
      m_source(static_cast<PointListSource>(GetSettings().m_stake.setupTypeChoice)),
      m_nextPointMethod(static_cast<NextPointMethod>(GetSettings().m_stake.nextPointChoice)),
      m_increment(GetSettings().m_stake.stakePointIncrement),
      m_map(std::make_unique<CMiniPreviewMapCtrl>()) {
  SetAppWindow();
  // The id of a menu entry is also the id of its click, so each AddItem needs an OnClick below
  // with the same constant.
  m_sourceButton.AddItem(kAnyJobPoint, LoadResourceString(kAnyPointTitle), LoadResourceString(kAnyPointDescription));
  m_sourceButton.AddItem(kDesignPointsOnly, LoadResourceString(kDesignPointsTitle),
                         LoadResourceString(kDesignPointsDescription));
  m_nextPointButton.AddItem(kByIncrement, LoadResourceString(kIncrementTitle),
                            LoadResourceString(kIncrementDescription));
  m_nextPointButton.AddItem(kNearest, LoadResourceString(kNearestTitle), LoadResourceString(kNearestDescription));
  OnClick(kAnyJobPoint, [this] { OnSourceChosen(PointListSource::AnyJobPoint); });
  OnClick(kDesignPointsOnly, [this] { OnSourceChosen(PointListSource::DesignPoints); });
  OnClick(kByIncrement, [this] { OnNextPointMethodChosen(NextPointMethod::ByIncrement); });
  OnClick(kNearest, [this] { OnNextPointMethodChosen(NextPointMethod::Nearest); });
  OnClick(kSetup, [this] { OnSetup(); });
  OnClick(kNextPoint, [this] { OnNextPoint(); });
  OnClick(kManage, [this] { OnManageDesignPoints(); });
  OnMessage(kMsgRowPointChosen, [this](Param control, Param point) {
    OnPointChanged(control.As<ControlId>(), point.As<CPointRecord*>());
    return true;
  });
}

CStakePointListSetup::~CStakePointListSetup() = default;

CStakeWizardBaseClass& CStakePointListSetup::Wizard() const {
  // The page works only inside a CStakeWizardBaseClass; in any other wizard the reference cast
  // throws std::bad_cast.
  return dynamic_cast<CStakeWizardBaseClass&>(*GetWizard());
}

void CStakePointListSetup::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Control(dx, kSourceMenu, m_sourceButton);
  DDX_Control(dx, kNextPointMenu, m_nextPointButton);
  DDX_Control(dx, kMap, *m_map);
  // Both rows share m_pointName. Loading fills both, but saving reads only the row on show;
  // otherwise the design row, exchanged second, could overwrite the name. With 101 typed in the
  // job row and 100 still in the hidden design row, the result would be 100.
  if (!dx.IsSaving() || m_source == PointListSource::AnyJobPoint) {
    DDX_CompoundTextIfGiven(dx, kJobPoint, m_jobPointRow, m_pointName);
  }
  if (!dx.IsSaving() || m_source == PointListSource::DesignPoints) {
    DDX_CompoundTextIfGiven(dx, kDesignPoint, m_designPointRow, m_pointName);
  }
  DDX_TextInt(dx, kIncrement, m_increment);
  DDV_MinMaxInt(dx, m_increment, -kMaxIncrement, kMaxIncrement);
  DDX_Text(dx, kSetupText, m_setupText);
  // The target row is bound in conventional mode only; OnInitDialog hides its control in the other
  // modes.
  if (IsConventionalMode()) DDX_CompoundControl(dx, kTarget, m_targetRow);
}

void CStakePointListSetup::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  if (!IsConventionalMode()) {
    if (!CheckStakeReceiverAntenna(*this)) return;
    NameSetupButtonForTheAntenna(*this, kSetup, TextId{3275});
    ShowDlgItem(kTarget, false);
  }
  // The button text announces the same choice that OnWizardNext makes at its end, so the two
  // conditions belong together.
  if (Wizard().SkipsSolutionPage()) SetDlgItemText(kIdWizardNext, LoadResourceString(kGoToMeasuring));
  Wizard().m_pendingNotes.clear();
}

bool CStakePointListSetup::IsPageAvailable(bool forward) {
  // Entering the page rebuilds all it shows from the members, because staking on the later pages
  // may have changed the counts, the setup and the staked marks. The answer is always true.
  m_designPointRow.SetLabel(LoadResourceString(kPointLabel));
  m_sourceButton.SelectItem(m_source == PointListSource::DesignPoints ? kDesignPointsOnly : kAnyJobPoint);
  OnSourceChosen(m_source);
  m_nextPointButton.SelectItem(m_nextPointMethod == NextPointMethod::Nearest ? kNearest : kByIncrement);
  OnNextPointMethodChosen(m_nextPointMethod);
  RefreshSetupText();
  // Only an empty memory is seeded; a name already there from an earlier stake in the run is kept.
  if (StakeMemoryOfTheRun().lastStakedPointName.isEmpty()) StakeMemoryOfTheRun().lastStakedPointName = m_pointName;
  RefreshPointInfo();
  RefreshCounts();
  SetDlgItemText(kRemainingCaption, LoadResourceString(kRemainingText));
  SetDlgItemText(kStakedCaption, LoadResourceString(kStakedText));
  // OnWizardNext sets the flag, and the exchange clears it, so one trip through the later pages
  // gives one automatic step to the next point. The command is posted, not called, so that it runs
  // after this entry has finished. On a backward entry the test stops at `forward`, and the point
  // just left stays selected.
  if (forward && std::exchange(m_advanceOnReturn, false)) PostCommand(kNextPoint);
  return true;
}

void CStakePointListSetup::RefreshSetupText() {
  m_setupText = GetCurrentSetupText(Wizard().Job().Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
}

void CStakePointListSetup::OnSourceChosen(PointListSource source) {
  m_source = source;
  // The choice goes into the settings at once, so it is kept even if the surveyor leaves without
  // going on to measure.
  GetSettings().m_stake.setupTypeChoice = static_cast<int>(source);
  const bool design = source == PointListSource::DesignPoints;
  ShowDlgItem(kDesignPoint, design);
  ShowDlgItem(kJobPoint, !design);
  // The counts, the legend, the map and the manage button describe the design list, so they appear
  // only with that source.
  ShowDlgItems({kTotal, kCountCaption, kRemaining, kStaked, kLegendPoint, kLegendStaked, kRemainingCaption,
                kStakedCaption, kMap, kManage},
               design);
}

void CStakePointListSetup::OnNextPointMethodChosen(NextPointMethod method) {
  m_nextPointMethod = method;
  GetSettings().m_stake.nextPointChoice = static_cast<int>(method);
  const bool nearest = method == NextPointMethod::Nearest;
  ShowDlgItem(kIncrement, !nearest);
  SetDlgItemText(kNextPoint, LoadResourceString(nearest ? kNextNearest : kNextByIncrement));
  // Uses the increment from the last data exchange, not the text being typed.
  EnableDlgItem(kNextPoint, nearest || m_increment != 0);
  if (!nearest && m_increment == 0) FocusDlgItem(kIncrement);
}

void CStakePointListSetup::OnPointChanged(ControlId control, CPointRecord* point) {
  // Both rows send this message, and ShowPointName writes both, so a message from the hidden row
  // must not change the name.
  const bool fromShownRow = (control == kJobPoint && m_source == PointListSource::AnyJobPoint) ||
                            (control == kDesignPoint && m_source == PointListSource::DesignPoints);
  if (!fromShownRow) return;
  if (point) {
    // The rows are rewritten only when the name differs, which leaves the row in use alone when it
    // reports the point already selected.
    if (point->GetName() != m_pointName) {
      m_pointName = point->GetName();
      ShowPointName();
    }
  } else {
    // A row that matches no point clears the name, but the typed text stays in the row, where
    // RefreshPointInfo reads it for its warning.
    m_pointName.clear();
  }
  RefreshPointInfo();
}

void CStakePointListSetup::ShowPointName() {
  m_jobPointRow.SetPointName(m_pointName);
  m_designPointRow.SetPointName(m_pointName);
}

void CStakePointListSetup::RefreshPointInfo() {
  const CPointRecord* point = FindPoint(Wizard().Job().Document(), m_pointName);
  const bool conventional = IsConventionalMode();
  const CurrentSetup& setup = Wizard().Job().Setup();
  // Description and warning exclude each other: a non-empty warning hides the caption and the
  // description, and an empty one brings them back.
  const auto show = [this](const QString& description, const QString& warning) {
    const bool warn = !warning.isEmpty();
    ShowDlgItems({kInfoCaption, kInfoDescription}, !warn);
    SetDlgItemText(kInfoDescription, description);
    ShowDlgItem(kInfoWarning, warn);
    SetDlgItemText(kInfoWarning, warning);
  };
  // Both buttons are enabled whatever the name is; OnNextPoint and OnWizardNext do the checking
  // when pressed.
  EnableDlgItems({kNextPoint, kIdWizardNext}, true);
  if (!point) {
    // m_pointName is empty after an unmatched entry, so the name for the message comes from the
    // edit field of the shown row. A blank field gives no warning at all.
    const QString typed = (m_source == PointListSource::DesignPoints ? m_designPointRow : m_jobPointRow)
                              .GetDlgItemText(kRowEdit)
                              .trimmed();
    show({}, typed.isEmpty() ? QString() : FormatResourceToString(kNotInJob, typed));
    return;
  }
  // Occupied point and backsight matter only in conventional mode with a known backsight. They are
  // compared by address, which works because the name lookup yields the job's own records.
  const bool hasBacksight = conventional && setup.IsBacksightKnown();
  if (hasBacksight && setup.GetOccupiedPoint() == point) {
    show({}, "*** " + LoadResourceString(kIsOccupiedPoint));
  } else if (hasBacksight && setup.GetBacksightPoint() == point) {
    show({}, "** " + LoadResourceString(kIsBacksightPoint));
  } else {
    show(point->GetDescription(), {});
  }
}

void CStakePointListSetup::RefreshCounts() {
  const CSelection& list = GetDesignPointList(Wizard().Job().Document());
  const DesignPointCounts counts = CountDesignPoints(list);
  // The preview is cleared and drawn again from the list, so a point staked since the last call
  // changes its icon and a removed one disappears.
  m_map->ClearPreviewAndRedraw(true);
  for (CPointRecord* point : DesignPointRecords(list)) {
    m_map->AddPreviewPoint(*point, point->IsStaked() ? kStakedIcon : kDesignIcon);
  }
  // An empty list has no extents to zoom to.
  if (counts.total > 0) m_map->ZoomToPreviewExtents(true);
  SetDlgItemText(kTotal, Format("%d", counts.total));
  SetDlgItemText(kRemaining, Format("%d", counts.remaining));
  SetDlgItemText(kStaked, Format("%d", counts.staked));
  SetDlgItemText(kCountCaption, LoadResourceString(kCountCaptionText));
}

void CStakePointListSetup::TakeNextPoint(const NextPoint& next) {
  // A note and a point can come together: after a wrap to the first point the message appears and
  // the page still moves to that point. A note without a point leaves the current name as it is.
  if (const TextId note = NoteText(next.note); note != TextId{}) MessageBoxById(note);
  if (!next.point) return;
  m_pointName = next.point->GetName();
  ShowPointName();
  FocusDlgItem(m_source == PointListSource::DesignPoints ? kDesignPoint : kJobPoint);
  RefreshPointInfo();
}

void CStakePointListSetup::OnNextPoint() {
  // The typed name and increment are fetched first, because the search starts from them. Source
  // and method then select one of four searches, each reporting through TakeNextPoint or a message
  // of its own.
  if (!UpdateData()) return;
  CCorvaneDoc& job = Wizard().Job().Document();
  CPointRecord* current = FindPoint(job, m_pointName);
  GetSettings().m_stake.nextPointChoice = static_cast<int>(m_nextPointMethod);
  const CurrentSetup& setup = job.GetCurrentSetup();
  const CPointRecord* occupied = setup.GetOccupiedPoint();
  const bool byIncrement = m_nextPointMethod == NextPointMethod::ByIncrement;
  // RefreshPointInfo enables the button even for a zero increment, so zero is caught here, before
  // it reaches a search.
  if (byIncrement && m_increment == 0) {
    MessageBoxById(kZeroIncrement);
    FocusDlgItem(kIncrement);
    return;
  }
  if (m_source == PointListSource::AnyJobPoint) {
    if (!current) return;
    if (byIncrement) return TakeNextPoint(FindJobPointByIncrement(job, m_pointName, m_increment));
    // The list outlives a single press, so the search goes on with what earlier presses left. A
    // search over all points each time could swing back and forth: with points at 0, 1 and 3, the
    // nearest to 0 is 1, and the nearest to 1 is 0 again, so 3 would never come up.
    if (!m_remainingJobPointsBuilt) {
      const auto points = job.GetPointDatabase().Points();
      m_remainingJobPoints.assign(points.begin(), points.end());
      m_remainingJobPointsBuilt = true;
    }
    // The occupied point is handed to the search only once the backsight is known; before that the
    // search gets null.
    const NextPoint next =
        FindNearestPoint(m_remainingJobPoints, *current, setup.IsBacksightKnown() ? occupied : nullptr);
    // An exhausted list is built anew at the next press, so the round can start over.
    if (!next.point) m_remainingJobPointsBuilt = false;
    return TakeNextPoint(next);
  }
  const CSelection& list = GetDesignPointList(job);
  if (list.GetCount() == 0) {
    MessageBoxById(kEmptyDesignList);
    FocusDlgItem(kDesignPoint);
    return;
  }
  if (!current) {
    if (!byIncrement) MessageBoxText(FormatResourceToString(kCurrentNotInJob, m_pointName));
    return;
  }
  if (byIncrement) {
    const NextPoint next = FindDesignPointByIncrement(job, list, *current, m_increment, occupied);
    // This message includes the point's name, which TakeNextPoint has no way to fill in, so it is
    // shown here.
    if (next.note == NextPointNote::NoUnstakedLeft) {
      MessageBoxText(FormatResourceToString(kNoUnstakedLeft, m_pointName));
      return;
    }
    return TakeNextPoint(next);
  }
  if (!m_remainingDesignPointsBuilt) {
    m_remainingDesignPoints.clear();
    for (CPointRecord* point : DesignPointRecords(list)) {
      // Only points not yet staked enter the nearest search. The list is kept between presses, as
      // with job points, until it runs out or the design points are managed.
      if (!point->IsStaked()) m_remainingDesignPoints.push_back(point);
    }
    m_remainingDesignPointsBuilt = true;
  }
  const NextPoint next = FindNearestPoint(m_remainingDesignPoints, *current, nullptr);
  if (next.point) return TakeNextPoint(next);
  m_remainingDesignPointsBuilt = false;
  // The search has offered every point it held, but a point passed over is still to stake: the search starts again.
  const std::vector<CPointRecord*> design = DesignPointRecords(list);
  // Separates "passed over" from "finished". If P1 is current, P2 staked and P3 was skipped, P3
  // makes this true and the next press starts a new round. Once P3 is staked too, only the state
  // of P1 decides which of the last two messages appears.
  if (std::ranges::any_of(design, [&](const CPointRecord* point) { return point != current && !point->IsStaked(); })) {
    MessageBoxById(kNoMorePoints);
    return;
  }
  if (current->IsStaked()) {
    MessageBoxById(kNoUnstakedLeftStaked);
  } else {
    MessageBoxText(FormatResourceToString(kNoUnstakedLeft, m_pointName));
  }
}

void CStakePointListSetup::OnSetup() {
  // A new setup can change the setup text and which point is occupied or the backsight, so the
  // page is refreshed when the call reports true.
  if (!RunStakeSetupButton(Wizard().Job(), *this)) return;
  RefreshSetupText();
  RefreshPointInfo();
  RefreshCounts();
}

void CStakePointListSetup::OnManageDesignPoints() {
  CCorvaneDoc& job = Wizard().Job().Document();
  CSelection& list = GetDesignPointList(job);
  CManageDesignPointsDlg dialog(Wizard().Job(), list, this);
  // The result is ignored because the dialog works directly on the job's list: whichever way it
  // closes, the list may have changed.
  std::ignore = dialog.DoModal();
  // The dialog gives back an id, zero for no choice, and the lookup may still find nothing;
  // `chosen` is null in both cases.
  CPointRecord* chosen = dialog.m_chosenPoint ? job.GetPointDatabase().FindPointById(dialog.m_chosenPoint) : nullptr;
  // The first design point serves as a default only while no name is set, so an existing entry is
  // not replaced unasked.
  if (!chosen && m_pointName.isEmpty()) {
    const std::vector<CPointRecord*> points = DesignPointRecords(list);
    if (!points.empty()) chosen = points.front();
  }
  if (chosen) {
    m_pointName = chosen->GetName();
    ShowPointName();
    RefreshPointInfo();
  }
  RefreshCounts();
  // The list for the nearest search was taken from the design points before this edit, so it must
  // be collected again at the next press.
  m_remainingDesignPointsBuilt = false;
}

PageChoice CStakePointListSetup::OnWizardNext() {
  // Each refusal keeps the surveyor on this page, and the wizard's target stays untouched until
  // every check has passed. An already staked point brings a reminder only, and one outside the
  // design list can still be accepted.
  if (!UpdateData()) return kStayOnPage;
  if (m_pointName.isEmpty()) {
    MessageBoxById(kNoPointName);
    return kStayOnPage;
  }
  const JobHandle& job = Wizard().Job();
  CPointRecord* point = FindPoint(job.Document(), m_pointName);
  if (!point) {
    MessageBoxById(kNoSuchPoint);
    return kStayOnPage;
  }
  if (point->IsStaked() && GetSettings().m_stake.remindPointAlreadyStaked) {
    MessageBoxByIdType(kAlreadyStaked, MessageStyle::Information);
  }
  if (m_source == PointListSource::DesignPoints && !GetDesignPointList(job.Document()).Contains(*point) &&
      MessageBoxOptional(kNotADesignPoint, MessageStyle::YesNo) == DialogResult::No) {
    return kStayOnPage;
  }
  if (IsConventionalMode()) {
    // This step can change the station setup, so the setup text and the occupied point are read
    // only afterwards.
    if (!EnsureStationSetup(false)) return kStayOnPage;
    RefreshSetupText();
    const CPointRecord* occupied = job.Setup().GetOccupiedPoint();
    if (occupied == point) {
      MessageBoxById(kOccupiedPoint);
      return kStayOnPage;
    }
    // The address test above finds only the same record. This one also refuses another point at
    // the same place: a horizontal distance of 0.0005 is turned down, 0.002 is accepted.
    if (occupied && std::abs(occupied->GetGridLocation().HorizontalDistanceTo(point->GetGridLocation())) < kOnStation) {
      MessageBoxById(kOnTheOccupiedPoint);
      return kStayOnPage;
    }
  }
  if (!point->HasHorizontal()) {
    MessageBoxById(kNoPosition);
    return kStayOnPage;
  }
  CStakeWizardBaseClass& wizard = Wizard();
  // The target must be set before the turn, which is computed from the location stored here.
  SetPointTarget(wizard, *point);
  TurnTo(wizard, false);
  // Not the name from which new points are numbered: a stake named after its design would follow it in name order.
  StakeMemoryOfTheRun().lastStakeTargetName = m_pointName;
  StakeSettings& stake = GetSettings().m_stake;
  // The increment is saved only here, when the surveyor goes on; source and method were also saved
  // at the moment they were chosen.
  stake.stakePointIncrement = m_increment;
  stake.nextPointChoice = static_cast<int>(m_nextPointMethod);
  stake.setupTypeChoice = static_cast<int>(m_source);
  // Read and cleared in IsPageAvailable when the run comes back after a store.
  m_advanceOnReturn = true;
  if (!IsConventionalMode()) return PageChoice{CStakeGunWithDesignPointGps::kPageId};
  return wizard.SkipsSolutionPage() ? PageChoice{CStakeGun::kPageId} : PageChoice{CStakeSolved::kPageId};
}

bool CStakePointListSetup::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<InstrumentEvent>() == InstrumentEvent::TargetChanged && IsConventionalMode()) {
    // The target can also be changed outside this page, so the row is loaded again from the
    // current state. In other modes the row is not bound to a control and must be left alone.
    m_targetRow.UpdateData(false);
  }
  return false;
}

// The solution page.

void CStakePointListSolved::RefreshSolution() {
  CStakeSolved::RefreshSolution();
  for (CPointRecord* point : DesignPointRecords(GetDesignPointList(Job().Document()))) {
    // The current target gets no list icon here. The comparison is by address, so m_designPoint
    // has to be the job's own record.
    if (point == m_designPoint) continue;
    GetMap().AddPreviewPoint(*point, point->IsStaked() ? kStakedIcon : kDesignIcon);
  }
}

// The GNSS stake page.

QString CStakeGunGpsForPointList::GetDesignPointName() const {
  // The pointer form of the cast gives null in another kind of wizard, and the name is then empty.
  // Otherwise it is the setup page's present name, not a copy taken when the page opened.
  const auto* wizard = dynamic_cast<const CStakePointListWizard*>(GetWizard());
  return wizard ? wizard->m_setup.m_pointName : QString();
}

// The wizard.

CStakePointListWizard::CStakePointListWizard(const JobHandle& job) : CStakeWizardBaseClass(job) {
  SetTitle(LoadResourceString(kTitle));
  m_allowStoreWithoutShot = false;
  // The run resumes with the name the job kept from last time; the destructor writes it back.
  m_setup.m_pointName = GetJobDesignPoints(job.Document()).LastPointListName();
  AddPage(m_setup);
  // The pages are fixed here by the mode at construction. OnWizardNext asks for the mode again and
  // picks a page by id, so the mode must stay the same while the wizard is open.
  if (!IsConventionalMode()) {
    AddPage(m_gpsGun);
    // Returning to the setup page after a store closes the loop, since its entry then asks for the
    // next point.
    m_gpsGun.SetPageAfterStore(CStakePointListSetup::kPageId);
    return;
  }
  AddPage(m_solved);
  AddPage(m_gun);
  m_gun.SetPageAfterStore(CStakePointListSetup::kPageId);
  // The measuring page holds a plain pointer to a member of the same wizard, so the two end
  // together.
  m_gun.m_companionSolutionPage = &m_solved;
}

CStakePointListWizard::~CStakePointListWizard() {
  // The name is kept however the wizard ended, also after a cancel or a run with a preset point.
  GetJobDesignPoints(Job().Document()).SetLastPointListName(m_setup.m_pointName);
}

void CStakePointListWizard::PresetPoint(CPointRecord& point) {
  m_setup.m_pointName = point.GetName();
  SetPointTarget(*this, point);
  // Both measuring pages are told to close, whichever one the mode uses, so a preset run ends
  // after a single point.
  m_gun.m_closeAfterStore = m_gpsGun.m_closeAfterStore = true;
  if (!IsConventionalMode()) {
    // The start page follows the same order of tests as OnWizardNext, which does not run on this
    // path; that is why the target is set above and the turn made below. Call this before DoModal.
    SetStartPage(m_gpsGun);
  } else if (SkipsSolutionPage()) {
    SetStartPage(m_gun);
  } else {
    SetStartPage(m_solved);
  }
  TurnTo(*this, false);
}

void RunStakePointList(const JobHandle& job) {
  // Outside conventional mode a GNSS survey has to be running first; if it does not start, no
  // wizard opens.
  if (!job.Settings().IsConventionalMode() && !StartGnssSurvey(job, 1)) return;
  StakeHandover& handover = GetStakeHandover();
  CStakePointListWizard wizard(job);
  CPointRecord* picked =
      handover.point.isEmpty() ? nullptr : job.Document().GetPointDatabase().FindPointByName(handover.point);
  // With no name handed over, or a name the job does not know, the wizard simply begins on its
  // setup page.
  if (picked) wizard.PresetPoint(*picked);
  // The handover is shared, so the name is used up before the wizard runs; otherwise the next
  // start would jump to the same point again.
  handover.point.clear();
  std::ignore = wizard.DoModal();  // the screen keeps or drops its own work either way
}

}  // namespace corvane
