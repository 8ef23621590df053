/*
 * Turns a station, an offset and a vertical offset or grade along the wizard's line into the
 * design location that the later stake pages use. Next works in a fixed order: it reads and
 * range-checks the fields, computes the design into the wizard, turns a conventional instrument to
 * it and remembers the stepping before it names the next page. The stepping memory of the run
 * links the visits: Next leaves the following station there, and showing the page picks it up. A
 * skew line keeps its station in a memory of its own, and Back restores the base line from there.
 */
#include "corvane/stakeout/ui/pages/pick_station_offset.h"

#include <algorithm>
#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/ui/distance_fields.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/roads/job_roads.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/station_readings.h"
#include "corvane/stakeout/pages/skew_line.h"
#include "corvane/stakeout/ui/gnss/stake_gun_gps.h"
#include "corvane/stakeout/ui/gnss/stake_receiver_antenna.h"
#include "corvane/stakeout/ui/pages/stake_solved.h"
#include "corvane/stakeout/ui/wizard/stake_gun.h"
#include "corvane/stakeout/ui/wizard/stake_wizard_base.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr ControlId kStation{511};
constexpr ControlId kIncrement{520};
constexpr ControlId kOffset{668};
constexpr ControlId kVertical{669};
constexpr ControlId kTarget{2953};
constexpr ControlId kSetupText{465};
constexpr ControlId kStepStation{994};
constexpr ControlId kSetupButton{334};
constexpr TextId kStationOutside{2414};
constexpr TextId kIncrementTooSmall{2004};
constexpr TextId kDesignOnStation{1286};
constexpr TextId kSkewStationLabel{7179};
constexpr TextId kNextText{2461};
constexpr TextId kGnssSetupText{3275};
constexpr int kTargetChanged = 18;
/// Stations, offsets and increments closer than this are the same.
constexpr double kSameStation = 0.001;

bool IsConventional() {
  return GetSettings().IsConventionalMode();
}

bool IsGnssMode() {
  return GetSettings().m_general.operatingMode == OperatingMode::Gnss;
}

}  // namespace

CPickStationAndOffset::CPickStationAndOffset()
    : CWizardCEPage(kPageId), m_dStationIncrement(StakeMemoryOfTheRun().stationStepping.interval) {
  // The memory of the run holds an interval only once one has been remembered; until then the
  // default fills the field.
  if (!IsSet(m_dStationIncrement)) m_dStationIncrement = DefaultStationInterval();
  OnClick(kStepStation, [this] { StepStation(); });
  OnClick(kSetupButton, [this] { OnStationSetup(); });
}

// Null unless the page sits in an offset stake wizard. OnWizardNext tests for that before anything
// else, so SolveStation, ComputeDesignLocation and RememberStepping use the result unchecked and
// must run only after that test.
CStakeWizardOffsetBaseClass* CPickStationAndOffset::Wizard() const {
  return dynamic_cast<CStakeWizardOffsetBaseClass*>(GetWizard());
}

// Outside alignment mode no station is outside, because the first segment is extended to reach it.
// On a line from 0 to 100, a station of 100.0005 still passes and 100.002 does not.
bool CPickStationAndOffset::IsStationOutside(double station) const {
  const CStakeWizardOffsetBaseClass* wizard = Wizard();
  if (!wizard || !m_bAlignmentMode) return false;
  return station < wizard->m_line.GetStartStation() - kSameStation ||
         station > wizard->m_line.GetEndStation() + kSameStation;
}

void CPickStationAndOffset::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_CompoundControl(dx, kTarget, m_targetRow);
  DDX_SignedDistance(dx, kIncrement, m_dStationIncrement);
  DDX_Text(dx, kSetupText, m_strSetupText);
  DDX_CompoundDouble(dx, kStation, m_stationRow, m_dStation);
  // Checked only on the way from the fields to the members, so that a station out of range can
  // still be shown.
  if (dx.IsSaving() && IsStationOutside(m_dStation)) {
    FailDataExchangeText(dx, FormatResourceStringValue(kStationOutside, FormatStation(m_dStation)));
  }
  // IsPageAvailable takes the skew station from this memory at each showing; without this line it
  // would bring back an older one.
  if (dx.IsSaving() && m_bSkewLine) GetSkewLineMemory().stationOnSkewLine = m_dStation;
  DDX_CompoundDouble(dx, kOffset, m_offsetRow, m_dOffset);
  // The control works on a type of its own, so the value is copied in before the exchange and back
  // after it, whichever way the exchange runs.
  VerticalOffsetOrGrade rise{.value = m_vOffsetGrade.value, .isGrade = m_vOffsetGrade.isGrade};
  DDX_CompoundOffsetGrade(dx, kVertical, m_verticalRow, rise);
  m_vOffsetGrade = {.value = rise.value, .isGrade = rise.isGrade};
}

