/*
 * Collects a start point, direction, turn, radius, length and start station, and builds a single
 * clothoid from them for staking by station and offset. Next on the set-up page checks the input
 * in stages, builds the spiral in m_spiral and passes it to the wizard's m_line, then opens the
 * station page. The last length is kept in the run's stake memory, and a spiral that was just
 * solved can supply both radius and length when the page opens.
 */
#include "corvane/stakeout/ui/pages/spiral_offset_setup.h"

#include <cmath>
#include <memory>

#include "corvane/curves/curve_figures.h"
#include "corvane/document/job_document.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/spiral_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "corvane/routines/ui/station_setup_command.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/station_readings.h"
#include "corvane/stakeout/ui/gnss/stake_receiver_antenna.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr ControlId kSetupText{465};
constexpr ControlId kStartPoint{983};
constexpr ControlId kRadius{484};
constexpr ControlId kLength{645};
constexpr ControlId kDirection{523};
constexpr ControlId kTurn{633};
constexpr ControlId kSpiralIn{972};
constexpr ControlId kStartStation{555};
constexpr ControlId kSetupButton{334};
constexpr TextId kGnssSetupText{3275};
constexpr TextId kTitle{4686};
constexpr TextId kRadiusTooSmall{2310};
constexpr TextId kLengthTooSmall{1498};
constexpr TextId kStartWithoutPosition{7455};
constexpr TextId kStartAzimuth{1561};
constexpr TextId kStartBearing{1227};
/// Radii and lengths shorter than this are taken for none.
constexpr double kShortest = 0.001;

// Looks the point up afresh by name on each call, so no pointer is kept between uses. Callers
// check for null before using the result.
CPointRecord* FindPoint(const CStakeWizardBaseClass& wizard, const QString& name) {
  return wizard.Job().Document().GetPointDatabase().FindPointByName(name);
}

}  // namespace

CStakeSpiralSetup::CStakeSpiralSetup() : CWizardCEPage(kPageId) {
  m_directionRow.SetOptionLabels({LoadResourceString(kStartAzimuth), LoadResourceString(kStartBearing)});
  OnClick(kSetupButton, [this] { OnStationSetup(); });
}

CStakeWizardOffsetBaseClass* CStakeSpiralSetup::Wizard() const {
  return dynamic_cast<CStakeWizardOffsetBaseClass*>(GetWizard());
}

void CStakeSpiralSetup::DoDataExchange(CDataExchange& dx) {
  CWizardCEPage::DoDataExchange(dx);
  DDX_Text(dx, kSetupText, m_setupText);
  DDX_CompoundText(dx, kStartPoint, m_startPointRow, m_startPointName);
  DDX_CompoundDouble(dx, kDirection, m_directionRow, m_startDirection);
  DDX_CompoundFlag(dx, kTurn, m_turnRow, m_turnLeft);
  DDX_CompoundFlag(dx, kSpiralIn, m_spiralInRow, m_spiralIn);
  DDX_CompoundDouble(dx, kRadius, m_radiusRow, m_radius);
  DDX_CompoundDouble(dx, kLength, m_lengthRow, m_length);
  DDX_CompoundDouble(dx, kStartStation, m_startStationRow, m_startStation);
}

// If the antenna check fails, the page keeps its initial figures and nothing below runs. Otherwise
// the figures are settled first and the controls loaded afterwards.
void CStakeSpiralSetup::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  if (!CheckStakeReceiverAntenna(*this)) return;
  // With a receiver the button sets the antenna's height, as on the other line set-up pages.
  if (GetSettings().m_general.operatingMode == OperatingMode::Gnss)
    NameSetupButtonForTheAntenna(*this, kSetupButton, kGnssSetupText);
  // The remembered length goes in first so that a solved spiral can override it: with 60
  // remembered and 80 solved, the page starts with 80. Either solved figure is skipped when unset,
  // which leaves the earlier value in place.
  if (const double remembered = StakeMemoryOfTheRun().stakeLine.spiralLength; IsSet(remembered)) m_length = remembered;
  // Straight after a spiral solution the spiral staked is the one solved.
  if (const CurveStakeHandover& solved = GetCurveStakeHandover(); solved.flags & CurveStakeHandover::kSpiral) {
    if (IsSet(solved.spiralRadius)) m_radius = solved.spiralRadius;
    if (IsSet(solved.spiralLength)) m_length = solved.spiralLength;
  }
  LoadControls();
  if (m_startPointName.isEmpty()) FocusDlgItem(kStartPoint);
}

