#pragma once

#include <QString>

#include "devices/namespace.h"

// The communication trace that instruments and receivers write: one line for each piece of traffic.
namespace devices {

enum class TraceDirection { Received = 0, Sent = 1, Comment = 2 };

/// Local date and time, a tick counter, the direction and the text, whose control characters are spelled out.
[[nodiscard]] QString FormatTraceLine(const QString& text, TraceDirection direction);

}  // namespace devices
