#include <atomic>
#include <filesystem>
#include <thread>

#include <QCoreApplication>
#include <QFile>

#include "image_fixtures.h"
#include "support/test_kit.h"

namespace {

using imaging::FFHandle;
using imaging::FFImageError;
using imaging::FFVariant;
using imaging::FFVariantType;
using test::ImagingPlugin;

QString Georeferenced(const QString& name, std::uint32_t columns = 32, std::uint32_t rows = 16) {
  const QString path = test::TiffBuilder(columns, rows).Write(name);
  test::WriteWorldFileBeside(path, "tfw", "1\n0\n0\n-1\n0\n0\n");
  return path;
}

TEST(Plugin, BindsForRasterUseAndDescribesItsFiles) {
  const ImagingPlugin plugin;
  ASSERT_TRUE(plugin.ff.IsBound());
  EXPECT_NE(plugin.ff.readRectToDIBDouble, nullptr);
  EXPECT_NE(plugin.ff.getNumComponents, nullptr);
  const FFVariant filter = plugin.ff.fileFilter();
  ASSERT_TRUE(filter.HoldsString());
  EXPECT_EQ(filter.text, "GeoTIFF Image Files (*.tif)|*.tif|JPEG Image Files (*.jpg)|*.jpg|");
  imaging::FFFunctions vector;
  QLibrary library(QCoreApplication::applicationDirPath() + "/../../lib/libHvnImaging.so");
  EXPECT_FALSE(vector.Bind(imaging::FFUse::Vector, [&](const char* name) { return library.resolve(name); }));
  EXPECT_FALSE(vector.IsBound());
}

TEST(Plugin, HandlesAreNeverGivenOutTwice) {
  const ImagingPlugin plugin;
  const QString path = Georeferenced("map.tif");
  EXPECT_EQ(plugin.Open(path), 0);
  EXPECT_EQ(plugin.Open(path), 1);
  EXPECT_EQ(plugin.Open(path), 2);
  EXPECT_TRUE(plugin.ff.fileClose(1));
  EXPECT_FALSE(plugin.ff.fileClose(1));
  EXPECT_EQ(plugin.Open(path), 3);
  EXPECT_EQ(plugin.ff.getNumColumns(0), 32u);
  EXPECT_EQ(plugin.ff.getNumComponents(3), 1u);
}

// A closed handle, -1 and one never given out answer with neutral values.
TEST(Plugin, AnInvalidHandleAnswersWithNeutralValues) {
  const ImagingPlugin plugin;
  ASSERT_EQ(plugin.Open(Georeferenced("map.tif")), 0);
  ASSERT_TRUE(plugin.ff.fileClose(0));
  QImage bitmap(4, 4, QImage::Format_Indexed8);
  for (const FFHandle handle : {0, -1, 7, int(0x80000000)}) {
    double x = 1;
    double y = 1;
    EXPECT_EQ(plugin.ff.getNumColumns(handle), 0u);
    EXPECT_EQ(plugin.ff.getNumRows(handle), 0u);
    EXPECT_EQ(plugin.ff.getBitsPerPixel(handle), 0u);
    EXPECT_EQ(plugin.ff.getNumComponents(handle), 0u);
    EXPECT_FALSE(plugin.ff.imageToMap(handle, 0, 0, &x, &y));
    EXPECT_FALSE(plugin.ff.mapToImage(handle, 0, 0, &x, &y));
    EXPECT_EQ(plugin.ff.createDIB(handle, nullptr, 4, 4, true), nullptr);
    EXPECT_EQ(plugin.ff.readRectToDIB(handle, &bitmap, 0, 0, 4, 4, 0, 0, 4, 4, 0, 0, nullptr), -1);
    EXPECT_EQ(plugin.ff.readRectToDIBDouble(handle, &bitmap, 0, 0, 4, 4, 0, 0, 4, 4, 0, 0, nullptr), -1);
    EXPECT_FALSE(plugin.ff.isGeodetic(handle));
    EXPECT_FALSE(plugin.ff.fileClose(handle));
  }
}

TEST(Plugin, RefusesPathsAndValuesItCannotOpen) {
  const ImagingPlugin plugin;
  ASSERT_EQ(plugin.Open(test::TiffBuilder(8, 8).Write("plain.tif")), -1);
  ASSERT_EQ(plugin.ff.getLastError(), int(FFImageError::NoGeoreference));
  // The extension and the value's type are checked before the error code is touched.
  const QString tiff = Georeferenced("map.tiff");
  EXPECT_EQ(plugin.Open(tiff), -1);
  EXPECT_EQ(plugin.Open(test::WriteFile("photo.jpeg", "not read")), -1);
  EXPECT_EQ(plugin.ff.fileOpen(FFVariant{FFVariantType::Empty, Georeferenced("map.tif")}), -1);
  EXPECT_EQ(plugin.ff.getLastError(), int(FFImageError::NoGeoreference));

  EXPECT_EQ(plugin.Open(test::WriteFile("missing/none.tif", {}).replace("none", "gone")), -1);
  EXPECT_EQ(plugin.ff.getLastError(), int(FFImageError::None));
  EXPECT_GE(plugin.Open(Georeferenced("UPPER.TIF")), 0);
}

// A file that gives out under the reader, as one on a card taken out and put back, is opened again once from its path,
// and the drawing comes from the file that the path names now. One that cannot be read again is reported.
TEST(Plugin, AFileThatGivesOutUnderTheReaderIsOpenedAgainFromItsPath) {
  constexpr std::uint32_t kSide = 200;  // more than the reader keeps of a file, so the drawing reads it
  const ImagingPlugin plugin;
  const QString path =
      test::TiffBuilder(kSide, kSide).Pixels(test::PatternPixels(kSide, kSide, 8)).Write("card/large.tif");
  test::WriteWorldFileBeside(path, "tfw", "1\n0\n0\n-1\n0\n0\n");
  const FFHandle expectedHandle = plugin.Open(path);
  const std::unique_ptr<QImage> expected = plugin.ReadWhole(expectedHandle);
  ASSERT_TRUE(expected);
  const FFHandle handle = plugin.Open(path);
  ASSERT_GE(handle, 0);

  // The file the reader holds is gone from under it, and the path names a good copy again.
  const QString copy = test::WriteFile("card/copy.tif", test::ReadFile(path));
  ASSERT_TRUE(QFile(path).resize(0));
  std::filesystem::rename(copy.toStdString(), path.toStdString());
  const std::unique_ptr<QImage> drawn = plugin.ReadWhole(handle);
  ASSERT_TRUE(drawn) << "the image was not opened again";
  EXPECT_EQ(*drawn, *expected);

  ASSERT_TRUE(QFile(path).resize(0));
  QImage bitmap(kSide, kSide, QImage::Format_Indexed8);
  EXPECT_EQ(plugin.ff.readRectToDIBDouble(handle, &bitmap, 0, 0, kSide, kSide, 0, 0, kSide, kSide, 0, 0, nullptr), -1);
  // A rectangle that cannot be drawn is no failure of the file.
  EXPECT_EQ(plugin.ff.readRectToDIBDouble(expectedHandle, &bitmap, 0, 0, 0, kSide, 0, 0, kSide, kSide, 0, 0, nullptr),
            0);
}

// The program measures and closes images on its own thread while its worker draws them.
TEST(Plugin, ImagesMayBeOpenedClosedAndMeasuredWhileAnotherThreadDraws) {
  const ImagingPlugin plugin;
  const QString path = Georeferenced("large.tif", 400, 300);
  const FFHandle first = plugin.Open(path);
  ASSERT_GE(first, 0);
  std::atomic<FFHandle> drawn{first};
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::thread worker([&] {
    QImage bitmap(400, 300, QImage::Format_Indexed8);
    while (!stop) {
      const int result = plugin.ff.readRectToDIBDouble(drawn, &bitmap, 0, 0, 300, 400, 0, 0, 300, 400, 0, 0, nullptr);
      EXPECT_TRUE(result == 1 || result == -1);
      ++reads;
    }
  });
  for (int round = 0; round < 200; ++round) {
    const FFHandle next = plugin.Open(path);
    ASSERT_GE(next, 0);
    EXPECT_EQ(plugin.ff.getNumColumns(next), 400u);
    drawn = next;
    EXPECT_TRUE(plugin.ff.fileClose(next - 1));
  }
  while (reads < 50) std::this_thread::yield();
  stop = true;
  worker.join();
}

}  // namespace
