#include <limits>

#include <QFileInfo>

#include "image_fixtures.h"
#include "imaging/tiff/tiff_image.h"
#include "support/test_kit.h"

namespace {

using imaging::FFHandle;
using imaging::FFImageError;
using imaging::LINEAR_UNITS;
using test::ImagingPlugin;

constexpr double kSameCoordinate = 1e-6;

struct MapPoint {
  double x;
  double y;
};

/// Image positions in, map coordinates out, as GDAL's own transformer computes them for the file.
std::vector<MapPoint> GdalTransform(const QString& path, const std::vector<MapPoint>& pixels) {
  QByteArray input;
  for (const MapPoint& pixel : pixels)
    input += QByteArray::number(pixel.x, 'g', 17) + " " + QByteArray::number(pixel.y, 'g', 17) + "\n";
  std::vector<MapPoint> points;
  for (const QByteArray& line : test::Run("gdaltransform", {path}, input).split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() >= 2) points.push_back({fields[0].toDouble(), fields[1].toDouble()});
  }
  return points;
}

const std::vector<MapPoint> kPixels = {{0, 0}, {10, 4}, {39.5, 0.25}, {40, 30}, {7.75, 29}};

void ExpectPluginAgreesWithGdal(const QString& path) {
  const ImagingPlugin plugin;
  const FFHandle handle = plugin.Open(path);
  ASSERT_GE(handle, 0) << "error " << plugin.ff.getLastError();
  const std::vector<MapPoint> expected = GdalTransform(path, kPixels);
  ASSERT_EQ(expected.size(), kPixels.size());
  for (std::size_t i = 0; i < kPixels.size(); ++i) {
    double x = 0;
    double y = 0;
    ASSERT_TRUE(plugin.ff.imageToMap(handle, kPixels[i].x, kPixels[i].y, &x, &y));
    EXPECT_NEAR(x, expected[i].x, kSameCoordinate) << i;
    EXPECT_NEAR(y, expected[i].y, kSameCoordinate) << i;
    double column = 0;
    double row = 0;
    ASSERT_TRUE(plugin.ff.mapToImage(handle, x, y, &column, &row));
    EXPECT_NEAR(column, kPixels[i].x, kSameCoordinate);
    EXPECT_NEAR(row, kPixels[i].y, kSameCoordinate);
  }
}

QString PlainTiff(const QString& name = "plain.tif") {
  return test::TiffBuilder(48, 32).Write(name);
}

class GdalReference : public testing::Test {
 protected:
  void SetUp() override {
    if (!test::IsInstalled("gdal_translate") || !test::IsInstalled("gdaltransform")) GTEST_SKIP() << "no GDAL";
  }
  static QString Translate(const QStringList& options, const QString& name) {
    const QString target = QFileInfo(PlainTiff()).absolutePath() + "/" + name;
    test::Run("gdal_translate", QStringList{"-q"} + options + QStringList{PlainTiff(), target});
    return target;
  }
};

TEST_F(GdalReference, ATiePointWithPixelScaleMapsAsGdalDoes) {
  ExpectPluginAgreesWithGdal(
      Translate({"-a_srs", "EPSG:32633", "-a_ullr", "500000", "6000048", "500096", "6000000"}, "tie_point.tif"));
}

// A GeoTIFF whose raster type says its pixels are points ties the centre of a pixel, not its corner, to the map.
TEST_F(GdalReference, ATiePointOfAPixelsCentreMapsAsGdalDoes) {
  const QString path = Translate(
      {"-a_srs", "EPSG:32633", "-mo", "AREA_OR_POINT=Point", "-a_ullr", "500000", "6000048", "500096", "6000000"},
      "point.tif");
  ExpectPluginAgreesWithGdal(path);
}

