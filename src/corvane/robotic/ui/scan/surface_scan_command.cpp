#include "corvane/robotic/ui/scan/surface_scan_command.h"

#include "corvane/document/job_document.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/frame/command_table.h"
#include "corvane/robotic/ui/scan/surface_scan_wizard.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr TextId kNoBacksight{3261};
constexpr TextId kNeedsElevations{1516};
constexpr TextId kSetUpWithElevation{6766};

/// An instrument that can leave its pointer mode goes back to a plain distance mode, with the laser off.
void SwitchOffLaserPointer() {
  const InstrumentHandle instrument = iGetInstrument();
  if (!instrument || !iGetCaps(instrument, InstCaps::QuickDistanceMeterStop) || !iIsLaserPointerOn(instrument)) return;
  for (const CEdmMode& mode : iGetEdmModes(instrument)) {
    if (mode.m_fast) continue;
    // The scan is over; an instrument that refuses keeps its mode until the next screen sets one.
    std::ignore = iSetEdmMode(instrument, mode);
    std::ignore = iLaserPointer(instrument, ICLaserPointer::Off);
    return;
  }
}

}  // namespace

bool CheckSurfaceScanStation(const JobHandle& job) {
  if (!EnsureStationSetup(false)) return false;
  const CurrentSetup& setup = job.Setup();
  if (!setup.IsBacksightKnown()) {
    MessageBoxByIdType(kNoBacksight, MessageStyle::Error);
    return false;
  }
  if (setup.IsHorizontalOnlySetup()) {
    MessageBoxTextType(LoadResourceString(kNeedsElevations) + u' ' + LoadResourceString(kSetUpWithElevation),
                       MessageStyle::Error);
    return false;
  }
  return true;
}

void RunSurfaceScanCommand(const JobHandle& job) {
  // Only quicker scanning: an instrument that refuses scans in the mode it has.
  std::ignore = iSetToFastEdmMode(iGetInstrument());
  CommandTable::RunReplacingScreen<CSurfaceScanWizard>(job);
  SwitchOffLaserPointer();
}

}  // namespace corvane
