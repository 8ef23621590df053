/*
 * Chooses the line to stake, hands it to a measuring page and remembers it for the next run. The
 * setup page and the measuring page work on one set of values, which the wizard itself inherits,
 * so the line that Next stores is the one being staked. A line arrives in one of two ways: entered
 * on the setup page, or picked on the map and preset before the dialog opens, in which case the
 * wizard starts on the measuring page. Both ways also write the run's stake memory, from which the
 * setup page restores its fields.
 */
#include "corvane/stakeout/ui/polyline/stake_to_polyline_wizard.h"

#include <cmath>

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/document/job_document.h"
#include "corvane/format/angle_format.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/gnss/ui/quickstart/start_gnss_survey.h"
#include "corvane/gnss/ui/survey/gnss_measuring_link.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/remembered_line.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/stake_handover.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/station_readings.h"
#include "corvane/stakeout/ui/gnss/stake_receiver_antenna.h"
#include "corvane/stakeout/ui/polyline/stake_to_polyline_gps.h"
#include "corvane/stakeout/ui/polyline/stake_to_polyline_gun.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr ControlId kMode{1118};
constexpr ControlId kLine{1255};
constexpr ControlId kStartPoint{983};
constexpr ControlId kSecondPoint{348};
constexpr ControlId kStartStation{555};
constexpr ControlId kSetupText{465};
constexpr ControlId kSetup{334};

constexpr TextId kPolylineMode{4249};
constexpr TextId kStraightLineMode{4250};
constexpr TextId kTitle{1910};
constexpr TextId kLineNote{6196};
constexpr TextId kAlongDirectionName{7234};
constexpr TextId kThroughPointsName{7235};
constexpr TextId kLineTooShort{1778};
constexpr TextId kProfileStartsElsewhere{7825};
constexpr TextId kPointsTogether{1141};

/// The argument of the survey start that a stake routine gives.
constexpr int kStakeSurveyStart = 1;
constexpr double kShortestLine = 0.001;
// Stations closer than this count as equal: 100.0004 agrees with 100, 100.002 does not.
constexpr double kStationsAgree = 0.001;
/// A line along a direction runs this far from its start point.
constexpr double kDirectionLineLength = 1000.0;

bool IsConventionalMode() {
  const OperatingMode mode = GetSettings().m_general.operatingMode;
  return mode == OperatingMode::Conventional || mode == OperatingMode::ConventionalOnly;
}

// Callers check the result for null before they use the point.
CPointRecord* FindPoint(const CCorvaneDoc& job, const QString& name) {
  return job.GetPointDatabase().FindPointByName(name);
}

}  // namespace

// The setup page.

CStakeToPolylineSetup::CStakeToPolylineSetup(const JobHandle& job, StakeToPolylineValues& values)
    : CWizardCEPage(kPageId), m_job(job), m_data(values) {
  // The fields are restored here, but the mode only in OnInitDialog. A preset runs between the
  // two, so it can overwrite the fields directly but has to put its mode into the memory as well.
  const StakeLineValues& remembered = StakeMemoryOfTheRun().stakeLine;
  m_startPointName = remembered.startPointName;
  m_secondPointName = remembered.secondPointName;
  m_direction = remembered.direction;
  m_secondPointGiven = remembered.secondPointGiven;
  m_startStation = remembered.startStation;
  m_modeButton.AddItem(LoadResourceString(kPolylineMode), static_cast<int>(Mode::Polyline));
  m_modeButton.AddItem(LoadResourceString(kStraightLineMode), static_cast<int>(Mode::StraightLine));
  // Staking to the line only reads its points, so a setup on one of them stays in force.
  m_lineRow.m_bCheckLinePoints = false;
  // The points of a straight line may be made where the map snaps to a line of the job or of a base map.
  m_startRow.m_bMapPickBaseMaps = true;
  m_secondRow.m_bMapPickBaseMaps = true;
  OnClick(kSetup, [this] { OnSetup(); });
  OnMessage(kMsgOptionChanged, [this](Param item, Param control) {
    // Ignored until OnInitDialog has set up the controls, so that selecting the remembered mode
    // there does not switch the rows early.
    if (control.As<ControlId>() == kMode && m_controlsReady) {
      m_mode = static_cast<Mode>(item.As<int>());
      ShowModeControls();
    }
    return true;
  });
  OnMessage(kMsgRowLineChanged, [this](Param control, Param line) {
    const auto* polyline = line.As<const CPolyRecord*>();
    // Choosing another line replaces the start station, in the member and in its row, with the
    // line's own; a station typed before that is lost. A null line changes nothing.
    if (control.As<ControlId>() == kLine && polyline) {
      m_startStation = polyline->GetStartStation();
      m_stationRow.SetStation(m_startStation);
    }
    return true;
  });
}

