/*
 * Checks how GNSS points get into a job and what comes back out. A test fills a builder with a
 * measurement or with laser sights, hands it to `JobPointStore`, then reads both the raw records
 * through the record index and the point worked out from them. Several tests reopen the job, so
 * that a result worked out live must also follow from the file alone. The averaging function is
 * also called directly on hand-made reductions, and the offset tests depend on whether the job has
 * a projection and whether the references have a grid position.
 */
#include <cmath>
#include <optional>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/position_average.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/builders/new_gps_point.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"
#include "rtk/earth_centred.h"
#include "rtk/records/output_data.h"
#include "support/program/coordinate_systems.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using Reduction = CSurveyFileRecordPointReduction;

// Tolerance for lengths and coordinates in metres.
constexpr double kMillimetre = 0.001;
/// Radians of latitude or longitude that come to well under a millimetre.
constexpr double kSubMillimetreAngle = 1e-10;
/// 50 N 10 E in UTM zone 32, from `proj -V`.
constexpr double kNorthing = 5539109.8153;
constexpr double kEasting = 571666.4475;

class GnssPoints : public testing::Test {
 protected:
  // Makes a new object at each call, so a test can change its own measurement without touching one
  // already given to another point. Latitude and longitude are radians, height is metres. The
  // baseline matters only once a base is set up; until then the position is what gets stored.
  static std::shared_ptr<CRtkPositionOutputData> Measurement() {
    auto measurement = std::make_shared<CRtkPositionOutputData>();
    measurement->m_position = {0.8, 0.2, 300};
    measurement->m_baseline.m_delta = {10, 20, 30};
    measurement->m_solutionType = SolutionType::Fixed;
    return measurement;
  }

  // Gives a builder that is ready to store; tests that need another position put their own
  // measurement in `m_position` afterwards.
  CNewGpsPoint Point(const QString& name) {
    CNewGpsPoint point(job, name, "GNSS");
    point.m_position = Measurement();
    return point;
  }

  // Looks in the job's index at the moment of the call, so a vector taken earlier does not grow
  // with later stores and has to be fetched again.
  template <class Record>
  std::vector<Record*> All() const {
    return job.GetRecordIndex().FindAll<Record>();
  }

  JobBuilder job;
};

// The first half stores a name the job does not have and follows the chain from the point's
// metadata to its reduction and on to the observation. The second half measures a point that was
// keyed in: the observation is added, but the point keeps its keyed source.
TEST_F(GnssPoints, AMeasurementOfANewNameStoresThePointAndOfAKnownNameOnlyTheObservation) {
  CNewGpsPoint first = Point("G1");
  auto measurement = Measurement();
  // Each message of the measurement becomes a note attached to the observation, hence the two
  // notes expected below.
  measurement->m_messages = {"Tilted", "Moved"};
  first.m_position = measurement;
  const CSurveyFileRecord* observation = JobPointStore(job).StoreGnssObservation(first);
  ASSERT_TRUE(observation);
  EXPECT_EQ(first.m_storedRecordId, observation->GetId());
  // No base is set, so the observation is stored as a position and not as a vector.
  ASSERT_EQ(All<CSurveyFileRecordGpsObservationCoordinate>().size(), 1U);
  EXPECT_EQ(job.FindNotesOfRecord(*observation).size(), 2U);
  const auto* metaData = All<CSurveyFileRecordPointMetaData>().back();
  EXPECT_EQ(metaData->m_pointName, "G1");
  const auto* reduction = job.FindRecord<Reduction>(metaData->m_reduction);
  ASSERT_TRUE(reduction);
  EXPECT_EQ(reduction->m_horizontalSource, observation->GetId());
  EXPECT_TRUE(reduction->m_pointFlags.testFlag(PointFlag::GeodeticSource));

  job.AddGeodeticPoint("K1", {0.8, 0.2, 300});
  // Counted after K1 is keyed in, so that only something the observation adds could change the
  // number.
  const std::size_t points = All<CSurveyFileRecordPointMetaData>().size();
  const CDbId keyedSource = job.Point("K1").GetHorizontalSourceId();
  CNewGpsPoint again = Point("K1");
  ASSERT_TRUE(JobPointStore(job).StoreGnssObservation(again));
  EXPECT_EQ(All<CSurveyFileRecordPointMetaData>().size(), points);
  EXPECT_EQ(All<CSurveyFileRecordGpsObservationCoordinate>().size(), 2U);
  // K1 was keyed in at the very position that is measured, so coordinates could not show which
  // record the point rests on; the source's id does.
  EXPECT_EQ(job.Point("K1").GetHorizontalSourceId(), keyedSource);
  job.Reopen();
  EXPECT_EQ(All<CSurveyFileRecordGpsObservationCoordinate>().size(), 2U);
}

