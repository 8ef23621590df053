#pragma once

#include "corvane/settings/settings_groups.h"

namespace corvane {

/// What the running data output must do when its settings change.
enum class DataOutStep {
  None,
  ShutDown,
  Open,
  Reopen,
  SendSetup,  ///< It now sends observations, which begin with the station setup in force.
};

/// Any change of where the output goes, or of how it reaches there (port, baud rate, parity, Bluetooth device, file
/// name without regard to case), reopens a running output, so that it is used at once.
[[nodiscard]] DataOutStep StepForDataOutChange(const DataOutSettings& before, const DataOutSettings& after);

}  // namespace corvane
