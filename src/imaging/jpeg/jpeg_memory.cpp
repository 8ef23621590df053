/*
 * Compresses packed rows into a caller's block, and expands them back, through the system's JPEG
 * library. The public functions check their arguments, keep the library's struct and the error
 * manager in their own frame, and pass them to a helper that sets the jump. A library error lands
 * back in that helper, which destroys the library's object and returns -1. Rows go one at a time
 * between the caller's memory and the library, with no image buffer between.
 */
#include "imaging/jpeg/jpeg_memory.h"

#include <jerror.h>

#include "imaging/jpeg/jpeg_library.h"

namespace imaging {
namespace {

constexpr int kBitsPerByte = 8;
constexpr int kColourComponents = 3;
constexpr int kDefaultQuality = 70;

/// Writes into the caller's block; running out of room is an error, never a write past its end.
struct FixedDestination {
  jpeg_destination_mgr manager{};

  FixedDestination(std::uint8_t* block, std::size_t size) {
    manager.next_output_byte = block;
    manager.free_in_buffer = size;
    // Nothing to set up or flush: the constructor has already pointed the library at the block,
    // and the bytes go straight there.
    manager.init_destination = [](j_compress_ptr) {};
    manager.empty_output_buffer = [](j_compress_ptr info) -> boolean {
      // ERREXIT ends in the error manager's jump, so the return below only satisfies the
      // signature.
      ERREXIT(info, JERR_BUFFER_SIZE);
      return FALSE;
    };
    manager.term_destination = [](j_compress_ptr) {};
  }
};

// Each function sets the jump before it calls the library and holds no object with a destructor after it.
int Compress(jpeg_compress_struct& info, JpegErrorManager& errors, FixedDestination& destination,
             const std::uint8_t* source, int width, int height, int components, int quality, std::size_t size) {
  // The caller zero-filled `info`, so the destroy call finds no memory manager to release if the
  // error came before one was made.
  if (setjmp(errors.jump)) {
    jpeg_destroy_compress(&info);
    return -1;
  }
  // Has to come before the create call, which can already report an error through `err`.
  info.err = InstallErrorManager(errors);
  jpeg_create_compress(&info);
  info.dest = &destination.manager;
  info.image_width = JDIMENSION(width);
  info.image_height = JDIMENSION(height);
  info.input_components = components;
  info.in_color_space = components == kColourComponents ? JCS_RGB : JCS_GRAYSCALE;
  // The defaults depend on `in_color_space`, so it is set first; they also set a quality, so the
  // caller's comes after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const std::size_t rowBytes = std::size_t(width) * components;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row[] = {const_cast<JSAMPLE*>(source + info.next_scanline * rowBytes)};
    if (jpeg_write_scanlines(&info, row, 1) != 1) {
      jpeg_destroy_compress(&info);
      return -1;
    }
  }
  jpeg_finish_compress(&info);
  // Read after finishing, which writes the last bytes: a block of 1000 with 400 still free gives
  // 600.
  const auto written = int(size - destination.manager.free_in_buffer);
  jpeg_destroy_compress(&info);
  return written;
}

int Expand(jpeg_decompress_struct& info, JpegErrorManager& errors, const std::uint8_t* source, std::size_t length,
           int width, int height, int components, std::uint8_t* destination, std::size_t size) {
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return -1;
  }
  info.err = InstallErrorManager(errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, source, static_cast<unsigned long>(length));
  (void)jpeg_read_header(&info, TRUE);
  (void)jpeg_start_decompress(&info);
  const std::size_t rowBytes = std::size_t(width) * components;
  // Checked before the first row is written, because row addresses come from the arguments while
  // the library writes rows of the image's own width. A 100 by 50 colour image has rows of 300
  // bytes and needs 15000.
  const bool fits = info.output_width == JDIMENSION(width) && info.output_height == JDIMENSION(height) &&
                    info.output_components == components && rowBytes * height <= size;
  if (!fits) {
    jpeg_destroy_decompress(&info);
    return -1;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row[] = {destination + info.output_scanline * rowBytes};
    if (jpeg_read_scanlines(&info, row, 1) != 1) {
      jpeg_destroy_decompress(&info);
      return -1;
    }
  }
  (void)jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return 0;
}

}  // namespace

int JPEGCompressImage(const std::uint8_t* source, int width, int height, int bitsPerPixel, std::uint8_t* destination,
                      std::size_t destinationSize, int quality, int /*reserved*/) {
  if (bitsPerPixel < kBitsPerByte) return 0;
  // Whole division: 24 gives 3 and 8 gives 1, while 16 gives 2 and is refused below.
  const int components = bitsPerPixel / kBitsPerByte;
  if (!source || !destination || width <= 0 || height <= 0 || (components != 1 && components != kColourComponents)) {
    return -1;
  }
  jpeg_compress_struct info{};
  JpegErrorManager errors;
  FixedDestination output(destination, destinationSize);
  return Compress(info, errors, output, source, width, height, components, quality == 0 ? kDefaultQuality : quality,
                  destinationSize);
}

int JPEGExpandImage(const std::uint8_t* source, std::size_t sourceLength, int width, int height, int bitsPerPixel,
                    std::uint8_t* destination, std::size_t destinationSize) {
  // Fewer than 8 bits gives 0 components and so -1 here, where compression returns 0.
  const int components = bitsPerPixel / kBitsPerByte;
  if (!source || sourceLength == 0 || !destination || width <= 0 || height <= 0 || components < 1) return -1;
  jpeg_decompress_struct info{};
  JpegErrorManager errors;
  return Expand(info, errors, source, sourceLength, width, height, components, destination, destinationSize);
}

}  // namespace imaging
