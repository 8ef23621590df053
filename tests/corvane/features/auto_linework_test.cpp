/*
 * Checks linework end to end: points with feature keys and commands go into a job one at a time,
 * and the tests read back the polylines, arcs and colours that come of it. Store hands each point
 * to an engine made on the spot, so what must last from point to point lives in the fixture's job,
 * library and feature list. Rebuild replays the same points at one go, and several tests hold its
 * drawing against the one that storing left. Others cover the set of used point numbers and the
 * queries about open lines.
 */
#include "corvane/features/auto_linework.h"

#include <cmath>
#include <numbers>

#include "corvane/core/recycled_blocks.h"
#include "corvane/features/feature_library.h"
#include "corvane/features/job_features.h"
#include "corvane/features/linework_queries.h"
#include "corvane/features/parse_kdl.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "drawn_lines.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using testing::UnorderedElementsAre;

// Tolerance for arc centres and radii, in the units of the coordinates; swept angles are held to
// 1e-9 instead.
constexpr double kMillimetre = 0.001;

// BLD takes its colour from its layer, FENCE has a colour of its own, EOP has neither colour nor
// scale, and TREE is a point feature. WALL and KERB, which tests store too, are not defined here
// and so stand for unknown codes.
constexpr char kLibrary[] = R"(<FeatureLibrary>
  <Layers><Layer name="Buildings" colour="FFFFFF"/></Layers>
  <Features>
    <Feature code="BLD" type="Polygon" layer="Buildings" colour="ByLayer" LineStyleScale="3"/>
    <Feature code="FENCE" type="Line" colour="123456" LineStyleScale="2"/>
    <Feature code="EOP" type="Line"/>
    <Feature code="TREE" type="Point"/>
  </Features>
</FeatureLibrary>)";

struct CodedPoint {
  const char* name;
  double x;
  double y;
  // A feature code, with a number after it where several lines of one code are open together. Case
  // and outer blanks do not count: " fence2 " and "FENCE2" name one line.
  const char* key;  // such as "FENCE2"
  // Empty for a point that just carries the line on; a join also names its target, as in "jpt 2".
  const char* command;
};

/// A job whose coded points are drawn as they are stored.
class Linework : public testing::Test {
 protected:
  // The check is an EXPECT because gtest's fatal assertions cannot be used in a constructor.
  Linework() {
    QStringList messages;
    EXPECT_TRUE(CParseKDL(m_library).ParseContents(kLibrary, QStringLiteral("test.kdl"), messages));
    m_features.Clear();
  }

  // Draws after every single point, so a test can look between two calls, and later calls continue
  // the lines of earlier ones. Each point is remembered before it is drawn, in the order that
  // Rebuild will replay.
  void Store(std::initializer_list<CodedPoint> points) {
    for (const CodedPoint& point : points) {
      CPointRecord& record = m_job.AddPoint(QString::fromUtf8(point.name), {point.x, point.y, 100});
      const QString key = QString::fromUtf8(point.key);
      m_stored.push_back({key, QString::fromUtf8(point.command), record.GetMetaDataId()});
      Engine().ProcessPointLinework({{CodeOf(key), key, m_stored.back().command}}, record.GetName());
    }
  }

  /// What a job-wide rebuild draws, as the document has it: the points collected in their order and drawn at once, each
  /// feature after the old one of its place has gone, in the memory of the old linework.
  void Rebuild() {
    // Declared first, so that it stays in force from the taking of the old linework to the end of
    // the rebuild.
    const BlockRecycling recycling;
    // Has to come before the loop: the old features leave the list as a vector of their own, and
    // those that the loop adds are the new ones.
    std::vector<std::unique_ptr<CKdlFeatureOnMap>> previous = Engine().TakeLinework();
    // Nothing is taken out of m_stored, so after a deletion the loop still offers the deleted
    // point's id. The test that deletes points relies on the engine leaving such a point out.
    for (const auto& [key, command, id] : m_stored)
      Engine().AddPointToOngoingFeature(true, CodeOf(key), key, command, id);
    Engine().RebuildAllLinework(std::move(previous));
  }

