#pragma once

#include <optional>

namespace platform {

/// Why the computer's compass gives no heading.
enum class CompassFault {
  None,
  NotSupported,  ///< this build of the program reads no sensors
  NoCompass,     ///< the computer has no compass
  NoReading,     ///< the compass is there but has given no reading yet
};

/// The compass built into the computer. It is started on the first reading and read when asked; there is no
/// thread of its own. For the user-interface thread. Tests put a stand-in in place of the system's.
class CompassDevice {
 public:
  virtual ~CompassDevice() = default;

  /// Degrees clockwise from magnetic north, in [0, 360); nothing when `Fault` says why not.
  [[nodiscard]] virtual std::optional<double> ReadAzimuth() = 0;
  [[nodiscard]] virtual CompassFault Fault() const = 0;
};

[[nodiscard]] CompassDevice& GetCompassDevice();
/// Borrows the stand-in; null brings the system's compass back, which looks for its sensor afresh at the next reading.
void ReplaceCompassDevice(CompassDevice* standIn);

}  // namespace platform