void CStakeToPolylineSetup::OnInitDialog() {
  // Replaces whatever m_mode held, including the mode set by a preset. Kind 0 gives a polyline,
  // any other value a straight line.
  m_mode = StakeMemoryOfTheRun().stakeLine.kind != 0 ? Mode::StraightLine : Mode::Polyline;
  if (!RememberedLine().IsEmpty()) m_chosenLine.ShareData(RememberedLine());
  m_modeButton.SetSelectedId(static_cast<int>(m_mode));
  CWizardCEPage::OnInitDialog();
  m_controlsReady = true;
  if (GetSettings().m_general.operatingMode == OperatingMode::Gnss)
    NameSetupButtonForTheAntenna(*this, kSetup, TextId{3275});
  ShowModeControls();
}

void CStakeToPolylineSetup::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Text(dx, kSetupText, m_setupText);
  DDX_SimpleScrollButton(dx, kMode, m_modeButton);
  const bool saving = dx.IsSaving();
  // The button is exchanged first because its current item decides which rows are read. Loading
  // fills the rows of both modes, so a later switch only has to show them; saving reads the rows
  // of the chosen mode alone, so the hidden ones can neither hold up Next nor overwrite their
  // members.
  const bool straight = m_modeButton.GetCurrentItemId() == static_cast<int>(Mode::StraightLine);
  if (!saving || straight) {
    DDX_CompoundText(dx, kStartPoint, m_startRow, m_startPointName);
    DDX_CompoundTextValue(dx, kSecondPoint, m_secondRow, m_secondPointName, m_direction, m_secondPointGiven);
  }
  if (!saving || !straight) DDX_CompoundLine(dx, kLine, m_lineRow, m_chosenLine);
  DDX_CompoundDouble(dx, kStartStation, m_stationRow, m_startStation);
}

void CStakeToPolylineSetup::ShowModeControls() {
  const bool straight = m_mode == Mode::StraightLine;
  ShowDlgItem(kLine, !straight);
  ShowDlgItems({kStartPoint, kSecondPoint}, straight);
}

