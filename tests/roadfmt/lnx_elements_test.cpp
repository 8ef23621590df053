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
  // An empty K factor and no high point: the document reader works both out from the length and the grades, the
  // import layer takes them as they are.
  for (const char* k : {"<KFactor/>", ""}) {
    const auto parabola = ReadBoth<CLnxVerticalParabola>(
        QByteArray("<VerticalParabola><KeyinMethod>vpi</KeyinMethod>") + kPoint +
            "<Length>40</Length><GradeIn>1</GradeIn><GradeOut>-1</GradeOut>" + k + "</VerticalParabola>",
        "VerticalParabola");
    EXPECT_TRUE(parabola.list) << parabola.lines.join("\n").toStdString();
    EXPECT_THAT(parabola.lines, testing::IsEmpty());
    // K = 40 / |-1 - 1| = 20. The grade 1 - 2 x / 40 per cent is level 20 m on from the start at 80 and 49, which it
    // reaches at 49 + 0.01 x 20 - 0.02 / 80 x 20^2 = 49.1.
    EXPECT_DOUBLE_EQ(parabola.listed.m_kFactor, 20);
    EXPECT_DOUBLE_EQ(parabola.listed.m_sagSummit.m_station, 100);
    EXPECT_DOUBLE_EQ(parabola.listed.m_sagSummit.m_elevation, 49.1);
    EXPECT_EQ(parabola.strict, *k != 0) << parabola.error.toStdString();
    EXPECT_EQ(parabola.strictly.m_keyin, LnxKeyinCode::Vpi);
    EXPECT_EQ(parabola.strictly.m_kFactor, kUnset);
  }

  // No ends either, as a parabola is written by hand: they lie half the length either side of the intersection, along
  // the grades. The import layer wants them.
  const auto byHand = ReadBoth<CLnxVerticalParabola>(
      "<VerticalParabola><KeyinMethod>VPI</KeyinMethod><IntersectionPoint><Station>100</Station><Elevation>50"
      "</Elevation></IntersectionPoint><Length>40</Length><GradeIn>1</GradeIn><GradeOut>-3</GradeOut>"
      "</VerticalParabola>",
      "VerticalParabola");
  EXPECT_TRUE(byHand.list) << byHand.lines.join("\n").toStdString();
  EXPECT_DOUBLE_EQ(byHand.listed.m_start.m_station, 80);
  EXPECT_DOUBLE_EQ(byHand.listed.m_start.m_elevation, 49.8);
  EXPECT_DOUBLE_EQ(byHand.listed.m_end.m_station, 120);
  EXPECT_DOUBLE_EQ(byHand.listed.m_end.m_elevation, 49.4);
  // Level 10 on from the start: 49.8 + 0.01 x 10 - 0.04 / 80 x 10^2 = 49.85.
  EXPECT_DOUBLE_EQ(byHand.listed.m_sagSummit.m_station, 90);
  EXPECT_DOUBLE_EQ(byHand.listed.m_sagSummit.m_elevation, 49.85);
  EXPECT_FALSE(byHand.strict);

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
