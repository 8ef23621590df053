/*
 * Exports jobs whose points have known coordinates and works out each point again from the raw
 * observations in the XML. Reduce starts at a PointRecord, follows its IDs to the station, back
 * bearing and target records, and computes a position, which is compared with the Reductions
 * section of the same file. The fixture sets up a station, a backsight and a target, and each test
 * adds its shots before it calls ExpectEveryPointReducesBack. The suite runs once with north and
 * once with south azimuths.
 */
#include <cmath>
#include <numbers>

#include "exported_file.h"

// Every conventional point of the exchange file, reduced again from its station, back bearing, target and circle by
// plane trigonometry alone, lands where the job has the point: the file's observations are whole and consistent.
namespace converter::test {
namespace {

using std::numbers::pi;

// Turns the file's degrees into the radians used by the job and the trigonometric functions.
constexpr double kDegree = pi / 180;
constexpr double kMillimetre = 0.001;

// Grid coordinates in metres. The order north, east, elevation matters, as positions are built
// from plain brace lists.
struct Position {
  double north;
  double east;
  double elevation;
};

pugi::xml_node RecordById(const ExportedFile& exported, const QString& id) {
  const pugi::xml_node record = exported.Record(id);
  EXPECT_TRUE(record) << id.toStdString();
  return record;
}

Position ReducedPosition(const ExportedFile& exported, const QString& name) {
  const pugi::xml_node point = exported.Reduction(name);
  EXPECT_TRUE(point) << name.toStdString();
  return {Number(point, "Grid/North"), Number(point, "Grid/East"), Number(point, "Grid/Elevation")};
}

/// Clockwise from grid north, in radians, to the backsight of a BackBearingRecord.
double BacksightAzimuth(const ExportedFile& exported, const pugi::xml_node& backBearing, const Position& station,
                        bool southAzimuths) {
  const QString backsight = Text(backBearing, "BackSight");
  // A backsight with coordinates gives its azimuth from them, whichever way azimuths are counted.
  // From station 1 at 5000, 1000 to point 2 at 5100, 1000 it is atan2(0, 100), which is 0 or due
  // north.
  if (exported.Reduction(backsight)) {
    const Position target = ReducedPosition(exported, backsight);
    return std::atan2(target.east - station.east, target.north - station.north);
  }
  // A backsight on a bare azimuth is a point of its own, written with its azimuth alone.
  double azimuth = kUnset;
  for (const pugi::xml_node& point : exported.PointRecords(backsight)) {
    if (Text(point, "Method") == "AzimuthOnly") azimuth = Number(point, "Azimuth") * kDegree;
  }
  EXPECT_TRUE(IsSet(azimuth)) << backsight.toStdString();
  // With south azimuths the written value counts from south, so half a turn brings it back to
  // north: 30 degrees becomes 210.
  return southAzimuths ? azimuth + pi : azimuth;
}

/// The textbook polar reduction of a PointRecord's Circle.
Position Reduce(const ExportedFile& exported, const pugi::xml_node& point, bool southAzimuths) {
  const pugi::xml_node station = RecordById(exported, Text(point, "StationID"));
  const pugi::xml_node backBearing = RecordById(exported, Text(point, "BackBearingID"));
  const pugi::xml_node target = RecordById(exported, Text(point, "TargetID"));
  const Position from = ReducedPosition(exported, Text(station, "StationName"));
  double circle = Number(point, "Circle/HorizontalCircle") * kDegree;
  double zenith = Number(point, "Circle/VerticalCircle") * kDegree;
  // A zenith beyond 180 degrees means face 2, which is brought back to face 1. A circle of 220 and
  // a zenith of 265 degrees become 400 and 95; the extra full turn doesn't matter to sine and
  // cosine.
  if (zenith > pi) {
    circle += pi;
    zenith = 2 * pi - zenith;
  }
  // The prism constant is signed and is added: with -0.0344, a measured 70.0344 becomes 70.
  const double distance = Number(point, "Circle/EDMDistance") + Number(target, "PrismConstant");
  // The circle's zero points anywhere, so only its difference from the reading on the backsight
  // counts, and that is added to the backsight's azimuth.
  const double azimuth = BacksightAzimuth(exported, backBearing, from, southAzimuths) + circle -
                         Number(backBearing, "Face1HorizontalCircle") * kDegree;
  const double horizontal = distance * std::sin(zenith);
  // The slope distance runs from the instrument's axis to the prism, so the height goes up by the
  // instrument height and down by the target height to get from ground to ground.
  return {from.north + horizontal * std::cos(azimuth), from.east + horizontal * std::sin(azimuth),
          from.elevation + Number(station, "TheodoliteHeight") + distance * std::cos(zenith) -
              Number(target, "TargetHeight")};
}

/// Where the surveyor held the prism, and what the instrument read to it.
struct Prism {
  Position ground;
  ExchangeJob::Reading reading;
};

class PolarReduction : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    job.AddUnits();
    auto& projection = job.AddProjection();
    projection.SetSouthAzimuth(GetParam());
    station = job.AddKeyinPoint("1", 5000, 1000, 100);
    backsight = job.AddKeyinPoint("2", 5100, 1000, 101);
    instrument = &job.AddInstrument();
    setup = &job.AddSetup(station, backsight, *instrument);
    setup->m_instrumentCircle = 0.3;
    target = &job.AddTarget(1.5, -0.0344);
  }

