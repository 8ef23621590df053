#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include "geometry/elements/block.h"
#include "geometry/elements/shapes.h"
#include "geometry/elements/texts.h"
#include "platform/unset.h"
#include "plugin_module.h"

namespace basemaps {
namespace {

using geometry::CAD_TYPE;
using geometry::CCADElement;
using platform::MakeColor;

constexpr int kCannotOpen = 1;
constexpr int kNotUnderstood = 8;

/// Joins group codes and values into the lines of a drawing file.
QByteArray Dxf(std::initializer_list<std::pair<int, const char*>> groups) {
  QByteArray text;
  for (const auto& [code, value] : groups) text += QByteArray::number(code) + "\r\n" + value + "\r\n";
  return text;
}

/// The entities of a drawing of one text on a layer named as the text reads.
QByteArray TextOnItsLayer(const char* written) {
  return Dxf({{0, "SECTION"},
              {2, "ENTITIES"},
              {0, "TEXT"},
              {8, written},
              {10, "0"},
              {20, "0"},
              {40, "1"},
              {1, written},
              {0, "ENDSEC"},
              {0, "EOF"}});
}

// A drawing of every kind that is read: layer WALLS is red, layer KERBS has no table entry.
const QByteArray kDrawing = Dxf({
    {0, "SECTION"}, {2, "HEADER"},  {9, "$ACADVER"},   {1, "AC1009"}, {0, "ENDSEC"}, {0, "SECTION"},
    {2, "TABLES"},  {0, "TABLE"},   {2, "LAYER"},      {70, "2"},     {0, "LAYER"},  {2, "WALLS"},
    {70, "0"},      {62, "1"},      {6, "CONTINUOUS"}, {0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"},
    {2, "BLOCKS"},  {0, "BLOCK"},   {8, "0"},          {2, "MARK"},   {70, "2"},     {10, "1.0"},
    {20, "1.0"},    {30, "0.0"},    {0, "POINT"},      {8, "0"},      {10, "2.0"},   {20, "1.0"},
    {30, "0.0"},    {0, "LINE"},    {8, "0"},          {62, "0"},     {10, "1.0"},   {20, "1.0"},
    {30, "0.0"},    {11, "3.0"},    {21, "1.0"},       {31, "0.0"},   {0, "ENDBLK"}, {8, "0"},
    {0, "ENDSEC"},  {0, "SECTION"}, {2, "ENTITIES"},   {0, "POINT"},  {8, "WALLS"},  {10, "100.5"},
    {20, "200.25"}, {30, "12.0"},   {0, "LINE"},       {8, "WALLS"},  {62, "3"},     {10, "0"},
    {20, "0"},      {30, "1"},      {11, "10"},        {21, "0"},     {31, "2"},     {0, "LWPOLYLINE"},
    {8, "KERBS"},   {90, "3"},      {70, "1"},         {38, "5.5"},   {10, "0"},     {20, "0"},
    {42, "1.0"},    {10, "10"},     {20, "0"},         {10, "10"},    {20, "10"},    {0, "POLYLINE"},
    {8, "KERBS"},   {66, "1"},      {70, "0"},         {10, "0"},     {20, "0"},     {30, "7.0"},
    {0, "VERTEX"},  {8, "KERBS"},   {10, "0"},         {20, "0"},     {42, "-0.5"},  {0, "VERTEX"},
    {8, "KERBS"},   {10, "4"},      {20, "0"},         {0, "SEQEND"}, {8, "KERBS"},  {0, "POLYLINE"},
    {8, "KERBS"},   {66, "1"},      {70, "8"},         {0, "VERTEX"}, {8, "KERBS"},  {10, "0"},
    {20, "0"},      {30, "1"},      {70, "32"},        {0, "VERTEX"}, {8, "KERBS"},  {10, "5"},
    {20, "5"},      {30, "3"},      {70, "32"},        {0, "SEQEND"}, {0, "CIRCLE"}, {8, "WALLS"},
    {10, "50"},     {20, "60"},     {40, "2.5"},       {0, "ARC"},    {8, "WALLS"},  {10, "10"},
    {20, "20"},     {40, "5"},      {50, "90"},        {51, "0"},     {0, "TEXT"},   {8, "WALLS"},
    {10, "1"},      {20, "2"},      {40, "0.5"},       {1, "Gate"},   {50, "30"},    {0, "INSERT"},
    {8, "TREES"},   {62, "5"},      {66, "1"},         {2, "MARK"},   {10, "100"},   {20, "100"},
    {41, "2"},      {42, "2"},      {50, "90"},        {0, "ATTRIB"}, {8, "TREES"},  {10, "101"},
    {20, "102"},    {40, "0.2"},    {1, "Oak"},        {2, "KIND"},   {0, "SEQEND"}, {0, "XLINE"},
    {8, "WALLS"},   {10, "0"},      {20, "0"},         {11, "1"},     {0, "ENDSEC"}, {0, "EOF"},
});

class DxfReader : public testing::Test {
 protected:
  test::PluginModule m_plugin{"HvnDxf"};
};

TEST_F(DxfReader, OffersItsFilesAndIsNotGeodetic) {
  const imaging::FFVariant filter = m_plugin.FF().fileFilter();
  ASSERT_TRUE(filter.HoldsString());
  EXPECT_TRUE(filter.text.contains("|*.dxf|"));
  EXPECT_FALSE(m_plugin.FF().isGeodetic(imaging::kNoFile));
  EXPECT_EQ(m_plugin.FF().readFeature(42, false), nullptr);
}

TEST_F(DxfReader, ReadsEveryKindOnItsLayerInItsColour) {
  const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("site.dxf", kDrawing));
  ASSERT_GE(read.handle, 0);
  EXPECT_EQ(read.error, 0);
  EXPECT_EQ(read.lastProgress, 100);
  ASSERT_EQ(read.elements.size(), 9u);
  const auto& e = read.elements;

  const auto& point = dynamic_cast<const geometry::CCADPoint&>(*e[0]);
  EXPECT_EQ(point.m_Point, geometry::CPoint3D(100.5, 200.25, 12));
  EXPECT_EQ(point.GetLayerName(), "WALLS");
  EXPECT_EQ(point.GetFgColor(), MakeColor(255, 0, 0));  // by layer
  EXPECT_EQ(e[1]->GetFgColor(), MakeColor(0, 255, 0));  // its own
  EXPECT_EQ(e[1]->GetPoints()->GetPoint(1), geometry::CPoint3D(10, 0, 2));

  // Closed, with its bulge and elevation; a layer without a table entry is black.
  const geometry::CPolyline& light = *e[2]->GetPoints();
  EXPECT_EQ(e[2]->GetType(), CAD_TYPE::CAD_POLYLINE);
  EXPECT_EQ(e[2]->GetLayerName(), "KERBS");
  EXPECT_EQ(e[2]->GetFgColor(), MakeColor(0, 0, 0));
  ASSERT_EQ(light.GetNumPoints(), 4);
  EXPECT_EQ(light.GetPointBulgeFactor(0), 1.0);
  EXPECT_EQ(light.GetPoint(3), geometry::CPoint3D(0, 0, 5.5));
  EXPECT_EQ(light.GetPoint(1).z(), 5.5);

  const geometry::CPolyline& old = *e[3]->GetPoints();
  ASSERT_EQ(old.GetNumPoints(), 2);
  EXPECT_EQ(old.GetPointBulgeFactor(0), -0.5);
  EXPECT_EQ(old.GetPoint(1), geometry::CPoint3D(4, 0, 7));
  const geometry::CPolyline& threeD = *e[4]->GetPoints();
  EXPECT_EQ(threeD.GetPoint(1), geometry::CPoint3D(5, 5, 3));

  const auto& circle = dynamic_cast<const geometry::CCADCircle&>(*e[5]);
  EXPECT_EQ(circle.m_dRadius, 2.5);

  // From 90 degrees round to 0 is three quarters of a turn, drawn through the point at 225 degrees.
  const auto& arc = dynamic_cast<const geometry::CCADArc&>(*e[6]);
  EXPECT_EQ(arc.GetRadius(), 5);
  EXPECT_EQ(arc.GetStartAngle(), 90);
  EXPECT_EQ(arc.GetEndAngle(), 360);
  ASSERT_EQ(arc.GetNumPoints(), 3);
  EXPECT_NEAR(arc.GetPoints()->GetPointX(0), 10, 1e-9);
  EXPECT_NEAR(arc.GetPoints()->GetPointY(0), 25, 1e-9);
  EXPECT_NEAR(arc.GetPoints()->GetPointX(1), 10 - 5 / std::sqrt(2), 1e-9);
  EXPECT_NEAR(arc.GetPoints()->GetPointY(2), 20, 1e-9);
  EXPECT_NEAR(arc.GetPoints()->GetPointBulgeFactor(0), std::tan(270.0 / 8 * M_PI / 180), 1e-12);
  EXPECT_FALSE(arc.GetExtents().IsRectNull());

  const auto& text = dynamic_cast<const geometry::CCADTextExt&>(*e[7]);
  EXPECT_EQ(text.GetText(), "Gate");
  EXPECT_EQ(text.m_dAngle, 30);
  EXPECT_EQ(text.m_dHeight, 0.5);
}

TEST_F(DxfReader, PlacesABlockWhereItIsInsertedWithItsAttributes) {
  const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("site.dxf", kDrawing));
  ASSERT_EQ(read.elements.size(), 9u);
  const auto& block = dynamic_cast<const geometry::CCADBlock&>(*read.elements[8]);
  EXPECT_EQ(block.GetLayerName(), "TREES");
  ASSERT_EQ(block.GetNumElements(), 3);

  // The point lies 1 east of the block's base; doubled and turned a quarter, it lands 2 north of the insertion point.
  const auto& point = dynamic_cast<const geometry::CCADPoint&>(*block.GetElement(0));
  EXPECT_NEAR(point.m_Point.x(), 100, 1e-9);
  EXPECT_NEAR(point.m_Point.y(), 102, 1e-9);
  EXPECT_EQ(point.m_Point.z(), 0);
  // What lies on layer 0 in the block takes the insert's layer, and "by block" its colour.
  EXPECT_EQ(point.GetLayerName(), "TREES");
  EXPECT_EQ(block.GetElement(1)->GetFgColor(), MakeColor(0, 0, 255));
  EXPECT_NEAR(block.GetElement(1)->GetPoints()->GetPointY(1), 104, 1e-9);

