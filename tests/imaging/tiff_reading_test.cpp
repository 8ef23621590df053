/*
 * Reads TIFF files through the imaging plug-in, or directly through TIFFImage, and holds the
 * pixels against what libtiff decodes from the same file. Fixtures come from libtiff itself, from
 * the tiffcp program, which recodes a file into another layout, and from TiffBuilder, which can
 * state tags that do not fit the data. A file opened through the plug-in needs a georeference, so
 * it gets a world file or GeoTIFF tags first. Tables of parameters drive the accepted, refused and
 * damaged files: a refused layout is told by its error code, a damaged file by a failed open or a
 * failed read.
 */
#include <tiffio.h>

#include <QFileInfo>

#include "image_fixtures.h"
#include "imaging/tiff/strip_decoding.h"
#include "imaging/tiff/tiff_image.h"
#include "support/test_kit.h"

namespace {

using imaging::FFHandle;
using imaging::FFImageError;
using test::ImagingPlugin;

// Odd sizes reach the unfinished ends of the data. A bilevel row of 61 pixels uses 5 bits of its
// eighth byte, and a 4-bit row uses half of its last one.
constexpr std::uint32_t kColumns = 61;
// No strip height in kLayouts below 37 divides 37, so those files end in a short strip: with 7
// rows a strip, five full strips and one of 2 rows.
constexpr std::uint32_t kRows = 37;
// The six lines of a world file: pixel width, two rotation terms, pixel height, then the map
// position of the upper left pixel. The height is negative because rows run downwards while
// northings rise.
const QByteArray kWorldFile = "1\n0\n0\n-1\n500000\n6000000\n";

// Hands the path back unchanged, so that the call can wrap whatever writes the image. Without the
// world file the plug-in would refuse the image with NoGeoreference before a test reaches what it
// is about.
QString WithWorldFile(const QString& path) {
  test::WriteWorldFileBeside(path, "tfw", kWorldFile);
  return path;
}

/// Compares the bitmap with what the TIFF library decodes, pixel for pixel, for each depth the plug-in draws.
void ExpectSamePixels(const QImage& bitmap, const std::vector<QByteArray>& rows, unsigned bits, unsigned columns) {
  // Also guards the index into rows below. A failed ASSERT leaves only this function, so a caller
  // that must stop has to ask HasFailure itself. The width is not compared, since a bitmap may be
  // widened to whole words; the caller passes the columns that count.
  ASSERT_EQ(std::size_t(bitmap.height()), rows.size());
  for (int row = 0; row < bitmap.height(); ++row) {
    const auto* drawn = bitmap.constScanLine(row);
    const auto* decoded = reinterpret_cast<const std::uint8_t*>(rows[row].constData());
    for (unsigned column = 0; column < columns; ++column) {
      int want = 0;
      int got = 0;
      switch (bits) {
        case 1:
          // The leftmost pixel is the highest bit: column 10 is in byte 1, shifted right by 5.
          // Bitmap and file are packed alike here.
          want = (decoded[column / 8] >> (7 - column % 8)) & 1;
          got = (drawn[column / 8] >> (7 - column % 8)) & 1;
          break;
        case 4:
          // The file packs two pixels in a byte, the left one in the high half, while the bitmap
          // spends a whole byte on each. Column 5 is the low half of file byte 2, but bitmap byte
          // 5.
          want = column % 2 == 0 ? decoded[column / 2] >> 4 : decoded[column / 2] & 0x0F;
          got = drawn[column];
          break;
        case 8:
          want = decoded[column];
          got = drawn[column];
          break;
        default:
          // Red, green, blue in the file; blue, green, red in the bitmap.
          want = decoded[3 * column] << 16 | decoded[3 * column + 1] << 8 | decoded[3 * column + 2];
          // Both sides are packed into one number with red on top, so a single comparison covers
          // the three samples.
          got = drawn[3 * column + 2] << 16 | drawn[3 * column + 1] << 8 | drawn[3 * column];
          break;
      }
      ASSERT_EQ(got, want) << "row " << row << ", column " << column;
    }
  }
}

// One accepted layout: the first numbers shape the base file that libtiff writes, and the options
// tell tiffcp how to recode it.
struct Layout {
  const char* name;
  std::uint16_t bitsPerSample;
  std::uint16_t samples;
  std::uint16_t photometric;
  QStringList tiffcp;
};

class EveryLayout : public testing::TestWithParam<Layout> {};

// The expected pixels are decoded from the recoded file, the same one the plug-in opens, so both
// sides start from identical bytes.
TEST_P(EveryLayout, ReadsAtFullSizeAsTheTiffLibraryDecodesIt) {
  if (!test::IsInstalled("tiffcp")) GTEST_SKIP() << "tiffcp is not installed";
  const Layout& layout = GetParam();
  // The last argument is the rows per strip; kRows makes the base a single strip, and any other
  // division comes from tiffcp.
  const QString base = test::WriteLibraryTiff("base.tif", kColumns, kRows, layout.bitsPerSample, layout.samples,
                                              layout.photometric, kRows);
  const QString path = WithWorldFile(test::Tiffcp(base, QString(layout.name) + ".tif", layout.tiffcp));

  const ImagingPlugin plugin;
  const FFHandle handle = plugin.Open(path);
  ASSERT_GE(handle, 0) << "error " << plugin.ff.getLastError();
  EXPECT_EQ(plugin.ff.getNumColumns(handle), kColumns);
  EXPECT_EQ(plugin.ff.getNumRows(handle), kRows);
  const unsigned bits = plugin.ff.getBitsPerPixel(handle);
  // Three samples of 8 bits give 24, which takes the default branch of ExpectSamePixels.
  EXPECT_EQ(bits, unsigned(layout.bitsPerSample * layout.samples));
  const std::unique_ptr<QImage> bitmap = plugin.ReadWhole(handle);
  ASSERT_TRUE(bitmap);
  ExpectSamePixels(*bitmap, test::DecodeWithTiffLibrary(path), bits, kColumns);
  EXPECT_TRUE(plugin.ff.fileClose(handle));
}

// In the tiffcp options -c sets the compression, -L and -B the little or big byte order, -r the
// rows per strip and -f the order of bits within a byte. With "-r 5" the 37 rows become seven
// strips of 5 and one of 2.
const Layout kLayouts[] = {
    {"grey_one_strip", 8, 1, PHOTOMETRIC_MINISBLACK, {"-c", "none", "-L"}},
    {"grey_big_endian_strips", 8, 1, PHOTOMETRIC_MINISBLACK, {"-c", "none", "-B", "-r", "7"}},
    {"grey_packbits_big_endian", 8, 1, PHOTOMETRIC_MINISBLACK, {"-c", "packbits", "-B", "-r", "5"}},
    {"grey_white_is_zero_packbits", 8, 1, PHOTOMETRIC_MINISWHITE, {"-c", "packbits"}},
    {"rgb_strips", 8, 3, PHOTOMETRIC_RGB, {"-c", "none", "-r", "3"}},
    {"rgb_packbits_big_endian", 8, 3, PHOTOMETRIC_RGB, {"-c", "packbits", "-B"}},
    {"palette_big_endian", 8, 1, PHOTOMETRIC_PALETTE, {"-c", "none", "-B"}},
    {"palette_4_bit_packbits", 4, 1, PHOTOMETRIC_PALETTE, {"-c", "packbits", "-r", "4"}},
    {"grey_4_bit_big_endian", 4, 1, PHOTOMETRIC_MINISBLACK, {"-c", "none", "-B", "-r", "9"}},
    {"bilevel_group4", 1, 1, PHOTOMETRIC_MINISWHITE, {"-c", "g4"}},
    {"bilevel_group4_strips_big_endian", 1, 1, PHOTOMETRIC_MINISBLACK, {"-c", "g4", "-B", "-r", "8"}},
    {"bilevel_group4_least_bit_first", 1, 1, PHOTOMETRIC_MINISWHITE, {"-c", "g4", "-f", "lsb2msb", "-r", "16"}},
    {"bilevel_packbits", 1, 1, PHOTOMETRIC_MINISWHITE, {"-c", "packbits", "-r", "6"}},
    {"bilevel_uncompressed_big_endian", 1, 1, PHOTOMETRIC_MINISBLACK, {"-c", "none", "-B"}},
};

// The name becomes part of the test's name, so GoogleTest needs it unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Tiff, EveryLayout, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

TEST(TiffColours, BitmapsCarryTheImagesPaletteAndGreyRamp) {
  const ImagingPlugin plugin;
  const QString palette = WithWorldFile(test::WriteLibraryTiff("palette.tif", 8, 4, 4, 1, PHOTOMETRIC_PALETTE, 4));
  const FFHandle paletted = plugin.Open(palette);
  ASSERT_GE(paletted, 0);
  // The size is given as rows, then columns: 4 by 8. The caller owns the returned bitmap, hence
  // the unique_ptr.
  const std::unique_ptr<QImage> bitmap(plugin.ff.createDIB(paletted, nullptr, 4, 8, true));
  ASSERT_TRUE(bitmap);
  ASSERT_GE(bitmap->colorCount(), 16);
  // The fixture's colour map: red rises, green falls, in 16-bit values that become bytes as v × 255 ÷ 65535.
  EXPECT_EQ(bitmap->color(0), qRgb(0, 255, 0));
  // Blue is the index times 40503, wrapped to 16 bits: 15 × 40503 = 607545 wraps to 17721, and
  // 17721 × 255 ÷ 65535 gives 68 in whole numbers.
  EXPECT_EQ(bitmap->color(15), qRgb(255, 0, std::uint16_t(15 * 40503) * 255 / 65535));

  const QString white = WithWorldFile(test::WriteLibraryTiff("white.tif", 8, 4, 1, 1, PHOTOMETRIC_MINISWHITE, 4));
  // A failed open needs no check of its own: createDIB answers a handle of -1 with null, which the
  // next assertion catches.
  const std::unique_ptr<QImage> mono(plugin.ff.createDIB(plugin.Open(white), nullptr, 4, 8, false));
  ASSERT_TRUE(mono);
  EXPECT_EQ(mono->format(), QImage::Format_Mono);
  // The polarity is carried by the colour table and not by turned bits: where the file says that
  // zero is white, index 0 is white.
  EXPECT_EQ(mono->color(0), qRgb(255, 255, 255));
  EXPECT_EQ(mono->color(1), qRgb(0, 0, 0));
}

// One row per strip gives 70000 strips. A count kept in 16 bits would come out as 70000 - 65536 =
// 4464.
TEST(TiffStrips, AnImageOfMoreThan65535StripsKeepsThemAll) {
  constexpr std::uint32_t kManyRows = 70000;
  const QString path = WithWorldFile(test::WriteLibraryTiff("tall.tif", 8, kManyRows, 8, 1, PHOTOMETRIC_MINISBLACK, 1));
  imaging::TIFFImage image;
  ASSERT_TRUE(image.Open(path, false));
  EXPECT_EQ(image.GetStripCount(), kManyRows);
  const std::vector<QByteArray> rows = test::DecodeWithTiffLibrary(path);
  std::vector<std::uint8_t> line(image.GetLineSizeInBytes());
  // The first and last rows and the two on either side of the 16-bit limit; an index cut to 16
  // bits would read row 0 for row 65536.
  for (const std::uint32_t row : {0u, 65535u, 65536u, kManyRows - 1}) {
    ASSERT_TRUE(image.ReadLine(row, line));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(line.data()), 8), rows[row]) << row;
  }
}

