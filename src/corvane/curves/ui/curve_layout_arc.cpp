/*
 * Solves a circular curve from two of its parts and gives the values for setting out its stations
 * from the PC, the PI, the tangent or the chord. The Solve, layout and stake buttons all go
 * through Solve, which reads the rows again and refills m_curve, so whatever follows it works on
 * the values now on the page. LayOut then picks a station, has its values computed and passes them
 * to ShowStation. The last and previous stations are kept between layouts, so that a chord from
 * one station to the next can be listed. The curve is drawn in a local frame, not at its place in
 * the job.
 */
#include "corvane/curves/ui/curve_layout_arc.h"

#include <cmath>

#include "corvane/coordsys/ui/scale_reference_dialog.h"
#include "corvane/core/units.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/editors/offset_points.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/setup/results/ui/result_list.h"
#include "corvane/stakeout/ui/gnss/gnss_stake_wizards.h"
#include "framework/run_memory.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "platform/color.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1819};
constexpr ControlId kMethod{531};
constexpr ControlId kFirstPart{533};
constexpr ControlId kSecondPart{535};
constexpr ControlId kPcStation{532};
constexpr ControlId kInterval{520};
constexpr ControlId kStation{1137};
constexpr ControlId kSolve{475};
constexpr ControlId kLayOutHere{476};
constexpr ControlId kLayOutNext{477};
constexpr ControlId kLayOutPrevious{479};
constexpr ControlId kStake{3890};

constexpr TextId kTitle{2767};
// The index of the chosen name is m_method, which is cast to CurveLayoutMethod, so the names must
// stay in the order of that enum.
constexpr TextId kMethodNames[] = {TextId{1852}, TextId{2595}, TextId{2772}, TextId{3426}};
constexpr TextId kNoCurve{2201};
constexpr TextId kOffTheCurve{4639};
constexpr TextId kNoPointAtStation{2315};
constexpr TextId kRadiusPointLabel{1664};
constexpr TextId kPcLabel{2599};
constexpr TextId kPiLabel{3276};
constexpr TextId kPtLabel{3227};
constexpr TextId kPcStationLine{3425};
constexpr TextId kPiStationLine{4640};
constexpr TextId kMidCurveStationLine{1173};
constexpr TextId kPtStationLine{2316};
constexpr TextId kStationLine{2314};
constexpr TextId kAtPc{1662};
constexpr TextId kAtPt{1660};
constexpr TextId kAngleToTurn{2171};
constexpr TextId kChordFromPc{2313};
constexpr TextId kPreviousStation{2170};
constexpr TextId kChordFromPrevious{1328};
constexpr TextId kDistanceFromPi{2016};
constexpr TextId kAlongTangent{1851};
constexpr TextId kOffTangent{1326};
constexpr TextId kTangentLength{2913};
constexpr TextId kBackFromPi{1850};
constexpr TextId kAlongChord{1849};
constexpr TextId kOffChord{2771};
constexpr TextId kDeflection{3282};
constexpr TextId kChordDistance{2015};

/// A degree of curve is measured on 100 of the job's distance units.
constexpr double kDefaultRadiusUnits = 100.0;
// Stations closer than this count as one, so small rounding does not hide a match: with the PC at
// 1000, station 1000.0004 is still marked as the PC, and 1000.002 is not.
constexpr double kSameStation = 0.001;

/// The layout method last solved with, offered again by the next curve layout of the program's run.
int& MethodOfTheRun() {
  static framework::RunMemory<int> method;  // starts at deflections from the PC
  return *method;
}

}  // namespace

// The page starts with a curve through 90 degrees whose curvature value is 100 display units, held
// in metres: 100 feet become 30.48. The initializers of m_first and m_second read m_handed, so it
// must be declared ahead of them in the class.
CCurveLayoutArc::CCurveLayoutArc(const JobHandle& job)
    : CurvePage(job, kLayout),
      m_handed{.extentPart = ArcExtentPart::Delta,
               .curvatureValue = DisplayDistanceToMeters(kDefaultRadiusUnits),
               .extentValue = kHalfPi},
      m_method(MethodOfTheRun()),
      m_first(m_handed.curvatureValue),
      m_second(m_handed.extentValue),
      m_interval(StationIntervalOfTheRun()) {
  // Solve tells the surveyor why a curve cannot be solved.
  OnClick(kSolve, [this] { std::ignore = Solve(true); });
  OnClick(kLayOutHere, [this] { LayOut(LayoutStep::Here); });
  OnClick(kLayOutNext, [this] { LayOut(LayoutStep::Next); });
  OnClick(kLayOutPrevious, [this] { LayOut(LayoutStep::Previous); });
  OnClick(kStake, [this] { Stake(); });
}

