#include <QFileInfo>

#include "corvane/exchange/landxml/landxml_document.h"
#include "corvane/surfaces/dtm.h"
#include "framework/text/resource_strings.h"
#include "support/test_kit.h"
#include "surface_checks.h"

namespace corvane {
namespace {

constexpr double kFoot = 0.3048;
constexpr double kUsFoot = 1200.0 / 3937.0;

QString Text(unsigned id) {
  return LoadResourceString(TextId{id});
}
QString Text(unsigned id, const QString& value) {
  return FormatResourceStringValue(TextId{id}, value);
}

/// The elevation of the surface at an easting and northing, or none off it.
std::optional<double> ElevationAt(const CDtm& surface, double easting, double northing) {
  double elevation = 0;
  if (!surface.GetElevation({easting, northing}, &elevation)) return std::nullopt;
  return elevation;
}

// Two faces over a square of 10 by 10 rising 1 a unit eastwards: z = easting. The first face names a fourth corner on
// its diagonal, which adds no ground; before its first corner stand a layer named 10.5 and a colour of 100, which are
// not corners.
constexpr char kDrawing[] = R"(  0
SECTION
  2
HEADER
  10
999
  0
ENDSEC
  0
SECTION
  2
ENTITIES
  0
3DFACE
  8
10.5
 62
100
 10
0.0
 20
0.0
 30
0.0
 11
10.0
 21
0.0
 31
10.0
 12
10.0
 22
10.0
 32
10.0
 13
5.0
 23
5.0
 33
5.0
  0
3DFACE
  8
0
 10
0.0
 20
0.0
 30
0.0
 11
10.0
 21
10.0
 31
10.0
 12
0.0
 22
10.0
 32
0.0
 13
0.0
 23
10.0
 33
0.0
  0
ENDSEC
  0
EOF
)";

TEST(SurfaceDxfImport, TakesEachFaceInTheFileUnit) {
  CDtm surface{CDbId(1)};
  QString error;
  ASSERT_TRUE(surface.ImportDxf(test::WriteFile("ground.dxf", kDrawing), SurfaceFileUnit::InternationalFeet, error))
      << error.toStdString();
  EXPECT_EQ(surface.GetName(), "ground.dxf");
  EXPECT_EQ(surface.GetSourceType(), SurfaceSourceType::Dxf);
  EXPECT_EQ(surface.GetTriangleCount(), 2);
  EXPECT_EQ(surface.GetEdgeCount(), 5);
  // South-east of the diagonal lies the first face, north-west of it the second; 7 feet east stands 7 feet high.
  EXPECT_NEAR(ElevationAt(surface, 7 * kFoot, 2 * kFoot).value(), 7 * kFoot, 1e-9);
  EXPECT_NEAR(ElevationAt(surface, 2 * kFoot, 7 * kFoot).value(), 2 * kFoot, 1e-9);
  EXPECT_FALSE(ElevationAt(surface, 11 * kFoot, 5 * kFoot));
  EXPECT_DOUBLE_EQ(surface.GetHeader().northBound, 10 * kFoot);
  EXPECT_DOUBLE_EQ(surface.GetHeader().westBound, 0);
}

/// A drawing of three-cornered faces, each corner as easting, northing and elevation.
QString Drawing(const std::vector<std::array<std::array<double, 3>, 3>>& faces) {
  QString text = "  0\nSECTION\n  2\nENTITIES\n";
  for (const auto& face : faces) {
    text += "  0\n3DFACE\n  8\n0\n";
    for (int corner = 0; corner < 3; ++corner) {
      for (int axis = 0; axis < 3; ++axis) {
        text += QString(" %1\n%2\n").arg(10 * (axis + 1) + corner).arg(face[corner][axis]);
      }
    }
  }
  return text + "  0\nENDSEC\n  0\nEOF\n";
}

// A wall drawn as an upright face stands on the ground's edge: along its foot the ground answers, where the wall's
// face, which has no one height there, gave no number.
TEST(SurfaceDxfImport, AlongAnUprightWallTheGroundBesideItGivesTheElevation) {
  const QString drawing = Drawing({{{{10, 0, 1}, {10, 10, 1}, {10, 10, 6}}},  // the wall, first in the file
                                   {{{0, 0, 0}, {10, 0, 1}, {10, 10, 1}}}});  // ground rising 0.1 a metre east
  CDtm surface{CDbId(1)};
  QString error;
  ASSERT_TRUE(surface.ImportDxf(test::WriteFile("walled.dxf", drawing.toUtf8()), SurfaceFileUnit::Metres, error))
      << error.toStdString();
  ASSERT_EQ(surface.GetTriangleCount(), 2);
  for (const double northing : {0.0, 2.5, 5.0, 10.0}) {
    SCOPED_TRACE(northing);
    EXPECT_NEAR(ElevationAt(surface, 10, northing).value_or(kUnset), 1.0, 1e-9);
  }
  EXPECT_NEAR(ElevationAt(surface, 8, 4).value_or(kUnset), 0.8, 1e-9);
}

// A retaining wall between low ground to the west and high ground to the east: beside it each side gives its own
// height, on its line one of the two grounds answers, never the wall; a drawing of walls alone has no ground at all.
TEST(SurfaceDxfImport, ARetainingWallAnswersWithTheGroundOnEitherSideAndWallsAloneHaveNoGround) {
  const QString walled = Drawing({{{{10, 0, 0}, {10, 10, 0}, {10, 10, 2}}},   // the wall's lower half
                                  {{{10, 0, 0}, {10, 0, 2}, {10, 10, 2}}},    // its upper half
                                  {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}},     // low flat ground west
                                  {{{10, 0, 2}, {20, 0, 2}, {10, 10, 2}}}});  // high flat ground east
  CDtm surface{CDbId(1)};
  QString error;
  ASSERT_TRUE(surface.ImportDxf(test::WriteFile("retained.dxf", walled.toUtf8()), SurfaceFileUnit::Metres, error))
      << error.toStdString();
  EXPECT_NEAR(ElevationAt(surface, 9.5, 5).value_or(kUnset), 0.0, 1e-9);
  EXPECT_NEAR(ElevationAt(surface, 10.5, 5).value_or(kUnset), 2.0, 1e-9);
  for (const double northing : {0.0, 5.0, 10.0}) {
    SCOPED_TRACE(northing);
    const double onTheLine = ElevationAt(surface, 10, northing).value_or(kUnset);
    EXPECT_TRUE(std::abs(onTheLine) < 1e-9 || std::abs(onTheLine - 2) < 1e-9) << onTheLine;
  }

