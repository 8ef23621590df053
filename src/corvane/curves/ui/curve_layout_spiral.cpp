/*
 * Sets out a clothoid entry spiral station by station from the radius, length and TS station in
 * the rows. A layout button hands its LayoutStep to ComputePoint, which has Solve read the rows
 * and clear the page before it picks the station, computes the point and shows it. The geometry
 * works with distance along the spiral, so the TS station is subtracted from a station before it
 * is used. The last and previous stations outlive a press and supply the chord between stations.
 */
#include "corvane/curves/ui/curve_layout_spiral.h"

#include <cmath>

#include "corvane/coordsys/ui/scale_reference_dialog.h"
#include "corvane/core/units.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/editors/offset_points.h"
#include "corvane/format/distance_format.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/ui/solution_dialog.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1807};
constexpr ControlId kRadius{484};
constexpr ControlId kLength{481};
constexpr ControlId kTsStation{516};
constexpr ControlId kInterval{520};
constexpr ControlId kStation{486};
constexpr ControlId kSolve{475};
constexpr ControlId kLayOutHere{476};
constexpr ControlId kLayOutNext{477};
constexpr ControlId kLayOutPrevious{479};

constexpr TextId kTitle{3220};
constexpr TextId kStationLine{2314};
constexpr TextId kAtTs{2447};
constexpr TextId kAtSc{2166};
constexpr TextId kDeflection{2171};
constexpr TextId kChordFromTs{2840};
constexpr TextId kPreviousStation{2009};
constexpr TextId kChordFromPrevious{1328};
constexpr TextId kOffTheSpiral{4639};
constexpr TextId kNoPointAtStation{2315};

// Counted in the display unit, so a fresh page opens with a round 100 in both rows while the
// members hold the metres.
constexpr double kDefaultUnits = 100.0;
// Stations nearer than this count as one. With the TS at 1000, station 1000.0004 is still marked
// as the TS, and 1000.002 is not.
constexpr double kSameStation = 0.001;

/// Points of the layout spiral turn left, so that their offsets and deflections are positive; the drawing turns right.
CLocation Drawn(const SpiralLayoutPoint& point) {
  // Mirrors the point across the start tangent: (50, 4) is drawn at (50, -4), on the side where
  // DrawSpiral puts the SC.
  return {point.x, -point.y};
}

}  // namespace

CCurveLayoutSpiral::CCurveLayoutSpiral(const JobHandle& job)
    : CurvePage(job, kLayout),
      m_radius(DisplayDistanceToMeters(kDefaultUnits)),
      m_length(DisplayDistanceToMeters(kDefaultUnits)),
      m_interval(StationIntervalOfTheRun()) {
  HideLiveButtons({&m_radiusRow, &m_lengthRow});
  // Solve tells the surveyor why a curve cannot be solved.
  OnClick(kSolve, [this] { std::ignore = Solve(true); });
  OnClick(kLayOutHere, [this] { ComputePoint(LayoutStep::Here); });
  OnClick(kLayOutNext, [this] { ComputePoint(LayoutStep::Next); });
  OnClick(kLayOutPrevious, [this] { ComputePoint(LayoutStep::Previous); });
}

CCurveLayoutSpiral::~CCurveLayoutSpiral() = default;

void CCurveLayoutSpiral::SetSpiral(double radius, double length) {
  m_radius = radius;
  m_length = length;
  // The handed spiral is neither replaced by the remembered one nor remembered.
  m_radiusRow.m_bPersist = false;
  m_lengthRow.m_bPersist = false;
}

QString CCurveLayoutSpiral::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CCurveLayoutSpiral::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_CompoundDouble(dx, kRadius, m_radiusRow, m_radius);
  DDX_CompoundDouble(dx, kLength, m_lengthRow, m_length);
  DDX_CompoundDouble(dx, kTsStation, m_tsStationRow, m_tsStation);
  DDX_CompoundInterval(dx, kInterval, m_intervalRow, m_interval, m_useInterval);
  DDX_CompoundDouble(dx, kStation, m_stationRow, m_station);
}

void CCurveLayoutSpiral::OnInitDialog() {
  CSolutionInput::OnInitDialog();
  // Without a scale reference the page ends as cancelled before anything can be solved on it.
  if (!EnsureScaleReference(Job())) return EndSolution(DialogResult::Cancel);
  if (CPreviewMapCtrl* map = GetMapCtrl()) map->ShowPreviewOnly();
}

