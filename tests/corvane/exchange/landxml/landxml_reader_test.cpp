/*
 * Loads small LandXML texts and checks what is kept, what is refused and in which words. The usual
 * path is to build a body as a string, wrap it with LandXml and give it to Load, which writes it
 * to a file, applies the test's options to a new CLandXML, reads the file and turns a
 * CXMLException into a message. The test then looks into the returned Loaded. Two parsing
 * functions, ParseCoordinateText and MetresPerLinearUnit, are also called directly. Coordinates in
 * the files are written northing first, while ExpectLocation takes easting first, so the expected
 * numbers look swapped against the text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "corvane/exchange/landxml/landxml_alignments.h"
#include "corvane/exchange/landxml/landxml_document.h"
#include "corvane/exchange/landxml/landxml_features.h"
#include "corvane/exchange/landxml/landxml_import.h"
#include "corvane/exchange/landxml/landxml_parcels.h"
#include "corvane/exchange/landxml/landxml_surfaces.h"
#include "framework/text/resource_strings.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr double kPi = std::numbers::pi;

/// The refusal of an element for one of its attributes, as the surveyor reads it.
QString Refused(const char* attribute, const char* element) {
  // The sentence is spelled out instead of being fetched by its TextId, so a change to the wording
  // the surveyor sees makes the tests fail. The attribute fills the first place and the element
  // the second.
  return QString(
             "The '%1' attribute of the '%2' element is missing or has a value that cannot be taken. Correct the "
             "file and read it again.")
      .arg(attribute, element);
}

// The default units block, needed because a file without one is refused. The blank at the end of
// the first literal keeps the attributes apart when the two literals are joined.
constexpr char kMetric[] =
    R"(<Units><Metric linearUnit="meter" areaUnit="squareMeter" volumeUnit="cubicMeter" temperatureUnit="celsius" )"
    R"(pressureUnit="milliBars" angularUnit="decimal degrees"/></Units>)";

// Wraps the body in a LandXML root with the units ahead of it. Passing other units replaces the
// block, which is how the tests for doubled or incomplete units are made.
QByteArray LandXml(const QByteArray& body, const QByteArray& units = kMetric) {
  return R"(<?xml version="1.0"?><LandXML xmlns="http://www.landxml.org/schema/LandXML-1.0" version="1.0">)" + units +
         body + "</LandXML>";
}

/// What a load of the file came to: read, refused without a message, or refused with one.
struct Loaded {
  // Made before the load so that options can be set on it. The pointer keeps the document at one
  // address while Loaded is returned, so pointers taken from it by a test stay good as long as the
  // Loaded lives.
  std::unique_ptr<CLandXML> document = std::make_unique<CLandXML>();
  bool read = false;
  QString message;
  QString warnings;
};

// The options run before LoadFile because the flags they set decide which parts of the file are
// read. An exception other than CXMLException is not caught here and fails the calling test.
Loaded Load(const QByteArray& contents, const std::function<void(CLandXML&)>& options = {}) {
  Loaded loaded;
  if (options) options(*loaded.document);
  try {
    // When LoadFile throws, the assignment never happens and `read` keeps its initial false. A
    // false `read` with an empty message therefore means a refusal without an exception.
    loaded.read = loaded.document->LoadFile(test::WriteFile("site.xml", contents), loaded.warnings);
  } catch (const CXMLException& error) {
    loaded.message = error.GetMessage();
  }
  return loaded;
}

// Argument order is easting, northing, elevation, the reverse of the first two numbers in the
// file. Passing kUnset as the elevation demands that the location has none, rather than skipping
// the check.
void ExpectLocation(const std::optional<CLocation>& location, double easting, double northing, double elevation) {
  // A failed ASSERT leaves only this helper, not the calling test. It has to come first because
  // the lines below dereference the optional.
  ASSERT_TRUE(location);
  EXPECT_NEAR(location->x, easting, 1e-9);
  EXPECT_NEAR(location->y, northing, 1e-9);
  if (IsSet(elevation)) {
    EXPECT_NEAR(location->z, elevation, 1e-9);
  } else {
    EXPECT_FALSE(location->HasElevation());
  }
}

TEST(LandXmlCoordinateText, ReadsNorthingEastingAndElevationFromTwoOrThreeNumbers) {
  // "1000.0 2000.0" is northing 1000 and easting 2000, so x comes out as 2000 and y as 1000.
  ExpectLocation(ParseCoordinateText("1000.0 2000.0"), 2000.0, 1000.0, kUnset);
  ExpectLocation(ParseCoordinateText("5000.25 4000.5 101.75"), 4000.5, 5000.25, 101.75);
  ExpectLocation(ParseCoordinateText("\n 5000.25 4000.5\n"), 4000.5, 5000.25, kUnset);
  ExpectLocation(ParseCoordinateText("5000.25\t4000.5  101.75"), 4000.5, 5000.25, 101.75);
  // Refused are a wrong count of numbers (four, one or none), a number too large for a double
  // (1e999), "nan", and items that are only partly or not at all numeric. One bad item refuses the
  // whole text: "1 2 x" is not read as the two good numbers before it.
  for (const char* text : {"1 2 3 4", "1\t2  3 4", "1000", "", "1e999 2", "nan 2", "north 2", "1 2abc", "1 2 x"}) {
    EXPECT_FALSE(ParseCoordinateText(text)) << text;
  }
}

TEST(LandXmlDocument, ReadsPointsWithTheirNamesCoordinatesAndReferences) {
  const Loaded loaded = Load(LandXml(R"(
    <CgPoints name="Topo">
      <CgPoint name="1" code="IP" desc="iron pin" pntSurv="control">5000.000 4000.000 100.500</CgPoint>
      <CgPoint name="2" pntRef="9"/>
      <CgPoints><CgPoint name="">1.0 2.0</CgPoint></CgPoints>
      <CgPoint name="9">5100.0 4100.0</CgPoint>
    </CgPoints>
    <Survey><CgPoints><CgPoint name="S1">10 20 30</CgPoint></CgPoints></Survey>)"));
  ASSERT_TRUE(loaded.read) << loaded.message.toStdString();
  const CLandXML& document = *loaded.document;
  // The file holds five points: 1, 2, 9 and S1 have names and one has none, which agrees with
  // counts of 4 and 1.
  EXPECT_EQ(document.GetCgPointCount(), 4);
  EXPECT_EQ(document.GetUnnamedCgPointCount(), 1);
  ASSERT_EQ(document.GetCgPointGroups().size(), 2U);
  const CLandXMLCgPoints& topo = *document.GetCgPointGroups()[0];
  EXPECT_EQ(topo.GetName(), "Topo");
  // GetPointCount goes down into nested groups while GetPoints lists only the group's own points:
  // 1, 2 and 9 make three, and the point in the inner CgPoints makes the fourth.
  EXPECT_EQ(topo.GetPointCount(), 4);
  ASSERT_EQ(topo.GetPoints().size(), 3U);

  const CLandXMLCgPoint& first = *topo.GetPoints()[0];
  EXPECT_EQ(first.GetName(), "1");
  EXPECT_EQ(first.GetCode(), "IP");
  EXPECT_EQ(first.GetDesc(), "iron pin");
  EXPECT_EQ(first.GetSurveyState(), PointSurveyState::Control);
  ExpectLocation(first.GetCoordinates(), 4000.0, 5000.0, 100.5);
  // In US survey feet the factor scales all three, and an absent elevation stays absent.
  ExpectLocation(first.GetCoordinates(1200.0 / 3937.0), 4000.0 * 1200 / 3937, 5000.0 * 1200 / 3937,
                 100.5 * 1200 / 3937);

  // Point 2 names point 9, further down, which is read on demand and then found again by its group, not twice.
  const CLandXMLCgPoint& second = *topo.GetPoints()[1];
  EXPECT_TRUE(second.HasReference());
  ExpectLocation(second.GetCoordinates(0.3048), 4100.0 * 0.3048, 5100.0 * 0.3048, kUnset);
  EXPECT_EQ(second.GetReferencedPoint(), topo.GetPoints()[2]);
  // A CgPoints group inside Survey is listed beside the top-level ones, after Topo, while the
  // group nested in Topo gets no entry of its own at this level.
  EXPECT_EQ(document.GetCgPointGroups()[1]->GetPoints()[0]->GetName(), "S1");
}

// A point element may carry both a reference and coordinates of its own. Where the two disagree
// the file is still read, and the element merely loses its link to the named point.
TEST(LandXmlDocument, LinksAPointElementToItsReferenceOnlyWhereTheyAgree) {
  const Loaded loaded = Load(LandXml(R"(
    <CgPoints><CgPoint name="A">100.000 200.000</CgPoint><CgPoint name="B">100.000 200.000 5.0</CgPoint></CgPoints>
    <Parcels><Parcel name="P1"><CoordGeom>
      <Line><Start pntRef="A">100.000 200.000</Start><End pntRef="B">100.000 300.000</End></Line>
      <Line><Start pntRef="B">100.000 300.000</Start><End pntRef="A">100.002 200.000</End></Line>
    </CoordGeom></Parcel></Parcels>)"));
  ASSERT_TRUE(loaded.read) << loaded.message.toStdString();
  // Start and End of the first line name A and B, both at 100 200 in the points list. The start is
  // written at that very place, the end 100 m further east, so only the start can keep its
  // reference.
  const auto& components = loaded.document->GetParcelSets()[0]->GetParcels()[0]->GetCoordGeom().GetComponents();
  ASSERT_EQ(components.size(), 2U);
  EXPECT_TRUE(components[0]->GetStartPoint().HasReference());  // same place, no elevation on either side
  EXPECT_FALSE(components[0]->GetEndPoint().HasReference());   // 100 m away
  EXPECT_FALSE(components[1]->GetEndPoint().HasReference());   // 0.002 in northing
  EXPECT_FALSE(components[0]->CheckPoints());
}

TEST(LandXmlDocument, RefusesBadFilesWithAMessageForTheSurveyor) {
  const QString deep =
      QString("<CgPoints>").repeated(200) + "<CgPoint name=\"1\">1 2</CgPoint>" + QString("</CgPoints>").repeated(200);
  // One bad file per row, with the message it must bring. An empty message stands for a text that
  // is not pinned, as for the two files that are not well-formed XML. The deep row nests CgPoints
  // 200 levels down and must meet the nesting limit, while the 20000 groups in a line are siblings
  // that must not meet it; that file fails only at its unfinished last tag.
  const struct {
    const char* what;
    QByteArray contents;
    QString message;
  } cases[] = {
      {"not LandXML", R"(<?xml version="1.0"?><JOBFile/>)",
       FormatResourceStringValue(TextId{5236}, LoadResourceString(TextId{5261}), QString("'LandXML'"))},
      {"not XML", "<LandXML><Units>", {}},
      {"no units", R"(<LandXML><CgPoints/></LandXML>)",
       FormatResourceStringValue(TextId{5236}, QString("'LandXML'"), QString("'Units'"))},
      {"two units", LandXml({}, QByteArray(kMetric) + kMetric), LoadResourceString(TextId{5339})},
      {"units without a pressure unit",
       LandXml({}, R"(<Units><Metric linearUnit="meter" areaUnit="a" volumeUnit="v" temperatureUnit="t"/></Units>)"),
       Refused("pressureUnit", "Units")},
      {"survey state in capitals", LandXml(R"(<CgPoints><CgPoint name="1" pntSurv="Control">1 2</CgPoint></CgPoints>)"),
       Refused("pntSurv", "CgPoint")},
      {"names that differ in case",
       LandXml(R"(<CgPoints><CgPoint name="A">1 2</CgPoint><CgPoint name="a">3 4</CgPoint></CgPoints>)"),
       FormatResourceStringValue(TextId{5590}, QString("a"))},
      {"reference to no point", LandXml(R"(<CgPoints><CgPoint name="1" pntRef=" X9 "/></CgPoints>)"),
       FormatResourceStringValue(TextId{9400}, QString("X9"))},
      {"references round in a circle",
       LandXml(R"(<CgPoints><CgPoint name="A" pntRef="B"/><CgPoint name="B" pntRef="A"/></CgPoints>)"),
       FormatResourceStringValue(TextId{9659}, QString("B"), QString("A"))},
      {"a spiral that cannot be reckoned",
       LandXml(
           R"(<Alignments><Alignment length="1" staStart="0"><CoordGeom><Spiral spiType="cosine"/></CoordGeom></Alignment></Alignments>)"),
       FormatResourceStringValue(TextId{5338}, QString("Cosine Spiral"))},
      {"groups nested without end", LandXml(deep.toUtf8()),
       FormatResourceStringValue(TextId{9402}, QString("CgPoints"))},
      {"a huge number of groups in a line", LandXml(QByteArray("<CgPoints/>").repeated(20000) + "<Bad"), {}},

  };
  // The bindings take the struct's members by position, so reordering the members means reordering
  // these names as well.
  for (const auto& [what, contents, message] : cases) {
    const Loaded loaded = Load(contents);
    EXPECT_FALSE(loaded.read) << what;
    if (message.isEmpty()) {
      // The wording is left open here, but there must be some: a load that only returned false
      // would leave the surveyor without a reason and fails this check.
      EXPECT_FALSE(loaded.message.isEmpty()) << what;
    } else {
      EXPECT_EQ(loaded.message, message) << what;
    }
  }
  // Content that is passed over may nest as deep as it likes.
  const Loaded deepUnknown = Load(LandXml(QByteArray("<Monuments>") + QByteArray("<x>").repeated(100000) +
                                          QByteArray("</x>").repeated(100000) +
                                          "</Monuments><CgPoints><CgPoint name=\"1\">1 2</CgPoint></CgPoints>"));
  EXPECT_TRUE(deepUnknown.read);
  // The count shows that reading picks up again at the right element after 100000 nested ones have
  // been skipped.
  EXPECT_EQ(deepUnknown.document->GetCgPointCount(), 1);
}

TEST(LandXmlDocument, AFileRefusedForOnePointSaysWhichPoint) {
  // Each coordinate text is paired with its message. Where there is text, the message quotes the
  // point's name and the whole text, not just the bad item, so "5000 4000 1e400" appears in full
  // although only its last number is out of range.
  const std::pair<QByteArray, QString> refused[] = {
      {"5000abc 4000", FormatResourceStringValue(TextId{9403}, "7", "5000abc 4000")},
      {"nan 4000 100", FormatResourceStringValue(TextId{9403}, "7", "nan 4000 100")},
      {"5000 4000 1e400", FormatResourceStringValue(TextId{9403}, "7", "5000 4000 1e400")},
      {"5000,5 4000", FormatResourceStringValue(TextId{9403}, "7", "5000,5 4000")},
      {"", FormatResourceStringValue(TextId{9404}, "7")},
  };
  for (const auto& [coordinates, message] : refused) {
    SCOPED_TRACE(coordinates.toStdString());
    // Point 1 is good and comes first, so a message that names 7 shows that the faulty point was
    // picked out and not simply the first one.
    const Loaded loaded = Load(LandXml(R"(<CgPoints><CgPoint name="1">1 2</CgPoint><CgPoint name="7">)" + coordinates +
                                       "</CgPoint></CgPoints>"));
    EXPECT_FALSE(loaded.read);
    EXPECT_EQ(loaded.message, message);
  }
  // A point that names another takes that one's coordinates in place of its own that are not two or three numbers.
  for (const QByteArray coordinates : {"5000abc 4000", "1 2 3 4", "7"}) {
    SCOPED_TRACE(coordinates.toStdString());
    // Here point 7 has text that cannot be used as coordinates, and its reference saves it.
    // Without pntRef, "5000abc 4000" refuses the file, as checked above.
    const Loaded referring = Load(LandXml(R"(<CgPoints><CgPoint name="1">5000 4000 12.5</CgPoint>)"
                                          R"(<CgPoint name="7" pntRef="1">)" +
                                          coordinates + "</CgPoint></CgPoints>"));
    ASSERT_TRUE(referring.read) << referring.message.toStdString();
    const CLandXMLCgPoint& seven = *referring.document->GetCgPointGroups()[0]->GetPoints()[1];
    EXPECT_TRUE(seven.HasReference());
    // Point 1 is written as 5000 4000 12.5, so point 7 must give easting 4000, northing 5000 and
    // elevation 12.5, with nothing left of its own text.
    ExpectLocation(seven.GetCoordinates(), 4000.0, 5000.0, 12.5);
  }
  // White space around the numbers is no fault.
  const Loaded spaced = Load(LandXml("<CgPoints><CgPoint name=\"7\">\n  5000 4000\n</CgPoint></CgPoints>"));
  ASSERT_TRUE(spaced.read) << spaced.message.toStdString();
}

TEST(LandXmlDocument, NamesWhatItPassesOverAndLeavesOutWhatTheOptionsExclude) {
  const QByteArray file = LandXml(R"(
    <CgPoints><CgPoint name="1">1 2</CgPoint></CgPoints>
    <Monuments/><GradeModel/>
    <Parcels><Parcel name="P"><CoordGeom><Line><Start pntRef="1"/><End>5 6</End></Line></CoordGeom></Parcel></Parcels>
    <Surfaces><SurfVolumes/></Surfaces>)");
  const Loaded all = Load(file);
  ASSERT_TRUE(all.read) << all.message.toStdString();
  // The expected text puts SurfVolumes ahead of Monuments although Monuments stands first in the
  // file, so the names do not follow file order. GradeModel, which the file also holds, is not in
  // the text.
  EXPECT_EQ(all.warnings, LoadResourceString(TextId{5148}) + " SurfVolumes Monuments");
  EXPECT_EQ(all.document->GetParcelSets().size(), 1U);

  // Without points, the parcel's reference to one can no longer be resolved.
  const Loaded noPoints = Load(file, [](CLandXML& document) { document.m_loadPoints = false; });
  EXPECT_EQ(noPoints.message, FormatResourceStringValue(TextId{9400}, QString("1")));
}

// The curves lie on a circle of radius 100 about the origin. "0 100" is northing 0 and easting
// 100, due east of the centre, and "100 0" is due north of it. The PI that belongs to these ends
// is 100 100, where the two tangents cross.
TEST(LandXmlCoordGeom, ReckonsTheMissingPointOfACurveAndItsArc) {
  const Loaded loaded = Load(LandXml(R"(<Parcels>
    <Parcel name="ccw"><CoordGeom><Curve rot="ccw"><Start>0 100</Start><Center>0 0</Center><End>100 0</End></Curve></CoordGeom></Parcel>
    <Parcel name="cw"><CoordGeom><Curve rot="cw"><Start>0 100</Start><Center>0 0</Center><End>100 0</End></Curve></CoordGeom></Parcel>
    <Parcel name="pi"><CoordGeom><Curve rot="ccw"><Start>0 100</Start><PI>100 100</PI><End>100 0</End></Curve></CoordGeom></Parcel>
    <Parcel name="bad"><CoordGeom><Curve rot="ccw"><Start>0 100</Start><Center>0 0</Center><End>100.002 0</End><PI>1 1</PI></Curve></CoordGeom></Parcel>
    <Parcel name="no start"><CoordGeom><Curve rot="ccw"><Center>0 0</Center><End>100 0</End><PI>100 100</PI></Curve></CoordGeom></Parcel>
    <Parcel name="no end"><CoordGeom><Curve rot="ccw"><Start>0 100</Start><Center>0 0</Center><PI>100 100</PI></Curve></CoordGeom></Parcel>
    </Parcels>)"));
  ASSERT_TRUE(loaded.read) << loaded.message.toStdString();
  const auto& parcels = loaded.document->GetParcelSets()[0]->GetParcels();
  // Takes the parcel's place in the file: 0 is "ccw", 1 "cw", 2 "pi", 3 "bad", 4 "no start" and 5
  // "no end". A parcel added in between shifts the numbers used below.
  const auto curve = [&](int k) {
    return dynamic_cast<const CLandXMLCoordGeomCurve*>(parcels[k]->GetCoordGeom().GetComponents()[0].get());
  };
  // The tangent at the start is the line of easting 100 and the tangent at the end the line of
  // northing 100, so they meet at 100, 100.
  ExpectLocation(curve(0)->GetPI(), 100, 100, kUnset);
  const std::optional<CurveArc> left = curve(0)->GetArc();
  ASSERT_TRUE(left);
  EXPECT_TRUE(left->counterClockwise);
  // Counterclockwise from east to north is a quarter turn, kPi / 2.
  EXPECT_NEAR(left->centralAngle, kPi / 2, 1e-12);
  EXPECT_NEAR(left->radius, 100, 1e-12);
  const std::optional<CurveArc> right = curve(1)->GetArc();
  ASSERT_TRUE(right);
  EXPECT_FALSE(right->counterClockwise);
  // The same three points run clockwise go the long way round: a full turn less a quarter is 3 *
  // kPi / 2. The rotation alone makes the difference, so the angle must not be folded to the
  // shorter arc.
  EXPECT_NEAR(right->centralAngle, 3 * kPi / 2, 1e-12);
  // Found from the PI: perpendiculars to the tangents at both ends meet at the origin.
  ExpectLocation(curve(2)->GetCenter(), 0, 0, kUnset);
  // The start lies 100 from the centre and the end 100.002, so no single radius fits. The file is
  // still read, and the missing arc is the only sign of it; callers have to test the optional
  // before using it.
  EXPECT_FALSE(curve(3)->GetArc());
  // An end that the file leaves out lies where the tangent from the PI touches the circle.
  ExpectLocation(curve(4)->GetStart(), 100, 0, kUnset);
  ExpectLocation(curve(5)->GetEnd(), 0, 100, kUnset);

  // Two located points do not fix a curve. An empty Center or PI element does not count as a point
  // either, so the last row gets the same message as the first. The value of "rot" is compared
  // with its case, and "CCW" is refused.
  const struct {
    const char* what;
    const char* curve;
    QString message;
  } refused[] = {
      {"two points", R"(<Curve rot="ccw"><Start>0 100</Start><End>100 0</End></Curve>)",
       FormatResourceStringValue(TextId{5152}, QString("Curve"))},
      {"rot in capitals", R"(<Curve rot="CCW"><Start>0 100</Start><Center>0 0</Center><End>100 0</End></Curve>)",
       Refused("rot", "Curve")},
      {"two points without coordinates",
       R"(<Curve rot="cw"><Start>0 100</Start><Center/><End>100 0</End><PI/></Curve>)",
       FormatResourceStringValue(TextId{5152}, QString("Curve"))},
  };
  for (const auto& [what, element, message] : refused) {
    EXPECT_EQ(Load(LandXml(QByteArray("<Parcels><Parcel name=\"p\"><CoordGeom>") + element +
                           "</CoordGeom></Parcel></Parcels>"))
                  .message,
              message)
        << what;
  }
}

TEST(LandXmlCoordGeom, ChecksSpiralsPointListsAndThatComponentsJoin) {
  // Each helper returns a finished QByteArray, so the pieces can be joined with + in the cases
  // below.
  const auto line = [](const char* start, const char* end) {
    return QByteArray("<Line><Start>") + start + "</Start><End>" + end + "</End></Line>";
  };
  const auto parcel = [](const QByteArray& geometry) {
    return LandXml("<Parcels><Parcel name=\"p\"><CoordGeom>" + geometry + "</CoordGeom></Parcel></Parcels>");
  };
  // Consecutive components must meet within a tolerance. The second line starts 0.0009 east of
  // where the first ends and is accepted; at 0.0011 in the next check the file is refused. The
  // limit therefore lies between those two values.
  EXPECT_TRUE(Load(parcel(line("0 0", "2000 1000") + line("2000 1000.0009", "0 0"))).read);
  EXPECT_EQ(Load(parcel(line("0 0", "2000 1000") + line("2000 1000.0011", "0 0"))).message,
            LoadResourceString(TextId{5570}));
  // A CoordGeom that has a Feature and no geometry is refused, so a component is required and a
  // feature does not stand in for one.
  EXPECT_EQ(Load(parcel("<Feature code=\"x\"/>")).message,
            FormatResourceStringValue(TextId{5505}, QString("'CoordGeom'")));

  // The three points stay the same for all spirals, so a refusal can only come from the attributes
  // passed in.
  const auto spiral = [&](const char* attributes) {
    return Load(
        parcel(QByteArray("<Spiral ") + attributes + "><Start>0 0</Start><PI>0 50</PI><End>10 100</End></Spiral>"));
  };
  // "INF" is the accepted radius of the straight end. It is matched with its case, as the first
  // refused row shows, whereas the type is accepted here with a capital letter.
  EXPECT_TRUE(spiral(R"(length="100" radiusStart="INF" radiusEnd="500" rot="cw" spiType="Clothoid")").read);
  // Each row spoils one attribute of an otherwise usable spiral, and the message must name just
  // that one. A zero radius, a negative length and a radius left out are refused in the same words
  // as a value that is no number.
  const struct {
    const char* attributes;
    const char* refusing;
  } refusedSpirals[] = {
      {R"(length="100" radiusStart="inf" radiusEnd="500" rot="cw" spiType="clothoid")", "radiusStart"},
      {R"(length="100" radiusStart="0" radiusEnd="500" rot="cw" spiType="clothoid")", "radiusStart"},
      {R"(length="100" radiusStart="INF" radiusEnd="500" rot="cw" spiType="euler")", "spiType"},
      {R"(length="-1" radiusStart="INF" radiusEnd="500" rot="cw" spiType="clothoid")", "length"},
      {R"(length="100" radiusStart="INF" rot="cw" spiType="clothoid")", "radiusEnd"},
      {R"(length="100" radiusStart="INF" radiusEnd="500" rot="left" spiType="clothoid")", "rot"},
  };
  for (const auto& [attributes, refusing] : refusedSpirals) {
    EXPECT_EQ(spiral(attributes).message, Refused(refusing, "Spiral")) << attributes;
  }

  const Loaded irregular = Load(parcel(R"(<IrregularLine><Start>1 2</Start><End>7 8</End>
      <PntList3D>1 2 3 4 5 6</PntList3D></IrregularLine>)"));
  ASSERT_TRUE(irregular.read) << irregular.message.toStdString();
  // The cast to a reference throws std::bad_cast if the component is of another kind, so the test
  // fails there instead of going on with a null pointer.
  auto& component = dynamic_cast<const CLandXMLCoordGeomIrreLine&>(
      *irregular.document->GetParcelSets()[0]->GetParcels()[0]->GetCoordGeom().GetComponents()[0]);
  // Bound as non-const because GetNextPoint moves a reading position inside the list, although the
  // component that holds the list is const.
  CLandXMLPnt2DList& list = *component.GetPointList();
  EXPECT_EQ(list.GetFirstPoint(), (CLandXMLPnt2DList::Values{1, 2, 3}));
  EXPECT_EQ(list.GetLastPoint(), (CLandXMLPnt2DList::Values{4, 5, 6}));
  // Asking for the first and the last point has not moved the reading position, so the walk still
  // begins at 1, 2, 3.
  EXPECT_EQ(list.GetNextPoint(), (CLandXMLPnt2DList::Values{1, 2, 3}));
  // The argument scales the values of this one step: 4, 5, 6 times 2 gives 8, 10, 12. The list is
  // then used up, and the following call returns nothing.
  EXPECT_EQ(list.GetNextPoint(2.0), (CLandXMLPnt2DList::Values{8, 10, 12}));
  EXPECT_FALSE(list.GetNextPoint());
  EXPECT_FALSE(component.CheckPoints());
  // A list that ends inside a point, as one cut short leaves it, lost that point wherever it was drawn.
  EXPECT_EQ(Load(parcel(R"(<IrregularLine><Start>1 2</Start><End>7 8</End>
      <PntList3D>1 2 3 4 5 6 7</PntList3D></IrregularLine>)"))
                .message,
            FormatResourceStringValue(TextId{9955}, QString("'PntList3D'"), 7, 3));

  // A chain through a point that the file does not hold was said to lack an attribute, which a chain has none of.
  EXPECT_EQ(Load(parcel("<Chain>1 2</Chain>")).message, "The file refers to the point 1, which it does not hold.");
}

TEST(LandXmlAlignments, ReadAlignmentsWithProfilesStationEquationsAndCrossSections) {
  const Loaded loaded = Load(LandXml(R"(<Alignments name="Roads">
    <Alignment name="Main" length="200" staStart="1000">
      <Start>0 0</Start>
      <CoordGeom><Line><Start>0 0</Start><End>0 200</End></Line></CoordGeom>
      <Profile><ProfAlign name="FG"><PVI>1000 50</PVI><ParaCurve length="80">1100 52</ParaCurve><PVI>1200 51</PVI></ProfAlign>
               <ProfAlign name="empty"/></Profile>
      <StaEquation staAhead="1100" staBack="1090" staInternal="90" staIncrement="Decreasing"/>
      <CrossSects><Feature code="x"/><CrossSect sta="1250.0"><CrossSectSurf name="L1" desc="curb"><PntList2D>-10 1 0 2</PntList2D></CrossSectSurf>
        <CrossSectSurf name="L2"/></CrossSect><CrossSect sta="1300"/></CrossSects>
    </Alignment></Alignments>)"));
  ASSERT_TRUE(loaded.read) << loaded.message.toStdString();
  // The lookup ignores case: the file says "Main", and GetName still returns it as it was written.
  const CLandXMLAlignment& main = *loaded.document->FindAlignment("MAIN");
  EXPECT_EQ(main.GetName(), "Main");
  EXPECT_EQ(main.GetStaStart(), 1000);
  EXPECT_TRUE(main.GetStart().IsLoaded());
  ASSERT_EQ(main.GetProfiles().size(), 1U);
  ASSERT_EQ(main.GetProfiles()[0]->GetProfAligns().size(), 1U);  // the empty one is dropped
  const auto& components = main.GetProfiles()[0]->GetProfAligns()[0]->GetComponents();
  // Points and curves share one list in file order, so the ParaCurve sits at index 1 between the
  // two PVIs.
  ASSERT_EQ(components.size(), 3U);
  EXPECT_EQ(components[1]->GetKind(), ProfAlignKind::ParaCurve);
  EXPECT_EQ(components[1]->GetLength(), 80);
  // The element's text is station, then elevation: "1100 52" puts the vertex at station 1100 and
  // elevation 52, while the 80 above comes from the length attribute.
  EXPECT_EQ(components[1]->GetStationElevation()->elevation, 52);
  ASSERT_EQ(main.GetStaEquations().size(), 1U);
  EXPECT_TRUE(main.GetStaEquations()[0]->m_decreasing);
  EXPECT_EQ(main.GetStaEquations()[0]->m_staBack, 1090);
  const CLandXMLCrossSects& sections = *main.GetCrossSects()[0];
  // The Feature in front of the sections is not counted among them, and a CrossSect without
  // surfaces, such as the one at 1300, is kept.
  ASSERT_EQ(sections.GetCrossSections().size(), 2U);
  EXPECT_EQ(sections.GetCrossSections()[0]->GetStation(), 1250.0);
  // The display name joins name and description with a hyphen. L2 has no description, so its name
  // stands alone with no hyphen after it.
  EXPECT_EQ(sections.GetCrossSections()[0]->GetSurfaces()[0]->GetDisplayName(), "L1-curb");
  EXPECT_EQ(sections.GetCrossSections()[0]->GetSurfaces()[1]->GetDisplayName(), "L2");

  // The length and starting station are fixed and valid, so that a refusal comes from the name or
  // the children under test. Cases that need another staStart write the element out themselves.
  const auto alignment = [](const char* name, const char* children) {
    return QByteArray("<Alignment name=\"") + name + R"(" length="10" staStart="0">)" + children + "</Alignment>";
  };
  // One valid line, put ahead of the other children in most rows, because an alignment whose first
  // child is a Feature is refused for want of its CoordGeom.
  const QByteArray geometry = "<CoordGeom><Line><Start>0 0</Start><End>0 10</End></Line></CoordGeom>";
  // Stations along a profile must rise strictly. With 0, 10, 5 the message quotes "5 3" and its
  // predecessor "10 2", and a curve at station 0 right after a PVI at 0 is refused too. Values
  // such as 1e308 still fit a double, so they pass as numbers and are stopped by a separate range
  // check, whose messages differ for element text, attributes and list items. A profile needs at
  // least two components and begins with a PVI.
  const struct {
    const char* what;
    QByteArray alignments;
    QString message;
  } refused[] = {
      {"same name", alignment("A1", geometry) + alignment("a1", geometry),
       FormatResourceStringValue(TextId{5340}, QString("'Alignment'"), QString("a1"))},
      {"feature first", alignment("A", "<Feature code=\"x\"/>" + geometry),
       FormatResourceStringValue(TextId{5236}, QString("'Alignment'"), QString("'CoordGeom'"))},
      {"one PVI", alignment("A", geometry + "<Profile><ProfAlign name=\"p\"><PVI>0 1</PVI></ProfAlign></Profile>"),
       FormatResourceStringValue(TextId{5262}, QString("'ProfAlign'"), 2)},
      {"PVI of three numbers",
       alignment("A", geometry +
                          "<Profile><ProfAlign name=\"p\"><PVI>100.0 25.5 7</PVI><PVI>2 3</PVI></ProfAlign></Profile>"),
       FormatResourceStringValue(TextId{5478}, QString("PVI"))},
      {"curve first",
       alignment(
           "A",
           geometry + "<Profile><ProfAlign name=\"p\"><ParaCurve length=\"1\">0 1</ParaCurve></ProfAlign></Profile>"),
       FormatResourceStringValue(TextId{5309}, QString("'ProfAlign'"), QString("'PVI'"))},
      {"curve of no length",
       alignment("A", geometry + "<Profile><ProfAlign name=\"p\"><PVI>0 1</PVI><ParaCurve length=\"0\">5 "
                                 "1</ParaCurve></ProfAlign></Profile>"),
       Refused("length", "ParaCurve")},
      {"stations turning back",
       alignment("A", geometry + "<Profile><ProfAlign name=\"p\"><PVI>0 1</PVI><PVI>10 2</PVI><PVI>5 3</PVI>"
                                 "</ProfAlign></Profile>"),
       FormatResourceStringValue(TextId{7996}, QString("'PVI'"), QString("5 3"), QString("10 2"))},
      {"a station twice",
       alignment("A", geometry + "<Profile><ProfAlign name=\"p\"><PVI>0 1</PVI><ParaCurve length=\"4\">0 2"
                                 "</ParaCurve><PVI>9 1</PVI></ProfAlign></Profile>"),
       FormatResourceStringValue(TextId{7996}, QString("'ParaCurve'"), QString("0 2"), QString("0 1"))},
      {"an elevation beyond the earth",
       alignment("A", geometry + "<Profile><ProfAlign name=\"p\"><PVI>0 1</PVI><PVI>10 1e308</PVI>"
                                 "</ProfAlign></Profile>"),
       FormatResourceStringValue(TextId{7997}, QString("PVI"), QString("10 1e308"))},
      {"a station beyond the earth",
       alignment("A", geometry + "<Profile><ProfAlign name=\"p\"><PVI>-1e300 1</PVI><PVI>10 1</PVI>"
                                 "</ProfAlign></Profile>"),
       FormatResourceStringValue(TextId{7997}, QString("PVI"), QString("-1e300 1"))},
      {"a start beyond the earth",
       QByteArray(R"(<Alignment name="A" length="10" staStart="1e308">)") + geometry + "</Alignment>",
       FormatResourceStringValue(TextId{7998}, QString("'staStart'"), QString("'Alignment'"), QString("1e308"))},
      {"a section beyond the earth", alignment("A", geometry + R"(<CrossSects><CrossSect sta="-1e300"/></CrossSects>)"),
       FormatResourceStringValue(TextId{7998}, QString("'sta'"), QString("'CrossSect'"), QString("-1e300"))},
      {"a section point beyond the earth",
       alignment("A", geometry + R"(<CrossSects><CrossSect sta="0"><CrossSectSurf name="F"><PntList2D>-10 99 0 1e308)"
                                 "</PntList2D></CrossSectSurf></CrossSect></CrossSects>"),
       FormatResourceStringValue(TextId{7999}, QString("'PntList2D'"), QString("1e308"))},
  };
  for (const auto& [what, alignments, message] : refused) {
    EXPECT_EQ(Load(LandXml("<Alignments>" + alignments + "</Alignments>")).message, message) << what;
  }
  // Two unnamed alignments are both kept.
  const Loaded unnamed =
      Load(LandXml("<Alignments>" + alignment("", geometry) + alignment("", geometry) + "</Alignments>"));
  ASSERT_TRUE(unnamed.read);
  // The rule against equal names, which refuses "A1" beside "a1", does not reach alignments
  // without a name.
  EXPECT_EQ(unnamed.document->GetAlignmentSets()[0]->GetAlignments().size(), 2U);
}

TEST(LandXmlParcels, NestToAnyDepthAndReadTheirPartsOnlyInOrder) {
  // Built from the inside out: `three` is a set of three parcels, and `two` is a set of two
  // parcels that each hold such a set, which makes eight parcels in all.
  const QByteArray three = "<Parcels><Parcel name=\"a\"/><Parcel name=\"b\"/><Parcel name=\"c\"/></Parcels>";
  const QByteArray two =
      "<Parcels><Parcel name=\"x\">" + three + "</Parcel><Parcel name=\"y\">" + three + "</Parcel></Parcels>";
  const Loaded loaded = Load(LandXml(R"(<Parcels><Parcel name="top"><Center>5 5</Center>
      <CoordGeom><Line><Start>0 0</Start><End>0 10</End></Line></CoordGeom>)" +
                                     two + R"(</Parcel>
      <Parcel name="late"><Feature code="f"/><CoordGeom><Line><Start>0 0</Start><End>0 10</End></Line></CoordGeom></Parcel>
      </Parcels>)"));
  ASSERT_TRUE(loaded.read) << loaded.message.toStdString();
  const CLandXMLParcels& parcels = *loaded.document->GetParcelSets()[0];
  // The outer level has "top" and "late", the next has x and y, and each of those has three: 2 + 2
  // + 6 = 10.
  EXPECT_EQ(parcels.CountAllParcels(), 2 + 2 + 6);
  EXPECT_TRUE(parcels.GetParcels()[0]->GetCenter().IsLoaded());
  EXPECT_TRUE(parcels.GetParcels()[0]->GetChildParcels().IsLoaded());
  // In "late" the CoordGeom follows a Feature and so comes out of order. It is left unread and the
  // parcel is kept, unlike an alignment, for which the same order refuses the file.
  EXPECT_FALSE(parcels.GetParcels()[1]->GetCoordGeom().IsLoaded());
  EXPECT_EQ(parcels.GetParcels()[1]->GetFeatures().size(), 1U);
  // A name made only of blanks counts as missing.
  EXPECT_EQ(Load(LandXml("<Parcels><Parcel name=\"  \"/></Parcels>")).message, Refused("name", "Parcel"));
}

// A surface that cannot be read is passed over and told of. A list of faces that cannot be read whole fails its
// surface, which would otherwise be taken without those faces; an empty list holds none, and is passed over.
TEST(LandXmlSurfaces, KeepThePointsByIdAndPassOverWhatCannotBeRead) {
  // Ground has one id written twice, as "2.0" and as "2", and an empty list of faces. In Torn the
  // first face names only two points, and its second list, though good, does not save the surface.
  // Each surface is judged for itself, so the faults of the others do not touch Ground.
  const QByteArray surfaces = R"(<Surfaces>
    <Surface name="Ground"><Definition surfType="TIN"><Pnts>
      <P id="1">0 0 10</P><P id="2.0">0 10 11</P><P id="2">99 99 99</P><P id="3">10 0 12</P></Pnts>
      <Faces/><Faces><F>1 2.0 3</F><F>1 2 3 4</F></Faces></Definition></Surface>
    <Surface name="Torn"><Definition surfType="TIN"><Pnts><P id="1">0 0 1</P><P id="2">0 1 1</P><P id="3">1 0 1</P>
      </Pnts><Faces><F>1 2</F></Faces><Faces><F>1 2 3</F></Faces></Definition></Surface>
    <Surface name="Thin"><Definition surfType="grid"><Pnts><P id="1">0 0</P><P id="2">0 1</P></Pnts><Faces><F>1 2 3</F></Faces></Definition></Surface>
    </Surfaces>)";
  const Loaded loaded = Load(LandXml(surfaces), [](CLandXML& document) {
    document.m_loadPoints = false;
    document.m_loadAlignments = false;
    document.m_loadSurfaces = true;
  });
  ASSERT_TRUE(loaded.read) << loaded.message.toStdString();
  // The fourth point of Ground's second face is none of its points, so the surface cannot be made whole.
  EXPECT_EQ(loaded.warnings, FormatResourceStringValue(TextId{9409}, 1, QString("Ground")) + "\n" +
                                 FormatResourceStringValue(TextId{9574}, QString("Torn")) + "\n" +
                                 FormatResourceStringValue(TextId{9574}, QString("Thin")));
  ASSERT_EQ(loaded.document->GetSurfaceSets().size(), 1U);
  const auto& kept = loaded.document->GetSurfaceSets()[0]->GetSurfaces();
  // Torn and Thin are gone from the set and are known only through the warnings above.
  ASSERT_EQ(kept.size(), 1U);
  EXPECT_EQ(kept[0]->GetName(), "Ground");
  const CLandXMLSurfaceDefinition& definition = kept[0]->GetDefinition();
  EXPECT_EQ(definition.GetSurfaceType(), SurfaceType::Tin);
  // Four P elements give three points, because "2.0" and "2" are the same id.
  EXPECT_EQ(definition.GetPoints().GetCount(), 3);
  // Of two points with one id the first is kept: "0 10 11" is northing 0, easting 10 and elevation
  // 11, and the later 99 99 99 is dropped.
  ExpectLocation(definition.GetPoints().FindPoint(2)->GetCoordinates(), 10, 0, 11);
  EXPECT_FALSE(definition.GetPoints().FindPoint(4));
  // The empty Faces element adds no list, so index 0 is the list that has the two faces.
  ASSERT_EQ(definition.GetFaceLists().size(), 1U);
  const auto& faces = definition.GetFaceLists()[0]->GetFaces();
  EXPECT_EQ(faces[0]->GetPointIds()[1], 2);
  // The face keeps its four corners even though point 4 does not exist. Code that walks the
  // corners must expect FindPoint to come back with nothing.
  EXPECT_EQ(faces[1]->GetPointCount(), 4);

  // A surfType in small letters refuses the whole file, where the faults in Torn and Thin cost
  // only the surface concerned.
  EXPECT_EQ(Load(LandXml(R"(<Surfaces><Surface name="a"><Definition surfType="tin"/></Surface></Surfaces>)"),
                 [](CLandXML& document) { document.m_loadSurfaces = true; })
                .message,
            Refused("surfType", "Definition"));
  // An id has to be a whole number in value, not in spelling: "2.0" passes above as 2, and 7.5 is
  // refused.
  EXPECT_EQ(
      Load(
          LandXml(
              R"(<Surfaces><Surface name="a"><Definition surfType="TIN"><Pnts><P id="7.5">1 2</P></Pnts></Definition></Surface></Surfaces>)"),
          [](CLandXML& document) { document.m_loadSurfaces = true; })
          .message,
      Refused("id", "P"));
}

// Every way that XML lets a list's items stand apart: blanks, tabs and line ends as written, as character references
// (which the parser does not fold into blanks), one or several, and around the list.
const QByteArray kXmlWhiteSpace[] = {" ", "\t", "\n", "\r\n", "  ", " \t\r\n ", "&#9;", "&#10;", "&#13;", "&#13;&#10;"};

// Puts the separator before the first item and after each one, so the list is surrounded by it as
// well: items 1 and 2 with a tab give tab, 1, tab, 2, tab. A reader that splits on single
// separators would see empty items at both ends.
QByteArray Joined(std::initializer_list<const char*> items, const QByteArray& apart) {
  QByteArray text = apart;
  for (const char* item : items) text += item + apart;
  return text;
}

TEST(LandXmlLists, ItemsApartByAnyXmlWhiteSpaceAreReadAlike) {
  for (const QByteArray& apart : kXmlWhiteSpace) {
    SCOPED_TRACE(apart.toStdString());
    // Nine numbers make exactly three points of three values each, so an item lost or added by the
    // splitting shows up in the walk through the list.
    const QByteArray numbers = Joined({"1", "2", "3", "4", "5", "6", "7", "8", "9"}, apart);
    // One file holds a list of each kind: coordinates, PntList3D, Chain, PVI and face corners. The
    // separator under trial goes into those only; the rest uses plain blanks, so a failure points
    // to the list readers.
    const QByteArray file = LandXml(
        "<CgPoints><CgPoint name=\"A\">" + Joined({"5000", "4000", "100"}, apart) + "</CgPoint><CgPoint name=\"B\">" +
        Joined({"5010", "4000"}, apart) + "</CgPoint><CgPoint name=\"C\">5010 4010</CgPoint></CgPoints>" +
        "<Parcels><Parcel name=\"p\"><CoordGeom><IrregularLine><Start>1 2 3</Start><End>7 8 9</End><PntList3D>" +
        numbers + "</PntList3D></IrregularLine></CoordGeom></Parcel><Parcel name=\"q\"><CoordGeom><Chain>" +
        Joined({"A", "B", "C"}, apart) +
        "</Chain></CoordGeom></Parcel></Parcels><Alignments><Alignment name=\"M\" length=\"10\" staStart=\"0\">"
        "<CoordGeom><Line><Start>0 0</Start><End>0 10</End></Line></CoordGeom><Profile><ProfAlign name=\"FG\"><PVI>" +
        Joined({"100", "50"}, apart) + "</PVI><PVI>" + Joined({"200", "55.5"}, apart) +
        "</PVI></ProfAlign></Profile></Alignment></Alignments><Surfaces><Surface name=\"G\"><Definition "
        "surfType=\"TIN\"><Pnts><P id=\"1\">0 0 1</P><P id=\"2\">0 10 1</P><P id=\"3\">10 0 1</P></Pnts><Faces><F>" +
        Joined({"1", "2", "3"}, apart) + "</F></Faces></Definition></Surface></Surfaces>");
    const Loaded loaded = Load(file, [](CLandXML& document) { document.m_loadSurfaces = true; });
    ASSERT_TRUE(loaded.read) << loaded.message.toStdString();
    const CLandXML& document = *loaded.document;

    const CLandXMLCgPoint& a = *loaded.document->FindCgPoint("A", false);
    ExpectLocation(a.GetCoordinates(), 4000, 5000, 100);
    // B has two numbers followed by a separator. An elevation here would mean that the trailing
    // white space had been taken for a third item.
    ExpectLocation(loaded.document->FindCgPoint("B", false)->GetCoordinates(), 4000, 5010, kUnset);

    const auto& parcels = document.GetParcelSets()[0]->GetParcels();
    const auto& components = parcels[0]->GetCoordGeom().GetComponents();
    CLandXMLPnt2DList& list = *dynamic_cast<const CLandXMLCoordGeomIrreLine&>(*components[0]).GetPointList();
    EXPECT_EQ(list.GetNextPoint(), (CLandXMLPnt2DList::Values{1, 2, 3}));
    EXPECT_EQ(list.GetNextPoint(), (CLandXMLPnt2DList::Values{4, 5, 6}));
    EXPECT_EQ(list.GetNextPoint(), (CLandXMLPnt2DList::Values{7, 8, 9}));
    // After three points the list must end, without an empty fourth point from the white space
    // behind the last number.
    EXPECT_FALSE(list.GetNextPoint());
    const auto& chain = dynamic_cast<const CLandXMLCoordGeomChain&>(*parcels[1]->GetCoordGeom().GetComponents()[0]);
    // Chain items are names and not numbers, yet they are split by the same rule; all three names
    // are points of this file.
    EXPECT_EQ(chain.GetChainPoints().size(), 3U);

    const auto& pvis = document.FindAlignment("M")->GetProfiles()[0]->GetProfAligns()[0]->GetComponents();
    ASSERT_EQ(pvis.size(), 2U);
    EXPECT_EQ(pvis[1]->GetStationElevation()->station, 200);
    EXPECT_EQ(pvis[1]->GetStationElevation()->elevation, 55.5);

    const auto& faces = document.GetSurfaceSets()[0]->GetSurfaces()[0]->GetDefinition().GetFaceLists()[0]->GetFaces();
    ASSERT_EQ(faces.size(), 1U);
    EXPECT_EQ(faces[0]->GetPointCount(), 3);
    EXPECT_EQ(faces[0]->GetPointIds()[2], 3);
  }
}

TEST(LandXmlLists, AnItemOrAttributeThatIsNotWhollyANumberRefusesTheFileNamingItsElement) {
  // Builds the message for a bad list item. It names the element and only the item at fault, in
  // contrast to the message for a CgPoint, which quotes the whole coordinate text.
  const auto listItem = [](const char* element, const char* item) {
    return FormatResourceStringValue(TextId{9405}, QuotedName(QString(element)), QString(item));
  };
  const QByteArray line = "<CoordGeom><Line><Start>0 0</Start><End>0 10</End></Line></CoordGeom>";
  // Only the first PVI varies. The second is good, so the profile has its two components and
  // cannot be refused for having too few.
  const auto profile = [&](const char* pvi) {
    return "<Alignments><Alignment name=\"A\" length=\"10\" staStart=\"0\">" + line +
           "<Profile><ProfAlign name=\"p\"><PVI>" + pvi + "</PVI><PVI>20 3</PVI></ProfAlign></Profile></Alignment>" +
           "</Alignments>";
  };
  const auto irregular = [](const char* list) {
    return QByteArray(
               "<Parcels><Parcel name=\"p\"><CoordGeom><IrregularLine><Start>1 2 3</Start><End>4 5 6</End>"
               "<PntList3D>") +
           list + "</PntList3D></IrregularLine></CoordGeom></Parcel></Parcels>";
  };
  // The surface has points 1 to 3, so corners 1, 2 and 3 are valid, and the item put in their
  // place is the only cause of a refusal.
  const auto face = [](const char* corners) {
    return QByteArray(
               "<Surfaces><Surface name=\"G\"><Definition surfType=\"TIN\"><Pnts><P id=\"1\">0 0 1</P>"
               "<P id=\"2\">0 10 1</P><P id=\"3\">10 0 1</P></Pnts><Faces><F>") +
           corners + "</F></Faces></Definition></Surface></Surfaces>";
  };
  // Takes the attributes as raw text so that a row can spoil length or staStart, which the element
  // must have.
  const auto alignment = [&](const char* attributes, const QByteArray& children) {
    return QByteArray("<Alignments><Alignment name=\"A\" ") + attributes + ">" + line + children +
           "</Alignment></Alignments>";
  };
  // Numbers are read strictly: no trailing letters, no decimal comma, no hexadecimal, no "nan" or
  // "inf". A face corner can fail in two ways: "abc" is no number at all and gets the list
  // message, while 2.5 and 2147483648, one more than a signed 32-bit integer holds, are numbers
  // but no point numbers and get a message that names the surface. A bad staAhead is quoted with
  // its value, unlike a bad length or staStart.
  const struct {
    QByteArray body;
    QString message;
  } refused[] = {
      {irregular("1 2 3abc 4 5 6"), listItem("PntList3D", "3abc")},
      {irregular("1 2 3 nan 5 6"), listItem("PntList3D", "nan")},
      {irregular("1\t2\t1e999"), listItem("PntList3D", "1e999")},
      {profile("100 5,5"), listItem("PVI", "5,5")},
      {profile("0x10 50"), listItem("PVI", "0x10")},
      {profile("inf 50"), listItem("PVI", "inf")},
      {face("1 2 abc"), listItem("F", "abc")},
      {face("1 2 2147483648"),
       "A face of the surface G names the point \"2147483648\", which is not a point number. "
       "Correct the file and read it again."},
      // Cut to a whole number, it named point 2 for a point of the file that none is.
      {face("1 2.5 3"),
       "A face of the surface G names the point \"2.5\", which is not a point number. "
       "Correct the file and read it again."},
      {alignment("length=\"10\" staStart=\"0\"", "<StaEquation staAhead=\"100abc\" staBack=\"90\" staInternal=\"5\"/>"),
       FormatResourceStringValue(TextId{9406}, QString("'staAhead'"), QString("'StaEquation'"), QString("100abc"))},
      // Attributes that an element must have to be accepted refuse it when they are no number.
      {alignment("length=\"5,5\" staStart=\"0\"", {}), Refused("length", "Alignment")},
      {alignment("length=\"10\" staStart=\"100abc\"", {}), Refused("staStart", "Alignment")},
      {alignment("length=\"10\" staStart=\"0\"", "<CrossSects><CrossSect sta=\"0x10\"/></CrossSects>"),
       Refused("sta", "CrossSect")},
  };
  for (const auto& [body, message] : refused) {
    // Surfaces are switched on for all rows, because the face rows need them; the other rows have
    // no surface and are not affected.
    const Loaded loaded = Load(LandXml(body), [](CLandXML& document) { document.m_loadSurfaces = true; });
    EXPECT_FALSE(loaded.read) << body.toStdString();
    EXPECT_EQ(loaded.message, message) << body.toStdString();
  }
}

/// Points 1 to `count`, each but the last naming the next by "pntRef" when `forward`, or each but the first naming the
/// one before it; only the end that is named by none has coordinates.
QByteArray PointChain(int count, bool forward) {
  QByteArray points = "<CgPoints>";
  for (int k = 1; k <= count; ++k) {
    // For a count of 3, forward gives 1 to 2, 2 to 3, and 3 names 4, which is beyond the count, so
    // 3 gets the coordinates. Backward, point 1 would name 0 and gets them instead.
    const int named = forward ? k + 1 : k - 1;
    const QByteArray name = QByteArray::number(k);
    points += named < 1 || named > count
                  ? "<CgPoint name=\"" + name + "\">5000 4000 100</CgPoint>"
                  : "<CgPoint name=\"" + name + "\" pntRef=\"" + QByteArray::number(named) + "\"/>";
  }
  return points + "</CgPoints>";
}

TEST(LandXmlDocument, AChainOfReferencesIsFollowedOnceAndOnlySoFar) {
  // Each names the one before: a chain as long as the file, read through once.
  constexpr int kLongChain = 20'000;
  // Point k names k - 1, which has already been read when k is reached, so nothing has to wait and
  // the bound on waiting points does not apply, even at 20000.
  const Loaded backward = Load(LandXml(PointChain(kLongChain, false)));
  ASSERT_TRUE(backward.read) << backward.message.toStdString();
  const CLandXMLCgPoint& last = *backward.document->FindCgPoint(QString::number(kLongChain), false);
  // The coordinates come from point 1 through 19999 references, and the factor is applied once:
  // 4000, 5000 and 100 become 2000, 2500 and 50.
  ExpectLocation(last.GetCoordinates(0.5), 2000, 2500, 50);
  EXPECT_TRUE(last.HasReference());
  // The referenced point is the direct neighbour that the file names, not the end of the chain
  // where the coordinates stand.
  EXPECT_EQ(last.GetReferencedPoint()->GetName(), QString::number(kLongChain - 1));

  // Each names the next, so that each is read while the one before it waits: as far as the bound, and no further.
  const Loaded bounded = Load(LandXml(PointChain(CLandXML::kMostChainedPoints, true)));
  ASSERT_TRUE(bounded.read) << bounded.message.toStdString();
  ExpectLocation(bounded.document->FindCgPoint("1", false)->GetCoordinates(), 4000, 5000, 100);
  const Loaded tooLong = Load(LandXml(PointChain(CLandXML::kMostChainedPoints + 2, true)));
  EXPECT_FALSE(tooLong.read);
  // The message names the point one past the bound, where following stopped, and not the end of
  // the chain, which is one further on.
  EXPECT_EQ(tooLong.message, FormatResourceStringValue(TextId{9410}, QString::number(CLandXML::kMostChainedPoints + 1),
                                                       CLandXML::kMostChainedPoints));

  // A point that names itself, or a circle of points, was said to name a point that the file does not hold.
  const auto circle = [](const char* first, const char* second) {
    return QString(
               "The point %1 takes its coordinates from the point %2, which leads back to it through the points "
               "that it names, so none of them has coordinates. Give one of them its coordinates in the file and "
               "read it again.")
        .arg(first, second);
  };
  EXPECT_EQ(Load(LandXml(R"(<CgPoints><CgPoint name="A" pntRef="A"/></CgPoints>)")).message, circle("A", "A"));
  // A waits for B and B for C; C then names A, which is already being read. The circle is noticed
  // there, so the message speaks of C and A although reading began at A.
  EXPECT_EQ(Load(LandXml(R"(<CgPoints><CgPoint name="A" pntRef="B"/><CgPoint name="B" pntRef="C"/>)"
                         R"(<CgPoint name="C" pntRef="A"/></CgPoints>)"))
                .message,
            circle("C", "A"));
  // A name that the file lacks must not be taken for a circle, so it keeps its own message.
  EXPECT_EQ(Load(LandXml(R"(<CgPoints><CgPoint name="A" pntRef="Z"/></CgPoints>)")).message,
            "The file refers to the point Z, which it does not hold.");
}

TEST(LandXmlSurfaces, FacesThatNameMissingPointsAreWarnedOf) {
  const Loaded loaded = Load(LandXml(R"(<Surfaces><Surface name="Ground"><Definition surfType="TIN"><Pnts>
      <P id="1">0 0 1</P><P id="2">0 10 1</P><P id="3">10 0 1</P><P id="4">10 10 1</P></Pnts>
      <Faces><F>1 2 3</F><F>2 3 9</F><F>7 8 9</F><F>2 3 4</F></Faces></Definition></Surface></Surfaces>)"),
                             [](CLandXML& document) { document.m_loadSurfaces = true; });
  ASSERT_TRUE(loaded.read) << loaded.message.toStdString();
  const auto& faces =
      loaded.document->GetSurfaceSets()[0]->GetSurfaces()[0]->GetDefinition().GetFaceLists()[0]->GetFaces();
  // The faces with missing corners stay in the list beside the good ones, so the load drops
  // nothing and only warns.
  EXPECT_EQ(faces.size(), 4U);
  // The number counts faces, not missing points: 2 3 9 and 7 8 9 are two faces, although they name
  // absent points four times.
  EXPECT_EQ(loaded.warnings, FormatResourceStringValue(TextId{9409}, 2, QString("Ground")));
}

TEST(LandXmlUnits, AUnitThatIsNotKnownIsRefusedAndNeverTakenAsMetres) {
  // Compared exactly, so the factor must be the quotient 1200 / 3937 itself and not a rounded
  // decimal. The survey foot and the plain foot differ only slightly, which a tolerance could
  // hide.
  EXPECT_EQ(MetresPerLinearUnit("USSurveyFoot"), 1200.0 / 3937.0);
  EXPECT_EQ(MetresPerLinearUnit("Foot"), 0.3048);
  EXPECT_EQ(MetresPerLinearUnit(""), 1.0);
  // Besides a unit that is not supported, these are near misses: another spelling of meter and the
  // plural of Foot. They must not be matched loosely, since a wrong factor would scale a whole
  // site without notice.
  for (const char* unit : {"furlong", "metre", "feet"}) {
    try {
      (void)MetresPerLinearUnit(unit);
      // Reached only if no exception was thrown; without it a unit that was wrongly accepted would
      // pass unseen.
      ADD_FAILURE() << unit << " was read";
    } catch (const CXMLException& error) {
      EXPECT_EQ(error.GetMessage(), FormatResourceStringValue(TextId{9407}, QString(unit)));
    }
  }
}

TEST(LandXmlFeatures, ReadTheProgramsAttributeBlocksWithTheirTypes) {
  const Loaded loaded = Load(LandXml(R"(<CgPoints><Feature code="CV_FeatureAttribute">
      <CVFeaAttributes code="TREE">
        <CVFeaProperty CVFeaDecimal="4" CVFeaType="CVFeaInteger" label="Height class" value="4"/>
        <CVFeaProperty CVFeaType="cvfeadate" label="Planted" value="2020-04-01"/>
        <CVFeaProperty label="Species" value="oak"/>
      </CVFeaAttributes></Feature><CgPoint name="T1">1 2</CgPoint></CgPoints>)"));
  ASSERT_TRUE(loaded.read) << loaded.message.toStdString();
  const CLandXMLFeature& feature = *loaded.document->GetCgPointGroups()[0]->GetFirstLoadedFeature();
  const CLandXMLHvnFeature& block = feature.GetAttributeBlock();
  EXPECT_EQ(block.GetCode(), "TREE");
  ASSERT_EQ(block.GetProperties().size(), 3U);
  // The list holds properties by a common base, and the type is known only to the derived class,
  // so the cast is needed. A property of another class makes it throw and the test fail.
  const auto type = [&](int k) {
    return dynamic_cast<const CLandXMLHvnFeaProperty&>(*block.GetProperties()[k]).GetType();
  };
  EXPECT_EQ(type(0), FeaPropertyType::Integer);
  // Written "cvfeadate" in the file, so this type name is matched without regard to case, unlike
  // the values of rot and pntSurv.
  EXPECT_EQ(type(1), FeaPropertyType::Date);
  // The third property has no CVFeaType and is taken as text. Leaving the type out is allowed,
  // while an unknown one such as "Colour" refuses the file in the check below.
  EXPECT_EQ(type(2), FeaPropertyType::Text);
  EXPECT_EQ(block.GetProperties()[2]->GetValue(), "oak");
  EXPECT_EQ(
      Load(
          LandXml(R"(<CgPoints><Feature code="c"><CVFeaAttributes code="T"><CVFeaProperty CVFeaType="Colour" label="l"/>
      </CVFeaAttributes></Feature></CgPoints>)"))
          .message,
      Refused("CVFeaType", "CVFeaProperty"));
}

}  // namespace
}  // namespace corvane