  const QString wallsAlone = Drawing({{{{10, 0, 0}, {10, 10, 0}, {10, 10, 2}}}, {{{0, 5, 0}, {10, 5, 0}, {0, 5, 3}}}});
  CDtm walls{CDbId(2)};
  ASSERT_TRUE(walls.ImportDxf(test::WriteFile("walls.dxf", wallsAlone.toUtf8()), SurfaceFileUnit::Metres, error))
      << error.toStdString();
  for (const auto& [easting, northing] : {std::pair{10.0, 5.0}, std::pair{10.0, 0.0}, std::pair{5.0, 5.0}}) {
    EXPECT_FALSE(ElevationAt(walls, easting, northing)) << easting << ", " << northing;
  }
}

// A value was taken by its place after the face's first corner, and a line of "10" or one holding "3DFACE" by its text
// whatever it was: a face of colour 10, a line on a layer "3DFACES" or a face whose corners came in another order made
// triangles of the wrong numbers, without a word.
TEST(SurfaceDxfImport, ReadsEachCornerByItsGroupCode) {
  const QString entities = "  0\nSECTION\n  2\nENTITIES\n";
  const QString end = "  0\nENDSEC\n  0\nEOF\n";
  // The ground rising 0.1 a metre east, as two faces.
  const QString coloured =
      "  0\n3DFACE\n  8\nGROUND\n 62\n10\n 10\n0\n 20\n0\n 30\n0\n 11\n10\n 21\n0\n 31\n1\n"
      " 12\n10\n 22\n10\n 32\n1\n 13\n10\n 23\n10\n 33\n1\n";
  const QString reordered =
      "  0\n3DFACE\n  8\n10\n 10\n0\n 11\n10\n 12\n0\n 20\n0\n 21\n10\n 22\n10\n 30\n0\n 31\n1\n 32\n0\n";
  const QString onLayer = "  0\nLINE\n  8\n3DFACES\n 10\n500\n 20\n500\n 30\n99\n 11\n600\n 21\n600\n 31\n99\n";
  CDtm surface{CDbId(1)};
  QString error;
  ASSERT_TRUE(
      surface.ImportDxf(test::WriteFile("ordered.dxf", (entities + onLayer + coloured + reordered + end).toUtf8()),
                        SurfaceFileUnit::Metres, error))
      << error.toStdString();
  EXPECT_EQ(surface.GetTriangleCount(), 2);
  EXPECT_NEAR(ElevationAt(surface, 7, 2).value_or(kUnset), 0.7, 1e-9);
  EXPECT_NEAR(ElevationAt(surface, 2, 7).value_or(kUnset), 0.2, 1e-9);
  EXPECT_DOUBLE_EQ(surface.GetHeader().eastBound, 10);

  // A face without its third corner, and a line that holds no group code, are a drawing cut short or damaged.
  for (const QString& bad : {QString("  0\n3DFACE\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n  0\n3DFACE\n"),
                             QString("  0\n3DFACE\nten\n0\n")}) {
    const QString path = test::WriteFile("bad.dxf", (entities + bad + coloured + end).toUtf8());
    CDtm damaged{CDbId(2)};
    EXPECT_FALSE(damaged.ImportDxf(path, SurfaceFileUnit::Metres, error)) << bad.toStdString();
    EXPECT_EQ(error, Text(2445, path));
    EXPECT_EQ(damaged.GetTriangleCount(), 0);
  }
}

