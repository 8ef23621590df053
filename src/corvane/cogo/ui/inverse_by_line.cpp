#include "corvane/cogo/ui/inverse_by_line.h"

#include "corvane/cogo/inverse.h"
#include "corvane/cogo/ui/cogo_page_support.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{22101};
constexpr ControlId kPoint{631};
constexpr ControlId kStart{632};
constexpr ControlId kEnd{633};
constexpr TextId kTitle{22101};
constexpr TextId kLineHasNoLength{22114};

}  // namespace

CInverseByLine::CInverseByLine() : CogoPage(kLayout, kTitle) {}

CInverseByLine::~CInverseByLine() = default;

void CInverseByLine::DoDataExchange(CDataExchange& dx) {
  CogoPage::DoDataExchange(dx);
  DDX_CompoundText(dx, kPoint, m_pointRow, m_pointName);
  DDX_CompoundText(dx, kStart, m_startRow, m_startName);
  DDX_CompoundText(dx, kEnd, m_endRow, m_endName);
}

bool CInverseByLine::Solve(ResultLines& report, CPreviewMapCtrl* map) {
  const CPointRecord* point = JobPointWithPosition(m_pointName);
  const CPointRecord* start = point ? JobPointWithPosition(m_startName) : nullptr;
  const CPointRecord* end = start ? JobPointWithPosition(m_endName) : nullptr;
  if (!end) return false;
  const CLocation location = point->GetGridLocation();
  const auto located = LocatePointOnLine(location, start->GetGridLocation(), end->GetGridLocation());
  if (!located) {
    MessageBoxById(kLineHasNoLength);
    return false;
  }
  ReportPointToLine(report, location, *located);
  if (map) {
    DrawLegs(*map, {start, end});
    DrawResultLine(*map, location, located->foot);
    map->AddPreviewPoint(const_cast<CPointRecord&>(*point));
  }
  return true;
}

}  // namespace corvane
