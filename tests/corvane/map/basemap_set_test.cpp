#include "corvane/map/basemaps/basemap_set.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include "corvane/map/basemaps/ui/basemap_orient_wizard.h"
#include "geometry/elements/block.h"
#include "geometry/elements/shapes.h"
#include "geometry/view_transformer.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr double kMetresPerFoot = 0.3048;

QByteArray Dxf(const QByteArray& entities) {
  return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}
QByteArray Line(double x1, double y1, double x2, double y2, const char* layer = "ROADS") {
  return QString("0\nLINE\n8\n%1\n10\n%2\n20\n%3\n11\n%4\n21\n%5\n")
      .arg(layer)
      .arg(x1)
      .arg(y1)
      .arg(x2)
      .arg(y2)
      .toLatin1();
}
QByteArray Point(double x, double y, const char* layer = "TREES") {
  return QString("0\nPOINT\n8\n%1\n10\n%2\n20\n%3\n").arg(layer).arg(x).arg(y).toLatin1();
}

/// A drawing of a road from (0, 50) to (100, 50) and a tree at (20, 80).
QString WriteSite(const QString& name = "site.dxf") {
  return test::WriteFile(name, Dxf(Line(0, 50, 100, 50) + Point(20, 80)));
}

/// Whether anything is drawn on the pixel or the one above or below it.
bool IsInked(const QImage& image, int x, int y) {
  for (const int row : {y - 1, y, y + 1}) {
    if (qAlpha(image.pixel(x, row)) != 0) return true;
  }
  return false;
}

QImage Drawn(CBasemapSet& set, const geometry::CRect2D& world = {0, 100, 0, 100}) {
  int told = 0;
  const int serial = set.Draw({101, 101}, world, [&](int drawn) { told = drawn; });
  EXPECT_TRUE(set.WaitDrawn(10s));
  const BasemapPicture picture = set.GetPicture();
  EXPECT_EQ(picture.serial, serial);
  EXPECT_TRUE(picture.complete);
  EXPECT_EQ(told, serial);
  return picture.image;
}

TEST(BasemapSet, LoadsADrawingInMetres) {
  CBasemapSet set;
  EXPECT_TRUE(CBasemapSet::GetFileFilter().contains("|*.dxf|"));
  BasemapStatus status = BasemapStatus::Failed;
  const std::int32_t id = set.LoadBasemap(WriteSite().toUpper(), kMetresPerFoot, status);
  ASSERT_NE(id, 0);
  EXPECT_EQ(status, BasemapStatus::Loaded);
  CBasemap& map = *set.Find(id);
  EXPECT_EQ(map.GetElementCount(), 2);
  EXPECT_FALSE(map.IsRaster());
  EXPECT_TRUE(map.IsVisible());
  geometry::CRect2D extents;
  ASSERT_TRUE(map.GetExtents(extents));
  EXPECT_DOUBLE_EQ(extents.maxX, 100 * kMetresPerFoot);
  EXPECT_DOUBLE_EQ(extents.maxY, 80 * kMetresPerFoot);

  ASSERT_NE(map.FindLayer("ROADS"), nullptr);
  EXPECT_EQ(map.FindLayer("ROADS")->GetLineCount(), 1);
  EXPECT_EQ(map.FindLayer("TREES")->GetPointCount(), 1);
  EXPECT_EQ(set.CountLineElements(), 1);

  // Back to file units, then on to US survey feet.
  map.SetScale(1 / kMetresPerFoot);
  map.ApplyScale();
  map.SetScale(1200.0 / 3937);
  map.ApplyScale();
  ASSERT_TRUE(map.GetExtents(extents));
  EXPECT_NEAR(extents.maxX, 100 * 1200.0 / 3937, 1e-9);
}