TEST(TiffStrips, ANoisyGroup4StripLongerThanTwiceItsPixelsIsRead) {
  constexpr std::uint32_t kSide = 64;
  // Alternating single pixels are the worst case for two-dimensional coding.
  QByteArray checks(kSide * kSide / 8, '\0');
  for (std::uint32_t row = 0; row < kSide; ++row) {
    // 0x55 and 0xAA are each other's inverse, so the colour changes at every pixel and each row is
    // the opposite of the one above.
    for (std::uint32_t byte = 0; byte < kSide / 8; ++byte) checks[row * kSide / 8 + byte] = char(row % 2 ? 0xAA : 0x55);
  }
  const QString plain = test::TiffBuilder(kSide, kSide, 1, 1, 0).Pixels(checks).Write("checks.tif");
  const QString path = WithWorldFile(test::Tiffcp(plain, "checks_g4.tif", {"-c", "g4"}));
  // The pixels take 64 × 64 ÷ 8 = 512 bytes, so the coded file must be over 1024 bytes larger than
  // the plain one. This keeps the test honest: a shorter strip would pass without trying the case
  // in its name.
  ASSERT_GT(QFileInfo(path).size() - QFileInfo(plain).size(), 2 * checks.size()) << "the strip is not long enough";

  const ImagingPlugin plugin;
  const FFHandle handle = plugin.Open(path);
  ASSERT_GE(handle, 0);
  const std::unique_ptr<QImage> bitmap = plugin.ReadWhole(handle);
  ASSERT_TRUE(bitmap);
  ExpectSamePixels(*bitmap, test::DecodeWithTiffLibrary(path), 1, kSide);
}

