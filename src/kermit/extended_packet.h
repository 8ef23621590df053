#pragma once

#include <optional>

#include <QByteArray>

#include "kermit/namespace.h"

// Our own packet form for peers of our kind: a two-character length, raw 8-bit data of up to 512 bytes, and the type-1
// check taken over the whole packet, start of header and lengths included. No line end follows.
namespace kermit {

inline constexpr qsizetype kLargestExtendedData = 512;

/// `checkOffset` 1 gives a check that a listening peer refuses, which the presence probe relies on.
[[nodiscard]] QByteArray BuildExtendedPacket(char type, int seq, QByteArrayView data, int checkOffset = 0);

/// The data length that the two length characters give; nothing when it is negative or beyond 512.
[[nodiscard]] std::optional<qsizetype> ExtendedDataLength(char high, char low);

}  // namespace kermit
