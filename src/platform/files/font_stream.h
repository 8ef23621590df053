#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/files/bytes.h"

class QFont;

// The stream form of an object property in a control's saved state: the object's 16-byte class identifier, then its
// own data; 16 zero bytes stand for no object. The standard font object is the one that the platform reads and writes.
namespace platform {

using StreamClassId = std::array<std::uint8_t, 16>;

inline constexpr StreamClassId kNoObjectClass{};
/// The standard font object, in the byte order of a stream.
inline constexpr StreamClassId kStandardFontClass{0x03, 0x52, 0xE3, 0x0B, 0x91, 0x8F, 0xCE, 0x11,
                                                  0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51};

void WriteClassId(ByteWriter& out, const StreamClassId& id);
[[nodiscard]] StreamClassId ReadClassId(ByteReader& in);

/// The class identifier and data of the standard font, or the 16 zero bytes for none.
void WriteFontObject(ByteWriter& out, const std::shared_ptr<QFont>& font);
/// The font's data after its class identifier; null, with the reader failed, when it cannot be read.
[[nodiscard]] std::shared_ptr<QFont> ReadFontData(ByteReader& in);

}  // namespace platform