/// A file of the given size and compression, written small: its one strip is the bytes given.
test::TiffBuilder Claiming(std::uint32_t columns, std::uint32_t rows, std::uint16_t bits, std::uint16_t compression) {
  // Starts as a real 8 by 8 file and then overwrites the width (256), height (257) and compression
  // (259), so the claimed size costs no memory or disk.
  test::TiffBuilder file(8, 8, bits, 1, bits == 1 ? 0 : 1);
  file.Integers(256, test::TiffBuilder::Long, {columns}).Integers(257, test::TiffBuilder::Long, {rows});
  return std::move(file.Integers(259, test::TiffBuilder::Short, {compression}));
}

TEST(TiffStrips, AStripIsRefusedAtOpenWhenItsBytesCannotGiveItsLines) {
  constexpr std::uint16_t kPackBits = 32773;
  constexpr std::uint16_t kGroup4 = 4;
  // In PackBits 0x81 repeats the next byte 257 - 129 = 128 times, so the four pairs give 512
  // bytes. That is exactly the 16 by 32 image below, the largest these bytes can fill.
  const QByteArray fewBytes("\x81\x00\x81\x00\x81\x00\x81\x00", 8);  // four runs of 128 zeros
  struct Case {
    const char* what;
    test::TiffBuilder file;
    bool opens;
    // Set to false, it makes the builder leave the strip's byte count out, so the reader has to
    // find another bound for the strip's length.
    bool byteCounts = true;
  };
  // Cases come in pairs around a limit: one that the eight bytes can just fill must open, and one
  // that claims more must not. Keep both sides when a limit changes, or a reader that refuses
  // everything would pass.
  const Case cases[] = {
      // A gigabyte of lines from eight bytes: PackBits gives at most 128 bytes from two.
      {"packbits", Claiming(32768, 32768, 8, kPackBits), false},
      {"packbits without byte counts", Claiming(32768, 32768, 8, kPackBits), false, false},
      {"packbits of exactly its bytes", Claiming(16, 32, 8, kPackBits), true},
      // A Group 4 line takes a bit at least, so eight bytes give 64 lines.
      {"group 4", Claiming(8192, 100000, 1, kGroup4), false},
      {"group 4 of 64 lines", Claiming(8192, 64, 1, kGroup4), true},
      // 64 white lines a million pixels wide are eight bytes too, but no scan is so wide: 8 MB from 8 bytes.
      {"group 4 of lines wider than any scan", Claiming(1 << 20, 64, 1, kGroup4), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table is const and Strips changes its builder, so each case works on a copy.
    test::TiffBuilder file = c.file;
    // The largest rows-per-strip value means one strip for the whole image, whatever height the
    // case claims.
    const QByteArray bytes = file.Strips(0xFFFFFFFF, {fewBytes}, c.byteCounts).Bytes();
    // Confirms that the file stays tiny, so a refusal can only come from weighing the claimed size
    // against the bytes present.
    ASSERT_LT(bytes.size(), 300);
    imaging::TIFFImage image;
    EXPECT_EQ(image.Open(test::WriteFile("claims.tif", bytes), false), c.opens);
  }
}

TEST(TiffLineCache, ReadsOneUncompressedStripInBlocksOfTheCacheSize) {
  const QString path = test::TiffBuilder(100, 1000).Write("one_strip.tif");
  imaging::TIFFImage image;
  ASSERT_TRUE(image.Open(path, false));
  std::vector<std::uint8_t> line(image.GetLineSizeInBytes());
  ASSERT_TRUE(image.ReadLine(500, line));
  // In a single uncompressed strip the block starts at the line asked for, and not at a multiple
  // of the block size: 500 + 163 - 1 = 662.
  EXPECT_EQ(image.GetCache().GetFirstLine(), 500u);
  EXPECT_EQ(image.GetCache().GetLastLine(), 662u);  // 16384 ÷ 100 = 163 lines
  // The first line past the block, so the cache has to be filled again from there.
  ASSERT_TRUE(image.ReadLine(663, line));
  EXPECT_EQ(image.GetCache().GetFirstLine(), 663u);

  const QString strips = test::WriteLibraryTiff("strips.tif", 100, 100, 8, 1, PHOTOMETRIC_MINISBLACK, 16);
  imaging::TIFFImage striped;
  ASSERT_TRUE(striped.Open(strips, false));
  ASSERT_TRUE(striped.ReadLine(20, line));
  EXPECT_EQ(striped.GetCache().GetFirstLine(), 16u);
  EXPECT_EQ(striped.GetCache().GetLastLine(), 31u);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(line.data()), 100), test::DecodeWithTiffLibrary(strips)[20]);
}

