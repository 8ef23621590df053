/*
 * Reports the area of the figure chosen on the page, then remembers its line and draws it when
 * there is a map.
 */
#include "corvane/cogo/ui/area.h"

#include "corvane/cogo/figure_area.h"
#include "corvane/cogo/ui/cogo_page_support.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{22103};
constexpr ControlId kFigure{1255};
constexpr TextId kTitle{22103};

}  // namespace

CArea::CArea(const JobHandle& job) : LinePage(job, kLayout, kTitle, kFigure) {}

CArea::~CArea() = default;

bool CArea::Solve(ResultLines& report, CPreviewMapCtrl* map) {
  // Still returns true, but the line is neither remembered nor drawn.
  if (!ReportFigureArea(report, m_line)) return true;
  RememberLine();
  if (map) DrawClosedFigure(*map, m_line);
  return true;
}

}  // namespace corvane
