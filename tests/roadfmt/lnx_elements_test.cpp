#include "roadfmt/lnx_elements.h"

#include <pugixml.hpp>

#include "support/test_kit.h"

namespace roadfmt {
namespace {

QString TestText(LnxText id) {
  if (id == LnxText::ErrorGettingElement) return "Error getting element: ";
  if (id == LnxText::ElementIsNull) return "%s element is null";
  return {};
}

const LnxHost kHost{TestText, nullptr};

/// The element of a small document, which the document keeps alive.
struct Parsed {
  explicit Parsed(const char* xml) { EXPECT_TRUE(document.load_string(xml)); }
  pugi::xml_node Element() const { return document.document_element(); }
  pugi::xml_document document;
};

constexpr const char* kPoint =
    "<IntersectionPoint><Station>100</Station><Elevation>50</Elevation></IntersectionPoint>"
    "<StartPoint><Station>80</Station><Elevation>49</Elevation></StartPoint>"
    "<EndPoint><Station>120</Station><Elevation>49.5</Elevation></EndPoint>";

template <typename Record>
struct Modes {
  bool list;
  QStringList lines;
  bool strict;
  QString error;
  Record listed;
  Record strictly;
};

template <typename Record>
Modes<Record> ReadBoth(const QByteArray& xml, const QString& name) {
  const Parsed parsed(xml.constData());
  Modes<Record> modes;
  LnxReport list = LnxReport::List(&modes.lines, kHost);
  modes.list = modes.listed.Read(parsed.Element(), name, list);
  LnxReport strict = LnxReport::Strict(modes.error);
  modes.strict = modes.strictly.Read(parsed.Element(), name, strict);
  return modes;
}

TEST(LnxElements, TheTwoModesReportAlikeAndDifferWhereTheFormatSays) {
  // An empty K factor: the document reader needs it and refuses the parabola, the import layer does not. A missing
  // high or low point is said in the list, and refuses nothing.
  const auto parabola = ReadBoth<CLnxVerticalParabola>(
      QByteArray("<VerticalParabola><KeyinMethod>vpi</KeyinMethod>") + kPoint +
          "<Length>40</Length><GradeIn>1</GradeIn><GradeOut>-1</GradeOut><KFactor/></VerticalParabola>",
      "VerticalParabola");
  EXPECT_FALSE(parabola.list);
  EXPECT_EQ(parabola.lines, (QStringList{"Error getting element: SagSummitPoint", "KFactor element is null",
                                         "Error getting element: VerticalParabola"}));
  EXPECT_TRUE(parabola.strict) << parabola.error.toStdString();
  EXPECT_EQ(parabola.strictly.m_keyin, LnxKeyinCode::Vpi);
  EXPECT_EQ(parabola.strictly.m_kFactor, kUnset);

  // With its K factor it is read in both modes, the missing high or low point still said in the list.
  const auto withK = ReadBoth<CLnxVerticalParabola>(
      QByteArray("<VerticalParabola><KeyinMethod>VPI</KeyinMethod>") + kPoint +
          "<Length>40</Length><GradeIn>1</GradeIn><GradeOut>-1</GradeOut><KFactor>20</KFactor></VerticalParabola>",
      "VerticalParabola");
  EXPECT_TRUE(withK.list);
  EXPECT_EQ(withK.lines, QStringList{"Error getting element: SagSummitPoint"});
  EXPECT_EQ(withK.listed.m_kFactor, 20);
  EXPECT_TRUE(withK.strict);

  // Without its ends the parabola is refused in both modes; the reader makes up no part of the file.
  const auto noEnds = ReadBoth<CLnxVerticalParabola>(
      "<VerticalParabola><KeyinMethod>VPI</KeyinMethod><IntersectionPoint><Station>100</Station><Elevation>50"
      "</Elevation></IntersectionPoint><Length>40</Length><GradeIn>1</GradeIn><GradeOut>-3</GradeOut>"
      "<KFactor>10</KFactor></VerticalParabola>",
      "VerticalParabola");
  EXPECT_FALSE(noEnds.list);
  EXPECT_EQ(noEnds.lines,
            (QStringList{"Error getting element: StartPoint", "Error getting element: VerticalParabola"}));
  EXPECT_FALSE(noEnds.strict);

  // The sag point may be missing from an arc, but not from an asymmetric parabola.
  const auto asymmetric = ReadBoth<CLnxAsymmetricParabola>(
      QByteArray("<VerticalAsymmetricParabola><KeyinMethod>VPI</KeyinMethod>") + kPoint +
          "<LengthIn>20</LengthIn><LengthOut>30</LengthOut></VerticalAsymmetricParabola>",
      "VerticalAsymmetricParabola");
  EXPECT_FALSE(asymmetric.list);
  EXPECT_FALSE(asymmetric.strict);
  EXPECT_EQ(asymmetric.error, "VerticalAsymmetricParabola:Error finding SagSummitPoint element");

  // Inside a station-elevation child, both modes name the child too.
  const auto point = ReadBoth<CLnxVerticalPoint>(
      "<VerticalPoint><KeyinMethod>VPI</KeyinMethod><IntersectionPoint><Elevation>1</Elevation></IntersectionPoint>"
      "<GradeIn/><GradeOut/></VerticalPoint>",
      "VerticalPoint");
  EXPECT_EQ(point.error, "VerticalPoint:IntersectionPoint:Error finding Station element");
  EXPECT_EQ(point.lines, (QStringList{"Error getting element: Station", "Error getting element: IntersectionPoint",
                                      "Error getting element: VerticalPoint"}));

  const auto keyin =
      ReadBoth<CLnxVerticalPoint>("<VerticalPoint><KeyinMethod>VPI </KeyinMethod></VerticalPoint>", "VerticalPoint");
  EXPECT_EQ(keyin.error, "VerticalPoint:Invalid Keyin Method for KeyinMethod");
  EXPECT_EQ(keyin.lines, (QStringList{"Error getting element: KeyinMethod", "Error getting element: VerticalPoint"}));
}

TEST(LnxElements, ReadsArcsAndCoordinates) {
  const QByteArray arc =
      "<Arc><KeyinMethod>RadiusAndLength</KeyinMethod><StartStation>0</StartStation><StartAzimuth>0</StartAzimuth>"
      "<StartCoordinate><North>1</North><East>2</East></StartCoordinate><Direction>LEFT</Direction><Length>5</Length>"
      "<Radius>10</Radius><Angle>28.6</Angle><EndStation>5</EndStation><EndAzimuth>28.6</EndAzimuth>"
      "<EndCoordinate><North>5</North><East>3</East></EndCoordinate><MatchingRadiiToPrevious>true"
      "</MatchingRadiiToPrevious><LargeArc>TRUE</LargeArc></Arc>";
  const auto both = ReadBoth<CLnxArc>(arc, "Arc");
  ASSERT_TRUE(both.list);
  ASSERT_TRUE(both.strict);
  EXPECT_TRUE(both.listed.m_turnsLeft);
  EXPECT_TRUE(both.listed.m_largeArc);
  EXPECT_TRUE(both.listed.m_matchingRadiiToPrevious);
  EXPECT_FALSE(both.strictly.m_matchingRadiiToPrevious) << "the import layer does not read it";
  EXPECT_EQ(both.listed.m_endNorth, 5);

  QByteArray noEast = arc;
  noEast.replace("<East>3</East>", "");
  const auto missing = ReadBoth<CLnxArc>(noEast, "Arc");
  EXPECT_EQ(missing.error, "Arc:Error finding East element");

  // List mode without a list fails the same and says nothing.
  const Parsed parsed(noEast.constData());
  CLnxArc silent;
  LnxReport nowhere = LnxReport::List(nullptr, kHost);
  EXPECT_FALSE(silent.Read(parsed.Element(), "Arc", nowhere));
}

}  // namespace
}  // namespace roadfmt
