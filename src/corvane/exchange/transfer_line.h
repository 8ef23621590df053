#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

/// The serial line over which files go to and from another data collector, as the surveyor last chose it.
struct TransferLine {
  int port = 1;
  int baud = 115200;
  int parity = 0;  ///< 0 none, 1 odd, 2 even.
  /// What answers at the other end, as the transfer library names it: 2 a data collector of this program's kind,
  /// which takes files byte for byte; 0 a computer that speaks standard Kermit; 1 either, asked before each transfer.
  int peer = 2;
};

/// The line last used, which `RememberTransferLine` has read and written with the globals.
[[nodiscard]] TransferLine& RememberedTransferLine();
/// Has the line read and written with the globals.
void RememberTransferLine();
/// Writes the line to the profile now.
void SaveTransferLine();

/// The name under which a file is sent after the surveyor typed another for it: a typed name without a dot keeps the
/// old name's extension.
[[nodiscard]] QString RenamedToSend(const QString& oldName, const QString& typedName);

}  // namespace corvane
