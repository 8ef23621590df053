#pragma once

namespace corvane {

class CurrentSetup;

/// Makes sure that the station setup measures to a reflectorless or long-range target, as a scan of a surface does: a
/// current one of those stays, and a prism or no target at all gives way to the first stored target of the types
/// reflectorless, long-range prism and long-range reflectorless that the instrument takes. False when none is taken,
/// and then the current target, if any, stays.
[[nodiscard]] bool EnsureTargetSelected(CurrentSetup& setup);

}  // namespace corvane
