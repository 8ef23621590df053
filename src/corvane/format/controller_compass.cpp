#include "corvane/format/controller_compass.h"

#include "framework/system/compass.h"

namespace corvane {
namespace {

// Not owned: it must outlive its use here.
framework::CDataCollectorCompass* g_standIn = nullptr;

}  // namespace

framework::CDataCollectorCompass* GetControllerCompass() {
  static framework::CDeviceDataCollectorCompass device;
  return g_standIn ? g_standIn : &device;
}

void SetControllerCompass(framework::CDataCollectorCompass* compass) {
  g_standIn = compass;
}

std::optional<double> ReadControllerHeading(bool smooth) {
  framework::CDataCollectorCompass* compass = GetControllerCompass();
  // A failed opening is tried again at the next reading.
  if (!compass->IsOpen() && !compass->Open()) return std::nullopt;
  return compass->GetHeading(smooth);
}

platform::CompassFault GetControllerCompassFault() {
  return GetControllerCompass()->GetFault();
}

}  // namespace corvane