  const CCADElement& attribute = *block.GetElement(2);
  EXPECT_EQ(attribute.GetText(), "Oak");
  EXPECT_EQ(dynamic_cast<const geometry::CCADTextExt&>(attribute).m_Point.x(), 101);
  EXPECT_NE(block.GetNearestPointElement({100, 102}), nullptr);
}

// A point's height is its own elevation raised by the inserts that place it; one given in plan alone, and placed by
// no insert that gives an elevation, has none, where it stood at 0 m. An insert's elevation was dropped: the point of a
// block inserted at 7 m lay at 0 m.
TEST_F(DxfReader, APointHasTheHeightItAndItsInsertsGiveAndNoneWhereNoneIsGiven) {
  // Block FLAT holds a point given in plan, block HIGH one at 2 m; the entities, in order east: a point in plan, one
  // at 12 m, FLAT and HIGH inserted at 7 m, FLAT and HIGH inserted in plan, and BASED, whose base point and point lie
  // at 5 m, inserted at 7 m: the insert places the base point, so its point lies at 7 m.
  const QByteArray drawing = Dxf({
      {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},  {8, "0"},      {2, "FLAT"},    {70, "0"},       {10, "0"},
      {20, "0"},      {0, "POINT"},  {8, "0"},      {10, "0"},     {20, "0"},      {0, "ENDBLK"},   {0, "BLOCK"},
      {8, "0"},       {2, "HIGH"},   {70, "0"},     {10, "0"},     {20, "0"},      {0, "POINT"},    {8, "0"},
      {10, "0"},      {20, "0"},     {30, "2"},     {0, "ENDBLK"}, {0, "BLOCK"},   {8, "0"},        {2, "BASED"},
      {70, "0"},      {10, "0"},     {20, "0"},     {30, "5"},     {0, "POINT"},   {8, "0"},        {10, "0"},
      {20, "0"},      {30, "5"},     {0, "ENDBLK"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"},
      {8, "0"},       {10, "1"},     {20, "0"},     {0, "POINT"},  {8, "0"},       {10, "2"},       {20, "0"},
      {30, "12"},     {0, "INSERT"}, {8, "0"},      {2, "FLAT"},   {10, "3"},      {20, "0"},       {30, "7"},
      {0, "INSERT"},  {8, "0"},      {2, "HIGH"},   {10, "4"},     {20, "0"},      {30, "7"},       {0, "INSERT"},
      {8, "0"},       {2, "FLAT"},   {10, "5"},     {20, "0"},     {0, "INSERT"},  {8, "0"},        {2, "HIGH"},
      {10, "6"},      {20, "0"},     {0, "INSERT"}, {8, "0"},      {2, "BASED"},   {10, "7"},       {20, "0"},
      {30, "7"},      {0, "ENDSEC"}, {0, "EOF"},
  });
  const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("heights.dxf", drawing));
  ASSERT_EQ(read.elements.size(), 7u);
  const std::optional<double> expected[] = {std::nullopt, 12, 7, 9, std::nullopt, 2, 7};
  for (std::size_t i = 0; i < read.elements.size(); ++i) {
    SCOPED_TRACE(i);
    const auto* block = dynamic_cast<const geometry::CCADBlock*>(read.elements[i].get());
    const auto* point = block ? block->GetNearestPointElement({0, 0})
                              : dynamic_cast<const geometry::CCADPoint*>(read.elements[i].get());
    ASSERT_NE(point, nullptr);
    EXPECT_NEAR(point->m_Point.x(), static_cast<double>(i + 1), 1e-9);
    if (expected[i]) {
      EXPECT_NEAR(point->m_Point.z(), *expected[i], 1e-9);
    } else {
      EXPECT_FALSE(platform::IsSet(point->m_Point.z())) << point->m_Point.z();
    }
  }
}

// A drawing's names are the same in any case: a program that writes the insert's name in another case than the
// block's places the block.
TEST_F(DxfReader, PlacesABlockInsertedUnderItsNameInAnotherCase) {
  QByteArray drawing = kDrawing;
  drawing.replace("2\r\nMARK\r\n10\r\n100\r\n", "2\r\nMark\r\n10\r\n100\r\n");
  ASSERT_NE(drawing, kDrawing);
  const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("site.dxf", drawing));
  ASSERT_EQ(read.elements.size(), 9u);
  EXPECT_EQ(dynamic_cast<const geometry::CCADBlock&>(*read.elements[8]).GetNumElements(), 3);
}

/// Where each span of the polyline runs midway between its vertices, as its bulge bends it: a bulge above 0 turns
/// counter-clockwise, so the arc lies right of the chord.
std::vector<geometry::CPoint2D> MidwayPoints(const geometry::CPolyline& line) {
  std::vector<geometry::CPoint2D> points;
  for (int i = 0; i + 1 < line.GetNumPoints(); ++i) {
    const double dx = line.GetPointX(i + 1) - line.GetPointX(i);
    const double dy = line.GetPointY(i + 1) - line.GetPointY(i);
    const double sagitta = line.GetPointBulgeFactor(i) / 2;
    points.emplace_back((line.GetPointX(i) + line.GetPointX(i + 1)) / 2 + sagitta * dy,
                        (line.GetPointY(i) + line.GetPointY(i + 1)) / 2 - sagitta * dx);
  }
  return points;
}

// An entity whose plane faces down, as a mirrored or flipped arc, circle or polyline has it, gives its x to the west;
// an insert scaled by -1 mirrors its block. Both were drawn east of where they lie, and a mirrored arc bowed the other
// way. Expected places are the mirror images worked by hand, as another maker's reader of the format draws them.
TEST_F(DxfReader, MirroredEntitiesAndInsertsLieWhereTheDrawingPutsThem) {
  const QByteArray drawing = Dxf({
      {0, "SECTION"}, {2, "BLOCKS"},   {0, "BLOCK"}, {8, "0"},    {2, "SYM"},    {10, "0"},         {20, "0"},
      {0, "CIRCLE"},  {8, "0"},        {10, "5"},    {20, "0"},   {40, "1"},     {0, "ARC"},        {8, "0"},
      {10, "0"},      {20, "0"},       {40, "2"},    {50, "0"},   {51, "90"},    {0, "ENDBLK"},     {0, "ENDSEC"},
      {0, "SECTION"}, {2, "ENTITIES"}, {0, "ARC"},   {8, "0"},    {10, "10"},    {20, "5"},         {30, "4"},
      {40, "2"},      {50, "0"},       {51, "90"},   {210, "0"},  {220, "0"},    {230, "-1"},       {0, "CIRCLE"},
      {8, "0"},       {10, "10"},      {20, "5"},    {40, "1"},   {230, "-1.0"}, {0, "LWPOLYLINE"}, {8, "0"},
      {90, "2"},      {10, "10"},      {20, "5"},    {10, "20"},  {20, "5"},     {210, "0"},        {220, "0"},
      {230, "-1"},    {0, "INSERT"},   {8, "0"},     {2, "SYM"},  {10, "100"},   {20, "50"},        {41, "-1"},
      {0, "INSERT"},  {8, "0"},        {2, "SYM"},   {10, "100"}, {20, "-50"},   {230, "-1"},       {0, "INSERT"},
      {8, "0"},       {2, "SYM"},      {10, "0"},    {20, "300"}, {41, "-1"},    {42, "-1"},        {0, "ENDSEC"},
      {0, "EOF"},
  });
  const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("mirrored.dxf", drawing));
  ASSERT_EQ(read.elements.size(), 6u) << read.error;

  // An arc of radius 2 about the centre, counter-clockwise from the first point to the last, bowing round it the whole
  // way, with the angles of its ends.
  const auto expectArc = [](const CCADElement& element, geometry::CPoint2D centre, geometry::CPoint2D first,
                            geometry::CPoint2D last, double start) {
    const auto& arc = dynamic_cast<const geometry::CCADArc&>(element);
    const geometry::CPolyline& line = *arc.GetPoints();
    ASSERT_GE(line.GetNumPoints(), 2);
    EXPECT_NEAR(line.GetPoint(0).GetDistance(first), 0, 1e-9);
    EXPECT_NEAR(line.GetPoint(line.GetNumPoints() - 1).GetDistance(last), 0, 1e-9);
    for (const geometry::CPoint2D& midway : MidwayPoints(line)) EXPECT_NEAR(midway.GetDistance(centre), 2, 1e-9);
    EXPECT_NEAR(geometry::CPoint2D(arc.GetRadiusPoint()).GetDistance(centre), 0, 1e-9);
    EXPECT_NEAR(std::remainder(arc.GetStartAngle() - start, 360), 0, 1e-9);
    EXPECT_NEAR(arc.GetEndAngle() - arc.GetStartAngle(), 90, 1e-9);
  };
  const auto centreOf = [](const CCADElement& element) {
    return geometry::CPoint2D(dynamic_cast<const geometry::CCADCircle&>(element).m_ptCenter);
  };

  // Facing down, the plane's z runs down too.
  expectArc(*read.elements[0], {-10, 5}, {-12, 5}, {-10, 7}, 90);
  EXPECT_EQ(dynamic_cast<const geometry::CCADArc&>(*read.elements[0]).GetRadiusPoint().z(), -4);
  EXPECT_EQ(read.elements[0]->GetPoints()->GetPoint(0).z(), -4);
  EXPECT_EQ(centreOf(*read.elements[1]), geometry::CPoint2D(-10, 5));
  EXPECT_EQ(read.elements[2]->GetExtents(), geometry::CRect2D(-20, -10, 5, 5));
  const struct {
    int element;
    geometry::CPoint2D at, circle, first, last;
    double start;
  } inserts[] = {
      {3, {100, 50}, {95, 50}, {98, 50}, {100, 52}, 90},
      {4, {-100, -50}, {-105, -50}, {-102, -50}, {-100, -48}, 90},
      // Both factors -1 turn the block half round: no mirror.
      {5, {0, 300}, {-5, 300}, {-2, 300}, {0, 298}, 180},
  };
  for (const auto& insert : inserts) {
    SCOPED_TRACE(insert.element);
    const auto& block = dynamic_cast<const geometry::CCADBlock&>(*read.elements[insert.element]);
    ASSERT_EQ(block.GetNumElements(), 2);
    EXPECT_EQ(centreOf(*block.GetElement(0)), insert.circle);
    EXPECT_EQ(block.GetElement(0)->GetExtents().GetWidth(), 2);
    expectArc(*block.GetElement(1), insert.at, insert.first, insert.last, insert.start);
  }
}

/// What an element of a drawing covers, and the words for it.
struct ExpectedExtents {
  const char* what;
  geometry::CRect2D extents;
};

/// The first elements read cover, in order, what is expected of them, within the sagitta of the chords that draw
/// their curves.
void ExpectExtents(const test::PluginModule::Read& read, std::span<const ExpectedExtents> expected, double chords) {
  ASSERT_GE(read.elements.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].what);
    const geometry::CRect2D extents = read.elements[i]->GetExtents();
    EXPECT_NEAR(extents.minX, expected[i].extents.minX, chords);
    EXPECT_NEAR(extents.maxX, expected[i].extents.maxX, chords);
    EXPECT_NEAR(extents.minY, expected[i].extents.minY, chords);
    EXPECT_NEAR(extents.maxY, expected[i].extents.maxY, chords);
  }
}