// Empty when the rows cannot be read or give no spiral. The page is cleared before either check,
// so a failure leaves no earlier solution beside rows that no longer match it.
std::optional<SpiralFigures> CCurveLayoutSpiral::Solve(bool full) {
  ClearSolution(*this);
  if (!UpdateData()) return std::nullopt;
  const SpiralSolution solved = SolveSpiral(m_radius, m_length);
  // Values of a millimetre or more are remembered even when the spiral they give is refused.
  if (solved.passedTolerances) SaveControlStates();
  if (!solved.figures) {
    MessageBoxById(solved.error);
    // A value below tolerance is at fault by itself and gets the focus. When both values passed,
    // it is their combination that fails, so neither row is singled out.
    if (!solved.passedTolerances) FocusDlgItem(solved.errorIsRadius ? kRadius : kLength);
    return std::nullopt;
  }
  const CWaitCursor wait;
  if (full) {
    if (CResultListControl* results = GetResultList()) ListSpiral(*results, *solved.figures);
  }
  if (CPreviewMapCtrl* map = GetMapCtrl()) DrawSpiral(*map, *solved.figures, full);
  // A layout solve leaves this to ComputePoint, which calls it once the station is drawn too, so
  // that the zoom takes the station in.
  if (full) ShowSolution(*this, true);
  return solved.figures;
}

void CCurveLayoutSpiral::ComputePoint(LayoutStep step) {
  const std::optional<SpiralFigures> spiral = Solve(false);
  if (!spiral) return;
  const CWaitCursor wait;
  const std::optional<double> station = StationToLayOut({.pc = m_tsStation,
                                                         .length = m_length,
                                                         .current = m_station,
                                                         .interval = m_interval,
                                                         .useInterval = m_useInterval},
                                                        step);
  if (!station) {
    MessageBoxById(kOffTheSpiral);
    return FocusDlgItem(kStation);
  }
  // Laying out the same station again keeps the one before it: after 20, 40 and 40 the chord still
  // runs from 20, where a plain assignment would shrink it to nothing. This comes before
  // ShowPoint, which reads the previous station.
  if (m_previousKnown && std::abs(m_lastStation - *station) >= kSameStation) m_previousStation = m_lastStation;
  // With the TS at 1000, station 1040 lies 40 along the spiral.
  const std::optional<SpiralLayoutPoint> point = SpiralPointAlong(*spiral, *station - m_tsStation);
  if (!point) {
    MessageBoxById(kNoPointAtStation);
    return;
  }
  ShowPoint(*spiral, *station, *point);
  ShowSolution(*this, step == LayoutStep::Here);
  // Set after ShowPoint, which compares with the earlier stations and may clear m_previousKnown.
  m_station = m_lastStation = *station;
  m_previousKnown = true;
  // Puts the new station into its row. The next press reads the rows again, and would otherwise
  // step from the old station.
  LoadControls();
}

void CCurveLayoutSpiral::ShowPoint(const SpiralFigures& spiral, double station, const SpiralLayoutPoint& point) {
  CResultListControl* results = GetResultList();
  CPreviewMapCtrl* map = GetMapCtrl();
  if (!results || !map) return;
  QString label = LoadResourceString(kStationLine);
  if (std::abs(station - m_tsStation) < kSameStation) label += ' ' + LoadResourceString(kAtTs);
  if (std::abs(station - (m_tsStation + spiral.length)) < kSameStation) label += ' ' + LoadResourceString(kAtSc);
  results->AddStationLine(label, station);
  results->AddAngleLine(kDeflection, point.deflection);
  results->AddGridGroundDistanceLine(kChordFromTs, point.chord, CLocation::InitNull());
  const CLocation here = Drawn(point);
  map->AddPreviewLocationWithLabel(here, FormatStation(station), {});
  DrawLayoutLine(*map, CLocation{0, 0}, here);

  // Computed afresh from the spiral just solved, as the radius, length or TS station may have
  // changed since the last press. A previous station that gives no point on the new spiral is
  // dropped.
  const std::optional<SpiralLayoutPoint> previous =
      m_previousKnown ? SpiralPointAlong(spiral, m_previousStation - m_tsStation) : std::nullopt;
  if (!previous) m_previousKnown = false;
  if (!previous || std::abs(m_previousStation - station) < kSameStation) return;
  const CLocation before = Drawn(*previous);
  results->AddStationLine(kPreviousStation, m_previousStation);
  results->AddGridGroundDistanceLine(kChordFromPrevious, before.HorizontalDistanceTo(here), CLocation::InitNull());
  map->AddPreviewLocationWithLabel(before, FormatStation(m_previousStation), {});
  DrawLayoutLine(*map, before, here);
}

}  // namespace corvane