TEST(BasemapSet, SaysWhyAFileCannotBeLoaded) {
  CBasemapSet set;
  struct Case {
    QString path;
    BasemapStatus status;
  };
  const Case cases[] = {
      {test::WriteFile("notes.txt", "0\nEOF\n"), BasemapStatus::Failed},
      {test::WriteFile("none.dxf", {}) + ".gone.dxf", BasemapStatus::CannotOpen},
      {test::WriteFile("cut.dxf", Dxf(Line(0, 0, 1, 1)).left(30)), BasemapStatus::NotUnderstood},
      {test::WriteFile("empty.dxf", Dxf({})), BasemapStatus::NotUnderstood},
      {{}, BasemapStatus::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    BasemapStatus status = BasemapStatus::Loaded;
    EXPECT_EQ(set.LoadBasemap(c.path, 1, status), 0);
    EXPECT_EQ(status, c.status);
  }
  EXPECT_EQ(set.GetCount(), 0);
  EXPECT_EQ(BasemapLoadErrorText(BasemapStatus::NotUnderstood, "A.DXF").left(19), "A.DXF is damaged, c");
  EXPECT_TRUE(BasemapLoadErrorText(BasemapStatus::CannotOpen, "A.DXF").startsWith("A.DXF cannot be loaded"));
}

TEST(BasemapSet, ACancelledLoadLoadsNothingAndReportsNothing) {
  QByteArray many;
  for (int i = 0; i < 250; ++i) many += Point(i, i);
  CBasemapSet set;
  int asked = 0;
  set.SetProgressCallback([&](int percent) {
    EXPECT_EQ(percent, 40);
    return ++asked < 1;
  });
  BasemapStatus status = BasemapStatus::Failed;
  EXPECT_EQ(set.LoadBasemap(test::WriteFile("many.dxf", Dxf(many)), 1, status), 0);
  EXPECT_EQ(status, BasemapStatus::Loaded);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(set.GetCount(), 0);
}

TEST(BasemapSet, KeepsItsOrderAndMovesByNeighbours) {
  CBasemapSet set;
  BasemapStatus status;
  const std::int32_t a = set.LoadBasemap(WriteSite("a.dxf"), 1, status);
  const std::int32_t b = set.LoadBasemap(WriteSite("b.dxf"), 1, status);
  const std::int32_t c = set.LoadBasemap(WriteSite("c.dxf"), 1, status);
  EXPECT_EQ(set.GetIds(), (std::vector{a, b, c}));
  EXPECT_FALSE(set.MoveUp(c));
  EXPECT_FALSE(set.MoveDown(a));
  EXPECT_TRUE(set.MoveUp(a));
  EXPECT_EQ(set.GetIds(), (std::vector{b, a, c}));
  EXPECT_TRUE(set.MoveDown(c));
  EXPECT_EQ(set.GetIds(), (std::vector{b, c, a}));
  EXPECT_TRUE(set.Unload(c));
  EXPECT_FALSE(set.Unload(c));
  EXPECT_EQ(set.GetIds(), (std::vector{b, a}));
  // Each base map has its own colours, so that two laid one on the other can be told apart.
  EXPECT_NE(set.Find(a)->GetDisplaySettings().lineColor, set.Find(b)->GetDisplaySettings().lineColor);
}

TEST(BasemapSet, DrawsItsVisibleBaseMapsWherePlaced) {
  CBasemapSet set;
  BasemapStatus status;
  const std::int32_t id = set.LoadBasemap(WriteSite(), 1, status);
  ASSERT_NE(id, 0);
  QImage image = Drawn(set);
  EXPECT_TRUE(IsInked(image, 50, 50));
  EXPECT_FALSE(IsInked(image, 50, 44));

  // Placed 10 m further north, the road moves up 10 pixels.
  geometry::CAffine north;
  north.SetToIdentity();
  north.SetForward({{1, 0, 0, 0, 1, 10, 0, 0, 1}});
  north.SetReverse({{1, 0, 0, 0, 1, -10, 0, 0, 1}});
  set.Find(id)->SetTransformation(north);
  image = Drawn(set);
  EXPECT_FALSE(IsInked(image, 50, 50));
  EXPECT_TRUE(IsInked(image, 50, 41));
  geometry::CRect2D extents;
  ASSERT_TRUE(set.GetExtents(extents, true));
  EXPECT_EQ(extents.maxY, 90);

  // Turned a quarter about (10, 10) and moved there, the road runs north from (1000, 2000), and is drawn there.
  set.Find(id)->SetTransformation(*ComputeBasemapPlacement({1000, 2000}, {1000, 2100}, {0, 50}, {100, 50}));
  image = Drawn(set, {950, 1050, 2000, 2100});
  EXPECT_TRUE(IsInked(image, 50, 30));
  EXPECT_FALSE(IsInked(image, 40, 30));

  set.Find(id)->SetVisible(false);
  EXPECT_FALSE(set.GetExtents(extents, true));
  image = Drawn(set);
  EXPECT_FALSE(IsInked(image, 50, 41));
}

TEST(BasemapSet, AChangeStopsTheDrawingFirst) {
  QByteArray many;
  for (int i = 0; i < 20000; ++i) many += Line(0, i % 100, 100, 100 - i % 100);
  CBasemapSet set;
  BasemapStatus status;
  const std::int32_t id = set.LoadBasemap(test::WriteFile("many.dxf", Dxf(many)), 1, status);
  ASSERT_NE(id, 0);
  bool told = false;
  set.Draw({400, 400}, {0, 100, 0, 100}, [&](int) { told = true; });
  set.Find(id)->SetVisible(false);  // waits for the pass to stop
  EXPECT_FALSE(set.IsDrawing());
  if (!told) EXPECT_FALSE(set.GetPicture().complete);
}

TEST(BasemapSet, PicksOnlyWhatItsLayersLetBePicked) {
  CBasemapSet set;
  BasemapStatus status;
  const std::int32_t id = set.LoadBasemap(WriteSite(), 1, status);
  CBasemap& map = *set.Find(id);
  const geometry::CRect2D aroundRoad(49, 51, 49, 51);
  ASSERT_EQ(set.CollectElementsInRect(aroundRoad).size(), 1u);
  EXPECT_EQ(set.CollectElementsInRect(aroundRoad)[0].basemap, &map);

  map.FindLayer("ROADS")->SetSelectable(false);
  EXPECT_TRUE(set.CollectElementsInRect(aroundRoad).empty());
  EXPECT_EQ(set.CountLineElements(), 0);
  map.FindLayer("ROADS")->SetSelectable(true);
  map.FindLayer("ROADS")->SetVisible(false);
  map.RebuildIndex();
  EXPECT_FALSE(map.FindLayer("ROADS")->IsSelectable());
  EXPECT_TRUE(set.CollectElementsInRect(aroundRoad).empty());
  EXPECT_EQ(set.CollectElementsInRect({19, 21, 79, 81}).size(), 1u);
  geometry::CRect2D extents;
  ASSERT_TRUE(map.GetExtents(extents));
  EXPECT_EQ(extents.minY, 80);  // the hidden road no longer counts
}

/// The element drawn alone on a clear 101 by 101 picture of the world (0, 100, 0, 100); whether the set drew it.
bool DrawnAlone(const CBasemapSet& set, const geometry::CCADElement& element, bool highlighted, QImage& image) {
  image = QImage(101, 101, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  geometry::CGeomTransformer view;
  view.Reset(platform::CRect(0, 0, 101, 101), {0, 100, 0, 100});
  QPainter painter(&image);
  return set.DrawElement(painter, view, element, highlighted);
}

/// Whether anything is drawn within the pixels of the rectangle: a point's symbol may leave its centre clear.
bool IsInkedWithin(const QImage& image, const QRect& area) {
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 0) return true;
    }
  }
  return false;
}