// The datum note needs both a correction service solution and a datum code that has a name: codes
// -1 and 0 give none, and neither does a fixed solution that carries code 16.
TEST_F(GnssPoints, ACorrectionServicesSolutionNotesTheDatumThatItNames) {
  constexpr int kEtrs89 = 16;
  struct Case {
    SolutionType solution;
    int datum;
    std::optional<QString> note;
  };
  const Case cases[] = {
      {SolutionType::CorrectionService, kEtrs89, "Correction service datum: ETRS89 (1989.0)"},
      {SolutionType::CorrectionService, -1, std::nullopt},
      {SolutionType::CorrectionService, 0, std::nullopt},
      {SolutionType::Fixed, kEtrs89, std::nullopt},
  };
  int number = 0;
  for (const Case& test : cases) {
    SCOPED_TRACE(number);
    // Each case gets a name of its own, S1 to S4, so that each is stored as a new point. The trace
    // was taken before the increment, so trace 0 belongs to S1.
    CNewGpsPoint point = Point(QString("S%1").arg(++number));
    auto measurement = Measurement();
    measurement->m_solutionType = test.solution;
    measurement->m_nvqDatum = test.datum;
    measurement->m_messages = {"Tilted"};
    point.m_position = measurement;
    const CSurveyFileRecord* observation = JobPointStore(job).StoreGnssObservation(point);
    ASSERT_TRUE(observation);
    QStringList notes;
    for (const CSurveyFileRecordNote* note : job.FindNotesOfRecord(*observation)) {
      EXPECT_EQ(note->m_type, NoteType::Program);
      notes.push_back(note->m_text);
    }
    // The lists are compared in order: the measurement's own messages come first and the datum
    // note follows them.
    QStringList expected{"Tilted"};
    if (test.note) expected.push_back(*test.note);
    EXPECT_EQ(notes, expected);
  }
}

// With only a rover the measurement is stored as a position; once the base has its receiver,
// antenna and point, the same kind of measurement is stored as a vector instead.
TEST_F(GnssPoints, ABaselineIsStoredAsAVectorOnlyUnderACompleteSetup) {
  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
  CAntenna antenna;
  antenna.SetUnknownAntenna(1.5);
  ASSERT_TRUE(gnss.SetGnssRoverReceiver({.name = "Rover"}, {}));
  gnss.m_roverAntenna = antenna;
  CNewGpsPoint position = Point("G1");
  ASSERT_TRUE(JobPointStore(job).StoreGnssObservation(position));
  // The record holds the height of the antenna, 300 + 1.5 = 301.5, and the reduction takes the 1.5
  // off again for the point.
  EXPECT_DOUBLE_EQ(All<CSurveyFileRecordGpsObservationCoordinate>().at(0)->m_Height, 301.5);
  // The point is at the mark, below the antenna.
  EXPECT_NEAR(job.Point("G1").GetGeodeticHeight(), 300, kMillimetre);

  job.AddGeodeticPoint("Base", {0.8, 0.2, 290});
  // The base point is keyed in before the setup refers to it by name. The calls are chained with
  // `&&`, so the first that fails stops the rest and ends the test.
  ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "Base"}, {}) &&
              gnss.SetGnssBaseAntenna(antenna, AntennaMeasureType::Raw) && gnss.SetGnssBase("Base", {}, false));
  CNewGpsPoint vector = Point("G2");
  ASSERT_TRUE(JobPointStore(job).StoreGnssObservation(vector));
  const auto vectors = All<CSurveyFileRecordGpsObservation>();
  ASSERT_EQ(vectors.size(), 1U);
  // The baseline is stored as it was measured; antenna heights are not worked into the record.
  EXPECT_EQ(vectors[0]->m_DeltaZ, 30);
  // The vector names its base record, which is what ties it to the setup it was measured under.
  EXPECT_EQ(vectors[0]->m_GpsBase, gnss.GetBaseRecord()->GetId());
}

// The suffixed names are stored after 7, so a rule that simply took the latest name would end at
// 7_GPS1.
TEST_F(GnssPoints, TheLastGnssNameFollowsThePointsButNotTheirGnssCopies) {
  for (const QString& name : {"7", "7_GNSS", "7_GPS1"}) {
    CNewGpsPoint point = Point(name);
    ASSERT_TRUE(JobPointStore(job).StoreGnssObservation(point));
  }
  EXPECT_EQ(GetJobDocument()->NextNames().lastGnssPoint, "7");
}

