#pragma once

#include <optional>

#include "platform/ports/bluetooth.h"

namespace test {

/// A Bluetooth stack whose one device is bound to COM1, and which has no socket service. While it lives it stands in
/// for the system's stack.
class BoundToComOne : public platform::BluetoothStack {
 public:
  BoundToComOne() { platform::ReplaceBluetooth(this); }
  ~BoundToComOne() override { platform::ReplaceBluetooth(nullptr); }
  BoundToComOne(const BoundToComOne&) = delete;
  BoundToComOne& operator=(const BoundToComOne&) = delete;

  bool IsRadioAvailable() override { return true; }
  std::optional<int> ConnectSerialService(platform::BluetoothAddress /*address*/) override { return {}; }
  std::optional<int> BoundPort(platform::BluetoothAddress /*address*/) override { return 1; }
};

}  // namespace test
