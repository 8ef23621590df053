#include <QPainter>

#include "image_fixtures.h"
#include "imaging/tiff/tiff_image.h"
#include "support/test_kit.h"

namespace {

using imaging::TIFFImage;

/// A grey image whose pixel at (column, row) is column + 10 · row, so that every sample names its source.
QByteArray Numbered(std::uint32_t columns, std::uint32_t rows) {
  QByteArray pixels;
  for (std::uint32_t row = 0; row < rows; ++row) {
    for (std::uint32_t column = 0; column < columns; ++column) pixels += char(column + 10 * row);
  }
  return pixels;
}

std::unique_ptr<TIFFImage> OpenNumbered(std::uint32_t columns, std::uint32_t rows) {
  auto image = std::make_unique<TIFFImage>();
  EXPECT_TRUE(
      image->Open(test::TiffBuilder(columns, rows).Pixels(Numbered(columns, rows)).Write("numbered.tif"), false));
  return image;
}

/// A bitmap filled with a value that no read writes, so that what a read leaves alone shows.
std::unique_ptr<QImage> Marked(const TIFFImage& image, unsigned rows, unsigned columns) {
  auto bitmap = image.CreateDIB(nullptr, rows, columns, false);
  bitmap->fill(0xEE);
  return bitmap;
}

TEST(Resampling, MagnifiedRowsAreCopiedFromTheLineAbove) {
  const auto image = OpenNumbered(20, 10);
  auto bitmap = Marked(*image, 20, 20);
  ASSERT_TRUE(image->ReadRectToDIB(*bitmap, 0, 0, 20, 20, 0.0, 0.0, 10.0, 20.0, 0, 0, nullptr));
  for (int row = 0; row < 20; ++row) EXPECT_EQ(bitmap->pixelIndex(7, row), 7 + 10 * (row / 2)) << row;
}

// A repeated row is copied only across the rectangle, never over the pixels beside it.
TEST(Resampling, ARepeatedRowLeavesThePixelsOutsideTheRectangleAlone) {
  const auto image = OpenNumbered(20, 10);
  auto bitmap = Marked(*image, 12, 16);
  ASSERT_TRUE(image->ReadRectToDIB(*bitmap, 2, 3, 8, 6, 1.0, 2.0, 4.0, 6.0, 0, 0, nullptr));
  for (int row = 0; row < 12; ++row) {
    for (int column = 0; column < 16; ++column) {
      const bool inside = row >= 2 && row < 10 && column >= 3 && column < 9;
      const int expected = inside ? (2 + column - 3) + 10 * (1 + (row - 2) / 2) : 0xEE;
      ASSERT_EQ(bitmap->pixelIndex(column, row), expected) << column << ", " << row;
    }
  }
}

TEST(Resampling, TheSourceMayEndLessThanHalfAPixelBeyondTheImage) {
  const auto image = OpenNumbered(100, 4);
  auto bitmap = Marked(*image, 4, 100);
  EXPECT_TRUE(image->ReadRectToDIB(*bitmap, 0, 0, 4, 100, 0.0, 0.0, 4.0, 100.4, 0, 0, nullptr));
  EXPECT_FALSE(image->ReadRectToDIB(*bitmap, 0, 0, 4, 100, 0.0, 0.0, 4.0, 100.5, 0, 0, nullptr));
  // Every sample stayed inside the image: the last column is the image's last.
  EXPECT_EQ(bitmap->pixelIndex(99, 0), 99);
}

TEST(Resampling, ADestinationBeyondTheBitmapIsRefusedAndNothingIsWritten) {
  const auto image = OpenNumbered(10, 10);
  auto bitmap = Marked(*image, 10, 10);
  EXPECT_FALSE(image->ReadRectToDIB(*bitmap, 1, 0, 10, 10, 0u, 0u, 10u, 10u));
  EXPECT_FALSE(image->ReadRectToDIB(*bitmap, 0, 1, 10, 10, 0u, 0u, 10u, 10u));
  for (int row = 0; row < 10; ++row) EXPECT_EQ(bitmap->pixelIndex(5, row), 0xEE);
}

// A caller's step, a negative start or a negative step would sample outside the line: those pixels are left alone.
TEST(Resampling, EverySampleStaysInsideTheImage) {
  const auto image = OpenNumbered(20, 5);
  auto bitmap = Marked(*image, 1, 10);
  ASSERT_TRUE(image->ReadRectToDIB(*bitmap, 0, 0, 1, 10, 0.0, 1.0, 1.0, 19.0, 3.0, 1.0, nullptr));
  for (int column = 0; column < 10; ++column) {
    EXPECT_EQ(bitmap->pixelIndex(column, 0), 1 + 3 * column < 20 ? 1 + 3 * column : 0xEE) << column;
  }
  bitmap->fill(0xEE);
  ASSERT_TRUE(image->ReadRectToDIB(*bitmap, 0, 0, 1, 10, 0.0, -4.0, 1.0, 10.0, 0, 0, nullptr));
  EXPECT_EQ(bitmap->pixelIndex(0, 0), 0xEE);
  EXPECT_EQ(bitmap->pixelIndex(9, 0), 5);
  bitmap->fill(0xEE);
  (void)image->ReadRectToDIB(*bitmap, 0, 0, 1, 10, 0.0, 5.0, 1.0, 5.0, -1.0, 1.0, nullptr);
  EXPECT_EQ(bitmap->pixelIndex(0, 0), 5);
  EXPECT_EQ(bitmap->pixelIndex(9, 0), 0xEE);
}

TEST(Resampling, ContrastIsAppliedToGreyPixels) {
  const auto image = OpenNumbered(30, 8);
  image->SetContrast(100);
  auto bitmap = Marked(*image, 8, 30);
  ASSERT_TRUE(image->ReadRectToDIB(*bitmap, 0, 0, 8, 30, 0u, 0u, 8u, 30u));
  // Contrast 100 multiplies by 1.5.
  EXPECT_EQ(bitmap->pixelIndex(20, 0), 30);
  EXPECT_EQ(bitmap->pixelIndex(0, 7), 105);
  EXPECT_EQ(bitmap->pixelIndex(29, 7), 148);
}

TEST(Resampling, RgbPixelsBecomeBlueGreenRed) {
  TIFFImage image;
  ASSERT_TRUE(image.Open(
      test::TiffBuilder(2, 1, 8, 3, 2).Pixels(QByteArray("\x0A\x14\x1E\x01\x02\x03", 6)).Write("rgb.tif"), false));
  auto bitmap = image.CreateDIB(nullptr, 1, 2, false);
  ASSERT_EQ(bitmap->format(), QImage::Format_BGR888);
  ASSERT_TRUE(image.ReadRectToDIB(*bitmap, 0, 0, 1, 2, 0u, 0u, 1u, 2u));
  EXPECT_EQ(test::BitmapRow(*bitmap, 0, 2), QByteArray("\x1E\x14\x0A\x03\x02\x01", 6));
  EXPECT_EQ(bitmap->pixel(0, 0), qRgb(10, 20, 30));
}

// Bilevel pixels land in their own columns of the bitmap, also when the rectangle starts inside a byte.
TEST(Resampling, BilevelPixelsLandInTheRectanglesColumns) {
  TIFFImage image;
  ASSERT_TRUE(
      image.Open(test::TiffBuilder(16, 2, 1, 1, 1).Pixels(QByteArray("\xF0\x0F\x33\xCC", 4)).Write("bits.tif"), false));
  auto bitmap = image.CreateDIB(nullptr, 2, 16, false);
  ASSERT_TRUE(image.ReadRectToDIB(*bitmap, 0, 0, 2, 8, 0.0, 2.0, 2.0, 8.0, 0, 0, nullptr));
  EXPECT_EQ(test::BitmapRow(*bitmap, 0, 16), QByteArray("\xC0\x00", 2));  // source columns 2 to 9: 11000000
  bitmap->fill(0);
  ASSERT_TRUE(image.ReadRectToDIB(*bitmap, 0, 5, 1, 4, 0.0, 0.0, 1.0, 4.0, 0, 0, nullptr));
  EXPECT_EQ(test::BitmapRow(*bitmap, 0, 16), QByteArray("\x07\x80", 2));  // four set bits from column 5
}

TEST(Bitmaps, AreWidenedToWholeWordsAndRefusedWhenEmpty) {
  const auto grey = OpenNumbered(10, 2);
  EXPECT_EQ(grey->CreateDIB(nullptr, 2, 10, true)->width(), 12);
  EXPECT_EQ(grey->CreateDIB(nullptr, 2, 10, false)->width(), 10);
  EXPECT_EQ(grey->CreateDIB(nullptr, 0, 10, false), nullptr);
  EXPECT_EQ(grey->CreateDIB(nullptr, 2, 0, false), nullptr);
}

TEST(Preview, DrawsTheImageAtTheWindowsCorner) {
  const auto image = OpenNumbered(40, 20);
  QImage window(30, 30, QImage::Format_RGB32);
  window.fill(Qt::red);
  {
    QPainter painter(&window);
    image->Preview(painter, window.rect(), 0, 0, 2.0);
  }
  EXPECT_EQ(window.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(window.pixel(5, 3), qRgb(10 + 60, 10 + 60, 10 + 60));
  EXPECT_EQ(window.pixel(25, 5), qRgb(255, 0, 0));  // past the image's 40 columns at half size
}

TEST(Preview, PaintsNothingBesideTheImageWhereItsBitmapIsWidenedToWholeWords) {
  const auto image = OpenNumbered(42, 20);  // 21 columns at half size, in a bitmap 24 wide
  QImage window(30, 30, QImage::Format_RGB32);
  window.fill(Qt::red);
  {
    QPainter painter(&window);
    image->Preview(painter, window.rect(), 0, 0, 2.0);
  }
  EXPECT_EQ(window.pixel(20, 5), qRgb(40 + 100, 40 + 100, 40 + 100));
  for (const int column : {21, 22, 23}) EXPECT_EQ(window.pixel(column, 5), qRgb(255, 0, 0)) << column;
}

TEST(Interpolation, BilinearAndCubicValuesAndKernel) {
  const std::uint8_t top[] = {0, 0, 100, 200};
  const std::uint8_t bottom[] = {0, 0, 0, 100};
  std::array<int, 3> value{};
  ASSERT_TRUE(imaging::CImage::InterpolatePixel(2.25, 0.5, top, bottom, 1, value));
  EXPECT_EQ(value[0], 75);

  for (const auto& [t, k] : {std::pair{0.0, 1.0}, {1.0, 0.0}, {0.5, 0.5625}, {1.5, -0.0625}, {2.5, 0.0}}) {
    EXPECT_DOUBLE_EQ(imaging::CImage::GetCubicInterpolationFactor(t), k) << t;
  }
  // On a whole pixel the cubic kernel gives the pixel itself; half way across a linear ramp, its middle.
  const std::uint8_t ramp[] = {10, 20, 30, 40, 50};
  const std::array<std::span<const std::uint8_t>, 4> lines{ramp, ramp, ramp, ramp};
  ASSERT_TRUE(imaging::CImage::CubicInterpolatePixel(2, 1, lines, 1, 5, value));
  EXPECT_EQ(value[0], 30);
  ASSERT_TRUE(imaging::CImage::CubicInterpolatePixel(2.5, 1, lines, 1, 5, value));
  EXPECT_EQ(value[0], 35);
}

}  // namespace
