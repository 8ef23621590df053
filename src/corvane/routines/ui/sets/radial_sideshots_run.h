#pragma once

namespace corvane {

class JobHandle;

/// The main frame's command: the angle-set routine, from a station whose backsight is known.
void RunRadialSideshots(const JobHandle& job);

}  // namespace corvane