TEST(PackBits, DecodesLiteralAndRepeatedRunsAndFailsWhenCutShort) {
  // 0x80 does nothing, 0x02 copies the next three bytes, and 0xFE, which is -2, repeats the next
  // byte three times: six bytes in all.
  const std::uint8_t runs[] = {0x80, 0x02, 0x41, 0x42, 0x43, 0xFE, 0x44};
  std::vector<std::uint8_t> output(6);
  ASSERT_TRUE(imaging::DecodePackBits(runs, output));
  EXPECT_EQ(output, (std::vector<std::uint8_t>{0x41, 0x42, 0x43, 0x44, 0x44, 0x44}));

  // One byte more than the runs give: output left unfilled is a failure, not a short success.
  std::vector<std::uint8_t> longer(7);
  EXPECT_FALSE(imaging::DecodePackBits(runs, longer));
  // 0x05 announces six literal bytes and two follow. Six would fit the output exactly, so only the
  // missing input can fail this.
  const std::uint8_t cut[] = {0x05, 0x41, 0x42};
  EXPECT_FALSE(imaging::DecodePackBits(cut, output));
}

// The GeoTIFF text, the key directory and a big-endian twin.
TEST(TiffTags, ReadsKeysTextAndBothByteOrdersAlike) {
  auto builder = [] {
    // The key directory opens with four numbers, the last being the count of keys, 2; each key
    // then takes four, with the value last. Key 3072 carries 32633, read back below as
    // ProjectedCSType. The text is 24 characters and a closing zero, and its bars come back as
    // line breaks.
    return test::TiffBuilder(16, 8)
        .Integers(34735, test::TiffBuilder::Short, {1, 1, 0, 2, 1024, 0, 1, 1, 3072, 0, 1, 32633})
        .Text(34737, QByteArray("WGS 84 / UTM 33N|WGS 84|\0", 25));
  };
  const QString little = builder().Write("little.tif");
  const QString big = builder().BigEndian().Write("big.tif");
  imaging::TIFFImage first;
  imaging::TIFFImage second;
  ASSERT_TRUE(first.Open(little, false));
  ASSERT_TRUE(second.Open(big, false));
  // Makes sure the twin really takes the swapping path; otherwise the comparisons below would
  // prove nothing about byte order.
  EXPECT_TRUE(second.HasToSwap());
  EXPECT_EQ(first.GetMapDescription(), "WGS 84 / UTM 33N\r\nWGS 84\r\n");
  EXPECT_EQ(second.GetMapDescription(), first.GetMapDescription());
  EXPECT_EQ(second.GetGeoTIFFInfo().Get(imaging::GeoTIFFInfo::ProjectedCSType), 32633u);
  std::vector<std::uint8_t> a(first.GetLineSizeInBytes());
  std::vector<std::uint8_t> b(second.GetLineSizeInBytes());
  for (unsigned row = 0; row < 8; ++row) {
    // Samples of 8 bits have no byte order, so the lines must agree without any swapping of
    // pixels.
    ASSERT_TRUE(first.ReadLine(row, a) && second.ReadLine(row, b));
    EXPECT_EQ(a, b);
  }
}

