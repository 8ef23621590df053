/*
 * Builds one sound road in memory, with the files it names in a temporary folder, then changes it
 * and compares what the road check reports. A report opens with text 5750; text 5751 follows when
 * nothing is wrong, otherwise each problem adds a line of its own and mostly some lines of detail.
 * Small builders supply templates, widenings and superelevations whose defaults fit the sound
 * road, so that a test states only what it spoils. Tests either alter the fixture's road or work
 * on a copy, and both are pointed at the temporary folder before the check looks for files.
 */
#include <numbers>

#include <QFile>
#include <QTemporaryDir>

#include "corvane/format/distance_format.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/segments/vertical_segments.h"
#include "corvane/roads/road_record.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/road_records.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

// Directions are in radians from the x axis (east) towards the y axis (north).
constexpr double kNorth = std::numbers::pi / 2;

// Placeholders stay unfilled, so the result equals a whole reported line only for messages that
// carry no values.
QString Text(unsigned id) {
  return framework::LoadResourceString(TextId{id});
}

// The name matters to the check: "LANES" has its LANES.TP5 in the folder, while "KERB" has no file
// and is reported as missing.
std::unique_ptr<CRoadTemplate> Lanes(double station, double width = 3.6, const QString& name = "LANES") {
  auto lanes = std::make_unique<CRoadTemplate>(name);
  lanes->AddSegment("EOP", width, -0.02, SegmentValue::Slope);
  lanes->SetStartStation(station);
  return lanes;
}

// A start width of 3.6 carries on the default lane, so a range given that width begins without a
// jump.
std::unique_ptr<CRoadWidening> Widening(double start, double end, double startWidth, double endWidth) {
  auto widening = std::make_unique<CRoadWidening>();
  widening->SetStartStation(start);
  widening->SetEndStation(end);
  widening->SetWidths(startWidth, endWidth);
  return widening;
}

// Both slopes equal the -2 % of the lanes, so the banking itself changes nothing and only its
// range, rounding and pivot are under test. Half the rounding reaches out past each end: 5 to 100
// with 20 m of rounding begins at -5, before the road does.
std::unique_ptr<CRoadSuperelevation> Superelevation(double start, double end, double rounding, bool aboutEdge) {
  auto superelevation = std::make_unique<CRoadSuperelevation>();
  superelevation->SetStartStation(start);
  superelevation->SetEndStation(end);
  superelevation->SetSlopes(-0.02, -0.02);
  superelevation->SetTransitionLengths(rounding, rounding);
  superelevation->SetCentrelinePivot(!aboutEdge);
  return superelevation;
}

