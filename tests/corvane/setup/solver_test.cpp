/*
 * Checks the resection and multiple-backsight solvers on sights computed from a station whose mark
 * and circle are known beforehand. A test names points of the job, has the ideal station observe
 * them, with errors added where wanted, and hands the observations to an engine. What the engine
 * solves is compared with the ideal station or with figures worked out separately. The resection's
 * results are read through a reference to the engine's own solution, so they are those of the
 * latest solve.
 */
#include "corvane/setup/field_work.h"
#include "corvane/setup/multi_backsight_engine.h"
#include "corvane/setup/resection_engine.h"

namespace corvane {
namespace {

class Solvers : public testing::Test {
 protected:
  Solvers() {
    AddKnownPoints(job);
    resection.SetParameterBlock(IdealStation::Block());
    backsights.SetParameterBlock(IdealStation::Block());
  }

  // Clears the engine first, so that points of an earlier call do not count, and sets the block on
  // each call, so that one test's special block does not linger. Each character of the names is
  // one point.
  ResectionResult Resect(const IdealStation& station, const QString& names,
                         const StationSetupParameterBlock& block = IdealStation::Block()) {
    resection.ClearObservations();
    resection.SetParameterBlock(block);
    for (const QChar name : names) resection.AddObservation(station.Observe(job.Point(name)));
    return resection.Solve();
  }

