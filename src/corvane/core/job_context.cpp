/*
 * Holds one unowned pointer to the current job, through which the free functions answer, with
 * default values when it is null. A ScopedJobUnits takes that place and puts back what it
 * displaced, so nested scopes must end in reverse order.
 */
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

ScopedJobUnits::ScopedJobUnits(const JobUnits& units) : m_units(units), m_previous(g_job) {
  g_job = this;
}

ScopedJobUnits::~ScopedJobUnits() {
  g_job = m_previous;
}

GridOrientation ScopedJobUnits::GetGridOrientation() const {
  // Asks the displaced job directly: GetJobOrientation would go through g_job and come back here.
  return m_previous ? m_previous->GetGridOrientation() : GridOrientation{};
}

FeetInchesDisplay ScopedJobUnits::GetFeetInchesDisplay() const {
  return m_previous ? m_previous->GetFeetInchesDisplay() : FeetInchesDisplay{};
}

GridOrientation GetJobOrientation() {
  return g_job ? g_job->GetGridOrientation() : GridOrientation{};
}

FeetInchesDisplay GetJobFeetInchesDisplay() {
  return g_job ? g_job->GetFeetInchesDisplay() : FeetInchesDisplay{};
}

}  // namespace corvane
