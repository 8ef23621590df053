/*
 * Resamples a rectangle of an image into a QImage laid out for the image's depth, and paints it in
 * a window. Preview clips the request to the window and the image, lets CreateDIB make a
 * zero-filled bitmap in the format GetBITMAPINFO picks, and passes it to ReadRectToDIB. That
 * resets the per-read state and hands over to ReadRectToDIB2, which fetches source rows through
 * ReadLine and takes one source pixel for a bitmap pixel. The two interpolators stand apart from
 * this path and work on lines their caller supplies.
 */
#include <cmath>
#include <cstring>

#include <QPainter>

#include "imaging/image.h"

// Bitmaps in the image's pixel format, and the nearest-pixel resampling of a source rectangle into one.
namespace imaging {
namespace {

constexpr unsigned kBitsPerByte = 8;
constexpr unsigned kWordBits = 32;
constexpr unsigned kRgbBits = 24;
constexpr int kRgbBytes = 3;
/// Each side of the source and the bitmap must exceed this for a preview to be drawn.
constexpr double kSmallestPreview = 2;
// Preview divides by its scale, so a scale nearer to zero than this is refused.
constexpr double kSmallestPreviewScale = 1e-8;

QList<QRgb> ToQtColors(const ColorTable& table) {
  QList<QRgb> colors;
  colors.reserve(table.size());
  for (const RGBQUAD& entry : table) colors.append(qRgb(entry.rgbRed, entry.rgbGreen, entry.rgbBlue));
  return colors;
}

/// The depth of the bitmap for an image of `bitsPerPixel`: 4-bit pixels are widened to bytes, which Qt can index.
int BitmapDepth(unsigned bitsPerPixel) {
  // Has to agree with the format that CreateDIB takes from GetBITMAPINFO, since ReadRectToDIB2
  // refuses a bitmap of another depth: 1 stays 1, 4 and 8 give 8, 24 gives 24.
  if (bitsPerPixel >= kRgbBits) return kRgbBits;
  return bitsPerPixel == 1 ? 1 : int(kBitsPerByte);
}

/// The source rectangle, the steps and the destination of one read, with the checks that keep it inside both.
struct ResampleSpan {
  double x0;
  double y0;
  double dx;
  double dy;
  unsigned row;
  unsigned column;
  unsigned rows;
  unsigned columns;
};

bool Finite(std::initializer_list<double> values) {
  return std::ranges::all_of(values, [](double value) { return std::isfinite(value); });
}

/// Rounded half away from zero, the far edges may lie less than half a pixel beyond the image.
bool SourceFits(double start, double size, unsigned limit) {
  return std::round(start + size) <= double(limit);
}

/// Copies the rectangle's columns of the previous bitmap line, and nothing beside them.
void CopyRectangleColumns(const QImage& bitmap, int fromLine, int toLine, unsigned column, unsigned columns,
                          QImage& target) {
  const uchar* from = bitmap.constScanLine(fromLine);
  uchar* to = target.scanLine(toLine);
  const int depth = bitmap.depth();
  // Single-bit pixels go one at a time, since the rectangle may start or end inside a byte.
  // Columns 3 to 9 touch bytes 0 and 1, where bits 0 to 2 and 10 to 15 of the target must keep
  // their values.
  if (depth == 1) {
    for (unsigned j = column; j < column + columns; ++j) {
      const uchar mask = uchar(0x80u >> (j % kBitsPerByte));
      to[j / kBitsPerByte] = uchar((to[j / kBitsPerByte] & ~mask) | (from[j / kBitsPerByte] & mask));
    }
    return;
  }
  const std::size_t bytes = std::size_t(depth) / kBitsPerByte;
  std::memcpy(to + column * bytes, from + column * bytes, columns * bytes);
}

}  // namespace

// Pixels are packed from the high bit down, as in Format_Mono. Pixel 10 is in byte 1 under the
// mask 0x20; the other seven bits of the target byte are kept.
void CImage::CopyBit(std::span<const std::uint8_t> source, std::size_t from, std::span<std::uint8_t> target,
                     std::size_t to) {
  const bool set = (source[from / kBitsPerByte] >> (7 - from % kBitsPerByte)) & 1;
  const auto mask = std::uint8_t(0x80u >> (to % kBitsPerByte));
  std::uint8_t& byte = target[to / kBitsPerByte];
  byte = set ? std::uint8_t(byte | mask) : std::uint8_t(byte & ~mask);
}

void CImage::CopyNibble(std::span<const std::uint8_t> source, std::size_t from, std::span<std::uint8_t> target,
                        std::size_t to) {
  const std::uint8_t nibble = (from % 2 == 0) ? source[from / 2] >> 4 : source[from / 2] & 0x0F;
  std::uint8_t& byte = target[to / 2];
  byte = (to % 2 == 0) ? std::uint8_t((byte & 0x0F) | (nibble << 4)) : std::uint8_t((byte & 0xF0) | nibble);
}

// An empty table in the result means that the pixels hold their own colours, and CreateDIB then
// sets none. No value means that there is no bitmap format or no palette for the image.
std::optional<std::pair<QImage::Format, ColorTable>> CImage::GetBITMAPINFO() const {
  const unsigned bits = GetBitsPerPixel();
  const PHOTOMETRIC_INTERPRETATION kind = GetPhotometricInterpretation();
  if (kind == PHOTOMETRIC_INTERPRETATION::RGB || bits >= kRgbBits) {
    // Relies on the order of the enumerators: an interpretation after Palette is refused even at
    // 24 bits or more.
    if (kind > PHOTOMETRIC_INTERPRETATION::Palette) return std::nullopt;
    return std::pair{QImage::Format_BGR888, ColorTable{}};
  }
  std::optional<ColorTable> colors;
  switch (kind) {
    case PHOTOMETRIC_INTERPRETATION::WhiteIsZero:
      colors = CreateGrayScaleColorTable(1 << bits, true);
      break;
    case PHOTOMETRIC_INTERPRETATION::BlackIsZero:
      colors = CreateGrayScaleColorTable(1 << bits, false);
      break;
    case PHOTOMETRIC_INTERPRETATION::Palette:
      colors = CreateColorPallete();
      break;
    default:
      break;
  }
  if (!colors) return std::nullopt;
  return std::pair{bits == 1 ? QImage::Format_Mono : QImage::Format_Indexed8, std::move(*colors)};
}

// Null for an empty or oversized bitmap, without a usable format, or when Qt cannot allocate the
// pixels. With align the bitmap may be wider than asked, so the caller has to remember its own
// width.
std::unique_ptr<QImage> CImage::CreateDIB(QPainter* /*surface*/, unsigned rows, unsigned columns, bool align) const {
  const unsigned bits = GetBitsPerPixel();
  // Widens the line until its bits fill whole 32-bit words: 10 columns of 24 bits are 240 bits and
  // grow to 12 columns, 288 bits. A count that runs over wraps to 0, which ends the loop and is
  // refused below.
  if (align && bits > 0) {
    while ((std::uint64_t{columns} * bits) % kWordBits != 0) ++columns;
  }
  if (rows == 0 || columns == 0 || rows > unsigned(INT_MAX) || columns > unsigned(INT_MAX)) return nullptr;
  auto header = GetBITMAPINFO();
  if (!header) return nullptr;
  auto bitmap = std::make_unique<QImage>(int(columns), int(rows), header->first);
  if (bitmap->isNull()) return nullptr;
  if (!header->second.empty()) {
    // A palette shorter than the depth's values is filled up with black, so that every index has a colour.
    QList<QRgb> colors = ToQtColors(header->second);
    const qsizetype values = qsizetype{1} << std::min(bits, kBitsPerByte);
    while (colors.size() < values) colors.append(qRgb(0, 0, 0));
    bitmap->setColorTable(colors);
  }
  // QImage leaves new pixels uninitialised, and ReadRectToDIB2 skips samples outside the image, so
  // those keep this zero.
  bitmap->fill(0);
  return bitmap;
}

bool CImage::ReadRectToDIB(QImage& bitmap, unsigned row, unsigned column, unsigned rows, unsigned columns,
                           unsigned sourceRow, unsigned sourceColumn, unsigned sourceRows, unsigned sourceColumns) {
  return ReadRectToDIB(bitmap, row, column, rows, columns, double(sourceRow), double(sourceColumn), double(sourceRows),
                       double(sourceColumns), 0, 0, nullptr);
}

bool CImage::ReadRectToDIB(QImage& bitmap, unsigned row, unsigned column, unsigned rows, unsigned columns,
                           double sourceRow, double sourceColumn, double sourceRows, double sourceColumns,
                           double columnStep, double rowStep, void* context) {
  m_terminated = false;
  m_fileFailed = false;
  m_context = context;
  return ReadRectToDIB2(bitmap, row, column, rows, columns, sourceRow, sourceColumn, sourceRows, sourceColumns,
                        columnStep, rowStep);
}

// One reader serves every depth. Images that can read part of a row (8 bits and more) read only the columns the
// rectangle needs; 1- and 4-bit images read whole rows. Every sample is checked against the image, so a caller's step
// or a rectangle that starts outside it leaves those pixels as they were.
bool CImage::ReadRectToDIB2(QImage& bitmap, unsigned row, unsigned column, unsigned rows, unsigned columns,
                            double sourceRow, double sourceColumn, double sourceRows, double sourceColumns,
                            double columnStep, double rowStep) {
  const unsigned bits = GetBitsPerPixel();
  const unsigned imageColumns = GetNumColumns();
  const unsigned imageRows = GetNumRows();
  const bool partialRows = HasPixelAccess() && bits >= kBitsPerByte;
  // Infinities and NaN would make the conversions to integers below undefined.
  if (!Finite({sourceRow, sourceColumn, sourceRows, sourceColumns, columnStep, rowStep})) return false;
  if (!partialRows && (sourceRows < 1 || sourceColumns < 1)) return false;
  if (!SourceFits(sourceColumn, sourceColumns, imageColumns) || !SourceFits(sourceRow, sourceRows, imageRows)) {
    return false;
  }
  if (bitmap.isNull() || bitmap.depth() != BitmapDepth(bits)) return false;
  if (std::uint64_t{row} + rows > std::uint64_t(bitmap.height()) ||
      std::uint64_t{column} + columns > std::uint64_t(bitmap.width())) {
    return false;
  }
  if (rows == 0 || columns == 0) return false;

  // Steps count source pixels for one bitmap pixel: 300 source columns on 100 bitmap columns give
  // 3. Neither divisor is zero after the check above.
  const double dx = columnStep != 0 ? columnStep : sourceColumns / columns;
  const double dy = rowStep != 0 ? rowStep : sourceRows / rows;

  // The span of columns that is read of each row, inside the image.
  std::int64_t first = 0;
  std::int64_t count = imageColumns;
  if (partialRows) {
    // Source columns from 10.5 to 14.5 touch pixels 10 to 14, so first is 10 and count is 15 - 10
    // = 5.
    first = std::clamp<std::int64_t>(std::int64_t(std::trunc(sourceColumn)), 0, imageColumns);
    const auto end = std::int64_t(std::ceil(sourceColumn + sourceColumns));
    count = std::clamp<std::int64_t>(end - std::int64_t(std::floor(sourceColumn)), 0, imageColumns - first);
    if (count == 0) return false;
  }
  std::vector<std::uint8_t> line(partialRows ? (std::size_t(count) * bits + 7) / kBitsPerByte : GetLineSizeInBytes());

  // Holds the outcome of the latest ReadLine, so the result is false when no row lay inside the
  // image or when a row failed. Lines filled before a failure keep their pixels.
  bool read = false;
  std::int64_t previousSource = -1;
  int previousLine = -1;
  for (unsigned i = 0; i < rows; ++i) {
    const double y = sourceRow + i * dy;
    if (y < 0) continue;
    const auto source = std::int64_t(y);
    if (source >= imageRows) break;
    const int target = int(row + i);
    // When enlarging, neighbouring bitmap lines share a source row: with dy 0.25, four lines need
    // one ReadLine and three copies.
    if (source == previousSource) {
      CopyRectangleColumns(bitmap, previousLine, target, column, columns, bitmap);
      previousLine = target;
      continue;
    }
    int factor = 1;
    read = partialRows ? ReadLine(unsigned(source), unsigned(first), unsigned(count), dx, factor, line)
                       : ReadLine(unsigned(source), line);
    if (!read) break;
    previousSource = source;
    previousLine = target;

    uchar* out = bitmap.scanLine(target);
    const std::span<std::uint8_t> outLine(out, std::size_t(bitmap.bytesPerLine()));
    double x = sourceColumn;
    for (unsigned j = 0; j < columns; ++j, x += dx) {
      const double at = std::trunc(x);
      if (!(at >= double(first)) || at >= double(first + count)) continue;
      // The position counts from the first column read, and is divided by the factor ReadLine may
      // have changed: with first 100 and factor 2, column 107 is at index 3. A factor below 1
      // counts as 1, which also prevents a division by zero.
      const auto k = std::size_t((std::int64_t(at) - first) / std::max(factor, 1));
      const std::size_t to = column + j;
      switch (bits) {
        case 1:
          CopyBit(line, k, outLine, to);
          break;
        case 4:
          outLine[to] = (k % 2 == 0) ? line[k / 2] >> 4 : line[k / 2] & 0x0F;
          break;
        case kBitsPerByte:
          outLine[to] = std::uint8_t(ApplyContrastTable(line[k]));
          break;
        case kRgbBits:
          // The line holds red first and Format_BGR888 blue first, so the outer two bytes change
          // places.
          outLine[kRgbBytes * to] = line[kRgbBytes * k + 2];
          outLine[kRgbBytes * to + 1] = line[kRgbBytes * k + 1];
          outLine[kRgbBytes * to + 2] = line[kRgbBytes * k];
          break;
        default:
          break;
      }
    }
  }
  return read;
}

void CImage::Preview(QPainter& window, const QRect& client, double sourceRow, double sourceColumn, double scale) {
  Preview(window, client, client.top(), client.left(), sourceRow, sourceColumn, scale);
}

// The scale is the number of source pixels for one window pixel, so cutting 10 window rows off the
// top at scale 2 moves the source start down by 20 rows.
void CImage::Preview(QPainter& window, const QRect& client, int y, int x, double sourceRow, double sourceColumn,
                     double scale) {
  if (scale < 0 || std::abs(scale) < kSmallestPreviewScale) return;
  const int right = client.left() + client.width();
  const int bottom = client.top() + client.height();
  if (y > bottom || x > right) return;
  if (y < 0) {
    sourceRow += scale * -y;
    y = 0;
  }
  if (x < 0) {
    sourceColumn += scale * -x;
    x = 0;
  }
  int width = right - x;
  int height = bottom - y;
  double sourceWidth = scale * width;
  double sourceHeight = scale * height;
  // Where the image ends before the window, both sizes shrink together: 1000 columns seen from
  // column 900 at scale 0.5 leave 100 source columns, so a width of 400 becomes 200. A start
  // beyond the image gives no positive width, and nothing is drawn.
  if (sourceColumn + sourceWidth > GetNumColumns()) {
    width = int((GetNumColumns() - sourceColumn) / scale);
    sourceWidth = GetNumColumns() - sourceColumn;
  }
  if (sourceRow + sourceHeight > GetNumRows()) {
    height = int((GetNumRows() - sourceRow) / scale);
    sourceHeight = GetNumRows() - sourceRow;
  }
  if (width <= 0 || height <= 0) return;
  std::unique_ptr<QImage> bitmap = CreateDIB(&window, unsigned(height), unsigned(width), true);
  if (!bitmap) return;
  // The result of the read is ignored; where it is skipped or fails, the window gets the bitmap's
  // zero fill.
  if (sourceHeight > kSmallestPreview && sourceWidth > kSmallestPreview && height > kSmallestPreview &&
      width > kSmallestPreview) {
    (void)ReadRectToDIB(*bitmap, 0, 0, unsigned(height), unsigned(width), sourceRow, sourceColumn, sourceHeight,
                        sourceWidth, 0, 0, nullptr);
  }
  // The bitmap is widened to whole words; only the columns that show the image are copied to the window.
  window.drawImage(QPoint(x, y), *bitmap, QRect(0, 0, width, height));
}

// Bilinear: blends along both lines by the fraction of x, then between them by the fraction of y.
// With fractions 0.25 and 0.5, a pair 100, 200 gives 125 and a pair 140, 180 gives 150, so the
// pixel is 137.5, rounded to 138. x must not be negative.
bool CImage::InterpolatePixel(double x, double y, std::span<const std::uint8_t> line0,
                              std::span<const std::uint8_t> line1, int bytesPerPixel, std::array<int, 3>& out) {
  const auto i = std::size_t(x);
  const std::size_t p0 = i * bytesPerPixel;
  // A whole x has no use for the right neighbour, so the last column does not read past the end of
  // the line.
  const std::size_t p1 = (x == double(i)) ? p0 : p0 + bytesPerPixel;
  const double fx = x - double(i);
  const double fy = y - std::trunc(y);
  const int channels = bytesPerPixel == kRgbBytes ? kRgbBytes : 1;
  for (int q = 0; q < channels; ++q) {
    const double top = line0[p0 + q] + fx * (line0[p1 + q] - line0[p0 + q]);
    const double bottom = line1[p0 + q] + fx * (line1[p1 + q] - line1[p0 + q]);
    out[q] = int(std::lround(top + fy * (bottom - top)));
  }
  return true;
}

// Weighs a block of 4 by 4 pixels around the point. The lines must be the rows from trunc(y) - 1
// to trunc(y) + 2, in that order, as the weights are computed for those. Columns outside the image
// repeat its edge pixel, but missing rows are for the caller to fill.
bool CImage::CubicInterpolatePixel(double x, double y, const std::array<std::span<const std::uint8_t>, 4>& lines,
                                   int bytesPerPixel, int width, std::array<int, 3>& out) {
  const int i = int(std::trunc(x));
  const int r = int(std::trunc(y));
  std::array<double, 4> columnWeights{};
  std::array<double, 4> lineWeights{};
  std::array<std::size_t, 4> offsets{};
  for (int n = 0; n < 4; ++n) {
    const int at = i - 1 + n;
    columnWeights[n] = GetCubicInterpolationFactor(std::abs(at - x));
    offsets[n] = std::size_t(std::clamp(at, 0, std::max(width - 1, 0))) * bytesPerPixel;
    lineWeights[n] = GetCubicInterpolationFactor(std::abs(r - 1 + n - y));
  }
  const int channels = bytesPerPixel == kRgbBytes ? kRgbBytes : 1;
  for (int q = 0; q < channels; ++q) {
    double sum = 0;
    for (int l = 0; l < 4; ++l) {
      for (int c = 0; c < 4; ++c) sum += columnWeights[c] * lineWeights[l] * lines[l][offsets[c] + q];
    }
    // Some weights are negative, so the sum can leave 0 to 255: halfway between the middle two of
    // 0, 255, 255, 0 on four equal lines it is 286.875, stored as 287.
    out[q] = int(std::lround(sum));
  }
  return true;
}

// Keys, "Cubic convolution interpolation for digital image processing" (1981), with a = -0.5.
double CImage::GetCubicInterpolationFactor(double t) {
  // Expects a distance, not a signed offset. The weight is 1 at 0 and 0 at 1 and 2, so a point
  // exactly on a pixel returns that pixel unchanged.
  if (t < 1) return 1.5 * t * t * t - 2.5 * t * t + 1;
  if (t <= 2) return -0.5 * t * t * t + 2.5 * t * t - 4 * t + 2;
  return 0;
}

}  // namespace imaging