// Seen from above, a circle in a plane that stands upright is a line and one in a tilted plane an ellipse; a block
// stretched more one way than the other stretches its circles into ellipses too; and an insert with columns and rows
// places its block at each of them. They were drawn as circles where they would lie in a plane facing up, as circles
// of the smaller factor, and once. Places worked by hand: a plane facing x has its own x along the world's y, its y
// up and its z along x; one facing (0, -0.6, 0.8) has its x along the world's x and its y along (0, 0.8, 0.6).
TEST_F(DxfReader, TiltedPlanesStretchedBlocksAndInsertGridsLieWhereTheDrawingPutsThem) {
  const QByteArray drawing = Dxf({
      {0, "SECTION"}, {2, "BLOCKS"},   {0, "BLOCK"},  {8, "0"},      {2, "RING"},   {10, "0"},     {20, "0"},
      {0, "CIRCLE"},  {8, "0"},        {10, "0"},     {20, "0"},     {40, "1"},     {0, "ENDBLK"}, {0, "ENDSEC"},
      {0, "SECTION"}, {2, "ENTITIES"}, {0, "CIRCLE"}, {8, "0"},      {10, "10"},    {20, "20"},    {30, "3"},
      {40, "5"},      {210, "1"},      {220, "0"},    {230, "0"},    {0, "CIRCLE"}, {8, "0"},      {10, "10"},
      {20, "20"},     {30, "3"},       {40, "5"},     {210, "0"},    {220, "-0.6"}, {230, "0.8"},  {0, "ARC"},
      {8, "0"},       {10, "10"},      {20, "20"},    {30, "3"},     {40, "5"},     {50, "0"},     {51, "90"},
      {210, "1"},     {220, "0"},      {230, "0"},    {0, "INSERT"}, {8, "0"},      {2, "RING"},   {10, "100"},
      {20, "50"},     {41, "2"},       {42, "1"},     {0, "INSERT"}, {8, "0"},      {2, "RING"},   {10, "100"},
      {20, "50"},     {50, "90"},      {70, "3"},     {71, "2"},     {44, "10"},    {45, "20"},    {0, "ENDSEC"},
      {0, "EOF"},
  });
  const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("tilted.dxf", drawing));
  ASSERT_EQ(read.elements.size(), 5u) << read.error;
  // Drawn by chords, twenty to a half turn, which come within 0.4 % of the radius.
  constexpr double kChords = 0.02;
  const ExpectedExtents cases[] = {
      {"upright circle: a line at x = 3", {3, 3, 5, 15}},
      {"tilted circle: 10 wide, 8 deep about (10, 14.2)", {5, 15, 10.2, 18.2}},
      {"upright quarter arc: from (3, 15) up to (3, 10)", {3, 3, 10, 15}},
      {"block stretched twice along x", {98, 102, 49, 51}},
      {"three columns and two rows turned a quarter", {79, 101, 49, 71}},
  };
  ExpectExtents(read, cases, kChords);
  const auto& grid = dynamic_cast<const geometry::CCADBlock&>(*read.elements[4]);
  ASSERT_EQ(grid.GetNumElements(), 6);
  EXPECT_EQ(dynamic_cast<const geometry::CCADCircle&>(*grid.GetElement(5)).m_ptCenter.Plan(),
            geometry::CPoint2D(80, 70));
}

// Ellipses, splines, filled outlines, leaders, paragraph texts and dimensions were passed over without a word, so a
// drawing's contours, kerbs and labels were missing from the base map. Places worked by hand: a cubic spline of the
// control points (0, 0), (0, 10), (10, 10), (10, 0) rises to 7.5 at its middle, and a quadratic one of weights 1,
// √2/2, 1 is a quarter of the unit circle.
TEST_F(DxfReader, EllipsesSplinesOutlinesLeadersParagraphsAndDimensionsAreDrawn) {
  const QByteArray drawing = Dxf({
      {0, "SECTION"},
      {2, "BLOCKS"},
      {0, "BLOCK"},
      {8, "0"},
      {2, "*D1"},
      {10, "0"},
      {20, "0"},
      {0, "LINE"},
      {8, "0"},
      {10, "0"},
      {20, "0"},
      {11, "30"},
      {21, "0"},
      {0, "ENDBLK"},
      {0, "ENDSEC"},
      {0, "SECTION"},
      {2, "ENTITIES"},
      {0, "ELLIPSE"},
      {8, "0"},
      {10, "10"},
      {20, "20"},
      {11, "10"},
      {21, "0"},
      {40, "0.5"},
      {41, "0"},
      {42, "6.283185307179586"},
      {0, "ELLIPSE"},
      {8, "0"},
      {10, "10"},
      {20, "20"},
      {11, "10"},
      {21, "0"},
      {40, "0.5"},
      {41, "0"},
      {42, "1.5707963267948966"},
      {230, "-1"},
      {0, "SPLINE"},
      {8, "0"},
      {71, "3"},
      {40, "0"},
      {40, "0"},
      {40, "0"},
      {40, "0"},
      {40, "1"},
      {40, "1"},
      {40, "1"},
      {40, "1"},
      {10, "0"},
      {20, "0"},
      {10, "0"},
      {20, "10"},
      {10, "10"},
      {20, "10"},
      {10, "10"},
      {20, "0"},
      {0, "SPLINE"},
      {8, "0"},
      {70, "4"},
      {71, "2"},
      {40, "0"},
      {40, "0"},
      {40, "0"},
      {40, "1"},
      {40, "1"},
      {40, "1"},
      {41, "1"},
      {41, "0.7071067811865476"},
      {41, "1"},
      {10, "1"},
      {20, "0"},
      {10, "1"},
      {20, "1"},
      {10, "0"},
      {20, "1"},
      {0, "SOLID"},
      {8, "0"},
      {10, "0"},
      {20, "0"},
      {11, "10"},
      {21, "0"},
      {12, "0"},
      {22, "10"},
      {13, "10"},
      {23, "10"},
      {0, "LEADER"},
      {8, "0"},
      {10, "0"},
      {20, "0"},
      {10, "10"},
      {20, "10"},
      {10, "20"},
      {20, "10"},
      {0, "MTEXT"},
      {8, "0"},
      {10, "10"},
      {20, "20"},
      {40, "2"},
      {71, "1"},
      {3, "{\\fArial|b1;Lot \\H2x;7}"},
      {1, "\\PArea %%c 5 m\\U+00B2"},
      {0, "TEXT"},
      {8, "0"},
      {10, "0"},
      {20, "0"},
      {40, "1"},
      {1, "N 45%%d30' Stra\\U+00DFe"},
      {0, "DIMENSION"},
      {8, "0"},
      {2, "*D1"},
      {10, "0"},
      {20, "5"},
      {70, "32"},
      {0, "DIMENSION"},
      {8, "0"},
      {2, "*D9"},
      {0, "ENDSEC"},
      {0, "EOF"},
  });
  const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("curves.dxf", drawing));
  ASSERT_EQ(read.elements.size(), 9u) << read.error;
  constexpr double kChords = 0.05;  // a chord's sagitta at their density
  const ExpectedExtents cases[] = {
      {"whole ellipse", {0, 20, 15, 25}},
      {"quarter of an ellipse facing down, from its east end to its south", {10, 20, 15, 20}},
      {"cubic spline", {0, 10, 0, 7.5}},
      {"rational quarter circle", {0, 1, 0, 1}},
      {"solid square", {0, 10, 0, 10}},
      {"leader", {0, 20, 0, 10}},
  };
  ExpectExtents(read, cases, kChords);
  for (const geometry::CPoint3D& point : read.elements[3]->GetPoints()->GetPoints()) {
    EXPECT_NEAR(std::hypot(point.x(), point.y()), 1, 1e-12);
  }
  // A square, not a bow tie: the solid's last two corners come crosswise.
  EXPECT_EQ(read.elements[4]->GetPoints()->GetPoint(2), geometry::CPoint3D(10, 10, 0));

  const auto& paragraph = dynamic_cast<const geometry::CCADTextExt&>(*read.elements[6]);
  EXPECT_EQ(paragraph.GetText(), u"Lot 7 Area \u2300 5 m\u00B2");
  EXPECT_EQ(paragraph.m_Point.Plan(), geometry::CPoint2D(10, 20));  // hung from its point by its top left
  EXPECT_EQ(paragraph.m_dHeight, 2);
  EXPECT_EQ(read.elements[7]->GetText(), u"N 45\u00B030' Stra\u00DFe");
  // The dimension's block; one whose writer left it without a block has nothing to draw, and the file still reads.
  EXPECT_EQ(read.elements[8]->GetExtents(), geometry::CRect2D(0, 30, 0, 0));

  // Knots that do not agree with the control points are damage.
  QByteArray damaged = drawing;
  damaged.replace("40\r\n1\r\n40\r\n1\r\n40\r\n1\r\n40\r\n1\r\n", "40\r\n1\r\n40\r\n1\r\n40\r\n1\r\n");
  ASSERT_NE(damaged, drawing);
  EXPECT_EQ(m_plugin.ReadAll(test::WriteFile("knots.dxf", damaged)).error, kNotUnderstood);
}

// A hatch, as a building's fill, was passed over, and with it the only outline that the drawing gives of it: its
// boundary paths are drawn, a polyline's bulges and an edge path's lines and arcs, at the hatch's elevation. Worked
// by hand: a bulge of 1 on the west side of a square, run south, bows half a circle out to x = -5; a clockwise arc,
// given by the angles of its mirror image, 450° to 270°, runs from the south of its centre round by the west to the
// north, through (5, 5).
TEST_F(DxfReader, AHatchIsDrawnByItsBoundaryPaths) {
  const QByteArray drawing = Dxf({
      {0, "SECTION"}, {2, "ENTITIES"}, {0, "HATCH"}, {8, "0"},      {10, "0"},  {20, "0"},   {30, "3"},  {2, "SOLID"},
      {70, "1"},      {71, "0"},       {91, "2"},    {92, "2"},     {72, "1"},  {73, "1"},   {93, "4"},  {10, "0"},
      {20, "0"},      {42, "0"},       {10, "10"},   {20, "0"},     {42, "0"},  {10, "10"},  {20, "10"}, {42, "0"},
      {10, "0"},      {20, "10"},      {42, "1"},    {97, "0"},     {92, "1"},  {93, "4"},   {72, "1"},  {10, "20"},
      {20, "0"},      {11, "30"},      {21, "0"},    {72, "2"},     {10, "30"}, {20, "5"},   {40, "5"},  {50, "450"},
      {51, "270"},    {73, "0"},       {72, "1"},    {10, "30"},    {20, "10"}, {11, "20"},  {21, "10"}, {72, "1"},
      {10, "20"},     {20, "10"},      {11, "20"},   {21, "0"},     {97, "1"},  {330, "2F"}, {75, "0"},  {76, "1"},
      {98, "1"},      {10, "5"},       {20, "5"},    {0, "ENDSEC"}, {0, "EOF"},
  });
  const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("hatch.dxf", drawing));
  ASSERT_EQ(read.elements.size(), 1u) << read.error;
  const auto& hatch = dynamic_cast<const geometry::CCADBlock&>(*read.elements[0]);
  ASSERT_EQ(hatch.GetNumElements(), 2);
  const geometry::CRect2D square = hatch.GetElement(0)->GetExtents();
  EXPECT_NEAR(square.minX, -5, 1e-9);
  EXPECT_EQ(square.maxX, 10);
  EXPECT_EQ(square.maxY, 10);
  const geometry::CPolyline& edges = *hatch.GetElement(1)->GetPoints();
  const auto reaches = [&edges](geometry::CPoint2D point) {
    return std::ranges::any_of(edges.GetPoints(),
                               [&](const geometry::CPoint3D& vertex) { return vertex.GetDistance(point) < 1e-9; });
  };
  EXPECT_TRUE(reaches({25, 5})) << "round by the west of its centre";
  EXPECT_LE(edges.GetExtents().maxX, 30);
  EXPECT_EQ(edges.GetPointFirst(), geometry::CPoint3D(20, 0, 3));
  EXPECT_EQ(edges.GetPointLast().Plan(), geometry::CPoint2D(20, 0));
  EXPECT_NEAR(edges.Flattened().GetLength(), 30 + 5 * M_PI, 0.05);
}

