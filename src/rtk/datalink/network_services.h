#pragma once

#include <QString>

#include "devices/comm_trace.h"
#include "platform/files/file.h"
#include "rtk/namespace.h"

// What the links need of the system beside their own wire: the socket library and the communication trace.
namespace rtk {

/// The socket library needs no start or stop here; both answer true, as the library's start and end expect.
[[nodiscard]] bool InitSockets();
[[nodiscard]] bool ShutdownSockets();

/// Appends a line for a piece of traffic to an open trace file, at its end. Lines of different threads never mix;
/// nothing is written for a closed or missing file or an empty text. False when the line could not be written.
bool LogModemTraffic(platform::File* trace, const QString& text, TraceDirection direction);

}  // namespace rtk