void CStakeToPolylineSetup::RefreshSetupText() {
  m_setupText = GetCurrentSetupText(m_job.Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
}

bool CStakeToPolylineSetup::IsPageAvailable(bool forward) {
  // On the way back the controls are filled again from the members; before the window exists there
  // are none to fill.
  if (!forward && IsWindow()) LoadControls();
  RefreshSetupText();
  ShowModeControls();
  return true;
}

void CStakeToPolylineSetup::OnSetup() {
  if (RunStakeSetupButton(m_job, *this)) RefreshSetupText();
}

bool CStakeToPolylineSetup::TakePolyline() {
  // Below this length a line has no usable direction for stations and offsets.
  if (std::abs(m_chosenLine.GetLength()) < kShortestLine) {
    MessageBoxById(kLineTooShort);
    FocusDlgItem(kLine);
    return false;
  }
  const CSegment* horizontal = m_chosenLine.GetFirstSegment();
  const CSegment* vertical = m_chosenLine.GetFirstVerticalSegment();
  // One start station is applied to the whole line later, so an alignment whose profile starts
  // elsewhere is refused: horizontal from 0 with vertical from 100 stops here, a difference of
  // 0.0005 passes. Without a profile there is nothing to compare.
  if (m_chosenLine.IsAlignmentRecord() && horizontal && vertical &&
      std::abs(horizontal->GetStartStation() - vertical->GetStartStation()) >= kStationsAgree) {
    MessageBoxText(LoadResourceString(kProfileStartsElsewhere));
    FocusDlgItem(kLine);
    return false;
  }
  m_data.m_values.m_stakeLine.SetPolyline(m_chosenLine);
  return true;
}

bool CStakeToPolylineSetup::BuildStraightLine() {
  // A name that finds no point ends the build with false, which keeps the wizard on this page and
  // the stake line as it was.
  CPointRecord* start = FindPoint(m_job.Document(), m_startPointName);
  if (!start) return false;
  CPolyRecord built(PolyKind::Alignment, PolyStorage::Temporary);
  // Without a second point the direction alone defines the line. No distance check is needed in
  // this branch, because the segment has a fixed length.
  if (!m_secondPointGiven) {
    built.AppendLocation(start->GetGridLocation());
    built.SetStartLocation(start->GetGridLocation());
    built.AppendSegment(std::make_unique<CLineSegment>(start->GetGridLocation(), m_direction, kDirectionLineLength));
    built.SetName(FormatResourceToString(kAlongDirectionName, start->GetName(),
                                         FormatDirection(m_direction, GetSettings().m_units.direction)));
  } else {
    CPointRecord* second = FindPoint(m_job.Document(), m_secondPointName);
    if (!second) return false;
    // Only the distance in plan counts: two points 0.0004 apart are refused even if one lies 5
    // above the other, while a distance of 0.001 is enough.
    if (std::abs(start->GetGridLocation().HorizontalDistanceTo(second->GetGridLocation())) < kShortestLine) {
      MessageBoxById(kPointsTogether);
      FocusDlgItem(kSecondPoint);
      return false;
    }
    built.AppendLocation(start->GetGridLocation());
    built.SetStartLocation(start->GetGridLocation());
    built.AppendSegment(std::make_unique<CLineSegment>(start->GetGridLocation(), second->GetGridLocation()));
    built.SetName(FormatResourceToString(kThroughPointsName, start->GetName(), second->GetName()));
  }
  // The built line ends with this function, so the stake line takes a copy. The name is set on
  // that copy explicitly, since OnWizardNext reads it from there for the notes.
  m_data.m_values.m_stakeLine.TakeCopyOf(built);
  m_data.m_values.m_stakeLine.GetPolyline().SetName(built.GetName());
  return true;
}

// Must run after the stake line is filled, because the kind and the polyline are read from it and
// not from the page. A straight line therefore becomes the remembered line too, and the next setup
// page loads it into its line row.
void CStakeToPolylineSetup::Remember() {
  StakeLineValues& remembered = StakeMemoryOfTheRun().stakeLine;
  remembered.startPointName = m_startPointName;
  remembered.startStation = m_startStation;
  remembered.direction = m_direction;
  remembered.secondPointGiven = m_secondPointGiven;
  remembered.secondPointName = m_secondPointName;
  remembered.kind = static_cast<int>(m_data.m_values.m_stakeLine.GetKind());
  RememberedLine().ShareData(m_data.m_values.m_stakeLine.GetPolyline());
}

PageChoice CStakeToPolylineSetup::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  // Asked before the line is taken, so a declined station setup leaves the stake line and the
  // memory untouched.
  if (IsConventionalMode() && !EnsureStationSetup(false)) return kStayOnPage;
  RefreshSetupText();
  m_mode = static_cast<Mode>(m_modeButton.GetCurrentItemId());
  if (!(m_mode == Mode::Polyline ? TakePolyline() : BuildStraightLine())) return kStayOnPage;
  // The station on the page wins over the line's own: a polyline that starts at 100 is staked from
  // 0 if 0 was entered.
  m_data.m_values.m_stakeLine.SetStartStation(m_startStation);
  Remember();
  SaveControlStates();
  auto* wizard = dynamic_cast<CStakeWizardBaseClass*>(GetWizard());
  if (wizard) {
    // Cleared first, so that going back and pressing Next again does not repeat the title and line
    // notes.
    wizard->m_pendingNotes.clear();
    wizard->m_pendingNotes.push_back(LoadResourceString(kTitle));
    wizard->m_pendingNotes.push_back(
        FormatResourceToString(kLineNote, m_data.m_values.m_stakeLine.GetPolyline().GetName()));
  }
  return m_nextPageId ? PageChoice{m_nextPageId} : kStayOnPage;
}

