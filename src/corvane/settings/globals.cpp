#include "corvane/settings/globals.h"

#include "corvane/settings/remembered_values.h"
#include "framework/run_memory.h"

namespace corvane {

void CGlobals::ResetForNewJob() {
  m_codes.quickCodeSection.clear();
  m_codes.quickFeatureSection.clear();

  ForgetRememberedJobValues();
  Load();
}

CGlobals& GetGlobals() {
  static framework::RunMemory<CGlobals> globals;
  return *globals;
}

}  // namespace corvane