/// A legacy road 300 m long with lanes on both sides from its start, and its files beside it.
class RoadCheck : public testing::Test {
 protected:
  // The profile's locations hold station, 0 and elevation, so it climbs from 100 to 103 over the
  // same 300 m as the horizontal line; a shorter one would be a problem in itself.
  RoadCheck() {
    Write("Main.RD5", "HR");
    Write("LANES.TP5", "TH,1,2,2");
    road.SetFolder(folder.path() + "/");
    CPolyRecord& alignment = road.GetAlignment();
    alignment.SetStartLocation(CLocation(0, 0, 100));
    alignment.AppendAlignmentSegment(std::make_unique<CLineSegment>(CLocation(0, 0), kNorth, 300.0));
    alignment.AppendAlignmentSegment(
        std::make_unique<CVerticalLineSegment>(CLocation(0, 0, 100), CLocation(300, 0, 103)));
    road.AddTemplate(RoadSide::Left, Lanes(0));
    road.AddTemplate(RoadSide::Right, Lanes(0));
  }
  // ASSERT_TRUE needs a function returning void, which a constructor is not; a failure here leaves
  // only this function.
  void Write(const QString& name, const QByteArray& bytes) const {
    QFile file(folder.path() + "/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  [[nodiscard]] QStringList Check(bool collectAll = true) const {
    QStringList lines;
    EXPECT_EQ(road.CheckRoad(&lines, collectAll, true), lines.size() == 2 && lines.back() == Text(5751));
    // A null list must not change the verdict: true only if the collected lines were just the
    // heading and the closing text.
    EXPECT_EQ(road.CheckRoad(nullptr, collectAll, true), lines.size() == 2 && lines.back() == Text(5751));
    return lines;
  }

  // Each test gets a new fixture, hence its own folder, which is deleted with its files when the
  // fixture goes.
  QTemporaryDir folder;
  CRoadRecord road{QStringLiteral("Main.RD5")};
};

TEST_F(RoadCheck, ASoundRoadGivesTheHeadingAndNoProblems) {
  EXPECT_EQ(Check(), (QStringList{Text(5750), Text(5751)}));
}

TEST_F(RoadCheck, EachProblemIsReportedWithItsLines) {
  struct Case {
    const char* what;
    // Gets a fresh copy of the sound road, so no case sees the damage of another.
    std::function<void(CRoadRecord&)> spoil;
    unsigned firstText;
    int lineCount;  // after the heading
  };
  // Values sit just past a limit where they can: 300.5 on a 300 m road, a width of half a
  // millimetre that counts as none, and 20 m of rounding on a superelevation 15 m long.
  const Case cases[] = {
      {"a missing source file", [&](CRoadRecord& r) { r.SetFilePath("Gone.RD5"); }, 5623, 1},
      {"no horizontal alignment", [](CRoadRecord& r) { r.GetAlignment().RemoveAllSegments(); }, 5647, 2},
      {"a short profile",
       [](CRoadRecord& r) {
         // The new profile stops at 290, 10 m short of the horizontal line.
         r.GetAlignment().RemoveAlignmentSegment(0, Chain::Vertical);
         r.GetAlignment().AppendAlignmentSegment(
             std::make_unique<CVerticalLineSegment>(CLocation(0, 0, 100), CLocation(290, 0, 103)));
       },
       5649, 2},
      {"a missing template file", [](CRoadRecord& r) { r.AddTemplate(RoadSide::Left, Lanes(100, 3.6, "KERB")); }, 5623,
       1},
      {"no right templates",
       [](CRoadRecord& r) {
         // A side keeps its templates and their stations in separate lists, so both are emptied.
         r.Side(RoadSide::Right).templates.clear();
         r.Side(RoadSide::Right).stations.Clear();
       },
       5652, 1},
      {"a first template after the start",
       [](CRoadRecord& r) { r.Side(RoadSide::Left).templates.front()->SetStartStation(10); }, 5653, 4},
      {"a template beyond the end", [](CRoadRecord& r) { r.AddTemplate(RoadSide::Right, Lanes(300.5)); }, 5658, 2},
      {"a template with a nameless segment",
       [](CRoadRecord& r) {
         auto lanes = Lanes(100);
         lanes->GetSegment(0)->SetName("");
         r.AddTemplate(RoadSide::Right, std::move(lanes));
       },
       5662, 2},
      {"a template with another segment count",
       [](CRoadRecord& r) {
         // Two segments here against one in the template at station 0.
         auto lanes = Lanes(100);
         lanes->AddSegment("SHD", 1, -0.04, SegmentValue::Slope);
         r.AddTemplate(RoadSide::Right, std::move(lanes));
       },
       5663, 2},
      {"a template whose first segment has no width",
       [](CRoadRecord& r) { r.AddTemplate(RoadSide::Right, Lanes(100, 0.0005)); }, 5665, 2},
      {"a widening outside the alignment",
       [](CRoadRecord& r) { r.AddWidening(RoadSide::Right, Widening(290, 310, 3.6, 3.6)); }, 5667, 4},
      {"a widening without length", [](CRoadRecord& r) { r.AddWidening(RoadSide::Left, Widening(100, 100, 1, 2)); },
       5670, 2},
      {"a widening to nothing", [](CRoadRecord& r) { r.AddWidening(RoadSide::Left, Widening(100, 120, 3.6, 0)); }, 5672,
       3},
      {"rounding longer than the superelevation",
       [](CRoadRecord& r) { r.AddSuperelevation(RoadSide::Right, Superelevation(100, 115, 20, false)); }, 5682, 3},
      {"a superelevation outside the alignment",
       [](CRoadRecord& r) { r.AddSuperelevation(RoadSide::Left, Superelevation(5, 100, 20, false)); }, 5677, 4},
      {"a widening that jumps from the template",
       [](CRoadRecord& r) {
         // Between 3.6 m at 0 and 1.0 m at 150 the lane interpolates to about 1.87 m at 100, where
         // this widening starts at 3.6 m.
         r.AddWidening(RoadSide::Left, Widening(100, 120, 3.6, 1.5));
         r.AddTemplate(RoadSide::Left, Lanes(150, 1.0));
       },
       5686, 7},
  };
  for (const Case& each : cases) {
    CRoadRecord spoilt;
    spoilt.LoadFrom(road, true);
    spoilt.SetFolder(folder.path() + "/");
    each.spoil(spoilt);
    QStringList lines;
    EXPECT_FALSE(spoilt.CheckRoad(&lines, true, true)) << each.what;
    EXPECT_FALSE(spoilt.CheckRoad(nullptr, true, true)) << each.what;
    ASSERT_GE(lines.size(), 2) << each.what;
    EXPECT_EQ(lines[0], Text(5750)) << each.what;
    // Only the text ahead of the first placeholder is compared, as the reported line has its
    // values filled in; a text without placeholders is compared whole.
    EXPECT_TRUE(lines[1].startsWith(Text(each.firstText).section(u'%', 0, 0)))
        << each.what << ": " << lines.join('\n').toStdString();
    // The exact count also shows that the damage sets off no further problem.
    EXPECT_EQ(lines.size() - 1, each.lineCount) << each.what << ": " << lines.join('\n').toStdString();
    EXPECT_NE(lines.back(), Text(5751)) << each.what;
  }
}

TEST_F(RoadCheck, ClashesListEveryTemplateOrRangeInvolved) {
  // This template and the next are 0.8 mm apart, near enough to count as a clash.
  road.AddTemplate(RoadSide::Left, Lanes(100));
  // Through the station list this would be refused; the check still finds two read from a list by hand.
  road.Side(RoadSide::Left).templates.push_back(Lanes(100.0008));
  QStringList lines = Check();
  const QString first = framework::FormatResourceStringValue(TextId{5659}, QStringLiteral("LANES"), FormatStation(100));
  const QString second =
      framework::FormatResourceStringValue(TextId{5659}, QStringLiteral("LANES"), FormatStation(100.0008));
  EXPECT_EQ(lines.mid(1), (QStringList{Text(5661), first, second, Text(5661), second, second}));

  CRoadRecord overlapping;
  overlapping.LoadFrom(road, true);
  // Without the last template the left side has no clash left, so the widenings alone account for
  // the lines below.
  overlapping.Side(RoadSide::Left).templates.pop_back();
  overlapping.SetFolder(folder.path() + "/");
  overlapping.AddWidening(RoadSide::Right, Widening(100, 150, 3.6, 3.6));
  // Shares 140 to 150 with the range before it, and goes straight into the vector instead of
  // through AddWidening.
  overlapping.Side(RoadSide::Right).widenings.push_back(Widening(140, 160, 3.6, 3.6));
  lines.clear();
  EXPECT_FALSE(overlapping.CheckRoad(&lines, true, true));
  // Unlike an index, value() gives an empty string when the list is too short, so a missing line
  // fails the test without reading out of bounds.
  EXPECT_EQ(lines.value(1), Text(5676));
  EXPECT_EQ(lines.size(), 1 + 3 * 2);
}

TEST_F(RoadCheck, WithoutCollectingItStopsAtTheFirstProblem) {
  // Two problems on different sides: this one takes two lines, the next three. Stopping early
  // gives 1 + 2 lines, collecting gives 1 + 2 + 3.
  road.AddWidening(RoadSide::Left, Widening(100, 100, 1, 2));
  road.AddWidening(RoadSide::Right, Widening(100, 120, 3.6, 0));
  QStringList lines;
  EXPECT_FALSE(road.CheckRoad(&lines, false, true));
  EXPECT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[1], Text(5670));
  lines.clear();
  EXPECT_FALSE(road.CheckRoad(&lines, true, true));
  EXPECT_EQ(lines.size(), 1 + 2 + 3);
}

