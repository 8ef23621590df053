/*
 * Writes one synthetic picture as a TIFF and a JPEG with libtiff and libjpeg, then times how
 * `TIFFImage` and `CJpegFile` fill a view from them. The files are made at the first call of
 * `Images`, which comes before the timed loop, and are shared by the later benchmarks. `DrawViews`
 * holds the loop for both formats, and the argument picks the whole image (1) or full resolution
 * (0).
 */
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <sys/resource.h>
#include <tiffio.h>

#include <cstdio>
#include <vector>

#include <QDir>
#include <QTemporaryDir>

#include "imaging/jpeg/jpeg_file.h"
#include "imaging/tiff/tiff_image.h"

// Drawing a view of a large raster base map: the whole image shrunk into the view, and a view at full resolution.
namespace imaging {
namespace {

constexpr std::uint32_t kSide = 10'000;
constexpr std::uint32_t kRowsPerStrip = 16;
constexpr unsigned kViewColumns = 800;
constexpr unsigned kViewRows = 600;
constexpr int kJpegQuality = 75;

// Red and green rise slowly and stay within a byte (9,999 / 40 is 249), while blue changes from
// pixel to pixel. Row 5, column 300 gives red 7, green 0 and blue 41 (300 xor 5 is 297, less 256).
std::vector<std::uint8_t> Row(std::uint32_t row) {
  std::vector<std::uint8_t> line(std::size_t{kSide} * 3);
  for (std::uint32_t column = 0; column < kSide; ++column) {
    line[3 * column] = std::uint8_t(column / 40);
    line[3 * column + 1] = std::uint8_t(row / 40);
    line[3 * column + 2] = std::uint8_t((column ^ row) & 0xFF);
  }
  return line;
}

/// A 10,000 by 10,000 RGB image as a TIFF in strips and as a JPEG, written once for the whole run, row by row.
class LargeImages {
 public:
  LargeImages() {
    const QByteArray tiffPath = QDir(m_folder.path()).filePath("large.tif").toLocal8Bit();
    TIFF* tiff = TIFFOpen(tiffPath.constData(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kSide);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kSide);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // The layout must be set before the first scanline is written. With 16 rows to a strip the
    // image has 625 strips.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
    for (std::uint32_t row = 0; row < kSide; ++row) {
      std::vector<std::uint8_t> line = Row(row);
      TIFFWriteScanline(tiff, line.data(), row, 0);
    }
    TIFFClose(tiff);

    const QByteArray jpegPath = QDir(m_folder.path()).filePath("large.jpg").toLocal8Bit();
    FILE* file = std::fopen(jpegPath.constData(), "wb");
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before `jpeg_create_compress`, which already reports
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = kSide;
    info.image_height = kSide;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on `in_color_space`, so that is set first; the quality comes after, or
    // the defaults would replace it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kJpegQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (std::uint32_t row = 0; row < kSide; ++row) {
      std::vector<std::uint8_t> line = Row(row);
      JSAMPROW rows[] = {line.data()};
      jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing writes out what is still buffered, so it must come before the file is closed.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
  }

  QString Tiff() const { return QDir(m_folder.path()).filePath("large.tif"); }
  QString Jpeg() const { return QDir(m_folder.path()).filePath("large.jpg"); }

 private:
  // Deletes the folder and both images when the static object in `Images` is destroyed at exit.
  QTemporaryDir m_folder;
};

const LargeImages& Images() {
  static const LargeImages images;
  return images;
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives `ru_maxrss` in kilobytes. It is the peak of the whole process and does not fall,
  // so a later benchmark also shows what an earlier one reached.
  return double(usage.ru_maxrss) / 1024;
}

void DrawViews(benchmark::State& state, CImage& image, bool wholeImage) {
  std::unique_ptr<QImage> view = image.CreateDIB(nullptr, kViewRows, kViewColumns, true);
  const double rows = wholeImage ? kSide : kViewRows;
  const double columns = wholeImage ? kSide : kViewColumns;
  // At full resolution the view takes 600 rows from row 5,000 and 800 columns from column 0, one
  // pixel for one. The whole image puts about 16.7 rows and 12.5 columns into each view pixel.
  const double firstRow = wholeImage ? 0 : kSide / 2;
  for (auto _ : state) {
    const bool drawn =
        image.ReadRectToDIB(*view, 0, 0, kViewRows, kViewColumns, firstRow, 0, rows, columns, 0, 0, nullptr);
    if (!drawn) state.SkipWithError("the view was not drawn");
    benchmark::DoNotOptimize(view->constBits());
  }
  state.counters["peak_resident_MB"] = PeakResidentMegabytes();
}

void TiffView(benchmark::State& state) {
  TIFFImage image;
  if (!image.Open(Images().Tiff(), false)) return state.SkipWithError("the TIFF did not open");
  DrawViews(state, image, state.range(0) != 0);
}
BENCHMARK(TiffView)->ArgName("whole")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Each redraw decodes the JPEG from its top, as far as the view reaches.
void JpegView(benchmark::State& state) {
  CJpegFile image;
  if (!image.Open(Images().Jpeg(), false)) return state.SkipWithError("the JPEG did not open");
  DrawViews(state, image, state.range(0) != 0);
  state.counters["lines_decoded_per_redraw"] = double(image.GetDecodedLines()) / double(state.iterations());
}
BENCHMARK(JpegView)->ArgName("whole")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace imaging