QRect Around(int x, int y) {
  return {x - 8, y - 8, 17, 17};
}

TEST(BasemapSet, DrawsAPickedElementAloneWherePlacedAndOnlyIfItHoldsIt) {
  CBasemapSet set;
  BasemapStatus status;
  const std::int32_t id = set.LoadBasemap(WriteSite(), 1, status);
  ASSERT_NE(id, 0);
  CBasemap& map = *set.Find(id);
  const geometry::CCADElement& road = *map.GetElement(set.CollectElementsInRect({49, 51, 49, 51})[0].index);
  const geometry::CCADElement& tree = *map.GetElement(set.CollectElementsInRect({19, 21, 79, 81})[0].index);

  QImage plain;
  ASSERT_TRUE(DrawnAlone(set, road, false, plain));
  EXPECT_TRUE(IsInked(plain, 50, 50));
  EXPECT_FALSE(IsInkedWithin(plain, Around(20, 20)));  // the tree is not drawn with it
  QImage highlighted;
  ASSERT_TRUE(DrawnAlone(set, tree, true, highlighted));
  EXPECT_TRUE(IsInkedWithin(highlighted, Around(20, 20)));
  EXPECT_FALSE(IsInked(highlighted, 50, 50));
  QImage plainTree;
  ASSERT_TRUE(DrawnAlone(set, tree, false, plainTree));
  EXPECT_NE(highlighted, plainTree);

  // Placed 10 m further north, the road is marked 10 pixels higher, where the set draws it.
  geometry::CAffine north;
  north.SetToIdentity();
  north.SetForward({{1, 0, 0, 0, 1, 10, 0, 0, 1}});
  north.SetReverse({{1, 0, 0, 0, 1, -10, 0, 0, 1}});
  map.SetTransformation(north);
  ASSERT_TRUE(DrawnAlone(set, road, true, highlighted));
  EXPECT_TRUE(IsInked(highlighted, 50, 41));
  EXPECT_FALSE(IsInked(highlighted, 50, 50));

  // An element of no base map of the set, and one of a base map that was unloaded, draw nothing.
  const geometry::CCADPoint stray({50, 50, 0});
  EXPECT_FALSE(DrawnAlone(set, stray, true, highlighted));
  EXPECT_FALSE(IsInkedWithin(highlighted, highlighted.rect()));
  CBasemapSet other;
  const std::int32_t otherId = other.LoadBasemap(WriteSite("other.dxf"), 1, status);
  ASSERT_NE(otherId, 0);
  EXPECT_FALSE(DrawnAlone(set, *other.Find(otherId)->GetElement(0), true, highlighted));
}