// Averaging needs a point that rests on a measurement. A name the job lacks is refused without
// leaving an observation behind, and a keyed-in point is not turned into an average.
TEST_F(GnssPoints, AnAverageNeedsThePointAndRefusesOneThatWasKeyedIn) {
  CNewGpsPoint missing = Point("None");
  EXPECT_FALSE(JobPointStore(job).StoreGnssPointAveragedGeodetic(missing));
  EXPECT_TRUE(All<CSurveyFileRecordGpsObservationCoordinate>().empty());

  job.AddGeodeticPoint("K", {0.8, 0.2, 300});
  CNewGpsPoint keyed = Point("K");
  EXPECT_FALSE(JobPointStore(job).StoreGnssPointAveragedGeodetic(keyed));
  // K is itself a key-in, so the list is not empty; the test looks for one classified as averaged
  // instead.
  const auto keyins = All<CSurveyFileRecordKeyinPoint>();
  EXPECT_TRUE(std::ranges::none_of(
      keyins, [](const auto* keyin) { return keyin->m_classification == PointClassification::Averaged; }));
}

TEST_F(GnssPoints, TheGeodeticAverageKeepsMillimetresAndLeavesUnsetHeightsOut) {
  // Three positions 1 mm apart in latitude and longitude, at 45 degrees; one without a height.
  constexpr double kLatitude = M_PI / 4;
  // Earth radius plus the mean height of 100 m, so that one step is 1 mm at the height of the
  // points: 0.001 / 6378100 is about 1.57e-10 radians.
  constexpr double kRadius = 6378000.0 + 100.0;
  const double step = 0.001 / kRadius;
  std::vector<Reduction> measurements(4);
  for (int index = 0; index < 3; ++index) {
    measurements[index].m_currentLatitude = kLatitude + index * step;
    measurements[index].m_currentLongitude = 2.0 + index * step;
    measurements[index].m_currentHeight = 99.0 + index;
    measurements[index].m_horizontalSource = CDbId(100 + index);
  }
  // A copy of the middle position leaves the horizontal mean where it was but raises the count to
  // four. Without its height only three heights are left to average.
  measurements[3] = measurements[1];
  measurements[3].m_currentHeight = kUnset;
  measurements[3].m_horizontalSource = CDbId(103);

  Reduction mean;
  CSurveyFileRecordResidual residuals;
  AverageGeodeticReductions(measurements, mean, residuals);

  // The heights are 99, 100 and 101. An unset height taken in as a number would pull the mean away
  // from 100.
  EXPECT_NEAR(mean.m_currentHeight, 100.0, 1e-9);
  EXPECT_NEAR(mean.m_currentLatitude, kLatitude + step, 1e-15);
  // The sample deviation of 0, 1, 1, 2 mm.
  const double deviation = std::sqrt(2.0 / 3.0) * 0.001;
  // The distances from the mean are -1, 0, 0 and 1 mm, so the squares sum to 2 and are divided by
  // 4 - 1: the root of 2/3 is about 0.816 mm.
  EXPECT_NEAR(residuals.m_finalDeltaA, deviation, 1e-7);
  // Meridians draw together away from the equator, so a step in longitude is shortened by the
  // cosine of the latitude: at 45 degrees 0.816 mm becomes about 0.577 mm.
  EXPECT_NEAR(residuals.m_finalDeltaB, deviation * std::cos(kLatitude + step), 1e-7);
  // Three heights 1 m apart: the squares sum to 2 and are divided by 3 - 1, which gives 1 m.
  EXPECT_NEAR(residuals.m_finalDeltaC, 1.0, 1e-9);
  ASSERT_EQ(residuals.m_residuals.size(), 4U);
  // A residual is the mean less the measurement: the first position lies 1 mm south of the mean
  // and gets +1 mm.
  EXPECT_NEAR(residuals.m_residuals[0].m_deltaA, 0.001, 1e-7);
  // The fourth measurement still has its entry among the residuals; only its height part stays
  // unset.
  EXPECT_FALSE(IsSet(residuals.m_residuals[3].m_deltaC));
  EXPECT_TRUE(mean.m_pointFlags.testFlag(PointFlag::GeodeticSource));

  // Identical measurements spread by nothing.
  std::vector<Reduction> same(3, measurements[0]);
  // `mean` and `residuals` still hold the former result, so this also shows that a call replaces
  // what it finds there.
  AverageGeodeticReductions(same, mean, residuals);
  EXPECT_EQ(residuals.m_finalDeltaA, 0);
  // Two measurements give no deviation at all, and that is reported as unset, not as the 0 that
  // three identical ones give.
  same.resize(2);
  AverageGeodeticReductions(same, mean, residuals);
  EXPECT_FALSE(IsSet(residuals.m_finalDeltaA));
}

