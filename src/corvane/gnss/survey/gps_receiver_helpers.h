#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "corvane/settings/receiver_prompts.h"

// Small questions that the GNSS screens ask of the active receiver and of the job's GNSS setup. A library result
// becomes a message through CheckRtkResult alone.

namespace corvane {

/// The receiver can store an autonomous position: it logs for post-processing, by itself or for the rover.
[[nodiscard]] bool CanStoreAutonomous();
/// The open job has a GNSS base point.
[[nodiscard]] bool JobHasGnssBase();
/// The job's GNSS setup has a base and a complete rover.
[[nodiscard]] bool IsGnssSetupCompleteNow();

/// Switches the receiver's 5 Hz output. `state` tells whether it is on afterwards; false only when the receiver
/// refused, which the surveyor has been told.
[[nodiscard]] bool SetFiveHzMode(bool on, bool& state);

/// The kind of receiver status, as the status pages name it.
[[nodiscard]] QString GetStatusKindText(int kind);
/// Whole minutes and seconds, "m:ss".
[[nodiscard]] QString FormatSecondsAsMinutes(unsigned seconds);

}  // namespace corvane