void CPickStationAndOffset::OnInitDialog() {
  SetAppWindow();
  CWizardCEPage::OnInitDialog();
  if (!IsConventional()) ShowDlgItem(kTarget, false);
  if (IsGnssMode()) NameSetupButtonForTheAntenna(*this, kSetupButton, kGnssSetupText);
  // Without a solution page Next leads a conventional instrument straight to the measure page, and
  // the button's text says so.
  if (const CStakeWizardOffsetBaseClass* wizard = Wizard(); wizard && wizard->SkipsSolutionPage()) {
    SetDlgItemText(kIdWizardNext, LoadResourceString(kNextText));
  }
}

bool CPickStationAndOffset::OnInstrumentMessage(Param code, Param /*value*/) {
  if (code.As<int>() == kTargetChanged) m_targetRow.UpdateData(false);
  return false;
}

void CPickStationAndOffset::RefreshSetupText() {
  // Both the member and the control are set, so that a later exchange does not bring the old text
  // back.
  m_strSetupText = GetCurrentSetupText(Wizard()->Job().Setup(), false);
  SetDlgItemText(kSetupText, m_strSetupText);
}

bool CPickStationAndOffset::IsPageAvailable(bool /*forward*/) {
  StationSteppingValues& stepping = StakeMemoryOfTheRun().stationStepping;
  if (IsSet(stepping.nextStation)) m_dStation = stepping.nextStation;
  // The station shown is the one to stake now: there is no step left to take back.
  stepping.steppedOn = false;
  if (m_bSkewLine) {
    // The vertical row is hidden for a skew line, but its value would still go into the design
    // location, so one left from before is cleared.
    m_vOffsetGrade.value = 0;
    m_stationRow.SetLabel(LoadResourceString(kSkewStationLabel));
    // Comes after the stepping memory has been read, so that the skew line's own station wins over
    // the remembered next station.
    m_dStation = GetSkewLineMemory().stationOnSkewLine;
  }
  ShowDlgItem(kVertical, !m_bSkewLine);
  LoadControls();
  RefreshSetupText();
  return true;
}

void CPickStationAndOffset::OnStationSetup() {
  if (RunStakeSetupButton(Wizard()->Job(), *this)) RefreshSetupText();
}

void CPickStationAndOffset::StepStation() {
  // The fields are read first: the step starts from the station and increment as typed, not from
  // those last stored.
  if (!UpdateData()) return;
  // Only the size counts here; a negative increment is valid and steps back along the line.
  if (std::abs(m_dStationIncrement) < kSameStation) {
    MessageBoxById(kIncrementTooSmall);
    return;
  }
  const CStakeWizardOffsetBaseClass* wizard = Wizard();
  if (!wizard) return;
  const CPolyRecord& line = wizard->m_line;
  // The namespace is spelled out because the member function of the same name hides the free one.
  double station = corvane::StepStation(line, m_dStation, m_dStationIncrement, GetSettings().m_stake.junctions);
  // If a step gives 100 on a line that ends at 90, the message names 100 and the field gets 90.
  // Outside alignment mode the step stands as it is.
  if (IsStationOutside(station)) {
    MessageBoxText(FormatResourceStringValue(kStationOutside, FormatStation(station)));
    station = station < line.GetStartStation() ? line.GetStartStation() : line.GetEndStation();
  }
  m_dStation = station;
  m_stationRow.SetStation(m_dStation);
}

std::optional<SolvedStation> CPickStationAndOffset::SolveStation() {
  CStakeWizardOffsetBaseClass& wizard = *Wizard();
  TextId refusal;
  // A station that the range check let pass within a millimetre of an end is solved at that end.
  const CPolyRecord& line = wizard.m_line;
  // Only the alignment solver gets this value: with an end at 100, a typed 100.0005 is solved at
  // 100. The first-segment solver takes the station as typed, since it may lie beyond the segment.
  const double onLine = std::clamp(m_dStation, line.GetStartStation(), line.GetEndStation());
  std::optional<SolvedStation> solved = m_bAlignmentMode
                                            ? SolveStationOnAlignment(wizard.m_line, onLine, refusal)
                                            : SolveStationOnFirstSegment(wizard.m_line, m_dStation, refusal);
  if (!solved) {
    MessageBoxById(refusal);
    return std::nullopt;
  }
  // A warning is shown but does not stop the solution; only a missing result does.
  if (solved->warning) MessageBoxById(solved->warning);
  return solved;
}

