#include <cmath>
#include <limits>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include "geometry/elements/shapes.h"
#include "plugin_module.h"

namespace basemaps {
namespace {

using geometry::CAD_TYPE;

constexpr int kCannotOpen = 1;
constexpr int kNotUnderstood = 8;

/// Has the system's converter write a shape file from the features, and gives its path; empty when it cannot.
QString MakeShapeFile(const QString& name, const QByteArray& features) {
  const QString source =
      ::test::WriteFile(name + ".geojson", R"({"type":"FeatureCollection","features":[)" + features + "]}");
  const QString target = QFileInfo(source).dir().filePath(name + ".shp");
  const QString converter = QStandardPaths::findExecutable("ogr2ogr");
  if (converter.isEmpty()) return {};
  QProcess process;
  process.start(converter, {target, source});
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return target;
}

QByteArray Feature(const char* geometry) {
  return QByteArray(R"({"type":"Feature","properties":{"name":"x"},"geometry":)") + geometry + "}";
}

/// The bytes of a shape file's head, which its index shares: `words` is the file's length in 16-bit words.
QByteArray ShapeHead(int words, int type) {
  QByteArray head(100, '\0');
  qToBigEndian<qint32>(9994, head.data());
  qToBigEndian<qint32>(words, head.data() + 24);
  qToLittleEndian<qint32>(1000, head.data() + 28);
  qToLittleEndian<qint32>(type, head.data() + 32);
  return head;
}

/// Writes a file of single points, with its index, by hand, and gives its path.
QString WritePointFile(const QString& name, const std::vector<std::pair<double, double>>& points) {
  constexpr int kPointType = 1;
  constexpr int kRecordWords = 14;  // the record's head of 8 bytes and its 20 bytes of type and position
  constexpr int kHeadWords = 50;
  const int count = static_cast<int>(points.size());
  QByteArray shapes = ShapeHead(kHeadWords + count * kRecordWords, kPointType);
  QByteArray index = ShapeHead(kHeadWords + count * 4, kPointType);
  for (int i = 0; i < count; ++i) {
    QByteArray record(28, '\0');
    qToBigEndian<qint32>(i + 1, record.data());
    qToBigEndian<qint32>(10, record.data() + 4);
    qToLittleEndian<qint32>(kPointType, record.data() + 8);
    qToLittleEndian<double>(points[i].first, record.data() + 12);
    qToLittleEndian<double>(points[i].second, record.data() + 20);
    QByteArray entry(8, '\0');
    qToBigEndian<qint32>(kHeadWords + i * kRecordWords, entry.data());
    qToBigEndian<qint32>(10, entry.data() + 4);
    shapes += record;
    index += entry;
  }
  ::test::WriteFile(name + ".shx", index);
  return ::test::WriteFile(name + ".shp", shapes);
}

class ShpReader : public testing::Test {
 protected:
  void SetUp() override {
    m_lines = MakeShapeFile("Kerbs", Feature(R"({"type":"LineString","coordinates":[[0,0],[10,0],[10,10]]})") + "," +
                                         Feature(R"({"type":"MultiLineString","coordinates":[[[0,20],[5,25]],)"
                                                 R"([[6,26],[7,27],[8,28]]]})"));
    if (m_lines.isEmpty()) GTEST_SKIP() << "ogr2ogr is not installed";
  }

