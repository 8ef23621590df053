/*
 * Checks how a road record derives its file kind and name from a path, keeps one ordered station
 * list per side, and copies itself. Two helpers build a minimal template and superelevation, which
 * the tests hand over as unique pointers; the record's side then holds them. Station nodes and key
 * stations refer to those same objects by plain pointer, so the tests compare addresses as well as
 * values.
 */
#include "corvane/roads/road_record.h"

#include "support/test_kit.h"

namespace corvane {
namespace {

std::unique_ptr<CRoadTemplate> TemplateAt(double station, const QString& name = "T") {
  auto roadTemplate = std::make_unique<CRoadTemplate>(name);
  roadTemplate->AddSegment("EOP", 3.6, -0.02, SegmentValue::Slope);
  roadTemplate->SetStartStation(station);
  return roadTemplate;
}

// The one rounding value serves both transition lengths; with 0 the superelevation is listed
// exactly at its start station.
std::unique_ptr<CRoadSuperelevation> SuperelevationFrom(double start, double end, double rounding) {
  auto superelevation = std::make_unique<CRoadSuperelevation>();
  superelevation->SetStartStation(start);
  superelevation->SetEndStation(end);
  superelevation->SetTransitionLengths(rounding, rounding);
  return superelevation;
}

TEST(RoadRecord, FileKindComesFromTheExtension) {
  struct Case {
    const char* path;
    RoadFileKind kind;
    const char* fileName;
  };
  for (const Case& each :
       {Case{"Main St.RD5", RoadFileKind::Legacy, "Main St.RD5"},
        Case{"roads/bypass.lnx", RoadFileKind::RoadXml, "roads/bypass.LNX"},
        Case{"spur.Xml", RoadFileKind::Xml, "spur.XML"}, Case{"notes.txt", RoadFileKind::Other, "notes.LNX"}}) {
    // The extension matches in any letter case, and the file name is rebuilt with the spelling
    // that belongs to the kind. An unrecognised one such as .txt gives Other and is replaced by
    // .LNX.
    const CRoadRecord road(each.path);
    EXPECT_EQ(road.GetFileKind(), each.kind) << each.path;
    EXPECT_EQ(road.GetFileName(), each.fileName) << each.path;
  }
  CRoadRecord road("a.RD5");
  // A path without an extension changes the name but leaves the kind as it was, here Legacy from
  // a.RD5.
  road.SetFilePath("b");
  EXPECT_EQ(road.GetFileKind(), RoadFileKind::Legacy);
  EXPECT_EQ(road.GetName(), "b");
  EXPECT_FALSE(road.IsXmlRoadFile());
}

TEST(RoadRecord, StationListRefusesASecondOfOneKindWithinAMillimetre) {
  CRoadRecord road;
  EXPECT_TRUE(road.AddTemplate(RoadSide::Left, TemplateAt(100)));
  EXPECT_FALSE(road.AddTemplate(RoadSide::Left, TemplateAt(100.0008)));
  EXPECT_TRUE(road.AddTemplate(RoadSide::Left, TemplateAt(50)));
  EXPECT_TRUE(road.AddTemplate(RoadSide::Right, TemplateAt(100)));
  // A superelevation is listed where its rounding starts: 110 - 20 / 2 shares the node of the template at 100.
  EXPECT_TRUE(road.AddSuperelevation(RoadSide::Left, SuperelevationFrom(110, 150, 20)));
  // Without rounding this one is listed at 100 - 0 / 2 = 100, where the node already has a
  // superelevation, so it is refused.
  EXPECT_FALSE(road.AddSuperelevation(RoadSide::Left, SuperelevationFrom(100, 140, 0)));
  const CRoadStationList& stations = road.Side(RoadSide::Left).stations;
  // Four accepted or refused entries near 100 end in one node there, and 50 sorts ahead of it
  // although it was added later.
  ASSERT_EQ(stations.Nodes().size(), 2u);
  EXPECT_EQ(stations.Nodes()[0].station, 50);
  EXPECT_EQ(stations.Nodes()[1].superelevation, road.Side(RoadSide::Left).superelevations[0].get());
  EXPECT_EQ(road.Side(RoadSide::Left).templates.size(), 2u);
  // 99.9995 lies 0.0005 from the node and finds it; 99.99 lies 0.01 away and does not.
  EXPECT_EQ(stations.FindSuperelevationAt(99.9995), stations.Nodes()[1].superelevation);
  EXPECT_EQ(stations.FindSuperelevationAt(99.99), nullptr);
}

TEST(RoadRecord, CopiesAreDeepAndKeepTheirOwnKeyStations) {
  CRoadRecord source("main.RD5");
  source.AddTemplate(RoadSide::Left, TemplateAt(0, "A"));
  source.AddTemplate(RoadSide::Right, TemplateAt(0, "B"));
  source.AddSuperelevation(RoadSide::Right, SuperelevationFrom(10, 20, 2));
  source.SetIncludeDitch(true);
  source.SetFolder("/somewhere/");
  source.KeyStations().push_back(CStationListItem{.station = 0,
                                                  .left = source.Side(RoadSide::Left).templates[0].get(),
                                                  .right = source.Side(RoadSide::Right).templates[0].get(),
                                                  .kinds = StationKind::RoadStart | StationKind::Template});
  CRoadRecord copy;
  copy.LoadFromWithTemplates(source, true);
  EXPECT_EQ(copy.GetName(), "main");
  EXPECT_EQ(copy.GetFileKind(), RoadFileKind::Legacy);
  EXPECT_TRUE(copy.IncludesDitch());
  EXPECT_NE(copy.GetFolder(), "/somewhere/");
  ASSERT_EQ(copy.Side(RoadSide::Right).superelevations.size(), 1u);
  EXPECT_NE(copy.Side(RoadSide::Right).superelevations[0].get(), source.Side(RoadSide::Right).superelevations[0].get());
  ASSERT_EQ(copy.KeyStations().size(), 1u);
  // The copied key station must point at the copy's own template, or it would dangle once the
  // source is gone.
  EXPECT_EQ(copy.KeyStations()[0].left, copy.Side(RoadSide::Left).templates[0].get());
  EXPECT_EQ(copy.KeyStations()[0].right->GetName(), "B");
  EXPECT_EQ(copy.KeyStations()[0].kinds, source.KeyStations()[0].kinds);

  copy.ClearRoadDefinitions();
  EXPECT_TRUE(copy.Side(RoadSide::Left).templates.empty());
  EXPECT_TRUE(copy.Side(RoadSide::Right).stations.IsEmpty());
}

}  // namespace
}  // namespace corvane
