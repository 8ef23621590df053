/*
 * Works out the readings that would reach a chosen mark from a known station, stores them as a
 * shot, and expects the mark back. Aim gives a shot that a test may alter before StorePoint takes
 * it, while Shoot stores its own at once. Stations, backsights and sets are then changed to see
 * which points follow, and the job is often reopened so that the answer comes from its file. A few
 * tests call LocateObservation directly to check the geometry and its corrections. A message must
 * be announced to the surveyor before the call that raises it.
 */
#include <cmath>
#include <map>

#include <QDateTime>
#include <QThread>

#include "corvane/document/derivation_index.h"
#include "corvane/document/dual_prism_solution.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_record_links.h"
#include "corvane/document/job_repetition_records.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/point_derivation.h"
#include "corvane/document/remote_elevation_engine.h"
#include "corvane/document/traverse.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "corvane/setup/grid_scaling.h"
#include "framework/angles.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "jobfile/record_codec.h"
#include "jobfile/records/job_records.h"
#include "rtk/records/output_data.h"
#include "support/job_file_records.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using Observation = CSurveyFileRecordConventionalObservation;

// East, north and height in metres. Easting and northing differ, so exchanged axes would show in
// the results.
constexpr CLocation kStation{5000, 2000, 100};
/// 50 m from the station; its sight runs 0.6 east and 0.8 north.
constexpr CLocation kMark{5030, 2040, 102.5};
constexpr TextId kFarFromExistingPoint{6986};
constexpr TextId kUnfinishedChange{9463};

// Keeps the order of the list, so a comparison with its result checks the order as well as the
// names.
QString NamesOf(const PointList& points) {
  QStringList names;
  for (const CPointRecord* point : points) names.append(point->GetName());
  return names.join(u' ');
}

class Shots : public testing::Test {
 protected:
  // Every test begins on point 1 with no backsight named; those that need one occupy a station
  // again.
  Shots() {
    job.AddPoint("1", kStation);
    job.Occupy("1");
  }

  CLocation At(const QString& name) const { return job.Point(name).GetGridLocation(); }

  // The setup is cleared first, so that point 1 is not occupied while its coordinates change. No
  // shot is aimed again here: a point that moves afterwards has been computed anew from its stored
  // readings.
  void MoveStation(const CLocation& location) {
    job.GetCurrentSetup().ClearStationSetup();
    CNewKeyinPoint moved(job, "1", {}, location);
    ASSERT_TRUE(JobPointStore(job).UpdateKeyinPoint(job.Point("1"), moved));
  }

  template <class Record>
  std::vector<Record*> All() const {
    // The pointers lead into the job's own records, so they have to be fetched again once the job
    // is reopened.
    return job.GetRecordIndex().FindAll<Record>();
  }

  StationJob job;
  test::Surveyor surveyor;
};

// A second job open beside this one keeps a traverse of its own, and its closing leaves this one's stations.
TEST_F(Shots, ASecondJobKeepsATraverseOfItsOwn) {
  job.CurrentTraverse().AddStation(job.Point("1"));
  job.Shoot("2", kMark);
  {
    JobBuilder other("Other");
    // This job already has a station and a measured point, which must not show up in the other
    // one.
    EXPECT_TRUE(other.CurrentTraverse().Stations().empty());
    other.CurrentTraverse().AddStation(other.AddPoint("A", {0, 0, 0}));
  }
  const std::vector<COccupyPoint>& stations = job.CurrentTraverse().Stations();
  ASSERT_EQ(stations.size(), 1u) << "the other job's closing leaves this one's traverse";
  // Compared by address: the traverse refers to the job's own point records and not to copies of
  // them.
  EXPECT_EQ(stations[0].m_occupiedPoint, &job.Point("1"));
  ASSERT_EQ(stations[0].m_measuredPoints.size(), 1u);
  EXPECT_EQ(stations[0].m_measuredPoints[0], &job.Point("2"));
}

TEST_F(Shots, ComeBackThroughThreeSetupsAndFollowTheFirstStation) {
  const CLocation third(4950, 2100, 97);
  const CLocation last(4900.5, 1980.25, 111);
  job.CurrentTraverse().AddStation(job.Point("1"));
  job.Shoot("2", kMark);
  // From here each station rests on the one before: 2 is shot from 1, 3 from 2 and 4 from 3.
  job.Occupy("2", "1");
  auto reversed = job.Aim("3", third);
  // Turned to the second face, the readings differ but must lead to the same mark.
  reversed.m_shot = StationJob::OnFace2(reversed.m_shot);
  ASSERT_TRUE(JobPointStore(job).StorePoint(reversed));
  job.Occupy("3", "2");
  EXPECT_THAT(job.Shoot("4", last).GetGridLocation(), IsAt(last));
  EXPECT_EQ(GetJobDocument()->NextNames().currentPoint, "4");
  // Point 1 is the one station that was added to the traverse, so 2, 3 and 4 are all counted for
  // it, although 3 and 4 were shot from later setups.
  EXPECT_EQ(job.CurrentTraverse().Stations().at(0).m_measuredPoints.size(), 3u);

  job.Reopen();
  // The traverse lasts as long as the job is open and does not come back from the file.
  EXPECT_TRUE(job.CurrentTraverse().Stations().empty());
  const std::int64_t size = GetJobFileStats(job).size;
  job.ReduceAllRecords();
  // Computing everything again gives what is stored already, so nothing new may be written.
  EXPECT_EQ(GetJobFileStats(job).size, size);
  EXPECT_THAT(At("3"), IsAt(third));

  // The setup on 3 is in force again, and its station moves with the first.
  surveyor.ExpectMessage(TextId{6661});
  MoveStation(kStation.Add({10, -20, 1}));
  ASSERT_TRUE(JobLifeCycle(job).CompactJob());
  job.Reopen();
  // Point 4 hangs on point 1 through two more stations, yet it moves by the full shift: from
  // 4900.5, 1980.25, 111 to 4910.5, 1960.25, 112.
  EXPECT_THAT(At("4"), IsAt(last.Add({10, -20, 1})));
  // Point 2 is a link in that chain. Without it point 4 can't be computed, and has to lose its
  // position instead of keeping the last one.
  ASSERT_TRUE(job.DeletePoint(&job.Point("2")));
  EXPECT_THAT(At("4"), IsAt(CLocation::InitNull()));
}