// Refreshed each time the page is about to appear, since the set-up may have changed while another
// page was showing.
bool CStakeSpiralSetup::IsPageAvailable(bool /*forward*/) {
  RefreshSetupText();
  return true;
}

// Sets the member and the control together so that a later data exchange carries the same text.
// Writing this one control leaves the other fields as the user typed them.
void CStakeSpiralSetup::RefreshSetupText() {
  m_setupText = GetCurrentSetupText(Wizard()->Job().Setup(), false);
  SetDlgItemText(kSetupText, m_setupText);
}

void CStakeSpiralSetup::OnStationSetup() {
  if (RunStakeSetupButton(Wizard()->Job(), *this)) RefreshSetupText();
}

// Returns false and leaves both outputs untouched when the named start point is not found.
bool CStakeSpiralSetup::GetReferencePoint(CLocation& location, QString& name) const {
  const CPointRecord* start = FindPoint(*Wizard(), m_startPointName);
  if (!start) return false;
  location = start->GetGridLocation();
  name = start->GetName();
  return true;
}

// Compares magnitudes, so the sign plays no part: a radius of -200 passes, 0.0004 is refused and
// exactly 0.001 passes. The first figure refused gets the message and the focus, and the second is
// then not examined.
bool CStakeSpiralSetup::CheckFigures() {
  if (std::abs(m_radius) < kShortest) {
    MessageBoxById(kRadiusTooSmall);
    FocusDlgItem(kRadius);
    return false;
  }
  if (std::abs(m_length) < kShortest) {
    MessageBoxById(kLengthTooSmall);
    FocusDlgItem(kLength);
    return false;
  }
  return true;
}

// Keeps m_spiral at one horizontal segment, however often Next is pressed: the first call appends
// it and later calls replace segment 0. The figures must have passed CheckFigures, and the start
// must have a position.
void CStakeSpiralSetup::BuildSpiral(const CLocation& start) {
  auto spiral = std::make_unique<CCvSpiralSegment>(SpiralKind::Clothoid, start, m_startDirection, m_length, m_radius,
                                                   m_spiralIn ? SpiralSense::Entry : SpiralSense::Exit,
                                                   m_turnLeft ? Turn::Left : Turn::Right);
  // The profile is level at the start point's elevation, and there is none without one.
  std::unique_ptr<CVerticalLineSegment> level;
  // Stays null when the start has no elevation. Otherwise the profile runs over distances from 0
  // to the length: for an elevation of 12.5 and a length of 60, it is level at 12.5 from 0 to 60.
  // The start station is applied to the whole line separately, at the end.
  if (start.HasElevation()) {
    level = std::make_unique<CVerticalLineSegment>(CLocation(0, 0, start.z), CLocation(m_length, 0, start.z),
                                                   StationRange{0, m_length});
  }
  if (m_spiral.HasNoHorizontalSegments()) {
    m_spiral.AppendSegment(std::move(spiral), std::move(level));
  } else {
    std::ignore = m_spiral.ReplaceSegment(0, std::move(spiral));
    // Compares the old profile with the new one. If both exist, the profile is replaced; if
    // neither does, there is nothing to do; if just one does, replacing is not enough and the
    // branch below starts over.
    if (level && m_spiral.GetFirstVerticalSegment()) {
      std::ignore = m_spiral.ReplaceVerticalSegment(0, std::move(level));
    } else if (m_spiral.GetFirstVerticalSegment() || level) {
      // The start point gained or lost its elevation: the spiral is built afresh.
      m_spiral.RemoveAllSegments();
      // The line is empty now, so this call takes the append branch and goes no deeper. It creates
      // both segments anew, as the first spiral has already been moved away, and it sets the start
      // station, hence the return straight after.
      BuildSpiral(start);
      return;
    }
  }
  m_spiral.SetStartStation(m_startStation);
}

