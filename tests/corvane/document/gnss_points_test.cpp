#include <cmath>

#include "corvane/document/position_average.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/point_records.h"
#include "rtk/records/output_data.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using Reduction = CSurveyFileRecordPointReduction;

class GnssPoints : public testing::Test {
 protected:
  static std::shared_ptr<CRtkPositionOutputData> Measurement() {
    auto measurement = std::make_shared<CRtkPositionOutputData>();
    measurement->m_position = {0.8, 0.2, 300};
    measurement->m_baseline.m_delta = {10, 20, 30};
    measurement->m_solutionType = SolutionType::Fixed;
    return measurement;
  }

  CNewGpsPoint Point(const QString& name) {
    CNewGpsPoint point(name, "GNSS");
    point.m_position = Measurement();
    return point;
  }

  template <class Record>
  std::vector<Record*> All() const {
    return job.GetRecordIndex().FindAll<Record>();
  }

  JobBuilder job;
};

TEST_F(GnssPoints, AMeasurementOfANewNameStoresThePointAndOfAKnownNameOnlyTheObservation) {
  CNewGpsPoint first = Point("G1");
  auto measurement = Measurement();
  measurement->m_messages = {"Tilted", "Moved"};
  first.m_position = measurement;
  const CSurveyFileRecord* observation = job.StoreGnssObservation(first);
  ASSERT_TRUE(observation);
  EXPECT_EQ(first.m_storedRecordId, observation->GetId());
  ASSERT_EQ(All<CSurveyFileRecordGpsObservationCoordinate>().size(), 1U);
  EXPECT_EQ(job.FindNotesOfRecord(*observation).size(), 2U);
  const auto* metaData = All<CSurveyFileRecordPointMetaData>().back();
  EXPECT_EQ(metaData->m_pointName, "G1");
  const auto* reduction = job.FindRecord<Reduction>(metaData->m_reduction);
  ASSERT_TRUE(reduction);
  EXPECT_EQ(reduction->m_horizontalSource, observation->GetId());
  EXPECT_TRUE(reduction->m_pointFlags.testFlag(PointFlag::GeodeticSource));

  job.AddGeodeticPoint("K1", {0.8, 0.2, 300});
  const std::size_t points = All<CSurveyFileRecordPointMetaData>().size();
  const CDbId keyedSource = job.Point("K1").GetHorizontalSourceId();
  CNewGpsPoint again = Point("K1");
  ASSERT_TRUE(job.StoreGnssObservation(again));
  EXPECT_EQ(All<CSurveyFileRecordPointMetaData>().size(), points);
  EXPECT_EQ(All<CSurveyFileRecordGpsObservationCoordinate>().size(), 2U);
  EXPECT_EQ(job.Point("K1").GetHorizontalSourceId(), keyedSource);
  job.Reopen();
  EXPECT_EQ(All<CSurveyFileRecordGpsObservationCoordinate>().size(), 2U);
}

TEST_F(GnssPoints, ABaselineIsStoredAsAVectorOnlyUnderACompleteSetup) {
  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
  CAntenna antenna;
  antenna.SetUnknownAntenna(1.5);
  ASSERT_TRUE(gnss.SetGnssRoverReceiver({.name = "Rover"}, {}));
  gnss.m_roverAntenna = antenna;
  CNewGpsPoint position = Point("G1");
  ASSERT_TRUE(job.StoreGnssObservation(position));
  EXPECT_DOUBLE_EQ(All<CSurveyFileRecordGpsObservationCoordinate>().at(0)->m_Height, 301.5);

  job.AddGeodeticPoint("Base", {0.8, 0.2, 290});
  ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "Base"}, {}) &&
              gnss.SetGnssBaseAntenna(antenna, AntennaMeasureType::Raw) && gnss.SetGnssBase("Base", {}, false));
  CNewGpsPoint vector = Point("G2");
  ASSERT_TRUE(job.StoreGnssObservation(vector));
  const auto vectors = All<CSurveyFileRecordGpsObservation>();
  ASSERT_EQ(vectors.size(), 1U);
  EXPECT_EQ(vectors[0]->m_DeltaZ, 30);
  EXPECT_EQ(vectors[0]->m_GpsBase, gnss.GetBaseRecord()->GetId());
}

TEST_F(GnssPoints, TheLastGnssNameFollowsThePointsButNotTheirGnssCopies) {
  for (const QString& name : {"7", "7_GNSS", "7_GPS1"}) {
    CNewGpsPoint point = Point(name);
    ASSERT_TRUE(job.StoreGnssObservation(point));
  }
  EXPECT_EQ(GetGlobals().m_lastGnssPointName, "7");
}

TEST_F(GnssPoints, AnAverageNeedsThePointAndRefusesOneThatWasKeyedIn) {
  CNewGpsPoint missing = Point("None");
  EXPECT_FALSE(job.StoreGnssPointAveragedGeodetic(missing));
  EXPECT_TRUE(All<CSurveyFileRecordGpsObservationCoordinate>().empty());

  job.AddGeodeticPoint("K", {0.8, 0.2, 300});
  CNewGpsPoint keyed = Point("K");
  EXPECT_FALSE(job.StoreGnssPointAveragedGeodetic(keyed));
  const auto keyins = All<CSurveyFileRecordKeyinPoint>();
  EXPECT_TRUE(std::ranges::none_of(
      keyins, [](const auto* keyin) { return keyin->m_classification == PointClassification::Averaged; }));
}