TEST_F(Shots, TakeTheCorrectionsOfTheirSetup) {
  CSurveyFileRecordStationSetup setup;
  setup.m_instrumentCircle = 0;
  setup.m_earthRefractionCorrectionFactor = 0.14;
  setup.m_ppmFactor = 20;
  // The station refers to the setup and does not copy it, which is why flags changed further down
  // take effect. The orientation of a quarter turn from east makes circle zero point north.
  const OrientedStation station{setup, {0, 0, 10}, kHalfPi};
  Observation level;
  level.m_zenithAngle = kHalfPi;
  level.m_slopeDistance = 1000;

  // Over a kilometre the level surface falls away by (1 - k) d² / 2R = 0.0674 m.
  setup.m_setupFlags = SetupFlag::EarthCurvature;
  EXPECT_THAT(LocateObservation(station, level, nullptr), IsAt({0, 1000, 10.0674}));
  // Curvature acts the opposite way in the sight from the other end, so it has cancelled in such a
  // mean and must not be applied, though its flag is still set.
  level.m_classification = ObservationClassification::MeanOfTwoEnds;
  EXPECT_THAT(LocateObservation(station, level, nullptr), IsAt({0, 1000, 10}));
  // 20 ppm of 1000 m add 0.02 m. With the horizontal-only flag the result has no height at all.
  setup.m_setupFlags = SetupFlag::ApplyPpm | SetupFlag::HorizontalOnly;
  EXPECT_THAT(LocateObservation(station, level, nullptr), IsAt({0, 1000.02}));
  // Without a distance the result is the null location, not the station itself.
  level.m_slopeDistance = kUnset;
  EXPECT_THAT(LocateObservation(station, level, nullptr), IsAt(CLocation::InitNull()));
}

/// A sight traced in earth-centred coordinates in its vertical plane: the instrument above a sphere whose radius is
/// WGS 84's in the prime vertical at 30 degrees, and a ray that leaves it at the zenith read and bends along a circle
/// whose curvature is the refraction coefficient's share of the earth's, times the sine of the zenith.
struct TracedSight {
  static constexpr double kMajorAxis = 6378137.0;
  static constexpr double kFlattening = 1 / 298.257223563;

  static double Radius() {
    const double eccentricitySquared = kFlattening * (2 - kFlattening);
    // The squared sine of 30 degrees is a quarter, hence the division by 4. The radius comes to
    // about 6,383,481 m.
    return kMajorAxis / std::sqrt(1 - eccentricitySquared / 4);
  }

  TracedSight(double stationElevation, double instrumentHeight, double zenith, double pathLength, double refraction,
              double targetHeight) {
    const double sphere = Radius();
    // Heights are counted from the centre of the sphere, with the instrument on the axis from
    // which the central angle is measured.
    const double instrument = sphere + stationElevation + instrumentHeight;
    const double curvature = refraction * std::sin(zenith) / (sphere + stationElevation);
    // The chord of the bent ray falls below the direction it left in by half the angle it turns through.
    const double turned = curvature * pathLength;
    // An unbent ray has curvature 0, so its path is taken as the chord to avoid dividing by zero.
    const double chord = turned == 0 ? pathLength : 2 * std::sin(turned / 2) / curvature;
    // A larger zenith angle points lower. For a level sight of 1000 m and a coefficient of 0.13
    // the ray turns by about 2e-5 radians, and half of that lowers the far end by about 10 mm.
    const double chordZenith = zenith + turned / 2;
    const double across = chord * std::sin(chordZenith);
    const double outward = instrument + chord * std::cos(chordZenith);
    const double centralAngle = std::atan2(across, outward);
    // The distance from the centre less the radius is the height of the target; taking off the rod
    // leaves the mark. This has to come before the next line, which needs the mark's height for
    // the mean.
    markElevation = std::hypot(across, outward) - sphere - targetHeight;
    horizontal = centralAngle * (sphere + (stationElevation + markElevation) / 2);
  }

  double markElevation;
  double horizontal;  ///< Between the marks, along the arc at their mean height.
};

// Compares LocateObservation with the traced sight over 2 station heights, 3 refraction
// coefficients, 5 distances, 10 zenith angles and both faces, 600 sights in all.
TEST_F(Shots, GiveTheMarkThatASightTracedAroundTheEarthReaches) {
  constexpr double kInstrumentHeight = 1.6, kRodHeight = 2.0;
  CSurveyFileRecordStationSetup setup;
  setup.m_instrumentCircle = 0;
  setup.m_heightOfInstrumentMeasured = kInstrumentHeight;
  setup.m_setupFlags = SetupFlag::EarthCurvature;
  CSurveyFileRecordConventionalTarget rod;
  rod.m_userHeightOfRod = kRodHeight;
  constexpr double kDegree = kHalfPi / 90;

  // The largest deviations are gathered over the whole range and judged once after the loops,
  // against a tenth of a millimetre.
  double worstHeight = 0, worstDistance = 0;
  for (const double stationElevation : {0.0, 2500.0}) {
    const OrientedStation station{setup, {5000, 2000, stationElevation}, kHalfPi};
    for (const double refraction : {0.0, 0.13, 0.2}) {
      setup.m_earthRefractionCorrectionFactor = refraction;
      for (const double distance : {10.0, 100.0, 1000.0, 2700.0, 5000.0}) {
        for (const double degrees : {45.0, 60.0, 74.0, 80.0, 89.0, 90.0, 91.0, 100.0, 120.0, 135.0}) {
          const TracedSight sight(stationElevation, kInstrumentHeight, degrees * kDegree, distance, refraction,
                                  kRodHeight);
          for (const bool face2 : {false, true}) {
            SCOPED_TRACE(testing::Message() << "H " << stationElevation << " k " << refraction << " d " << distance
                                            << " z " << degrees << (face2 ? " face 2" : " face 1"));
            Observation shot;
            shot.m_angleRight = face2 ? kPi : 0;
            // On face 2 the circle reads half a turn more and the zenith angle is the rest of the
            // full turn: 80 degrees becomes 280. Both faces must give the same mark.
            shot.m_zenithAngle = face2 ? 4 * kHalfPi - degrees * kDegree : degrees * kDegree;
            shot.m_slopeDistance = distance;
            const CLocation mark = LocateObservation(station, shot, &rod);
            ASSERT_TRUE(mark.HasElevation());
            EXPECT_NEAR(mark.x, 5000, 1e-9);  // due north, as the circle was read on north
            worstHeight = std::max(worstHeight, std::abs(mark.z - sight.markElevation));
            worstDistance = std::max(worstDistance, std::abs(mark.y - 2000 - sight.horizontal));
          }
        }
      }
    }
  }
  EXPECT_LT(worstHeight, 0.0001);
  EXPECT_LT(worstDistance, 0.0001);

  // The grid scales the line at the marks' mean height, where the distance lies.
  struct AskedHeight : GridScaling {
    std::optional<double> GetGroundToGridFactor(const CLocation&, double, double,
                                                double heightDifference) const override {
      // Keeps the height difference it is asked about and answers with a factor of 1, so that
      // listening in does not alter the distance.
      asked = heightDifference;
      return 1.0;
    }
    std::optional<double> GridToGroundDistance(const CLocation&, double grid, double) const override { return grid; }
    // Mutable because the call that records it is const. It starts unset, so a scaling that was
    // not consulted would fail the comparison.
    mutable double asked = kUnset;
  } scaling;
  // The station stands at height 0, so the height difference between the marks equals the height
  // of the far mark itself.
  const OrientedStation scaled{setup, {5000, 2000, 0}, kHalfPi, &scaling};
  Observation uphill;
  uphill.m_zenithAngle = 80 * kDegree;
  uphill.m_slopeDistance = 5000;
  const CLocation far = LocateObservation(scaled, uphill, &rod);
  EXPECT_NEAR(scaling.asked, far.z, 1e-9);

  // A reading of no distance places nothing, whatever the corrections.
  Observation unmeasured;
  unmeasured.m_zenithAngle = kHalfPi;
  // Zero here is a distance that was set, unlike the unset one in the test of the setup's
  // corrections, and it too gives the null location.
  unmeasured.m_slopeDistance = 0;
  EXPECT_THAT(LocateObservation({setup, {5000, 2000, 0}, kHalfPi}, unmeasured, &rod), IsAt(CLocation::InitNull()));
}

