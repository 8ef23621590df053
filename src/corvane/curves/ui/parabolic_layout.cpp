/*
 * Solves a parabolic vertical curve from its PVC, length and two grades, then reports points along
 * it at a station or at an elevation. Solve reads the rows, draws the curve and returns it.
 * ComputePoint solves afresh on each click and hands the curve to ShowAtStation or
 * ShowAtElevation, which both report through AddPoint. The result list and the map are looked up
 * at each use, and their part of the output is skipped when the lookup gives null.
 */
#include "corvane/curves/ui/parabolic_layout.h"

#include "corvane/coordsys/ui/scale_reference_dialog.h"
#include "corvane/core/units.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/editors/offset_points.h"
#include "corvane/format/distance_format.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1890};
constexpr ControlId kByElevation{672};
constexpr ControlId kByStation{671};
constexpr ControlId kStartGrade{289};
constexpr ControlId kEndGrade{310};
constexpr ControlId kLength{685};
constexpr ControlId kPvcStation{1176};
constexpr ControlId kPvcElevation{1177};
constexpr ControlId kInterval{520};
constexpr ControlId kStation{1137};
constexpr ControlId kElevation{1178};
constexpr ControlId kSolve{475};
constexpr ControlId kCompute{476};
constexpr ControlId kStepUp{477};
constexpr ControlId kStepDown{479};

constexpr TextId kTitle{3221};
constexpr TextId kNoSolution{3424};
constexpr TextId kOffTheCurve{4639};
constexpr TextId kNoPoint{1186};
constexpr TextId kStationLine{2314};
constexpr TextId kAtPvc{2591};
constexpr TextId kAtPvt{2589};
constexpr TextId kElevationLine{2770};
constexpr TextId kGradeLine{2168};

// In display units, not metres: the constructor converts it, so the length starts as 100 of
// whatever unit is displayed.
constexpr double kDefaultUnits = 100.0;
// How near a station must be to the PVC or the PVT to be labelled as that point: with the PVT at
// 300, station 299.9995 gets the label and 299.998 does not.
constexpr double kSameStation = 0.001;

/// The mode last solved in, offered again by the next parabolic layout of the program's run.
int& ModeOfTheRun() {
  // The static makes this one value for all pages. It is returned by reference, so Solve writes
  // through the same call that the constructor reads.
  static framework::RunMemory<int> mode;  // starts by elevation
  return *mode;
}

}  // namespace

CParabolicLayout::CParabolicLayout(const JobHandle& job)
    : CurvePage(job, kLayout),
      m_mode(ModeOfTheRun()),
      m_length(DisplayDistanceToMeters(kDefaultUnits)),
      m_interval(StationIntervalOfTheRun()) {
  HideLiveButtons({&m_lengthRow, &m_pvcElevationRow, &m_elevationRow});
  // Solve tells the surveyor why a curve cannot be solved.
  OnClick(kSolve, [this] { std::ignore = Solve(true); });
  // Both radio buttons lead to one handler, which asks the dialog which of them is checked.
  OnClick(kByElevation, [this] { OnModeChanged(); });
  OnClick(kByStation, [this] { OnModeChanged(); });
  // The three buttons share one path. The step matters by station only, as ShowAtElevation takes
  // none.
  OnClick(kCompute, [this] { ComputePoint(LayoutStep::Here); });
  OnClick(kStepUp, [this] { ComputePoint(LayoutStep::Next); });
  OnClick(kStepDown, [this] { ComputePoint(LayoutStep::Previous); });
}

CParabolicLayout::~CParabolicLayout() = default;

void CParabolicLayout::SetCurve(const ParabolicCurve& curve) {
  // Only kept here. OnInitDialog copies it into the members and rows, so it has to be set before
  // the page opens.
  m_handed = curve;
  // The next layout from the menu starts from its own last curve, not from the one handed here.
  const std::initializer_list<CCompoundControl*> handedRows{&m_lengthRow, &m_startGradeRow, &m_endGradeRow,
                                                            &m_pvcStationRow, &m_pvcElevationRow};
  for (CCompoundControl* row : handedRows) row->m_bPersist = false;
}

