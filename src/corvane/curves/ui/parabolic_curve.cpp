#include "corvane/curves/ui/parabolic_curve.h"

#include <cmath>

#include "corvane/coordsys/ui/scale_reference_dialog.h"
#include "corvane/core/polylines/poly_record.h"
#include "corvane/core/segments/line_segment.h"
#include "corvane/core/segments/vertical_segments.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/units.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/setup/results/ui/result_list.h"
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

constexpr TextId kTitle{2588};
constexpr TextId kMethodNames[] = {TextId{2012}, TextId{3281}, TextId{3280}};
constexpr TextId kPvcStationLabel{3224};
constexpr TextId kPvcElevationLabel{2011};
constexpr TextId kPviStationLabel{1846};
constexpr TextId kPviElevationLabel{1847};
constexpr TextId kThroughElevationLabel{5929};
constexpr TextId kHighLowElevationLabel{2311};
constexpr TextId kNoSolution{3424};
constexpr TextId kGradesAlike{1324};
constexpr TextId kLengthLabel{1895};
constexpr TextId kStartGradeLabel{3423};
constexpr TextId kEndGradeLabel{2910};
constexpr TextId kPvcLabel{1659};
constexpr TextId kPviLabel{2592};
constexpr TextId kPvtLabel{1844};
constexpr TextId kElevationLabel{2770};
constexpr TextId kHighLowLabel{2448};
constexpr TextId kThroughLabel{2768};
constexpr TextId kPvcMark{3621};
constexpr TextId kPviMark{3622};
constexpr TextId kPvtMark{3624};
constexpr TextId kHighLowMark{2769};

constexpr double kDefaultUnits = 100.0;
constexpr double kDefaultSecondElevationUnits = 150.0;
constexpr double kSamePoint = 0.001;

/// Offered again by the next parabolic curve of the program's run.
int g_knownPoint = 0;
int g_method = 0;

void AddProfilePoint(ResultLines& lines, TextId label, const CLocation& point) {
  lines.AddStationLine(label, point.x);
  lines.AddConvertedDistanceLine(kElevationLabel, point.z);
}

}  // namespace

CParabolicCurve::CParabolicCurve()
    : CSolutionInput(kLayout),
      m_lengthRow(false),
      m_knownPoint(g_knownPoint),
      m_method(g_method),
      m_knownElevation(DisplayDistanceToMeters(kDefaultUnits)),
      m_length(DisplayDistanceToMeters(kDefaultUnits)),
      m_throughStation(DisplayDistanceToMeters(kDefaultUnits)),
      m_secondElevation(DisplayDistanceToMeters(kDefaultSecondElevationUnits)) {
  OnClick(kSolve, [this] { std::ignore = Solve(true); });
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
  for (const TextId name : kMethodNames) methods.AddString(LoadResourceString(name));
  CSolutionInput::OnInitDialog();
  if (!EnsureScaleReference()) return EndSolution(DialogResult::Cancel);
  if (CPreviewMapCtrl* map = GetMapCtrl()) map->LinkToDocumentScale(true);
  OnKnownPointChanged();
  OnMethodChanged();
}

void CParabolicCurve::OnKnownPointChanged() {
  const bool pvc = IsDlgButtonChecked(kPvcKnown);
  Item<CCompoundControl>(kKnownStation).SetLabel(LoadResourceString(pvc ? kPvcStationLabel : kPviStationLabel));
  Item<CCompoundControl>(kKnownElevation).SetLabel(LoadResourceString(pvc ? kPvcElevationLabel : kPviElevationLabel));
}

void CParabolicCurve::OnMethodChanged() {
  m_method = Item<CCustomComboBox>(kMethod).GetCurSel();
  const auto method = static_cast<ParabolicMethod>(m_method);
  ShowDlgItem(kLength, method == ParabolicMethod::Length);
  ShowDlgItem(kThroughStation, method == ParabolicMethod::ThroughPoint);
  ShowDlgItem(kSecondElevation, method != ParabolicMethod::Length);
  Item<CCompoundControl>(kSecondElevation)
      .SetLabel(LoadResourceString(method == ParabolicMethod::ThroughPoint ? kThroughElevationLabel
                                                                           : kHighLowElevationLabel));
}

