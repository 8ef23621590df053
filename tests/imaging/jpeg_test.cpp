/*
 * Checks the JPEG reader through the plug-in's functions and through CJpegFile, and the in-memory
 * compressor and expander by themselves. Most images are made by cjpeg from the shared pixel
 * pattern, and djpeg's output is the reference for the decoded pixels. Damage is made by writing a
 * shorter or different file over the same path, so the world file beside it stays valid and cannot
 * be the cause of a refusal.
 */
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>

#include <QFile>
#include <QFileInfo>

#include "image_fixtures.h"
#include "imaging/jpeg/jpeg_file.h"
#include "imaging/jpeg/jpeg_memory.h"
#include "support/test_kit.h"

namespace {

using imaging::CJpegFile;
using imaging::FFImageError;
using test::ImagingPlugin;

// An odd width makes a colour row 135 bytes, which is no multiple of four, and neither side is a
// multiple of 8, so padding and partly filled blocks are tested too.
constexpr int kColumns = 45;
constexpr int kRows = 30;

/// A netpbm picture of the pattern: P5 for grey, P6 for colour.
QByteArray Netpbm(int components) {
  QByteArray picture =
      (components == 1 ? "P5\n" : "P6\n") + QByteArray::number(kColumns) + " " + QByteArray::number(kRows) + "\n255\n";
  // The samples follow the header's last newline directly; 8 bits a sample leave no padding
  // between rows, as netpbm expects.
  return picture + test::PatternPixels(kColumns, kRows, 8 * components);
}

/// cjpeg's compression of the pattern, with a world file beside it.
QString MakeJpeg(const QString& name, int components) {
  const QString source = test::WriteFile(name + (components == 1 ? ".pgm" : ".ppm"), Netpbm(components));
  const QString path = QFileInfo(source).absolutePath() + "/" + name + ".jpg";
  test::Run("cjpeg", {"-quality", "85", "-outfile", path, source});
  // Pixels of size 1, no rotation, rows running downwards and the origin at 0, 0. Without this
  // file the plug-in refuses the image for want of a georeference.
  test::WriteWorldFileBeside(path, "jgw", "1\n0\n0\n-1\n0\n0\n");
  return path;
}

/// djpeg's pixels of the file, without the netpbm header.
QByteArray DjpegPixels(const QString& path) {
  const QByteArray picture = test::Run("djpeg", {"-pnm", path});
  // The first match is the end of the header, since the pixels come after it; 5 is the length of
  // the text searched for.
  return picture.mid(picture.indexOf("\n255\n") + 5);
}

class JpegImages : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (!test::IsInstalled("cjpeg") || !test::IsInstalled("djpeg")) GTEST_SKIP() << "cjpeg and djpeg are not installed";
  }
};

TEST_F(JpegImages, ReadAtFullSizeAsDjpegDecodesThem) {
  const ImagingPlugin plugin;
  for (const int components : {1, 3}) {
    const QString path = MakeJpeg(components == 1 ? "grey" : "colour", components);
    const imaging::FFHandle handle = plugin.Open(path);
    ASSERT_GE(handle, 0) << plugin.ff.getLastError();
    EXPECT_EQ(plugin.ff.getNumComponents(handle), unsigned(components));
    EXPECT_EQ(plugin.ff.getBitsPerPixel(handle), unsigned(8 * components));
    const std::unique_ptr<QImage> bitmap = plugin.ReadWhole(handle);
    ASSERT_TRUE(bitmap);
    const QByteArray expected = DjpegPixels(path);
    for (int row = 0; row < kRows; ++row) {
      QByteArray drawn = test::BitmapRow(*bitmap, row, kColumns);
      if (components == 3) {
        // The bitmap holds blue first and djpeg writes red first, so the outer bytes of each pixel
        // change places before the comparison.
        for (qsizetype at = 0; at < drawn.size(); at += 3) std::swap(drawn[at], drawn[at + 2]);
      }
      // Compared byte for byte without a tolerance. Row 2 of the colour image starts at byte 270
      // of djpeg's pixels.
      ASSERT_EQ(drawn, expected.mid(row * kColumns * components, kColumns * components)) << row;
    }
  }
}