QString CParabolicLayout::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CParabolicLayout::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  // The group is exchanged as an index counted from its first button: 0 is by elevation and 1 by
  // station, which the Mode values have to match.
  DDX_Radio(dx, kByElevation, m_mode);
  DDX_CompoundDouble(dx, kStartGrade, m_startGradeRow, m_startGrade);
  DDX_CompoundDouble(dx, kEndGrade, m_endGradeRow, m_endGrade);
  DDX_CompoundDouble(dx, kLength, m_lengthRow, m_length);
  DDX_CompoundDouble(dx, kPvcStation, m_pvcStationRow, m_pvcStation);
  DDX_CompoundDouble(dx, kPvcElevation, m_pvcElevationRow, m_pvcElevation);
  // This row fills two members, the interval and whether it is used. StationToLayOut is given
  // both.
  DDX_CompoundInterval(dx, kInterval, m_intervalRow, m_interval, m_useInterval);
  DDX_CompoundDouble(dx, kStation, m_stationRow, m_station);
  DDX_CompoundDouble(dx, kElevation, m_elevationRow, m_elevation);
}

void CParabolicLayout::OnInitDialog() {
  CSolutionInput::OnInitDialog();
  if (m_handed) {
    // The curve's rows show the handed curve; the other rows are as the last solve left them.
    m_length = m_handed->length;
    m_startGrade = m_handed->startGrade;
    m_endGrade = m_handed->endGrade;
    m_pvcStation = m_handed->pvc.x;
    m_pvcElevation = m_handed->pvc.z;
    // The rows are given the values as well as the members, so that the next UpdateData reads the
    // handed curve back and not something else.
    ShowHandedValue(m_lengthRow, m_length);
    ShowHandedValue(m_startGradeRow, m_startGrade);
    ShowHandedValue(m_endGradeRow, m_endGrade);
    ShowHandedValue(m_pvcStationRow, m_pvcStation);
    ShowHandedValue(m_pvcElevationRow, m_pvcElevation);
  }
  // When no scale reference is established the page ends as cancelled, before the map is linked or
  // the mode applied.
  if (!EnsureScaleReference(Job())) return EndSolution(DialogResult::Cancel);
  if (CPreviewMapCtrl* map = GetMapCtrl()) map->LinkToDocumentScale(true);
  // No radio button has been clicked yet, so the rows are matched to the remembered mode by hand.
  OnModeChanged();
}

void CParabolicLayout::OnModeChanged() {
  // The button is asked, not m_mode, which keeps the earlier choice until the next UpdateData.
  const bool byStation = IsDlgButtonChecked(kByStation);
  // By elevation there is nothing to step along, so the step buttons and the interval are of use
  // by station only.
  for (const ControlId id : {kStepUp, kStepDown, kInterval}) EnableDlgItem(id, byStation);
  ShowDlgItem(kStation, byStation);
  ShowDlgItem(kElevation, !byStation);
}

std::optional<ParabolicCurve> CParabolicLayout::Solve(bool showResults) {
  // The rows are read before anything is cleared or remembered, so an entry that cannot be read
  // leaves the last solution and the remembered mode alone.
  if (!UpdateData()) return std::nullopt;
  const CWaitCursor wait;
  SaveControlStates();
  ModeOfTheRun() = m_mode;
  ClearSolution(*this);

  // The length method takes the PVC as its known location, with the station as x and the elevation
  // as z.
  const ParabolicSolution solved = SolveParabolicCurve({.method = ParabolicMethod::Length,
                                                        .known = ProfileLocation(m_pvcStation, m_pvcElevation),
                                                        .length = m_length,
                                                        .startGrade = m_startGrade,
                                                        .endGrade = m_endGrade});
  if (!solved.curve) {
    // A default TextId means the solver gave no particular reason. The message is then the general
    // text alone; otherwise a space and the reason follow it.
    const QString reason = solved.error == TextId{} ? QString() : u' ' + LoadResourceString(solved.error);
    MessageBoxText(LoadResourceString(kNoSolution) + reason);
    return std::nullopt;
  }
  // The curve is drawn for a single point too, but its own lines go to the list only when the
  // whole solution was asked for.
  if (CPreviewMapCtrl* map = GetMapCtrl()) DrawParabolicCurve(*map, *solved.curve, showResults);
  if (showResults) {
    if (CResultListControl* results = GetResultList()) AddParabolicCurveLines(*results, *solved.curve);
  }
  ShowSolution(*this, showResults);
  return solved.curve;
}