TEST_F(GdalReference, ThreeTiePointsAreFittedAsGdalFitsThem) {
  ExpectPluginAgreesWithGdal(Translate({"-a_srs", "EPSG:32633", "-gcp", "0", "0", "500000", "6000000", "-gcp", "48",
                                        "0", "500100", "6000010", "-gcp", "0", "32", "499990", "5999930"},
                                       "three_ties.tif"));
}

TEST_F(GdalReference, ATransformationMatrixMapsAsGdalDoes) {
  // Rotated by about 11 degrees and scaled differently along each axis.
  const QString path = test::TiffBuilder(48, 32)
                           .Doubles(34264, {1.96, 0.39, 0, 500000, 0.2, -0.98, 0, 6000000, 0, 0, 0, 0, 0, 0, 0, 1})
                           .Integers(34735, test::TiffBuilder::Short, {1, 1, 0, 1, 1024, 0, 1, 1})
                           .Write("matrix.tif");
  ExpectPluginAgreesWithGdal(path);
}

// A world file names the centre of the upper-left pixel; column 0, row 0 is that pixel's corner, as for GDAL.
TEST_F(GdalReference, AWorldFileMapsAsGdalDoes) {
  const QString path = PlainTiff("world.tif");
  test::WriteWorldFileBeside(path, "tfw", "0.5\n0\n0\n-0.5\n1000.25\n1999.75\n");
  ExpectPluginAgreesWithGdal(path);
}

struct WorldFile {
  const char* name;
  QString extension;
  QByteArray contents;
  bool georeferenced;
};

class WorldFiles : public testing::TestWithParam<WorldFile> {};

TEST_P(WorldFiles, AreReadAsTheSurveyorWroteThem) {
  const WorldFile& world = GetParam();
  const QString path = PlainTiff("map.tif");
  test::WriteWorldFileBeside(path, world.extension, world.contents);
  const ImagingPlugin plugin;
  const FFHandle handle = plugin.Open(path);
  if (!world.georeferenced) {
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(plugin.ff.getLastError(), int(FFImageError::NoGeoreference));
    return;
  }
  ASSERT_GE(handle, 0);
  // The centre of pixel 10, 4 lies 10 and 4 pixels from the centre of the first, which the file names.
  double x = 0;
  double y = 0;
  ASSERT_TRUE(plugin.ff.imageToMap(handle, 10.5, 4.5, &x, &y));
  EXPECT_DOUBLE_EQ(x, 1005);
  EXPECT_DOUBLE_EQ(y, 1998);
}