/// A left superelevation from 100 to 150 about its outer edge, and a right one of the same length, also about its
/// edge, from the station given.
class EdgePivotsOfBothSides : public RoadCheck, public testing::WithParamInterface<double> {};

// Each clash names the left range and the one it meets, rounded over 10 m: over the very same stretch too, where both
// start at one station.
TEST_P(EdgePivotsOfBothSides, MayNotMeet) {
  const double rightStart = GetParam();
  road.AddSuperelevation(RoadSide::Left, Superelevation(100, 150, 10, true));
  road.AddSuperelevation(RoadSide::Right, Superelevation(rightStart, rightStart + 50, 10, true));
  QStringList lines;
  EXPECT_FALSE(road.CheckRoad(&lines, true, true));
  // The clash is looked up by its text, wherever it stands in the report; -1 means it was not
  // reported.
  const qsizetype clash = lines.indexOf(Text(5693));
  ASSERT_GE(clash, 0) << lines.join('\n').toStdString();
  ASSERT_GT(lines.size(), clash + 2);
  const auto range = [](double start, double end) {
    return framework::FormatResourceStringValue(TextId{5668}, FormatStation(start), FormatStation(end));
  };
  // The reported range includes half the 10 m rounding at each end: 100 - 5 and 150 + 5.
  EXPECT_EQ(lines[clash + 1], range(95, 155));
  EXPECT_EQ(lines[clash + 2], range(rightStart - 5, rightStart + 55));
  // Without a list the verdict comes from the other steps alone.
  EXPECT_TRUE(road.CheckRoad(nullptr, true, true));
}

// From 120 the rounded right range is 115 to 175 and overlaps the left one in part; from 100 the
// two coincide; from 100.0005 they differ by half a millimetre.
INSTANTIATE_TEST_SUITE_P(RoadCheck, EdgePivotsOfBothSides, testing::Values(120.0, 100.0, 100.0005));

TEST_F(RoadCheck, AHalfMillimetreShorterProfilePasses) {
  // The old profile goes first, so that the chain holds just the one ending at 299.9995, half a
  // millimetre short of 300 and within what the check lets pass.
  road.GetAlignment().RemoveAlignmentSegment(0, Chain::Vertical);
  road.GetAlignment().AppendAlignmentSegment(
      std::make_unique<CVerticalLineSegment>(CLocation(0, 0, 100), CLocation(299.9995, 0, 103)));
  EXPECT_EQ(Check(), (QStringList{Text(5750), Text(5751)}));
}

}  // namespace
}  // namespace corvane