TEST_F(GnssPoints, TheGeodeticAverageKeepsMillimetresAndLeavesUnsetHeightsOut) {
  // Three positions 1 mm apart in latitude and longitude, at 45 degrees; one without a height.
  constexpr double kLatitude = M_PI / 4;
  constexpr double kRadius = 6378000.0 + 100.0;
  const double step = 0.001 / kRadius;
  std::vector<Reduction> measurements(4);
  for (int index = 0; index < 3; ++index) {
    measurements[index].m_currentLatitude = kLatitude + index * step;
    measurements[index].m_currentLongitude = 2.0 + index * step;
    measurements[index].m_currentHeight = 99.0 + index;
    measurements[index].m_horizontalSource = CDbId(100 + index);
  }
  measurements[3] = measurements[1];
  measurements[3].m_currentHeight = kUnset;
  measurements[3].m_horizontalSource = CDbId(103);

  Reduction mean;
  CSurveyFileRecordResidual residuals;
  AverageGeodeticReductions(measurements, mean, residuals);

  EXPECT_NEAR(mean.m_currentHeight, 100.0, 1e-9);
  EXPECT_NEAR(mean.m_currentLatitude, kLatitude + step, 1e-15);
  // The sample deviation of 0, 1, 1, 2 mm.
  const double deviation = std::sqrt(2.0 / 3.0) * 0.001;
  EXPECT_NEAR(residuals.m_finalDeltaA, deviation, 1e-7);
  EXPECT_NEAR(residuals.m_finalDeltaB, deviation * std::cos(kLatitude + step), 1e-7);
  EXPECT_NEAR(residuals.m_finalDeltaC, 1.0, 1e-9);
  ASSERT_EQ(residuals.m_residuals.size(), 4U);
  EXPECT_NEAR(residuals.m_residuals[0].m_deltaA, 0.001, 1e-7);
  EXPECT_FALSE(IsSet(residuals.m_residuals[3].m_deltaC));
  EXPECT_TRUE(mean.m_pointFlags.testFlag(PointFlag::GeodeticSource));

  // Identical measurements spread by nothing.
  std::vector<Reduction> same(3, measurements[0]);
  AverageGeodeticReductions(same, mean, residuals);
  EXPECT_EQ(residuals.m_finalDeltaA, 0);
  same.resize(2);
  AverageGeodeticReductions(same, mean, residuals);
  EXPECT_FALSE(IsSet(residuals.m_finalDeltaA));
}

TEST_F(GnssPoints, AnOffsetPointNeedsAFreeNameAndItsReferencePoints) {
  job.AddGeodeticPoint("R1", {0.8, 0.2, 300});
  job.AddGeodeticPoint("R2", {0.8000001, 0.2, 300});
  CNewGpsOffsetPoint offset("O1", "Tree");
  offset.m_referencePointName = "R1";
  offset.m_shot.m_horizontalAngle = 1.0;
  offset.m_shot.m_slopeDistance = 12.5;
  offset.m_isMagneticBearing = true;
  offset.m_magneticDeclination = 0.1;
  // TODO(gnss): the point itself, once offsets are reduced.
  std::ignore = job.StoreGnssOffsetPoint(offset);
  const auto* stored = All<CSurveyFileRecordGpsOffset>().at(0);
  EXPECT_EQ(offset.m_storedRecordId, stored->GetId());
  EXPECT_TRUE(stored->m_Flags.testFlag(GpsOffsetFlag::MagneticBearing));
  EXPECT_EQ(stored->m_ReferencePoint, job.Point("R1").GetMetaDataId());
  EXPECT_EQ(stored->m_SlopeDistance, 12.5);
  CNewGpsOffsetPoint taken("R2");
  taken.m_referencePointName = "R1";
  EXPECT_FALSE(job.StoreGnssOffsetPoint(taken));
  offset.m_name = "O2";
  offset.m_referencePointName = "Nowhere";
  EXPECT_FALSE(job.StoreGnssOffsetPoint(offset));
  EXPECT_EQ(All<CSurveyFileRecordGpsOffset>().size(), 1U);

  CNewGpsOffsetDistDistPoint ranges("O1_GNSS", "Post");
  ranges.m_sights[0] = {"R1", 10, M_PI / 2, 1.5, 1.5};
  ranges.m_sights[1] = {"R2", 11, M_PI / 2, 1.5, 1.5};
  ranges.m_solutionIndex = 1;
  std::ignore = job.StoreGnssDistDistOffsetPoint(ranges);
  const auto* distances = All<CSurveyFileRecordGpsDistDistOffset>().at(0);
  EXPECT_EQ(distances->m_SolutionIndex, 1);
  EXPECT_EQ(distances->m_SlopeDistance2, 11);
  EXPECT_EQ(distances->m_ReferencePoint2, job.Point("R2").GetMetaDataId());
  EXPECT_EQ(GetGlobals().m_lastGnssPointName, "O1_GNSS");
  job.Reopen();
  EXPECT_EQ(All<CSurveyFileRecordGpsDistDistOffset>().size(), 1U);
}

}  // namespace
}  // namespace corvane
