/*
 * Runs a routine that measures positions with a total station and reports each one's station and
 * offset against a chosen line. The wizard base owns the line and the line page, which writes the
 * keyed start station into that line; the derived wizard adds one measuring page, plain or
 * robotic, and the pages reach the line through a pointer into the wizard. A shot passes from
 * Measure to ComputePositionFromShot, which fills the position and the result that StoreResult
 * later saves. Invalidating the shot and computing again is how the page blocks storing until the
 * next measurement. The plan drawing is a free function, so that the GNSS page can use it too.
 */
#include "corvane/roads/ui/show_station_offset.h"

#include <cmath>
#include <utility>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/point_naming.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/frame/application.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/map_button.h"
#include "corvane/roads/ui/offset_settings.h"
#include "corvane/roads/ui/plan_zoom.h"
#include "corvane/robotic/ui/remote_control.h"
#include "corvane/routines/ui/measure_key_handler.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/program_settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/stake_guidance.h"
#include "corvane/setup/station_readings.h"
#include "corvane/stakeout/ui/gnss/stake_receiver_antenna.h"
#include "corvane/stakeout/ui/wizard/robotic_shot.h"
#include "corvane/stakeout/ui/wizard/stake_store.h"
#include "corvane/stakeout/wizard/stake_measurement.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/precise_timer.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/instruments.h"
#include "jobfile/records/job_records.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

constexpr TextId kTitle{2231};
constexpr unsigned kLinePageHelp = 33343;

constexpr DialogId kGunLayout{222};
constexpr DialogId kRemoteLayout{221};
constexpr ControlId kTarget{2953};
constexpr ControlId kMap{578};
constexpr ControlId kStation{511};
constexpr ControlId kOffset{668};
constexpr ControlId kSide{906};
constexpr ControlId kSegment{1396};
constexpr ControlId kElevation{385};
constexpr ControlId kHorizontalAngle{924};
constexpr ControlId kZenith{880};
constexpr ControlId kSlopeDistance{925};
constexpr ControlId kEdmMode{1224};
constexpr ControlId kMeasure{606};
constexpr ControlId kStore{478};
constexpr TextId kNoDistance{3090};
constexpr TextId kNoShotToStore{2686};
constexpr TextId kTargetHeightChanged{1240};
constexpr TextId kRoutineNote{2091};
constexpr TextId kLineNote{6196};
constexpr TextId kNoDescription{6499};
constexpr IconId kPositionIcon{21444};

constexpr ColorRef kBlue = MakeColor(0, 0, 255);
constexpr ColorRef kRed = MakeColor(255, 0, 0);
constexpr double kZoomMargin = 0.2;
constexpr double kGnssZoomMargin = 0.35;
constexpr double kSameHeight = 0.001;
const QString kNoValue = "---";

[[nodiscard]] QString Text(TextId id) {
  return framework::LoadResourceString(id);
}

// Two operating modes count as conventional; both lead through the setup check when the line page
// is left.
[[nodiscard]] bool IsConventionalMode() {
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  return mode == OperatingMode::Conventional || mode == OperatingMode::ConventionalOnly;
}

/// The start station keyed last, for the next run of the routine; offset staking's line page keeps the same one.
double& RememberedStartStation() {
  // A reference into the staking memory is returned, so assigning to the call's result is what
  // saves the value.
  return StakeMemoryOfTheRun().offsetStake.startStation;
}

}  // namespace

// ---- The line page ----

CShowStationOffsetPickupLine::CShowStationOffsetPickupLine() {
  SetHelpId(kLinePageHelp);
  // Measuring against the line only reads its points, so a setup on one of them stays in force.
  m_checkLinePoints = false;
}

CPolyRecord& CShowStationOffsetPickupLine::Line() const {
  // Needs m_pLine, which the wizard's constructor sets before it adds the page; there is no check
  // for null.
  return *m_pLine;
}

const JobHandle& CShowStationOffsetPickupLine::Job() const {
  // The reference cast throws std::bad_cast under a wizard of another kind, so the page works only
  // inside a ShowStationOffsetWizardBase.
  return dynamic_cast<const ShowStationOffsetWizardBase&>(*GetWizard()).Job();
}

// Leaves the page only when the fields are good and, where the setup is shown in a conventional
// mode, a setup is in force. The line has its new start station before the setup check runs; the
// remembered value is written only once the page is really being left.
PageChoice CShowStationOffsetPickupLine::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  // An unset field leaves the line's own start station alone, and an equal value skips the write.
  if (IsSet(m_startStation) && Line().GetStartStation() != m_startStation) Line().SetStartStation(m_startStation);
  // The routine measures from the setup in force, so one made here goes straight on to measuring.
  if (m_showSetup && IsConventionalMode() && !EnsureStationSetup(false)) return kStayOnPage;
  RefreshSetupText();
  RememberedStartStation() = m_startStation;
  return kAdjacentPage;
}

