#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/namespace.h"

// JPEG compression of an image held in memory, and back. Rows are packed, top first: one byte a pixel for grey,
// three (red, green, blue) for colour.
namespace imaging {

/// Compresses `height` rows of `width` pixels into the destination. The number of bytes written; 0 for fewer than 8
/// bits per pixel; -1 when the compressed image does not fit the destination or the library fails. A quality of 0
/// means 70. The last argument plays no part.
int JPEGCompressImage(const std::uint8_t* source, int width, int height, int bitsPerPixel, std::uint8_t* destination,
                      std::size_t destinationSize, int quality, int reserved);

/// Expands a compressed image into the destination: 0 on success; -1 when the image's width, height or components
/// differ from the arguments, the destination is too small, or the data is damaged.
int JPEGExpandImage(const std::uint8_t* source, std::size_t sourceLength, int width, int height, int bitsPerPixel,
                    std::uint8_t* destination, std::size_t destinationSize);

}  // namespace imaging
