#pragma once

namespace corvane {

/// The station setup that a routine page offers: a check of the setup in force when it has a backsight, else a new
/// one. Runs modally; the wizard deletes itself.
void RunStationSetupFromRoutine();

}  // namespace corvane