// A surface of triangles given as a polyface mesh, or a grid of heights as a polygon mesh, was passed over without a
// word. Each face is drawn by its edges, joined round it, but for the one that a negative corner hides; the grid by its
// rows and columns.
TEST_F(DxfReader, MeshesAreDrawnByTheEdgesOfTheirFaces) {
  const auto vertex = [](const char* x, const char* y, const char* z, const char* flags) {
    return Dxf({{0, "VERTEX"}, {8, "0"}, {10, x}, {20, y}, {30, z}, {70, flags}});
  };
  QByteArray drawing = Dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "64"}});
  for (const auto& [x, y, z] : {std::tuple{"0", "0", "0"}, {"10", "0", "1"}, {"10", "10", "2"}, {"0", "10", "3"}}) {
    drawing += vertex(x, y, z, "192");
  }
  // Two triangles: the second's edge from its first corner, (10, 10) to (0, 10), is hidden.
  drawing += Dxf({{0, "VERTEX"}, {8, "0"},   {10, "0"},     {20, "0"}, {30, "0"},     {70, "128"},     {71, "1"},
                  {72, "2"},     {73, "3"},  {0, "VERTEX"}, {8, "0"},  {10, "0"},     {20, "0"},       {30, "0"},
                  {70, "128"},   {71, "1"},  {72, "-3"},    {73, "4"}, {0, "SEQEND"}, {0, "POLYLINE"}, {8, "0"},
                  {66, "1"},     {70, "16"}, {71, "2"},     {72, "3"}});
  for (const auto& [x, y] : {std::pair{"0", "0"}, {"5", "0"}, {"10", "0"}, {"0", "5"}, {"5", "5"}, {"10", "5"}}) {
    drawing += vertex(x, y, "7", "64");
  }
  drawing += Dxf({{0, "SEQEND"}, {0, "ENDSEC"}, {0, "EOF"}});
  const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("meshes.dxf", drawing));
  ASSERT_EQ(read.elements.size(), 2u) << read.error;

  const auto& faces = dynamic_cast<const geometry::CCADBlock&>(*read.elements[0]);
  ASSERT_EQ(faces.GetNumElements(), 2);
  EXPECT_EQ(faces.GetElement(0)->GetPoints()->GetNumPoints(), 4);  // round the first triangle and back
  // The second runs from (0, 10) round to (10, 10), and no further.
  const geometry::CPolyline& open = *faces.GetElement(1)->GetPoints();
  ASSERT_EQ(open.GetNumPoints(), 3);
  EXPECT_EQ(open.GetPointFirst(), geometry::CPoint3D(0, 10, 3));
  EXPECT_EQ(open.GetPointLast(), geometry::CPoint3D(10, 10, 2));

  const auto& grid = dynamic_cast<const geometry::CCADBlock&>(*read.elements[1]);
  EXPECT_EQ(grid.GetNumElements(), 2 + 3);
  EXPECT_EQ(grid.GetExtents(), geometry::CRect2D(0, 10, 0, 5));

  // A face of a corner that the mesh lacks is damage.
  QByteArray damaged = drawing;
  damaged.replace("73\r\n4\r\n", "73\r\n5\r\n");
  ASSERT_NE(damaged, drawing);
  EXPECT_EQ(m_plugin.ReadAll(test::WriteFile("mesh.dxf", damaged)).error, kNotUnderstood);
}

// A justified text stands where its second point puts it: one centred on its middle, as another maker's writer gives
// it with both points the same, stood with its left end there, half its width off; one aligned between its points
// ran level from the first. Mirrored in a block, a centred text is written forwards centred on its mirrored point,
// where it was moved by its whole width as a text that starts at its point is.
TEST_F(DxfReader, AJustifiedTextStandsWhereItsSecondPointPutsIt) {
  const QByteArray drawing = Dxf({
      {0, "SECTION"}, {2, "BLOCKS"},  {0, "BLOCK"},    {8, "0"},      {2, "LABEL"},  {10, "0"},    {20, "0"},
      {0, "TEXT"},    {8, "0"},       {10, "50"},      {20, "50"},    {40, "2"},     {1, "Lot 7"}, {72, "1"},
      {11, "50"},     {21, "50"},     {73, "2"},       {0, "TEXT"},   {8, "0"},      {10, "0"},    {20, "0"},
      {40, "2"},      {1, "Kerb"},    {72, "2"},       {11, "30"},    {21, "5"},     {73, "1"},    {0, "ENDBLK"},
      {0, "ENDSEC"},  {0, "SECTION"}, {2, "ENTITIES"}, {0, "TEXT"},   {8, "0"},      {10, "50"},   {20, "50"},
      {40, "2"},      {1, "Lot 7"},   {72, "1"},       {11, "50"},    {21, "50"},    {73, "2"},    {0, "TEXT"},
      {8, "0"},       {10, "0"},      {20, "0"},       {40, "2"},     {1, "Kerb"},   {72, "2"},    {11, "30"},
      {21, "5"},      {73, "1"},      {0, "TEXT"},     {8, "0"},      {10, "50"},    {20, "50"},   {40, "2"},
      {1, "Lane"},    {72, "3"},      {11, "70"},      {21, "60"},    {0, "INSERT"}, {8, "0"},     {2, "LABEL"},
      {10, "0"},      {20, "0"},      {41, "-1"},      {0, "ENDSEC"}, {0, "EOF"},
  });
  const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("justified.dxf", drawing));
  ASSERT_EQ(read.elements.size(), 4u) << read.error;
  const auto& mirrored = dynamic_cast<const geometry::CCADBlock&>(*read.elements[3]);
  ASSERT_EQ(mirrored.GetNumElements(), 2);
  const double kerbWidth = read.elements[1]->GetExtents().GetWidth();
  const struct {
    const CCADElement* element;
    geometry::CPoint2D topLeft;
    Qt::Alignment side;
    double degrees;
  } texts[] = {
      {read.elements[0].get(), {50, 51}, Qt::AlignHCenter, 0},
      {read.elements[1].get(), {30, 7}, Qt::AlignRight, 0},
      {read.elements[2].get(), geometry::CPoint2D(50, 50).Traverse(std::atan2(10, 20) + M_PI / 2, 2), Qt::AlignLeft,
       std::atan2(10, 20) * 180 / M_PI},
      // Mirrored in a block, written forwards and still centred on its point.
      {mirrored.GetElement(0), {-50, 51}, Qt::AlignHCenter, 0},
      // One that ends at its point starts there: it covers the mirror image of where it stood.
      {mirrored.GetElement(1), {-30 + kerbWidth, 7}, Qt::AlignRight, 0},
  };
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    SCOPED_TRACE(i);
    const auto& text = dynamic_cast<const geometry::CCADTextExt&>(*texts[i].element);
    EXPECT_NEAR(text.m_Point.GetDistance(texts[i].topLeft), 0, 1e-9);
    EXPECT_EQ(text.GetAlignment() & Qt::AlignHorizontal_Mask, texts[i].side);
    EXPECT_NEAR(std::remainder(text.m_dAngle - texts[i].degrees, 360), 0, 1e-9);
  }
}

// A text in a plane that faces down, or in a block inserted mirrored or stretched, kept the angle it has in its own
// plane: it ran east of its place where the drawing writes it westwards, or at 30 degrees where the stretch turns its
// baseline to 16. Its baseline now goes where the drawing puts it; a mirrored one, which cannot be drawn backwards, is
// written forwards over the same place. Worked by hand, a letter as wide as it is high.
TEST_F(DxfReader, ATextInAMirroredOrStretchedPlaneStandsWhereTheDrawingPutsIt) {
  const QByteArray drawing = Dxf({
      {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},   {8, "0"},        {2, "LABEL"}, {10, "0"},     {20, "0"},
      {0, "TEXT"},    {8, "0"},      {10, "0"},      {20, "0"},       {40, "1"},    {1, "AB"},     {50, "30"},
      {0, "ENDBLK"},  {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "TEXT"},  {8, "0"},      {10, "10"},
      {20, "20"},     {40, "1"},     {1, "AB"},      {210, "0"},      {220, "0"},   {230, "-1"},   {0, "INSERT"},
      {8, "0"},       {2, "LABEL"},  {10, "100"},    {20, "50"},      {41, "-1"},   {0, "INSERT"}, {8, "0"},
      {2, "LABEL"},   {10, "0"},     {20, "300"},    {41, "2"},       {42, "1"},    {0, "ENDSEC"}, {0, "EOF"},
  });
  const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("labels.dxf", drawing));
  ASSERT_EQ(read.elements.size(), 3u) << read.error;
  const auto textOf = [&](int element) -> const geometry::CCADTextExt& {
    const CCADElement& found = *read.elements[element];
    if (const auto* block = dynamic_cast<const geometry::CCADBlock*>(&found))
      return dynamic_cast<const geometry::CCADTextExt&>(*block->GetElement(0));
    return dynamic_cast<const geometry::CCADTextExt&>(found);
  };
  const struct {
    int element;
    geometry::CPoint2D topLeft;
    double angle, height;
  } texts[] = {
      // From (-10, 20) westwards: read eastwards from (-12, 20).
      {0, {-12, 21}, 0, 1},
      // From (100, 50) at 150 degrees: read at -30 from its far end, (98.2679, 51).
      {1, {98.7679, 51.8660}, -30, 1},
      // Stretched twice along x: the baseline (2 cos 30, sin 30) at 16.102 degrees, the top 2 / 1.8028 above it.
      {2, {-0.3077, 301.0659}, 16.1021, 1.1094},
  };
  for (const auto& [element, topLeft, angle, height] : texts) {
    SCOPED_TRACE(element);
    const geometry::CCADTextExt& text = textOf(element);
    EXPECT_NEAR(geometry::CPoint2D(text.m_Point).GetDistance(topLeft), 0, 1e-3);
    EXPECT_NEAR(text.m_dAngle, angle, 1e-3);
    EXPECT_NEAR(text.m_dHeight, height, 1e-3);
  }
}

TEST_F(DxfReader, FindsTheFileWhateverTheCaseOfItsPath) {
  const QString path = test::WriteFile("Jobs/Site.dxf", kDrawing);
  const QString windowsStyle = QString(path).toUpper().replace('/', '\\');
  EXPECT_EQ(m_plugin.ReadAll(windowsStyle).elements.size(), 9u);
}

