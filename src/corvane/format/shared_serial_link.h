#pragma once

#include <QString>

// Whether a receiver and a total station would both need the data collector's one serial link, so that a survey with
// both cannot run over cables.

namespace corvane {

/// False for the default receiver or instrument, for Bluetooth and for a link of the instrument's own.
[[nodiscard]] bool DevicesShareSerialLink(const QString& receiverName, const QString& instrumentName);
/// The same for the active receiver and instrument.
[[nodiscard]] bool ActiveDevicesShareSerialLink();

}  // namespace corvane
