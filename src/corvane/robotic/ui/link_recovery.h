#pragma once

namespace instruments {
class CInstrument;
}

namespace corvane {

/// For a robotic screen that watches its instrument's last error: true when it tells a lost link or a disconnected
/// instrument. One that tells a lost link only by its link figure, as a robotic Sokkia whose status stream stopped
/// coming when its radio dropped, is asked for the figure first, or the screen would never learn that the link is gone.
[[nodiscard]] bool HasLostRoboticLink(instruments::CInstrument* instrument);

/// For a robotic screen that has met a lost radio link or a disconnected instrument: waits, while the surveyor may
/// cancel, for the instrument to regain its link, and connects it again when it is left disconnected. True when the
/// screen may go on; false when the surveyor cancelled or the instrument could not be connected.
[[nodiscard]] bool ReconnectRoboticInstrument();

}  // namespace corvane
