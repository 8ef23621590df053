#pragma once

#include <mutex>
#include <utility>

#include <QString>

#include "instruments/drivers/packetlink/snp.h"
#include "instruments/drivers/packetlink/usb_devices.h"
#include "instruments/drivers/packetlink/usb_stream.h"

namespace instruments {

/// The packet link over the instrument's USB cable, without SLIP: each transfer is one packet. It watches the bus for
/// the device's removal, which ends in the driver's OnLyraDisconnected.
class SNPUSB : public SNPNonSlip, public UsbDeviceListener {
 public:
  /// The longest device name that is remembered.
  static constexpr qsizetype kLongestDeviceName = 100;

  SNPUSB();
  ~SNPUSB() override;

  using SNP::Connect;
  /// Connects to the first of the maker's instruments on the bus; false when there is none.
  bool Connect();
  void ResetActiveConnection() override;
  void onConnDrop(AbstractStream& stream) override;

  void DeviceArrived(const QString& /*name*/) override {}
  /// The removal of the device in use is a dropped connection.
  void DeviceRemoved(const QString& name) override;

  [[nodiscard]] QString DeviceName() const;

 private:
  void SetDeviceName(const QString& name);
  /// The current device's name, which is then none.
  QString TakeDeviceName();

  USBStream m_stream;
  mutable std::mutex m_nameLock;
  QString m_deviceName;
};

}  // namespace instruments
