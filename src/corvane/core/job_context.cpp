#include "corvane/core/job_context.h"

namespace corvane {
namespace {

JobContext* g_job = nullptr;

}  // namespace

void SetJobContext(JobContext* job) {
  g_job = job;
}

JobContext* GetJobContext() {
  return g_job;
}

JobUnits GetJobUnits() {
  return g_job ? g_job->GetUnits() : JobUnits{};
}

GridOrientation GetJobOrientation() {
  return g_job ? g_job->GetGridOrientation() : GridOrientation{};
}

}  // namespace corvane