/// A drawing of four-cornered faces, each corner as easting, northing and elevation.
QString QuadDrawing(const std::vector<std::array<std::array<double, 3>, 4>>& faces) {
  QString text = "  0\nSECTION\n  2\nENTITIES\n";
  for (const auto& face : faces) {
    text += "  0\n3DFACE\n  8\n0\n";
    for (int corner = 0; corner < 4; ++corner) {
      for (int axis = 0; axis < 3; ++axis) {
        text += QString(" %1\n%2\n").arg(10 * (axis + 1) + corner).arg(face[corner][axis]);
      }
    }
  }
  return text + "  0\nENDSEC\n  0\nEOF\n";
}

// A face of four corners covers the whole of its four sides, split along the diagonal that lies within it; only its
// first three corners were read, so half of a square, or a triangle over ground the face does not hold, was the
// surface, and every volume over it short. The ground is z = easting throughout. The dart of corners (10, 0), (3, 3),
// (0, 10), (0, 0) holds 30 m² and bends in at its second corner, so that it is split from there.
TEST(SurfaceDxfImport, AFaceOfFourCornersCoversItsWholeGround) {
  struct Case {
    const char* shape;
    std::array<std::array<double, 3>, 4> face;
    double area;
    std::array<double, 2> inside;
    std::array<double, 2> outside;
  };
  const Case kCases[] = {
      {"square", {{{0, 0, 0}, {10, 0, 10}, {10, 10, 10}, {0, 10, 0}}}, 100, {2, 7}, {11, 5}},
      {"dart", {{{10, 0, 10}, {3, 3, 3}, {0, 10, 0}, {0, 0, 0}}}, 30, {1, 5}, {4, 4}},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.shape);
    CDtm surface{CDbId(1)};
    QString error;
    ASSERT_TRUE(surface.ImportDxf(test::WriteFile("quad.dxf", QuadDrawing({test.face}).toUtf8()),
                                  SurfaceFileUnit::Metres, error))
        << error.toStdString();
    EXPECT_EQ(surface.GetTriangleCount(), 2);
    EXPECT_NEAR(PlanArea(surface), test.area, 1e-9);
    EXPECT_NEAR(ElevationAt(surface, test.inside[0], test.inside[1]).value_or(kUnset), test.inside[0], 1e-9);
    EXPECT_FALSE(ElevationAt(surface, test.outside[0], test.outside[1]));
  }
}