  // Gives the code as the library spells it when a definition is found for the key. A key without
  // one, such as "KERB", serves as its own code.
  QString CodeOf(const QString& key) const {
    const CKdlFeatureDefinition* feature = m_library.FindFeatureDefinition(key);
    return feature ? feature->code : key;
  }

  // Made anew for each call, so nothing held in the engine object itself carries over to the next
  // point; continuity comes through the job and m_features.
  CAutoLinework Engine() { return CAutoLinework(m_job, &m_library, m_features); }

  // The cast holds because only records of the polyline kind are asked for. The job owns them, so
  // the pointers must not be used after a rebuild or a deletion.
  std::vector<CPolyRecord*> Polylines() const {
    std::vector<CPolyRecord*> polylines;
    for (CRecord* record : m_job.GetRecordDatabase().Records(RecordKind::Polyline)) {
      polylines.push_back(static_cast<CPolyRecord*>(record));
    }
    return polylines;
  }

  /// Each polyline as its name and the names of its vertices.
  std::vector<std::string> Drawn() const {
    std::vector<std::string> drawn;
    for (const CPolyRecord* polyline : Polylines()) {
      QString text = polyline->GetName() + u':';
      // GetNextPoint moves the position on and gives null past the last vertex, which ends the
      // loop. A closed figure names its first point again at the end, as in "BLD: 1 2 3 4 1".
      int position = 0;
      while (const CPointRecord* point = polyline->GetNextPoint(position)) text += u' ' + point->GetName();
      drawn.push_back(text.toStdString());
    }
    return drawn;
  }

  // The kind is tested before the cast. The arcs belong to the polyline and are good only as long
  // as it is.
  std::vector<const CArcSegment*> Arcs(const CPolyRecord& polyline) const {
    std::vector<const CArcSegment*> arcs;
    for (const auto& segment : polyline.HorizontalSegments()) {
      if (segment->GetKind() == SegmentKind::Arc) arcs.push_back(static_cast<const CArcSegment*>(segment.get()));
    }
    return arcs;
  }

  // What Rebuild needs to replay a point. The strings are copies, since a CodedPoint may point at
  // text that lives only for one Store call.
  struct Stored {
    QString key;
    QString command;
    CDbId id;
  };

  // Must stay above m_features, whose initialiser calls into the job: members are built in the
  // order of their declaration.
  JobBuilder m_job;
  CKdlData m_library;
  /// The job's list, which the job tells of the polylines that it takes out.
  OngoingFeaturesList& m_features = m_job.Features().OpenLines();
  std::vector<Stored> m_stored;
};

// Two strings of one code are stored interleaved and must not mix. The line keeps the name of its
// first key, trimmed but in its own case, hence "fence2". Point 6 is passed over, so 4 runs
// straight on to 7.
TEST_F(Linework, JoinsPointsOfOneKeyAndKeepsStringsApart) {
  Store({{"1", 0, 0, "FENCE1", "st"}});
  EXPECT_THAT(Polylines(), IsEmpty()) << "one point draws nothing";
  Store({{"2", 0, 10, " fence2 ", "st"},
         {"3", 10, 0, "FENCE1", ""},
         {"4", 10, 10, "FENCE2", ""},
         {"5", 20, 0, "Fence1", ""},
         {"6", 20, 10, "FENCE2", "nj"},
         {"7", 30, 10, "FENCE2", ""}});
  EXPECT_THAT(Drawn(), ElementsAre("FENCE1: 1 3 5", "fence2: 2 4 7"));
  const CPolyRecord& fence = *Polylines()[0];
  // The library's 123456 is red 12, green 34, blue 56; with blue in the high byte that reads
  // 0x563412.
  EXPECT_EQ(fence.GetColour(), 0x563412u) << "library colours are red first, polylines blue first";
  EXPECT_EQ(fence.GetLineWeight(), 2);
  EXPECT_TRUE(m_features.LineworkPointListContains(m_job.Point("5").GetMetaDataId()));
  // Being passed over by "nj" also keeps point 6 off the list of used points.
  EXPECT_FALSE(m_features.LineworkPointListContains(m_job.Point("6").GetMetaDataId()));
}