// The checks run from the fields to the station set-up, the figures and the start point, and a
// failure at any of them keeps the page up before the spiral or the stake memory is touched.
PageChoice CStakeSpiralSetup::OnWizardNext() {
  if (!UpdateData()) return kStayOnPage;
  if (GetSettings().IsConventionalMode() && !EnsureStationSetup(true)) return kStayOnPage;
  // EnsureStationSetup may have led to a new set-up, so the text is brought up to date even if a
  // later check keeps the page open.
  RefreshSetupText();
  if (!CheckFigures()) return kStayOnPage;
  const CPointRecord* start = FindPoint(*Wizard(), m_startPointName);
  if (!start) return kStayOnPage;
  const CLocation location = start->GetGridLocation();
  // A point can exist by name and still have no position, and the spiral cannot be placed without
  // one.
  if (!location.HasPosition()) {
    MessageBoxText(FormatResourceStringValue(kStartWithoutPosition, start->GetName()));
    return kStayOnPage;
  }
  CStakeWizardOffsetBaseClass* wizard = Wizard();
  if (!wizard) return kStayOnPage;
  wizard->m_startReferenceName = m_startPointName;
  BuildSpiral(location);
  SaveControlStates();
  StakeMemoryOfTheRun().stakeLine.spiralLength = m_length;
  StationSteppingValues& stepping = StakeMemoryOfTheRun().stationStepping;
  // Filled in only when unset, so stepping that is already under way carries on from its own
  // station instead of jumping back to the spiral's start.
  if (!IsSet(stepping.nextStation)) stepping.nextStation = m_startStation;
  // Must follow BuildSpiral, which may have emptied and refilled m_spiral.
  wizard->m_line.ShareData(m_spiral);
  wizard->m_pendingNotes = {LoadResourceString(kTitle)};
  return PageChoice{CPickStationAndOffset::kPageId};
}

CStakeSpiralAndOffsetWizard::CStakeSpiralAndOffsetWizard(const JobHandle& job) : CStakeWizardOffsetBaseClass(job) {
  SetTitle(LoadResourceString(kTitle));
  AddPage(m_setupPage);
  AddPage(m_stationPage);
  // The solution page joins the sequence only when the wizard does not skip it, and it has to be
  // added between the station page and the gun page.
  if (!SkipsSolutionPage()) AddPage(m_solvedPage);
  AddPage(m_gunPage);
  // After a point is stored the user returns to the station page, not the set-up page, so the next
  // station uses the same spiral.
  m_gunPage.SetPageAfterStore(CPickStationAndOffset::kPageId);
  m_stationPage.SetBackPageId(CStakeSpiralSetup::kPageId);
  // A spiral cannot be extended, and its level profile gives the stations their elevation.
  m_stationPage.m_bAlignmentMode = true;
}

// Answers 0 when the page does not belong to a line staking wizard. The fields are read before the
// reference place is requested, so that the page's members reflect what has been typed so far.
Param CStakeSpiralSetup::OnChildRequest(Param wParam, Param /*lParam*/) {
  // The spiral's radius and length are scaled at its start.
  CStakeWizardOffsetBaseClass* wizard = Wizard();
  if (!wizard) return 0;
  std::ignore = UpdateDataWithMode(false);  // quiet: OK or Next says which field is bad
  return AnswerScaleRequest(wParam, wizard->GetLineReferencePlace());
}

}  // namespace corvane
