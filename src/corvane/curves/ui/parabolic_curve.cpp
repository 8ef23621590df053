/*
 * Solves a vertical parabola between two grades and shows it in the result list and on the map.
 * The known point and the method chosen decide which rows are labelled, shown and used; Solve
 * packs them all into one ParabolicInput and leaves the choice among them to SolveParabolicCurve.
 * LayOut solves again before it opens the layout page, so that page gets the curve of the rows as
 * they stand. The two choices outlive the page in LastChoices, which the constructor reads and
 * Solve writes.
 */
#include "corvane/curves/ui/parabolic_curve.h"

#include <cmath>

#include "corvane/coordsys/ui/scale_reference_dialog.h"
#include "corvane/core/units.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/curves/ui/parabolic_layout.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1845};
constexpr ControlId kPvcKnown{681};
constexpr ControlId kPviKnown{682};
constexpr ControlId kMethod{531};
constexpr ControlId kKnownStation{680};
constexpr ControlId kKnownElevation{677};
constexpr ControlId kStartGrade{678};
constexpr ControlId kEndGrade{679};
constexpr ControlId kLength{685};
constexpr ControlId kThroughStation{684};
constexpr ControlId kSecondElevation{683};
constexpr ControlId kSolve{475};
constexpr ControlId kLayOut{476};

constexpr TextId kTitle{2588};
// The index in this list is cast to ParabolicMethod, so the names must stay in the order of that
// enum.
constexpr TextId kMethodNames[] = {TextId{2012}, TextId{3281}, TextId{3280}};
constexpr TextId kPvcStationLabel{3224};
constexpr TextId kPvcElevationLabel{2011};
constexpr TextId kPviStationLabel{1846};
constexpr TextId kPviElevationLabel{1847};
constexpr TextId kThroughElevationLabel{5929};
constexpr TextId kHighLowElevationLabel{2311};
constexpr TextId kNoSolution{3424};
constexpr TextId kGradesAlike{1324};
constexpr TextId kThroughLabel{2768};

constexpr double kDefaultUnits = 100.0;
constexpr double kDefaultSecondElevationUnits = 150.0;
// The distance in the profile, over station and elevation together, below which two points count
// as one. Offsets of 0.0006 and 0.0007 give 0.00092 and so the same point; 0.0008 and 0.0008 give
// 0.00113 and do not.
constexpr double kSamePoint = 0.001;

/// The choices offered again by the next parabolic curve of the program's run.
struct ChoicesOfTheRun {
  // 0 for the PVC and 1 for the PVI, as the radio buttons count them.
  int knownPoint = 0;
  int method = 0;
};

// Returns a reference, so that Solve can assign through it and the next page's constructor finds
// the new values.
ChoicesOfTheRun& LastChoices() {
  static framework::RunMemory<ChoicesOfTheRun> choices;
  return *choices;
}

}  // namespace

CParabolicCurve::CParabolicCurve(const JobHandle& job)
    : CurvePage(job, kLayout),
      m_knownPoint(LastChoices().knownPoint),
      m_method(LastChoices().method),
      m_knownElevation(DisplayDistanceToMeters(kDefaultUnits)),
      m_length(DisplayDistanceToMeters(kDefaultUnits)),
      m_throughStation(DisplayDistanceToMeters(kDefaultUnits)),
      m_secondElevation(DisplayDistanceToMeters(kDefaultSecondElevationUnits)) {
  // The rows named here lose their live buttons; the station and grade rows are left as they are.
  HideLiveButtons({&m_knownElevationRow, &m_lengthRow, &m_secondElevationRow});
  // Solve tells the surveyor why a curve cannot be solved.
  OnClick(kSolve, [this] { std::ignore = Solve(true); });
  OnClick(kLayOut, [this] { LayOut(); });
  OnClick(kPvcKnown, [this] { OnKnownPointChanged(); });
  OnClick(kPviKnown, [this] { OnKnownPointChanged(); });
  OnSelect(kMethod, [this] { OnMethodChanged(); });
}

CParabolicCurve::~CParabolicCurve() = default;

QString CParabolicCurve::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CParabolicCurve::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_Radio(dx, kPvcKnown, m_knownPoint);
  DDX_ComboIndex(dx, kMethod, m_method);
  DDX_CompoundDouble(dx, kKnownStation, m_knownStationRow, m_knownStation);
  DDX_CompoundDouble(dx, kKnownElevation, m_knownElevationRow, m_knownElevation);
  DDX_CompoundDouble(dx, kStartGrade, m_startGradeRow, m_startGrade);
  DDX_CompoundDouble(dx, kEndGrade, m_endGradeRow, m_endGrade);
  DDX_CompoundDouble(dx, kLength, m_lengthRow, m_length);
  DDX_CompoundDouble(dx, kThroughStation, m_throughStationRow, m_throughStation);
  DDX_CompoundDouble(dx, kSecondElevation, m_secondElevationRow, m_secondElevation);
}

void CParabolicCurve::OnInitDialog() {
  auto& methods = Item<CCustomComboBox>(kMethod);
  // The names go in before the base class opens the page, because an index cannot be selected in a
  // list that is still empty.
  for (const TextId name : kMethodNames) methods.AddString(LoadResourceString(name));
  CSolutionInput::OnInitDialog();
  // Without a scale reference the page closes as cancelled, and the set-up below is skipped.
  if (!EnsureScaleReference(Job())) return EndSolution(DialogResult::Cancel);
  if (CPreviewMapCtrl* map = GetMapCtrl()) map->LinkToDocumentScale(true);
  // Both handlers read their controls, so they run once the remembered choices have been put
  // there.
  OnKnownPointChanged();
  OnMethodChanged();
}