TEST_F(Shots, StandOnARodWhoseTargetCameWithoutAnOffset) {
  CSurveyFileRecordStationSetup setup;
  setup.m_instrumentCircle = 0;
  const OrientedStation station{setup, {0, 0, 10}, kHalfPi};
  Observation level;
  level.m_zenithAngle = kHalfPi;
  level.m_slopeDistance = 100;
  // As a target comes from another program's file: a 2 m rod and no offset.
  CSurveyFileRecordConventionalTarget imported;
  // The missing offset counts as nothing: 10 less the 2 m rod gives 8. An offset adds to the rod,
  // so 0.25 brings the mark down to 7.75.
  imported.m_userHeightOfRod = 2;
  EXPECT_THAT(LocateObservation(station, level, &imported), IsAt({0, 100, 8}));
  imported.m_userEnteredVerticalOffset = 0.25;
  EXPECT_THAT(LocateObservation(station, level, &imported), IsAt({0, 100, 7.75}));
}

TEST_F(Shots, ReplaceTheirNamesakeOnlyWhenTheyAreStored) {
  job.AddPoint("2", {1, 2, 3});
  auto untargeted = job.Aim("2", kMark);
  // A shot without a target can't be stored. The point 2 already there must survive the attempt,
  // so it may not be removed before the new one is in.
  untargeted.m_target = nullptr;
  EXPECT_FALSE(JobPointStore(job).StorePoint(untargeted));
  EXPECT_THAT(At("2"), IsAt({1, 2, 3}));

  job.Shoot("2", kMark);
  job.Reopen();
  EXPECT_THAT(At("2"), IsAt(kMark));
}

TEST_F(Shots, ThePromptOfACheckShotAsksOnlyForTheTargetAndCanBeCancelled) {
  struct Screens : JobScreens {
    // Fills in a description even when it is going to refuse, which shows whether a cancelled
    // prompt leaks into the shot.
    bool AskForShotDetails(CNewTrssPoint& point, TextId /*title*/) override {
      asked = point.m_prompts;
      point.m_description = "Typed";
      return accept;
    }
    PointPrompts asked;
    bool accept = false;
  } screens;
  job.SetScreens(&screens);
  auto shot = job.Aim("2", kMark);
  shot.m_prompts = {.description = true, .target = true};
  shot.m_storeAsCheckShot = true;
  EXPECT_FALSE(JobPointStore(job).PromptForPointData(shot));
  // The shot asked for both prompts. A check shot drops the description and still asks for the
  // target.
  EXPECT_TRUE(screens.asked.target && !screens.asked.description);
  // The screen was given something other than the caller's shot to write on, as the refused text
  // did not arrive.
  EXPECT_EQ(shot.m_description, "");

  shot.m_storeAsCheckShot = false;
  screens.accept = true;
  EXPECT_TRUE(JobPointStore(job).PromptForPointData(shot));
  EXPECT_EQ(shot.m_description, "Typed");
  // The screens are local to this test and go before the job does, so the job must let go of them
  // here.
  job.SetScreens(nullptr);
}

TEST_F(Shots, ACheckShotLeavesThePointAndNotesTheDifferences) {
  job.Shoot("2", kMark);
  auto check = job.Aim("2", kMark.Add({0.01, -0.03, 0.02}));
  check.m_storeAsCheckShot = true;
  ASSERT_TRUE(JobPointStore(job).StorePoint(check));
  EXPECT_THAT(At("2"), IsAt(kMark));
  EXPECT_EQ(job.FindRecord<Observation>(check.m_observationId)->m_classification, ObservationClassification::Check);
  // The differences are the stored point less the check shot: the check fell 0.03 m south, 0.01 m
  // east and 0.02 m above the point.
  EXPECT_EQ(job.Notes().last(), "dN 0.030, dE -0.010, dZ -0.020");
}