TEST(SurfaceDxfImport, RefusesDrawingsWithoutWholeFaces) {
  const QString noEntities = test::WriteFile("lines.dxf", "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nEOF\n");
  const QString noFaces = test::WriteFile("empty.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1.0\n  0\nEOF\n");
  const QString cutShort = test::WriteFile("cut.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\n3DFACE\n 10\n1.0\n 20\n2.0\n");
  const QString missing = test::WriteFile("gone.dxf", "") + "-not-there";
  // A corner's easting written with a decimal comma, left empty or spelled as infinity, which read leniently would be
  // a corner at the origin or past any ground.
  const auto damagedCorner = [](const char* easting) {
    QByteArray drawing(kDrawing);
    drawing.replace(" 10\n0.0\n", QByteArray(" 10\n") + easting + "\n");
    return test::WriteFile(QString("corner-%1.dxf").arg(QString(easting).size()), drawing);
  };
  const QString comma = damagedCorner("0,5");
  const QString blank = damagedCorner("");
  const QString infinite = damagedCorner("+inf");
  // A corner far beyond the earth stood the ground there.
  const QString far = damagedCorner("1e300");
  // A face of four corners given out of turn, whose sides cross: split in two triangles, the face counted a square's
  // ground where its sides enclose half of it, a quarter of it twice.
  // A fourth corner that lost its elevation: the face was taken as a triangle, half of its ground left out.
  QByteArray cutFourth(kDrawing);
  cutFourth.replace(" 33\n0.0\n", "");
  const QString fourthCut = test::WriteFile("fourth.dxf", cutFourth);
  const QString crossing =
      test::WriteFile("crossing.dxf", QuadDrawing({{{{0, 0, 0}, {10, 0, 10}, {0, 10, 0}, {10, 10, 10}}}}).toUtf8());
  struct Case {
    QString path;
    QString message;
  };
  for (const Case& test :
       {Case{noEntities, Text(3421)}, Case{noFaces, Text(1657, noFaces)}, Case{cutShort, Text(2445, cutShort)},
        Case{missing, Text(9481, missing)}, Case{comma, Text(2445, comma)}, Case{blank, Text(2445, blank)},
        Case{infinite, Text(2445, infinite)}, Case{far, Text(9575, QFileInfo(far).fileName())},
        Case{fourthCut, Text(2445, fourthCut)}, Case{crossing, Text(9733, crossing)}}) {
    CDtm surface{CDbId(1)};
    QString error;
    EXPECT_FALSE(surface.ImportDxf(test.path, SurfaceFileUnit::Metres, error)) << test.path.toStdString();
    EXPECT_EQ(error, test.message);
    EXPECT_EQ(surface.GetTriangleCount(), 0);
  }
}

QByteArray LandXml(const QByteArray& linearUnit, const QByteArray& body) {
  return R"(<?xml version="1.0"?><LandXML xmlns="http://www.landxml.org/schema/LandXML-1.0" version="1.0">)"
         R"(<Units><Imperial linearUnit=")" +
         linearUnit +
         R"(" areaUnit="squareFoot" volumeUnit="cubicFeet" temperatureUnit="fahrenheit" pressureUnit="inHG" )"
         R"(angularUnit="decimal degrees"/></Units>)" +
         body + "</LandXML>";
}

// Points are northing, easting, elevation. "Ground" rises 1 a unit eastwards over the square of 10, in two faces.
constexpr char kSurfaces[] = R"(<Surfaces>
  <Surface name="Grid"><Definition surfType="grid"><Pnts><P id="1">0 0 0</P><P id="2">0 1 0</P><P id="3">1 0 0</P>
    </Pnts><Faces><F>1 2 3</F></Faces></Definition></Surface>
  <Surface name="Ground"><Definition surfType="TIN"><Pnts>
    <P id="1">0 0 0</P><P id="2">0 10 10</P><P id="3">10 10 10</P><P id="4">10 0 0</P></Pnts>
    <Faces><F>1 2 3</F></Faces><Faces><F>1 3 4</F></Faces></Definition></Surface>
  </Surfaces><Surfaces>
  <Surface name="Broken"><Definition surfType="TIN"><Pnts><P id="1">0 0 0</P><P id="2">0 1 0</P><P id="3">1 0 0</P>
    </Pnts><Faces><F>1 2 9</F></Faces></Definition></Surface>
  </Surfaces>)";