// The points that linework takes up are kept by their records' numbers, a bit each, and beyond a bound in a table.
TEST(LineworkPoints, AreToldByTheirNumbersHoweverLarge) {
  OngoingFeaturesList features;
  // 63 and 64, and 2^24 - 1 and 2^24, lie on either side of a power of two, where an index or a
  // bound could slip by one. The last is the largest 32-bit number.
  const std::uint32_t numbers[] = {1, 63, 64, 130, (1U << 24) - 1, 1U << 24, 0xFFFFFFFF};
  for (const std::uint32_t number : numbers) features.AddUsedPoint(CDbId(number));
  for (const std::uint32_t number : numbers) EXPECT_TRUE(features.LineworkPointListContains(CDbId(number))) << number;
  // Numbers right beside the used ones: a wrong bit position would make one of these look used.
  for (const std::uint32_t number : {2U, 62U, 65U, 129U, 131U, (1U << 24) + 1}) {
    EXPECT_FALSE(features.LineworkPointListContains(CDbId(number))) << number;
  }
  // One small and one large number go, and a neighbour or fellow of each must stay.
  features.RemoveUsedPoint(CDbId(64));
  features.RemoveUsedPoint(CDbId(1U << 24));
  EXPECT_FALSE(features.LineworkPointListContains(CDbId(64)));
  EXPECT_TRUE(features.LineworkPointListContains(CDbId(63)));
  EXPECT_FALSE(features.LineworkPointListContains(CDbId(1U << 24)));
  EXPECT_TRUE(features.LineworkPointListContains(CDbId(0xFFFFFFFF)));
  features.Clear();
  for (const std::uint32_t number : numbers) EXPECT_FALSE(features.LineworkPointListContains(CDbId(number))) << number;
}

// Both buildings have the same key, so "close" has to finish the first before the "st" of point 11
// opens the second. Each ends on its own first point.
TEST_F(Linework, ClosesEachBuildingOnItself) {
  Store({{"1", 0, 0, "BLD", "st"},
         {"2", 10, 0, "BLD", ""},
         {"3", 10, 8, "BLD", ""},
         {"4", 0, 8, "BLD", "close"},
         {"11", 50, 0, "BLD", "st"},
         {"12", 56, 0, "BLD", ""},
         {"13", 56, 6, "BLD", "close"}});
  EXPECT_THAT(Drawn(), ElementsAre("BLD: 1 2 3 4 1", "BLD: 11 12 13 11"));
  const CPolyRecord& building = *Polylines()[0];
  // BLD is ByLayer, so its colour comes from the FFFFFF of the layer and not from the feature.
  EXPECT_EQ(building.GetColour(), 0u) << "a white layer draws black";
  EXPECT_EQ(building.GetLineWeight(), 3);

  Rebuild();
  EXPECT_THAT(Drawn(), ElementsAre("BLD: 1 2 3 4 1", "BLD: 11 12 13 11"));
}

TEST_F(Linework, StartsAgainAfterAnEndAndJoinsToNamedPoints) {
  Store({{"1", 0, 0, "EOP", "st"},
         {"2", 10, 0, "EOP", ""},
         {"3", 20, 0, "EOP", "end"},
         {"4", 0, 20, "EOP", "st"},
         {"5", 10, 20, "EOP", "jpt 2"},
         {"6", 20, 20, "EOP", "st"},
         {"7", 30, 20, "EOP", ""}});
  EXPECT_THAT(Drawn(), UnorderedElementsAre("EOP: 1 2 3", "EOP: 4 5", "EOP: 5 2", "EOP: 6 7"));
}

// An unknown code still draws a line; 255 is red because the low byte holds it. TREE is in the
// library as a point feature, so its two points draw nothing.
TEST_F(Linework, CodesOutsideTheLibraryDrawRedOnTheDefaultLayer) {
  Store({{"1", 0, 0, "WALL", "st"}, {"2", 10, 0, "WALL", ""}, {"3", 10, 10, "TREE", ""}, {"4", 0, 10, "TREE", ""}});
  EXPECT_THAT(Drawn(), ElementsAre("WALL: 1 2"));
  EXPECT_EQ(Polylines()[0]->GetColour(), 255u);
  EXPECT_EQ(Polylines()[0]->GetLayerId(), m_job.GetLayerDatabase().GetDefaultLayerId());
}

