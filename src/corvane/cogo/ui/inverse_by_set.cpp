/*
 * Reports the courses along the points of the line through ReportWalk, and only when that succeeds
 * remembers the line for the next page and draws it on the map.
 */
#include "corvane/cogo/ui/inverse_by_set.h"

#include "corvane/cogo/inverse.h"
#include "corvane/cogo/ui/cogo_page_support.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{22104};
constexpr ControlId kPoints{1255};
constexpr TextId kTitle{22104};

}  // namespace

CInverseBySet::CInverseBySet(const JobHandle& job) : LinePage(job, kLayout, kTitle, kPoints) {}

CInverseBySet::~CInverseBySet() = default;

bool CInverseBySet::Solve(ResultLines& report, CPreviewMapCtrl* map) {
  if (!ReportWalk(report, m_line)) return true;
  RememberLine();
  if (map) DrawFigure(*map, m_line);
  return true;
}

}  // namespace corvane
