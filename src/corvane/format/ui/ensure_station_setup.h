#pragma once

namespace corvane {

/// Whether there is a setup with a backsight, after offering to make one. Nothing is offered over another dialog. With
/// `stopAfterSetup`, a setup that had to be made first gives false, and the surveyor starts the routine again.
[[nodiscard]] bool EnsureStationSetup(bool stopAfterSetup);

}  // namespace corvane