// The heading east at (10, 0) puts the centre at (10, k). It is as far from (35, 25) when 25² +
// (25 - k)² = k², so k = 25. The end lies to the left of the heading, hence the left turn.
TEST_F(Linework, DrawsATangentArc) {
  // A straight east along y = 0 to (10, 0), then an arc of radius 25 about (10, 25) to its northern point.
  Store({{"1", -10, 0, "EOP", "st"}, {"2", 10, 0, "EOP", "sa"}, {"3", 35, 25, "EOP", ""}});
  ASSERT_THAT(Polylines(), SizeIs(1));
  const auto arcs = Arcs(*Polylines()[0]);
  ASSERT_THAT(arcs, SizeIs(1));
  EXPECT_NEAR(arcs[0]->GetRadius(), 25, kMillimetre);
  EXPECT_NEAR(arcs[0]->GetCenter().x, 10, kMillimetre);
  EXPECT_NEAR(arcs[0]->GetCenter().y, 25, kMillimetre);
  EXPECT_EQ(arcs[0]->GetTurn(), Turn::Left);
  EXPECT_THAT(Drawn(), ElementsAre("EOP: 1 2 3"));
}

// An arc from the second point to the EndArc point at the origin, leaving it east along y = 0.
struct EndArcCase {
  const char* what;
  CodedPoint line;
  CodedPoint arcStart;
  // The centre's x is 0 in each case: the arc leaves the origin along y = 0, so its radius there
  // is upright.
  double centreY;
  double radius;
  Turn turn;
  // The angle swept, in radians, positive for either turn.
  double delta;
};
// gtest finds this through the namespace of its argument, so it must stay beside EndArcCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const EndArcCase& c, std::ostream* os) {
  *os << c.what;
}

class LineworkEndArc : public Linework, public testing::WithParamInterface<EndArcCase> {};

// Point 3 ends the arc, but the direction in which the line leaves it is known only from point 4.
TEST_P(LineworkEndArc, EndsTheArcTangentToTheLineThatLeavesIt) {
  const EndArcCase& c = GetParam();
  Store({c.line, c.arcStart, {"3", 0, 0, "EOP", "ea"}, {"4", 30, 0, "EOP", ""}});
  ASSERT_THAT(Polylines(), SizeIs(1));
  const auto arcs = Arcs(*Polylines()[0]);
  ASSERT_THAT(arcs, SizeIs(1));
  EXPECT_NEAR(arcs[0]->GetRadius(), c.radius, kMillimetre);
  EXPECT_NEAR(arcs[0]->GetCenter().x, 0, kMillimetre);
  EXPECT_NEAR(arcs[0]->GetCenter().y, c.centreY, kMillimetre);
  EXPECT_EQ(arcs[0]->GetTurn(), c.turn);
  EXPECT_NEAR(arcs[0]->GetDelta(), c.delta, 1e-9);
  EXPECT_THAT(Drawn(), ElementsAre("EOP: 1 2 3 4"));
}

constexpr double kPi = std::numbers::pi;

// For the start (5, 5) the centre (0, k) needs 25 + (5 - k)² = k², so k = 5. Seen from there the
// arc runs from 0 to 270 degrees, which is 3π/2; from (-25, 25) about (0, 25) it runs from 180 to
// 270, a quarter. In the three-quarter cases the arc sets off against the arriving line, so it is
// tangent at its end alone.
INSTANTIATE_TEST_SUITE_P(
    MinorAndMajor, LineworkEndArc,
    testing::Values(
        EndArcCase{"quarter left", {"1", -25, 60, "EOP", "st"}, {"2", -25, 25, "EOP", ""}, 25, 25, Turn::Left, kPi / 2},
        EndArcCase{
            "quarter right", {"1", -25, -60, "EOP", "st"}, {"2", -25, -25, "EOP", ""}, -25, 25, Turn::Right, kPi / 2},
        EndArcCase{
            "three quarters left", {"1", 5, 20, "EOP", "st"}, {"2", 5, 5, "EOP", ""}, 5, 5, Turn::Left, 3 * kPi / 2},
        EndArcCase{"three quarters right",
                   {"1", 5, -20, "EOP", "st"},
                   {"2", 5, -5, "EOP", ""},
                   -5,
                   5,
                   Turn::Right,
                   3 * kPi / 2}));

