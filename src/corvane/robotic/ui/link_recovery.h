#pragma once

namespace corvane {

/// For a robotic screen that has met a lost radio link or a disconnected instrument: waits, while the surveyor may
/// cancel, for the instrument to regain its link, and connects it again when it is left disconnected. True when the
/// screen may go on; false when the surveyor cancelled or the instrument could not be connected.
[[nodiscard]] bool ReconnectRoboticInstrument();

}  // namespace corvane