void CParabolicLayout::ComputePoint(LayoutStep step) {
  // Solving again makes the point belong to the rows as they read now. It also refreshes m_mode,
  // m_station and m_elevation, on which the lines below depend.
  const std::optional<ParabolicCurve> curve = Solve(false);
  if (!curve) return;
  const CWaitCursor wait;
  const bool shown = m_mode == kModeByStation ? ShowAtStation(*curve, step) : ShowAtElevation(*curve);
  // True only for a point asked for directly and found. A step passes false, as Solve(false) has
  // just done.
  ShowSolution(*this, shown && step == LayoutStep::Here);
}

bool CParabolicLayout::ShowAtStation(const ParabolicCurve& curve, LayoutStep step) {
  const std::optional<double> station = StationToLayOut({.pc = curve.pvc.x,
                                                         .length = curve.length,
                                                         .current = m_station,
                                                         .interval = m_interval,
                                                         .useInterval = m_useInterval},
                                                        step);
  // No station to go to from here in this direction: m_station keeps its value and the focus
  // returns to its row, ready for another entry.
  if (!station) {
    MessageBoxById(kOffTheCurve);
    FocusDlgItem(kStation);
    return false;
  }
  const std::optional<ProfileAtStation> profile = ParabolicProfileAt(curve, *station);
  if (!profile) {
    MessageBoxById(kNoPoint);
    return false;
  }
  QString label = LoadResourceString(kStationLine);
  if (std::abs(*station - curve.pvc.x) < kSameStation) label += ' ' + LoadResourceString(kAtPvc);
  if (std::abs(*station - curve.pvt.x) < kSameStation) label += ' ' + LoadResourceString(kAtPvt);
  AddPoint(*station, *profile, label);
  // Set only once the point has been shown. It is the current station of the next call, so steps
  // go on from the last point shown, and LoadControls puts it in the row for the next UpdateData
  // to read back.
  m_station = *station;
  LoadControls();
  return true;
}

bool CParabolicLayout::ShowAtElevation(const ParabolicCurve& curve) {
  const StationsAtElevation found = ParabolicStationsAtElevation(curve, m_elevation);
  // There are two ways to find nothing: an error with a message of its own, and a search without
  // error that gives no station.
  if (found.error != TextId{}) {
    MessageBoxById(found.error);
    return false;
  }
  if (found.stations.empty()) {
    MessageBoxById(kNoPoint);
    return false;
  }
  // A parabola can pass one elevation twice. Rising at 2 percent from elevation 10 and falling at
  // 2 percent after a length of 100, it is at 10.375 both 25 and 75 along, and each station gets
  // its own block of lines.
  for (const double station : found.stations) {
    if (const std::optional<ProfileAtStation> profile = ParabolicProfileAt(curve, station))
      AddPoint(station, *profile, LoadResourceString(kStationLine));
    if (CResultListControl* results = GetResultList()) results->AddBlankLine();
  }
  return true;
}

void CParabolicLayout::AddPoint(double station, const ProfileAtStation& profile, const QString& label) {
  // List and map are served independently, so a point still reaches one of them when the other is
  // absent.
  if (CResultListControl* results = GetResultList()) {
    results->AddStationLine(label, station);
    results->AddConvertedDistanceLine(kElevationLine, profile.elevation);
    results->AddPercentLine(kGradeLine, profile.grade);
  }
  if (CPreviewMapCtrl* map = GetMapCtrl())
    map->AddPreviewLocationWithText(ProfileLocation(station, profile.elevation), FormatStation(station),
                                    FormatElevation(profile.elevation), {});
}

}  // namespace corvane
