/*
 * Checks the RAW lines of points that come from computed records: a remote elevation, averaged
 * from a set of readings, and a point in direction. The expected angle and distance are formatted
 * with the writer's own unit functions, so the first test is about the averaging and not the
 * number format.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

#include "converter/raw/raw_values.h"
#include "raw_export.h"

namespace converter::test {
namespace {

using testing::ElementsAre;

TEST(RawPoints, ARemoteElevationAveragesItsSetsInBothFaces) {
  StationJob station;
  ExchangeJob& job = station.job;
  auto& setup = station.setup;
  auto& rod = station.rod;
  const auto reading = job.ReadingTo(setup, rod, 5030, 1000, 112);

  constexpr double kPi = std::numbers::pi;
  // Face 2 is half a turn on in the circle and mirrored in the zenith angle, so once reduced it
  // agrees with face 1. Averaged as they stand, the two zenith angles would give 180°. The second
  // distance is 2 mm longer, so the mean in the RE line is 1 mm above the first.
  const CDbId setNumber = station.AddSet(
      RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles | RepetitionFlag::Distances,
      {{RepetitionShotType::ForesightFace1, reading.circle, reading.zenith, reading.distance},
       {RepetitionShotType::ForesightFace2, reading.circle + kPi, 2 * kPi - reading.zenith, reading.distance + 0.002}});
  const JobPoint roof = job.AddPoint("R1", 5030, 1000, 112, "Roof");
  CSurveyFileRecordRemoteElevation remote;
  remote.m_Metadata = roof.Id();
  remote.m_Setup = setup.GetId();
  remote.m_RepSets.push_back(setNumber);
  remote.m_FinalElevation = 112;
  remote.m_BenchmarkElevation = 100;
  remote.m_RemoteElevUpdate = RemoteElevationUpdate::ObservedPoint;
  job.Add(remote);
  job.Save();

  RawExport exported;
  ExportRaw(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  const QStringList lines = exported.RecordLines();
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines[lines.size() - 2], "RE,OPR1,FE112.000,ZE" + RawUnits().FormatAngle(reading.zenith, 6) + ",SD" +
                                         RawUnits().FormatDistance6(reading.distance + 0.001) + ",--Roof");
  EXPECT_EQ(lines.last(), "SP,PNR1,N 5030.000000,E 1000.000000,EL112.000,--Roof");
}

TEST(RawPoints, APointInDirectionIsAPointOnlyWhereItGaveThePosition) {
  ExchangeJob job;
  job.AddUnits();
  job.AddProjection();
  const JobPoint one = job.AddKeyinPoint("1", 5000, 1000, 100);
  // D1 and D2 get the same values; they differ only in whether the direction is made the source of
  // the point. With it the point has an SP line, without it the direction is only a remark
  // starting with --.
  for (const bool source : {true, false}) {
    const JobPoint point = job.AddPoint(source ? "D1" : "D2", 5010, 1000, 100.5);
    CSurveyFileRecordPointInDirection direction;
    direction.m_Source = one.Id();
    direction.m_PointMetaData = point.Id();
    direction.m_Azimuth = std::numbers::pi / 2;
    direction.m_Hd = 10;
    direction.m_VdElevation = 0.5;
    const auto& added = job.Add(direction);
    if (source) ExchangeJob::SetSource(point, added);
  }
  job.Save();
  RawExport exported;
  ExportRaw(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  EXPECT_THAT(exported.RecordLines().mid(1),
              ElementsAre("SP,PND1,N 5010.000000,E 1000.000000,EL100.500,--",
                          "--Point In Direction,OP1,FPD2,AR90.000000,HD10.000000,VD0.500000"));
}

}  // namespace
}  // namespace converter::test