void CParabolicCurve::OnKnownPointChanged() {
  const bool pvc = IsDlgButtonChecked(kPvcKnown);
  Item<CCompoundControl>(kKnownStation).SetLabel(LoadResourceString(pvc ? kPvcStationLabel : kPviStationLabel));
  Item<CCompoundControl>(kKnownElevation).SetLabel(LoadResourceString(pvc ? kPvcElevationLabel : kPviElevationLabel));
}

void CParabolicCurve::OnMethodChanged() {
  // Taken straight from the list, because the handler runs without a data exchange and m_method
  // would still hold the earlier choice.
  m_method = Item<CCustomComboBox>(kMethod).GetCurSel();
  const auto method = static_cast<ParabolicMethod>(m_method);
  ShowDlgItem(kLength, method == ParabolicMethod::Length);
  ShowDlgItem(kThroughStation, method == ParabolicMethod::ThroughPoint);
  // One row serves two methods: it is the elevation of the through point or that of the high or
  // low point, and only its label tells which. The length method hides it.
  ShowDlgItem(kSecondElevation, method != ParabolicMethod::Length);
  Item<CCompoundControl>(kSecondElevation)
      .SetLabel(LoadResourceString(method == ParabolicMethod::ThroughPoint ? kThroughElevationLabel
                                                                           : kHighLowElevationLabel));
}

bool CParabolicCurve::Solve(bool showResults) {
  // Layout stays disabled until a solve gets to the end, so a failure leaves no way on to the
  // layout page.
  EnableDlgItem(kLayOut, false);
  ClearSolution(*this);
  if (!UpdateData()) return false;
  const CWaitCursor wait;
  SaveControlStates();
  // Written before the curve is tried, so the choices are kept even when there is no solution.
  LastChoices() = {.knownPoint = m_knownPoint, .method = m_method};

  // m_secondElevation goes in twice, as the height of the through point and as the high or low
  // elevation; the method says which one counts.
  const ParabolicInput input{.method = static_cast<ParabolicMethod>(m_method),
                             .knownIsPvi = m_knownPoint == 1,
                             .known = ProfileLocation(m_knownStation, m_knownElevation),
                             .length = m_length,
                             .through = ProfileLocation(m_throughStation, m_secondElevation),
                             .highLowElevation = m_secondElevation,
                             .startGrade = m_startGrade,
                             .endGrade = m_endGrade};
  // For a PVC at station 0 and elevation 100, grades 0.05 and -0.1 and length 100, the PVI is at
  // station 50 and elevation 102.5 and the end at elevation 97.5. The high point is where the
  // grade reaches zero, at 100 * 0.05 / 0.15 = 33.33.
  const ParabolicSolution solved = SolveParabolicCurve(input);
  // Not a return: the warning about the grades is given by itself, and whether there is a curve is
  // tested separately.
  if (solved.gradesAlike) MessageBoxById(kGradesAlike);
  if (!solved.curve) {
    // The leading space parts the reason from the general message; without an error text nothing
    // is added.
    const QString reason = solved.error == TextId{} ? QString() : u' ' + LoadResourceString(solved.error);
    MessageBoxText(LoadResourceString(kNoSolution) + reason);
    return false;
  }
  // LoadControls below puts this in the length row, so a length found by another method is there
  // when the surveyor changes to the length method.
  m_length = solved.curve->length;
  m_solved = solved.curve;
  ShowCurve(*solved.curve);
  if (input.method == ParabolicMethod::ThroughPoint) {
    const CLocation& through = input.through;
    // In a profile x is the station and z the elevation. A through point that falls on the PVI
    // gets no lines or mark of its own.
    const bool atPvi = std::hypot(through.x - solved.curve->pvi.x, through.z - solved.curve->pvi.z) < kSamePoint;
    if (!atPvi) {
      if (CResultListControl* results = GetResultList()) AddProfilePointLines(*results, kThroughLabel, through);
      if (CPreviewMapCtrl* map = GetMapCtrl())
        map->AddPreviewLocationWithText(through, FormatStation(through.x), {}, {});
    }
  }
  ShowSolution(*this, showResults);
  LoadControls();
  // Enabled only here, once m_solved holds the curve that is shown.
  EnableDlgItem(kLayOut, true);
  return true;
}

void CParabolicCurve::LayOut() {
  // The result must be tested: a failed solve does not empty m_solved, which may still hold an
  // earlier curve.
  if (!Solve(false)) return;
  auto* page = new CParabolicLayout(Job());
  // The curve is handed over before the page runs, so that it is there when the page opens.
  page->SetCurve(*m_solved);
  RunSolutionPage(page);
}

void CParabolicCurve::ShowCurve(const ParabolicCurve& curve) {
  // The list and the map are each optional, and a missing one does not keep the other from being
  // filled.
  if (CResultListControl* results = GetResultList()) AddParabolicCurveLines(*results, curve);
  if (CPreviewMapCtrl* map = GetMapCtrl()) DrawParabolicCurve(*map, curve, true);
}

}  // namespace corvane
