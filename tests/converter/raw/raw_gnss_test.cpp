/*
 * Checks the RAW lines written for GNSS vectors, offsets, keyed geodetic positions and stakes.
 * Each test starts from a job that already holds a base and a rover antenna, adds its points and
 * observations, saves the job, exports it and compares the lines. Records are changed through the
 * references that adding them returns, and such changes must come before the save, since the
 * export reads the saved job. Times are matched by pattern, as the tests do not set them.
 */
#include <gmock/gmock.h>

#include <numbers>

#include "raw_export.h"

namespace converter::test {
namespace {

using testing::ElementsAre;
using testing::MatchesRegex;

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

/// A base on a known point and a rover antenna, each with its receiver.
struct GnssJob {
  // Runs after the member initialisers, so the projection and the base point are in the job before
  // the units, the antennas and the base are added.
  GnssJob() {
    job.AddUnits();
    projection.SetSouthAzimuth(true);
    // The job holds radians, and the lines give degrees, minutes and seconds run together: -33.5°
    // is 33° 30' south and is expected as LA-33.300000000, and 151.25° as LN151.150000000.
    basePoint.reduction->m_currentLatitude = -33.5 * kRadiansPerDegree;
    basePoint.reduction->m_currentLongitude = 151.25 * kRadiansPerDegree;
    basePoint.reduction->m_currentHeight = 50;
    CSurveyFileRecordGpsInstrument receiver;
    receiver.m_Model = "R10";
    receiver.m_SerialNumber = "55";
    CSurveyFileRecordGpsAntenna antenna;
    antenna.m_GpsInstrument = job.Add(receiver).GetId();
    antenna.m_IniIndex = 12;
    antenna.m_SerialNumber = "A1";
    // The method is expected unchanged in AI and two higher in ME: -1 here gives AI-1 and ME1, and
    // the rover's 0 gives AI0 and ME2.
    antenna.m_MeasureMethod = -1;
    antenna.m_Measured = 1.8;
    // The offset is added to the raw height to give RA: 1.8 + 0.05 is 1.8500 for the base, and 2.0
    // + 0.05 is 2.0500 for the rover.
    antenna.m_PhaseCenterOffset = 0.05;
    antenna.m_MeasureType = AntennaMeasureType::Raw;
    CSurveyFileRecordGpsBase base;
    base.m_BasePoint = basePoint.Id();
    base.m_BaseAntenna = job.Add(antenna).GetId();
    baseId = job.Add(base).GetId();
    // The same antenna values serve again for the rover. Without a receiver its EQ line has RX and
    // RS empty, while the antenna's index and serial number stay as they were.
    antenna.m_GpsInstrument = {};
    antenna.m_Measured = 2.0;
    antenna.m_MeasureMethod = 0;
    rover = &job.Add(antenna);
  }

  // Adds a vector from the base to the rover at `point` and makes it the source of that point. The
  // reference returned is to the job's own record, so a test can fill in more fields until it
  // saves; whatever it leaves alone stays unset.
  CSurveyFileRecordGpsObservation& AddVector(const JobPoint& point) {
    CSurveyFileRecordGpsObservation vector;
    vector.m_GpsBase = baseId;
    vector.m_RoverAntenna = rover->GetId();
    vector.m_PointMetaData = point.Id();
    vector.m_SurveyMethod = GnssSurveyMethod::Fixed;
    vector.m_Classification = GnssClassification::Normal;
    vector.m_DeltaX = 10;
    vector.m_DeltaY = -20;
    vector.m_DeltaZ = 5;
    vector.m_HorizontalPrecision = 0.01;
    vector.m_VerticalPrecision = 0.02;
    auto& added = job.Add(vector);
    ExchangeJob::SetSource(point, added);
    return added;
  }

