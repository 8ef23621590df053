/*
 * Runs a straight grade from a start station and elevation to an end of which either the station
 * or the elevation is given, and finds the other. Solve reads the rows, puts the found value in
 * its member, lists and draws the result, and writes the members back to the rows. Step moves the
 * given end by the interval and solves again. Which end value is input and which is found depends
 * on m_mode throughout.
 */
#include "corvane/curves/ui/straight_grade.h"

#include <cmath>

#include "corvane/core/units.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/curves/vertical_curves.h"
#include "corvane/editors/offset_points.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1847};
constexpr ControlId kEndStationGiven{672};
constexpr ControlId kEndElevationGiven{671};
constexpr ControlId kInterval{520};
constexpr ControlId kGrade{608};
constexpr ControlId kStartStation{555};
constexpr ControlId kEndStation{673};
constexpr ControlId kStartElevation{674};
constexpr ControlId kEndElevation{676};
constexpr ControlId kStepUp{477};
constexpr ControlId kStepDown{479};
constexpr ControlId kSolve{475};

constexpr TextId kTitle{1169};
constexpr TextId kNextStation{2594};
constexpr TextId kPreviousStation{2912};
constexpr TextId kHigherElevation{3068};
constexpr TextId kLowerElevation{1857};
constexpr TextId kElevationHeading{5928};
constexpr TextId kEndStationLabel{1325};
constexpr TextId kEndElevationLabel{2911};
constexpr TextId kStationHeading{3587};
constexpr TextId kGivenElevationLabel{2312};
constexpr TextId kFoundStationLabel{2169};
constexpr TextId kTooFlat{1186};

// Serves for both the end station and the end elevation. It is in display units, which the
// constructor converts to metres.
constexpr double kDefaultEndUnits = 100.0;
/// Room beyond the far end, as a share of the run, for that end's texts.
constexpr double kLabelRoom = 0.3;

/// Offered again by the next straight grade of the program's run.
int& ModeOfTheRun() {
  // Solve writes this once the rows have been read, so a mode that was chosen but not solved in is
  // not remembered.
  static framework::RunMemory<int> mode;
  return *mode;
}

}  // namespace

CStraightGrade::CStraightGrade(const JobHandle& job)
    : CurvePage(job, kLayout),
      m_mode(ModeOfTheRun()),
      m_interval(StationIntervalOfTheRun()),
      m_endStation(DisplayDistanceToMeters(kDefaultEndUnits)),
      m_endElevation(DisplayDistanceToMeters(kDefaultEndUnits)) {
  HideLiveButtons({&m_startElevationRow, &m_endElevationRow});
  // Solve tells the surveyor why a curve cannot be solved.
  OnClick(kSolve, [this] { std::ignore = Solve(true); });
  OnClick(kEndStationGiven, [this] { OnModeChanged(); });
  OnClick(kEndElevationGiven, [this] { OnModeChanged(); });
  // The argument is the sign by which Step multiplies the interval.
  OnClick(kStepUp, [this] { Step(1); });
  OnClick(kStepDown, [this] { Step(-1); });
}

CStraightGrade::~CStraightGrade() = default;

QString CStraightGrade::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CStraightGrade::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_Radio(dx, kEndStationGiven, m_mode);
  DDX_CompoundInterval(dx, kInterval, m_intervalRow, m_interval, m_intervalUsed);
  DDX_CompoundDouble(dx, kGrade, m_gradeRow, m_grade);
  DDX_CompoundDouble(dx, kStartStation, m_startStationRow, m_startStation);
  DDX_CompoundDouble(dx, kStartElevation, m_startElevationRow, m_startElevation);
  // Both end rows are exchanged in either mode, the hidden one too, so the value found by Solve is
  // already in its row when the user changes the mode.
  DDX_CompoundDouble(dx, kEndStation, m_endStationRow, m_endStation);
  DDX_CompoundDouble(dx, kEndElevation, m_endElevationRow, m_endElevation);
}

void CStraightGrade::OnInitDialog() {
  CSolutionInput::OnInitDialog();
  if (CPreviewMapCtrl* map = GetMapCtrl()) map->LinkToDocumentScale(true);
  OnModeChanged();
}

void CStraightGrade::OnModeChanged() {
  // Only the radio is read: a field still to be mended must not keep the rows from following the choice.
  const bool stationGiven = IsDlgButtonChecked(kEndStationGiven);
  m_mode = stationGiven ? kStationGiven : kElevationGiven;
  // Only the end that is given has a row on show; the one to be found appears in the results.
  ShowDlgItem(kEndStation, stationGiven);
  ShowDlgItem(kEndElevation, !stationGiven);
  // The same two buttons move a station or an elevation, so their captions follow the mode.
  SetDlgItemText(kStepUp, LoadResourceString(stationGiven ? kNextStation : kHigherElevation));
  SetDlgItemText(kStepDown, LoadResourceString(stationGiven ? kPreviousStation : kLowerElevation));
}