// Points 1, 2 and 3 lie on one straight line, so no circle can touch it at 2 and pass through 3.
// For KERB, a second "st" cuts the open line without an "end": 14 starts afresh and is not joined
// to 13.
TEST_F(Linework, FallsBackToStraightLinesOrCutsAtAStart) {
  Store({{"1", 0, 0, "EOP", "st"}, {"2", 10, 0, "EOP", "sa"}, {"3", 30, 0, "EOP", ""}});
  EXPECT_THAT(Arcs(*Polylines()[0]), IsEmpty()) << "a point on the tangent makes no arc";
  EXPECT_THAT(Drawn(), ElementsAre("EOP: 1 2 3"));
  Store({{"11", 0, 9, "KERB", "st"},
         {"12", 10, 9, "KERB", ""},
         {"13", 20, 9, "KERB", ""},
         {"14", 0, 19, "KERB", "st"},
         {"15", 10, 19, "KERB", ""}});
  EXPECT_THAT(Drawn(), UnorderedElementsAre("EOP: 1 2 3", "KERB: 11 12 13", "KERB: 14 15"));
}

// The line arrives heading east and leaves heading north, and one circle suits both: the start
// tangent alone already gives the centre (0, 25) for an arc through (25, 25).
TEST_F(Linework, DrawsACurveBetweenTwoTangents) {
  // East along y = 0, a quarter circle of radius 25 about (0, 25), then north along x = 25.
  Store({{"1", -20, 0, "EOP", "st"}, {"2", 0, 0, "EOP", "sa"}, {"3", 25, 25, "EOP", "ea"}, {"4", 25, 50, "EOP", ""}});
  ASSERT_THAT(Polylines(), SizeIs(1));
  const auto arcs = Arcs(*Polylines()[0]);
  ASSERT_THAT(arcs, SizeIs(1));
  EXPECT_NEAR(arcs[0]->GetRadius(), 25, kMillimetre);
  EXPECT_NEAR(arcs[0]->GetCenter().x, 0, kMillimetre);
  EXPECT_NEAR(arcs[0]->GetCenter().y, 25, kMillimetre);
  EXPECT_THAT(Drawn(), ElementsAre("EOP: 1 2 3 4"));
}

TEST_F(Linework, FitsAnArcThroughPointsOfACircle) {
  // Axis 0 gives x and axis 1 gives y of a point on the circle of radius 25 about (100, 100).
  const auto at = [](double degrees, double axis) {
    return 100 +
           25 * (axis == 0 ? std::cos(degrees * std::numbers::pi / 180) : std::sin(degrees * std::numbers::pi / 180));
  };
  Store({{"1", at(-40, 0), at(-40, 1), "FENCE", "na"},
         {"2", at(-10, 0), at(-10, 1), "FENCE", ""},
         {"3", at(20, 0), at(20, 1), "FENCE", ""},
         {"4", at(45, 0), at(45, 1), "FENCE", ""},
         {"5", at(70, 0), at(70, 1), "FENCE", "eoa"}});
  ASSERT_THAT(Polylines(), SizeIs(1));
  const auto arcs = Arcs(*Polylines()[0]);
  ASSERT_THAT(arcs, SizeIs(1));
  EXPECT_NEAR(arcs[0]->GetCenter().x, 100, kMillimetre);
  EXPECT_NEAR(arcs[0]->GetCenter().y, 100, kMillimetre);
  EXPECT_NEAR(arcs[0]->GetRadius(), 25, kMillimetre);
  EXPECT_EQ(arcs[0]->GetTurn(), Turn::Left);
  // The points between serve to fit the arc but are not vertices of the line, which runs from the
  // first to the last.
  EXPECT_THAT(Drawn(), ElementsAre("FENCE: 1 5"));
  // The fit also leaves a point at the arc's centre in the job, marked as temporary.
  const CPointRecord* centre = m_job.GetPointDatabase().FindPointByName(QStringLiteral("$Centre_1"));
  ASSERT_NE(centre, nullptr);
  EXPECT_TRUE(centre->IsTemporary());
}