TEST(SurfaceLandXmlImport, ListsTheTinSurfacesAndTakesOneInMetres) {
  const QString path = test::WriteFile("design.xml", LandXml("USSurveyFoot", kSurfaces));
  CLandXML document;
  QString error;
  QStringList names;
  ASSERT_TRUE(ListLandXmlSurfaces(document, path, error, names)) << error.toStdString();
  EXPECT_EQ(names, QStringList({"Ground", "Broken"}));

  CDtm surface{CDbId(1)};
  surface.SetLandXmlSurfaceName("Ground");
  ASSERT_TRUE(surface.ImportLandXmlSurface(document, path, error)) << error.toStdString();
  EXPECT_EQ(surface.GetName(), "design.xml - Ground");
  EXPECT_EQ(surface.GetSourceType(), SurfaceSourceType::LandXml);
  EXPECT_EQ(surface.GetTriangleCount(), 2);
  EXPECT_NEAR(ElevationAt(surface, 7 * kUsFoot, 2 * kUsFoot).value(), 7 * kUsFoot, 1e-9);
  EXPECT_NEAR(ElevationAt(surface, 2 * kUsFoot, 7 * kUsFoot).value(), 2 * kUsFoot, 1e-9);
  EXPECT_DOUBLE_EQ(surface.GetHeader().eastBound, 10 * kUsFoot);

  // An empty name takes the first surface, which is no network.
  struct Case {
    QString name;
    QString message;
  };
  for (const Case& test : {Case{"", Text(7335)}, Case{"Grid", Text(7335)}, Case{"ground", Text(7337, "ground")},
                           Case{"Broken", FormatResourceStringValue(TextId{9409}, 1, QString("Broken"))}}) {
    CDtm refused{CDbId(1)};
    refused.SetLandXmlSurfaceName(test.name);
    EXPECT_FALSE(refused.ImportLandXmlSurface(document, path, error)) << test.name.toStdString();
    EXPECT_EQ(error, test.message);
    EXPECT_EQ(refused.GetTriangleCount(), 0);
  }
}

/// Takes the surface Ground of a LandXML file in metres holding the body into `surface`, as the surface list takes it;
/// false, with why in `error`, when the surface is refused.
bool TakeGround(const QByteArray& body, CDtm& surface, QString& error) {
  const QString path = test::WriteFile("ground.xml", LandXml("meter", body));
  CLandXML document;
  QStringList names;
  if (!ListLandXmlSurfaces(document, path, error, names)) {
    ADD_FAILURE() << "the file is not read: " << error.toStdString();
    return false;
  }
  surface.SetLandXmlSurfaceName("Ground");
  return surface.ImportLandXmlSurface(document, path, error);
}

// A point given twice at two places, or one without an elevation or a position that can be read, leaves the surface
// unknown: the first was taken, and a corner without an elevation stood the ground at the value that marks none,
// -5e27 m in the middle of the square.
TEST(SurfaceLandXmlImport, APointGivenTwiceElsewhereOrWithoutAnElevationRefusesTheSurface) {
  const QByteArray ground = R"(<Surfaces><Surface name="Ground"><Definition surfType="TIN"><Pnts>
    <P id="1">0 0 0</P><P id="2">0 10 10</P><P id="3">10 10 10</P><P id="4">10 0 0</P></Pnts>
    <Faces><F>1 2 3</F><F>1 3 4</F></Faces></Definition></Surface></Surfaces>)";
  struct Case {
    QByteArray from;
    QByteArray to;
    QString message;  ///< Empty: the surface is taken as the square rising eastwards.
  };
  const Case kCases[] = {
      {R"(<P id="4">10 0 0</P>)", R"(<P id="4">10 0 0</P><P id="2"> 0  10 10 </P>)", {}},
      {R"(<P id="4">10 0 0</P>)", R"(<P id="4">10 0 0</P><P id="2">0 10 500</P>)",
       "The surface Ground gives its point 2 twice, at two places, so it cannot be known which is meant. Correct the "
       "file and read it again."},
      {R"(<P id="4">10 0 0</P>)", R"(<P id="4">10 0</P>)",
       "Point 4 of the surface Ground has no elevation, so the surface cannot be made. Correct the file and read it "
       "again."},
      // A position that is no three numbers was told as the file cut short or damaged, naming no point.
      {R"(<P id="4">10 0 0</P>)", R"(<P id="4">10,0,0</P>)",
       FormatResourceStringValue(TextId{9866}, QString("4"), QString("Ground"), QString("10,0,0"))},
      {R"(<P id="4">10 0 0</P>)", R"(<P id="4">10 0 0 7</P>)",
       FormatResourceStringValue(TextId{9866}, QString("4"), QString("Ground"), QString("10 0 0 7"))},
      {R"(<P id="4">10 0 0</P>)", R"(<P id="4">10 0 nan</P>)",
       FormatResourceStringValue(TextId{9866}, QString("4"), QString("Ground"), QString("10 0 nan"))},
  };
  for (const Case& test : kCases) {
    QByteArray body = ground;
    ASSERT_TRUE(body.contains(test.from));
    body.replace(test.from, test.to);
    CDtm surface{CDbId(1)};
    QString error;
    const bool taken = TakeGround(body, surface, error);
    if (test.message.isEmpty()) {
      ASSERT_TRUE(taken) << error.toStdString();
      EXPECT_NEAR(ElevationAt(surface, 7, 2).value(), 7, 1e-9);
      continue;
    }
    EXPECT_FALSE(taken) << test.to.toStdString();
    EXPECT_EQ(error, test.message);
    EXPECT_EQ(surface.GetTriangleCount(), 0);
  }
}