// ---- The measuring page ----

CShowStationOffsetGun::CShowStationOffsetGun() : CShowStationOffsetGun(kGunLayout) {}

// The layout is a parameter so that the robotic page can reuse this class with its own dialog. The
// button handlers call virtual methods, so a derived page's Measure or StoreResult runs for the
// same buttons.
CShowStationOffsetGun::CShowStationOffsetGun(DialogId layout) : CWizardCEPage(layout) {
  m_map.SetDisplayFlags(false, true);
  OnClick(kMeasure, [this] { Measure(); });
  OnClick(kStore, [this] { StoreResult(); });
  OnMessage(CEdmModeButton::kMsgEdmModeChanged, [this](Param, Param mode) {
    OnEdmModeChosen(*mode.As<const CEdmMode*>());
    return true;
  });
  // During construction this virtual call reaches only this class's version, whatever page is
  // being built; CShowStationOffsetRemote makes a call of its own at the end of its constructor.
  ResetResults();
}

CShowStationOffsetGun::~CShowStationOffsetGun() = default;

const JobHandle& CShowStationOffsetGun::Job() const {
  return dynamic_cast<const ShowStationOffsetWizardBase&>(*GetWizard()).Job();
}

// The text rows are tied to strings by pointer, so a changed string shows only at the next
// loading. Saving reads the target row even while tracking; only loading it is skipped then.
void CShowStationOffsetGun::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  // While tracking, the instrument's own target reports keep the row up to date.
  if (dx.IsSaving() || !m_measuring) DDX_CompoundControl(dx, kTarget, m_targetRow);
  DDX_Control(dx, kMap, m_map);
  DDX_EdmModeButton(dx, kEdmMode, m_edmButton, m_edmMode);
  // The first entry spells out std::pair so that the element type can be deduced; the braced
  // entries after it take that type.
  for (const auto& [id, text] : {std::pair{kStation, &m_result.stationText},
                                 {kOffset, &m_result.offsetText},
                                 {kSide, &m_result.sideText},
                                 {kSegment, &m_result.segmentText},
                                 {kElevation, &m_result.elevationText},
                                 {kHorizontalAngle, &m_horizontalAngle},
                                 {kZenith, &m_zenith},
                                 {kSlopeDistance, &m_slopeDistance}}) {
    DDX_Text(dx, id, *text);
  }
}

void CShowStationOffsetGun::ResetResults() {
  // The whole result is replaced first, so the placeholder texts have to be set after it.
  m_result = {};
  m_result.stationText = m_result.offsetText = m_result.segmentText = m_result.elevationText = kNoValue;
  m_result.description = Text(kNoDescription);
  m_horizontalAngle = m_zenith = m_slopeDistance = kNoValue;
  m_shot.Invalidate();
  m_position = CLocation::InitNull();
  // With these two back at their starting values, the next plan is drawn as the page's first one.
  m_lastZoomDistance = 0.0;
  m_firstDrawDone = false;
}

bool CShowStationOffsetGun::IsPageAvailable(bool forward) {
  const framework::CWaitCursor wait;
  // The instrument's events, such as another target, come to the page.
  SetAppWindow();
  // Results are dropped on coming back as well as on going forward, so a shot computed with an
  // earlier line or start station cannot be stored against the new one.
  ResetResults();
  // Only a forward arrival queues the notes, replacing any still waiting. They reach the job with
  // the first point whose prompt is confirmed, so a run without one leaves no notes.
  if (forward) m_pendingNotes = {Text(kRoutineNote), Format(Text(kLineNote), m_pLine ? m_pLine->GetName() : QString())};
  if (GetSettings().m_stake.startCoarse && !iGetCaps(iGetInstrument(), InstCaps::KeepsEdmModeForStaking)) {
    // Staking starts coarse only where the instrument takes it; the mode read next shows what it took.
    std::ignore = iSetToFastEdmMode(iGetInstrument());
  }
  ReadEdmMode();
  LoadControls();
  UpdatePreviews();
  // The flag stays set until ReleaseMeasureKey, so a second arrival without a leave in between
  // does not register the page twice.
  if (!m_measureKeyRegistered) GetMeasureKeyHandler().RegisterDialog(*this, kMeasure, MeasureKey::First);
  m_measureKeyRegistered = true;
  return true;
}