  // Computes the reading for a prism over the given ground position. Face 2 turns the circle by
  // half a turn, kept below a full one, and mirrors the zenith: 0.5 and 1.6 radians become about
  // 3.64 and 4.68. Reduce undoes exactly this.
  Prism PrismAt(const Position& ground, bool face2 = false) const {
    ExchangeJob::Reading reading = job.ReadingTo(*setup, *target, ground.north, ground.east, ground.elevation);
    if (face2) {
      reading.circle = std::fmod(reading.circle + pi, 2 * pi);
      reading.zenith = 2 * pi - reading.zenith;
    }
    return {ground, reading};
  }

  /// Exports the job and reduces every named point again.
  void ExpectEveryPointReducesBack(const QStringList& names) {
    job.Save();
    ExportedFile exported;
    ExportJob(job, exported);
    ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
    for (const QString& name : names) {
      const std::vector<pugi::xml_node> records = exported.PointRecords(name);
      // With a single record per point, an offset has to be exported as one complete observation
      // and not as several partial ones.
      ASSERT_EQ(records.size(), 1u) << name.toStdString();
      const Position reduced = Reduce(exported, records.front(), GetParam());
      const Position expected = ReducedPosition(exported, name);
      EXPECT_NEAR(reduced.north, expected.north, kMillimetre) << name.toStdString();
      EXPECT_NEAR(reduced.east, expected.east, kMillimetre) << name.toStdString();
      EXPECT_NEAR(reduced.elevation, expected.elevation, kMillimetre) << name.toStdString();
    }
  }

  ExchangeJob job;
  JobPoint station;
  JobPoint backsight;
  // These point to records that the job returned by reference in SetUp, and they must stay valid
  // while a test adds more records.
  CSurveyFileRecordConventionalInstrument* instrument = nullptr;
  CSurveyFileRecordStationSetup* setup = nullptr;
  CSurveyFileRecordConventionalTarget* target = nullptr;
};

TEST_P(PolarReduction, ShotsInBothFacesAndFromAnAzimuth) {
  job.AddShotTo(*setup, *target, job.AddPoint("10", 5040, 1030, 102.5));
  job.AddShotTo(*setup, *target, job.AddPoint("11", 4970, 1060, 98.25), true);
  const JobPoint other = job.AddKeyinPoint("9", 4950, 980, 99);
  // Station 9 is oriented by an azimuth of 30 degrees instead of a backsight point, which takes
  // BacksightAzimuth through its second branch.
  auto& fromAzimuth = job.AddAzimuthSetup(other, 30 * kDegree, *instrument);
  job.AddShotTo(fromAzimuth, *target, job.AddPoint("12", 4900, 1010, 97));
  ExpectEveryPointReducesBack({"10", "11", "12"});
}

