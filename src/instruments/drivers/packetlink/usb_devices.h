#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>

#include <QString>

#include "platform/usb/usb_host.h"

// The instruments on the computer's USB bus: the devices present, and which of them is one of the maker's.
namespace instruments {

/// The maker's vendor identifier in a USB device descriptor.
inline constexpr std::uint16_t kMakerUsbVendorId = 0x2A3E;
/// A product of the maker's that is not an instrument.
inline constexpr std::uint16_t kNotAnInstrumentProductId = 0x0100;

/// Hears of devices that come and go, on the thread that watches the bus.
class UsbDeviceListener {
 public:
  virtual ~UsbDeviceListener() = default;
  virtual void DeviceArrived(const QString& name) = 0;
  virtual void DeviceRemoved(const QString& name) = 0;
};

/// The names of the devices present, in slots: a name takes the first empty one, and one that finds none is dropped.
class DeviceList {
 public:
  static constexpr std::size_t kSlots = 100;

  void Add(const QString& name);
  /// Empties the first slot with exactly this name.
  void Remove(const QString& name);
  [[nodiscard]] std::optional<QString> At(std::size_t index) const;
  void Clear();

 private:
  std::array<std::optional<QString>, kSlots> m_slots;
};

/// The process's one watch on the USB bus: it keeps the list of devices present, tells its one listener of arrivals
/// and removals after the list has changed, and finds the instrument among the devices by its descriptor.
class USB : private platform::UsbWatcher {
 public:
  /// At most this many devices are taken from the bus when the watch begins; later arrivals are all added.
  static constexpr std::size_t kDevicesListedAtStart = 20;

  [[nodiscard]] static USB& Instance();

  /// Begins watching the bus and lists the devices present. True at once when it watches the bus already; false when
  /// the bus cannot be watched.
  bool Initialise();
  /// The listener is not owned; null removes it. Returns once a notice to the listener before it has ended.
  void setListener(UsbDeviceListener* listener);
  /// Removes the listener if it is this one, as a listener does when it ends.
  void RemoveListener(const UsbDeviceListener* listener);

  void DeviceArrived(const QString& name) override;
  void DeviceRemoved(const QString& name) override;
  /// Lists again the devices present now.
  void GetConnectedDevices();
  /// Whether the device is one of the maker's instruments; false for one that cannot be opened or read.
  [[nodiscard]] static bool IsMorwickMaster(const QString& name);
  /// The first device of the list that is an instrument; empty when none is.
  [[nodiscard]] QString FindMasterDevice() const;
  [[nodiscard]] std::optional<QString> DeviceAt(std::size_t index) const;

 private:
  USB() = default;
  /// A notice of too short a name is no device's.
  static bool IsDeviceName(const QString& name);

  mutable std::mutex m_devicesLock;
  DeviceList m_devices;
  /// Held while the listener is told, which may set a listener again.
  std::recursive_mutex m_listenerLock;
  UsbDeviceListener* m_listener = nullptr;
  std::mutex m_initialiseLock;
  /// The bus that is watched, by its generation; none before the first watch.
  std::optional<std::uint64_t> m_watched;
};

}  // namespace instruments