TEST_F(Shots, AreAveragedAndAskWhenFarOff) {
  const auto average = [&](const QString& name, const CLocation& mark) {
    auto shot = job.Aim(name, mark);
    shot.m_averageWithExistingPoint = true;
    return JobPointStore(job).StorePoint(shot) != nullptr;
  };
  job.Shoot("2", kMark);
  // A point computed from the averaged one, 10 m east and 1 m below it, shows that a new average
  // carries its dependents along.
  CNewPointInDirection beside(job, "3");
  beside.m_sourcePoint = &job.Point("2");
  beside.m_azimuth = 0;
  beside.m_horizontalDistance = 10;
  beside.m_vdElevation = -1;
  ASSERT_TRUE(JobPointStore(job).StorePoint(beside));

  ASSERT_TRUE(average("2", kMark.Add({0.03, 0, 0})));
  surveyor.ExpectMessage(kFarFromExistingPoint, DialogResult::No);
  // Being 0.06 m off in height raises the question that 0.03 m in plan did not. After No the shot
  // must leave neither an observation nor a change in the average.
  EXPECT_FALSE(average("2", kMark.Add({0, 0, 0.06})));
  surveyor.ExpectMessage(kFarFromExistingPoint, DialogResult::Yes);
  ASSERT_TRUE(average("2", kMark.Add({0, 0, 0.06})));
  // Three shots now count: 0.03 / 3 is 0.01 east, and 0.06 / 3 is 0.02 up. Point 3 therefore lies
  // at 10 + 0.01 and -1 + 0.02.
  EXPECT_THAT(At("3"), IsAt(kMark.Add({10.01, 0, -0.98})));

  job.AddPoint("4", kMark);
  // Point 4 was keyed in, so there is no earlier shot for a mean, and the store is refused without
  // a question.
  EXPECT_FALSE(average("4", kMark));
  job.Reopen();
  EXPECT_THAT(At("2"), IsAt(kMark.Add({0.01, 0, 0.02})));
  EXPECT_EQ(All<Observation>().size(), 3u);
  ASSERT_EQ(All<CSurveyFileRecordResidual>().size(), 1u);
  // The residuals are one record that grows with the average, with an entry for each shot, not a
  // record for each round.
  EXPECT_EQ(All<CSurveyFileRecordResidual>()[0]->m_residuals.size(), 3u);
}

TEST_F(Shots, AnAverageFollowsItsStationAsASingleShotDoes) {
  job.Shoot("2", kMark);
  job.Shoot("3", kMark.Add({5, 0, 0}));
  auto second = job.Aim("2", kMark.Add({0.02, 0, 0}));
  second.m_averageWithExistingPoint = true;
  ASSERT_TRUE(JobPointStore(job).StorePoint(second));
  ASSERT_THAT(At("2"), IsAt(kMark.Add({0.01, 0, 0})));

  constexpr CLocation kMove{10, -20, 1};
  MoveStation(kStation.Add(kMove));
  // The shift of the station adds to the 0.01 m of the mean. Point 3, which is a single shot,
  // moves by the same amount.
  EXPECT_THAT(At("2"), IsAt(kMark.Add(kMove).Add({0.01, 0, 0})));
  EXPECT_THAT(At("3"), IsAt(kMark.Add(kMove).Add({5, 0, 0})));
  job.Reopen();
  EXPECT_THAT(At("2"), IsAt(kMark.Add(kMove).Add({0.01, 0, 0})));
}

TEST_F(Shots, AnAverageThatTheSurveyorMovesStaysWhereItWasPut) {
  job.Shoot("2", kMark);
  auto second = job.Aim("2", kMark.Add({0.02, 0, 0}));
  second.m_averageWithExistingPoint = true;
  ASSERT_TRUE(JobPointStore(job).StorePoint(second));
  const CLocation kPut = kMark.Add({0.5, 0.5, 0});
  CNewKeyinPoint edited(job, "2", {}, kPut);
  // The point is still classed as averaged after the edit, so its class alone can't tell whether
  // its position comes from the shots.
  edited.m_classification = PointClassification::Averaged;
  ASSERT_TRUE(JobPointStore(job).UpdateKeyinPoint(job.Point("2"), edited));
  EXPECT_THAT(At("2"), IsAt(kPut));

  MoveStation(kStation.Add({10, -20, 1}));
  // The two shots are still in the job and would put the point near the shifted mark, half a metre
  // and more away.
  EXPECT_THAT(At("2"), IsAt(kPut)) << "not averaged again from the shots";
  job.Reopen();
  EXPECT_THAT(At("2"), IsAt(kPut));
}

TEST_F(Shots, OffsetsAreTapedOrTurnedFromThePrism) {
  auto taped = job.Aim<CNewOffsetDistancePoint>("2", kMark);
  taped.m_tapeInOut = 5;
  taped.m_tapeRightLeft = 10;
  taped.m_tapeUpDown = -0.5;
  ASSERT_TRUE(JobPointStore(job).StorePoint(taped));
  // Five metres out along the sight of 0.6 east and 0.8 north give 3 and 4. Ten metres to its
  // right give 8 and -6.
  const CLocation tapedTo = kMark.Add({3 + 8, 4 - 6, -0.5});
  // Storing also fills in the offset shot, whose distance must be that of a direct sight to the
  // taped place.
  EXPECT_NEAR(taped.m_offsetShot.m_slopeDistance, job.Sight(tapedTo).m_slopeDistance, 1e-6);

  // A tree 5 m to the left of the prism, on face 2: it stands on the ground at the prism's mark.
  const CLocation tree(5026, 2043, kMark.z);
  auto turned = job.Aim<CNewOffsetAnglePoint>("3", kMark);
  turned.m_shot = StationJob::OnFace2(turned.m_shot);
  // Taken on the same face as the shot to the prism. No zenith is given, so the height stays that
  // of the prism's mark.
  turned.m_offsetHorizontalAngle = StationJob::OnFace2(job.Sight(tree)).m_horizontalAngle;
  ASSERT_TRUE(JobPointStore(job).StorePoint(turned));

  auto above = job.Aim<CNewOffsetAnglePoint>("4", kMark);
  // The reverse case: with the zenith alone read, the point stays above the mark in plan and
  // changes in height only.
  above.m_offsetZenithAngle = job.Sight(kMark.WithElevation(120), 0).m_zenithAngle;
  ASSERT_TRUE(JobPointStore(job).StorePoint(above));

  EXPECT_THAT(At("2"), IsAt(tapedTo));
  job.Reopen();
  EXPECT_THAT(At("2"), IsAt(tapedTo));
  EXPECT_THAT(At("3"), IsAt(tree));
  EXPECT_THAT(At("4"), IsAt(kMark.WithElevation(120)));
}

