#include "corvane/curves/ui/compute_radius_point.h"

#include "corvane/core/units.h"
#include "corvane/curves/curve_figures.h"
#include "corvane/curves/curve_point_storing.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1891};
constexpr ControlId kPc{631};
constexpr ControlId kPt{686};
constexpr ControlId kTurn{633};
constexpr ControlId kPart{595};
constexpr ControlId kLarge{635};
constexpr ControlId kRadiusPoint{551};
constexpr ControlId kPi{1164};
constexpr ControlId kSolve{475};
constexpr ControlId kStake{3890};

constexpr TextId kTitle{2010};
constexpr TextId kNoCurve{1868};
constexpr TextId kHalfCircleHasNoPi{4620};
constexpr TextId kRadiusPointLabel{1664};
constexpr TextId kPiLabel{3276};

constexpr double kDefaultRadiusUnits = 100.0;

}  // namespace

CComputeRadiusPoint::CComputeRadiusPoint(const JobHandle& job)
    : CurvePage(job, kLayout), m_part(DisplayDistanceToMeters(kDefaultRadiusUnits)) {
  m_partRow.AddTangentOption();
  // A point may also be made where the map snaps to a line of the job or of a base map.
  for (CCompoundControl* row : {&m_pcRow, &m_ptRow}) row->m_bMapPickBaseMaps = true;
  QString* names[] = {&m_radiusPointName, &m_piName};
  ProposeStoreNames(Job().Document(), names);
  OnClick(kSolve, [this] { Solve(true); });
  OnMessage(kMsgRowCommand, [this](Param row, Param) {
    if (row.As<ControlId>() == kPart) EnableStakeByPart();
  });
  OnCurveCommands(
      *this,
      [this]() -> std::optional<SolvedCurve> {
        // The solve reads the rows, so the start point is the one named now.
        Solve(false);
        if (!m_solved) return std::nullopt;
        return SolvedCurve{*m_solved, m_pcName};
      },
      ArcExtentPart::Delta);
}

CComputeRadiusPoint::~CComputeRadiusPoint() = default;

QString CComputeRadiusPoint::GetTitle() const {
  return LoadResourceString(kTitle);
}

std::vector<StoreNameRow> CComputeRadiusPoint::StoreNameRows() {
  return {{m_radiusPointRow, m_radiusPointName}, {m_piRow, m_piName}};
}

void CComputeRadiusPoint::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_CompoundText(dx, kPc, m_pcRow, m_pcName);
  DDX_CompoundText(dx, kPt, m_ptRow, m_ptName);
  DDX_CompoundFlag(dx, kTurn, m_turnRow, m_turnsLeft);
  DDX_CompoundDouble(dx, kPart, m_partRow, m_part);
  DDX_CompoundFlag(dx, kLarge, m_largeRow, m_large);
  DDX_CompoundStorePoint(dx, kRadiusPoint, m_radiusPointRow, m_radiusPointName, m_storeRadiusPoint);
  DDX_CompoundStorePoint(dx, kPi, m_piRow, m_piName, m_storePi);
}

void CComputeRadiusPoint::OnInitDialog() {
  CSolutionInput::OnInitDialog();
  EnableCurveCommands(*this, false);
}

void CComputeRadiusPoint::Solve(bool showResults) {
  m_solved.reset();
  EnableCurveCommands(*this, false);
  ClearSolution(*this);
  if (!UpdateData()) return;
  // What was typed comes back at the next opening, even when a point has no coordinates.
  SaveControlStates();
  const CPointRecord* pcPoint = JobPointWithPosition(Job().Document(), m_pcName);
  if (!pcPoint) return;
  const CPointRecord* ptPoint = JobPointWithPosition(Job().Document(), m_ptName);
  if (!ptPoint) return;
  const CWaitCursor wait;

  const CLocation pc = pcPoint->GetGridLocation();
  const CLocation pt = ptPoint->GetGridLocation();
  CurveSolver curve;
  curve.SetChord(pc.HorizontalDistanceTo(pt));
  if (m_partRow.GetValueKind() == ScrollItemType::Tangent) {
    const std::optional<double> delta = DeltaFromTangentAndChord(m_part, curve.chord);
    if (!delta) {
      MessageBoxById(kNoCurve);
      return;
    }
    curve.SetTangent(m_part);
    // The triangle gives the short arc's central angle; the long arc on the same chord and tangents is the rest of
    // the circle, which the solver's own long-arc rule leaves alone once the angle is given.
    curve.SetDelta(m_large ? kTwoPi - *delta : *delta);
  } else if (const auto part = CurvaturePartOfKind(m_partRow.GetValueKind())) {
    GiveCurvature(curve, *part, m_part);
  }
  curve.largeArc = m_large;
  if (!curve.Solve()) {
    MessageBoxById(kNoCurve);
    return;
  }

  const Turn turn = LeftIf(m_turnsLeft);
  const CLocation radiusPoint = RadiusPointFromChord(pc, pt, turn, curve);
  const PlacedCurve placed = PlaceCurve(pc, radiusPoint, pt, turn, curve);
  const bool storePi = m_storePi && placed.pi.HasPosition();
  if (m_storePi && !storePi) MessageBoxById(kHalfCircleHasNoPi);
  // Each point has a prompt of its own.
  CurvePointToStore radius[] = {{m_radiusPointName, radiusPoint, kRadiusPointLabel, m_storeRadiusPoint}};
  if (!StoreCurvePoints(radius)) return;
  CurvePointToStore pi[] = {{m_piName, placed.pi, kPiLabel, storePi}};
  if (!StoreCurvePoints(pi)) return;

  if (CPreviewMapCtrl* map = GetMapCtrl()) {
    DrawPlacedCurve(*map, placed);
    map->AddPreviewPoint(const_cast<CPointRecord&>(*pcPoint));
    map->AddPreviewPoint(const_cast<CPointRecord&>(*ptPoint));
    for (const CurvePointToStore& point : {radius[0], pi[0]}) {
      if (!point.location.HasPosition()) continue;
      point.stored ? map->AddPreviewPoint(*point.stored)
                   : DrawLabelledLocation(*map, point.location, point.description);
    }
  }
  if (CResultListControl* results = GetResultList()) AddPlacedCurveLines(*results, curve, placed);
  HandOverPlacedCurve(curve, placed, m_pcName);

  // The rows move on whether or not anything was stored.
  QString* names[] = {&m_radiusPointName, &m_piName};
  ProposeStoreNames(Job().Document(), names);
  m_storeRadiusPoint = m_storePi = false;
  m_partRow.SetFromCurve(curve);
  LoadControls();
  ShowSolution(*this, showResults);
  m_solved = curve;
  EnableCurveCommands(*this, true);
  EnableStakeByPart();
}

void CComputeRadiusPoint::EnableStakeByPart() {
  // A curve given by its central angle is not staked from here; any other part offers the stakeout.
  EnableDlgItem(kStake, m_partRow.GetValueKind() != ScrollItemType::Delta);
}

Param CComputeRadiusPoint::OnChildRequest(Param request, Param /*unused*/) {
  // At the PC: the ground distances typed here are scaled to the grid there.
  if (!UpdateDataWithMode(false)) return 0;
  return AnswerScaleRequestAtPoint(Job().Document(), request, m_pcName);
}

}  // namespace corvane