TEST(BasemapSet, DrawsAPointOfABlockOnItsOwn) {
  const QByteArray blocks =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nMANHOLE\n10\n0\n20\n0\n0\nPOINT\n8\n0\n10\n0\n20\n0\n"
      "0\nPOINT\n8\n0\n10\n30\n20\n0\n0\nENDBLK\n0\nENDSEC\n";
  const QByteArray insert = "0\nINSERT\n8\nDRAINS\n2\nMANHOLE\n10\n20\n20\n20\n";
  CBasemapSet set;
  BasemapStatus status;
  const std::int32_t id = set.LoadBasemap(test::WriteFile("blocks.dxf", blocks + Dxf(insert)), 1, status);
  ASSERT_NE(id, 0) << static_cast<int>(status);
  CBasemap& map = *set.Find(id);
  const auto* block = dynamic_cast<const geometry::CCADBlock*>(map.GetElement(0));
  ASSERT_NE(block, nullptr);
  int at = 0;
  const geometry::CCADElement* first = block->FindElement(at, geometry::CAD_TYPE::CAD_POINT);
  ASSERT_NE(first, nullptr);
  QImage image;
  ASSERT_TRUE(DrawnAlone(set, *first, true, image));
  EXPECT_TRUE(IsInkedWithin(image, Around(20, 80)));
  EXPECT_FALSE(IsInkedWithin(image, Around(50, 80)));  // the block's other point is not marked
}

TEST(BasemapSet, TurnsAStreetMapIntoTheGridOrRefusesItWithoutACoordinateSystem) {
  const QString streets = test::WriteFile("streets.osm", R"(<osm>
    <node id="1" lat="10" lon="20"/><node id="2" lat="11" lon="20"/>
    <node id="3" lat="10.5" lon="20.5"><tag k="amenity" v="bench"/></node>
    <way id="9"><nd ref="1"/><nd ref="2"/><tag k="highway" v="track"/></way>
  </osm>)");
  CBasemapSet set;
  BasemapStatus status = BasemapStatus::Loaded;
  EXPECT_EQ(set.LoadBasemap(streets, 1, status), 0);
  EXPECT_EQ(status, BasemapStatus::NeedsProjection);

  // A grid of a kilometre a degree, which the unit scale of the base map must leave alone.
  set.SetGeodeticConverter([](const geometry::CPoint2D& degrees) -> std::optional<geometry::CPoint2D> {
    if (degrees.x() > 20.4) return std::nullopt;
    return geometry::CPoint2D(degrees.x() * 1000, degrees.y() * 1000);
  });
  const std::int32_t id = set.LoadBasemap(streets, kMetresPerFoot, status);
  ASSERT_NE(id, 0);
  CBasemap& map = *set.Find(id);
  EXPECT_TRUE(map.IsGeodetic());
  ASSERT_EQ(map.GetElementCount(), 1);  // the bench could not be converted, and is left out
  geometry::CRect2D extents;
  ASSERT_TRUE(map.GetExtents(extents));
  EXPECT_EQ(extents, geometry::CRect2D(20000, 20000, 10000, 11000));
  map.SetScale(2);
  map.ApplyScale();
  ASSERT_TRUE(map.GetExtents(extents));
  EXPECT_EQ(extents.maxY, 11000);
}