const WorldFile kWorldFiles[] = {
    {"six_lines", "tfw", "0.5\n0\n0\n-0.5\n1000\n2000\n", true},
    {"one_line_with_commas", "tfw", "0.5,0,0,-0.5,1000,2000\r\n", true},
    // The image is drawn north up: one that the world file turns would be drawn with every feature out of place.
    {"rotation_terms_that_turn_the_image", "tfw", "0.5\n0.1\n0.2\n-0.5\n1000\n2000\n", false},
    {"rotation_terms_that_turn_one_corner", "tfw", "0.5\n0\n0.2\n-0.5\n1000\n2000\n", false},
    {"rotation_terms_of_rounding", "tfw", "0.5\n1e-12\n-1e-12\n-0.5\n1000\n2000\n", true},
    {"upper_case_extension", "TFW", "0.5\n0\n0\n-0.5\n1000\n2000\n", true},
    {"jpeg_extension", "jgw", "0.5\n0\n0\n-0.5\n1000\n2000\n", true},
    {"five_numbers", "tfw", "0.5\n0\n0\n-0.5\n1000\n", false},
    {"letters_in_the_fourth_line", "tfw", "0.5\n0\n0\nminus a half\n1000\n2000\n", false},
    // A number followed by text is no number, nor is one past the largest: the line adds nothing.
    {"letters_after_a_number", "tfw", "0.5\n0\n0\n-0.5m\n1000\n2000\n", false},
    {"a_decimal_comma", "tfw", "0.5\n0\n0\n-0.5\n1000\n2000,5\n", false},
    {"too_large", "tfw", "0.5\n0\n0\n-0.5\n1e400\n2000\n", false},
    {"blanks_around_the_numbers", "tfw", " 0.5 \n\t0\n0\n -0.5\r\n1000 \n2000\n", true},
    {"zero_scale", "tfw", "0\n0\n0\n-0.5\n1000\n2000\n", false},
    // Numbers that a damaged file can hold: the image would lie beyond any map, where the view cannot follow it.
    {"origin_beyond_any_map", "tfw", "0.5\n0\n0\n-0.5\n1e300\n2000\n", false},
    {"scale_beyond_any_map", "tfw", "1e300\n0\n0\n-1e300\n1000\n2000\n", false},
    {"far_corner_beyond_any_map", "tfw", "1e11\n0\n0\n-0.5\n1000\n2000\n", false},
    {"none", "txt", "0.5\n0\n0\n-0.5\n1000\n2000\n", false},
    // A line of text adds nothing, so the six numbers after it are the file's.
    {"a_text_line_first", "tfw", "site plan, sheet 2\n0.5\n0\n0\n-0.5\n1000\n2000\n", true},
    // A text editor's mark took the first number with it: a seventh line then gave six numbers, each one place on.
    {"a_mark_before_six_lines", "tfw",
     "\xEF\xBB\xBF"
     "0.5\n0\n0\n-0.5\n1000\n2000\n",
     true},
    {"a_mark_and_seven_lines", "tfw",
     "\xEF\xBB\xBF"
     "2\n0.5\n0\n0\n-0.5\n1000\n2000\n",
     false},
    {"lone_carriage_returns", "tfw", "0.5\r0\r0\r-0.5\r1000\r2000\r", true},
};

INSTANTIATE_TEST_SUITE_P(Georeference, WorldFiles, testing::ValuesIn(kWorldFiles),
                         [](const testing::TestParamInfo<WorldFile>& info) { return std::string(info.param.name); });

TEST(Georeference, TheTiffWorldFileWinsOverTheJpegOne) {
  const QString path = PlainTiff("photo.tif");
  test::WriteWorldFileBeside(path, "jgw", "2\n0\n0\n-2\n0\n0\n");
  test::WriteWorldFileBeside(path, "tfw", "0.5\n0\n0\n-0.5\n1000\n2000\n");
  imaging::TIFFImage image;
  ASSERT_TRUE(image.Open(path, false));
  imaging::CAffine affine;
  ASSERT_TRUE(image.GetImageToMapAffine(affine));
  EXPECT_DOUBLE_EQ(affine.GetScaleX(), 0.5);
}

TEST(Georeference, MapRectangleScaleAndFolderOfAWorldFileImage) {
  const QString path = test::TiffBuilder(200, 100).Write("maps/map.tif");
  test::WriteWorldFileBeside(path, "tfw", "0.5\n0\n0\n-0.5\n1000\n2000\n");
  imaging::TIFFImage image;
  ASSERT_TRUE(image.Open(path, false));
  double minX = 0;
  double minY = 0;
  double maxX = 0;
  double maxY = 0;
  // The image reaches half a pixel beyond the centres of its outer pixels.
  ASSERT_TRUE(image.GetMapRect(minX, minY, maxX, maxY));
  EXPECT_DOUBLE_EQ(minX, 999.75);
  EXPECT_DOUBLE_EQ(maxX, 1099.75);
  EXPECT_DOUBLE_EQ(minY, 1950.25);
  EXPECT_DOUBLE_EQ(maxY, 2000.25);
  EXPECT_DOUBLE_EQ(image.GetScale(), 0.5);
  EXPECT_EQ(image.GetFilePathOnly(), QFileInfo(path).absolutePath() + "/");
  EXPECT_EQ(image.GetFileName(), "map.tif");
  imaging::TIFFImage written;
  ASSERT_TRUE(written.Open(QString(path).replace(u'/', u'\\'), false));
  const QString folder = QFileInfo(path).absolutePath() + "/";
  EXPECT_EQ(written.GetFilePathOnly(), QString(folder).replace(u'/', u'\\'));

  const QString bare = test::TiffBuilder(200, 100).Write("bare.tif");
  imaging::TIFFImage unplaced;
  ASSERT_TRUE(unplaced.Open(bare, false));
  EXPECT_FALSE(unplaced.GetMapRect(minX, minY, maxX, maxY));
  EXPECT_EQ(maxX, 200);
  EXPECT_EQ(maxY, 100);
  EXPECT_EQ(unplaced.GetScale(), 1);
}