  JobBuilder job;
  ResectionEngineV2 resection;
  CMultiBacksightEngine backsights;
  const ResectionSolution& solution = resection.GetSolution();
};

TEST_F(Solvers, AResectionRecoversTheStation) {
  const struct {
    const char* points;
    IdealStation station;
    // Readings less unknowns. A and B with distances give 4 readings for east, north and the
    // circle's orientation, which leaves 1; three angles alone leave 0. Five points on both faces
    // give 20 readings, and 16 remain when each face has its own orientation.
    int redundancy;
  } cases[] = {{"AB", {}, 1},
               {"BA", {}, 1},
               {"ABC", {.withDistances = false}, 0},
               {"CAD", {.withDistances = false}, 0},
               {"ABE", {.mark = {5400, 2300, 90}, .withDistances = false}, 0},
               {"ABCDE", {.bothFaces = true}, 16}};
  for (const auto& [points, station, redundancy] : cases) {
    SCOPED_TRACE(points);
    ASSERT_EQ(Resect(station, points), ResectionResult::Solved);
    EXPECT_THAT(solution.station, IsAt(station.mark));
    EXPECT_NEAR(solution.face1Correction, station.circleOnNorth, 0.01 * kSecond);
    EXPECT_EQ(solution.horizontalRedundancy, redundancy);
    EXPECT_EQ(solution.precision.HasPosition(), redundancy > 0);
  }
}

TEST_F(Solvers, ANoisyResectionAgreesWithSciPyWhereverTheCircleIsZero) {
  const double angleErrors[] = {3, -4, 2, -1, 5};
  const double distanceErrors[] = {0.002, -0.003, 0.001, 0.004, -0.002};
  for (const double circleOnNorth : {0.0, kHalfTurn}) {
    const IdealStation station{.circleOnNorth = circleOnNorth};
    for (int i = 0; i < 5; ++i)
      resection.AddObservation(station.Observe(job.Point(QChar('A' + i)), angleErrors[i] * kSecond, distanceErrors[i]));
    ASSERT_EQ(resection.Solve(), ResectionResult::Solved);

    // From scipy.optimize.least_squares under the same weights.
    EXPECT_THAT(solution.station.WithElevation(0), IsAt({4999.999679, 1999.999166, 0}, 2e-6));
    EXPECT_THAT(solution.precision.WithElevation(0), IsAt({0.000565, 0.001112, 0}, 2e-6));
    EXPECT_NEAR(SignedAngle(solution.face1Correction - circleOnNorth) / kSecond, -0.007, 0.005);
    EXPECT_NEAR(solution.face1Precision / kSecond, 1.406, 0.005);
  }
}

TEST_F(Solvers, AResectionUsesOnlyWhatItIsMeantTo) {
  const IdealStation station;
  StationSetupParameterBlock block = IdealStation::Block({}, SetupFlag::HorizontalOnly);
  block.m_ppm.SetPpm(50, false);
  ASSERT_EQ(Resect(station, "AB", block), ResectionResult::Solved);

  // C and D are each read a whole degree wrong, so either would pull the station visibly away if
  // its angle counted.
  ResectionEngineDataV2 rejected = station.Observe(job.Point("C"), kDegree);
  rejected.m_sets.front().m_measureMask = {};
  resection.AddObservation(rejected);
  ResectionEngineDataV2 switchedOff = station.Observe(job.Point("D"), kDegree);
  switchedOff.m_useHorizontal = false;
  resection.AddObservation(switchedOff);
  const CSurveyFileRecordConventionalInstrument withoutPrecisions;
  resection.SetPrecisionsFromInstrumentRecord(&withoutPrecisions);

  ASSERT_EQ(resection.Solve(), ResectionResult::Solved);
  EXPECT_THAT(solution.station, IsAt({5000, 2000, kUnset}));
}

TEST_F(Solvers, AResectionFailsWhereGeometryGivesNoAnswer) {
  EXPECT_EQ(Resect({.withDistances = false}, "AB"), ResectionResult::NoStartingPosition);

  // On the circle through the three points, only distances fix the station.
  job.AddPoint("N", {0, 100, 0});
  job.AddPoint("O", {100, 0, 0});
  job.AddPoint("W", {-100, 0, 0});
  // 60² + 80² = 100², so the station lies on the circle of radius 100 round the origin that holds
  // W, N and O. Moving it along its arc leaves the angles between them unchanged.
  ASSERT_EQ(Resect({.mark = {60, -80, 0}}, "WNO"), ResectionResult::Solved);
  EXPECT_THAT(solution.station, IsAt({60, -80, 0}));
  EXPECT_NE(Resect({.mark = {60, -80, 0}, .withDistances = false}, "WNO"), ResectionResult::Solved);
  // The solve before this one succeeded, so its station must not outlive the failure.
  EXPECT_FALSE(solution.station.HasPosition());
}

TEST_F(Solvers, BacksightsAreAveragedAcrossHalfATurn) {
  const IdealStation station{.circleOnNorth = kHalfTurn, .bothFaces = true};
  EXPECT_EQ(backsights.Solve(job), MultiBacksightResult::DataMissing);
  backsights.m_stationRecordId = job.AddPoint("S", station.mark).GetMetaDataId();
  EXPECT_EQ(backsights.Solve(job), MultiBacksightResult::NoOrientation);

  backsights.AddObservation(station.Observe(job.Point("A"), -10 * kSecond));
  backsights.AddObservation(station.Observe(job.Point("E"), 20 * kSecond, 0.005));
  ASSERT_EQ(backsights.Solve(job), MultiBacksightResult::Solved);
  // The errors of -10" and 20" average 5". Half a turn plus 5" passes 180° and comes out as -180°
  // plus 5".
  EXPECT_NEAR(backsights.GetFace1Correction(), -kHalfTurn + 5 * kSecond, 1e-10);
  EXPECT_NEAR(backsights.GetFace2Correction(), -kHalfTurn + 5 * kSecond, 1e-10);
  EXPECT_NEAR(backsights.GetReferenceBearing(), std::atan2(100, 150), 1e-12);
  EXPECT_NEAR(backsights.Observations()[1].m_angleResidual, 30 * kSecond, 1e-10);
  EXPECT_NEAR(backsights.Observations()[1].m_distanceResidual, 0.005, 1e-5);

  // With 5" and 2 mm of centring, the sights of 180.28 m and 26.93 m weigh 0.7048 and 0.0506.
  CSurveyFileRecordConventionalInstrument instrument;
  instrument.m_CenteringError = 0.002;
  backsights.SetPrecisionsFromInstrumentRecord(&instrument);
  ASSERT_EQ(backsights.Solve(job), MultiBacksightResult::Solved);
  // Centring counts twice in the variance: 2 mm over 180.28 m is 2.29", and 25 / (25 + 2 × 2.29²)
  // = 0.7048. The mean is then (-10 × 0.7048 + 20 × 0.0506) / 0.7554 = -7.99", which stays below
  // half a turn and does not wrap.
  EXPECT_NEAR((backsights.GetFace1Correction() - kHalfTurn) / kSecond, -7.99, 0.01);
}

}  // namespace
}  // namespace corvane
