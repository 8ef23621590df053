#include "corvane/cogo/ui/inverse_between_points.h"

#include "corvane/cogo/inverse.h"
#include "corvane/cogo/ui/cogo_page_support.h"
#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{22100};
constexpr ControlId kFrom{631};
constexpr ControlId kTo{686};
constexpr ControlId kSolve{475};
constexpr TextId kTitle{22100};

}  // namespace

CInverseBetweenPoints::CInverseBetweenPoints() : CSolutionInput(kLayout) {
  OnClick(kSolve, [this] { Solve(); });
}

CInverseBetweenPoints::~CInverseBetweenPoints() = default;

QString CInverseBetweenPoints::GetTitle() const {
  return LoadResourceString(kTitle);
}

void CInverseBetweenPoints::DoDataExchange(CDataExchange& dx) {
  CSolutionInput::DoDataExchange(dx);
  DDX_CompoundText(dx, kFrom, m_fromRow, m_fromName);
  DDX_CompoundText(dx, kTo, m_toRow, m_toName);
}

void CInverseBetweenPoints::Solve() {
  ClearSolution(*this);
  if (!UpdateData()) return;
  const CPointRecord* from = JobPointWithPosition(m_fromName);
  const CPointRecord* to = from ? JobPointWithPosition(m_toName) : nullptr;
  if (!to) return;
  SaveControlStates();
  if (CResultListControl* results = GetResultList()) ReportPointToPoint(*results, *from, *to);
  if (CPreviewMapCtrl* map = GetMapCtrl()) DrawLegs(*map, {from, to});
  ShowSolution(*this, true);
}

}  // namespace corvane
