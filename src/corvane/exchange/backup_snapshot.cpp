/*
 * Turns an image into the byte form that a backup keeps, and back. MakeBackupSnapshot writes plain
 * blue, green and red bytes, and ReduceToPalette can rewrite those as a palette followed by one
 * index for each pixel. The bytes do not say which form they have: a record carries width, height,
 * bits and colours in its name. Reading therefore starts with GetSnapshotInfo, unpacks only for a
 * form that ExpectedLength accepts, and draws only when the unpacked length agrees with it.
 */
#include "corvane/exchange/backup_snapshot.h"

#include <unordered_map>

#include "corvane/exchange/arithmetic_packer.h"

namespace corvane {
namespace {

constexpr int kWidthStep = 8;
constexpr int kMostPaletteColours = 255;
// Blue, green, red and a zero byte.
constexpr int kPaletteEntryBytes = 4;
constexpr int kTrueColourBytes = 3;
constexpr int kPaletteBits = 8;
constexpr int kTrueColourBits = 24;
/// Larger than any screen the program runs on, so that a damaged record cannot ask for a huge picture.
constexpr int kLargestSide = 16384;

/// The bytes of a picture of that form, or nothing for a form that cannot be.
std::optional<qsizetype> ExpectedLength(const BackupSnapshot& picture) {
  if (picture.width <= 0 || picture.height <= 0 || picture.width > kLargestSide || picture.height > kLargestSide ||
      picture.width % kWidthStep != 0) {
    return std::nullopt;
  }
  const qsizetype pixels = qsizetype{picture.width} * picture.height;
  if (picture.bits == kTrueColourBits && picture.colours == 0) return pixels * kTrueColourBytes;
  if (picture.bits == kPaletteBits && picture.colours >= 1 && picture.colours <= kMostPaletteColours) {
    // One index byte for each pixel and the palette: 16 by 2 pixels with 3 colours take 32 + 12 =
    // 44 bytes.
    return pixels + qsizetype{picture.colours} * kPaletteEntryBytes;
  }
  return std::nullopt;
}

}  // namespace

BackupSnapshot MakeBackupSnapshot(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  // The division drops the remainder: 1021 columns become 127 * 8 = 1016, and the 5 at the right
  // edge are lost. An image narrower than 8 gets width 0, which GetSnapshotInfo would refuse.
  BackupSnapshot picture{{}, rgb.width() / kWidthStep * kWidthStep, rgb.height(), kTrueColourBits, 0};
  picture.pixels.reserve(qsizetype{picture.width} * picture.height * kTrueColourBytes);
  for (int row = picture.height - 1; row >= 0; --row) {
    // QImage pads its lines to a multiple of four bytes, so every row is fetched by its own line;
    // the rows written here follow each other without padding.
    const auto* line = rgb.constScanLine(row);
    for (int column = 0; column < picture.width; ++column) {
      const auto* pixel = line + column * kTrueColourBytes;
      picture.pixels.append(static_cast<char>(pixel[2]));
      picture.pixels.append(static_cast<char>(pixel[1]));
      picture.pixels.append(static_cast<char>(pixel[0]));
    }
  }
  return picture;
}

// The input must be in the 24-bit form that MakeBackupSnapshot gives. The row order is kept, so
// the result is bottom up as well.
std::optional<BackupSnapshot> ReduceToPalette(const BackupSnapshot& picture) {
  std::unordered_map<std::uint32_t, int> indexes;
  QByteArray palette;
  QByteArray pixels;
  pixels.reserve(qsizetype{picture.width} * picture.height);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(picture.pixels.constData());
  for (int row = 0; row < picture.height; ++row) {
    for (int column = 0; column < picture.width; ++column) {
      const auto* pixel = bytes + (qsizetype{row} * picture.width + column) * kTrueColourBytes;
      // The three bytes fill separate parts of the key, so two pixels share a key only when they
      // share a colour: blue 1, green 2, red 3 give 0x03020100.
      const std::uint32_t key = std::uint32_t{pixel[2]} << 24 | std::uint32_t{pixel[1]} << 16 | pixel[0] << 8;
      // A new colour gets the count of colours before it, which is also its place in the palette;
      // a repeated one keeps its first index.
      const auto [entry, isNew] = indexes.try_emplace(key, static_cast<int>(indexes.size()));
      if (isNew && entry->second < kMostPaletteColours) {
        palette.append(reinterpret_cast<const char*>(pixel), kTrueColourBytes).append('\0');
      }
      // An index above 255 would be cut here, but by then there are too many colours and the
      // result is dropped at the end of the row.
      pixels.append(static_cast<char>(entry->second));
    }
    // 255 colours at the most, so that 256 stay true colour.
    if (indexes.size() > kMostPaletteColours) return std::nullopt;
  }
  return BackupSnapshot{palette + pixels, picture.width, picture.height, kPaletteBits,
                        static_cast<int>(indexes.size())};
}

std::optional<BackupSnapshot> GetSnapshotInfo(const CBackupFileRecord& record) {
  if (record.type != BackupRecordType::Snapshot) return std::nullopt;
  const QStringList parts = record.name.split(u',');
  if (parts.size() != 4) return std::nullopt;
  std::array<int, 4> values{};
  for (std::size_t part = 0; part < values.size(); ++part) {
    bool isNumber = false;
    values[part] = parts[static_cast<qsizetype>(part)].trimmed().toInt(&isNumber);
    if (!isNumber) return std::nullopt;
  }
  BackupSnapshot picture{{}, values[0], values[1], values[2], values[3]};
  return ExpectedLength(picture) ? std::optional(picture) : std::nullopt;
}

std::optional<QImage> ReadBackupSnapshot(const CBackupFileRecord& record, const CArithmeticPacker::Progress& progress) {
  std::optional<BackupSnapshot> picture = GetSnapshotInfo(record);
  if (!picture) return std::nullopt;
  const std::optional<QByteArray> pixels = CArithmeticPacker::Unpack(record.packed, progress);
  if (!pixels || pixels->size() != ExpectedLength(*picture)) return std::nullopt;

  QImage image(picture->width, picture->height, QImage::Format_RGB888);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels->constData());
  const std::uint8_t* palette = bytes;
  // The indexes follow the palette. True colour has a count of 0 and does not use this pointer.
  const std::uint8_t* indexes = bytes + qsizetype{picture->colours} * kPaletteEntryBytes;
  for (int row = 0; row < picture->height; ++row) {
    // The first stored row is the lowest of the picture, so it goes to the last line of the image.
    auto* line = image.scanLine(picture->height - 1 - row);
    for (int column = 0; column < picture->width; ++column) {
      const qsizetype at = qsizetype{row} * picture->width + column;
      const std::uint8_t* bgr = picture->bits == kTrueColourBits ? bytes + at * kTrueColourBytes : nullptr;
      if (!bgr) {
        const int index = indexes[at];
        // An index beyond the palette is black, rather than a read beyond it.
        static constexpr std::uint8_t kBlack[kTrueColourBytes] = {};
        bgr = index < picture->colours ? palette + index * kPaletteEntryBytes : kBlack;
      }
      line[column * kTrueColourBytes] = bgr[2];
      line[column * kTrueColourBytes + 1] = bgr[1];
      line[column * kTrueColourBytes + 2] = bgr[0];
    }
  }
  return image;
}

}  // namespace corvane