// A plain mean would fail here: in the first case the longitudes add up to one half turn, and a
// third of that is 60 degrees east, far from the date line.
TEST_F(GnssPoints, TheGeodeticAverageSpansTheDateLine) {
  // Three positions at the equator 10 cm apart in longitude, either side of 180 degrees: the mean lies on the
  // middle one and they spread by 10 cm, whichever way round the turn each longitude is given.
  constexpr double kRadius = 6378000.0;
  // At the equator and at height 0, 10 cm along the ground is 0.1 / 6378000 radians, about
  // 1.57e-8, with no cosine to shorten it.
  const double step = 0.1 / kRadius;
  struct Case {
    double first, second, third;
  };
  for (const auto& [first, second, third] :
       {Case{M_PI - step, M_PI, -M_PI + step}, Case{M_PI - step, -M_PI, -M_PI + step},
        Case{-M_PI - step, M_PI, M_PI + step}}) {
    std::vector<Reduction> measurements(3);
    for (Reduction& measurement : measurements) {
      measurement.m_currentLatitude = 0;
      measurement.m_currentHeight = 0;
    }
    measurements[0].m_currentLongitude = first;
    measurements[1].m_currentLongitude = second;
    measurements[2].m_currentLongitude = third;
    Reduction mean;
    CSurveyFileRecordResidual residuals;
    AverageGeodeticReductions(measurements, mean, residuals);
    // The date line is 180 degrees either way round, so only the size of the mean longitude is
    // checked and not its sign.
    EXPECT_NEAR(std::abs(mean.m_currentLongitude), M_PI, kSubMillimetreAngle);
    EXPECT_LE(std::abs(mean.m_currentLongitude), M_PI + kSubMillimetreAngle);
    // Distances of -0.1, 0 and 0.1 m from the mean: 0.02 / 2 is 0.01, whose root is 0.1 m.
    EXPECT_NEAR(residuals.m_finalDeltaB, 0.1, kMillimetre);
    ASSERT_EQ(residuals.m_residuals.size(), 3U);
    // The western position gets a positive residual and the eastern one a negative, even where the
    // two longitudes have opposite signs.
    EXPECT_NEAR(residuals.m_residuals[0].m_deltaB, 0.1, kMillimetre);
    EXPECT_NEAR(residuals.m_residuals[2].m_deltaB, -0.1, kMillimetre);
  }
}

// Tells two kinds of failure apart, both of which return null. A taken name or a missing reference
// stores nothing, while an offset that merely cannot be computed yet keeps its record.
TEST_F(GnssPoints, AnOffsetPointNeedsAFreeNameAndItsReferencePoints) {
  job.AddGeodeticPoint("R1", {0.8, 0.2, 300});
  job.AddGeodeticPoint("R2", {0.8000001, 0.2, 300});
  CNewGpsOffsetPoint offset(job, "O1", "Tree");
  offset.m_referencePointName = "R1";
  offset.m_shot.m_horizontalAngle = 1.0;
  offset.m_shot.m_slopeDistance = 12.5;
  offset.m_isMagneticBearing = true;
  offset.m_magneticDeclination = 0.1;
  // Without a projection there is no convergence to turn the bearing with: the record is kept, but gives no point.
  EXPECT_FALSE(JobPointStore(job).StoreGnssOffsetPoint(offset));
  const auto* stored = All<CSurveyFileRecordGpsOffset>().at(0);
  // The builder gets the record's id even though the call gave no point.
  EXPECT_EQ(offset.m_storedRecordId, stored->GetId());
  EXPECT_TRUE(stored->m_Flags.testFlag(GpsOffsetFlag::MagneticBearing));
  // The record holds the id of the reference's metadata, not its name.
  EXPECT_EQ(stored->m_ReferencePoint, job.Point("R1").GetMetaDataId());
  EXPECT_EQ(stored->m_SlopeDistance, 12.5);
  CNewGpsOffsetPoint taken(job, "R2");
  taken.m_referencePointName = "R1";
  EXPECT_FALSE(JobPointStore(job).StoreGnssOffsetPoint(taken));
  // A free name is given along with the missing reference, so that only the reference can be the
  // reason for the refusal.
  offset.m_name = "O2";
  offset.m_referencePointName = "Nowhere";
  EXPECT_FALSE(JobPointStore(job).StoreGnssOffsetPoint(offset));
  // Still the one record of O1: neither of the two refusals wrote anything.
  EXPECT_EQ(All<CSurveyFileRecordGpsOffset>().size(), 1U);

  CNewGpsOffsetDistDistPoint ranges(job, "O1_GNSS", "Post");
  // A sight is the reference's name, the slope distance, the zenith angle, the height of
  // instrument and the height of rod.
  ranges.m_sights[0] = {"R1", 10, M_PI / 2, 1.5, 1.5};
  ranges.m_sights[1] = {"R2", 11, M_PI / 2, 1.5, 1.5};
  ranges.m_solutionIndex = 1;
  // Nor do references that have no grid position.
  EXPECT_FALSE(JobPointStore(job).StoreGnssDistDistOffsetPoint(ranges));
  const auto* distances = All<CSurveyFileRecordGpsDistDistOffset>().at(0);
  EXPECT_EQ(distances->m_SolutionIndex, 1);
  EXPECT_EQ(distances->m_SlopeDistance2, 11);
  EXPECT_EQ(distances->m_ReferencePoint2, job.Point("R2").GetMetaDataId());
  // The last name follows this offset even though it ends in _GNSS and gave no point, unlike the
  // copies of point 7 in the test above.
  EXPECT_EQ(GetJobDocument()->NextNames().lastGnssPoint, "O1_GNSS");
  job.Reopen();
  EXPECT_EQ(All<CSurveyFileRecordGpsDistDistOffset>().size(), 1U);
}

