/*
 * Hands callers one shared flag by reference, to read or set.
 */
#include "corvane/routines/manual_shot_forms.h"

#include "framework/run_memory.h"

namespace corvane {

bool& LastManualShotKeyedAsAzimuth() {
  static framework::RunMemory<bool> asAzimuth;
  return *asAzimuth;
}

}  // namespace corvane
