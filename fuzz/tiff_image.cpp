// Images offered as raster base maps.
#include "imaging/tiff/tiff_image.h"

#include <vector>

#include <QDir>
#include <QFile>

namespace {

/// Larger rows are not read, so that a header's claim costs the fuzzer no memory of its own.
constexpr std::size_t kLargestRow = 1 << 20;

}  // namespace

// An image, whatever it holds, is opened or refused, and its first, middle and last rows read or refused: never a
// crash, and never a read outside the file or the rows.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString path = QDir::temp().filePath("fuzzed.tif");
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size)) {
      std::abort();
    }
  }
  imaging::TIFFImage image;
  if (!image.Open(path, /*computeHistogram=*/true)) return 0;
  geometry::CAffine affine;
  std::ignore = image.GetImageToMapAffine(affine);
  const std::size_t rowBytes =
      (std::size_t{image.GetNumColumns()} * std::max(image.GetBitsPerPixel(), 1u) + 7) / 8 + 16;
  if (image.IsSupportedFormat() && image.GetNumRows() > 0 && rowBytes <= kLargestRow) {
    std::vector<std::uint8_t> row(rowBytes);
    for (const unsigned line : {0u, image.GetNumRows() / 2, image.GetNumRows() - 1})
      std::ignore = image.ReadLine(line, row);
  }
  std::ignore = image.Close();
  return 0;
}