// `StorePoint` asks before it replaces a point, where `StoreGnssOffsetPoint` refuses a taken name
// outright. Answering No must leave both the point and the records as they were.
TEST_F(GnssPoints, AnOffsetBuilderKeepsAPointOfItsNameWhenTheSurveyorSaysSo) {
  constexpr TextId kReplace{8926};
  test::Surveyor surveyor;
  job.AddPoint("R1", {1000, 2000, 100});
  job.AddPoint("R2", {1010, 2000, 100});
  job.AddPoint("T", {0, 0, 0}, "Old tree");
  CNewGpsOffsetPoint offset(job, "T", "Tree");
  offset.m_referencePointName = "R1";
  offset.m_shot.m_zenithAngle = M_PI / 2;
  offset.m_shot.m_slopeDistance = 12.5;
  CNewGpsOffsetDistDistPoint ranges(job, "T", "Post");
  ranges.m_sights[0] = {"R1", 6, M_PI / 2, 1.5, 1.5};
  ranges.m_sights[1] = {"R2", 8, M_PI / 2, 1.5, 1.5};

  // The answer has to be lined up before the call, since the question comes up while `StorePoint`
  // runs.
  surveyor.ExpectMessage(kReplace, DialogResult::No);
  EXPECT_EQ(JobPointStore(job).StorePoint(offset), nullptr);
  surveyor.ExpectMessage(kReplace, DialogResult::No);
  EXPECT_EQ(JobPointStore(job).StorePoint(ranges), nullptr);
  EXPECT_EQ(job.Point("T").GetDescription(), "Old tree");
  EXPECT_TRUE(All<CSurveyFileRecordGpsOffset>().empty()) << "nothing is stored when the surveyor keeps the point";

  // No message is expected here: the reference is looked up before the surveyor is asked about
  // replacing T.
  offset.m_referencePointName = "Nowhere";
  EXPECT_EQ(JobPointStore(job).StorePoint(offset), nullptr) << "no question about a point that cannot be stored";
  job.Reopen();
  EXPECT_EQ(job.PointNames(), "R1 R2 T");
  EXPECT_EQ(job.Point("T").GetDescription(), "Old tree");
}

// With a map projection in the job, a measured geodetic position also gets a grid position, and
// gets the same one when the job is read back from its file.
TEST_F(GnssPoints, APositionOnAZoneGetsTheZonesGridAlsoAfterReopening) {
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  CNewGpsPoint point = Point("G1");
  auto measurement = Measurement();
  measurement->m_position = {geodesy::ToRadians(50), geodesy::ToRadians(10), 400};
  point.m_position = measurement;
  ASSERT_TRUE(JobPointStore(job).StoreGnssObservation(point));
  // Looks the point up by name at each call, since reopening loads the job anew.
  const auto expectOnTheZone = [&] {
    const CPointRecord& stored = job.Point("G1");
    EXPECT_NEAR(stored.GetNorthing(), kNorthing, kMillimetre);
    EXPECT_NEAR(stored.GetEasting(), kEasting, kMillimetre);
    // The elevation equals the geodetic height because the test sets up no vertical adjustment.
    EXPECT_NEAR(stored.GetElevation(), 400, kMillimetre);
    EXPECT_NEAR(stored.GetLatitude(), geodesy::ToRadians(50), kSubMillimetreAngle);
    EXPECT_NEAR(stored.GetGeodeticHeight(), 400, kMillimetre);
  };
  expectOnTheZone();
  job.Reopen();
  expectOnTheZone();
}