TEST_F(JpegImages, DecodeForwardAndStartAgainOnlyForAnEarlierRow) {
  CJpegFile image;
  ASSERT_TRUE(image.Open(MakeJpeg("colour", 3), true));
  EXPECT_EQ(image.GetPhotometricInterpretation(), imaging::PHOTOMETRIC_INTERPRETATION::RGB);
  std::vector<std::uint8_t> line(image.GetLineSizeInBytes());
  // The counts below are differences from this value, so lines decoded while opening do not
  // matter.
  const std::uint64_t before = image.GetDecodedLines();
  ASSERT_TRUE(image.ReadLine(5, line));
  EXPECT_EQ(image.GetDecodedLines() - before, 6u);  // lines 0 to 5
  // One new line each, as the decoder goes on from where it stood. Asking for only a part of a row
  // still counts as one line.
  for (const unsigned row : {6u, 7u, 8u}) ASSERT_TRUE(image.ReadLine(row, 0, 10, line));
  EXPECT_EQ(image.GetDecodedLines() - before, 9u);
  ASSERT_TRUE(image.ReadLine(2, line));
  EXPECT_EQ(image.GetDecodedLines() - before, 12u);  // from the top again: lines 0 to 2
  // Rows count from 0, so kRows is the first one outside the image.
  EXPECT_FALSE(image.ReadLine(kRows, line));

  CJpegFile grey;
  ASSERT_TRUE(grey.Open(MakeJpeg("grey", 1), false));
  EXPECT_EQ(grey.GetPhotometricInterpretation(), imaging::PHOTOMETRIC_INTERPRETATION::BlackIsZero);
  // The number fits a sample from every second row and column, rounded up: 15 times 23 is 345.
  EXPECT_EQ(grey.GetHistogram().GetNumItems(), std::uint32_t(((kRows + 1) / 2) * ((kColumns + 1) / 2)));
  EXPECT_FALSE(grey.Open(MakeJpeg("again", 1), false));  // an object opens once
}

TEST_F(JpegImages, ACutOffFileFailsItsReadAndAJpegWithoutWorldFileIsRefused) {
  const QString path = MakeJpeg("cut", 3);
  QByteArray bytes = test::ReadFile(path);
  test::WriteFile(path, bytes.left(bytes.size() / 2));
  const ImagingPlugin plugin;
  const imaging::FFHandle handle = plugin.Open(path);
  // Half a file may be refused on opening or open with its header intact; in the second case the
  // read has to fail instead of giving a partly filled bitmap.
  if (handle >= 0) EXPECT_EQ(plugin.ReadWhole(handle), nullptr);
  // Forty bytes end before the image data begins, so here the opening itself has to fail.
  test::WriteFile(path, bytes.left(40));
  EXPECT_EQ(plugin.Open(path), -1);
  test::WriteFile(path, "not a JPEG at all, but long enough to be read as one");
  EXPECT_EQ(plugin.Open(path), -1);

  const QString bare = MakeJpeg("bare", 1);
  // The JPEG itself is left whole, so only the missing world file can explain the error code.
  QFile::remove(QFileInfo(bare).absolutePath() + "/bare.jgw");
  EXPECT_EQ(plugin.Open(bare), -1);
  EXPECT_EQ(plugin.ff.getLastError(), int(FFImageError::NoGeoreference));
}

// A file that gives out under the decoder is opened again from its path, which names a good copy again.
TEST_F(JpegImages, AFileThatGivesOutUnderTheDecoderIsOpenedAgainFromItsPath) {
  const ImagingPlugin plugin;
  const QString path = MakeJpeg("card", 3);
  const imaging::FFHandle handle = plugin.Open(path);
  const std::unique_ptr<QImage> expected = plugin.ReadWhole(handle);
  ASSERT_TRUE(expected);
  // Copied while the path still holds the good file, as the next step empties it.
  const QString copy = test::WriteFile("copy.jpg", test::ReadFile(path));
  // Empties the very file the plug-in opened. This comes before the rename, which would otherwise
  // put the good copy in its place and have that emptied instead.
  ASSERT_TRUE(QFile(path).resize(0));
  // Puts another file under the same name. A file still held open stays the emptied one, so only
  // opening the path again can reach the good data.
  std::filesystem::rename(copy.toStdString(), path.toStdString());
  const std::unique_ptr<QImage> drawn = plugin.ReadWhole(handle);
  ASSERT_TRUE(drawn) << "the image was not opened again";
  EXPECT_EQ(*drawn, *expected);
}

TEST_F(JpegImages, EveryCutOfAFileFailsItsOpenOrItsReadOrShowsTheWholeImage) {
  const ImagingPlugin plugin;
  const QString path = MakeJpeg("whole", 3);
  const QByteArray whole = test::ReadFile(path);
  const std::unique_ptr<QImage> expected = plugin.ReadWhole(plugin.Open(path));
  ASSERT_TRUE(expected);
  // Stops one byte short of the whole file, so each pass sees a real cut, beginning with an empty
  // file.
  for (qsizetype size = 0; size < whole.size(); ++size) {
    const imaging::FFHandle handle = plugin.Open(test::WriteFile(path, whole.left(size)));
    if (handle < 0) continue;
    if (const std::unique_ptr<QImage> bitmap = plugin.ReadWhole(handle)) {
      // A cut near the end may lose nothing the decoder needs. A bitmap is then allowed, but only
      // if it equals the whole image; grey or repeated rows are not.
      ASSERT_EQ(*bitmap, *expected) << "cut at " << size;
    }
    // Closed in each pass, so that handles do not pile up over as many passes as the file has
    // bytes.
    EXPECT_TRUE(plugin.ff.fileClose(handle));
  }
}