TEST_F(DxfReader, RefusesAMissingOrDamagedFile) {
  EXPECT_EQ(m_plugin.ReadAll(QDir::tempPath() + "/none.dxf").error, kCannotOpen);
  EXPECT_EQ(m_plugin.FF().fileOpen({}), imaging::kNoFile);

  QByteArray notANumber = kDrawing;
  notANumber.replace("200.25", "200,25");
  QByteArray badCode = kDrawing;
  badCode.replace("\r\n38\r\n", "\r\nX8\r\n");
  QByteArray flagPastAnInt = kDrawing;
  flagPastAnInt.replace("\r\n70\r\n1\r\n", "\r\n70\r\n4294967297\r\n");
  QByteArray colourPastAnInt = kDrawing;
  colourPastAnInt.replace("\r\n62\r\n3\r\n", "\r\n62\r\n-2147483649\r\n");
  QByteArray lowestColour = kDrawing;
  lowestColour.replace("\r\n62\r\n1\r\n", "\r\n62\r\n-2147483648\r\n");
  QByteArray noSeqend = kDrawing;
  noSeqend.replace("0\r\nSEQEND\r\n8\r\nKERBS\r\n", "");
  // A polyline that lost a vertex, and a block that lost its definition, would be drawn without them.
  QByteArray vertexLost = kDrawing;
  vertexLost.replace("10\r\n10\r\n20\r\n0\r\n10\r\n10\r\n20\r\n10\r\n", "10\r\n10\r\n20\r\n10\r\n");
  QByteArray blockLost = kDrawing;
  blockLost.replace("2\r\nMARK\r\n10\r\n100\r\n", "2\r\nMARKS\r\n10\r\n100\r\n");
  const std::map<const char*, QByteArray> damaged{
      {"a polyline of fewer vertices than it says", vertexLost},
      {"an insert of a block that the file lacks", blockLost},
      {"a decimal comma", notANumber},
      {"a group code that is no number", badCode},
      {"vertices without their end", noSeqend},
      {"a flag past any integer", flagPastAnInt},
      {"a colour past any integer", colourPastAnInt},
      {"the lowest integer as a layer's colour", lowestColour},
      {"no entities", Dxf({{0, "SECTION"}, {2, "HEADER"}, {0, "ENDSEC"}, {0, "EOF"}})},
      {"binary", QByteArray("Binary DXF\r\n\x1a\0", 14) + QByteArray(200, '\x07')},
      {"empty", {}},
  };
  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("bad.dxf", bytes));
    EXPECT_EQ(read.handle, imaging::kNoFile);
    EXPECT_EQ(read.error, kNotUnderstood);
  }
}

/// A point at the east given.
QByteArray PointAt(const QByteArray& east) {
  return Dxf({{0, "POINT"}, {8, "0"}, {10, east.constData()}, {20, "0"}});
}

/// Blocks B1 to B`levels`: B1 holds `copies` leaves (points unless told), and each further block inserts the one before
/// it `copies` times. The drawing inserts the last block once, and so places `copies` to the power of `levels` leaves.
QByteArray NestedInserts(int levels, int copies, const std::function<QByteArray(const QByteArray&)>& leaf = PointAt) {
  QByteArray text = Dxf({{0, "SECTION"}, {2, "BLOCKS"}});
  for (int level = 1; level <= levels; ++level) {
    const QByteArray name = "B" + QByteArray::number(level);
    const QByteArray inner = "B" + QByteArray::number(level - 1);
    text += Dxf({{0, "BLOCK"}, {8, "0"}, {2, name.constData()}, {70, "0"}, {10, "0"}, {20, "0"}});
    for (int copy = 0; copy < copies; ++copy) {
      const QByteArray east = QByteArray::number(copy);
      text += level == 1 ? leaf(east)
                         : Dxf({{0, "INSERT"}, {8, "0"}, {2, inner.constData()}, {10, east.constData()}, {20, "0"}});
    }
    text += Dxf({{0, "ENDBLK"}, {8, "0"}});
  }
  const QByteArray last = "B" + QByteArray::number(levels);
  return text + Dxf({{0, "ENDSEC"},
                     {0, "SECTION"},
                     {2, "ENTITIES"},
                     {0, "INSERT"},
                     {8, "TREES"},
                     {2, last.constData()},
                     {10, "0"},
                     {20, "0"},
                     {0, "ENDSEC"},
                     {0, "EOF"}});
}

std::size_t CountPoints(const CCADElement& element) {
  const auto* block = dynamic_cast<const geometry::CCADBlock*>(&element);
  if (!block) return 1;
  std::size_t count = 0;
  for (int i = 0; i < block->GetNumElements(); ++i) count += CountPoints(*block->GetElement(i));
  return count;
}

TEST_F(DxfReader, InsertsThatMultiplyPastAnyRealDrawingAreRefusedBeforeTheyAreMade) {
  // A block of a point that inserts itself twice, a few hundred bytes, is expanded eight levels deep.
  const QByteArray selfInserting = Dxf({
      {0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {8, "0"},      {2, "A"},       {70, "0"},       {10, "0"},
      {20, "0"},      {0, "POINT"},  {8, "0"},     {10, "0"},     {20, "0"},      {0, "INSERT"},   {8, "0"},
      {2, "A"},       {10, "1"},     {20, "0"},    {0, "INSERT"}, {8, "0"},       {2, "A"},        {10, "0"},
      {20, "1"},      {0, "ENDBLK"}, {8, "0"},     {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"},
      {8, "0"},       {2, "A"},      {10, "0"},    {20, "0"},     {0, "ENDSEC"},  {0, "EOF"},
  });
  // As it stands it places 255 points in eight levels of blocks.
  const test::PluginModule::Read small = m_plugin.ReadAll(test::WriteFile("small.dxf", selfInserting));
  ASSERT_EQ(small.elements.size(), 1u);
  EXPECT_EQ(CountPoints(*small.elements[0]), 255u);

  QByteArray tenfold = selfInserting;
  for (int copy = 0; copy < 12; ++copy) {
    tenfold.replace("0\r\nENDBLK", "0\r\nINSERT\r\n8\r\n0\r\n2\r\nA\r\n10\r\n2\r\n20\r\n2\r\n0\r\nENDBLK");
  }
  // A grid of columns and rows places its block once at each, an empty block too: one of two billion by two billion
  // held the reader for ever.
  const auto grid = [](const char* block) {
    return Dxf({{0, "SECTION"}, {2, "BLOCKS"},  {0, "BLOCK"},       {8, "0"},           {2, "E"},      {10, "0"},
                {20, "0"},      {0, block},     {8, "0"},           {10, "0"},          {20, "0"},     {0, "ENDBLK"},
                {0, "ENDSEC"},  {0, "SECTION"}, {2, "ENTITIES"},    {0, "INSERT"},      {8, "0"},      {2, "E"},
                {10, "0"},      {20, "0"},      {70, "2000000000"}, {71, "2000000000"}, {0, "ENDSEC"}, {0, "EOF"}});
  };
  const std::map<const char*, QByteArray> multiplying{
      {"nine levels of ten", NestedInserts(9, 10)},
      {"a block that inserts itself fourteen times", tenfold},
      {"a grid of points", grid("POINT")},
      {"a grid of nothing", grid("ENDBLK")},
  };
  for (const auto& [what, bytes] : multiplying) {
    SCOPED_TRACE(what);
    const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("multiplied.dxf", bytes));
    EXPECT_EQ(read.handle, imaging::kNoFile);
    EXPECT_EQ(read.error, kNotUnderstood);
  }

  // A site plan with a thousand trees of a thousand points each is read whole.
  const test::PluginModule::Read plan = m_plugin.ReadAll(test::WriteFile("plan.dxf", NestedInserts(2, 1000)));
  ASSERT_EQ(plan.elements.size(), 1u);
  EXPECT_EQ(CountPoints(*plan.elements[0]), 1'000'000u);
}

/// One light polyline of `vertices` vertices running east from the east given.
QByteArray PolylineAt(const QByteArray& east, int vertices) {
  QByteArray text = Dxf({{0, "LWPOLYLINE"}, {8, "0"}, {90, QByteArray::number(vertices).constData()}, {70, "0"}});
  for (int vertex = 0; vertex < vertices; ++vertex) {
    const QByteArray x = QByteArray::number(east.toInt() * 1000 + vertex);
    text += Dxf({{10, x.constData()}, {20, "0"}});
  }
  return text;
}

/// A hatch of one path of `count` vertices running east from the east given, or of as many half circles.
QByteArray HatchAt(const QByteArray& east, int count, bool ofArcs = false) {
  const QByteArray number = QByteArray::number(count);
  QByteArray text = Dxf({{0, "HATCH"},
                         {8, "0"},
                         {10, "0"},
                         {20, "0"},
                         {30, "0"},
                         {2, "SOLID"},
                         {70, "1"},
                         {71, "0"},
                         {91, "1"},
                         {92, ofArcs ? "1" : "2"}});
  text += ofArcs ? Dxf({{93, number.constData()}}) : Dxf({{72, "0"}, {73, "1"}, {93, number.constData()}});
  for (int vertex = 0; vertex < count; ++vertex) {
    const QByteArray x = QByteArray::number(east.toInt() * 1000 + vertex);
    text += ofArcs ? Dxf({{72, "2"}, {10, x.constData()}, {20, "0"}, {40, "0.5"}, {50, "0"}, {51, "180"}, {73, "1"}})
                   : Dxf({{10, x.constData()}, {20, "0"}});
  }
  return text + Dxf({{97, "0"}, {75, "0"}, {76, "1"}, {98, "0"}});
}

/// A spline through `count` points, given by them alone, running east from the east given.
QByteArray FitSplineAt(const QByteArray& east, int count) {
  QByteArray text = Dxf({{0, "SPLINE"}, {8, "0"}, {70, "8"}, {71, "3"}, {74, QByteArray::number(count).constData()}});
  for (int vertex = 0; vertex < count; ++vertex) {
    const QByteArray x = QByteArray::number(east.toInt() * 1000 + vertex);
    text += Dxf({{11, x.constData()}, {21, "0"}, {31, "0"}});
  }
  return text;
}

std::size_t CountVertices(const CCADElement& element) {
  if (const auto* block = dynamic_cast<const geometry::CCADBlock*>(&element)) {
    std::size_t count = 0;
    for (int i = 0; i < block->GetNumElements(); ++i) count += CountVertices(*block->GetElement(i));
    return count;
  }
  const auto* polyline = dynamic_cast<const geometry::CCADPolyline*>(&element);
  return polyline ? static_cast<std::size_t>(polyline->m_Polyline.GetNumPoints()) : 0;
}

TEST_F(DxfReader, InsertsAreBoundedByTheVerticesTheyMakeAndByTheBlockAsLastDefined) {
  // A block of one polyline of 6,000 vertices, placed a thousand times in three levels of ten, makes six million
  // vertices from a file of 1 MB.
  const auto longLine = [](const QByteArray& east) { return PolylineAt(east, 6000); };
  const QByteArray manyVertices = NestedInserts(3, 10, longLine);

  // B3 is a point when the first entities insert it, and then, defined again, three levels of 200: eight million.
  const QByteArray redefined =
      Dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},  {8, "0"},       {2, "B3"},       {70, "0"},
           {10, "0"},      {20, "0"},     {0, "POINT"},  {8, "0"},       {10, "0"},       {20, "0"},
           {0, "ENDBLK"},  {8, "0"},      {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"},
           {8, "0"},       {2, "B3"},     {10, "0"},     {20, "0"},      {0, "ENDSEC"}}) +
      NestedInserts(3, 200);
  // Four hundred polylines of a thousand half circles each are drawn by their vertices, or, stretched or tilted, by the
  // twenty chords of each half circle: eight million points. They were counted by their vertices alone.
  const auto bulged = [](const QByteArray& east) {
    return PolylineAt(east, 1000).replace("\r\n20\r\n0\r\n", "\r\n20\r\n0\r\n42\r\n1\r\n");
  };
  const QByteArray halfCircles = NestedInserts(2, 20, bulged);
  // As are hatches whose path is such a polyline, each closing on its first vertex.
  const auto bulgedHatch = [](const QByteArray& east) {
    return HatchAt(east, 1000)
        .replace("\r\n72\r\n0\r\n", "\r\n72\r\n1\r\n")
        .replace("\r\n20\r\n0\r\n", "\r\n20\r\n0\r\n42\r\n1\r\n");
  };
  const QByteArray halfCircleHatches = NestedInserts(2, 20, bulgedHatch);
  const QByteArray kPlaced = "8\r\nTREES\r\n";
  for (const auto& [bytes, vertices] : {std::pair{halfCircles, 1000u}, {halfCircleHatches, 1001u}}) {
    const test::PluginModule::Read flat = m_plugin.ReadAll(test::WriteFile("plan.dxf", bytes));
    ASSERT_EQ(flat.elements.size(), 1u) << flat.error;
    EXPECT_EQ(CountVertices(*flat.elements[0]), 20u * 20u * vertices);
  }

  // A hatch of 300 half circles is drawn by 6,300 points, placed a thousand times in the same way. Hatches and splines
  // through points were counted as one part each: such a file of 40 kB held 8 GB.
  const std::map<const char*, QByteArray> multiplying{
      {"many vertices", manyVertices},
      {"a block defined again", redefined},
      {"hatches of many vertices", NestedInserts(3, 10, [](const QByteArray& east) { return HatchAt(east, 6000); })},
      {"hatches of many arcs", NestedInserts(3, 10, [](const QByteArray& east) { return HatchAt(east, 300, true); })},
      {"splines through many points",
       NestedInserts(3, 10, [](const QByteArray& east) { return FitSplineAt(east, 6000); })},
      {"stretched polylines of many arcs",
       QByteArray(halfCircles).replace(kPlaced, kPlaced + "41\r\n1\r\n42\r\n2\r\n")},
      {"tilted polylines of many arcs",
       QByteArray(halfCircles).replace(kPlaced, kPlaced + "210\r\n0.6\r\n220\r\n0\r\n230\r\n0.8\r\n")},
      {"stretched hatches of many arcs",
       QByteArray(halfCircleHatches).replace(kPlaced, kPlaced + "41\r\n1\r\n42\r\n2\r\n")},
      {"tilted hatches of many arcs",
       QByteArray(halfCircleHatches).replace(kPlaced, kPlaced + "210\r\n0.6\r\n220\r\n0\r\n230\r\n0.8\r\n")},
  };
  for (const auto& [what, bytes] : multiplying) {
    SCOPED_TRACE(what);
    const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("multiplied.dxf", bytes));
    EXPECT_EQ(read.handle, imaging::kNoFile);
    EXPECT_EQ(read.error, kNotUnderstood);
  }

  // A thousand symbols of a hundred vertices each are read whole.
  const auto symbol = [](const QByteArray& east) { return PolylineAt(east, 100); };
  const test::PluginModule::Read plan = m_plugin.ReadAll(test::WriteFile("plan.dxf", NestedInserts(2, 32, symbol)));
  ASSERT_EQ(plan.elements.size(), 1u);
  EXPECT_EQ(CountVertices(*plan.elements[0]), 32u * 32u * 100u);
  // As are as many hatches, each closing on its first vertex, and splines through a hundred points, each of their 99
  // spans drawn by 16 chords.
  const std::pair<std::function<QByteArray(const QByteArray&)>, std::size_t> symbols[]{
      {[](const QByteArray& east) { return HatchAt(east, 100); }, 101},
      {[](const QByteArray& east) { return FitSplineAt(east, 100); }, 99 * 16 + 1}};
  for (const auto& [leaf, vertices] : symbols) {
    const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("plan.dxf", NestedInserts(2, 32, leaf)));
    ASSERT_EQ(read.elements.size(), 1u) << read.error;
    EXPECT_EQ(CountVertices(*read.elements[0]), 32u * 32u * vertices);
  }
}