struct Refusal {
  const char* name;
  QStringList tiffcp;
  // The defaults describe an image the reader accepts, so an entry in the table states only what
  // gets it refused.
  std::uint16_t bitsPerSample = 8;
  std::uint16_t samples = 1;
  std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
};

class UnsupportedLayout : public testing::TestWithParam<Refusal> {};

// Each of these would be drawn wrongly, or not at all, so the surveyor is told at once.
TEST_P(UnsupportedLayout, IsRefusedAtOpenWithCode4) {
  if (!test::IsInstalled("tiffcp")) GTEST_SKIP() << "tiffcp is not installed";
  const Refusal& refusal = GetParam();
  const QString base =
      test::WriteLibraryTiff("base.tif", 32, 32, refusal.bitsPerSample, refusal.samples, refusal.photometric, 32);
  // The world file rules out a missing georeference as the reason for the refusal.
  const QString path = WithWorldFile(test::Tiffcp(base, QString(refusal.name) + ".tif", refusal.tiffcp));
  const ImagingPlugin plugin;
  EXPECT_EQ(plugin.Open(path), -1);
  EXPECT_EQ(plugin.ff.getLastError(), int(FFImageError::UnsupportedFormat));
}

// An empty list of options lets tiffcp keep the layout of the base file; in those entries the
// sample depth, the sample count or the colour model is what must be refused.
const Refusal kRefusals[] = {
    {"lzw", {"-c", "lzw"}},
    {"deflate", {"-c", "zip"}},
    {"tiled", {"-t", "-w", "16", "-l", "16"}},
    {"separate_planes", {"-p", "separate"}, 8, 3, PHOTOMETRIC_RGB},
    {"sixteen_bit", {}, 16, 1},
    {"two_bit", {}, 2, 1},
    {"rgb_with_alpha", {}, 8, 4, PHOTOMETRIC_RGB},
    {"cmyk", {}, 8, 4, PHOTOMETRIC_SEPARATED},
};

