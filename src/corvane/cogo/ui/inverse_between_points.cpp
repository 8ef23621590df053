/*
 * Reports the inverse between two points of the job. Data exchange fills the two names from their
 * rows, and the solve looks both up, writes the report and draws the leg when it is given a map.
 */
#include "corvane/cogo/ui/inverse_between_points.h"

#include "corvane/cogo/inverse.h"
#include "corvane/cogo/ui/cogo_page_support.h"
#include "corvane/curves/ui/curve_page_support.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{22100};
constexpr ControlId kFrom{631};
constexpr ControlId kTo{686};
constexpr TextId kTitle{22100};

}  // namespace

CInverseBetweenPoints::CInverseBetweenPoints(const JobHandle& job) : CogoPage(job, kLayout, kTitle) {}

CInverseBetweenPoints::~CInverseBetweenPoints() = default;

void CInverseBetweenPoints::DoDataExchange(CDataExchange& dx) {
  CogoPage::DoDataExchange(dx);
  DDX_CompoundText(dx, kFrom, m_fromRow, m_fromName);
  DDX_CompoundText(dx, kTo, m_toRow, m_toName);
}

bool CInverseBetweenPoints::Solve(ResultLines& report, CPreviewMapCtrl* map) {
  const CPointRecord* from = PointWithPosition(m_fromName);
  // The second name is looked up only after the first has given a point, so a null here covers a
  // failure of either.
  const CPointRecord* to = from ? PointWithPosition(m_toName) : nullptr;
  if (!to) return false;
  ReportPointToPoint(report, *from, *to);
  if (map) DrawLegs(*map, {from, to});
  return true;
}

}  // namespace corvane