/// A four-component JPEG, written with the library, as scanners write CMYK.
QString CmykJpeg() {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error handler is set before the compressor is created, because creating it can already
  // report errors.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* block = nullptr;
  unsigned long size = 0;
  // With a null block and a size of 0 the library allocates the output itself and leaves it to the
  // caller to free.
  jpeg_mem_dest(&info, &block, &size);
  info.image_width = 8;
  info.image_height = 8;
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  // The defaults depend on the input colour space, so it is set before this call.
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  // One row of 8 pixels with 4 samples each, written for all 8 lines; jpeg_write_scanlines moves
  // next_scanline on, which ends the loop.
  std::vector<JSAMPLE> row(8 * 4, 100);
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  const QString path = test::WriteFile("cmyk.jpg", QByteArray(reinterpret_cast<const char*>(block), qsizetype(size)));
  // The block outlives the compressor and is freed only now, after its bytes were copied for
  // writing.
  free(block);
  // Gives the image a georeference, so that the refusal can only be about its components.
  test::WriteWorldFileBeside(path, "jgw", "1\n0\n0\n-1\n0\n0\n");
  return path;
}

// Needs no cjpeg, so it stands outside the fixture and runs where the tools are not installed.
TEST(Jpeg, AFourComponentImageIsRefusedWithCode4) {
  const ImagingPlugin plugin;
  EXPECT_EQ(plugin.Open(CmykJpeg()), -1);
  EXPECT_EQ(plugin.ff.getLastError(), int(FFImageError::UnsupportedFormat));
}

TEST(JpegInMemory, CompressesAndExpandsWithinTheGivenBlocks) {
  QByteArray pixels;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      // Smooth gradients that stay within a byte (at most 220 and 232) compress with little loss,
      // which the error limit below relies on.
      pixels += char(column * 5);
      pixels += char(row * 8);
      pixels += char(128);
    }
  }
  const auto* source = reinterpret_cast<const std::uint8_t*>(pixels.constData());
  // Far more than the 4050 bytes of raw pixels, so the first compression cannot fail for lack of
  // room.
  std::vector<std::uint8_t> compressed(64 * 1024);
  const int size = imaging::JPEGCompressImage(source, kColumns, kRows, 24, compressed.data(), compressed.size(), 0, 0);
  ASSERT_GT(size, 0);
  std::vector<std::uint8_t> seventy(compressed.size());
  // Quality 0 has to act as 70: the same size here and the same bytes below.
  EXPECT_EQ(imaging::JPEGCompressImage(source, kColumns, kRows, 24, seventy.data(), seventy.size(), 70, 0), size);
  EXPECT_TRUE(std::equal(compressed.begin(), compressed.begin() + size, seventy.begin()));
  // An unsupported pixel depth gives 0, unlike the -1 for a destination that is too small.
  EXPECT_EQ(imaging::JPEGCompressImage(source, kColumns, kRows, 4, seventy.data(), seventy.size(), 70, 0), 0);

  // Too small a destination is a failure, never a write past its end: the guard bytes stay as they were.
  std::vector<std::uint8_t> small(size / 2 + 16, 0x5A);
  EXPECT_EQ(imaging::JPEGCompressImage(source, kColumns, kRows, 24, small.data(), small.size() - 16, 70, 0), -1);
  EXPECT_TRUE(std::all_of(small.end() - 16, small.end(), [](auto byte) { return byte == 0x5A; }));

  std::vector<std::uint8_t> expanded(pixels.size());
  ASSERT_EQ(imaging::JPEGExpandImage(compressed.data(), std::size_t(size), kColumns, kRows, 24, expanded.data(),
                                     expanded.size()),
            0);
  int largestError = 0;
  for (qsizetype at = 0; at < pixels.size(); ++at) {
    // Goes through uint8_t because char may be signed, which would turn 220 into -36 and give a
    // false error.
    largestError = std::max(largestError, std::abs(int(expanded[at]) - int(std::uint8_t(pixels[at]))));
  }
  EXPECT_LT(largestError, 16);

  // One byte less than the pixels need, the closest case to a fit.
  std::vector<std::uint8_t> tooSmall(pixels.size() - 1);
  EXPECT_EQ(imaging::JPEGExpandImage(compressed.data(), size, kColumns, kRows, 24, tooSmall.data(), tooSmall.size()),
            -1);
  // The width differs from the one in the JPEG. The large stated size rules out lack of room as
  // the reason, and the refusal has to come before pixels are written, as the real buffer holds
  // only 4050 bytes.
  EXPECT_EQ(imaging::JPEGExpandImage(compressed.data(), size, kColumns + 1, kRows, 24, expanded.data(), 1 << 20), -1);
  // A colour JPEG is not turned into 8-bit pixels, although the buffer would have room for them.
  EXPECT_EQ(imaging::JPEGExpandImage(compressed.data(), size, kColumns, kRows, 8, expanded.data(), expanded.size()),
            -1);
  // Data that ends early has to be reported as a failure, even if some rows could be decoded.
  EXPECT_EQ(
      imaging::JPEGExpandImage(compressed.data(), size / 3, kColumns, kRows, 24, expanded.data(), expanded.size()), -1);
}

}  // namespace