  test::PluginModule m_plugin{"HvnShp"};
  QString m_lines;
};

TEST_F(ShpReader, OffersItsFiles) {
  EXPECT_TRUE(m_plugin.FF().fileFilter().text.contains("|*.shp|"));
  EXPECT_FALSE(m_plugin.FF().isGeodetic(imaging::kNoFile));
}

TEST_F(ShpReader, ReadsEachPartAsAPolylineOnTheFilesLayer) {
  const test::PluginModule::Read read = m_plugin.ReadAll(QString(m_lines).toUpper());
  ASSERT_GE(read.handle, 0) << read.error;
  ASSERT_EQ(read.elements.size(), 3u);
  for (const auto& element : read.elements) {
    EXPECT_EQ(element->GetType(), CAD_TYPE::CAD_POLYLINE);
    EXPECT_EQ(element->GetLayerName(), "Kerbs");
  }
  EXPECT_EQ(read.elements[0]->GetPoints()->GetPoint(2), geometry::CPoint3D(10, 10));
  EXPECT_EQ(read.elements[1]->GetNumPoints(), 2);
  EXPECT_EQ(read.elements[2]->GetPoints()->GetPoint(0), geometry::CPoint3D(6, 26));
}

TEST_F(ShpReader, GivesSinglePointsAndPolygonRings) {
  const QString points = MakeShapeFile("trees", Feature(R"({"type":"MultiPoint","coordinates":[[1,2,3],[4,5,6]]})") +
                                                    "," + Feature(R"({"type":"MultiPoint","coordinates":[[7,8,9]]})"));
  const test::PluginModule::Read trees = m_plugin.ReadAll(points);
  ASSERT_EQ(trees.elements.size(), 3u);
  EXPECT_EQ(trees.elements[0]->GetType(), CAD_TYPE::CAD_POINT);
  EXPECT_EQ(dynamic_cast<const geometry::CCADPoint&>(*trees.elements[2]).m_Point, geometry::CPoint3D(7, 8, 9));

  const QString parcels =
      MakeShapeFile("parcels", Feature(R"({"type":"Polygon","coordinates":[[[0,0],[0,10],[10,10],[10,0],[0,0]],)"
                                       R"([[2,2],[4,2],[4,4],[2,4],[2,2]]]})"));
  const test::PluginModule::Read rings = m_plugin.ReadAll(parcels);
  ASSERT_EQ(rings.elements.size(), 2u);
  EXPECT_EQ(rings.elements[0]->GetNumPoints(), 5);
  EXPECT_EQ(rings.elements[1]->GetExtents(), geometry::CRect2D(2, 4, 2, 4));
}

TEST_F(ShpReader, PassesOverPointsThatAreNoPosition) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const QString path = WritePointFile(
      "marks", {{1, 2}, {std::nan(""), 5}, {3, kInfinity}, {-kInfinity, 0}, {1e300, 5}, {3, -1.1e12}, {7, 8}});
  const test::PluginModule::Read read = m_plugin.ReadAll(path);
  ASSERT_GE(read.handle, 0) << read.error;
  ASSERT_EQ(read.elements.size(), 2u);
  EXPECT_EQ(dynamic_cast<const geometry::CCADPoint&>(*read.elements[0]).m_Point.x(), 1);
  EXPECT_EQ(dynamic_cast<const geometry::CCADPoint&>(*read.elements[1]).m_Point.x(), 7);
}

// Damage that shapelib itself reads past: an index that ends before the file's records do, an index entry that points
// into the file's head, and a record of no kind that a shape file holds. Each would lose a record without a word.
TEST_F(ShpReader, RefusesAnIndexOrARecordThatWouldLoseRecords) {
  const auto entry = [](int offsetWords) {
    QByteArray bytes(8, '\0');
    qToBigEndian<qint32>(offsetWords, bytes.data());
    qToBigEndian<qint32>(10, bytes.data() + 4);
    return bytes;
  };
  constexpr int kPointType = 1;
  const QString path = WritePointFile("marks", {{1, 2}, {3, 4}, {5, 6}});
  ASSERT_EQ(m_plugin.ReadAll(path).elements.size(), 3u);
  const QString index = path.chopped(4) + ".shx";
  const QByteArray sound = ::test::ReadFile(index);

  ::test::WriteFile("marks.shx", ShapeHead(50 + 4, kPointType) + entry(50));
  EXPECT_EQ(m_plugin.ReadAll(path).error, kNotUnderstood) << "the index lists one record of three";
  ::test::WriteFile("marks.shx", ShapeHead(50 + 3 * 4, kPointType) + entry(0) + entry(64) + entry(78));
  EXPECT_EQ(m_plugin.ReadAll(path).error, kNotUnderstood) << "the first entry points at the file's head";
  ::test::WriteFile("marks.shx", ShapeHead(50 + 3 * 4, kPointType) + entry(50) + entry(50) + entry(78));
  EXPECT_EQ(m_plugin.ReadAll(path).error, kNotUnderstood) << "the first record twice, the second not at all";
  ::test::WriteFile("marks.shx", ShapeHead(50 + 4 * 4, kPointType) + entry(50) + entry(64) + entry(78) + entry(78));
  EXPECT_EQ(m_plugin.ReadAll(path).error, kNotUnderstood) << "the last record twice";
  ::test::WriteFile("marks.shx", ShapeHead(50 + 3 * 4, kPointType) + entry(64) + entry(78) + entry(50));
  EXPECT_EQ(m_plugin.ReadAll(path).elements.size(), 3u) << "every record once, in another order";

  ::test::WriteFile("marks.shx", sound);
  QByteArray shapes = ::test::ReadFile(path);
  qToLittleEndian<qint32>(99, shapes.data() + 100 + 28 + 8);  // the second record's kind
  ::test::WriteFile("marks.shp", shapes);
  EXPECT_EQ(m_plugin.ReadAll(path).error, kNotUnderstood) << "a record of kind 99";
}

// A shape file in longitude and latitude says so in its projection file, which the plug-in read nowhere: its features
// were drawn as grid coordinates of the degrees, near the grid's origin. A position that no longitude or latitude can
// be, in such a file, is damage.
TEST_F(ShpReader, AFileWhoseProjectionFileIsGeographicIsInLongitudeAndLatitude) {
  const QString path = WritePointFile("wells", {{-105.2, 40.5}, {359.5, -89.5}});
  const auto isGeodetic = [&] {
    const imaging::FFHandle handle = m_plugin.FF().fileOpen(imaging::FFVariant::FromString(path));
    EXPECT_GE(handle, 0);
    const bool geodetic = m_plugin.FF().isGeodetic(handle);
    EXPECT_TRUE(m_plugin.FF().fileClose(handle));
    return geodetic;
  };
  EXPECT_FALSE(isGeodetic()) << "without a projection file";
  const struct {
    const char* text;
    bool geodetic;
  } projections[] = {
      {R"(GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],)"
       R"(PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]])",
       true},
      {"\n geogcrs[\"WGS 84\",DATUM[\"World Geodetic System 1984\"]]", true},
      {R"(PROJCS["WGS_1984_UTM_Zone_32N",GEOGCS["GCS_WGS_1984"],PROJECTION["Transverse_Mercator"]])", false},
      {"", false},
  };
  for (const auto& [text, geodetic] : projections) {
    ::test::WriteFile("WELLS.PRJ", text);
    EXPECT_EQ(isGeodetic(), geodetic) << text;
  }
  EXPECT_FALSE(m_plugin.FF().isGeodetic(imaging::kNoFile)) << "before a file is open, nothing is known";

  ::test::WriteFile("WELLS.PRJ", projections[0].text);
  WritePointFile("wells", {{-105.2, 40.5}, {500020, 5400100}});
  EXPECT_EQ(m_plugin.ReadAll(path).error, kNotUnderstood) << "a grid position in a file of longitude and latitude";
}

// A file in longitude and latitude is read only on WGS 84 or a datum that agrees with it. The realisations of North
// American 1983 are most often written with the datum's short name, "D_NAD_1983_2011", and are read as the datum; the
// countries' realisations of the European and the Americas' frames are read as theirs. A datum on the ellipsoid of
// 1980 is not for that alone one of them: the Greek datum of 1987 lies hundreds of metres from WGS 84.
TEST_F(ShpReader, AFileInLongitudeAndLatitudeIsReadOnlyOnADatumThatAgreesWithWgs84) {
  constexpr int kOtherDatum = 9;
  const QString path = WritePointFile("wells", {{-105.2, 40.5}});
  const struct {
    const char* datum;
    int error;
  } datums[] = {
      {"D_WGS_1984", 0},
      {"D_North_American_1983", 0},
      {"D_NAD_1983_2011", 0},
      {"D_NAD_1983_NSRS2007", 0},
      {"D_NAD_1983_CORS96", 0},
      {"D_North_American_1983_HARN", 0},
      {"GDA2020", 0},
      {"D_RGF_1993", 0},
      {"SWEREF99", 0},
      {"Geocentric_datum_of_Korea", 0},
      {"Sistema_de_Referencia_Geocentrico_para_America_del_Sur_1995", 0},
      {"D_POSGAR_2007", 0},
      {"D_MGI", kOtherDatum},
      {"Greek_Geodetic_Reference_System_1987", kOtherDatum},
      {"D_North_American_1927", kOtherDatum},
      {"D_European_1950", kOtherDatum},
  };
  for (const auto& [datum, error] : datums) {
    ::test::WriteFile("wells.prj", QByteArray(R"(GEOGCS["GCS",DATUM[")") + datum +
                                       R"(",SPHEROID["GRS_1980",6378137.0,298.257222101]],PRIMEM["Greenwich",0.0],)"
                                       R"(UNIT["Degree",0.0174532925199433]])");
    EXPECT_EQ(m_plugin.ReadAll(path).error, error) << datum;
  }
}