  // Must stay the first member: the projection and the base point below are made from it in the
  // order of their declaration.
  ExchangeJob job;
  CSurveyFileRecordProjection& projection = job.AddProjection();
  JobPoint basePoint = job.AddKeyinPoint("B1", 5000, 1000, 100);
  CDbId baseId;
  // Points at the record kept in the job, whose id every vector takes as its rover antenna.
  CSurveyFileRecordGpsAntenna* rover = nullptr;
};

// Covers a vector with full quality values, an offset from its point, and a plain second vector.
// Both vectors share base and rover, so the equipment lines may appear only before the first.
TEST(RawGnss, VectorsGiveEquipmentOnceThenTheirPointsAndOffsets) {
  GnssJob gnss;
  const JobPoint first = gnss.job.AddPoint("G1", 5010, 1020, 101, "Kerb");
  first.reduction->m_currentLatitude = -33.5 * kRadiansPerDegree;
  first.reduction->m_currentLongitude = 151.25 * kRadiansPerDegree;
  first.reduction->m_currentHeight = 51;
  auto& vector = gnss.AddVector(first);
  vector.m_MinimumSvsTracked = 9;
  vector.m_MaximumPdop = 1.5;
  // The EP line repeats the horizontal and vertical values as DH0.800 and DV1.200. The second
  // vector leaves them unset, and there both are expected as 1.000.
  vector.m_MaximumHdop = 0.8;
  vector.m_MaximumVdop = 1.2;
  vector.m_ScalarRms = 0.004;
  vector.m_PositionsInSolution = 5;
  vector.m_GpsStartWeek = 2300;
  vector.m_GpsStartSecond = 100;
  vector.m_GpsEndWeek = 2300;
  vector.m_GpsEndSecond = 105;
  vector.m_ErrorScale = 1;
  // The only covariance given; the other five are unset and come out as -9.990000e+27.
  vector.m_VCVxx = 1.5e-5;
  const JobPoint beside = gnss.job.AddPoint("O1", 5010, 1030, 101);
  CSurveyFileRecordGpsOffset offset;
  offset.m_ReferencePoint = first.Id();
  offset.m_Flags = GpsOffsetFlag::MagneticBearing;  // without a declination, which counts as none
  offset.m_AngleRight = 0;                          // grid east
  offset.m_ZenithAngle = std::numbers::pi / 2;
  offset.m_SlopeDistance = 10;
  // Equal heights and a level sight keep the elevation, so 10 m to the east of G1 (E 1020, EL 101)
  // lies O1 at E 1030, EL 101.
  offset.m_HeightOfInstrument = 1.5;
  offset.m_HeightOfRod = 1.5;
  offset.m_PointMetaData = beside.Id();
  gnss.job.Add(offset);
  // G2 gets no latitude, longitude or height, so LA, LN and HT are empty in its EP line.
  const JobPoint second = gnss.job.AddPoint("G2", 5020, 1020, 101);
  gnss.AddVector(second);
  gnss.job.Save();

  RawExport exported;
  ExportRaw(gnss.job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  std::vector<std::string> lines;
  // Leaves out one more line than RecordLines does, that of the keyed-in base point B1.
  for (const QString& line : exported.RecordLines().mid(1)) lines.push_back(line.toStdString());
  EXPECT_THAT(lines,
              ElementsAre("RX,DCBASE,RA1.8500,RE0,FI", "EQ,DCBASE,RXR10,RS55,AN12,AI-1,AT,TSA1,TA0.000,HO0.000,VO0.050",
                          "AH,DCBASE,MA1.800,ME1,RA1.8500", "BP,PNB1,LA-33.300000000,LN151.150000000,HT50.000000,SG0",
                          "RX,DCROVER,RA2.0500,RE0,FI", "EQ,DCROVER,RX,RS,AN12,AI0,AT,TSA1,TA0.000,HO0.000,VO0.050",
                          "AH,DCROVER,MA2.000,ME2,RA2.0500",
                          MatchesRegex("EP,TM[0-9:]{8},LA-33\\.300000000,LN151\\.150000000,HT51\\.000000,RH0\\.010000,"
                                       "RV0\\.020000,DH0\\.800,DV1\\.200,GM4,CL1"),
                          "BL,DCROVER,PNG1,DX10.000000,DY-20.000000,DZ5.000000,--Kerb,GM4,CL1,HP0.010000,VP0.020000",
                          "GQ,DCROVER,SV9,DR0,PD1.50000,DH0.80000,DV1.20000,RM0.004000,NE5,RH,RV,WS2300,FS100.0,WE2300,"
                          "ES105.0,IM1",
                          "CV,DCROVER,SV9,SC1.000000000,XX1.500000e-05,XY-9.990000e+27,XZ-9.990000e+27,YY-9.990000e+27,"
                          "YZ-9.990000e+27,ZZ-9.990000e+27",
                          "GS,PNG1,N 5010.000000,E 1020.000000,EL101.000000,--Kerb",
                          // South azimuths: grid east is 270°.
                          "GO,PNO1,AZ270.000000,ZE90.000000,SD10.000000,HI1.500,HR1.500,--",
                          // The second vector, from the same equipment, writes none of it again, nor GQ or CV.
                          MatchesRegex("EP,TM[0-9:]{8},LA,LN,HT,RH0\\.010000,RV0\\.020000,DH1\\.000,DV1\\.000,GM4,CL1"),
                          "BL,DCROVER,PNG2,DX10.000000,DY-20.000000,DZ5.000000,--,GM4,CL1,HP0.010000,VP0.020000",
                          "GS,PNG2,N 5020.000000,E 1020.000000,EL101.000000,--"));
}

// The position stands alone, without a vector, and has its own EE and EP lines ahead of the
// point's SP line.
TEST(RawGnss, AnAutonomousBasePositionIsWrittenAsAKeyedGeodeticPoint) {
  GnssJob gnss;
  const JobPoint point = gnss.job.AddPoint("A1", 5030, 1030, 102);
  CSurveyFileRecordGpsObservationCoordinate position;
  position.m_PointMetaData = point.Id();
  position.m_SurveyMethod = GnssSurveyMethod::AutonomousBase;
  position.m_Classification = GnssClassification::Normal;
  // Latitude, longitude and height are set on the position record only and not on the point, so
  // the EP line can have them from nowhere else.
  position.m_Latitude = -33.5 * kRadiansPerDegree;
  position.m_Longitude = 151.25 * kRadiansPerDegree;
  position.m_Height = 52;
  gnss.job.Add(position);
  gnss.job.Save();
  RawExport exported;
  ExportRaw(gnss.job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  const QStringList lines = exported.RecordLines();
  // The exact count also shows that the base and rover, which no vector uses here, give no RX, EQ
  // or AH lines.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[1], "EE,GF0,SG0");
  EXPECT_THAT(lines[2].toStdString(),
              MatchesRegex("EP,TM[0-9:]{8},LA-33\\.300000000,LN151\\.150000000,HT52\\.000000,RH0\\.0,RV0\\.0,GM1,CL1"));
  EXPECT_EQ(lines[3], "SP,PNA1,N 5030.000000,E 1030.000000,EL102.000000,--");
}

}  // namespace
}  // namespace converter::test

namespace converter::test {
namespace {

// The GK line is the design less the deltas: 5010 - 0.01 = 5009.99, 1000 + 0.02 = 1000.02 and
// 100.1 - 0.005 = 100.095, which are also the coordinates given to S1.
TEST(RawGnss, AStakeMeasuredWithGnssGivesItsVectorThenTheStakeLines) {
  GnssJob gnss;
  const JobPoint staked = gnss.job.AddPoint("S1", 5009.99, 1000.02, 100.095);
  auto& vector = gnss.AddVector(staked);
  vector.m_Classification = GnssClassification::Stakeout;
  // The stakeout refers to the vector by id, so the vector has to be in the job already.
  gnss.job.Add(StakedDesignPoint(vector.GetId()));
  gnss.job.Save();
  RawExport exported;
  ExportRaw(gnss.job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  const QStringList lines = exported.RecordLines();
  ASSERT_GE(lines.size(), 4);
  // The staked point is still written as an ordinary GNSS point, and only once.
  EXPECT_EQ(lines.filter(QRegularExpression("^GS,PNS1,")).size(), 1);
  EXPECT_THAT(
      lines.mid(lines.size() - 4),
      ElementsAre("CF,EL100.095000,GD100.100", "DE,PN,N 5010.000000,E 1000.000000,EL100.100,--",
                  "SD,ND0.010000,ED-0.020000,LD0.005000", "GK,PNS1,N 5009.990000,E 1000.020000,EL100.095000,--"));
}

TEST(RawGnss, AStakeStillWithoutDeltasLeavesTheStakedPositionEmpty) {
  GnssJob gnss;
  const JobPoint staked = gnss.job.AddPoint("S1", 5009.99, 1000.02, 100.095);
  auto& vector = gnss.AddVector(staked);
  vector.m_Classification = GnssClassification::Stakeout;
  CSurveyFileRecordStakeoutPoint point = StakedDesignPoint(vector.GetId());
  // All three deltas are unset and marked as pending. Taking them from the design would give a
  // meaningless position, so N, E and EL are expected empty.
  point.m_DeltaNorthing = kUnset;
  point.m_DeltaEasting = kUnset;
  point.m_DeltaElevation = kUnset;
  point.m_DeltaFlags = StakeoutDeltaFlag::Pending;
  gnss.job.Add(point);
  gnss.job.Save();
  RawExport exported;
  ExportRaw(gnss.job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  EXPECT_EQ(exported.RecordLines().last(), "GK,PNS1,N ,E ,EL,--");
}

// A slope stake with a reference point whose deltas are not yet known: its line gives the reference values empty, and
// so does the staked position, which is not the reference design less the unset deltas.
TEST(RawGnss, ASlopeStakeWithoutReferenceDeltasLeavesTheStakedPositionEmpty) {
  GnssJob gnss;
  const JobPoint staked = gnss.job.AddPoint("S1", 5009.99, 1000.02, 100.095);
  auto& vector = gnss.AddVector(staked);
  vector.m_Classification = GnssClassification::Stakeout;
  CSurveyFileRecordStakeoutSlopeStake slope;
  slope.m_AsStakedObservation = vector.GetId();
  slope.m_DesignStation = 40;
  slope.m_ReferenceOffset = 2;
  slope.m_ReferenceDesignNorth = 5010;
  slope.m_ReferenceDesignEast = 1000;
  slope.m_ReferenceDesignElevation = 100.1;
  gnss.job.Add(slope);
  gnss.job.Save();
  RawExport exported;
  ExportRaw(gnss.job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  const QStringList lines = exported.RecordLines();
  const QStringList slopes = lines.filter(QRegularExpression("^SR,"));
  ASSERT_EQ(slopes.size(), 1);
  // The pattern has to match the whole line, so it fixes the station at the start and the offset
  // at the end and leaves open what stands between.
  EXPECT_THAT(slopes[0].toStdString(), MatchesRegex("SR,ST40\\.000000,.*,OL2\\.0"));
  EXPECT_EQ(lines.last(), "GK,PNS1,N ,E ,EL,--");
}

}  // namespace
}  // namespace converter::test
