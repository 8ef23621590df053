#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform {

/// The wait of a bulk transfer that has no time limit: it ends when bytes have moved, the pipe fails or the device is
/// interrupted.
inline constexpr std::chrono::milliseconds kWaitWithoutLimit = std::chrono::milliseconds::max();

/// One device on the computer's USB bus, opened. A bulk transfer answers the bytes moved, 0 when the wait ran out or
/// the device was interrupted with nothing moved, or nothing when the pipe failed or the device has gone. Transfers on
/// different pipes may run at the same time on different threads.
class UsbDevice {
 public:
  virtual ~UsbDevice() = default;

  /// A standard GET_DESCRIPTOR request to the device: at most `maxLength` bytes of the descriptor.
  [[nodiscard]] virtual std::optional<QByteArray> ReadDescriptor(std::uint8_t type, std::uint8_t index,
                                                                 std::uint16_t language, int maxLength) = 0;
  /// Selects the configuration by its index and claims the interface in the alternate setting.
  [[nodiscard]] virtual bool SetConfiguration(int configurationIndex, int interfaceIndex, int alternateSetting) = 0;
  /// How many pipes (endpoints other than the control endpoint) the claimed interface has.
  [[nodiscard]] virtual std::optional<int> PipeCount() = 0;
  [[nodiscard]] virtual std::optional<qsizetype> BulkRead(std::uint8_t endpoint, std::span<char> into,
                                                          std::chrono::milliseconds wait) = 0;
  [[nodiscard]] virtual std::optional<qsizetype> BulkWrite(std::uint8_t endpoint, QByteArrayView bytes,
                                                           std::chrono::milliseconds wait) = 0;
  /// Ends the transfers under way at once, and every later one, for a device that is about to be closed. From any
  /// thread.
  virtual void Interrupt() = 0;
};

/// Hears of devices that are plugged in or pulled out, on a thread of the host's, one notice at a time.
class UsbWatcher {
 public:
  virtual ~UsbWatcher() = default;
  virtual void DeviceArrived(const QString& name) = 0;
  virtual void DeviceRemoved(const QString& name) = 0;
};

/// The computer's USB bus. A device is named by its node, "/dev/bus/usb/001/004", which names it until it is pulled
/// out. Tests put a stand-in in place of the system's.
class UsbHost {
 public:
  virtual ~UsbHost() = default;

  /// The devices present now, in the bus's order.
  [[nodiscard]] virtual std::vector<QString> PresentDevices() = 0;
  /// Nothing when the device has gone or this account may not open it.
  [[nodiscard]] virtual std::unique_ptr<UsbDevice> Open(const QString& name) = 0;
  /// From now on tells `watcher`, which is not owned, of arrivals and removals; null stops the notices. False when the
  /// host cannot watch the bus.
  [[nodiscard]] virtual bool Watch(UsbWatcher* watcher) = 0;
};

[[nodiscard]] UsbHost& Usb();
/// Borrows the stand-in; null brings the system's bus back.
void ReplaceUsb(UsbHost* standIn);
/// Goes up at each ReplaceUsb, so that whoever watches the bus knows to watch the new one.
[[nodiscard]] std::uint64_t UsbHostGeneration();

}  // namespace platform