PageChoice CShowStationOffsetGun::OnWizardBack() {
  std::ignore = UpdateDataWithMode(false);  // quiet: OK or Next says which field is bad
  return CWizardCEPage::OnWizardBack();
}

void CShowStationOffsetGun::ReleaseMeasureKey() {
  // The flag is cleared as it is tested, so leaving the page and then destroying it unregisters
  // once.
  if (std::exchange(m_measureKeyRegistered, false)) GetMeasureKeyHandler().UnregisterDialog(*this);
}

void CShowStationOffsetGun::OnLeave() {
  ReleaseMeasureKey();
  CWizardCEPage::OnLeave();
}

void CShowStationOffsetGun::OnDestroy() {
  ReleaseMeasureKey();
  CWizardCEPage::OnDestroy();
}

bool CShowStationOffsetGun::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<InstrumentEvent>() == InstrumentEvent::TargetChanged && !m_measuring) m_targetRow.UpdateData(false);
  return false;
}

void CShowStationOffsetGun::ReadEdmMode() {
  // If the instrument gives no mode, the last known one stays on the button.
  if (const std::optional<CEdmMode> mode = iGetEdmMode(iGetInstrument())) m_edmMode = *mode;
}

bool CShowStationOffsetGun::CanCloseAll(bool opening) {
  // A dialog opened over the page, such as the program settings, pauses the measuring until it closes.
  if (opening) {
    StopMeasuring();
  } else {
    // The dialog may have changed the instrument's mode, so the button is refreshed before
    // measuring resumes. On the plain page StartMeasuring does nothing.
    ReadEdmMode();
    m_edmButton.SetMode(m_edmMode);
    StartMeasuring();
  }
  return CWizardCEPage::CanCloseAll(opening);
}

// Decides whether m_shot can be computed or stored. An unset or zero slope distance counts as no
// shot, so a reading of angles alone does not pass.
bool CShowStationOffsetGun::HasShotDistance() const {
  return IsSet(m_shot.m_reducedSlopeDistance) && m_shot.m_reducedSlopeDistance > 0;
}

// The reading goes into a local first and replaces m_shot only once it proves to have a distance.
// A cancelled attempt, or one without a distance, therefore leaves the earlier shot and its
// results ready to store.
void CShowStationOffsetGun::Measure() {
  const framework::CWaitCursor wait;
  if (!UpdateData()) return;
  CShotData shot(kShotEverything);
  if (!CCorvaneApp::TakeShot(shot, false, true, false, true, Job().Document().GetNextPointName({}))) return;
  if (!IsSet(shot.m_reducedSlopeDistance) || shot.m_reducedSlopeDistance <= 0) {
    MessageBoxById(kNoDistance);
    return;
  }
  m_shot = shot;
  ComputePositionFromShot();
}

// Serves both a new shot and a dropped one. Without a distance, a station or a line it blanks the
// angle and distance rows and returns before touching m_position or m_result, so the last station
// and offset stay on the page and the plan.
void CShowStationOffsetGun::ComputePositionFromShot() {
  const std::optional<StakeStation> station = GetStakeStation(Job().Setup());
  if (!HasShotDistance() || !station || !m_pLine) {
    m_horizontalAngle = m_zenith = m_slopeDistance = kNoValue;
    LoadControls();
    return;
  }
  m_horizontalAngle = FormatAngleDefault(m_shot.m_reducedHorizontalAngle);
  m_zenith = FormatAngleDefault(m_shot.m_reducedZenithAngle);
  m_slopeDistance = FormatOffsetDistance(m_shot.m_reducedSlopeDistance);
  // The position comes first because the station and offset are computed from it; the controls and
  // the plan follow once both are known.
  m_position = LocateShotRod(*station, m_shot);
  ComputeLineStationOffset(*m_pLine, m_position, GetSettings().m_stake.GetLineTolerance(), m_result);
  // The target height in force at the computation is kept so that StoreResult can notice a later
  // change.
  m_shotTargetHeight = station->targetHeight;
  LoadControls();
  UpdatePreviews();
}