TEST(Georeference, ATransformationMatrixWinsOverTiePointsAndWorldFiles) {
  const QString path = test::TiffBuilder(48, 32)
                           .Doubles(34264, {2, 0, 0, 100, 0, -2, 0, 200, 0, 0, 0, 0, 0, 0, 0, 1})
                           .Doubles(33922, {0, 0, 0, 7000, 4000, 0})
                           .Doubles(33550, {1, 1, 0})
                           .Write("matrix_first.tif");
  test::WriteWorldFileBeside(path, "tfw", "1\n0\n0\n-1\n0\n0\n");
  imaging::TIFFImage image;
  ASSERT_TRUE(image.Open(path, false));
  imaging::CAffine affine;
  ASSERT_TRUE(image.GetImageToMapAffine(affine));
  EXPECT_EQ(*affine.ForwardTransform(imaging::CPoint2D(1, 1)), imaging::CPoint2D(102, 198));
}

TEST(Georeference, ATiePointWithPixelScaleMapsColumnsAndRows) {
  const QString path =
      test::TiffBuilder(48, 32).Doubles(33922, {10, 20, 0, 7000, 4000, 0}).Doubles(33550, {2, 2, 0}).Write("tie.tif");
  imaging::TIFFImage image;
  ASSERT_TRUE(image.Open(path, false));
  imaging::CAffine affine;
  ASSERT_TRUE(image.GetImageToMapAffine(affine));
  EXPECT_EQ(*affine.ForwardTransform(imaging::CPoint2D(10, 20)), imaging::CPoint2D(7000, 4000));
  EXPECT_EQ(*affine.ForwardTransform(imaging::CPoint2D(11, 21)), imaging::CPoint2D(7002, 3998));

  // Two tie points are too few for a fit, and the world file beside it is not asked.
  const QString two =
      test::TiffBuilder(48, 32).Doubles(33922, {0, 0, 0, 7000, 4000, 0, 10, 0, 0, 7020, 4000, 0}).Write("two.tif");
  test::WriteWorldFileBeside(two, "tfw", "1\n0\n0\n-1\n0\n0\n");
  imaging::TIFFImage twoTies;
  ASSERT_TRUE(twoTies.Open(two, false));
  EXPECT_FALSE(twoTies.GetImageToMapAffine(affine));
}

struct PlacingTags {
  const char* name;
  std::vector<double> transformation;
  std::vector<double> tiePoints;
  std::vector<double> pixelScale;
};

class DamagedGeoTiffTags : public testing::TestWithParam<PlacingTags> {};

