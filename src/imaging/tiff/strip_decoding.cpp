/*
 * Expands compressed strips into a buffer whose size the caller has fixed. PackBits is decoded
 * here, run by run. A Group 4 strip is wrapped in a minimal TIFF in memory, which the TIFF library
 * opens through callbacks and decodes. Any error or warning the library reports on the way sets a
 * flag that fails the strip.
 */
#include "imaging/tiff/strip_decoding.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include <QByteArray>

#include "platform/files/bytes.h"

namespace imaging {
namespace {

constexpr int kRunLiteralMax = 127;
constexpr int kRunNoOperation = -128;

// Tags and codes of the small TIFF in memory that carries one Group 4 strip to the TIFF library.
enum class Tag : std::uint16_t {
  ImageWidth = 256,
  ImageLength = 257,
  BitsPerSample = 258,
  Compression = 259,
  Photometric = 262,
  FillOrder = 266,
  StripOffsets = 273,
  SamplesPerPixel = 277,
  RowsPerStrip = 278,
  StripByteCounts = 279,
};
constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;
constexpr std::uint16_t kGroup4 = 4;
constexpr std::uint16_t kTiffVersion = 42;
constexpr std::uint32_t kHeaderBytes = 8;

/// A TIFF of one bilevel strip: the header, one directory and the compressed bytes after it.
QByteArray WrapStrip(std::span<const std::uint8_t> input, std::uint32_t columns, std::uint32_t lines, FillOrder order) {
  struct Field {
    Tag tag;
    std::uint16_t type;
    std::uint32_t value;
  };
  constexpr std::uint32_t kFields = 10;
  // A 2-byte count, ten 12-byte entries and a 4-byte next offset make 126 bytes, so the strip's
  // data starts at 8 + 126 = 134.
  constexpr std::uint32_t kDirectoryBytes = 2 + kFields * 12 + 4;
  // TIFF wants the entries in ascending order of tag, and a new one also has to raise kFields, on
  // which the data offset depends. Photometric 0 makes zero bits white.
  const Field fields[kFields] = {
      {Tag::ImageWidth, kLong, columns},
      {Tag::ImageLength, kLong, lines},
      {Tag::BitsPerSample, kShort, 1},
      {Tag::Compression, kShort, kGroup4},
      {Tag::Photometric, kShort, 0},
      {Tag::FillOrder, kShort, std::uint32_t(order)},
      {Tag::StripOffsets, kLong, kHeaderBytes + kDirectoryBytes},
      {Tag::SamplesPerPixel, kShort, 1},
      {Tag::RowsPerStrip, kLong, lines},
      {Tag::StripByteCounts, kLong, std::uint32_t(input.size())},
  };
  platform::ByteWriter tiff;
  // `II` declares little-endian numbers, so everything written after it must be in that order.
  tiff.WriteBytes("II");
  tiff.Write<std::uint16_t>(kTiffVersion);
  tiff.Write<std::uint32_t>(kHeaderBytes);
  tiff.Write<std::uint16_t>(kFields);
  for (const Field& field : fields) {
    tiff.Write<std::uint16_t>(std::uint16_t(field.tag));
    tiff.Write<std::uint16_t>(field.type);
    tiff.Write<std::uint32_t>(1);
    // A short fills the first two bytes of the 4-byte value field and is padded, so that both
    // kinds of entry take 12 bytes.
    if (field.type == kShort) {
      tiff.Write<std::uint16_t>(std::uint16_t(field.value));
      tiff.Write<std::uint16_t>(0);
    } else {
      tiff.Write<std::uint32_t>(field.value);
    }
  }
  // A next offset of zero ends the chain of directories.
  tiff.Write<std::uint32_t>(0);
  tiff.WriteBytes(QByteArrayView(input.data(), qsizetype(input.size())));
  return tiff.Bytes();
}

/// The TIFF library reads the wrapped strip from memory.
struct MemoryTiff {
  // Only a reference, so the array has to outlive the open TIFF.
  const QByteArray& bytes;
  toff_t position = 0;
};

tmsize_t ReadMemory(thandle_t handle, void* buffer, tmsize_t size) {
  auto& file = *static_cast<MemoryTiff*>(handle);
  // A seek may have gone past the end. Taking the smaller value then gives 0 bytes available
  // instead of an unsigned wrap: 200 bytes at position 250 leave 0.
  const auto available = toff_t(file.bytes.size()) - std::min<toff_t>(file.position, file.bytes.size());
  const auto count = std::min<toff_t>(available, toff_t(std::max<tmsize_t>(size, 0)));
  std::memcpy(buffer, file.bytes.constData() + file.position, count);
  file.position += count;
  return tmsize_t(count);
}

tmsize_t RefuseWrite(thandle_t, void*, tmsize_t) {
  return -1;
}

toff_t SeekMemory(thandle_t handle, toff_t offset, int whence) {
  auto& file = *static_cast<MemoryTiff*>(handle);
  // Any other `whence` counts from the start. Offsets are unsigned, so a step backwards arrives as
  // a huge number and the sum wraps round to the right place.
  const toff_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? toff_t(file.bytes.size()) : 0;
  file.position = base + offset;
  return file.position;
}

int CloseMemory(thandle_t) {
  return 0;
}

toff_t SizeOfMemory(thandle_t handle) {
  return toff_t(static_cast<MemoryTiff*>(handle)->bytes.size());
}

int NoMapping(thandle_t, void**, toff_t*) {
  // Zero says that there is no mapping, so the library falls back on ReadMemory.
  return 0;
}

void NoUnmapping(thandle_t, void*, toff_t) {}

/// A damaged strip is a failed read, not a message on the console. The library only warns about a strip that ends
/// too early and fills it up with white, so a warning fails the strip too.
int NoteTrouble(TIFF*, void* trouble, const char*, const char*, va_list) {
  *static_cast<bool*>(trouble) = true;
  // Nonzero marks the message as handled, which keeps it from the library's global handlers.
  return 1;
}

}  // namespace

bool DecodePackBits(std::span<const std::uint8_t> input, std::span<std::uint8_t> output) {
  std::size_t in = 0;
  std::size_t out = 0;
  while (out < output.size() && in < input.size()) {
    // Read as signed: 0 to 127 means that header + 1 literal bytes follow, and -127 to -1 repeats
    // the next byte 1 - header times. The byte 0xFE is -2 and gives 3 copies.
    const int header = std::int8_t(input[in++]);
    // This header has no data byte, so it is skipped before the check for one and may end the
    // input.
    if (header == kRunNoOperation) continue;
    if (in >= input.size()) return false;
    if (header >= 0 && header <= kRunLiteralMax) {
      // A run longer than the room left is cut to fit, which fills the output and ends the loop.
      const std::size_t count = std::min<std::size_t>(header + 1, output.size() - out);
      if (input.size() - in < count) return false;
      std::copy_n(input.begin() + std::ptrdiff_t(in), count, output.begin() + std::ptrdiff_t(out));
      in += std::size_t(header) + 1;
      out += count;
    } else {
      const std::size_t count = std::min<std::size_t>(1 - header, output.size() - out);
      std::fill_n(output.begin() + std::ptrdiff_t(out), count, input[in++]);
      out += count;
    }
  }
  // Input that ran out early leaves the output short and fails; input left over is ignored.
  return out == output.size();
}

bool DecodeGroup4(std::span<const std::uint8_t> input, std::uint32_t columns, std::uint32_t lines, FillOrder order,
                  std::span<std::uint8_t> output) {
  // Lines are padded to whole bytes: 10 columns take 2.
  const std::size_t lineBytes = (std::size_t{columns} + 7) / 8;
  if (columns == 0 || lines == 0 || output.size() < lineBytes * lines) return false;
  const QByteArray wrapped = WrapStrip(input, columns, lines, order);
  MemoryTiff memory{wrapped};

  // The handlers keep this address, so the flag must live until the TIFF is closed.
  bool trouble = false;
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, NoteTrouble, &trouble);
  TIFFOpenOptionsSetWarningHandlerExtR(options, NoteTrouble, &trouble);
  TIFF* tiff = TIFFClientOpenExt("strip", "rm", &memory, ReadMemory, RefuseWrite, SeekMemory, CloseMemory, SizeOfMemory,
                                 NoMapping, NoUnmapping, options);
  // The open TIFF has its own copy of the handlers, so the options can go whether or not opening
  // succeeded.
  TIFFOpenOptionsFree(options);
  if (!tiff) return false;
  const auto size = tmsize_t(lineBytes * lines);
  const tmsize_t decoded = TIFFReadEncodedStrip(tiff, 0, output.data(), size);
  TIFFClose(tiff);
  // An error returns -1 and a short strip fewer bytes, and neither equals the size. The flag
  // catches trouble that still gave the full size.
  return decoded == size && !trouble;
}

}  // namespace imaging
