#pragma once

namespace corvane {

class JobHandle;

/// The station setup that a routine page offers: a check of the setup in force when it has a backsight, else a new
/// one, on the routine's job. Runs modally; the wizard deletes itself.
void RunStationSetupFromRoutine(const JobHandle& job);

}  // namespace corvane
