#pragma once

#include <cstdint>
#include <span>

#include "imaging/namespace.h"

// Decoders of compressed TIFF strips. Each fills the whole output or fails.
namespace imaging {

/// PackBits runs into exactly `output.size()` bytes; false when the input ends first.
[[nodiscard]] bool DecodePackBits(std::span<const std::uint8_t> input, std::span<std::uint8_t> output);

/// Bit order of compressed bilevel data.
enum class FillOrder { MostSignificantFirst = 1, LeastSignificantFirst = 2 };

/// CCITT Group 4 (ITU-T T.6) lines of `columns` pixels into `output`, one packed line after another; black is 1.
/// The system's TIFF library decodes them.
[[nodiscard]] bool DecodeGroup4(std::span<const std::uint8_t> input, std::uint32_t columns, std::uint32_t lines,
                                FillOrder order, std::span<std::uint8_t> output);

}  // namespace imaging
