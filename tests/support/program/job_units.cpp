#include "support/program/job_units.h"

namespace test {

JobUnitsScope::JobUnitsScope() : m_previous(corvane::GetJobContext()) {
  corvane::SetJobContext(this);
}

JobUnitsScope::~JobUnitsScope() {
  corvane::SetJobContext(m_previous);
}

}  // namespace test
