#pragma once

#include <vector>

#include "corvane/document/job_handle.h"
#include "corvane/routines/ui/solution_input.h"

namespace corvane {

class CCompoundStorePointControl;

/// A row of a curve page that stores a point, with the name that the page keeps for it.
struct StoreNameRow {
  CCompoundStorePointControl& row;
  QString& name;
};

/// The input page of a curve routine, which works on the job that it is handed and hands it to the pages that it
/// opens.
class CurvePage : public CSolutionInput {
 public:
  [[nodiscard]] const JobHandle& Job() const { return m_job; }

  /// When a screen that covered the page has closed, the names that the page proposes may have been taken meanwhile.
  bool CanCloseAll(bool opening) override;

 protected:
  CurvePage(const JobHandle& job, DialogId layout) : CSolutionInput(layout), m_job(job) {}

  /// The page's store rows in the order in which their names follow one another; none by default.
  [[nodiscard]] virtual std::vector<StoreNameRow> StoreNameRows() { return {}; }

 private:
  /// The job's next free name from the first row's name on, and each next one after the row before; the rows take
  /// them when they differ from what the rows show. The store flags stay as they are.
  void ProposeNamesAfresh();

  JobHandle m_job;
};

}  // namespace corvane
