/*
 * Keeps the names proposed in a page's store rows free: when a covering screen closes, they are
 * proposed again and rewritten if they changed.
 */
#include "corvane/curves/ui/curve_page.h"

#include "corvane/controls/rows/point_rows.h"
#include "corvane/curves/curve_point_storing.h"
#include "corvane/document/job_document.h"

namespace corvane {

bool CurvePage::CanCloseAll(bool opening) {
  if (!opening) ProposeNamesAfresh();
  return CSolutionInput::CanCloseAll(opening);
}

void CurvePage::ProposeNamesAfresh() {
  const std::vector<StoreNameRow> rows = StoreNameRows();
  if (rows.empty() || !IsWindow()) return;
  std::vector<QString> shown;
  for (const StoreNameRow& each : rows) shown.push_back(each.row.GetPointName());
  std::vector<QString> fresh(rows.size());
  std::vector<QString*> names;
  for (QString& name : fresh) names.push_back(&name);
  // The first shown name seeds the whole run. The pointers stay valid because fresh got its full
  // size before they were taken.
  ProposeStoreNames(m_job.Document(), names, shown.front());
  if (fresh == shown) return;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    rows[index].name = fresh[index];
    rows[index].row.SetPointName(fresh[index]);
  }
}

}  // namespace corvane