INSTANTIATE_TEST_SUITE_P(Tiff, UnsupportedLayout, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// The TIFF standard lets a missing compression entry mean uncompressed, but this reader does not
// assume it and refuses the file.
TEST(TiffRefusals, AFileWithoutACompressionEntryIsRefusedWithCode4) {
  const QString path = WithWorldFile(test::TiffBuilder(8, 8).Remove(259).Write("no_compression.tif"));
  const ImagingPlugin plugin;
  EXPECT_EQ(plugin.Open(path), -1);
  EXPECT_EQ(plugin.ff.getLastError(), int(FFImageError::UnsupportedFormat));
}

struct Damage {
  const char* name;
  // A function, so that the bytes are built when the test runs and not while the static table is
  // set up.
  std::function<QByteArray()> file;
};

class DamagedFile : public testing::TestWithParam<Damage> {};

// Cut-off files and altered headers fail the open, or the read, and are never read outside; the sanitizer build
// watches the reads.
TEST_P(DamagedFile, FailsWithoutReadingOutsideIt) {
  const QString path = WithWorldFile(test::WriteFile("damaged.tif", GetParam().file()));
  const ImagingPlugin plugin;
  const FFHandle handle = plugin.Open(path);
  if (handle < 0) {
    // Damage has no code of its own: the open gives -1 and the error stays None, unlike a readable
    // file whose layout is unsupported.
    EXPECT_EQ(plugin.ff.getLastError(), int(FFImageError::None));
    return;
  }
  // A damaged file may pass the open, but then the read has to give no bitmap at all, not a partly
  // filled one.
  EXPECT_EQ(plugin.ReadWhole(handle), nullptr);
}

QByteArray CutAt(QByteArray bytes, qsizetype size) {
  bytes.truncate(size);
  return bytes;
}

// The builder puts 64 bytes of pixels after the 8-byte header and the directory after them. The
// cut at 8 + 64 + 20 thus keeps the entry count, one entry of 12 bytes and half of the next. The
// version case turns the 42 that marks a TIFF into 43.
const Damage kDamage[] = {
    {"not_a_tiff", [] { return QByteArray("JFIF and more bytes than a header"); }},
    {"wrong_version", [] { return test::TiffBuilder(8, 8).Bytes().replace(2, 1, "\x2B"); }},
    {"cut_in_the_header", [] { return CutAt(test::TiffBuilder(8, 8).Bytes(), 6); }},
    {"cut_in_the_directory", [] { return CutAt(test::TiffBuilder(8, 8).Bytes(), 8 + 64 + 20); }},
    {"zero_width", [] { return test::TiffBuilder(8, 8).Integers(256, test::TiffBuilder::Long, {0}).Bytes(); }},
    {"width_that_overflows",
     [] { return test::TiffBuilder(8, 8).Integers(256, test::TiffBuilder::Long, {0xFFFFFFFF}).Bytes(); }},
    {"more_rows_than_the_file_holds",
     [] { return test::TiffBuilder(8, 8).Integers(257, test::TiffBuilder::Long, {100000}).Bytes(); }},
    {"strip_beyond_the_end",
     [] { return test::TiffBuilder(8, 8).Integers(273, test::TiffBuilder::Long, {1 << 30}).Bytes(); }},
    {"fewer_strip_offsets_than_strips",
     [] {
       // Two rows per strip make four strips of the eight rows, but only two offsets are given.
       return test::TiffBuilder(8, 8)
           .Integers(278, test::TiffBuilder::Long, {2})
           .Integers(273, test::TiffBuilder::Long, {8, 24})
           .Bytes();
     }},
    {"array_beyond_the_end", [] { return test::TiffBuilder(8, 8).Count(273, 1000000).Bytes(); }},
    {"packbits_cut_short",
     [] {
       // 0x07 copies eight bytes, the first row; 0x05 then announces six, but the length of 11
       // ends the data after one. Eleven bytes could unpack to the 64 needed, so their number
       // alone does not give the damage away. The literals are split because a letter from a to f
       // straight after \x07 would be read as part of the escape.
       return test::TiffBuilder(8, 8)
           .Integers(259, test::TiffBuilder::Short, {32773})
           .Strips(8, {QByteArray("\x07"
                                  "abcdefgh"
                                  "\x05"
                                  "ab",
                                  11)})
           .Bytes();
     }},
    {"key_directory_announcing_more_keys",
     [] {
       // The directory announces nine keys, which take 4 + 9 × 4 = 40 numbers, and holds eight
       // numbers, enough for one key.
       return test::TiffBuilder(8, 8).Integers(34735, test::TiffBuilder::Short, {1, 1, 0, 9, 1024, 0, 1, 1}).Bytes();
     }},
};

INSTANTIATE_TEST_SUITE_P(Tiff, DamagedFile, testing::ValuesIn(kDamage),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Strips lie after the directory, so that most cuts leave a file that opens and lacks pixels. Whatever is left, the
// image fails its open or its read, or shows exactly the pixels of the whole file.
TEST(DamagedFile, EveryCutOfAFileFailsItsOpenOrItsReadOrShowsTheWholeImage) {
  if (!test::IsInstalled("tiffcp")) GTEST_SKIP() << "tiffcp is not installed";
  constexpr std::uint32_t kSide = 24;
  for (const char* compression : {"none", "packbits", "g4"}) {
    const bool bilevel = QByteArray(compression) == "g4";
    const std::uint16_t bits = bilevel ? 1 : 8;
    const QString base = test::WriteLibraryTiff("base.tif", kSide, kSide, bits, 1, PHOTOMETRIC_MINISBLACK, 8);
    const QString source = test::Tiffcp(base, "source.tif", {"-c", compression, "-r", "8"});
    // Moves the strips that tiffcp encoded, unchanged, into a file laid out by the builder.
    // libtiff writes its directory after the strips, so nearly any cut of its own file would lose
    // the directory and test nothing but the open.
    const QByteArray whole = test::TiffBuilder(kSide, kSide, bits, 1, PHOTOMETRIC_MINISBLACK)
                                 .Integers(259, test::TiffBuilder::Short,
                                           {bilevel                                 ? 4u
                                            : QByteArray(compression) == "packbits" ? 32773u
                                                                                    : 1u})
                                 .Strips(8, test::RawStrips(source))
                                 .StripsLast()
                                 .Bytes();
    const std::vector<QByteArray> expected =
        test::DecodeWithTiffLibrary(WithWorldFile(test::WriteFile("whole.tif", whole)));
    const ImagingPlugin plugin;
    // Written once: the loop rewrites only cut.tif, and the world file stays beside it. Without it
    // the opens would fail for want of a georeference and the loop would check nothing.
    WithWorldFile(test::WriteFile("cut.tif", {}));
    // Covers each proper beginning of the file, from the empty one to the one that lacks a single
    // byte.
    for (qsizetype size = 0; size < whole.size(); ++size) {
      const FFHandle handle = plugin.Open(test::WriteFile("cut.tif", whole.left(size)));
      if (handle < 0) continue;
      // A bitmap is allowed here, since a cut may take only bytes that no pixel depends on, such
      // as the end mark of a Group 4 strip. It must then match the whole image.
      if (const std::unique_ptr<QImage> bitmap = plugin.ReadWhole(handle)) {
        ExpectSamePixels(*bitmap, expected, bits, kSide);
        // The assertions in ExpectSamePixels leave only that function; this one ends the test at
        // the first bad cut and names it.
        ASSERT_FALSE(HasFailure()) << compression << " cut at " << size;
      }
      EXPECT_TRUE(plugin.ff.fileClose(handle));
    }
  }
}

// Any byte of the header, the directory or its values altered: the open or the read may fail or show other pixels,
// but nothing is read outside the file or the bitmap, which the sanitizer build checks.
TEST(DamagedFile, AnAlteredHeaderNeverLeadsOutsideTheFileOrTheBitmap) {
  // A row of 20 pixels at 4 bits is 10 bytes, so a strip of 4 rows is 40, which 0xD9 gives by
  // repeating its byte 257 - 217 = 40 times. The georeference is in the file's own tags, 33922 and
  // 33550, so no world file is needed and these bytes are altered too.
  const QByteArray whole =
      test::TiffBuilder(20, 12, 4, 1, PHOTOMETRIC_PALETTE)
          .Integers(259, test::TiffBuilder::Short, {32773})
          .Integers(320, test::TiffBuilder::Short, std::vector<std::uint32_t>(3 * 16, 40000))
          .Strips(4, {QByteArray("\xD9\x12", 2), QByteArray("\xD9\x34", 2), QByteArray("\xD9\x56", 2)})
          .Doubles(33922, {0, 0, 0, 1000, 2000, 0})
          .Doubles(33550, {1, 1, 0})
          .StripsLast()
          .Bytes();
  const ImagingPlugin plugin;
  const FFHandle original = plugin.Open(test::WriteFile("whole.tif", whole));
  ASSERT_GE(original, 0) << plugin.ff.getLastError();
  // The unaltered file must open and draw, or the loop would only be altering a file that fails
  // anyway.
  ASSERT_TRUE(plugin.ReadWhole(original));
  // Three strips of two bytes, which StripsLast puts at the end; the loop stops before them
  // because they are pixel data and not structure.
  const qsizetype pixels = 6;
  for (qsizetype at = 0; at < whole.size() - pixels; ++at) {
    // The two extremes, and the byte with its highest and lowest bits flipped: 0x08 becomes 0x89,
    // which makes a number both odd and large.
    for (const char value : {char(0x00), char(0xFF), char(whole[at] ^ 0x81)}) {
      QByteArray altered = whole;
      altered[at] = value;
      const FFHandle handle = plugin.Open(test::WriteFile("altered.tif", altered));
      if (handle < 0) continue;
      (void)plugin.ReadWhole(handle);
      EXPECT_TRUE(plugin.ff.fileClose(handle));
    }
  }
}

TEST(DamagedFile, AnUncompressedStripCutShortFailsItsReadInsteadOfShowingStaleMemory) {
  const QString whole = test::WriteLibraryTiff("whole.tif", 64, 64, 8, 1, PHOTOMETRIC_MINISBLACK, 64);
  QByteArray bytes = test::ReadFile(whole);
  imaging::TIFFImage image;
  ASSERT_TRUE(image.Open(whole, false));
  ASSERT_TRUE(image.SetCacheSize(64 * 4));
  // Cutting the strip's last line is caught at open; a file that shrinks after it is caught by the read.
  std::vector<std::uint8_t> line(image.GetLineSizeInBytes());
  // Shows that the file reads while it is whole, and fills the cache with lines far from the one
  // asked for later.
  ASSERT_TRUE(image.ReadLine(0, line));
  test::WriteFile("whole.tif", bytes.left(8 + 64 * 40));
  EXPECT_FALSE(image.ReadLine(63, line));
}

}  // namespace