TEST_F(ShpReader, RefusesAMissingIndexAndADamagedFile) {
  const QString base = m_lines.chopped(4);
  const QByteArray shapes = ::test::ReadFile(m_lines);
  const QByteArray index = ::test::ReadFile(base + ".shx");

  ASSERT_TRUE(QFile::remove(base + ".shx"));
  EXPECT_EQ(m_plugin.ReadAll(m_lines).error, kCannotOpen);
  EXPECT_EQ(m_plugin.ReadAll(base + "-gone.shp").error, kCannotOpen);

  ::test::WriteFile(QFileInfo(base).fileName() + ".shx", index);
  for (qsizetype length = 0; length < shapes.size(); length += 20) {
    ::test::WriteFile(QFileInfo(m_lines).fileName(), shapes.left(length));
    const test::PluginModule::Read read = m_plugin.ReadAll(m_lines);
    EXPECT_EQ(read.handle, imaging::kNoFile) << length;
    EXPECT_EQ(read.error, kNotUnderstood) << length;
  }
  QByteArray wrongCount = shapes;
  wrongCount[100 + 8 + 36 + 3] = '\x7f';  // after the file's and the record's heads: the first line has 2 billion parts
  ::test::WriteFile(QFileInfo(m_lines).fileName(), wrongCount);
  EXPECT_EQ(m_plugin.ReadAll(m_lines).error, kNotUnderstood);

  // The first line's first part said to begin at its second vertex, past the heads and the record's fixed fields.
  QByteArray laterFirstPart = shapes;
  qToLittleEndian<qint32>(1, laterFirstPart.data() + 100 + 8 + 44);
  ::test::WriteFile(QFileInfo(m_lines).fileName(), laterFirstPart);
  EXPECT_EQ(m_plugin.ReadAll(m_lines).error, kNotUnderstood) << "the first vertex would belong to no part";
}

}  // namespace
}  // namespace basemaps