TEST_F(DxfReader, ElementsReachingFartherThanAnyDrawingArePassedOver) {
  const QByteArray text = Dxf({
      {0, "SECTION"},   {2, "BLOCKS"},  {0, "BLOCK"},    {8, "0"},      {2, "MARK"},   {70, "0"},     {10, "0"},
      {20, "0"},        {0, "POINT"},   {8, "0"},        {10, "10"},    {20, "10"},    {0, "ENDBLK"}, {8, "0"},
      {0, "ENDSEC"},    {0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"},  {8, "0"},      {10, "5"},     {20, "6"},
      {0, "ARC"},       {8, "0"},       {10, "1"},       {20, "2"},     {40, "1e308"}, {50, "0"},     {51, "90"},
      {0, "CIRCLE"},    {8, "0"},       {10, "1"},       {20, "2"},     {40, "1e308"}, {0, "INSERT"}, {8, "0"},
      {2, "MARK"},      {10, "0"},      {20, "0"},       {41, "1e308"}, {42, "1e308"}, {0, "LINE"},   {8, "0"},
      {10, "-1.7e308"}, {20, "0"},      {11, "1.7e308"}, {21, "0"},     {0, "ENDSEC"}, {0, "EOF"},
  });
  const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("far.dxf", text));
  ASSERT_GE(read.handle, 0);
  ASSERT_EQ(read.elements.size(), 1u);
  EXPECT_EQ(read.elements[0]->GetType(), CAD_TYPE::CAD_POINT);
}

/// A drawing of the entities given, and a point on layer OK after them.
QByteArray EntitiesDrawing(const QByteArray& entities) {
  return Dxf({{0, "SECTION"}, {2, "ENTITIES"}}) + entities +
         Dxf({{0, "POINT"}, {8, "OK"}, {10, "1"}, {20, "1"}, {0, "ENDSEC"}, {0, "EOF"}});
}

// A hatch of more paths, or a hatch path or polyface mesh of more vertices, edges or faces than it counts was drawn
// without those past the count, and a mesh, spline or leader of fewer than it counts without those it lost, all
// without a word.
TEST_F(DxfReader, AHatchMeshSplineOrLeaderOfOtherCountsThanItSaysIsRefused) {
  const auto triangle = [](const char* vertices, const char* paths = "1", int written = 1) {
    QByteArray hatch =
        Dxf({{0, "HATCH"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {2, "SOLID"}, {70, "1"}, {71, "0"}, {91, paths}});
    for (int path = 0; path < written; ++path) {
      hatch += Dxf({{92, "2"},
                    {72, "0"},
                    {73, "1"},
                    {93, vertices},
                    {10, "0"},
                    {20, "0"},
                    {10, "10"},
                    {20, "0"},
                    {10, "10"},
                    {20, "10"},
                    {97, "0"}});
    }
    return hatch + Dxf({{75, "0"}, {76, "1"}, {98, "0"}});
  };
  const auto leader = [](const char* vertices) {
    return Dxf({{0, "LEADER"}, {8, "0"}, {76, vertices}, {10, "0"}, {20, "0"}, {10, "10"}, {20, "10"}});
  };
  const auto edges = [](const char* count) {
    return Dxf({{0, "HATCH"}, {8, "0"},  {10, "0"}, {20, "0"},   {30, "0"}, {2, "SOLID"}, {70, "1"},
                {71, "0"},    {91, "1"}, {92, "1"}, {93, count}, {72, "1"}, {10, "0"},    {20, "0"},
                {11, "10"},   {21, "0"}, {72, "1"}, {10, "10"},  {20, "0"}, {11, "10"},   {21, "10"},
                {97, "0"},    {75, "0"}, {76, "1"}, {98, "0"}});
  };
  const auto polyface = [](const char* vertices, const char* faces) {
    QByteArray mesh = Dxf({{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "64"}, {71, vertices}, {72, faces}});
    for (const auto& [x, y] : {std::pair{"0", "0"}, {"10", "0"}, {"10", "10"}}) {
      mesh += Dxf({{0, "VERTEX"}, {8, "0"}, {10, x}, {20, y}, {70, "192"}});
    }
    return mesh + Dxf({{0, "VERTEX"},
                       {8, "0"},
                       {10, "0"},
                       {20, "0"},
                       {70, "128"},
                       {71, "1"},
                       {72, "2"},
                       {73, "3"},
                       {0, "SEQEND"}});
  };
  // Of degree 2 through four control points from (0, 0) to (10, 10); lost, the last control point and an inner knot.
  const auto spline = [](bool lost) {
    QByteArray curve = Dxf({{0, "SPLINE"}, {8, "0"}, {71, "2"}, {72, "7"}, {73, "4"}});
    for (const char* knot : {"0", "0", "0", "0.5", "1", "1", "1"}) {
      if (!lost || knot != std::string_view("0.5")) curve += Dxf({{40, knot}});
    }
    for (const auto& [x, y] : {std::pair{"0", "0"}, {"10", "0"}, {"0", "10"}, {"10", "10"}}) {
      if (!lost || x != std::string_view("10") || y != std::string_view("10")) curve += Dxf({{10, x}, {20, y}});
    }
    return curve;
  };
  // As the counts stand, each is drawn whole.
  for (const QByteArray& whole : {triangle("3"), triangle("3", "2", 2), edges("2"), polyface("3", "1"),
                                  polyface("0", "0"), spline(false), leader("2")}) {
    const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("counted.dxf", EntitiesDrawing(whole)));
    ASSERT_EQ(read.elements.size(), 2u) << read.error;
    EXPECT_EQ(read.elements[0]->GetExtents(), geometry::CRect2D(0, 10, 0, 10));
  }
  const std::map<const char*, QByteArray> lying{
      {"a hatch path of a vertex past its count", triangle("2")},
      {"a hatch path of an edge past its count", edges("1")},
      {"a polyface mesh of a vertex past its count", polyface("2", "1")},
      {"a polyface mesh that lost a vertex", polyface("4", "1")},
      {"a polyface mesh that lost a face", polyface("3", "2")},
      {"a spline that lost a control point and its knot", spline(true)},
      {"a hatch path of flags past any integer", edges("2").replace("92\r\n1\r\n", "92\r\n1e300\r\n")},
      {"a hatch of a path past its count", triangle("3", "1", 2)},
      {"a hatch that lost a path", triangle("3", "2", 1)},
      {"a hatch's arc edge that lost its centre",
       edges("2").replace("72\r\n1\r\n10\r\n10\r\n20\r\n0\r\n11\r\n10\r\n21\r\n10\r\n",
                          "72\r\n2\r\n40\r\n5\r\n50\r\n0\r\n51\r\n90\r\n73\r\n1\r\n")},
      {"a leader that lost a vertex", leader("3")},
      {"a leader of a vertex past its count", leader("1")},
  };
  for (const auto& [what, entities] : lying) {
    SCOPED_TRACE(what);
    const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("lying.dxf", EntitiesDrawing(entities)));
    EXPECT_EQ(read.handle, imaging::kNoFile);
    EXPECT_EQ(read.error, kNotUnderstood);
  }
}

