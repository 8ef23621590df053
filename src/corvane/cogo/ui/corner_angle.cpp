/*
 * Reports the angle at a corner between the lines to two other points of the job. DoDataExchange
 * reads three point names, and Solve looks them up, reports from their grid locations and draws
 * the two legs.
 */
#include "corvane/cogo/ui/corner_angle.h"

#include "corvane/cogo/inverse.h"
#include "corvane/cogo/ui/cogo_page_support.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/jobdata/point_record.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{22102};
constexpr ControlId kBack{631};
constexpr ControlId kCorner{632};
constexpr ControlId kAhead{633};
constexpr TextId kTitle{22102};

}  // namespace

CCornerAngle::CCornerAngle(const JobHandle& job) : CogoPage(job, kLayout, kTitle) {}

CCornerAngle::~CCornerAngle() = default;

void CCornerAngle::DoDataExchange(CDataExchange& dx) {
  CogoPage::DoDataExchange(dx);
  DDX_CompoundText(dx, kBack, m_backRow, m_backName);
  DDX_CompoundText(dx, kCorner, m_cornerRow, m_cornerName);
  DDX_CompoundText(dx, kAhead, m_aheadRow, m_aheadName);
}

bool CCornerAngle::Solve(ResultLines& report, CPreviewMapCtrl* map) {
  const CPointRecord* back = PointWithPosition(m_backName);
  // Each lookup runs only if the one before succeeded, so the surveyor gets one message at most,
  // and a non-null ahead proves that all three points exist.
  const CPointRecord* corner = back ? PointWithPosition(m_cornerName) : nullptr;
  const CPointRecord* ahead = corner ? PointWithPosition(m_aheadName) : nullptr;
  if (!ahead) return false;
  ReportCornerAngle(report, back->GetGridLocation(), corner->GetGridLocation(), ahead->GetGridLocation());
  if (map) DrawLegs(*map, {back, corner, ahead});
  return true;
}

}  // namespace corvane