// The ground is the square of 10 rising eastwards, 100 m² in two faces. A face marked invisible is no part of it, one
// given again (its corners in another order) is the same face, and one whose corners lie in one line covers none of
// it: each was a triangle of its own, and a doubled face doubled its ground in every volume. A face that names a
// point twice is no triangle at all, and a face over others, across a side they share or none, covers their ground
// again: the surface cannot be known.
TEST(SurfaceLandXmlImport, TakesTheGroundOfEachVisibleFaceOnceAndRefusesAFaceOfTwoPoints) {
  const QByteArray ground = R"(<Surfaces><Surface name="Ground"><Definition surfType="TIN"><Pnts>
    <P id="1">0 0 0</P><P id="2">0 10 10</P><P id="3">10 10 10</P><P id="4">10 0 0</P><P id="5">5 5 5</P>
    <P id="6">20 0 90</P><P id="7">0 0 1</P><P id="8">10 10 11</P><P id="9">0 10 11</P><P id="11">5 15 15</P>
    <P id="12">15 15 15</P></Pnts><Faces><F>1 2 3</F><F>1 3 4</F></Faces></Definition></Surface></Surfaces>)";
  struct Case {
    QByteArray faces;  ///< Written after the two faces of the square.
    QString message;   ///< Empty: the square alone is taken.
  };
  const Case kCases[] = {
      {R"(<F i="1">4 3 6</F>)", {}},
      {R"(<F i="0">1 2 3</F><F>3 2 1</F><F>4 1 3</F>)", {}},
      {R"(<F>1 3 5</F><F>5 1 3</F>)", {}},
      {R"(<F>1 3 3</F>)",
       "A face of the surface Ground names its point 3 twice, so it is no triangle and the surface cannot be known. "
       "Correct the file and read it again."},
      {R"(<F>6 4 6</F>)",
       "A face of the surface Ground names its point 6 twice, so it is no triangle and the surface cannot be known. "
       "Correct the file and read it again."},
      // Over the square's faces, across a side it shares with one: the ground under both was counted twice.
      {R"(<F>1 2 5</F>)",
       FormatResourceStringValue(TextId{9956}, QString("Ground"), QString("1 2 3"), QString("1 2 5"))},
      {R"(<F>4 3 5</F>)",
       FormatResourceStringValue(TextId{9956}, QString("Ground"), QString("1 3 4"), QString("3 4 5"))},
      // Over the square's ground with no side in common, as a second surface a metre higher, or one beside it with a
      // strip of ground in common: taken, the square's volume and elevations were those of either.
      {R"(<F>7 9 8</F>)",
       FormatResourceStringValue(TextId{9863}, QString("Ground"), QString("1 2 3"), QString("7 8 9"))},
      {R"(<F>5 11 12</F>)",
       FormatResourceStringValue(TextId{9863}, QString("Ground"), QString("1 2 3"), QString("5 11 12"))},
  };
  for (const Case& test : kCases) {
    QByteArray body = ground;
    body.replace("<F>1 3 4</F>", "<F>1 3 4</F>" + test.faces);
    CDtm surface{CDbId(1)};
    QString error;
    const bool taken = TakeGround(body, surface, error);
    if (!test.message.isEmpty()) {
      EXPECT_FALSE(taken) << test.faces.toStdString();
      EXPECT_EQ(error, test.message);
      EXPECT_EQ(surface.GetTriangleCount(), 0);
      continue;
    }
    ASSERT_TRUE(taken) << test.faces.toStdString() << ": " << error.toStdString();
    EXPECT_EQ(surface.GetTriangleCount(), 2) << test.faces.toStdString();
    EXPECT_DOUBLE_EQ(PlanArea(surface), 100) << test.faces.toStdString();
    EXPECT_NEAR(ElevationAt(surface, 7, 2).value(), 7, 1e-9);
    EXPECT_FALSE(ElevationAt(surface, 5, 15)) << "no ground beyond the square " << test.faces.toStdString();
  }

  // A wall standing on the square's east side, its top drawn half a millimetre back over the square, as rounding
  // leaves a wall drawn upright: it lay over the square's face beside it, and the surface was refused.
  QByteArray walled = ground;
  walled.replace("</Pnts>", R"(<P id="13">0 9.9995 12</P><P id="14">10 9.9995 12</P></Pnts>)");
  walled.replace("<F>1 3 4</F>", "<F>1 3 4</F><F>2 3 14</F><F>2 14 13</F>");
  CDtm wall{CDbId(1)};
  QString wallError;
  ASSERT_TRUE(TakeGround(walled, wall, wallError)) << wallError.toStdString();
  EXPECT_EQ(wall.GetTriangleCount(), 4);
  EXPECT_NEAR(ElevationAt(wall, 7, 2).value(), 7, 1e-9);

  // Faces that are all invisible leave no surface.
  QByteArray hidden = ground;
  hidden.replace("<F>", R"(<F i="1">)");
  CDtm surface{CDbId(1)};
  QString error;
  EXPECT_FALSE(TakeGround(hidden, surface, error));
  EXPECT_EQ(error, Text(7336));
}