CCurveLayoutArc::~CCurveLayoutArc() = default;

QString CCurveLayoutArc::GetTitle() const {
  return LoadResourceString(kTitle);
}

// The station row is exchanged like the others: LayOut writes the station it reached into
// m_station, and the next step starts from what is read back, be it that station or one typed over
// it.
void CCurveLayoutArc::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_ComboIndex(dx, kMethod, m_method);
  DDX_CompoundDouble(dx, kFirstPart, m_firstRow, m_first);
  DDX_CompoundDouble(dx, kSecondPart, m_secondRow, m_second);
  DDX_CompoundDouble(dx, kPcStation, m_pcStationRow, m_pcStation);
  DDX_CompoundInterval(dx, kInterval, m_intervalRow, m_interval, m_useInterval);
  DDX_CompoundDouble(dx, kStation, m_stationRow, m_station);
}

void CCurveLayoutArc::OnInitDialog() {
  auto& methods = Item<CCustomComboBox>(kMethod);
  for (const TextId name : kMethodNames) methods.AddString(LoadResourceString(name));
  CSolutionInput::OnInitDialog();
  // Without a scale reference the page ends as cancelled, before the handed curve is solved.
  if (!EnsureScaleReference(Job())) return EndSolution(DialogResult::Cancel);
  if (CPreviewMapCtrl* map = GetMapCtrl()) map->ShowPreviewOnly();
  EnableDlgItem(kStake, false);
  // When the handed parts make no curve, the rows keep what the base class loaded.
  const std::optional<CurveSolver> curve = CurveHandover{.parts = m_handed}.Solve();
  if (!curve) return;
  m_firstRow.SetFromCurve(*curve, m_handed.curvaturePart);
  m_secondRow.SetFromCurve(*curve, m_handed.extentPart);
  // The part rows show the handed curve; the other rows are as the last solve left them.
  m_first = m_handed.curvatureValue;
  m_second = m_handed.extentValue;
  ShowHandedValue(m_firstRow, m_first);
  ShowHandedValue(m_secondRow, m_second);
}

// Returns true only with a solved curve in m_curve; LayOut and Stake go no further otherwise.
// Staking is switched off first, so that every early return leaves it off.
bool CCurveLayoutArc::Solve(bool showResults) {
  EnableDlgItem(kStake, false);
  if (!UpdateData()) return false;
  const CWaitCursor wait;
  // The rows and the method are remembered before the curve is solved, so they are kept even when
  // the parts make no curve.
  SaveControlStates();
  MethodOfTheRun() = m_method;
  ClearSolution(*this);

  // A new solver each time: a part left from the last solve would otherwise count as given beside
  // the two from the rows.
  m_curve = CurveSolver{};
  if (const auto curvature = CurvaturePartOfKind(m_firstRow.GetValueKind()))
    GiveCurvature(m_curve, *curvature, m_first);
  GiveExtent(m_curve, ExtentPartOfKind(m_secondRow.GetValueKind()), m_second);
  if (!m_curve.Solve()) {
    MessageBoxById(kNoCurve);
    return false;
  }
  ShowCurve(showResults);
  EnableDlgItem(kStake, true);

  HandOverLocalCurve(m_curve);

  // Only the Solve button lists the curve and refills the part rows from it. A layout or stake
  // solve leaves the rows as they were keyed.
  if (showResults) {
    ListCurve();
    m_firstRow.SetFromCurve(m_curve);
    m_secondRow.SetFromCurve(m_curve);
  }
  ShowSolution(*this, showResults);
  return true;
}