// A shape file in longitude and latitude, as its projection file says, was drawn at the grid coordinates of its
// degrees. It is placed through the job's coordinate system, as a street map is, and refused without one.
TEST(BasemapSet, TurnsAShapeFileInLongitudeAndLatitudeIntoTheGrid) {
  const QString converter = QStandardPaths::findExecutable("ogr2ogr");
  if (converter.isEmpty()) GTEST_SKIP() << "ogr2ogr is not installed";
  const QString source = test::WriteFile("wells.geojson", R"({"type":"FeatureCollection","features":[)"
                                                          R"({"type":"Feature","properties":{},)"
                                                          R"("geometry":{"type":"Point","coordinates":[20,10]}}]})");
  const auto shapeFile = [&](const QString& name, const char* system) {
    const QString target = QFileInfo(source).absolutePath() + '/' + name + ".shp";
    QProcess process;
    process.start(converter, {"-a_srs", system, target, source});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return target;
  };
  const QString geographic = shapeFile("wells", "EPSG:4326");
  const QString projected = shapeFile("grid", "EPSG:32632");

  CBasemapSet set;
  BasemapStatus status = BasemapStatus::Loaded;
  EXPECT_EQ(set.LoadBasemap(geographic, 1, status), 0);
  EXPECT_EQ(status, BasemapStatus::NeedsProjection);
  const std::int32_t grid = set.LoadBasemap(projected, 1, status);
  ASSERT_NE(grid, 0) << static_cast<int>(status);
  EXPECT_FALSE(set.Find(grid)->IsGeodetic());

  // A grid of a kilometre a degree.
  set.SetGeodeticConverter([](const geometry::CPoint2D& degrees) -> std::optional<geometry::CPoint2D> {
    return geometry::CPoint2D(degrees.x() * 1000, degrees.y() * 1000);
  });
  const std::int32_t id = set.LoadBasemap(geographic, 1, status);
  ASSERT_NE(id, 0) << static_cast<int>(status);
  EXPECT_TRUE(set.Find(id)->IsGeodetic());
  geometry::CRect2D extents;
  ASSERT_TRUE(set.Find(id)->GetExtents(extents));
  EXPECT_EQ(extents, geometry::CRect2D(20000, 20000, 10000, 10000));
  ASSERT_TRUE(set.Find(grid)->GetExtents(extents));
  EXPECT_EQ(extents, geometry::CRect2D(20, 20, 10, 10)) << "a projected file keeps its grid coordinates";
}