// Each case puts a point beside a prism that stands at right angles to its sight, works the readings out from the
// coordinates, and expects the point back: on the ground at the prism's mark from the horizontal angle alone, and at
// its own height wherever the zenith to it was read as well.
TEST_F(Shots, AnAngleOffsetFindsThePointOfClosedFormGeometry) {
  struct Case {
    const char* what;
    CLocation prism;
    double across;     // from the prism to the point, metres right of the sight
    double pointRise;  // of the point above the prism's mark, when its zenith is read
    bool face2;
  };
  const Case cases[] = {
      {"a tree beside a prism 50 m off", kMark, -5, kUnset, false},
      {"a column on face 2", kMark, 0.4, kUnset, true},
      {"a short steep sight", kStation.Add({1.5, 2, 2.1}), 0.3, kUnset, false},
      {"a short sight downhill", kStation.Add({-2, 1.5, -1.9}), -0.3, kUnset, true},
      {"a wire above the side of the sight", kMark, 2, 4.25, false},
      {"a gutter beside a short steep sight", kStation.Add({1.5, 2, 2.1}), -0.3, 3.4, true},
      {"a sump below, on face 2", kMark, -1.5, -0.8, true},
  };
  int name = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double run = std::hypot(c.prism.x - kStation.x, c.prism.y - kStation.y);
    // The unit vector of the sight in plan. Its right-hand side is north, -east, which the next
    // step uses.
    const double east = (c.prism.x - kStation.x) / run, north = (c.prism.y - kStation.y) / run;
    const bool zenithRead = IsSet(c.pointRise);
    // For the first case the sight is 0.6, 0.8 and the point lies 5 m to the left: 5030 - 4 and
    // 2040 + 3 give 5026, 2043. Without a reading of the zenith the point gets the height of the
    // prism's mark.
    const CLocation point{c.prism.x + c.across * north, c.prism.y - c.across * east,
                          c.prism.z + (zenithRead ? c.pointRise : 0)};

    // The shot to the prism and the readings to the point go through the same turn, as both belong
    // to one face.
    const auto onFace = [&](CShotData shot) { return c.face2 ? StationJob::OnFace2(shot) : shot; };
    // The names run from 11 upwards, so no case replaces the station or an earlier point.
    auto offset = job.Aim<CNewOffsetAnglePoint>(QString::number(++name), c.prism);
    offset.m_shot = onFace(offset.m_shot);
    const CShotData toPoint = onFace(job.Sight(point, 0));
    offset.m_offsetHorizontalAngle = toPoint.m_horizontalAngle;
    if (zenithRead) offset.m_offsetZenithAngle = toPoint.m_zenithAngle;
    ASSERT_TRUE(JobPointStore(job).StorePoint(offset));
    EXPECT_THAT(At(offset.m_name), IsAt(point));
  }
}

TEST_F(Shots, TwoPrismsPointAtTheTipOfALeaningPole) {
  const auto storeTip = [&](const QString& name, double toPrismA, double toPrismB, bool isAKnown) {
    const auto read = [&](double along) {
      // The pole leans east with 0.6 across and 0.8 up for each metre along it, a unit vector, so
      // the argument is the prism's distance from the tip.
      const CShotData shot = job.Sight(kMark.Add({0.6 * along, 0, 0.8 * along}), 0);
      return JobRepetitionRecords(job).StoreRepetitionObservation(shot, RepetitionShotType::ForesightFace1,
                                                                  job.m_target);
    };
    auto pole = job.Aim<CNewDualPrismOffsetPoint>(name, kMark);
    pole.m_prismAObservationId = read(toPrismA);
    pole.m_prismBObservationId = read(toPrismB);
    // In both cases that succeed, the prism named for the height is the one 1.8 m from the tip: A
    // for point 2 and B for point 3.
    pole.m_prismAIsHeightPrism = isAKnown;
    return JobPointStore(job).StorePoint(pole) != nullptr;
  };
  EXPECT_TRUE(storeTip("2", 1.8, 1.3, true));
  EXPECT_TRUE(storeTip("3", 2.4, 1.8, false));
  // The prisms are 0.05 m apart here, against 0.5 and 0.6 m before, and the store is refused.
  EXPECT_FALSE(storeTip("4", 1.8, 1.75, true));
  EXPECT_THAT(At("2"), IsAt(kMark));
  EXPECT_THAT(At("3"), IsAt(kMark));

  MoveStation(kStation.WithElevation(kUnset));
  // The tip still has its plan position when the station has no height; the height alone is lost.
  EXPECT_THAT(At("2"), IsAt(kMark.WithElevation(kUnset)));
}

TEST_F(Shots, TheMeanOfSetsFollowsItsSets) {
  // An offset of 10 mm at right angles to the sight. The second set lies as far to the other side,
  // so the mean of the two falls on the mark.
  const CLocation first = kMark.Add({0.008, -0.006, 0});
  CRepSetList sets;
  sets.push_back(job.MeasureSet(job.Sight(first)));
  sets.push_back(job.MeasureSet(job.Sight(kMark.Add({-0.008, 0.006, 0}))));
  // The shot itself is aimed at the station, so the right answer can come from nowhere but the
  // sets.
  auto mean = job.Aim("2", kStation);
  mean.m_setObservations = &sets;
  mean.m_fromSetObservations = true;
  ASSERT_TRUE(JobPointStore(job).StorePoint(mean));
  EXPECT_THAT(At("2"), IsAt(kMark));
  EXPECT_EQ(JobRecordLinks(job).FindRepetitionStoreOfObservation(sets[1].m_observationIds[2]), mean.m_setRecordId);

  const std::int64_t size = GetJobFileStats(job).size;
  job.ReduceAllRecords();
  EXPECT_EQ(GetJobFileStats(job).size, size);

  // With no measurement left in its mask the second set stops counting, and the mean falls back on
  // the first set.
  sets[1].m_measureMask = {};
  ASSERT_TRUE(JobRepetitionRecords(job).StoreRepetitionSetVersion(sets[1]));
  job.Recalculate();
  EXPECT_THAT(At("2"), IsAt(first));
  job.Reopen();
  EXPECT_THAT(At("2"), IsAt(first));
}