bool CParabolicCurve::Solve(bool showResults) {
  ClearSolution(*this);
  if (!UpdateData()) return false;
  const CWaitCursor wait;
  SaveControlStates();
  g_knownPoint = m_knownPoint;
  g_method = m_method;

  const ParabolicInput input{.method = static_cast<ParabolicMethod>(m_method),
                             .knownIsPvi = m_knownPoint == 1,
                             .known = ProfileLocation(m_knownStation, m_knownElevation),
                             .length = m_length,
                             .through = ProfileLocation(m_throughStation, m_secondElevation),
                             .highLowElevation = m_secondElevation,
                             .startGrade = m_startGrade,
                             .endGrade = m_endGrade};
  const ParabolicSolution solved = SolveParabolicCurve(input);
  if (solved.gradesAlike) MessageBoxById(kGradesAlike);
  if (!solved.curve) {
    const QString reason = solved.error == TextId{} ? QString() : u' ' + LoadResourceString(solved.error);
    MessageBoxText(LoadResourceString(kNoSolution) + reason);
    return false;
  }
  m_length = solved.curve->length;
  ShowCurve(*solved.curve);
  if (input.method == ParabolicMethod::ThroughPoint) {
    const CLocation& through = input.through;
    const bool atPvi = std::hypot(through.x - solved.curve->pvi.x, through.z - solved.curve->pvi.z) < kSamePoint;
    if (!atPvi) {
      if (CResultListControl* results = GetResultList()) AddProfilePoint(*results, kThroughLabel, through);
      if (CPreviewMapCtrl* map = GetMapCtrl())
        map->AddPreviewLocationWithText(through, FormatStation(through.x), {}, {});
    }
  }
  ShowSolution(*this, showResults);
  LoadControls();
  return true;
}

void CParabolicCurve::ShowCurve(const ParabolicCurve& curve) {
  if (CResultListControl* results = GetResultList()) {
    results->AddDistanceLine(kLengthLabel, curve.length);
    results->AddPercentLine(kStartGradeLabel, curve.startGrade);
    results->AddPercentLine(kEndGradeLabel, curve.endGrade);
    results->AddBlankLine();
    AddProfilePoint(*results, kPvcLabel, curve.pvc);
    AddProfilePoint(*results, kPviLabel, curve.pvi);
    AddProfilePoint(*results, kPvtLabel, curve.pvt);
    if (curve.HasHighLowOnCurve()) {
      results->AddBlankLine();
      AddProfilePoint(*results, kHighLowLabel, curve.highLow);
    }
  }
  CPreviewMapCtrl* map = GetMapCtrl();
  if (!map) return;
  auto profile = std::make_unique<CPolyRecord>(PolyKind::Polyline, PolyStorage::Temporary);
  profile->AppendSegment(std::make_unique<CLineSegment>(CLocation{0, 0}, 0.0, curve.length),
                         std::make_unique<CVerticalArcSegment>(curve.pvc, curve.pvt, curve.startGrade, curve.endGrade,
                                                               StationRange{curve.pvc.x, curve.pvt.x}));
  profile->SetStartStation(curve.pvc.x);
  DrawPreviewSet(*map, std::move(profile));
  DrawLabelledLocation(*map, curve.pvc, kPvcMark);
  DrawLabelledLocation(*map, curve.pvi, kPviMark);
  DrawLabelledLocation(*map, curve.pvt, kPvtMark);
  if (curve.HasHighLowOnCurve())
    map->AddPreviewLocationWithText(curve.highLow, LoadResourceString(kHighLowMark), FormatStation(curve.highLow.x),
                                    {});
  DrawConstructionLine(*map, curve.pvc, curve.pvi);
  DrawConstructionLine(*map, curve.pvt, curve.pvi);
}

}  // namespace corvane