TEST_F(Linework, RebuildingDrawsWhatStoringDrew) {
  Store({{"1", -10, 0, "EOP", "st"},
         {"2", 10, 0, "EOP", "sa"},
         {"3", 35, 25, "EOP", ""},
         {"4", 35, 60, "EOP", ""},
         {"5", 0, 0, "FENCE1", "st"},
         {"6", 0, 5, "FENCE1", ""},
         {"7", 5, 5, "FENCE1", "close"}});
  const std::vector<std::string> stored = Drawn();
  // Kept as a number, since the rebuild replaces the polylines. The names alone would not show
  // that an arc had changed its radius or become straight.
  const double radius = Arcs(*Polylines()[0])[0]->GetRadius();
  Rebuild();
  EXPECT_EQ(Drawn(), stored);
  ASSERT_THAT(Arcs(*Polylines()[0]), SizeIs(1));
  EXPECT_NEAR(Arcs(*Polylines()[0])[0]->GetRadius(), radius, 1e-9);
}

// A point stored at a line's end redraws only the last nodes of its chain; a rebuild draws every chain from nothing.
TEST_F(Linework, StoringAtTheEndOfLongLinesDrawsWhatARebuildDraws) {
  const auto onCircle = [](double degrees, double radius) {
    const double radians = degrees * std::numbers::pi / 180;
    return std::pair{200 + radius * std::cos(radians), 200 + radius * std::sin(radians)};
  };
  std::vector<std::pair<std::string, std::string>> points;  // key and command, in the order stored
  // Appends one point for each command, all under one key; an empty command carries the line on.
  const auto line = [&](const char* key, std::initializer_list<const char*> commands) {
    for (const char* command : commands) points.emplace_back(key, command);
  };
  line("EOP", {"st", "", "",    "", "", "sa", "", "", "", "ea",  "", "", "sa", "ea", "",   "", "na", "",
               "",   "", "eoa", "", "", "st", "", "", "", "end", "", "", "",   "",   "sa", "", "",   ""});
  line("FENCE1", {"st", "", "", "", "", "", "close", "", "", "", "", "", "jpt 1", "", "", "", "na", "", "", "", ""});
  line("BLD", {"st", "", "", "", "", "", "", "close", "st", "", "", "", "", "", "ea", "close"});
  line("KERB", {"st", "", "", "", "", "", "", "", "st", "st", "", "", "", "end"});

  int number = 0;
  for (const auto& [key, command] : points) {
    ++number;
    // Each key's points wind round a circle of its own, with a kink at every fifth point.
    const double radius = 40 + 15 * (key.size() % 4) + (number % 5 == 0 ? 3 : 0);
    // The count runs on through all keys, seven degrees a point. Point 5, of EOP, lies at 35
    // degrees with radius 40 + 15 * 3 + 3 = 88, while its neighbours have 85.
    const auto [x, y] = onCircle(number * 7.0, radius);
    const std::string name = std::to_string(number);
    Store({{name.c_str(), x, y, key.c_str(), command.c_str()}});
  }
  // These two checks keep the comparison below from passing on a job that drew little or no arcs.
  const std::vector<std::string> stored = DrawnGeometry(m_job);
  ASSERT_THAT(stored, SizeIs(testing::Ge(6u)));
  ASSERT_THAT(stored, testing::Contains(testing::HasSubstr("arc"))) << "the job draws arcs";
  Rebuild();
  EXPECT_EQ(DrawnGeometry(m_job), stored);
  Rebuild();
  EXPECT_EQ(DrawnGeometry(m_job), stored) << "drawn again over the lines of a rebuild";
}

