#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/routines/ui/solution_input.h"

namespace corvane {

/// The input page of a curve routine, which works on the job that it is handed and hands it to the pages that it
/// opens.
class CurvePage : public CSolutionInput {
 public:
  [[nodiscard]] const JobHandle& Job() const { return m_job; }

 protected:
  CurvePage(const JobHandle& job, DialogId layout) : CSolutionInput(layout), m_job(job) {}

 private:
  JobHandle m_job;
};

}  // namespace corvane