void DrawStationOffsetPlan(CMiniPreviewMapCtrl& map, const CPolyRecord* line, const CLocation& position,
                           const LineStationOffset& result, PlanRoom room, double& lastZoomDistance, bool& drawn) {
  if (line && !line->IsEmpty()) map.AddPreviewSet(*line, kBlue, 2);
  if (!std::exchange(drawn, true)) map.SetRenderOnViewChange();
  if (position.HasPosition()) map.AddPreviewLocation(position, kPositionIcon);
  // Without a position or its foot there is nothing to zoom to, and a null line must not get past
  // here, because its stations are read below.
  if (!position.HasPosition() || !result.foot.HasPosition() || !line) {
    map.ResetView();
    lastZoomDistance = 0.0;
    return;
  }
  const double start = line->GetStartStation();
  const double end = line->GetEndStation();
  const double station = result.station;
  // Stations may fall along the line, so "past the end" depends on the direction. On a line from
  // 100 to 200, station 230 lies past the end and 80 before the start; on one from 200 to 100, 80
  // lies past the end and 230 before the start. In these cases an extra line joins the nearer end
  // to the foot, which lies outside the line.
  const bool increasing = start < end;
  if ((increasing && station > end) || (!increasing && station < end)) {
    map.AddPreviewLine(std::make_unique<CLineSegment>(line->GetEndLocation(), result.foot), kRed, 1);
  }
  if ((increasing && station < start) || (!increasing && station > start)) {
    map.AddPreviewLine(std::make_unique<CLineSegment>(line->GetStartLocation(), result.foot), kRed, 1);
  }
  // This leg shows the offset itself and is drawn whether or not the foot lies within the line.
  map.AddPreviewLine(std::make_unique<CLineSegment>(position, result.foot), kRed, 1);
  ZoomPlanToFoot(map, position, result.foot, room == PlanRoom::Gnss ? kGnssZoomMargin : kZoomMargin, lastZoomDistance);
}

void CShowStationOffsetGun::UpdatePreviews() {
  // A call made before the window exists has no map to draw on.
  if (!IsWindow()) return;
  // DrawStationOffsetPlan only adds, so without this clearing the lines to earlier feet would pile
  // up.
  m_map.ClearPreviewAndRedraw(true);
  DrawStationSetupOnMap(m_map, true);
  DrawStationOffsetPlan(m_map, m_pLine, m_position, m_result, PlanRoom::Instrument, m_lastZoomDistance,
                        m_firstDrawDone);
}

// Checks the shot, asks for the point's data, then writes the notes and the stake. A refused
// prompt or a failed store leaves m_shot valid, so the same measurement can be stored at another
// try.
void CShowStationOffsetGun::StoreResult() {
  CCorvaneDoc& job = Job().Document();
  const QString name = MakeDerivedPointName(job, {}, job.NextNames().currentPoint);
  if (!UpdateData() || !m_pLine) return;
  if (!HasShotDistance()) {
    MessageBoxById(kNoShotToStore);
    return;
  }
  CurrentSetup& setup = job.GetCurrentSetup();
  const double targetHeight = setup.GetTargetHeight();
  // The position was computed with the target height of its time, so a changed height makes it
  // unusable. A shot at 1.500 with the height now 1.800 differs by 0.300 and must be measured
  // again; 1.5005 is within 0.001 and passes. If either height is unset the comparison is skipped.
  if (IsSet(targetHeight) && IsSet(m_shotTargetHeight) && std::abs(targetHeight - m_shotTargetHeight) > kSameHeight) {
    MessageBoxById(kTargetHeightChanged);
    m_shot.Invalidate();
    ComputePositionFromShot();
    return;
  }
  CNewStakeoutLinePoint stake(job, name, m_result.description, m_shot);
  stake.m_target = setup.GetCurrentTarget();
  if (!JobPointStore(job).PromptForPointData(stake)) return;
  // Program notes of the routine; the store that follows says when the job cannot be written.
  while (!m_pendingNotes.isEmpty()) std::ignore = job.AddNote(NoteType::Program, m_pendingNotes.takeFirst());
  // There is no design position to compare with, so the measured values serve as both design and
  // staked. A point at station 125.4 and offset 2.1 gets 125.4 and 2.1 on both sides, a difference
  // of zero.
  stake.m_designStation = stake.m_asStakedStation = m_result.station;
  stake.m_designOffset = stake.m_asStakedOffset = m_result.offset;
  stake.m_designLocation = CLocation::InitNull();
  stake.SetDesignRecord(m_pLine->GetRecordDbId());
  stake.m_location = m_position;
  if (!StoreStakeOrSaySo(job, stake)) return;
  // The names move on only after the store has succeeded. The stake's name is used because the
  // prompt works on the stake and may have changed it; the next store derives its name from this
  // one.
  job.m_lastPointName = stake.m_name;
  job.NextNames().currentPoint = stake.m_name;
  // The next store needs a new measurement.
  m_shot.Invalidate();
  ComputePositionFromShot();
}