TEST_F(Linework, RebuildingAfterADeletionDrawsAsIfThePointNeverWas) {
  Store({{"1", 0, 0, "BLD", "st"},
         {"2", 10, 0, "BLD", ""},
         {"3", 12, 4, "BLD", ""},
         {"4", 10, 8, "BLD", ""},
         {"5", 0, 8, "BLD", "close"},
         {"6", 0, 20, "FENCE", "st"},
         {"7", 10, 20, "FENCE", ""}});
  // Point 3 is in the middle of a closed figure, and point 6 starts a line of two points.
  ASSERT_TRUE(m_job.DeletePoint(&m_job.Point("3"), false));
  ASSERT_TRUE(m_job.DeletePoint(&m_job.Point("6"), false));
  // The fence's line lost its start, and the job took it out: no node holds it still, to delete it again.
  const std::vector<CPolyRecord*> filed = Polylines();
  for (const auto& feature : m_features.Features()) {
    for (const auto& node : feature->Nodes()) {
      // A node may have no polyline. Only addresses are compared, so a pointer left over from a
      // deleted polyline would be found without being followed.
      if (node->polyline) EXPECT_THAT(filed, testing::Contains(node->polyline)) << feature->GetKey().toStdString();
    }
  }
  Rebuild();
  // The fence is left with point 7 alone, and one point draws nothing.
  EXPECT_THAT(Drawn(), ElementsAre("BLD: 1 2 4 5 1"));
}

TEST_F(Linework, TellsWhereTheOpenLineStands) {
  Store({{"1", 0, 0, "EOP", "st"},
         {"2", 10, 0, "EOP", ""},
         {"3", 20, 0, "EOP", ""},
         {"4", 30, 0, "EOP", ""},
         {"5", 40, 0, "EOP", ""}});
  const CPointDatabase& points = m_job.GetPointDatabase();
  // Starts at a value that no count can have, so a call that left it alone would show.
  int count = -1;
  EXPECT_TRUE(CountOpenLinePoints(m_features, QStringLiteral("eop"), count));
  EXPECT_EQ(count, 5);
  PointInFeatureLines found;
  EXPECT_TRUE(FindPointInFeatureLines(m_features, points, QStringLiteral("EOP"), QStringLiteral("9"), found));
  EXPECT_EQ(found.pointCount, 5);
  // Point 9 is not on the line, so it is told the place it would take next: 5 points, position 6.
  // A point on the line gets its own place, counted from 1.
  EXPECT_EQ(found.position, 6);
  EXPECT_TRUE(FindPointInFeatureLines(m_features, points, QStringLiteral("EOP"), QStringLiteral("2"), found));
  EXPECT_EQ(found.position, 2);
  EXPECT_EQ(found.pointCount, 5);
  // A key without a line still succeeds here, with -1 for both numbers, whereas
  // GetFeatureLineState returns false for it below.
  EXPECT_TRUE(FindPointInFeatureLines(m_features, points, QStringLiteral("KERB"), QStringLiteral("2"), found));
  EXPECT_EQ(found.position, -1);
  EXPECT_EQ(found.pointCount, -1);
  FeatureLineState state;
  EXPECT_TRUE(GetFeatureLineState(m_features, points, QStringLiteral("EOP"), QStringLiteral("3"), state));
  EXPECT_EQ(state.pointCount, 5);

  // The "end" leaves EOP known but with no open points, so its queries succeed with 0. FENCE stops
  // on a "sa", so its arc is begun and waits for a further point.
  Store({{"6", 50, 0, "EOP", "end"}, {"11", 0, 9, "FENCE", "st"}, {"12", 5, 9, "FENCE", "sa"}});
  EXPECT_TRUE(CountOpenLinePoints(m_features, QStringLiteral("EOP"), count));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(GetFeatureLineState(m_features, points, QStringLiteral("EOP"), QStringLiteral("3"), state));
  EXPECT_EQ(state.pointCount, 0);
  EXPECT_FALSE(state.arcStarted);
  EXPECT_TRUE(GetFeatureLineState(m_features, points, QStringLiteral("FENCE"), QStringLiteral("1"), state));
  EXPECT_TRUE(state.arcStarted);
  EXPECT_FALSE(GetFeatureLineState(m_features, points, QStringLiteral("KERB"), QStringLiteral("1"), state));
}

}  // namespace
}  // namespace corvane
