/*
 * Finds where a point lies against a line given either by two points or by a line row. The kind of
 * line decides which rows are shown, which function locates the point and which figure is drawn.
 * Both ways end in one optional result, so the report and the rest of the drawing are shared, and
 * an empty result ends the solve after its message.
 */
#include "corvane/cogo/ui/inverse_by_line.h"

#include "corvane/cogo/inverse.h"
#include "corvane/cogo/ui/cogo_page_support.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{22101};
constexpr ControlId kPoint{631};
constexpr ControlId kStart{632};
constexpr ControlId kEnd{633};
constexpr ControlId kLineKind{1001};
constexpr ControlId kLine{1255};
constexpr TextId kTitle{22101};
constexpr TextId kLineHasNoLength{22114};
constexpr TextId kBeyondReach{22132};

}  // namespace

CInverseByLine::CInverseByLine(const JobHandle& job) : LinePage(job, kLayout, kTitle, kLine) {
  OnSelect(kLineKind, [this] {
    // Only the kind is read here, so switching it does not depend on what the other rows hold at
    // that moment.
    CDataExchange save(*this, /*saving=*/true);
    DDX_Choice(save, kLineKind, m_lineKind);
    ShowLineRows();
  });
}

CInverseByLine::~CInverseByLine() = default;

void CInverseByLine::DoDataExchange(CDataExchange& dx) {
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
  DDX_Choice(dx, kLineKind, m_lineKind);
  DDX_CompoundText(dx, kStart, m_startRow, m_startName);
  DDX_CompoundText(dx, kEnd, m_endRow, m_endName);
  LinePage::DoDataExchange(dx);
}

void CInverseByLine::OnInitDialog() {
  LinePage::OnInitDialog();
  // The kind has its value only once the base class has set up the dialog, so the rows are matched
  // to it afterwards.
  ShowLineRows();
}

void CInverseByLine::ShowLineRows() {
  const bool twoPoints = m_lineKind == LineKind::TwoPoints;
  for (const auto& [row, shown] : {std::pair(kStart, twoPoints), {kEnd, twoPoints}, {kLine, !twoPoints}}) {
    ShowDlgItem(row, shown);
    EnableDlgItem(row, shown);
  }
}

bool CInverseByLine::Solve(ResultLines& report, CPreviewMapCtrl* map) {
  const CPointRecord* point = PointWithPosition(m_pointName);
  if (!point) return false;
  const CLocation location = point->GetGridLocation();
  std::optional<PointOnLine> located;
  const CPointRecord* start = nullptr;
  const CPointRecord* end = nullptr;
  if (m_lineKind == LineKind::TwoPoints) {
    start = PointWithPosition(m_startName);
    end = start ? PointWithPosition(m_endName) : nullptr;
    if (!end) return false;
    located = LocatePointOnLine(location, start->GetGridLocation(), end->GetGridLocation());
    if (!located) MessageBoxById(kLineHasNoLength);
  } else {
    located = LocatePointOnPolyline(location, m_line);
    if (!located) MessageBoxById(kBeyondReach);
  }
  if (!located) return false;
  ReportPointToLine(report, location, *located);
  // With two points m_line took no part in the solve, and remembering it would replace the line
  // used last with one that was not used.
  if (m_lineKind == LineKind::LineRow) RememberLine();
  if (map) {
    // A start is looked up only for the two-point kind, so a null start here means that the line
    // row gave the figure.
    start ? DrawLegs(*map, {start, end}) : DrawFigure(*map, m_line);
    DrawResultLine(*map, location, located->foot);
    map->AddPreviewPoint(const_cast<CPointRecord&>(*point));
  }
  return true;
}

}  // namespace corvane