// The vector runs from antenna to antenna, so the rover's mark comes out right only if the base's
// 1.5 m is added and the rover's 1.5 m taken off.
TEST_F(GnssPoints, AVectorFromTheBaseGivesTheRoversMarkLessBothAntennas) {
  constexpr double kAntenna = 1.5;
  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
  CAntenna antenna;
  antenna.SetUnknownAntenna(kAntenna);
  ASSERT_TRUE(gnss.SetGnssRoverReceiver({.name = "Rover"}, {}));
  gnss.m_roverAntenna = antenna;
  const rtk::LatLngHt base{0.8, 0.2, 290};
  const rtk::LatLngHt rover{0.8001, 0.2002, 305};
  job.AddGeodeticPoint("Base", {base.latitude, base.longitude, base.height});
  ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "Base"}, {}) &&
              gnss.SetGnssBaseAntenna(antenna, AntennaMeasureType::Raw) && gnss.SetGnssBase("Base", {}, false));

  // The antennas stand at 291.5 m and 306.5 m, and the vector is the difference of their
  // earth-centred coordinates. A result of 306.5 m below would mean that the rover's antenna was
  // left in.
  const auto from = rtk::GeodeticToEcef({base.latitude, base.longitude, base.height + kAntenna});
  const auto to = rtk::GeodeticToEcef({rover.latitude, rover.longitude, rover.height + kAntenna});
  CNewGpsPoint point = Point("R");
  auto measurement = Measurement();
  // The measurement's own position stays at 0.8, 0.2, 300, so the expected 0.8001, 0.2002, 305 can
  // only come from the vector.
  measurement->m_baseline.m_delta = {to.x - from.x, to.y - from.y, to.z - from.z};
  point.m_position = measurement;
  ASSERT_TRUE(JobPointStore(job).StoreGnssObservation(point));
  ASSERT_EQ(All<CSurveyFileRecordGpsObservation>().size(), 1U);
  // The first pass checks the point as stored, the second as read back after the reopening at the
  // end of the first.
  for (int pass = 0; pass < 2; ++pass) {
    const CPointRecord& stored = job.Point("R");
    ASSERT_TRUE(stored.HasGeodeticPosition());
    EXPECT_NEAR(stored.GetLatitude(), rover.latitude, kSubMillimetreAngle);
    EXPECT_NEAR(stored.GetLongitude(), rover.longitude, kSubMillimetreAngle);
    EXPECT_NEAR(stored.GetGeodeticHeight(), rover.height, kMillimetre);
    // No projection: the vector gives no grid.
    EXPECT_FALSE(stored.GetGridLocation().HasPosition());
    job.Reopen();
  }
}

// Unlike the keyed-in point above, A rests on an observation and so may be averaged.
TEST_F(GnssPoints, TwoObservationsOfOnePointAverage) {
  constexpr double kApart = 2e-7;
  CNewGpsPoint first = Point("A");
  ASSERT_TRUE(JobPointStore(job).StoreGnssObservation(first));
  CNewGpsPoint second = Point("A");
  auto measurement = Measurement();
  // Latitude and longitude move opposite ways, so that swapping them or their signs would show.
  // The heights 300 and 302 give 301.
  measurement->m_position = {0.8 + kApart, 0.2 - kApart, 302};
  second.m_position = measurement;
  ASSERT_TRUE(JobPointStore(job).StoreGnssPointAveragedGeodetic(second));
  const CPointRecord& averaged = job.Point("A");
  EXPECT_NEAR(averaged.GetLatitude(), 0.8 + kApart / 2, 1e-12);
  EXPECT_NEAR(averaged.GetLongitude(), 0.2 - kApart / 2, 1e-12);
  EXPECT_NEAR(averaged.GetGeodeticHeight(), 301, kMillimetre);
}

// B is computed from G1. When the source of G1 changes, B has to move with it although nobody
// stores B again.
TEST_F(GnssPoints, APointThatAnObservationTakesOverPlacesWhatRestsOnIt) {
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  const auto measure = [&](double height) {
    CNewGpsPoint point = Point("G1");
    auto measurement = Measurement();
    measurement->m_position = {geodesy::ToRadians(50), geodesy::ToRadians(10), height};
    point.m_position = measurement;
    return JobPointStore(job).StoreGnssObservation(point) != nullptr;
  };
  job.AddGeodeticPoint("G1", {geodesy::ToRadians(50), geodesy::ToRadians(10), 400});
  CNewPointInDirection beside(job, "B");
  beside.m_sourcePoint = &job.Point("G1");
  // Azimuth 0 points east here, which is why B is expected 10 m further along the easting and not
  // the northing.
  beside.m_azimuth = 0;
  beside.m_horizontalDistance = 10;
  beside.m_vdElevation = -1;
  ASSERT_TRUE(JobPointStore(job).StorePoint(beside));
  EXPECT_NEAR(job.Point("B").GetElevation(), 399, kMillimetre);
  // The key-in is deleted in the raw data, so that the next measurement of the point takes it over.
  auto deleted = std::make_unique<CSurveyFileRecordKeyinPoint>(
      *RecordCast<CSurveyFileRecordKeyinPoint>(job.Point("G1").GetHorizontalSourceRecord()));
  // Adds the deleted flag to those the record has, so that none of the others is lost.
  deleted->SetRecordFlags(deleted->GetRecordFlags() | RecordFlag::Deleted);
  ASSERT_TRUE(job.StoreRecord(std::move(deleted)));

  // While the key-in was live, a measurement would only have added an observation, as for K1 in
  // the first test. With it deleted, G1 takes the measured height.
  ASSERT_TRUE(measure(410));
  EXPECT_NEAR(job.Point("G1").GetElevation(), 410, kMillimetre);
  // One metre below the new height of G1: 410 - 1 = 409, where it was 399 before.
  EXPECT_NEAR(job.Point("B").GetElevation(), 409, kMillimetre);
  EXPECT_NEAR(job.Point("B").GetEasting(), kEasting + 10, kMillimetre);
}

