/*
 * Installs itself as the job context and puts the previous one back when destroyed, so nested
 * scopes must end in reverse order.
 */
#include "support/program/job_units.h"

#include "corvane/settings/settings.h"

namespace test {

JobUnitsScope::JobUnitsScope() : m_previous(corvane::GetJobContext()) {
  corvane::SetJobContext(this);
}

JobUnitsScope::~JobUnitsScope() {
  corvane::SetJobContext(m_previous);
}

corvane::FeetInchesDisplay JobUnitsScope::GetFeetInchesDisplay() const {
  return corvane::GetSettings().GetFeetInchesDisplay();
}

}  // namespace test