bool CPickStationAndOffset::ComputeDesignLocation() {
  CStakeWizardOffsetBaseClass& wizard = *Wizard();
  // The wizard's design is emptied first, so that each refusal below leaves it null instead of the
  // design of an earlier station.
  wizard.m_designPoint = nullptr;
  wizard.m_designLocation = wizard.m_offsetBase = CLocation::InitNull();
  wizard.m_offsetStation = m_dStation;
  const std::optional<SolvedStation> solved = SolveStation();
  if (!solved) return false;
  wizard.m_offsetBase = solved->location;
  wizard.m_lineDirection = solved->normal.TravelDirection();
  const CLocation design = OffsetLocation(*solved, m_dOffset, m_vOffsetGrade);
  const bool onLine = std::abs(m_dOffset) < kSameStation && m_vOffsetGrade.IsZero();
  wizard.m_offsetDistance = onLine ? 0 : m_dOffset;
  wizard.m_verticalOffset = {.value = m_vOffsetGrade.value, .isGrade = m_vOffsetGrade.isGrade};
  const CurrentSetup& setup = wizard.Job().Setup();
  // A design at the occupied point has no horizontal direction to turn to. The comparison leaves
  // height out, so a design straight above or below the station is refused too.
  if (IsConventional() && setup.IsBacksightKnown()) {
    const CPointRecord* station = setup.GetOccupiedPoint();
    if (station && station->GetGridLocation().HorizontalEquals(design)) {
      MessageBoxById(kDesignOnStation);
      return false;
    }
  }
  wizard.m_designLocation = design;
  wizard.m_target.m_kind = StakeTargetKind::Line;
  wizard.m_target.m_station = m_dStation;
  wizard.m_target.m_offset = m_dOffset;
  wizard.m_target.m_designElevation = design.z;
  wizard.m_offsetDistance = m_dOffset;
  wizard.m_description = FormatStation(m_dStation) + " " + FormatDistanceValue(m_dOffset);
  return true;
}

void CPickStationAndOffset::RememberStepping() {
  const CPolyRecord& line = Wizard()->m_line;
  StationSteppingValues& stepping = StakeMemoryOfTheRun().stationStepping;
  stepping.startStation = line.GetStartStation();
  stepping.endStation = line.GetEndStation();
  stepping.interval = m_dStationIncrement;
  stepping.pickedStation = m_dStation;
  // Unlike the Step button, this does not pull the station back to an end of the line; the range
  // check does its work when the fields are next read.
  stepping.nextStation = corvane::StepStation(line, m_dStation, m_dStationIncrement, GetSettings().m_stake.junctions);
  stepping.steppedOn = true;
}

PageChoice CPickStationAndOffset::OnWizardNext() {
  CStakeWizardOffsetBaseClass* wizard = Wizard();
  if (!wizard || !UpdateData()) return kStayOnPage;
  // The setup has to stand before the design is computed, which compares it with the occupied
  // point, and before the turn values are worked out from it.
  if (IsConventional() && !EnsureStationSetup(true)) return kStayOnPage;
  RefreshSetupText();
  if (!ComputeDesignLocation()) return kStayOnPage;
  wizard->UpdateDescription();
  if (IsConventional()) {
    double distance = kUnset;
    double height = kUnset;
    // Always true: it only fills the turn values, which are empty without a station setup.
    std::ignore = wizard->ComputeTurnValues(wizard->m_designLocation, wizard->m_turnAngle, wizard->m_turnZenith,
                                            distance, height);
    wizard->TurnToDesign(false);
  }
  SaveControlStates();
  // Reached only when the design was computed, so a refused Next leaves the remembered station as
  // it was.
  RememberStepping();
  if (IsGnssMode()) return PageChoice{CStakeGunGps::kPageId};
  if (!IsConventional()) return kStayOnPage;
  return wizard->SkipsSolutionPage() ? PageChoice{CStakeGun::kPageId} : PageChoice{CStakeSolved::kPageId};
}

PageChoice CPickStationAndOffset::OnWizardBack() {
  std::ignore = UpdateDataWithMode(false);  // quiet: OK or Next says which field is bad
  if (m_bSkewLine) {
    SkewLineMemory& skew = GetSkewLineMemory();
    // An empty saved line means there is nothing to put back. Once restored, the saved line is
    // emptied, so a second Back does not overwrite the wizard's line again.
    if (CStakeWizardOffsetBaseClass* wizard = Wizard(); wizard && !skew.savedBaseLine.IsEmpty()) {
      wizard->m_line.CopySegmentsFrom(skew.savedBaseLine, false);
    }
    skew.savedBaseLine.RemoveAllSegments();
  }
  return m_backPage ? PageChoice{m_backPage} : CWizardCEPage::OnWizardBack();
}

Param CPickStationAndOffset::OnChildRequest(Param wParam, Param /*lParam*/) {
  // The offsets lie at the line: its distances are scaled there.
  CStakeWizardOffsetBaseClass* wizard = Wizard();
  return AnswerScaleRequest(wParam, wizard ? wizard->GetLineReferencePlace() : std::nullopt);
}

}  // namespace corvane