// Continuous measuring stops around the change. If the instrument refuses the mode, m_edmMode is
// unchanged and setting it on the button takes the choice back; the shot is dropped in either
// case.
void CShowStationOffsetGun::OnEdmModeChosen(const CEdmMode& mode) {
  const framework::CWaitCursor wait;
  StopMeasuring();
  if (iSetEdmMode(iGetInstrument(), mode)) {
    m_edmMode = mode;
  } else {
    PlayFeedbackSound(FeedbackSound::Error);
  }
  m_edmButton.SetMode(m_edmMode);
  m_shot.Invalidate();
  ComputePositionFromShot();
  StartMeasuring();
}

// ---- The robotic measuring page ----

CShowStationOffsetRemote::CShowStationOffsetRemote(const JobHandle& job)
    : RoboticOffsetPage(kRemoteLayout), m_lastTargetType(job.Setup().GetCurrentTargetType()) {
  // Without a shot the raw observation is dropped, so that nothing stale is stored.
  m_prism.m_onNoShot = [this] {
    m_shot.Invalidate();
    ComputePositionFromShot();
  };
  ResetResults();
}

bool CShowStationOffsetRemote::IsPageAvailable(bool forward) {
  // The page hears of targets only while it shows: one chosen on the line page counts from here.
  m_lastTargetType = Job().Setup().GetCurrentTargetType();
  return RoboticOffsetPage::IsPageAvailable(forward);
}

bool CShowStationOffsetRemote::OnInstrumentMessage(Param code, Param value) {
  if (code.As<InstrumentEvent>() != InstrumentEvent::TargetChanged) return false;
  // The qualified call goes straight to the plain page's handling, which refreshes the target row,
  // and passes over any version in RoboticOffsetPage.
  std::ignore = CShowStationOffsetGun::OnInstrumentMessage(code, value);
  const auto type = value.As<TargetTypes>();
  // A robotic instrument that keeps its own settings needs them again for a target of another kind.
  if (iGetCaps(iGetInstrument(), InstCaps::ExchangesSettings) && type != m_lastTargetType && m_prism.IsRunning()) {
    const framework::CWaitCursor wait;
    iSendSettingsToInstrument(iGetInstrument());
  }
  // Kept even when nothing was sent, so the next report is compared with the target now in use and
  // a repeat of the same kind counts as no change.
  m_lastTargetType = type;
  return false;
}

// ---- The wizard ----

ShowStationOffsetWizardBase::ShowStationOffsetWizardBase(const JobHandle& job) : m_job(job) {
  // With nothing remembered, the line stays new and empty.
  if (!RememberedLine().IsEmpty()) m_line.ShareData(RememberedLine());
  // The pointer is set before the page is added because Line() uses it unchecked. m_line is
  // declared before m_linePage and so outlives it.
  m_linePage.m_pLine = &m_line;
  AddPage(m_linePage);
  SetTitle(Text(kTitle));
  ShowSettingsButton();
  // TellsPageOfConfirmedSettings is asked at the click, when the derived wizard is complete; asked
  // in this constructor it would give the base's answer, false.
  OnClick(kIdSettings, [this] {
    constexpr std::uint32_t kPages =
        settings_pages::kStakeout | settings_pages::kPointNaming | settings_pages::kCompass;
    // The measuring page pauses under them and then shows what they decide, such as measuring on demand.
    std::ignore = RunSettingsOverMeasuringPage(m_job, kPages, GetCurrentPage(), TellsPageOfConfirmedSettings());
  });
}

ShowStationOffsetWizardBase::~ShowStationOffsetWizardBase() {
  // Runs however the dialog ended, cancelled or not, so the next run starts from this line.
  RememberedLine().ShareData(m_line);
}

CShowStationOffsetWizard::CShowStationOffsetWizard(const JobHandle& job) : ShowStationOffsetWizardBase(job) {
  // The choice is made once, at construction. Both kinds of page are held through the plain page's
  // type, so what follows is the same for either.
  if (iGetCaps(iGetInstrument(), InstCaps::RemoteControl)) {
    m_measure = std::make_unique<CShowStationOffsetRemote>(job);
  } else {
    m_measure = std::make_unique<CShowStationOffsetGun>();
  }
  // m_line belongs to the base class and is destroyed after m_measure, so the pointer holds for
  // the page's whole life.
  m_measure->m_pLine = &m_line;
  AddPage(*m_measure);
}

CShowStationOffsetWizard::~CShowStationOffsetWizard() = default;

}  // namespace corvane
