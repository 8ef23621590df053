#pragma once

#include <QString>

#include "framework/namespace.h"
#include "platform/ports/serial_device.h"

namespace framework {

/// The result of every operation of the communication layer.
enum class ComResult {
  Ok = 0,
  /// Also what a Bluetooth COM port's Purge answers after it has drained the port.
  BreakUnchanged = 1,
  /// Also: the port is closed and the provider does not open it on demand.
  CannotOpen = 2,
  CloseFailed = 3,
  WriteFailed = 4,
  NoData = 5,
  Timeout = 6,
  NotOpen = 8,
  NoMethod = 9,
  PurgeFailed = 10,
  NotSupported = 11,
  ThreadStopTimeout = 258,
  ThreadStartFailed = 1054,
};

enum class ComMethodKind { None = -1, Serial = 0, BluetoothComPort = 1, BluetoothSocket = 3 };

/// What a provider knows of its connection. Numbers are -1 until they are set.
struct CComSettings {
  int portNumber = -1;
  int baudRate = -1;
  Parity parity = Parity::Unknown;
  /// Not above 0: seven with parity, eight without.
  int dataBits = -1;
  /// "Name (0012A1B2C3D4):1"
  QString deviceText;
  /// Kept for the callers, which hold the Bluetooth PIN in it.
  QString serviceText;
  /// Carried for the callers and not used by this layer.
  int number = 0;
};

}  // namespace framework