// Here the references have grid positions, so offsets by one sight and by two ranges can be
// computed and checked against figures worked out by hand.
TEST_F(GnssPoints, OffsetPointsLieAlongTheLaserSightsFromTheirReferences) {
  job.AddPoint("R1", {1000, 2000, 100});
  job.AddPoint("R2", {1010, 2000, 100});
  CNewGpsOffsetPoint offset(job, "O1");
  offset.m_referencePointName = "R1";
  offset.m_shot.m_horizontalAngle = 0;  // towards the east
  offset.m_shot.m_zenithAngle = M_PI / 2;
  offset.m_shot.m_slopeDistance = 12.5;
  offset.m_heightOfInstrument = 1.5;
  offset.m_heightOfRod = 2.0;
  const CPointRecord* stored = JobPointStore(job).StoreGnssOffsetPoint(offset);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->GetName(), "O1");
  EXPECT_NEAR(stored->GetEasting(), 1012.5, kMillimetre);
  EXPECT_NEAR(stored->GetNorthing(), 2000, kMillimetre);
  // A level sight adds nothing to the height: 100 + 1.5 of instrument - 2.0 of rod = 99.5.
  EXPECT_NEAR(stored->GetElevation(), 99.5, kMillimetre);

  // A magnetic bearing cannot be turned to the grid without its declination.
  CNewGpsOffsetPoint magnetic(job, "O2");
  magnetic.m_referencePointName = "R1";
  magnetic.m_shot = offset.m_shot;
  magnetic.m_isMagneticBearing = true;
  EXPECT_FALSE(JobPointStore(job).StoreGnssOffsetPoint(magnetic));
  EXPECT_FALSE(job.GetPointDatabase().FindPointByName("O2"));

  // Ranges of 6 and 8 m from references 10 m apart: either side of the line between them.
  struct Case {
    int solution;
    double distance2;
    CLocation expected;
  };
  // Ranges 6 and 8 over a line of 10 m: the foot lies (36 - 64 + 100) / 20 = 3.6 m from R1 and the
  // point sqrt(36 - 12.96) = 4.8 m to the side. Solution 0 is the southern point and solution 1
  // the northern.
  const std::vector<Case> cases{{0, 8, {1003.6, 1995.2}},
                                {1, 8, {1003.6, 2004.8}},
                                {1, 4, {1006, 2000}},                 // the circles touch
                                {0, 3.9998, CLocation::InitNull()}};  // they fall 0.2 mm short
  int index = 0;
  for (const Case& range : cases) {
    CNewGpsOffsetDistDistPoint ranges(job, QString("D%1").arg(++index));
    ranges.m_sights[0] = {"R1", 6, M_PI / 2, 1.5, 1.5};
    // The rod is 1.0 here and 1.5 at R1, so the two sights give heights of 100.5 and 100.0; the
    // point takes their mean, 100.25.
    ranges.m_sights[1] = {"R2", range.distance2, M_PI / 2, 1.5, 1.0};
    ranges.m_solutionIndex = range.solution;
    const CPointRecord* point = JobPointStore(job).StoreGnssDistDistOffsetPoint(ranges);
    // Even ranges that do not meet give a stored point; what it lacks is a grid position.
    ASSERT_TRUE(point);
    const CLocation location = point->GetGridLocation();
    SCOPED_TRACE(ranges.m_name.toStdString());
    if (!range.expected.HasPosition()) {
      EXPECT_FALSE(location.HasPosition());
      continue;
    }
    EXPECT_NEAR(location.x, range.expected.x, kMillimetre);
    EXPECT_NEAR(location.y, range.expected.y, kMillimetre);
    EXPECT_NEAR(location.z, 100.25, kMillimetre);
  }
}