// A vertex or point that lost the group of its y, or of its x, was drawn at 0 on that axis: a spike to the grid's
// origin, kilometres from the drawing, without a word.
TEST_F(DxfReader, APointThatLostOneOfItsPlanCoordinatesIsRefused) {
  // Each runs from (0, 7) to (10, 7); the second point's y and x are written as no other group is, to be lost.
  const struct {
    const char* what;
    QByteArray whole;
    const char* y;
    const char* x;
  } entities[] = {
      {"a line", Dxf({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "7"}, {11, "10"}, {21, "7.0"}}), "21\r\n7.0", "11\r\n10"},
      {"a light polyline",
       Dxf({{0, "LWPOLYLINE"}, {8, "0"}, {90, "2"}, {70, "0"}, {10, "0"}, {20, "7"}, {10, "10"}, {20, "7.0"}}),
       "20\r\n7.0", "10\r\n10"},
      {"a polyline's vertex",
       Dxf({{0, "POLYLINE"},
            {8, "0"},
            {66, "1"},
            {70, "0"},
            {0, "VERTEX"},
            {8, "0"},
            {10, "0"},
            {20, "7"},
            {0, "VERTEX"},
            {8, "0"},
            {10, "10"},
            {20, "7.0"},
            {0, "SEQEND"}}),
       "20\r\n7.0", "10\r\n10"},
      {"a spline's fit points",
       Dxf({{0, "SPLINE"}, {8, "0"}, {70, "8"}, {71, "3"}, {74, "2"}, {11, "0"}, {21, "7"}, {11, "10"}, {21, "7.0"}}),
       "21\r\n7.0", "11\r\n10"},
      {"a leader's vertices", Dxf({{0, "LEADER"}, {8, "0"}, {76, "2"}, {10, "0"}, {20, "7"}, {10, "10"}, {20, "7.0"}}),
       "20\r\n7.0", "10\r\n10"},
  };
  for (const auto& [what, whole, y, x] : entities) {
    SCOPED_TRACE(what);
    const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("whole.dxf", EntitiesDrawing(whole)));
    ASSERT_EQ(read.elements.size(), 2u) << read.error;
    EXPECT_EQ(read.elements[0]->GetExtents(), geometry::CRect2D(0, 10, 7, 7));
    for (const char* lost : {y, x}) {
      const QByteArray damaged = QByteArray(whole).replace(QByteArray(lost) + "\r\n", "");
      ASSERT_NE(damaged, whole);
      const test::PluginModule::Read refused = m_plugin.ReadAll(test::WriteFile("lost.dxf", EntitiesDrawing(damaged)));
      EXPECT_EQ(refused.handle, imaging::kNoFile) << lost;
      EXPECT_EQ(refused.error, kNotUnderstood) << lost;
    }
  }
}

// A circle or arc that lost its radius was drawn as a dot or passed over, an arc that lost an angle ran from or to
// east, and an ellipse that lost its ratio was drawn as a circle, or lost its axis and was passed over, all without a
// word.
TEST_F(DxfReader, ACurveThatLostAGroupThatShapesItIsRefused) {
  const QByteArray circle = Dxf({{0, "CIRCLE"}, {8, "0"}, {10, "5"}, {20, "5"}, {40, "2"}});
  const QByteArray arc = Dxf({{0, "ARC"}, {8, "0"}, {10, "5"}, {20, "5"}, {40, "2"}, {50, "30"}, {51, "120"}});
  const QByteArray ellipse = Dxf({{0, "ELLIPSE"},
                                  {8, "0"},
                                  {10, "5"},
                                  {20, "5"},
                                  {11, "4"},
                                  {21, "0"},
                                  {40, "0.5"},
                                  {41, "0"},
                                  {42, "6.283185307179586"}});
  for (const QByteArray& whole : {circle, arc, ellipse}) {
    const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("whole.dxf", EntitiesDrawing(whole)));
    ASSERT_EQ(read.elements.size(), 2u) << whole.toStdString();
  }
  const struct {
    const char* what;
    QByteArray entity;
    const char* lost;
  } damaged[] = {
      {"a circle's radius", circle, "40\r\n2\r\n"},     {"an arc's radius", arc, "40\r\n2\r\n"},
      {"an arc's start", arc, "50\r\n30\r\n"},          {"an arc's end", arc, "51\r\n120\r\n"},
      {"an ellipse's ratio", ellipse, "40\r\n0.5\r\n"}, {"an ellipse's axis", ellipse, "11\r\n4\r\n21\r\n0\r\n"},
  };
  for (const auto& [what, entity, lost] : damaged) {
    SCOPED_TRACE(what);
    const QByteArray without = QByteArray(entity).replace(lost, "");
    ASSERT_NE(without, entity);
    const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("lost.dxf", EntitiesDrawing(without)));
    EXPECT_EQ(read.handle, imaging::kNoFile);
    EXPECT_EQ(read.error, kNotUnderstood);
  }
}

// A spline given only by the points it passes through was drawn by the chords between them, up to 1.9 m off the curve
// through points 10 m apart. Worked by hand: through (-10, 0), (0, 10) and (10, 0), leaving west to east at 45° up and
// arriving at 45° down, the cubic over chords of 10√2 m gives the middle one the direction (1, 0), which puts the
// middle of the first span at (-5, 6.25). Without directions, the points on the curve come from an independent DXF
// library.
TEST_F(DxfReader, ASplineThroughPointsIsDrawnAsTheCurveThroughThem) {
  const QByteArray arch = Dxf({{0, "SPLINE"}, {8, "0"},   {70, "8"},  {71, "3"},  {74, "3"},   {12, "1"}, {22, "1"},
                               {32, "0"},     {13, "1"},  {23, "-1"}, {33, "0"},  {11, "-10"}, {21, "0"}, {31, "0"},
                               {11, "0"},     {21, "10"}, {31, "0"},  {11, "10"}, {21, "0"},   {31, "0"}});
  QByteArray zigzag = Dxf({{0, "SPLINE"}, {8, "0"}, {70, "8"}, {71, "3"}, {74, "5"}});
  for (const auto& [x, y] : {std::pair{"0", "0"}, {"10", "10"}, {"20", "0"}, {"30", "10"}, {"40", "0"}}) {
    zigzag += Dxf({{11, x}, {21, y}, {31, "0"}});
  }
  const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("fitted.dxf", EntitiesDrawing(arch + zigzag)));
  ASSERT_EQ(read.elements.size(), 3u) << read.error;
  const geometry::CPolyline& arched = *read.elements[0]->GetPoints();
  EXPECT_NEAR(arched.DistanceTo({-5, 6.25}), 0, 1e-9);
  EXPECT_EQ(arched.GetPointFirst().Plan(), geometry::CPoint2D(-10, 0));
  EXPECT_EQ(arched.GetPointLast().Plan(), geometry::CPoint2D(10, 0));
  constexpr double kChords = 0.03;  // a chord's sagitta at their density
  const geometry::CPoint2D onTheCurve[] = {{1.4959, 2.7603},  {4.4093, 6.9764},  {12.1512, 8.5552},
                                           {15.1969, 4.6047}, {20.0000, 0.0000}, {24.8031, 4.6047},
                                           {27.8488, 8.5552}, {35.5907, 6.9764}, {38.5041, 2.7603}};
  for (const geometry::CPoint2D& point : onTheCurve) {
    EXPECT_LT(read.elements[1]->GetPoints()->DistanceTo(point), kChords) << point.x() << ", " << point.y();
  }
}

// A closed spline given only by the points it passes through was drawn open, without the span from its last point
// back to its first. Through eight points of a circle of 10 m, whether or not the writer gives the first point again
// at the end, the curve runs on round the whole circle and closes on its first point, as near the circle across the
// join as elsewhere. Worked by hand: through points 45° apart the cubics over their chords h of 7.654 m leave each
// point at 1.024 times the chord's pace (6 cos 22.5° / (4 + 2 cos 45°)), which puts the middle of each span
// r cos 22.5° + h / 4 × 1.024 sin 22.5° = 9.9885 m from the centre, 1.2 cm inside the circle.
TEST_F(DxfReader, AClosedSplineThroughPointsIsDrawnRoundToItsFirstPoint) {
  constexpr double kRadius = 10;
  constexpr int kPoints = 8;
  constexpr double kOffTheCircle = 0.013;
  const auto ring = [&](bool firstAgain) {
    QByteArray spline =
        Dxf({{0, "SPLINE"}, {8, "0"}, {70, "9"}, {71, "3"}, {74, QByteArray::number(kPoints + firstAgain)}});
    for (int i = 0; i < kPoints + firstAgain; ++i) {
      const double angle = 2 * std::numbers::pi * i / kPoints;
      spline += Dxf({{11, QByteArray::number(kRadius * std::cos(angle), 'f', 9)},
                     {21, QByteArray::number(kRadius * std::sin(angle), 'f', 9)},
                     {31, "0"}});
    }
    return spline;
  };
  const test::PluginModule::Read read =
      m_plugin.ReadAll(test::WriteFile("pond.dxf", EntitiesDrawing(ring(false) + ring(true))));
  ASSERT_EQ(read.elements.size(), 3u) << read.error;
  for (std::size_t spline = 0; spline < 2; ++spline) {
    SCOPED_TRACE(spline);
    const geometry::CPolyline& curve = *read.elements[spline]->GetPoints();
    EXPECT_NEAR(curve.GetPointFirst().Plan().GetDistance(curve.GetPointLast().Plan()), 0, 1e-9);
    for (int degree = 0; degree < 360; degree += 5) {
      const double angle = degree * std::numbers::pi / 180;
      const geometry::CPoint2D onTheCircle(kRadius * std::cos(angle), kRadius * std::sin(angle));
      EXPECT_LT(curve.DistanceTo(onTheCircle), kOffTheCircle) << degree << "°";
    }
    for (int i = 0; i < curve.GetNumPoints(); ++i) {
      EXPECT_NEAR(curve.GetPoint(i).Plan().GetDistance({0, 0}), kRadius, kOffTheCircle) << i;
    }
  }
}

// A closed spline through only three or four points was drawn up to 3 cm off its curve: the direction at its first
// point came from a curve through the ring's points once round, whose own guessed ends still swayed it. The curve is
// the closed cubic through the points, as smooth at the join as elsewhere, whose middles of spans it passes. Worked by
// hand for the square of 10 m: by its symmetry each point is left in the direction from the point before it to the
// one after, at 3 / 40 of that chord, which puts the middle of the first span 10 / 8 × 1.5 = 1.875 m south of it.
// The triangle's from an independent periodic cubic spline over the chords (NumPy).
TEST_F(DxfReader, AClosedSplineThroughFewPointsIsTheClosedCurveThroughThem) {
  constexpr double kOnTheCurve = 0.0005;
  const struct {
    std::vector<geometry::CPoint2D> ring;
    std::vector<geometry::CPoint2D> middles;
  } cases[] = {
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{5, -1.875}, {11.875, 5}, {5, 11.875}, {-1.875, 5}}},
      {{{0, 0}, {20, 0}, {10, 15}}, {{10, -4.3016}, {18.3802, 9.4387}, {1.6198, 9.4387}}},
  };
  for (const auto& [ring, middles] : cases) {
    QByteArray spline =
        Dxf({{0, "SPLINE"}, {8, "0"}, {70, "9"}, {71, "3"}, {74, QByteArray::number(qsizetype(ring.size()))}});
    for (const geometry::CPoint2D& point : ring) {
      spline += Dxf({{11, QByteArray::number(point.x())}, {21, QByteArray::number(point.y())}, {31, "0"}});
    }
    const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("lot.dxf", EntitiesDrawing(spline)));
    ASSERT_EQ(read.elements.size(), 2u) << read.error;
    for (const geometry::CPoint2D& middle : middles) {
      EXPECT_LT(read.elements[0]->GetPoints()->DistanceTo(middle), kOnTheCurve) << middle.x() << ", " << middle.y();
    }
  }
}

