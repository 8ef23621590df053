/*
 * Runs the solve cycle that pages derived from CogoPage share: a tap clears the old solution,
 * reads the rows and calls the page's own Solve, and a true result saves the control states and
 * shows the solution.
 */
#include "corvane/cogo/ui/cogo_page.h"

#include "corvane/curves/ui/curve_page_support.h"
#include "corvane/setup/results/ui/result_list.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/wait_cursor.h"

namespace corvane {
namespace {

constexpr ControlId kSolve{475};

}  // namespace

CogoPage::CogoPage(const JobHandle& job, DialogId layout, TextId title)
    : CSolutionInput(layout), m_job(job), m_title(title) {
  OnClick(kSolve, [this] { OnSolve(); });
}

const CPointRecord* CogoPage::PointWithPosition(const QString& name) const {
  return JobPointWithPosition(m_job.Document(), name);
}

QString CogoPage::GetTitle() const {
  return LoadResourceString(m_title);
}

void CogoPage::OnSolve() {
  ClearSolution(*this);
  if (!UpdateData()) return;
  const CWaitCursor wait;
  // Solve needs somewhere to write, so without a result list its lines go to this temporary
  // object.
  ResultLines unseen(GroundValuesOfTheOpenJob());
  CResultListControl* results = GetResultList();
  if (!Solve(results ? static_cast<ResultLines&>(*results) : unseen, GetMapCtrl())) return;
  SaveControlStates();
  ShowSolution(*this, true);
}

}  // namespace corvane
