#pragma once

#include <optional>

#include <QString>

#include "platform/ports/bluetooth.h"

namespace platform {

struct FoundBluetoothDevice {
  QString name;
  BluetoothAddress address = 0;
};

/// Finding the devices in range and pairing with them. The calls wait, and meanwhile let the calling thread's events
/// run, but not the surveyor's input. The search is for the user-interface thread; a link's own thread pairs as well.
/// Tests put a stand-in in place of the system's.
class BluetoothSearch {
 public:
  virtual ~BluetoothSearch() = default;

  /// False without a radio that is switched on.
  [[nodiscard]] virtual bool Begin() = 0;
  /// Nothing once the search has run out.
  [[nodiscard]] virtual std::optional<FoundBluetoothDevice> Next() = 0;
  virtual void End() = 0;
  /// True at once for a device that is paired already.
  [[nodiscard]] virtual bool Pair(BluetoothAddress address, const QString& pin) = 0;
};

[[nodiscard]] BluetoothSearch& GetBluetoothSearch();
/// Borrows the stand-in; null brings the system's search back.
void ReplaceBluetoothSearch(BluetoothSearch* standIn);

}  // namespace platform