// The entities of a layout's sheet, its frame and title block, stand in the entities of the file flagged as on paper,
// in the sheet's own coordinates: they were drawn with the model, at the grid's origin, far from the site.
TEST_F(DxfReader, ALayoutsSheetIsNotDrawnWithTheModel) {
  const QByteArray drawing = EntitiesDrawing(Dxf({
      {0, "LINE"}, {8, "KERB"}, {10, "500000"}, {20, "5300000"}, {11, "500100"}, {21, "5300000"}, {0, "LINE"},
      {8, "0"},    {67, "1"},   {10, "0"},      {20, "0"},       {11, "420"},    {21, "297"},     {0, "TEXT"},
      {8, "0"},    {67, "1"},   {10, "10"},     {20, "10"},      {40, "5"},      {1, "Sheet 1"},  {0, "LINE"},
      {8, "KERB"}, {67, "0"},   {10, "500000"}, {20, "5300010"}, {11, "500100"}, {21, "5300010"},
  }));
  const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("sheet.dxf", drawing));
  ASSERT_EQ(read.elements.size(), 3u) << read.error;
  EXPECT_EQ(read.elements[0]->GetExtents(), geometry::CRect2D(500000, 500100, 5300000, 5300000));
  EXPECT_EQ(read.elements[1]->GetExtents(), geometry::CRect2D(500000, 500100, 5300010, 5300010));
}

// A file of an older version holds its texts and names in the code page that its header names, not in UTF-8: read as
// Latin-1, central European letters, Cyrillic and the euro sign of the western code page showed as other characters.
TEST_F(DxfReader, TextsAndLayersAreReadInTheCodePageThatTheHeaderNames) {
  const struct {
    const char* codePage;
    QByteArray written;
    const char16_t* shown;
  } files[] = {
      {"ANSI_1250",
       "ul. \xA3\xF3"
       "dzka",
       u"ul. \u0141\u00F3dzka"},
      {"ANSI_1251", "\xD0\xE5\xEA\xE0", u"\u0420\u0435\u043A\u0430"},
      {"ANSI_1252", "5 \x80 \x96 \xE9", u"5 \u20AC \u2013 \u00E9"},
      {"DOS850", "\x82t\x82", u"\u00E9t\u00E9"},
      // UTF-8, as newer versions write whatever their header says, and Latin-1 without a code page.
      {"ANSI_1252",
       "Stra\xC3\x9F"
       "e",
       u"Stra\u00DFe"},
      {nullptr, "\xE9t\xE9", u"\u00E9t\u00E9"},
  };
  for (const auto& [codePage, written, shown] : files) {
    SCOPED_TRACE(written.toStdString());
    QByteArray drawing;
    if (codePage) {
      drawing = Dxf({{0, "SECTION"}, {2, "HEADER"}, {9, "$DWGCODEPAGE"}, {3, codePage}, {0, "ENDSEC"}});
    }
    drawing += TextOnItsLayer(written.constData());
    const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("coded.dxf", drawing));
    ASSERT_EQ(read.elements.size(), 1u) << read.error;
    EXPECT_EQ(read.elements[0]->GetText(), QString::fromUtf16(shown));
    EXPECT_EQ(read.elements[0]->GetLayerName(), QString::fromUtf16(shown));
  }
}

// A release before 2007 is in the code page that its header names even where its bytes also form UTF-8, as "VÝŠKA" and
// "PÓŁNOC" of the central European code page do: they were read as UTF-8, "V\u074AKA" and "P\u04E3NOC". A later
// release, or a header that gives none, is UTF-8 where its bytes are, as drawings without a code page were written.
TEST_F(DxfReader, AnOlderReleaseIsReadInItsCodePageWhereItsBytesAlsoFormUtf8) {
  const struct {
    const char* release;
    const char* codePage;
    QByteArray written;
    const char16_t* shown;
  } files[] = {
      {"AC1009", "ANSI_1250", "V\xDD\x8AKA", u"V\u00DD\u0160KA"},
      {"AC1015", "ANSI_1250", "P\xD3\xA3NOC", u"P\u00D3\u0141NOC"},
      {"AC1021", "ANSI_1250", "V\xC3\x9D\xC5\xA0KA", u"V\u00DD\u0160KA"},
      {"AC1009", nullptr, "V\xC3\x9D\xC5\xA0KA", u"V\u00DD\u0160KA"},
  };
  for (const auto& [release, codePage, written, shown] : files) {
    SCOPED_TRACE(release);
    QByteArray drawing = Dxf({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, release}});
    if (codePage) drawing += Dxf({{9, "$DWGCODEPAGE"}, {3, codePage}});
    drawing += Dxf({{0, "ENDSEC"}}) + TextOnItsLayer(written.constData());
    const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("release.dxf", drawing));
    ASSERT_EQ(read.elements.size(), 1u) << read.error;
    EXPECT_EQ(read.elements[0]->GetText(), QString::fromUtf16(shown));
    EXPECT_EQ(read.elements[0]->GetLayerName(), QString::fromUtf16(shown));
  }
}

// A character given by its number, "%%176" for the degree sign, stood as its digits; an escaped backslash before
// "U+" in a paragraph text was read as an escape all the same, so that a path "C:\\U+00DF" showed as "C:ß".
TEST_F(DxfReader, ATextShowsEachCodeOnceAsTheCharacterItStandsFor) {
  const struct {
    const char* type;
    const char* value;
    const char16_t* shown;
  } texts[] = {
      {"TEXT", "N 45%%17630' %%177%%1780.05", u"N 45\u00B030' \u00B1\u00B20.05"},
      {"TEXT", "%%0097 %%127 %%1A", u"%%0097 %%127 %%1A"},
      {"TEXT", "100%%% %%uLot%%u", u"100% Lot"},
      {"MTEXT", "Slope 45%%176 {\\H2x;\\U+00DF}", u"Slope 45\u00B0 \u00DF"},
      {"MTEXT", "C:\\\\U+00DF \\\\%%d", u"C:\\U+00DF \\\u00B0"},
  };
  for (const auto& [type, value, shown] : texts) {
    SCOPED_TRACE(value);
    const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile(
        "texts.dxf", EntitiesDrawing(Dxf({{0, type}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, value}}))));
    ASSERT_EQ(read.elements.size(), 2u) << read.error;
    EXPECT_EQ(read.elements[0]->GetText(), QString::fromUtf16(shown));
  }
}

// An ellipse whose extrusion has no length faces up, as a circle's does, where it was passed over without a word.
TEST_F(DxfReader, AnEllipseOfAnExtrusionOfNoLengthFacesUp) {
  const QByteArray ellipse = Dxf({
      {0, "ELLIPSE"},
      {8, "0"},
      {10, "0"},
      {20, "0"},
      {30, "0"},
      {11, "5"},
      {21, "0"},
      {31, "0"},
      {210, "0"},
      {220, "0"},
      {230, "0"},
      {40, "0.5"},
  });
  const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("ellipse.dxf", EntitiesDrawing(ellipse)));
  ASSERT_EQ(read.elements.size(), 2u) << read.error;
  const geometry::CRect2D extents = read.elements[0]->GetExtents();
  EXPECT_NEAR(extents.minX, -5, 1e-9);
  EXPECT_NEAR(extents.maxX, 5, 1e-9);
  EXPECT_NEAR(extents.minY, -2.5, 1e-9);
  EXPECT_NEAR(extents.maxY, 2.5, 1e-9);
}

TEST_F(DxfReader, ADrawingCutOffAnywhereIsRefused) {
  // Only the final line break may go.
  for (qsizetype length = 0; length < kDrawing.size() - 2; length += 7) {
    const test::PluginModule::Read read = m_plugin.ReadAll(test::WriteFile("cut.dxf", kDrawing.left(length)));
    ASSERT_EQ(read.handle, imaging::kNoFile) << length;
    EXPECT_EQ(read.error, kNotUnderstood);
  }
  EXPECT_EQ(m_plugin.ReadAll(test::WriteFile("cut.dxf", kDrawing.chopped(2))).elements.size(), 9u);
}

TEST_F(DxfReader, ReadsADrawingOfAnotherMaker) {
  // The system's interpreter, which has the system's packages.
  const QString python = QStandardPaths::findExecutable("python3", {"/usr/bin"});
  if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  const QString path = test::WriteFile("made.dxf", {});
  const char* script = R"(
import sys, ezdxf
doc = ezdxf.new('R2010')
doc.layers.add('ROADS', color=2)
block = doc.blocks.new(name='TREE')
block.add_point((0, 0))
block.add_circle((0, 0), 1)
msp = doc.modelspace()
msp.add_line((0, 0), (100, 0), dxfattribs={'layer': 'ROADS'})
msp.add_arc((50, 50), 10, 0, 90, dxfattribs={'layer': 'ROADS'})
msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (10, 0), (10, 10)], format='xyseb', dxfattribs={'layer': 'LOTS'})
for i in range(5):
    msp.add_blockref('TREE', (i * 10, 20), dxfattribs={'layer': 'TREES'})
msp.add_text('Lot 7', dxfattribs={'height': 2}).set_placement((5, 5))
doc.saveas(sys.argv[1])
)";
  QProcess process;
  process.start(python, {"-c", script, path});
  ASSERT_TRUE(process.waitForFinished(60000));
  if (process.exitCode() != 0) GTEST_SKIP() << process.readAllStandardError().toStdString();

  const test::PluginModule::Read read = m_plugin.ReadAll(path);
  ASSERT_GE(read.handle, 0) << read.error;
  std::map<CAD_TYPE, int> kinds;
  for (const auto& element : read.elements) ++kinds[element->GetType()];
  EXPECT_EQ(kinds[CAD_TYPE::CAD_POLYLINE], 2);
  EXPECT_EQ(kinds[CAD_TYPE::CAD_ARC], 1);
  EXPECT_EQ(kinds[CAD_TYPE::CAD_BLOCK], 5);
  EXPECT_EQ(kinds[CAD_TYPE::CAD_TEXTEXT], 1);
  EXPECT_EQ(read.elements[0]->GetFgColor(), MakeColor(255, 255, 0));
  EXPECT_EQ(read.elements[2]->GetPoints()->GetPointBulgeFactor(0), 0.5);
  const auto& tree = dynamic_cast<const geometry::CCADBlock&>(*read.elements[3]);
  EXPECT_EQ(tree.GetNumElements(), 2);
  EXPECT_EQ(tree.GetExtents().GetCenterPoint(), geometry::CPoint2D(0, 20));
}

}  // namespace
}  // namespace basemaps