TEST_F(Shots, AShotFromTwoEndsSplitsTheirDifference) {
  CRepSetList forward;
  forward.push_back(job.MeasureSet(job.Sight(kMark)));
  // From 1.4 m above the far mark, the station seems 0.02 m lower than it is.
  CShotData back;
  back.m_horizontalAngle = 0;
  // The far mark at 102.5 plus 1.4 of instrument lies above the target at 99.98 plus 1.8, by 2.12
  // m over 50 m, so the sight looks down.
  back.m_zenithAngle = std::atan2(50, 99.98 + 1.8 - 102.5 - 1.4);
  // The prism constant is taken off because the reading is what the instrument shows before that
  // constant is added.
  back.m_slopeDistance = 50 / std::sin(back.m_zenithAngle) - StationJob::kPrismConstant;
  CRepSetList backward;
  backward.push_back(job.MeasureSet(back));

  CNewShootFromTwoEndsPoint mean(job, "2", {}, &forward, &backward, 1.4);
  ASSERT_TRUE(JobPointStore(job).StorePoint(mean));
  job.Reopen();
  // Forward, the mark is at 102.5. Backward, the station seems 0.02 m low, which puts the mark at
  // 102.52 from the station's true height. The mean is 102.51.
  EXPECT_THAT(At("2"), IsAt(kMark.WithElevation(102.51), 3e-4));
}

TEST_F(Shots, ARemoteElevationGovernsUntilItIsDeleted) {
  job.Shoot("2", kMark);
  RemoteElevationEngine remote;
  remote.m_sets.push_back(job.MeasureSet(job.Sight(kMark)));
  // The mark stands at 102.5 by its shot. A benchmark height of 52.5 lowers it by 50 m, and the
  // station with it from 100 to 50.
  remote.m_benchmarkElevation = 52.5;
  // No point has this name, so there is no station to give a height to and the store is refused.
  EXPECT_FALSE(JobRepetitionRecords(job).StoreRemoteElevation("none", remote, true));
  const CDbId id = JobRepetitionRecords(job).StoreRemoteElevation("1", remote, true);
  job.Reopen();
  EXPECT_THAT(At("1"), IsAt(kStation.WithElevation(50)));
  EXPECT_THAT(At("2"), IsAt(kMark.WithElevation(52.5)));

  ASSERT_TRUE(JobRepetitionRecords(job).DeleteRemoteElevation(id));
  EXPECT_THAT(At("2"), IsAt(kMark));
  // The set was stored for this elevation, so its observations are deleted along with it.
  EXPECT_THAT(All<CSurveyFileRecordRepetitionObservation>(), testing::IsEmpty());
}

TEST_F(Shots, AStakeNotesEachTimeItsDeltasStopOrStartHolding) {
  auto stake = job.Aim<CNewStakeoutLinePoint>({}, kMark);
  // The deltas are the design less the place staked, so they equal these three numbers.
  stake.m_designLocation = kMark.Add({0.02, -0.01, 0.3});
  ASSERT_TRUE(JobPointStore(job).StorePoint(stake));
  EXPECT_EQ(job.PointNames(), "1");
  // Looks the record up at each call, as a change of the station may store it anew and reopening
  // loads it afresh.
  const auto record = [&] { return job.FindRecord<CSurveyFileRecordStakeoutLine>(stake.m_storedRecordId); };
  EXPECT_EQ(record()->m_DeltaFlags, StakeoutDeltaFlag::Current);

  MoveStation(kStation.Add({0.002, 0, 0}));
  job.Reopen();
  // Two millimetres of movement are enough. The flag goes, while the deltas stay as they were when
  // the stake was set.
  EXPECT_FALSE(record()->m_DeltaFlags);
  EXPECT_THAT(CLocation(record()->m_DeltaEasting, record()->m_DeltaNorthing, record()->m_DeltaElevation),
              IsAt({0.02, -0.01, 0.3}));
  MoveStation(kStation);
  // With the station back in its place the old deltas hold again, and the flag returns without a
  // new stake.
  EXPECT_EQ(record()->m_DeltaFlags, StakeoutDeltaFlag::Current);
  EXPECT_THAT(job.Notes().filter("deltas"), testing::SizeIs(2));
}

TEST_F(Shots, AGnssStakeIsAVectorOnlyUnderACompleteSetup) {
  auto measurement = std::make_shared<CRtkPositionOutputData>();
  measurement->m_position = {0.8, 0.2, 300};
  measurement->m_baseline.m_delta = {10, 20, 30};
  measurement->m_solutionType = SolutionType::NetworkFixed;
  measurement->m_pdop = 1.7;
  measurement->m_messages = {"Tilted"};
  CNewGpsStakeoutPoint stake(job);
  stake.m_position = measurement;

  GnssSetup& gnss = job.GetCurrentSetup().GetGnssSetup();
  // The measured height of 300 and the antenna's 2.0 make up the 302 expected below.
  CAntenna antenna;
  antenna.SetUnknownAntenna(2.0);
  ASSERT_TRUE(gnss.SetGnssRoverReceiver({.name = "Rover"}, {}));
  gnss.m_roverAntenna = antenna;
  // The rover is set up but the base is not, so the stake is kept as a position. The same stake is
  // stored again further down, when the base is complete, and then becomes a vector.
  ASSERT_TRUE(JobPointStore(job).StorePoint(stake));
  const auto* position = All<CSurveyFileRecordGpsObservationCoordinate>().at(0);
  EXPECT_DOUBLE_EQ(position->m_Height, 302);
  EXPECT_EQ(position->m_MaximumPdop, 1.7);
  EXPECT_EQ(position->m_SurveyMethod, GnssSurveyMethod::NetworkFixed);
  // The message that came with the measurement is kept as a note tied to the stored position.
  EXPECT_EQ(job.FindNotesOfRecord(*position).size(), 1u);

  job.AddGeodeticPoint("Base", {0.8, 0.2, 290});
  ASSERT_TRUE(gnss.SetGnssBaseReceiver({.name = "Base"}, {}) &&
              gnss.SetGnssBaseAntenna(antenna, AntennaMeasureType::Raw) && gnss.SetGnssBase("Base", {}, false));
  ASSERT_TRUE(JobPointStore(job).StorePoint(stake));
  const auto* vector = All<CSurveyFileRecordGpsObservation>().at(0);
  EXPECT_EQ(vector->m_DeltaY, 20);
  // The stake's record must point at the vector that was stored with it.
  EXPECT_EQ(job.FindRecord<StakeoutRecord>(stake.m_storedRecordId)->m_AsStakedObservation, vector->GetId());
}