void CCurveLayoutArc::ShowCurve(bool asResult) {
  CPreviewMapCtrl* map = GetMapCtrl();
  if (!map) return;
  // The page has no row for the turn, so the local curve is always drawn as a left one.
  const LocalCurve local = LayOutLocalCurve(m_curve);
  auto arc = std::make_unique<CArcSegment>(local.pc, local.radiusPoint, local.pt, Turn::Left);
  if (asResult) {
    DrawCurvePreview(*map, std::move(arc));
  } else {
    // While stations are laid out the curve steps back behind their lines.
    auto set = std::make_unique<CPolyRecord>(PolyKind::Alignment, PolyStorage::Temporary);
    set->AppendSegment(std::move(arc));
    map->AddPreviewSet(std::move(set), MakeColor(0, 0, 255), 1);
  }
  DrawConstructionLine(*map, local.radiusPoint, local.pc);
  DrawConstructionLine(*map, local.radiusPoint, local.pt);
  DrawLabelledLocation(*map, local.radiusPoint, kRadiusPointLabel);
  DrawLabelledLocation(*map, local.pc, kPcLabel);
  // The tangents of a half circle are parallel and never meet, so the PI and its two lines are
  // drawn only when it has a position.
  if (local.pi.HasPosition()) {
    DrawConstructionLine(*map, local.pi, local.pc);
    DrawConstructionLine(*map, local.pi, local.pt);
    DrawLabelledLocation(*map, local.pi, kPiLabel);
  }
  DrawLabelledLocation(*map, local.pt, kPtLabel);
}

void CCurveLayoutArc::ListCurve() {
  CResultListControl* results = GetResultList();
  if (!results) return;
  // The entered station is the PC's, whatever the method.
  results->AddStationLine(kPcStationLine, m_pcStation);
  if (IsSet(m_curve.tangent)) {
    // Beyond a half circle the tangents meet behind the PC, where the map draws the PI.
    const double toPi = m_curve.delta < kPi ? m_curve.tangent : -m_curve.tangent;
    // With the PC at 1000 and a tangent of 100, a curve of 90 degrees has its PI at 1100, and one
    // of 270 degrees at 900.
    results->AddStationLine(kPiStationLine, m_pcStation + toPi);
  }
  // These two follow the arc, not the tangents: for a radius of 100 and 90 degrees the length is
  // 157.08, so a PC at 1000 gives 1078.54 here and 1157.08 for the PT.
  results->AddStationLine(kMidCurveStationLine, m_pcStation + m_curve.length / 2);
  results->AddStationLine(kPtStationLine, m_pcStation + m_curve.length);
  results->AddBlankLine();
  using enum CurveLine;
  AddCurveLines(*results, m_curve, {},
                {Radius, Length, Chord, DegreeArc, DegreeChord, Delta, Tangent, External, MiddleOrdinate, SegmentArea,
                 SectorArea, FilletArea});
}

// Solves again, finds the station for the step, shows it, and only then records it. A return on
// the way leaves m_station and m_lastStation alone, so the next try starts from the same place.
void CCurveLayoutArc::LayOut(LayoutStep step) {
  if (!Solve(false)) return;
  const double length = m_curve.radius * m_curve.delta;
  const std::optional<double> station = StationToLayOut(
      {.pc = m_pcStation, .length = length, .current = m_station, .interval = m_interval, .useInterval = m_useInterval},
      step);
  if (!station) {
    MessageBoxById(kOffTheCurve);
    return FocusDlgItem(kStation);
  }
  const auto method = static_cast<CurveLayoutMethod>(m_method);
  const std::optional<CurveLayoutValues> values = LayOutCurveAt(m_curve, m_pcStation, *station, method);
  if (!values) {
    MessageBoxById(kNoPointAtStation);
    return;
  }
  // Must come before ShowStation, which reads m_previousStation, and before m_lastStation is
  // overwritten below. After 1000 and then 1025 the previous station is 1000; laying out 1025 once
  // more keeps 1000 instead of making the station its own predecessor.
  if (m_previousKnown && std::abs(m_lastStation - *station) >= kSameStation) m_previousStation = m_lastStation;
  ShowStation(*station, *values);
  // Offsets cannot set out a half circle at all: the layout stays at the station it was at. The angle from the PI
  // is only missing, and the layout goes on to the station listed.
  if (values->refusal != TextId{} && method != CurveLayoutMethod::FromPi) return;

  if (CPreviewMapCtrl* map = GetMapCtrl()) {
    map->ZoomToPreviewExtents(false);
    map->RedrawPreviewLayer();
  }
  if (CResultListControl* results = GetResultList()) results->AutoSizeColumns();
  // Next and Previous do not switch the view here, so the user can step along the curve while
  // watching the map.
  if (CSolutionDialog* dialog = GetSolutionDialog(); dialog && step == LayoutStep::Here)
    dialog->ShowResultsOrMap(CSolutionDialog::Forward::Results);
  m_station = m_lastStation = *station;
  m_previousKnown = true;
  LoadControls();
}