// The record holds the reading to the prism and the taped offsets separately, while Reduce knows
// nothing of tapes. The test passes only if the exported circle and target already include the
// offsets.
TEST_P(PolarReduction, DistanceOffsetsInBothFaces) {
  for (const bool face2 : {false, true}) {
    const Prism prism = PrismAt({face2 ? 5030.0 : 4980.0, 1045, 101}, face2);
    // The tapes move the point out along the line of sight, to its right and up.
    const double sight = std::atan2(prism.ground.north - 5000, prism.ground.east - 1000);
    constexpr double kOut = 0.5;
    constexpr double kRight = 0.3;
    constexpr double kUp = 0.2;
    // The angle sight is counted anticlockwise from east, so a quarter turn less points to the
    // right. Looking north, sight is 90 degrees and right is 0, which is east.
    const double east = prism.ground.east + kOut * std::cos(sight) + kRight * std::cos(sight - pi / 2);
    const double north = prism.ground.north + kOut * std::sin(sight) + kRight * std::sin(sight - pi / 2);
    const JobPoint point = job.AddPoint(face2 ? "21" : "20", north, east, prism.ground.elevation + kUp);
    CSurveyFileRecordConventionalOffsetDist offset;
    offset.m_Setup = setup->GetId();
    offset.m_TargetRecord = target->GetId();
    offset.m_AngleRight = prism.reading.circle;
    offset.m_ZenithAngle = prism.reading.zenith;
    offset.m_SlopeDistance = prism.reading.distance;
    offset.m_TapeInOut = kOut;
    offset.m_TapeRightLeft = kRight;
    offset.m_TapeUpDown = kUp;
    offset.m_PointMetadata = point.Id();
    ExchangeJob::SetSource(point, job.Add(offset));
  }
  ExpectEveryPointReducesBack({"20", "21"});
}

TEST_P(PolarReduction, AngleOffsetsToTheSideAndAbove) {
  // The prism is held level with the instrument, beside the point, square to the line of sight.
  for (const bool face2 : {false, true}) {
    // The ground at 100.1 plus the target height of 1.5 puts the prism at 101.6, the height of the
    // instrument's axis, so the line of sight is horizontal.
    const Prism prism = PrismAt({face2 ? 5035.0 : 4975.0, 1040, 100.1}, face2);
    const double sight = std::atan2(prism.ground.north - 5000, prism.ground.east - 1000);
    const double horizontal = std::hypot(prism.ground.north - 5000, prism.ground.east - 1000);
    constexpr double kAside = 0.05;
    // Station, prism and point form a triangle with its right angle at the prism, so the point is
    // slightly farther away. For the prism at 4975, 1040 the distance grows from about 47.17 to
    // 47.23.
    const double distance = horizontal / std::cos(kAside);
    const Position beside{5000 + distance * std::sin(sight - kAside), 1000 + distance * std::cos(sight - kAside),
                          prism.ground.elevation};
    const JobPoint point = job.AddPoint(face2 ? "31" : "30", beside.north, beside.east, beside.elevation);
    CSurveyFileRecordConventionalOffsetAngle offset;
    offset.m_Setup = setup->GetId();
    offset.m_TargetRecord = target->GetId();
    offset.m_AngleRight = prism.reading.circle;
    offset.m_ZenithAngle = prism.reading.zenith;
    offset.m_SlopeDistance = prism.reading.distance;
    // The circle counts clockwise, so adding the angle moves to the right, as does subtracting it
    // from sight above. The remainder keeps the reading below a full turn.
    offset.m_OffsetHorizAngle = std::fmod(prism.reading.circle + kAside, 2 * pi);
    offset.m_PointMetadata = point.Id();
    ExchangeJob::SetSource(point, job.Add(offset));
  }

  // The point lies under the prism, and its zenith was read to it directly.
  const Prism prism = PrismAt({5020, 990, 101});
  const double horizontal = std::hypot(20.0, 10.0);
  const JobPoint below = job.AddPoint("32", 5020, 990, 98.7);
  CSurveyFileRecordConventionalOffsetAngle vertical;
  vertical.m_Setup = setup->GetId();
  vertical.m_TargetRecord = target->GetId();
  vertical.m_AngleRight = prism.reading.circle;
  vertical.m_ZenithAngle = prism.reading.zenith;
  vertical.m_SlopeDistance = prism.reading.distance;
  // The angle runs from the axis at 101.6 down to the point itself at 98.7, without a target
  // height. A drop of 2.9 over about 22.36 gives a zenith of about 97.4 degrees.
  vertical.m_OffsetZenithAngle = pi / 2 - std::atan2(98.7 - 101.6, horizontal);
  vertical.m_PointMetadata = below.Id();
  ExchangeJob::SetSource(below, job.Add(vertical));
  ExpectEveryPointReducesBack({"30", "31", "32"});
}

// The parameter reaches SetUp, which sets the projection, and Reduce, which must read the azimuths
// the same way.
INSTANTIATE_TEST_SUITE_P(NorthAndSouthAzimuths, PolarReduction, testing::Bool());

}  // namespace
}  // namespace converter::test
