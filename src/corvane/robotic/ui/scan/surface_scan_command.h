#pragma once

namespace corvane {

class JobHandle;

/// The surface scan from the menu: on a station with a backsight and an elevation, with an instrument that measures
/// without a reflector. Afterwards the laser pointer of an instrument that can leave its pointer mode is switched off.
[[nodiscard]] bool CheckSurfaceScanStation(const JobHandle& job);
void RunSurfaceScanCommand(const JobHandle& job);

}  // namespace corvane