TEST(BasemapSet, DrawsAnImageWhereItsGeoreferencePutsIt) {
  const QString converter = QStandardPaths::findExecutable("gdal_translate");
  if (converter.isEmpty()) GTEST_SKIP() << "gdal_translate is not installed";
  QImage red(50, 50, QImage::Format_RGB888);
  red.fill(Qt::red);
  const QString source = test::WriteFile("red.png", {});
  ASSERT_TRUE(red.save(source));
  const QString image = QFileInfo(source).absolutePath() + "/red.tif";
  QProcess process;
  process.start(converter, {"-q", "-a_ullr", "20", "80", "70", "30", source, image});
  ASSERT_TRUE(process.waitForFinished(60000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

  CBasemapSet set;
  EXPECT_TRUE(CBasemapSet::GetFileFilter().contains("|*.tif|"));
  BasemapStatus status = BasemapStatus::Failed;
  const std::int32_t id = set.LoadBasemap(image, 1, status);
  ASSERT_NE(id, 0) << static_cast<int>(status);
  EXPECT_TRUE(set.Find(id)->IsRaster());
  geometry::CRect2D extents;
  ASSERT_TRUE(set.Find(id)->GetExtents(extents));
  EXPECT_NEAR(extents.minX, 20.5, 0.6);
  EXPECT_NEAR(extents.maxY, 79.5, 0.6);

  const QImage drawn = Drawn(set);
  EXPECT_EQ(QColor(drawn.pixel(45, 55)), QColor(Qt::red));
  EXPECT_EQ(qAlpha(drawn.pixel(10, 10)), 0);
}

// A world file gives the centre of the upper-left pixel: an image of 40 by 20 pixels of 1 m whose first pixel's centre
// is at (1000.5, 2019.5) covers 1000 to 1040 east and 2000 to 2020 north, each pixel the square metre about its
// centre. Drawn at 4 pixels a metre from (995, 2000), its west edge is the 21st column and its north edge the 22nd
// row, and its east edge, past the view, is drawn to the view's edge.
TEST(BasemapSet, DrawsEachPixelOfAnImageOverTheGroundItsWorldFileGivesIt) {
  QImage red(40, 20, QImage::Format_RGB888);
  red.fill(Qt::red);
  const QString image = test::WriteFile("plan.jpg", {});
  ASSERT_TRUE(red.save(image, "JPG", 100));
  test::WriteFile("plan.jgw", "1\n0\n0\n-1\n1000.5\n2019.5\n");

  CBasemapSet set;
  BasemapStatus status = BasemapStatus::Failed;
  const std::int32_t id = set.LoadBasemap(image, 1, status);
  ASSERT_NE(id, 0) << static_cast<int>(status);
  geometry::CRect2D extents;
  ASSERT_TRUE(set.Find(id)->GetExtents(extents));
  EXPECT_DOUBLE_EQ(extents.minX, 1000);
  EXPECT_DOUBLE_EQ(extents.maxX, 1040);
  EXPECT_DOUBLE_EQ(extents.minY, 2000);
  EXPECT_DOUBLE_EQ(extents.maxY, 2020);

  const QImage drawn = Drawn(set, {995, 1020.25, 2000, 2025.25});
  const auto isRed = [&drawn](int x, int y) {
    const QColor colour(drawn.pixel(x, y));
    return qAlpha(drawn.pixel(x, y)) != 0 && colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
  };
  EXPECT_FALSE(isRed(19, 50)) << "west of the image";
  EXPECT_TRUE(isRed(20, 50)) << "its west edge";
  EXPECT_FALSE(isRed(50, 20)) << "north of the image";
  EXPECT_TRUE(isRed(50, 21)) << "its north edge";
  EXPECT_TRUE(isRed(100, 50)) << "the view's east edge";
}

// The map draws an image north up, its columns running east and its rows south. A georeference that mirrors it or
// turns it more than half a pixel at a corner would draw every feature on it out of place, so the image is refused
// as one without a georeference that places it.
TEST(BasemapSet, RefusesAnImageThatItsGeoreferenceMirrorsOrTurns) {
  QImage red(40, 20, QImage::Format_RGB888);
  red.fill(Qt::red);
  const struct {
    const char* kind;
    QByteArray world;
    bool loaded;
  } files[] = {
      {"columns running west", "-1\n0\n0\n-1\n1039.5\n2019.5\n", false},
      {"rows running north", "1\n0\n0\n1\n1000.5\n2000.5\n", false},
      {"a quarter pixel of turn at the far corner", "1\n0.012\n0.024\n-1\n1000.5\n2019.5\n", true},
  };
  for (const auto& [kind, world, loaded] : files) {
    SCOPED_TRACE(kind);
    const QString image = test::WriteFile("placed.jpg", {});
    ASSERT_TRUE(red.save(image, "JPG", 100));
    test::WriteFile("placed.jgw", world);
    CBasemapSet set;
    BasemapStatus status = BasemapStatus::Failed;
    EXPECT_EQ(set.LoadBasemap(image, 1, status) != 0, loaded);
    EXPECT_EQ(status, loaded ? BasemapStatus::Loaded : BasemapStatus::NoGeoreference);
  }

  // A GeoTIFF fitted to three ground points that turn it by about 6 degrees.
  const QString converter = QStandardPaths::findExecutable("gdal_translate");
  if (converter.isEmpty()) GTEST_SKIP() << "gdal_translate is not installed";
  const QString source = test::WriteFile("turned.png", {});
  ASSERT_TRUE(red.save(source));
  const QString turned = QFileInfo(source).absolutePath() + "/turned.tif";
  QProcess process;
  process.start(converter, {"-q", "-gcp", "0", "0", "1000", "2020", "-gcp", "40", "0", "1039.8", "2024.2", "-gcp", "0",
                            "20", "1002.1", "2000.1", source, turned});
  ASSERT_TRUE(process.waitForFinished(60000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  CBasemapSet set;
  BasemapStatus status = BasemapStatus::Loaded;
  EXPECT_EQ(set.LoadBasemap(turned, 1, status), 0);
  EXPECT_EQ(status, BasemapStatus::NoGeoreference);
}

}  // namespace
}  // namespace corvane