TEST_F(Shots, AFullDiskLeavesNoPointThatTheFileLacks) {
  job.Shoot("2", kMark);
  {
    // Room for the first of the shot's three records at most.
    const test::FullDisk full(job.GetJobFile().GetSize() + 100);
    auto repeated = job.Aim("3", kMark);
    EXPECT_FALSE(JobPointStore(job).StorePoint(repeated));
  }
  job.Shoot("4", kMark);
  // Computes every point from the records again: an observation left over from the failed shot
  // could bring back a point 3.
  job.ReduceAllRecords();
  EXPECT_EQ(job.PointNames(), "1 2 4");
  job.Reopen();
  EXPECT_EQ(job.PointNames(), "1 2 4");
}

// The backsight due north moves due east: the circle was set to its azimuth, so every shot turns a quarter clockwise
// about the station, and keeps its distance and height.
TEST_F(Shots, TurnWithTheirBacksightWhenItIsKeyedInAfresh) {
  job.AddPoint("B", {5000, 2500, 90});
  job.Occupy("1", "B");
  job.Shoot("10", {5100, 2100, 101});
  job.Shoot("11", {4970, 1960, 99});

  CNewKeyinPoint moved(job, "B", {}, {5400, 2000, 90});
  surveyor.ExpectMessage("Point B has moved: set up the station again.");
  ASSERT_TRUE(JobPointStore(job).UpdateKeyinPoint(job.Point("B"), moved));
  // A quarter turn clockwise takes an offset of east 100, north 100 to east 100, north -100. For
  // point 11 below, -30, -40 becomes -40, 30.
  EXPECT_THAT(At("10"), IsAt({5100, 1900, 101}));
  EXPECT_THAT(At("11"), IsAt({4960, 2030, 99}));
  job.Reopen();
  EXPECT_THAT(At("10"), IsAt({5100, 1900, 101}));
  EXPECT_THAT(At("11"), IsAt({4960, 2030, 99}));
}

// The program may be killed anywhere in the writes of a shot: the job opens as it was, told of the lost change, or
// with the shot and its point.
TEST_F(Shots, AJobCutAnywhereInItsLastShotOpensWithEverythingBeforeIt) {
  job.AddPoint("B", {5000, 2500, 90});
  job.Occupy("1", "B");
  job.Shoot("2", kMark);
  const QString path = job.GetJobFilePath();
  job.Reopen();
  // Lets go of the file, so that its bytes can be read here and replaced later.
  job.DeleteContents();
  const QByteArray before = test::ReadFile(path);
  ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
  job.Shoot("3", {5100, 2100, 100});
  job.DeleteContents();
  const QByteArray whole = test::ReadFile(path);
  // The offsets at which records begin. A cut at one of them ends on a whole record and leaves no
  // torn one behind.
  const std::vector<qsizetype> starts = test::RecordStarts(whole);
  ASSERT_LT(before.size(), whole.size());

  // The first round cuts off everything that was added since and the last one a single byte, so
  // each place between is tried.
  for (qsizetype size = before.size(); size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    const QByteArray cut = whole.left(size);
    test::WriteFile(GetFileNameFromPath(path), cut);
    // The message has to be announced before the opening, so the test works out from the cut alone
    // whether one is due.
    const bool isUnfinished = std::ranges::find(starts, size) == starts.end();
    if (isUnfinished) surveyor.ExpectMessage(kUnfinishedChange);
    // Cut between the shot's records, the job cannot tell it was cut, and names the point it holds in part, at each
    // opening.
    const bool holdsPart = test::HoldsPointInPart(cut, before.size(), "3", RecordType::ConventionalObservation);
    const QString partly = FormatResourceStringValue(TextId{9794}, "3");
    if (!isUnfinished && holdsPart) surveyor.ExpectMessage(partly);
    ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
    const QString names = job.PointNames();
    EXPECT_TRUE(names == "1 2 B" || names == "1 2 3 B") << names.toStdString();
    EXPECT_THAT(At("2"), IsAt(kMark));
    if (names.contains('3')) EXPECT_THAT(At("3"), IsAt({5100, 2100, 100}));
    // An observation must not stay behind without its point: there are two when point 3 exists and
    // otherwise the one of point 2.
    EXPECT_EQ(All<Observation>().size(), names.contains('3') ? 2U : 1U);
    // A job that was cut must also take new shots, and keep them when it is opened once more.
    job.Shoot("4", {5010, 2010, 100});
    if (holdsPart) surveyor.ExpectMessage(partly);
    job.Reopen();
    EXPECT_THAT(At("4"), IsAt({5010, 2010, 100}));
    // Closes the job so that the next round can write its cut over the same file.
    job.DeleteContents();
  }
}

