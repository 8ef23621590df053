/*
 * Writes small street maps as text, lets the HvnOsm plug-in read them through
 * PluginModule::ReadAll, and compares the elements or the error that come back. The map in
 * kStreets serves twice: one test checks what it gives, element by element and in order, and
 * another makes most of its damaged inputs from it by replacing text. Those replacements must
 * match the map letter for letter, since one that finds nothing leaves the map sound and its case
 * fails.
 */
#include <map>

#include "geometry/elements/shapes.h"
#include "plugin_module.h"

namespace basemaps {
namespace {

using geometry::CAD_TYPE;

// The error expected for each damaged input below, together with no handle.
constexpr int kNotUnderstood = 8;

// Gives five elements: the bench, ways 10 and 11, and two pieces of way 14, which breaks at the
// absent node 97 into 1-2 and 3-4-5. Ways 12 and 13 give nothing, because their absent nodes leave
// only single nodes. Nodes 1 to 4 have no tag and are no points of their own.
const QByteArray kStreets = R"(<?xml version="1.0" encoding="UTF-8"?>
<osm version="0.6" generator="hand">
  <node id="1" lat="51.5000" lon="-0.1200"/>
  <node id="2" lat="51.5010" lon="-0.1200"/>
  <node id="3" lat="51.5010" lon="-0.1190"/>
  <node id="4" lat="51.5000" lon="-0.1190"/>
  <node id="5" lat="51.5005" lon="-0.1195">
    <tag k="amenity" v="bench"/>
  </node>
  <way id="10">
    <nd ref="1"/><nd ref="2"/>
    <tag k="name" v="Mill Lane"/>
    <tag k="highway" v="residential"/>
  </way>
  <way id="11">
    <nd ref="1"/><nd ref="2"/><nd ref="3"/><nd ref="4"/><nd ref="1"/>
    <tag k="building" v="yes"/>
  </way>
  <way id="12"><nd ref="3"/><nd ref="99"/><nd ref="4"/></way>
  <way id="13"><nd ref="98"/><nd ref="4"/></way>
  <way id="14"><nd ref="1"/><nd ref="2"/><nd ref="97"/><nd ref="3"/><nd ref="4"/><nd ref="5"/></way>
</osm>
)";

class OsmReader : public testing::Test {
 protected:
  test::PluginModule m_plugin{"HvnOsm"};
};

TEST_F(OsmReader, IsInLatitudeAndLongitude) {
  EXPECT_TRUE(m_plugin.FF().fileFilter().text.contains("|*.osm|"));
  // Asked without an open file, so the answer belongs to the format and not to one map.
  EXPECT_TRUE(m_plugin.FF().isGeodetic(imaging::kNoFile));
}

TEST_F(OsmReader, GivesWaysAndTaggedNodesOnTheLayersOfTheirMainTags) {
  const test::PluginModule::Read read = m_plugin.ReadAll(::test::WriteFile("city.osm", kStreets));
  ASSERT_GE(read.handle, 0) << read.error;
  ASSERT_EQ(read.elements.size(), 5u);
  // A cast to a reference throws when the element is no point, so a wrong type fails the test
  // here.
  const auto& bench = dynamic_cast<const geometry::CCADPoint&>(*read.elements[0]);
  EXPECT_EQ(bench.GetLayerName(), "amenity");
  // Longitude is x and latitude is y, the reverse of their order in the file.
  EXPECT_EQ(bench.m_Point.x(), -0.1195);
  EXPECT_EQ(bench.m_Point.y(), 51.5005);

  // Way 10 has its name tag first, so the layer does not simply come from the first tag.
  EXPECT_EQ(read.elements[1]->GetLayerName(), "highway");
  EXPECT_EQ(read.elements[2]->GetLayerName(), "building");
  // The ring keeps its closing node: four corners and the first one again.
  EXPECT_EQ(read.elements[2]->GetNumPoints(), 5);
  // A node that the file lacks, as an extract leaves out those beyond its edge, breaks the way: no line is drawn
  // across the gap, and a piece of one node is no line.
  EXPECT_EQ(read.elements[3]->GetLayerName(), "untagged");
  // A span has no comparison of its own, so the points are copied into a vector.
  const auto vertices = [](const geometry::CCADElement& element) {
    const std::span<const geometry::CPoint3D> points = element.GetPoints()->GetPoints();
    return std::vector<geometry::CPoint3D>(points.begin(), points.end());
  };
  EXPECT_EQ(vertices(*read.elements[3]), std::vector<geometry::CPoint3D>({{-0.12, 51.5}, {-0.12, 51.501}}));
  EXPECT_EQ(vertices(*read.elements[4]),
            std::vector<geometry::CPoint3D>({{-0.119, 51.501}, {-0.119, 51.5}, {-0.1195, 51.5005}}));
  for (const auto& element : read.elements) EXPECT_NE(element->GetType(), CAD_TYPE::CAD_MULTIPOINT);
}

// A file saved by a map editor keeps what the surveyor deleted, marked so, until it is uploaded; a file of the map's
// history keeps old versions as not visible. Both were drawn as if they stood on the map.
TEST_F(OsmReader, LeavesOutWhatAnEditorDeleted) {
  // Only way 10 is left. Ways 11 and 13 are marked themselves, and way 12 loses its middle node 4,
  // which leaves two pieces of one node each.
  const test::PluginModule::Read read = m_plugin.ReadAll(::test::WriteFile("edited.osm", R"(<osm version="0.6">
    <node id="1" lat="51.5000" lon="-0.1200"/><node id="2" lat="51.5010" lon="-0.1200"/>
    <node id="3" lat="51.5010" lon="-0.1190"/>
    <node id="4" action="delete" lat="51.5005" lon="-0.1195"><tag k="amenity" v="bench"/></node>
    <way id="10"><nd ref="1"/><nd ref="2"/><tag k="highway" v="residential"/></way>
    <way id="11" action="delete"><nd ref="2"/><nd ref="3"/><tag k="highway" v="service"/></way>
    <way id="12"><nd ref="2"/><nd ref="4"/><nd ref="3"/><tag k="barrier" v="fence"/></way>
    <way id="13" visible="false"><nd ref="1"/><nd ref="3"/><tag k="highway" v="track"/></way>
  </osm>)"));
  ASSERT_GE(read.handle, 0) << read.error;
  ASSERT_EQ(read.elements.size(), 1u) << "the street that is left";
  EXPECT_EQ(read.elements[0]->GetLayerName(), "highway");
  EXPECT_EQ(read.elements[0]->GetNumPoints(), 2);
}

TEST_F(OsmReader, RefusesWhatIsNoStreetMap) {
  QByteArray badLatitude = kStreets;
  badLatitude.replace(R"(lat="51.5010" lon="-0.1190")", R"(lat="151.5" lon="-0.1190")");
  QByteArray twoPlaces = kStreets;
  // The fourth node takes the id of the second at another position.
  twoPlaces.replace(R"(<node id="4" lat="51.5000")", R"(<node id="2" lat="51.5000")");
  QByteArray notANumber = kStreets;
  notANumber.replace(R"(lon="-0.1200")", R"(lon="west")");
  QByteArray latitudeTwice = kStreets;
  latitudeTwice.replace(R"(<node id="3" lat="51.5010")", R"(<node id="3" lat="51.5010" lat="15.5")");
  QByteArray referenceTwice = kStreets;
  referenceTwice.replace(R"(<nd ref="3"/><nd ref="4"/><nd ref="1"/>)",
                         R"(<nd ref="3" ref="2"/><nd ref="4"/><nd ref="1"/>)");
  // The keys are compared as pointers, so the order of the cases is not fixed; none may depend on
  // another.
  const std::map<const char*, QByteArray> damaged{
      {"a latitude given twice", latitudeTwice},
      {"a way's node given twice", referenceTwice},
      {"cut off", kStreets.left(kStreets.size() / 2)},
      {"another kind of file", "<gpx><trk/></gpx>"},
      {"a latitude past the pole", badLatitude},
      {"a longitude that is no number", notANumber},
      {"two nodes of one id", twoPlaces},
      {"nothing to draw", R"(<osm><node id="1" lat="1" lon="2"/></osm>)"},
      {"empty", ""},
  };
  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    const test::PluginModule::Read read = m_plugin.ReadAll(::test::WriteFile("bad.osm", bytes));
    EXPECT_EQ(read.handle, imaging::kNoFile);
    EXPECT_EQ(read.error, kNotUnderstood);
  }
}

}  // namespace
}  // namespace basemaps