// `StorePoint` is the way in that acts on the surveyor's choice for a name already in the job:
// average, check shot or overwrite for a measured point, and a question for the offsets.
TEST_F(GnssPoints, TheBuildersReplaceOrAverageAsTheSurveyorChose) {
  CNewGpsPoint first = Point("P");
  ASSERT_TRUE(JobPointStore(job).StorePoint(first));
  // The three builders below share this one measurement, so any difference in outcome comes from
  // the chosen action alone.
  auto moved = Measurement();
  moved->m_position = {0.8 + 2e-7, 0.2, 304};

  CNewGpsPoint averaged = Point("P");
  averaged.m_position = moved;
  averaged.m_existingPointAction = ExistingPointAction::AverageGeodetic;
  const CPointRecord* mean = JobPointStore(job).StorePoint(averaged);
  ASSERT_TRUE(mean);
  EXPECT_NEAR(mean->GetLatitude(), 0.8 + 1e-7, 1e-12);
  // The mean of 300 and 304.
  EXPECT_NEAR(mean->GetGeodeticHeight(), 302, kMillimetre);

  CNewGpsPoint check = Point("P");
  check.m_position = moved;
  check.m_existingPointAction = ExistingPointAction::CheckShot;
  ASSERT_TRUE(JobPointStore(job).StorePoint(check));
  // A check shot is stored but does not move the point, although it was measured at 304.
  EXPECT_NEAR(job.Point("P").GetGeodeticHeight(), 302, kMillimetre);

  CNewGpsPoint replacing = Point("P");
  replacing.m_position = moved;
  replacing.m_existingPointAction = ExistingPointAction::Overwrite;
  const CPointRecord* replaced = JobPointStore(job).StorePoint(replacing);
  ASSERT_TRUE(replaced);
  // The new measurement alone counts: averaging it in once more would have given less than 304.
  EXPECT_NEAR(replaced->GetGeodeticHeight(), 304, kMillimetre);

  job.AddPoint("R1", {1000, 2000, 100});
  job.AddPoint("Taken", {0, 0, 0});
  CNewGpsOffsetPoint offset(job, "Taken");
  offset.m_referencePointName = "R1";
  offset.m_shot.m_horizontalAngle = M_PI / 2;  // towards the north
  offset.m_shot.m_zenithAngle = M_PI / 2;
  offset.m_shot.m_slopeDistance = 5;
  offset.m_heightOfInstrument = offset.m_heightOfRod = 1.2;
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{8926}, DialogResult::Yes);
  const CPointRecord* stored = JobPointStore(job).StorePoint(offset);
  ASSERT_TRUE(stored);
  EXPECT_NEAR(stored->GetNorthing(), 2005, kMillimetre);
  // The point was replaced a moment ago; a refused offset must not take that position away.
  offset.m_referencePointName = "Nowhere";
  EXPECT_FALSE(JobPointStore(job).StorePoint(offset));
  EXPECT_NEAR(job.Point("Taken").GetNorthing(), 2005, kMillimetre);

  job.AddPoint("R2", {1010, 2000, 100});
  CNewGpsOffsetDistDistPoint ranges(job, "Taken");
  ranges.m_sights[0] = {"R1", 6, M_PI / 2, 1.5, 1.5};
  ranges.m_sights[1] = {"R2", 8, M_PI / 2, 1.5, 1.5};
  // The question comes again for the second replacement, so its answer is lined up again.
  surveyor.ExpectMessage(TextId{8926}, DialogResult::Yes);
  const CPointRecord* fixed = JobPointStore(job).StorePoint(ranges);
  ASSERT_TRUE(fixed);
  // The solution index is left as the builder has it, which gives the southern of the two points,
  // 2000 - 4.8.
  EXPECT_NEAR(fixed->GetNorthing(), 1995.2, kMillimetre);
}

TEST_F(GnssPoints, AMagneticBearingTurnsByTheDeclinationAndTheConvergenceAtTheReference) {
  CHvnProjection& engine = job.GetCurrentSetup().GetProjectionEngine();
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32()), {}));
  const double latitude = geodesy::ToRadians(50);
  const double longitude = geodesy::ToRadians(10);
  job.AddGeodeticPoint("R", {latitude, longitude, 400});
  const std::optional<ScaleAndConvergence> factors = engine.GetGridScaleFactorAt(latitude, longitude);
  ASSERT_TRUE(factors);
  // Makes sure that the convergence is large enough to matter: one degree from the meridian at 50
  // north gives about 0.0134 radians, far above the 1e-9 allowed below.
  ASSERT_GT(std::abs(factors->convergence), 0.01);  // a degree off the zone's meridian

  constexpr double kBearing = 0.5;
  constexpr double kDeclination = 0.1;
  CNewGpsOffsetPoint offset(job, "M");
  offset.m_referencePointName = "R";
  offset.m_shot.m_horizontalAngle = kBearing;
  offset.m_shot.m_zenithAngle = M_PI / 2;
  offset.m_shot.m_slopeDistance = 20;
  offset.m_isMagneticBearing = true;
  offset.m_magneticDeclination = kDeclination;
  const CPointRecord* stored = JobPointStore(job).StoreGnssOffsetPoint(offset);
  ASSERT_TRUE(stored);
  // Only the direction is compared, so the grid's scale factor on the 20 m does not come into it.
  const double direction = job.Point("R").GetGridLocation().InverseTo(stored->GetGridLocation()).direction;
  EXPECT_NEAR(direction, kBearing - kDeclination + factors->convergence, 1e-9);
}

}  // namespace
}  // namespace corvane