// The wizards.

CStakeToPolylineWizardBaseClass::CStakeToPolylineWizardBaseClass(const JobHandle& job)
    : CStakeWizardBaseClass(job), m_setup(job, *this) {
  // The setup page could be given *this because base classes, the shared values among them, are
  // complete before members are built. The measuring page follows from the derived constructor,
  // after the setup page.
  SetTitle(LoadResourceString(kTitle));
  AddPage(m_setup);
}

CStakeToPolylineWizardBaseClass::~CStakeToPolylineWizardBaseClass() = default;

void CStakeToPolylineWizardBaseClass::PresetPolyline(const CPolyRecord& polyline) {
  m_setup.m_mode = CStakeToPolylineSetup::Mode::Polyline;
  StakeMemoryOfTheRun().stakeLine.kind = 0;
  m_stakeLine.SetPolyline(polyline);
  m_stakeLine.SetStartStation(polyline.GetStartStation());
  // The setup page, should the surveyor go back to it, shows the picked line with its own stations: a start station
  // of an earlier run would renumber it on Next.
  m_setup.m_startStation = polyline.GetStartStation();
  // OnInitDialog fills the line row from the remembered line, so the picked polyline has to be
  // stored there to appear on going back.
  RememberedLine().ShareData(polyline);
  // A virtual call into the derived wizard, which owns the measuring page; presets are therefore
  // for a fully constructed wizard, not for a constructor.
  StartOnMeasuringPage();
}

void CStakeToPolylineWizardBaseClass::PresetTwoPoints(CPointRecord& first, CPointRecord& second) {
  m_setup.m_mode = CStakeToPolylineSetup::Mode::StraightLine;
  StakeLineValues& remembered = StakeMemoryOfTheRun().stakeLine;
  // Without this, OnInitDialog would open the setup page in the mode of an earlier run.
  remembered.kind = 1;
  m_setup.m_startPointName = first.GetName();
  m_setup.m_secondPointName = second.GetName();
  // Shown again on going back: the line through both points from station 0, not a direction of an earlier run.
  m_setup.m_secondPointGiven = true;
  m_setup.m_startStation = 0;
  m_stakeLine.SetTwoPoints(first, second);
  m_stakeLine.SetStartStation(0);
  remembered.startStation = 0;
  remembered.secondPointGiven = true;
  remembered.startPointName = first.GetName();
  // With its second point, so that the next line-based routine offers the line picked, not one through a point of
  // an earlier run.
  remembered.secondPointName = second.GetName();
  StartOnMeasuringPage();
}

CStakeToPolylineGunWizard::CStakeToPolylineGunWizard(const JobHandle& job) : CStakeToPolylineWizardBaseClass(job) {
  m_gun = std::make_unique<CStakeToPolylineGun>(*this);
  m_remote = std::make_unique<CStakeToPolylineRemote>(*this);
  m_shot.Invalidate();
  // Both pages are created, but only the one that suits the instrument is added and linked to the
  // setup page by its ids.
  if (iGetCaps(iGetInstrument(), InstCaps::RemoteControl)) {
    AddPage(*m_remote);
    m_setup.m_nextPageId = CStakeToPolylineRemote::kPageId;
    m_remote->m_backPageId = CStakeToPolylineSetup::kPageId;
  } else {
    AddPage(*m_gun);
    m_setup.m_nextPageId = CStakeToPolylineGun::kPageId;
    m_gun->m_backPageId = CStakeToPolylineSetup::kPageId;
  }
}