// Lists the station first, so that it appears even when its values are refused; a refusal then
// shows its message and draws nothing. The method decides which values are listed and which lines
// are drawn to the point.
void CCurveLayoutArc::ShowStation(double station, const CurveLayoutValues& values) {
  CResultListControl* results = GetResultList();
  CPreviewMapCtrl* map = GetMapCtrl();
  if (!results || !map) return;
  QString label = LoadResourceString(kStationLine);
  if (std::abs(station - m_pcStation) < kSameStation) label += ' ' + LoadResourceString(kAtPc);
  if (std::abs(station - (m_pcStation + m_curve.length)) < kSameStation) label += ' ' + LoadResourceString(kAtPt);
  results->AddStationLine(label, station);
  if (values.refusal != TextId{}) {
    MessageBoxById(values.refusal);
    return;
  }

  const LocalCurve local = LayOutLocalCurve(m_curve);
  const CLocation& x = values.point;
  map->AddPreviewLocationWithLabel(x, FormatStation(station), {});
  switch (static_cast<CurveLayoutMethod>(m_method)) {
    case CurveLayoutMethod::DeflectionFromPc: {
      results->AddAngleLine(kAngleToTurn, values.angle);
      results->AddDistanceLine(kChordFromPc, values.distance);
      DrawLayoutLine(*map, local.pc, x);
      // The previous station is placed on the curve as solved now, since the parts may have
      // changed after it was laid out. If that yields no point, no chord from it is listed.
      const std::optional<CLocation> previous =
          m_previousKnown ? LocalCurvePointAt(m_curve, m_pcStation, m_previousStation) : std::nullopt;
      if (!previous) m_previousKnown = false;
      if (previous && std::abs(m_previousStation - station) >= kSameStation) {
        results->AddStationLine(kPreviousStation, m_previousStation);
        // This is the straight distance, not the difference of the stations: from 1000 to 1025 on
        // a radius of 100 it is about 24.93.
        results->AddDistanceLine(kChordFromPrevious, previous->HorizontalDistanceTo(x));
        DrawLayoutLine(*map, *previous, x);
        map->AddPreviewLocationWithLabel(*previous, FormatStation(m_previousStation), {});
      }
      break;
    }
    case CurveLayoutMethod::FromPi:
      results->AddAngleLine(kAngleToTurn, values.angle);
      results->AddDistanceLine(kDistanceFromPi, values.distance);
      DrawLayoutLine(*map, local.pi, x);
      break;
    case CurveLayoutMethod::TangentOffsets:
      results->AddDistanceLine(kAlongTangent, values.along);
      results->AddDistanceLine(kOffTangent, values.offset);
      results->AddDistanceLine(kTangentLength, m_curve.tangent);
      results->AddDistanceLine(kBackFromPi, values.backFromPi);
      DrawLayoutLine(*map, values.foot, x);
      break;
    // Lists two ways to reach the point, and draws both: the angle and distance from the PC, and
    // the distance along the chord with the offset from its foot.
    case CurveLayoutMethod::ChordOffsets:
      results->AddDistanceLine(kAlongChord, values.along);
      results->AddDistanceLine(kOffChord, values.offset);
      results->AddAngleLine(kDeflection, values.angle);
      results->AddDistanceLine(kChordDistance, values.distance);
      map->AddPreviewLine(std::make_unique<CLineSegment>(local.pc, local.pt), MakeColor(0, 0, 0), 1);
      DrawLayoutLine(*map, local.pc, x, 1);
      DrawLayoutLine(*map, values.foot, x, 1);
      break;
  }
}

// The staking call receives only the job, not the curve, so it is made only after Solve has
// succeeded and handed the curve over.
void CCurveLayoutArc::Stake() {
  if (Solve(false)) RunCurveAndOffsetStaking(Job());
}

}  // namespace corvane
