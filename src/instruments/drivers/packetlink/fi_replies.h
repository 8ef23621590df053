#pragma once

#include <array>
#include <cstdint>

#include <QString>

#include "instruments/drivers/packetlink/fi_message.h"
#include "instruments/namespace.h"
#include "platform/unset.h"

// The robotic instruments' replies that describe the instrument, and the angles that their requests carry.
namespace instruments {

/// A full circle on the wire is 4,000,000 units (0.1 mgon); radians are cut towards zero.
[[nodiscard]] std::int32_t AngleUnits(double radians);

/// What the instrument says it can do. Values not named here are kept as read.
struct FICapabilities {
  static constexpr int kFlagCount = 11;
  static constexpr int kSingleByteCount = 24;
  /// The extended flags bit that announces the extension at the end of a Q-Series reply.
  static constexpr std::uint32_t kHasExtension = 0x1000;

  /// Capability bytes 1 to 11 at indexes 0 to 10.
  std::array<bool, kFlagCount> flags{};
  std::uint16_t value = 0;
  double first = 0;
  std::array<double, kSingleByteCount> singleBytes{};
  double second = 0;
  double third = 0;
  std::uint32_t wordA = 0;
  std::uint32_t wordB = 0;
  std::array<std::uint8_t, 3> bytes{};
  std::uint32_t capabilityFlags = 0;
  std::uint32_t extendedFlags = 0;
  std::array<std::uint32_t, 2> fourth{};
  std::array<std::uint16_t, 2> fifth{};
  std::uint32_t sixth = 0;
  std::uint8_t light = 0;
  std::array<std::uint32_t, 2> seventh{};
  std::array<std::uint8_t, 2> extensionBytes{};
  double extensionValue = kUnset;

  /// Capability byte `number`, counted from 1 as the instrument counts them.
  [[nodiscard]] bool Has(int number) const { return number >= 1 && number <= kFlagCount && flags[number - 1]; }
};

/// What the instrument says it is: its maker, model, and the versions of its parts.
struct FIConfiguration {
  static constexpr int kTextLength = 30;
  static constexpr int kPartCount = 15;
  static constexpr int kTrailingValueCount = 11;

  std::uint16_t value = 0;
  std::array<std::uint32_t, 2> values{};
  /// The maker's name in the instrument, the model name and two more texts.
  std::array<QString, 4> texts;
  std::array<std::uint32_t, 2> versions{};
  struct Part {
    std::uint32_t value = 0;
    std::uint32_t version = 0;
  };
  std::array<Part, kPartCount> parts{};
  std::array<std::uint32_t, kTrailingValueCount> trailing{};
};

/// When the instrument is next due for service, and the hours of running left until then (negative once overdue).
struct FIServiceTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int runTimeHoursLeft = 0;
};

/// From the first result byte of a capability reply; the extension is read only for the Q-Series driver.
/// False when the reply is shorter than its fields.
bool ReadCapabilities(FIMessage& reply, FIDriver driver, FICapabilities& capabilities);
bool ReadConfiguration(FIMessage& reply, FIConfiguration& configuration);

/// The top byte as a letter, then the other three as numbers: R1.2.3. A version with every bit set gives `mismatch`.
[[nodiscard]] QString VersionText(std::uint32_t version, const QString& mismatch);

}  // namespace instruments