// Defined here, where the page types are complete; the header only declares them, and unique_ptr
// needs the full type to delete them.
CStakeToPolylineGunWizard::~CStakeToPolylineGunWizard() = default;

CWizardCEPage& CStakeToPolylineGunWizard::GetMeasuringPage() {
  // Has to make the same choice as the constructor, since only the page chosen there belongs to
  // the wizard.
  if (iGetCaps(iGetInstrument(), InstCaps::RemoteControl)) return *m_remote;
  return *m_gun;
}

void CStakeToPolylineGunWizard::StartOnMeasuringPage() {
  SetStartPage(GetMeasuringPage());
}

CStakeToPolylineGpsWizard::CStakeToPolylineGpsWizard(const JobHandle& job)
    : CStakeToPolylineWizardBaseClass(job), m_stakePoint(job.Document()) {
  m_stakePoint.m_kind = GnssPointKind::Stakeout;
  const bool bubble = rtkGetCaps(ActiveReceiver(), rtkReceiverCaps::BubbleLevel) != 0;
  // The page and the setup page's next id must use the same layout, or Next would name a page that
  // was not added.
  const DialogId layout = bubble ? CStakeToPolylineGps::kBubblePageId : CStakeToPolylineGps::kPageId;
  m_gps = std::make_unique<CStakeToPolylineGps>(*this, layout);
  AddPage(*m_gps);
  m_setup.m_nextPageId = layout;
  m_gps->m_backPageId = CStakeToPolylineSetup::kPageId;
}

CStakeToPolylineGpsWizard::~CStakeToPolylineGpsWizard() = default;

CWizardCEPage& CStakeToPolylineGpsWizard::GetMeasuringPage() {
  return *m_gps;
}

void CStakeToPolylineGpsWizard::StartOnMeasuringPage() {
  SetStartPage(*m_gps);
}

namespace {

/// Starts the wizard on what the map picked: a polyline, or two points.
void RunPresetWizard(CStakeToPolylineWizardBaseClass& wizard) {
  StakeHandover& handover = GetStakeHandover();
  CPointRecord* first = handover.lineStart.isEmpty() ? nullptr : FindPoint(wizard.Job().Document(), handover.lineStart);
  CPointRecord* second = handover.lineEnd.isEmpty() ? nullptr : FindPoint(wizard.Job().Document(), handover.lineEnd);
  // A polyline takes precedence over points. If only one of the two points is found, nothing is
  // preset and the surveyor chooses the line on the setup page.
  if (handover.polyline) {
    wizard.PresetPolyline(*handover.polyline);
  } else if (first && second) {
    wizard.PresetTwoPoints(*first, *second);
  }
  // Emptied before the dialog runs, so that a pick serves one run only and a later start without
  // one is not preset.
  handover.polyline.reset();
  handover.lineStart.clear();
  handover.lineEnd.clear();
  std::ignore = wizard.DoModal();  // the screen keeps or drops its own work either way
}

}  // namespace

void RunStakeToPolyline(const JobHandle& job) {
  // The GNSS wizard is built only once the survey has started; if that fails, no dialog opens.
  if (job.Settings().IsConventionalMode()) {
    CStakeToPolylineGunWizard wizard(job);
    RunPresetWizard(wizard);
  } else if (StartGnssSurvey(job, kStakeSurveyStart)) {
    CStakeToPolylineGpsWizard wizard(job);
    RunPresetWizard(wizard);
  }
}

}  // namespace corvane
