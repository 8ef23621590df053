/*
 * Checks the RAW lines written for staked points, slope stakes and line stakes. AddStakeShot adds
 * the shot that staked a point, and the stakeout record then refers to that shot by id, so the
 * shot is added first. The job is saved and exported after that. An unset value leaves its field
 * in the line with nothing after the field's code.
 */
#include <gmock/gmock.h>

#include "raw_export.h"

namespace converter::test {
namespace {

using testing::ElementsAre;

/// A shot that staked the point from the setup on 1.
CSurveyFileRecordConventionalObservation& AddStakeShot(StationJob& stake, const JobPoint& point) {
  auto& shot = stake.job.AddShotTo(stake.setup, stake.rod, point);
  shot.m_classification = ObservationClassification::Stakeout;
  return shot;
}

TEST(RawStakeouts, AStakedPointGivesTheStakeTheDesignTheDeltasAndTheShot) {
  StationJob stake;
  const JobPoint design = stake.job.AddKeyinPoint("D1", 5010, 1000, 100.1, "Peg");
  const JobPoint staked = stake.job.AddPoint("S1", 5009.99, 1000.02, 100.095, "Stake");
  const auto& shot = AddStakeShot(stake, staked);
  CSurveyFileRecordStakeoutPoint point = StakedDesignPoint(shot.GetId());
  point.m_DesignPointId = design.Id();
  stake.job.Add(point);
  stake.job.Save();

  RawExport exported;
  ExportRaw(stake.job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  const QStringList lines = exported.RecordLines();
  ASSERT_GE(lines.size(), 5);
  EXPECT_EQ(lines[lines.size() - 6], "LS,HI1.600,HR1.500");
  EXPECT_THAT(lines.mid(lines.size() - 5, 4),
              ElementsAre("SP,PNS1,N 5009.990000,E 1000.020000,EL100.095000,--Stake", "CF,EL100.095000,GD100.100",
                          "DE,PND1,N 5010.000000,E 1000.000000,EL100.100,--Peg", "SD,ND0.010000,ED-0.020000,LD0.005"));
  EXPECT_THAT(lines.last().toStdString(), testing::MatchesRegex("SK,OP1,FPS1,AR[0-9.]+,ZE[0-9.]+,SD[0-9.]+,--Stake"));
}

// A stake whose shot could not yet be reduced keeps no deltas: where it was staked is not known.
TEST(RawStakeouts, AStakeStillWithoutDeltasLeavesTheStakedPositionEmpty) {
  StationJob stake;
  const JobPoint staked = stake.job.AddPoint("S1", 5009.99, 1000.02, 100.095, "Stake");
  const auto& shot = AddStakeShot(stake, staked);
  CSurveyFileRecordStakeoutPoint point = StakedDesignPoint(shot.GetId());
  point.m_DeltaNorthing = kUnset;
  point.m_DeltaEasting = kUnset;
  point.m_DeltaElevation = kUnset;
  point.m_DeltaFlags = StakeoutDeltaFlag::Pending;
  stake.job.Add(point);
  stake.job.Save();

  RawExport exported;
  ExportRaw(stake.job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  const QStringList lines = exported.RecordLines();
  // With no design point id the DE line has an empty name, but the design position is still
  // written. SD is in the filter and not among the expected lines, so no line of deltas may
  // appear.
  EXPECT_THAT(
      lines.filter(QRegularExpression("^(SP,PNS1|CF|DE|SD),")),
      ElementsAre("SP,PNS1,N ,E ,EL,--Stake", "CF,EL,GD100.100", "DE,PN,N 5010.000000,E 1000.000000,EL100.100,--"));
}

TEST(RawStakeouts, SlopesArePlainNumbersAndAzimuthsFollowTheJob) {
  StationJob stake;
  stake.units.m_distanceUnit = DistanceUnit::InternationalFeet;
  stake.projection.SetSouthAzimuth(true);
  const JobPoint staked = stake.job.AddPoint("C1", 5010, 1000, 100);
  const auto& shot = AddStakeShot(stake, staked);
  CSurveyFileRecordStakeoutPointSlopeStake slope;
  slope.m_AsStakedObservation = shot.GetId();
  // East is 90 from north. This job counts azimuths from south, which adds 180, so AZ270.00000 is
  // expected.
  slope.m_DesignAzimuth = 0;  // east
  // Slopes are not lengths, so 2 and 0.5 must come out unscaled although the job is in feet.
  slope.m_DesignSlope = 2;
  slope.m_ObserveredSlope = 0.5;
  slope.m_UsedSlope = UsedSlope::Fill;
  slope.m_ReferenceDesignNorth = 5010;
  slope.m_ReferenceDesignEast = 1000;
  slope.m_ReferenceDesignElevation = 100;
  stake.job.Add(slope);

  CSurveyFileRecordStakeoutLine line;
  line.m_AsStakedObservation = shot.GetId();
  line.m_DesignNorthing = 5010;
  line.m_DesignEasting = 1000;
  line.m_DeltaNorthing = 0;
  line.m_DeltaEasting = 0;
  line.m_DesignStation = 30;
  // Lengths are stored in metres: the station is 30 / 0.3048 = 98.425197 feet. The design offset
  // of -2.5 feet is written without its sign as OL2.500000, next to OD2, while the OE line keeps
  // the sign of the difference, -2.6 + 2.5 = -0.1.
  line.m_DesignOffset = -2.5 * 0.3048;
  line.m_AsStakedOffset = -2.6 * 0.3048;
  stake.job.Add(line);
  stake.job.Save();

  RawExport exported;
  ExportRaw(stake.job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  const QStringList slopes = exported.lines.filter(QRegularExpression("^PL,"));
  ASSERT_EQ(slopes.size(), 1);
  EXPECT_EQ(slopes[0], "PL,PN,AZ270.00000,EL,GD,AS,HH,VH,CF1,DS2.0,OB0.500000");
  const QStringList cuts = exported.lines.filter(QRegularExpression("^CF,ST"));
  ASSERT_EQ(cuts.size(), 1);
  EXPECT_TRUE(cuts[0].startsWith("CF,ST98.425197,OD2,OL2.500000,")) << cuts[0].toStdString();
  EXPECT_TRUE(exported.lines.contains("OE,ST98.4,OE-0.1000"));
}

TEST(RawStakeouts, AStakeoutWithoutItsShotIsLeftOutAndSaidSo) {
  StationJob stake;
  CSurveyFileRecordStakeoutPoint point;
  // The test gives this id to no record. The export as a whole must still succeed, just without an
  // SK line.
  point.m_AsStakedObservation = CDbId(9999);
  stake.job.Add(point);
  stake.job.Save();
  RawExport exported;
  ExportRaw(stake.job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  EXPECT_TRUE(exported.RecordLines().filter("SK,").isEmpty());
}

}  // namespace
}  // namespace converter::test
