/*
 * Holds one borrowed compass pointer for the whole program; a reading opens the device if it is
 * not open yet, and gives nothing when none is set or opening fails.
 */
#include "corvane/map/controller_compass.h"

#include "framework/system/compass.h"

namespace corvane {
namespace {

framework::CDataCollectorCompass* g_compass = nullptr;

}  // namespace

framework::CDataCollectorCompass* GetControllerCompass() {
  return g_compass;
}

void SetControllerCompass(framework::CDataCollectorCompass* compass) {
  g_compass = compass;
}

std::optional<double> ReadControllerHeading(bool smooth) {
  if (!g_compass) return std::nullopt;
  if (!g_compass->IsOpen() && !g_compass->Open()) return std::nullopt;
  return g_compass->GetHeading(smooth);
}

}  // namespace corvane
