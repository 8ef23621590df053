#pragma once

#include <QString>

#include "diagreport/namespace.h"

// The checks of the libraries that a device driver of the device manager works with: this system's own
// communications, support, converter and file-transfer libraries. Each appends to the driver's text.
namespace diagreport {

enum class DriverFiles {
  None,
  /// The communications library in the data-transfer program's library folder, by the driver's version.
  Communications,
  /// The platform library beside the driver.
  Support,
  /// The survey data converter: beside a driver older than 2.3, else in the device manager's converter folder.
  Converter,
  /// The serial file-transfer library: where the device's settings name it, else beside the driver.
  FileTransfer,
};

/// `driverFile` is the server file of the driver's class; `deviceKey` the device's key below the device manager's
/// key of the user's settings.
[[nodiscard]] QString CheckDriverFiles(DriverFiles files, const QString& driverFile, const QString& deviceKey);

}  // namespace diagreport