// Each set of tags gives positions of NaN, infinity or 1e300, or squeezes the image to a point: such an image is
// refused as one without a georeference, where it was drawn nowhere, or everywhere.
TEST_P(DamagedGeoTiffTags, PlaceNothing) {
  const PlacingTags& tags = GetParam();
  test::TiffBuilder builder(48, 32);
  if (!tags.transformation.empty()) builder.Doubles(34264, tags.transformation);
  if (!tags.tiePoints.empty()) builder.Doubles(33922, tags.tiePoints);
  if (!tags.pixelScale.empty()) builder.Doubles(33550, tags.pixelScale);
  const QString path = builder.Write("damaged.tif");
  const ImagingPlugin plugin;
  EXPECT_EQ(plugin.Open(path), -1);
  EXPECT_EQ(plugin.ff.getLastError(), int(FFImageError::NoGeoreference));
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

const PlacingTags kDamagedTags[] = {
    {"matrix_of_nan", {kNaN, 0, 0, 100, 0, -2, 0, 200, 0, 0, 0, 0, 0, 0, 0, 1}, {}, {}},
    {"matrix_beyond_any_map", {1e300, 0, 0, 100, 0, -1e300, 0, 200, 0, 0, 0, 0, 0, 0, 0, 1}, {}, {}},
    {"matrix_of_zeros", {0, 0, 0, 100, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 1}, {}, {}},
    {"matrix_onto_a_line", {1, 2, 0, 100, 2, 4, 0, 200, 0, 0, 0, 0, 0, 0, 0, 1}, {}, {}},
    {"tie_point_of_nan", {}, {0, 0, 0, kNaN, 4000, 0}, {1, 1, 0}},
    {"tie_point_beyond_any_map", {}, {0, 0, 0, 1e300, 4000, 0}, {1, 1, 0}},
    {"pixel_scale_of_infinity", {}, {0, 0, 0, 7000, 4000, 0}, {kInfinity, 1, 0}},
};

INSTANTIATE_TEST_SUITE_P(Georeference, DamagedGeoTiffTags, testing::ValuesIn(kDamagedTags),
                         [](const testing::TestParamInfo<PlacingTags>& info) { return std::string(info.param.name); });

// The GeoTIFF keys give the model's unit: an image on a grid in feet was drawn as if its feet were metres, 3.28 times
// as far from the grid's origin, and one in longitude and latitude as if its degrees were metres, thousands of
// kilometres from its place. Such an image, and one in a unit not read here, is refused with a code of its own.
TEST(Georeference, TheGeoTiffKeysGiveTheUnitOfTheModel) {
  constexpr std::uint32_t kProjected = 1;
  constexpr std::uint32_t kGeographic = 2;
  constexpr std::uint32_t kGeocentric = 3;
  constexpr std::uint32_t kUserDefined = 32767;
  const struct {
    const char* what;
    std::uint32_t modelType;
    std::uint32_t unitCode;  // 0 for none
    double metresPerUnit;    // 0 where it is refused
  } cases[] = {
      {"metres", kProjected, 9001, 1},
      {"international feet", kProjected, 9002, 0.3048},
      {"US survey feet", kProjected, 9003, 1200.0 / 3937},
      {"no unit key", kProjected, 0, 1},
      {"longitude and latitude", kGeographic, 0, 0},
      // Earth-centred metres, as a GIS library writes an image on such a system, were drawn as grid ones thousands
      // of kilometres away; a model of the writer's own, as another flavour of keys names a projected system, is kept.
      {"earth-centred coordinates", kGeocentric, 9001, 0},
      {"a model of its own in US survey feet", kUserDefined, 9003, 1200.0 / 3937},
      {"Clarke's feet", kProjected, 9005, 0},
  };
  const ImagingPlugin plugin;
  for (const auto& [what, modelType, unitCode, metresPerUnit] : cases) {
    SCOPED_TRACE(what);
    std::vector<std::uint32_t> keys{1, 1, 0, 1, 1024, 0, 1, modelType};
    if (unitCode) keys.insert(keys.end(), {3076, 0, 1, unitCode});
    keys[3] = std::uint32_t(keys.size() / 4 - 1);
    const QString path = test::TiffBuilder(48, 32)
                             .Doubles(33922, {0, 0, 0, 7000, 4000, 0})
                             .Doubles(33550, {2, 2, 0})
                             .Integers(34735, test::TiffBuilder::Short, keys)
                             .Write("keyed.tif");
    const FFHandle handle = plugin.Open(path);
    if (metresPerUnit == 0) {
      EXPECT_EQ(handle, -1);
      EXPECT_EQ(plugin.ff.getLastError(), int(FFImageError::NotOnAGrid));
      continue;
    }
    ASSERT_GE(handle, 0);
    double east = 0;
    double north = 0;
    ASSERT_TRUE(plugin.ff.imageToMap(handle, 48, 32, &east, &north));
    EXPECT_NEAR(east, (7000 + 96) * metresPerUnit, kSameCoordinate);
    EXPECT_NEAR(north, (4000 - 64) * metresPerUnit, kSameCoordinate);
    EXPECT_TRUE(plugin.ff.fileClose(handle));
  }
}

struct Unit {
  LINEAR_UNITS units;
  double metres;
};

class MapUnits : public testing::TestWithParam<Unit> {};

// International foot, statute mile, nautical mile and yard as defined; the survey foot as 1200/3937 m.
TEST_P(MapUnits, ConvertTheGeoreferenceToMetres) {
  const QString path = test::TiffBuilder(48, 32).Write("units.tif");
  test::WriteWorldFileBeside(path, "tfw", "2\n0\n0\n-2\n100\n200\n");
  imaging::TIFFImage image;
  ASSERT_TRUE(image.Open(path, false));
  image.SetLinearUnits(GetParam().units);
  EXPECT_DOUBLE_EQ(image.GetConversionToMeters(), GetParam().metres);
  imaging::CAffine affine;
  ASSERT_TRUE(image.GetImageToMapAffine(affine));
  EXPECT_DOUBLE_EQ(affine.GetScaleX(), 2 * GetParam().metres);
  EXPECT_DOUBLE_EQ(affine.GetOffsetX(), 99 * GetParam().metres);
  EXPECT_DOUBLE_EQ(affine.GetOffsetY(), 201 * GetParam().metres);
}

INSTANTIATE_TEST_SUITE_P(Georeference, MapUnits,
                         testing::Values(Unit{LINEAR_UNITS::Meters, 1},
                                         Unit{LINEAR_UNITS::USSurveyFeet, 0.30480060960121924},
                                         Unit{LINEAR_UNITS::Feet, 0.3048}, Unit{LINEAR_UNITS::Miles, 1609.344},
                                         Unit{LINEAR_UNITS::NauticalMiles, 1852},
                                         Unit{LINEAR_UNITS::Millimeters, 0.001}, Unit{LINEAR_UNITS::Yards, 0.9144}));

TEST(Georeference, AWorldFileWrittenIsReadBack) {
  const QString original = test::TiffBuilder(200, 100).Write("placed.tif");
  test::WriteWorldFileBeside(original, "tfw", "0.5\n0\n0\n-0.5\n1000\n2000\n");
  imaging::TIFFImage placed;
  ASSERT_TRUE(placed.Open(original, false));
  imaging::CAffine affine;
  ASSERT_TRUE(placed.GetImageToMapAffine(affine));

  const QString copy = test::TiffBuilder(200, 100).Write("written.tif");
  ASSERT_TRUE(imaging::CImage::WriteWorldFile(QFileInfo(copy).absolutePath() + "/written.tfw", affine));
  EXPECT_EQ(test::ReadFile("written.tfw"),
            "0.500000\r\n0.000000\r\n0.000000\r\n-0.500000\r\n1000.000000\r\n2000.000000\r\n");
  imaging::TIFFImage reopened;
  ASSERT_TRUE(reopened.Open(copy, false));
  imaging::CAffine readBack;
  ASSERT_TRUE(reopened.GetImageToMapAffine(readBack));
  EXPECT_EQ(*readBack.ForwardTransform(imaging::CPoint2D(0, 0)), imaging::CPoint2D(999.75, 2000.25));
  EXPECT_EQ(*readBack.ForwardTransform(imaging::CPoint2D(200, 100)), imaging::CPoint2D(1099.75, 1950.25));
  EXPECT_FALSE(imaging::CImage::WriteWorldFile({}, affine));
}

}  // namespace