// A face of four points covers the whole of its four sides, split along the diagonal that lies within it, as a
// drawing's face does; one whose fourth point repeats another is its triangle, and one whose fourth point the surface
// lacks cannot be made. Only the first three were read, so the square was half of itself and the dart a triangle over
// ground it does not hold. The ground is z = easting; points are northing, easting, elevation.
TEST(SurfaceLandXmlImport, AFaceOfFourPointsCoversItsWholeGround) {
  const QByteArray points = R"(<P id="1">0 0 0</P><P id="2">0 10 10</P><P id="3">10 10 10</P><P id="4">10 0 0</P>
    <P id="7">3 3 3</P>)";
  struct Case {
    QByteArray face;
    QString message;  ///< Empty: the surface is taken.
    double area;
    std::array<double, 2> inside;
    std::array<double, 2> outside;
  };
  const Case kCases[] = {
      {"1 2 3 4", {}, 100, {2, 7}, {11, 5}},
      {"2 7 4 1", {}, 30, {1, 5}, {4, 4}},
      {"1 2 3 3", {}, 50, {7, 2}, {2, 7}},
      {"1 2 3 9", FormatResourceStringValue(TextId{9409}, 1, QString("Ground"))},
      // Given out of turn, its sides cross.
      {"1 3 2 4", FormatResourceStringValue(TextId{9734}, QString("Ground"), QString("1 3 2 4"))},
  };
  for (const Case& test : kCases) {
    SCOPED_TRACE(test.face.toStdString());
    CDtm surface{CDbId(1)};
    QString error;
    const bool taken =
        TakeGround(R"(<Surfaces><Surface name="Ground"><Definition surfType="TIN"><Pnts>)" + points +
                       "</Pnts><Faces><F>" + test.face + "</F></Faces></Definition></Surface></Surfaces>",
                   surface, error);
    if (!test.message.isEmpty()) {
      EXPECT_FALSE(taken);
      EXPECT_EQ(error, test.message);
      continue;
    }
    ASSERT_TRUE(taken) << error.toStdString();
    EXPECT_NEAR(PlanArea(surface), test.area, 1e-9);
    EXPECT_NEAR(ElevationAt(surface, test.inside[0], test.inside[1]).value_or(kUnset), test.inside[0], 1e-9);
    EXPECT_FALSE(ElevationAt(surface, test.outside[0], test.outside[1]));
  }
}

