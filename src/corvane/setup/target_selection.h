#pragma once

namespace corvane {

class CurrentSetup;

/// Makes sure that the station setup measures to a target: the current one, or else the first of the stored targets
/// that can be selected. False when there is none.
[[nodiscard]] bool EnsureTargetSelected(CurrentSetup& setup);

}  // namespace corvane