void CStraightGrade::Step(double sign) {
  // Steps start from what the rows say now, including a value typed since the last solve.
  if (!UpdateData()) return;
  if (m_mode == kStationGiven) {
    // From 100 with an interval of 30, stepping back gives 70, 40, 10 and then 0, not -20.
    m_endStation += sign * m_interval;
    // Stepping back stops at station zero; a step on from before it goes on along the grade.
    if (sign < 0) m_endStation = std::max(0.0, m_endStation);
  } else {
    // Elevations have no such floor and may go below zero.
    m_endElevation += sign * m_interval;
  }
  // Solve begins by reading the rows, so the stepped value has to be in them first, or the old one
  // would be read back and the step lost.
  LoadControls();
  // Solve tells the surveyor why the grade cannot be solved at the station stepped to.
  std::ignore = Solve(false);
}

bool CStraightGrade::Solve(bool showResults) {
  // Cleared before the rows are read, so a failed read or solve does not leave an earlier result
  // standing beside the new entries.
  ClearSolution(*this);
  if (!UpdateData()) return false;
  const CWaitCursor wait;
  SaveControlStates();
  ModeOfTheRun() = m_mode;

  // The lines below are added for a step as well; showResults only goes on to ShowSolution.
  CResultListControl* results = GetResultList();
  if (m_mode == kStationGiven) {
    // A grade rising 2 in 100 from elevation 100 at station 0 reaches 103 at station 150.
    m_endElevation = GradeEndElevation(m_startStation, m_startElevation, m_grade, m_endStation);
    if (results) {
      results->AddLine(kElevationHeading);
      results->AddStationLine(kEndStationLabel, m_endStation);
      results->AddConvertedDistanceLine(kEndElevationLabel, m_endElevation);
    }
  } else {
    // The reverse question need not have an answer: a level grade never reaches a different
    // elevation. The solve then ends here, with nothing drawn and m_endStation unchanged.
    const std::optional<double> station = GradeEndStation(m_startStation, m_startElevation, m_grade, m_endElevation);
    if (!station) {
      MessageBoxById(kTooFlat);
      return false;
    }
    // With this set, both ends are in the members whichever was given, and DrawProfile can work
    // without looking at the mode.
    m_endStation = *station;
    if (results) {
      results->AddLine(kStationHeading);
      results->AddConvertedDistanceLine(kGivenElevationLabel, m_endElevation);
      results->AddStationLine(kFoundStationLabel, m_endStation);
    }
  }
  DrawProfile();
  ShowSolution(*this, showResults);
  // Puts the found end into its row, so that the next UpdateData does not read an outdated value
  // over it.
  LoadControls();
  return true;
}

void CStraightGrade::DrawProfile() {
  CPreviewMapCtrl* map = GetMapCtrl();
  if (!map) return;
  const CLocation start = ProfileLocation(m_startStation, m_startElevation);
  const CLocation end = ProfileLocation(m_endStation, m_endElevation);
  // The end may lie before the start, but the segments are built with rising stations: from 200
  // back to 150, low is the end and high the start, and the line runs from 150 to 200.
  const bool forward = m_startStation <= m_endStation;
  const CLocation& low = forward ? start : end;
  const CLocation& high = forward ? end : start;
  auto profile = std::make_unique<CPolyRecord>(PolyKind::Polyline, PolyStorage::Temporary);
  profile->AppendSegment(std::make_unique<CLineSegment>(low, high),
                         std::make_unique<CVerticalLineSegment>(low, high, StationRange{low.x, high.x}));
  // The polyline's stations begin at its lower end, in step with the range given to the vertical
  // segment.
  profile->SetStartStation(low.x);
  DrawPreviewSet(*map, std::move(profile));
  // The labels go to the ends themselves, so their order does not matter here.
  for (const CLocation& given : {start, end}) {
    map->AddPreviewLocationWithText(given, FormatStation(given.x), FormatElevation(given.z), {});
  }
  // For a run from 0 to 200 the room is 60, and a location without texts is added at 260, level
  // with the far end. The absolute value keeps the room positive when the run goes backwards.
  const double room = kLabelRoom * std::abs(m_endStation - m_startStation);
  map->AddPreviewLocation(ProfileLocation(high.x + room, high.z), {});
}

}  // namespace corvane