// A list of faces holding a face of two points was passed over, and the surface taken without its faces. An empty list
// holds no face, and is passed over still. A surface given by its breaklines and boundaries alone was said to hold a
// face that names too few points, where it holds none.
TEST(SurfaceLandXmlImport, ASurfaceWhoseFacesCannotAllBeReadIsNotListedAndIsToldOf) {
  const QByteArray ground = R"(<Surfaces><Surface name="Ground"><Definition surfType="TIN"><Pnts>
    <P id="1">0 0 0</P><P id="2">0 10 10</P><P id="3">10 10 10</P><P id="4">10 0 0</P></Pnts>
    <Faces><F>1 2 3</F></Faces><Faces><F>1 3 4</F></Faces><Faces/></Definition></Surface></Surfaces>)";
  struct Case {
    QByteArray from;
    QByteArray to;
    TextId text;
  };
  const Case kCases[] = {
      {"<F>1 3 4</F>", "<F>1 3 4</F><F>1 3</F>", TextId{9574}},
      {"<F>1 3 4</F>", "<F>1 3 4 2 1</F>", TextId{9574}},
      {"<P id=\"3\">10 10 10</P><P id=\"4\">10 0 0</P>", "", TextId{9574}},
      {"<Faces><F>1 2 3</F></Faces><Faces><F>1 3 4</F></Faces><Faces/></Definition>",
       "</Definition><SourceData><Breaklines><Breakline><PntList3D>0 0 0 10 10 10</PntList3D></Breakline></Breaklines>"
       "<Boundaries><Boundary bndType=\"outer\"><PntList2D>0 0 0 10 10 10 10 0</PntList2D></Boundary></Boundaries>"
       "</SourceData>",
       TextId{9867}},
  };
  for (const auto& [from, to, text] : kCases) {
    QByteArray body = ground;
    ASSERT_TRUE(body.contains(from));
    body.replace(from, to);
    const QString path = test::WriteFile("ground.xml", LandXml("meter", body));
    CLandXML document;
    QString error;
    QStringList names;
    ASSERT_TRUE(ListLandXmlSurfaces(document, path, error, names)) << error.toStdString();
    EXPECT_TRUE(names.isEmpty()) << to.toStdString();
    EXPECT_EQ(error, FormatResourceStringValue(text, QString("Ground"))) << to.toStdString();
  }
  const QString path = test::WriteFile("ground.xml", LandXml("meter", ground));
  CLandXML document;
  QString error;
  QStringList names;
  ASSERT_TRUE(ListLandXmlSurfaces(document, path, error, names));
  EXPECT_EQ(names, QStringList{"Ground"});
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

TEST(SurfaceLandXmlImport, TheUnitWordCountsInAnyCase) {
  for (const auto& [word, metres] : {std::pair{"METER", 1.0}, std::pair{"foot", kFoot}, std::pair{"Foot", kFoot}}) {
    const QString path = test::WriteFile("units.xml", LandXml(word, kSurfaces));
    CLandXML document;
    QString error;
    QStringList names;
    ASSERT_TRUE(ListLandXmlSurfaces(document, path, error, names)) << error.toStdString();
    CDtm surface{CDbId(1)};
    surface.SetLandXmlSurfaceName("Ground");
    ASSERT_TRUE(surface.ImportLandXmlSurface(document, path, error)) << error.toStdString();
    EXPECT_DOUBLE_EQ(surface.GetHeader().northBound, 10 * metres) << word;
  }
}

TEST(SurfaceLandXmlImport, AFileWithoutNetworksListsNone) {
  const QString path = test::WriteFile("grid.xml", LandXml("foot", R"(<Surfaces><Surface name="Grid">
    <Definition surfType="grid"><Pnts><P id="1">0 0 0</P><P id="2">0 1 0</P><P id="3">1 0 0</P></Pnts>
    <Faces><F>1 2 3</F></Faces></Definition></Surface></Surfaces>)"));
  CLandXML document;
  QString error;
  QStringList names;
  EXPECT_TRUE(ListLandXmlSurfaces(document, path, error, names));
  EXPECT_TRUE(names.isEmpty());
  CLandXML unreadable;
  EXPECT_FALSE(ListLandXmlSurfaces(unreadable, test::WriteFile("bad.xml", "not xml"), error, names));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace corvane