// Each record of the job, with every earlier copy that it keeps, comes back byte for byte from the file: after the
// job is opened again, and after it is compacted.
TEST_F(Shots, EveryRecordOutlastsReopeningAndCompactionByteForByte) {
  job.AddPoint("B", {5000, 2500, 90});
  job.Occupy("1", "B");
  job.Shoot("2", kMark);
  job.Shoot("3", {5100, 2100, 100});
  job.Shoot("4", {4970, 1960, 99});
  ASSERT_TRUE(job.AddNote(NoteType::User, "Fence corner, under the hedge"));
  // Together with the deletions and the moved backsight, this gives the job records that are
  // purged, deleted, restored and replaced, with earlier copies to keep.
  CSurveyFileRecordNote* const purged = job.AddNoteRecord(NoteType::User, "Mistaken note");
  // Fetched before the deletion, as the point can't be looked up by its name afterwards.
  const CDbId four = job.Point("4").GetMetaDataId();
  ASSERT_TRUE(job.DeletePoint(&job.Point("3")));
  ASSERT_TRUE(job.DeletePoint(&job.Point("4")));
  ASSERT_TRUE(job.UndeletePoint(job.FindDeletedPoint(four)));
  ASSERT_TRUE(job.PurgeRecord(purged));
  CNewKeyinPoint moved(job, "B", {}, {5400, 2000, 90});
  surveyor.ExpectMessage("Point B has moved: set up the station again.");
  ASSERT_TRUE(JobPointStore(job).UpdateKeyinPoint(job.Point("B"), moved));

  // A compaction writes each point reduction anew, and a reduction takes the time of each writing: after one, the
  // reductions are compared without their times.
  const auto snapshot = [&](bool withReductionTimes = true) {
    std::map<std::uint32_t, std::vector<QByteArray>> records;
    for (const CSurveyFileRecord& record : job.GetRecordIndex()) {
      for (const CSurveyFileRecord* copy = &record; copy; copy = copy->GetPreviousVersion()) {
        // Worked on as a clone, since clearing the time on the record itself would change the job
        // being tested.
        std::unique_ptr<CSurveyFileRecord> compared = copy->Clone();
        if (!withReductionTimes && compared->GetTypeId() == RecordType::PointReduction) compared->SetTimeStamp(0);
        // Filed under the number of the newest version, with the copies from newest to oldest, so
        // a lost or reordered version makes the lists differ.
        records[record.GetId().GetNumber()].push_back(EncodeRecord(*compared));
      }
    }
    return records;
  };
  const auto stored = snapshot();
  const auto storedWithoutReductionTimes = snapshot(false);
  // Makes sure that the comparison has enough to compare; two nearly empty snapshots would agree
  // as well.
  ASSERT_GT(stored.size(), 15U);
  // Records are stamped to the second: opened in a later second, a record that the opening wrote again would show it.
  const qint64 writtenAt = QDateTime::currentSecsSinceEpoch();
  while (QDateTime::currentSecsSinceEpoch() == writtenAt) QThread::msleep(20);
  job.Reopen();
  auto reopened = snapshot();
  // Every opening notes itself.
  ASSERT_EQ(reopened.size(), stored.size() + 1);
  // The map is sorted by record number and the opening's note was added last, so it is the final
  // entry.
  reopened.erase(std::prev(reopened.end()));
  EXPECT_EQ(reopened, stored);

  ASSERT_TRUE(JobLifeCycle(job).CompactJob());
  job.Reopen();
  auto compacted = snapshot(false);
  // One note for each of the two reopenings. Both have the highest numbers and are taken off the
  // end before the comparison.
  ASSERT_EQ(compacted.size(), stored.size() + 2);
  compacted.erase(std::prev(compacted.end()));
  compacted.erase(std::prev(compacted.end()));
  EXPECT_EQ(compacted, storedWithoutReductionTimes);
  EXPECT_EQ(job.PointNames(), "1 2 4 B");
  // Compaction keeps point 3 among the deleted points. Point 4 was restored and counts as present.
  EXPECT_EQ(job.GetDeletedPoints().size(), 1U);
}

TEST_F(Shots, DependentsFollowEveryChangeOfTheJob) {
  EXPECT_FALSE(HasDependentPoints(job, job.Point("1")));
  job.Shoot("2", kMark);
  job.AddPoint("B", {5000, 2500, 90});
  job.Occupy("2", "B");
  job.Shoot("10", {5100, 2100, 100});
  job.Shoot("9", {5110, 2100, 100});
  // Points 9 and 10 depend on point 1 through point 2. They come in the order of their numbers,
  // where sorting as text would put 10 first.
  EXPECT_EQ(NamesOf(GetDependentPoints(job, job.Point("1"))), "2 9 10");
  // Direct sources and their sources in turn, the station ahead of its own source. The next call
  // stops at the direct ones, 2 and B.
  EXPECT_EQ(NamesOf(CollectAllSourcePoints(job, job.Point("9"))), "2 1 B");
  EXPECT_EQ(NamesOf(GetSourcePoints(job, job.Point("9"))), "2 B");
  EXPECT_TRUE(IsPointDerivedFrom(job, job.Point("B"), job.Point("9")));
  // This asks for direct sources, so point 1, which is reached through point 2, does not count.
  EXPECT_FALSE(IsPointDerivedFrom(job, job.Point("1"), job.Point("9")));

  surveyor.ExpectMessage("  9, 10\n", DialogResult::Cancel);
  EXPECT_FALSE(ConfirmChangeOfUsedPoint(job, "B", {}));
  // Nothing depends on point 9, so the change is allowed without asking.
  EXPECT_TRUE(ConfirmChangeOfUsedPoint(job, "9", {}));

  CNewKeyinPoint fixed(job, "2", {}, kMark);
  ASSERT_TRUE(JobPointStore(job).AddKeyinSource(job.Point("2"), fixed));
  // Point 2 is now held by its keyed-in source instead of its shot, which cuts 9 and 10 off from
  // point 1 as well.
  EXPECT_FALSE(HasDependentPoints(job, job.Point("1")));
  ASSERT_TRUE(job.DeletePoint(&job.Point("9")) && job.DeletePoint(&job.Point("10")));
  EXPECT_FALSE(HasDependentPoints(job, job.Point("B")));
}

// A levelled point has an elevation but no horizontal source: it is computed from no point, so it gives no other point
// dependents and protects nothing.
TEST_F(Shots, ALevelledPointWithoutAPositionDependsOnNoPoint) {
  job.Shoot("2", kMark);
  CPointRecord& levelled = job.AddPoint("BM", {kUnset, kUnset, 98.2});
  // Leaves the point with a vertical source alone, a levelling record, which refers to no station.
  levelled.SetHorizontalSourceId({});
  levelled.SetVerticalSourceId(job.Add(CSurveyFileRecordLevelingReduced()).GetId());
  // The sources were changed on the record directly, so the index has to be told to forget what it
  // worked out before.
  job.GetDerivationIndex().Invalidate();

  EXPECT_FALSE(IsPointDerivedFrom(job, job.Point("1"), levelled));
  EXPECT_FALSE(IsPointDerivedFrom(job, job.Point("2"), levelled));
  EXPECT_FALSE(HasDependentPoints(job, job.Point("2")));
  // Point 2 still depends on its station, so the empty answers above do not come from an empty
  // index.
  EXPECT_EQ(NamesOf(GetDependentPoints(job, job.Point("1"))), "2");
  EXPECT_TRUE(GetSourcePoints(job, levelled).empty());
}

}  // namespace
}  // namespace corvane
