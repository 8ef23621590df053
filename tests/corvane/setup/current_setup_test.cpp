#include "corvane/setup/current_setup.h"

#include <QFile>
#include <QtEndian>

#include "corvane/controls/row_screen.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_level_records.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/job_setup_records.h"
#include "corvane/document/job_units_record.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/number_format.h"
#include "corvane/format/ui/ensure_station_setup.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/setup/field_work.h"
#include "corvane/setup/multi_backsight_engine.h"
#include "corvane/setup/resection_engine.h"
#include "corvane/setup/station_readings.h"
#include "framework/text/resource_strings.h"
#include "instruments/library_settings.h"
#include "jobfile/record_codec.h"
#include "jobfile/records/level_records.h"
#include "support/instruments/scripted_instrument.h"
#include "support/job_file_records.h"
#include "support/program/coordinate_systems.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using Reduction = CSurveyFileRecordPointReduction;

class StationSetup : public testing::Test {
 protected:
  StationSetup() {
    AddKnownPoints(job);
    job.GetCurrentSetup().Initialise();
    *setup.GetCurrentTarget() = IdealStation::Prism();
  }

  /// On the ideal station's mark, with A as the backsight.
  StationSetupParameterBlock KnownPointBlock(SetupFlags flags = {}) {
    job.AddPoint("S", station.mark);
    StationSetupParameterBlock block = IdealStation::Block("S", flags);
    block.SetBacksightPointName("A");
    block.m_instrumentCircle = station.Sight(job.Point("A").GetGridLocation()).m_horizontalAngle;
    return block;
  }

  /// Stores the readings of each point's set, as the measuring screens do, and hands them to the solver.
  void Measure(KnownPointSolver& solver, const QString& names) {
    solver.SetParameterBlock(IdealStation::Block());
    for (const QChar name : names) {
      ResectionEngineDataV2 observation = station.Observe(job.Point(name));
      CRepSet& set = observation.m_sets.front();
      CSurveyFileRecordRepetitionObservation reading;
      reading.m_targetRecord = job.SetupRecords().StoreTarget(*setup.GetCurrentTarget());
      reading.m_shotType = RepetitionShotType::ForesightFace1;
      reading.m_angleRight = set.m_foresightFace1.m_horizontalAngle;
      reading.m_zenithAngle = set.m_foresightFace1.m_zenithAngle;
      reading.m_slopeDistance = set.m_foresightFace1.m_slopeDistance;
      CSurveyFileRecordRepetitionSet record;
      record.m_repetitionFlags = set.m_measureMask;
      record.m_observationList = {job.Add(reading).GetId()};
      set.m_setRecordId = job.Add(record).GetId();
      solver.AddObservation(observation);
    }
  }

  ResectionEngineV2& Resect(const QString& name) {
    ResectionEngineV2& solver = setup.EnsureResectionEngine();
    Measure(solver, "ABC");
    solver.m_stationName = name;
    EXPECT_EQ(solver.Solve(), ResectionResult::Solved);
    return solver;
  }

  /// Resects the station from the known points, stores it over any point of its name and puts the setup in force.
  void StoreResection(const QString& name, const QString& knownPoints) {
    ResectionEngineV2& solver = setup.EnsureResectionEngine();
    Measure(solver, knownPoints);
    solver.m_stationName = name;
    ASSERT_EQ(solver.Solve(), ResectionResult::Solved);
    ASSERT_TRUE(job.SetupRecords().StoreStationPoint(solver, false));
    StationSetupParameterBlock block = IdealStation::Block(name, SetupFlag::Resection);
    block.m_resection = &solver;
    ASSERT_TRUE(setup.ApplyStationSetup(block));
  }

  /// Stores a shot to the prism on the mark from the setup in force.
  void Shoot(const QString& name, const CLocation& mark) {
    CNewTrssPoint shot(job);
    shot.m_name = name;
    shot.m_shot = station.Sight(mark);
    const CSmartTarget prism = IdealStation::Prism();
    shot.m_target = &prism;
    ASSERT_TRUE(JobPointStore(job).StorePoint(shot));
  }

  /// Orients a setup on S on the named backsights, the first of them its backsight, as the setup screens store it.
  void ApplyMultipleBacksights(const QString& names) {
    StationSetupParameterBlock block = KnownPointBlock(SetupFlag::MultipleBacksights);
    CMultiBacksightEngine& backsights = setup.EnsureMultiBacksightEngine();
    Measure(backsights, names);
    backsights.m_stationRecordId = job.Point("S").GetMetaDataId();
    ASSERT_EQ(backsights.Solve(job), MultiBacksightResult::Solved);
    block.m_instrumentCircle = backsights.GetReferenceBearing();
    block.m_multiBacksight = &backsights;
    ASSERT_TRUE(setup.ApplyStationSetup(block));
  }

  void Move(const QString& name, double east, double north) {
    CNewKeyinPoint moved(job, name, {}, job.Point(name).GetGridLocation().AddScaledVector(1, east, north));
    ASSERT_TRUE(JobPointStore(job).UpdateKeyinPoint(job.Point(name), moved));
  }

  test::ScriptedInstrument instrument;
  test::Surveyor surveyor;
  JobBuilder job;
  CurrentSetup& setup = job.GetCurrentSetup();
  IdealStation station;
};

TEST_F(StationSetup, AnswersForTheSetupInForceAndPutsItBackInForceWhenTheJobIsReopened) {
  EXPECT_FALSE(setup.IsBacksightKnown() || IsSet(setup.GetBacksightAzimuth()) || IsSet(setup.GetInstrumentHeight()));
  StationSetupParameterBlock block = KnownPointBlock();
  block.m_ppm.SetPressure(29.9, PressureUnit::InchesOfMercury);
  block.m_ppm.SetPpm(20, true);
  ASSERT_TRUE(setup.ApplyStationSetup(block));
  EXPECT_NEAR(setup.GetBacksightAzimuth(), std::atan2(150, 100), 1e-12);
  EXPECT_TRUE(setup.IsSetupReferencePoint(job.Point("A")));
  EXPECT_FALSE(setup.IsSetupReferencePoint(job.Point("B")));
  CShotData shot = RawShot(0, 90 * kDegree, 100);
  ASSERT_TRUE(setup.ReduceShot(shot));
  EXPECT_NEAR(shot.m_horizontalDistance, 99.972, 1e-9);

  ASSERT_TRUE(setup.ReorientStationSetup(0.25));
  job.Reopen();
  // The instrument still stands where the job left it: a routine measures on without a new setup.
  EXPECT_TRUE(setup.IsBacksightKnown());
  EXPECT_TRUE(EnsureStationSetup(false)) << "no offer to set up again";
  EXPECT_NEAR(setup.GetBacksightAzimuth(), std::atan2(150, 100), 1e-12);
  shot = RawShot(0, 90 * kDegree, 100);
  ASSERT_TRUE(setup.ReduceShot(shot));
  EXPECT_NEAR(shot.m_horizontalDistance, 99.972, 1e-9);
  EXPECT_EQ(setup.GetBacksightCircle(), 0.25);
  EXPECT_EQ(setup.GetSetupPpm(), 20);
  EXPECT_EQ(job.UnitsRecord().GetTemperatureAndPressureUnits()->pressure, PressureUnit::InchesOfMercury);
}

TEST_F(StationSetup, TheTargetHeightTypedAtTheSetupOutlivesAProgramThatWasKilled) {
  job.SetUnits({DistanceUnit::UsSurveyFeet, AngleUnit::Degrees});
  ASSERT_TRUE(setup.ApplyStationSetup(KnownPointBlock()));
  CCompoundSmartTargetsCtrl row;
  RowScreen screen({"Target"}, [&](CDataExchange& dx) { DDX_CompoundControl(dx, kRow, row); });
  surveyor.Run(screen, [&] {
    surveyor.Type(kRow, "5");
    surveyor.Ok();
  });
  constexpr double kFiveUsFeet = 5 * 1200.0 / 3937;
  ASSERT_NEAR(setup.GetTargetHeight(), kFiveUsFeet, 1e-9);
  job.Reopen();

  // The killed program never closed its setup; the next run builds its own from what was kept.
  CurrentSetup restarted(job.SetupRecords());
  restarted.Initialise();
  restarted.ResumeStationSetup(setup.GetStationSetupRecordId());
  EXPECT_NEAR(restarted.GetTargetHeight(), kFiveUsFeet, 1e-9);
  CShotData shot = RawShot(station.circleOnNorth, 90 * kDegree, 100);
  ASSERT_TRUE(restarted.ReduceShot(shot));
  // Level from the instrument 1.5 m above the mark at 100 m, to a prism 5 usft high.
  EXPECT_NEAR(restarted.GetShotLocation(shot).z, 100 + IdealStation::kInstrumentHeight - kFiveUsFeet, 1e-6);
}

TEST_F(StationSetup, ARefusedSetupLeavesThePreviousOneInForce) {
  StationSetupParameterBlock block = KnownPointBlock();
  ASSERT_TRUE(setup.ApplyStationSetup(block));
  const CDbId inForce = setup.GetStationSetupRecordId();
  {
    const test::FullDisk full(job.GetJobFile().GetSize());
    EXPECT_FALSE(setup.ApplyStationSetup(block));
  }
  block.SetBacksightPointName("Nowhere");
  EXPECT_FALSE(setup.ApplyStationSetup(block));
  ASSERT_TRUE(job.DeletePoint(&job.Point("A")));
  EXPECT_FALSE(setup.ReorientStationSetup(0));
  EXPECT_TRUE(setup.HasOccupiedPoint());
  EXPECT_EQ(setup.GetStationSetupRecordId(), inForce);
}

TEST_F(StationSetup, UnderTheProjectionsScaleNotesTheFactorAndHeightAtTheStation) {
  CHvnProjection& engine = setup.GetProjectionEngine();
  engine.SetHorizontalMode(static_cast<int>(HorizontalProjectionMode::MapProjection));
  ASSERT_TRUE(job.CoordinateSystem().StoreProjection(test::RecordsOf(test::Utm32OnBessel()), {}));
  setup.SetScaleMode(ScaleMode::Projection, kUnset, kUnset, kUnset, kUnset);
  const CLocation mark{571500, 5539400, 600};
  job.AddPoint("P", mark);

  ASSERT_TRUE(setup.ApplyStationSetup(IdealStation::Block("P")));
  EXPECT_TRUE(setup.HasOccupiedPoint());
  const auto factor = engine.GetCombinedScaleFactor(mark);
  ASSERT_TRUE(factor);
  // Near the zone's central meridian the grid factor is below 1, and a height of 600 m lowers it further.
  EXPECT_LT(*factor, 0.9996);
  const auto local = engine.Convert(components::CoordinateKind::Grid, {mark.y, mark.x, mark.z},
                                    components::CoordinateKind::LocalGeodetic);
  ASSERT_TRUE(local);
  EXPECT_THAT(job.Notes(),
              testing::IsSupersetOf({FormatResourceStringValue(TextId{5060}, FormatNumber(*factor, 8)),
                                     FormatResourceStringValue(TextId{5102}, FormatElevation(local->third))}));
}

TEST_F(StationSetup, TheProjectionsScaleWithoutTheJobsCoordinateSystemRefusesTheSetup) {
  setup.SetScaleMode(ScaleMode::Projection, kUnset, kUnset, kUnset, kUnset);
  surveyor.ExpectMessage(TextId{5059});
  EXPECT_FALSE(setup.ApplyStationSetup(KnownPointBlock()));
  EXPECT_FALSE(setup.HasOccupiedPoint());

  // In every other mode the setup needs no coordinate system.
  setup.SetScaleMode(ScaleMode::None, 1, kUnset, kUnset, kUnset);
  EXPECT_TRUE(setup.ApplyStationSetup(KnownPointBlock()));
  EXPECT_TRUE(setup.HasOccupiedPoint());

  // A refused setup leaves the one before it in force.
  const CDbId inForce = setup.GetStationSetupRecordId();
  setup.SetScaleMode(ScaleMode::Projection, kUnset, kUnset, kUnset, kUnset);
  surveyor.ExpectMessage(TextId{5059});
  EXPECT_FALSE(setup.ApplyStationSetup(KnownPointBlock()));
  EXPECT_TRUE(setup.HasOccupiedPoint());
  EXPECT_EQ(setup.GetStationSetupRecordId(), inForce);
}

TEST_F(StationSetup, MovingTheBacksightEndsTheSetup) {
  ASSERT_TRUE(setup.ApplyStationSetup(KnownPointBlock()));
  Move("B", 1, 0);
  EXPECT_TRUE(setup.IsBacksightKnown());
  surveyor.ExpectMessage("Point A has moved");
  Move("A", 1, 0);
  EXPECT_FALSE(setup.IsBacksightKnown());
}

TEST_F(StationSetup, ATargetIsWrittenAgainOnlyWhenItHasChanged) {
  CSmartTarget& target = *setup.GetCurrentTarget();
  target.m_nPrismType = PrismTypes::Tracking;
  const CDbId first = job.SetupRecords().StoreTarget(target);
  EXPECT_EQ(job.SetupRecords().StoreTarget(target), first);
  target.m_dPrismConstant += 0.1;
  EXPECT_NE(job.SetupRecords().StoreTarget(target), first);

  const auto* record = job.FindRecord<CSurveyFileRecordConventionalTarget>(first);
  EXPECT_EQ(record->m_prismConstant, -0.030);
  EXPECT_EQ(record->m_prismType, PrismType::TrackingPassive);
}

class SetupOfLostKnownPoint : public StationSetup, public testing::WithParamInterface<bool> {
 protected:
  /// Opens the job again with the known point A of its setup turned, as a flipped byte turns it, into a number that
  /// no record has, or, when `intact`, as it stands.
  void ReopenWithKnownPointALost(bool intact) {
    const QString path = job.GetJobFilePath();
    const std::uint32_t a = job.Point("A").GetMetaDataId().GetNumber();
    job.DeleteContents();
    QByteArray bytes = test::ReadFile(path);
    constexpr qsizetype kPointField = RecordHead::kSize + 2;  // after the flags of its use
    int damaged = 0;
    for (const qsizetype start : test::RecordStarts(bytes)) {
      const std::optional<RecordHead> head = DecodeRecordHead(QByteArrayView(bytes).sliced(start));
      if (intact || head->type != RecordType::ResectionPoint ||
          qFromLittleEndian<std::uint32_t>(bytes.constData() + start + kPointField) != a)
        continue;
      bytes[start + kPointField + 2] = char(bytes[start + kPointField + 2] ^ 0x40);
      ++damaged;
    }
    ASSERT_EQ(damaged, intact ? 0 : 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    ASSERT_TRUE(JobLifeCycle(job).OpenOrOfferAnother(path));
  }
};

// A resection, or a setup on several backsights, whose known point damage to the job file turned into a number that
// no record has is named by its station as the job opens, where the resection was worked out again from the known
// points left, and the setup kept its orientation without that backsight, without a word. A known point deleted since
// leaves the setup as it was, without a word.
TEST_P(SetupOfLostKnownPoint, IsNamedByItsStationAsTheJobOpens) {
  const bool isResection = GetParam();
  if (isResection) {
    StoreResection("R", "ABCD");
  } else {
    ApplyMultipleBacksights("ABC");
  }
  const QString station = isResection ? "R" : "S";
  const CLocation stored = job.Point(station).GetGridLocation();
  ASSERT_TRUE(job.DeletePoint(&job.Point(isResection ? "D" : "C")));
  ReopenWithKnownPointALost(true);
  surveyor.ExpectMessage(FormatResourceStringValue(TextId{9992}, station));
  ReopenWithKnownPointALost(false);
  EXPECT_THAT(job.Point(station).GetGridLocation(), IsAt(stored, 0.001));
}

INSTANTIATE_TEST_SUITE_P(ResectionOrBacksights, SetupOfLostKnownPoint, testing::Bool());

TEST_F(StationSetup, AStoredResectionFollowsItsKnownPoints) {
  ResectionEngineV2& solver = Resect("E");
  ASSERT_TRUE(job.SetupRecords().StoreStationPoint(solver, false));
  EXPECT_THAT(job.Point("E").GetGridLocation(), IsAt(station.mark));
  StationSetupParameterBlock block = IdealStation::Block("E", SetupFlag::Resection);
  block.m_resection = &solver;
  ASSERT_TRUE(setup.ApplyStationSetup(block));

  job.Reopen();
  EXPECT_EQ(setup.GetStationSetupRecord()->GetPreviousVersion(), nullptr);
  for (const char* name : {"A", "B", "C"}) Move(name, 10, -20);
  Reduction result;
  ASSERT_TRUE(job.SetupRecords().SolveResectionSetup(*setup.GetStationSetupRecord(), result));
  EXPECT_THAT(CLocation(&result), IsAt({5010, 1980, 100}));

  ASSERT_TRUE(job.DeletePoint(&job.Point("B")));
  ASSERT_TRUE(job.SetupRecords().SolveResectionSetup(*setup.GetStationSetupRecord(), result));
  EXPECT_THAT(CLocation(&result), IsAt({5010, 1980, 100}));
  const auto size = job.GetJobFile().GetSize();
  ASSERT_TRUE(job.SetupRecords().SolveResectionSetup(*setup.GetStationSetupRecord(), result));
  EXPECT_EQ(job.GetJobFile().GetSize(), size);
}

// The surveyor resects a station on BM1, the benchmark that a level loop opens on, and names the station BM1: the
// store is refused in words, and BM1 stays the keyed-in point that the loop reads, where the loop was handed over to
// the resected station and went on levelling from a measured height. The station is then stored under another name.
TEST_F(StationSetup, AResectionIsNotStoredInPlaceOfALoopsBenchmark) {
  const CLocation keyed{station.mark.x, station.mark.y, 100};
  job.AddPoint("BM1", keyed);
  const CDbId benchmark = job.Point("BM1").GetMetaDataId();
  const CDbId loop = JobLevelRecords(job).StoreLevelOpenLoop("Loop1", benchmark, {});
  ASSERT_TRUE(loop);
  const auto expectTheLoopOnTheKeyedBenchmark = [&] {
    EXPECT_EQ(job.Point("BM1").GetMetaDataId(), benchmark);
    EXPECT_THAT(job.Point("BM1").GetGridLocation(), IsAt(keyed));
    EXPECT_EQ(job.FindRecord<CSurveyFileRecordLeveling_LL_LevelOpenLoop>(loop)->m_PN_LoopOpen_CBM_Id, benchmark);
  };

  ResectionEngineV2& solver = Resect("BM1");
  surveyor.ExpectMessage(
      QString("Point BM1 is a benchmark that a level loop opens or closes on, and a measurement cannot take its place: "
              "the loop would go on levelling from the point replaced. Store the measurement under another name, or "
              "key in the benchmark's new elevation."));
  EXPECT_FALSE(job.SetupRecords().StoreStationPoint(solver, false));
  expectTheLoopOnTheKeyedBenchmark();

  solver.m_stationName = "R1";
  ASSERT_TRUE(job.SetupRecords().StoreStationPoint(solver, false));
  EXPECT_THAT(job.Point("R1").GetGridLocation(), IsAt(station.mark));
  StationSetupParameterBlock block = IdealStation::Block("R1", SetupFlag::Resection);
  block.m_resection = &solver;
  ASSERT_TRUE(setup.ApplyStationSetup(block));
  expectTheLoopOnTheKeyedBenchmark();
  job.Reopen();
  expectTheLoopOnTheKeyedBenchmark();
}

// The surveyor comes back to S, where a setup measured P, and resects it again from A, B and C, storing the station
// over S: P is still measured from S, where it lost its position with the point it was measured from.
TEST_F(StationSetup, AResectionStoredOverAStationKeepsWhatWasMeasuredFromIt) {
  const CLocation kMarkP{5050, 2050, 102};
  ASSERT_TRUE(setup.ApplyStationSetup(KnownPointBlock()));
  Shoot("P", kMarkP);
  ASSERT_THAT(job.Point("P").GetGridLocation(), IsAt(kMarkP));
  setup.ClearStationSetup();

  ResectionEngineV2& solver = Resect("S");
  ASSERT_TRUE(job.SetupRecords().StoreStationPoint(solver, false));
  StationSetupParameterBlock block = IdealStation::Block("S", SetupFlag::Resection);
  block.m_resection = &solver;
  ASSERT_TRUE(setup.ApplyStationSetup(block));
  for (const bool reopened : {false, true}) {
    if (reopened) job.Reopen();
    SCOPED_TRACE(reopened ? "opened again" : "resected");
    EXPECT_THAT(job.Point("P").GetGridLocation(), IsAt(kMarkP));
  }
}

// The surveyor resects S again, 50 mm east of where the setup on S measured P from, and takes P as a known point:
// S rests on P, and P on S. Each keeps where it was stored, live and at every opening, which names them, where S crept
// east at each opening (5000.050, 5000.070, 5000.078, 5000.083) and P with it, without a word.
TEST_F(StationSetup, AResectionFromAPointMeasuredFromItsOwnStationKeepsBothWhereTheyWereStored) {
  ASSERT_TRUE(setup.ApplyStationSetup(KnownPointBlock()));
  Shoot("P", {5050, 2050, 102});
  setup.ClearStationSetup();

  station.mark.x += 0.05;
  StoreResection("S", "ABP");
  const CLocation stationAsStored = job.Point("S").GetGridLocation();
  const CLocation pointAsStored = job.Point("P").GetGridLocation();
  EXPECT_NEAR(stationAsStored.x, 5000.05, 0.001);

  for (int opening = 0; opening < 3; ++opening) {
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9796}, "P, S"));
    job.Reopen();
    EXPECT_THAT(job.Point("S").GetGridLocation(), IsAt(stationAsStored)) << opening;
    EXPECT_THAT(job.Point("P").GetGridLocation(), IsAt(pointAsStored)) << opening;
  }
}

TEST_F(StationSetup, AResectionMeasuresALongSightBetweenTheMarks) {
  // A level sight of 5 km from the instrument, 1.5 m over its mark, to a prism 1.8 m over the far mark, traced on
  // the sphere the reduction uses: the far mark lies along the arc at the marks' mean height.
  constexpr double kSphere = 6383480.92, kSight = 5000, kPrismHeight = 1.8;
  const double stationRadius = kSphere + station.mark.z;
  const double instrument = stationRadius + IdealStation::kInstrumentHeight;
  const double markRise = std::hypot(instrument, kSight) - stationRadius - kPrismHeight;
  const double arc = std::atan2(kSight, instrument) * (stationRadius + markRise / 2);
  job.AddPoint("F", {station.mark.x, station.mark.y + arc, station.mark.z + markRise});

  ResectionEngineV2& solver = setup.EnsureResectionEngine();
  Measure(solver, "ABC");
  StationSetupParameterBlock curved = IdealStation::Block({}, SetupFlag::EarthCurvature);
  curved.m_refractionCoefficient = 0;
  solver.SetParameterBlock(curved);
  ResectionEngineDataV2 far = station.Observe(job.Point("F"));
  far.m_sets.front().m_foresightFace1 = RawShot(station.circleOnNorth, 90 * kDegree, kSight + 0.030);
  far.m_sets.front().ReduceForesightSet();
  solver.AddObservation(far);
  solver.m_stationName = "E";
  ASSERT_EQ(solver.Solve(), ResectionResult::Solved);
  const double residual = solver.Observations().back().m_distanceResidual;
  ASSERT_TRUE(IsSet(residual));
  EXPECT_LT(std::abs(residual), 0.0002) << "1.4 mm long at the sight's mean height";
}

TEST_F(StationSetup, AStationThatCannotBeStoredLeavesItsNamesake) {
  ResectionEngineV2& solver = Resect("E");
  const test::FullDisk full(job.GetJobFile().GetSize());
  EXPECT_FALSE(job.SetupRecords().StoreStationPoint(solver, false));
  EXPECT_THAT(job.Point("E").GetGridLocation(), IsAt({4990, 2025, 101}));
}

TEST_F(StationSetup, MultipleBacksightsAreOrientedAgainWhenOneMoves) {
  job.AddPoint("N", {5000, 2100, 100});
  ApplyMultipleBacksights("AN");
  const double readingOnA = station.Sight(job.Point("A").GetGridLocation()).m_horizontalAngle;
  EXPECT_NEAR(setup.GetBacksightCircle(), readingOnA, 1e-12);
  EXPECT_TRUE(setup.IsSetupReferencePoint(job.Point("N")));

  Reduction result;
  ASSERT_TRUE(job.SetupRecords().SolveMultipleBacksightSetup(*setup.GetStationSetupRecord(), result));
  EXPECT_EQ(setup.GetStationSetupRecord()->GetPreviousVersion(), nullptr);
  Move("N", 0.01, 0);
  ASSERT_TRUE(job.SetupRecords().SolveMultipleBacksightSetup(*setup.GetStationSetupRecord(), result));
  EXPECT_NEAR(setup.GetBacksightCircle(), readingOnA - 0.01 / 100 / 2, 1e-9);
  EXPECT_THAT(CLocation(&result), IsAt(station.mark));
}

struct KeyedAgain {
  const char* point;
  double east;
  double north;

  friend void PrintTo(const KeyedAgain& keyed, std::ostream* out) { *out << keyed.point; }
};

class MultipleBacksightsKeyedAgain : public StationSetup, public testing::WithParamInterface<KeyedAgain> {};

// A setup on S oriented on A, its first backsight, and on N measures P; then A or S is keyed in again. P turns about
// S by the change of the mean orientation alone, live and after reopening, where it also turned by the change of the
// direction to A.
TEST_P(MultipleBacksightsKeyedAgain, TurnTheirShotsByTheChangeOfTheMeanOrientation) {
  job.AddPoint("N", {5000, 2100, 100});
  ApplyMultipleBacksights("AN");
  const CLocation kMarkP{5080, 1940, 103};
  Shoot("P", kMarkP);
  setup.ClearStationSetup();

  std::vector<std::pair<QString, double>> readings;
  for (const QString name : {"A", "N"}) {
    readings.emplace_back(name, station.Sight(job.Point(name).GetGridLocation()).m_horizontalAngle);
  }
  Move(GetParam().point, GetParam().east, GetParam().north);

  // Clockwise from north: the mean of each backsight's reading less its azimuth from where the station now is.
  const CLocation stationNow = job.Point("S").GetGridLocation();
  double orientation = 0;
  for (const auto& [name, reading] : readings) {
    const CLocation backsight = job.Point(name).GetGridLocation();
    const double azimuth = std::atan2(backsight.x - stationNow.x, backsight.y - stationNow.y);
    orientation += std::remainder(reading - azimuth, 2 * kHalfTurn) / readings.size();
  }
  const double azimuth = station.Sight(kMarkP).m_horizontalAngle - orientation;
  const double distance = std::hypot(kMarkP.x - station.mark.x, kMarkP.y - station.mark.y);
  const CLocation expected{stationNow.x + distance * std::sin(azimuth), stationNow.y + distance * std::cos(azimuth),
                           kMarkP.z + stationNow.z - station.mark.z};
  EXPECT_THAT(job.Point("P").GetGridLocation(), IsAt(expected));
  job.Reopen();
  EXPECT_THAT(job.Point("P").GetGridLocation(), IsAt(expected));
}

INSTANTIATE_TEST_SUITE_P(StationSetup, MultipleBacksightsKeyedAgain,
                         testing::Values(KeyedAgain{"A", 0.6, -0.4}, KeyedAgain{"S", 0.3, 0.5}),
                         [](const auto& info) { return std::string(info.param.point); });

// A setup on S oriented on A and on N, keyed in 0.1 m off where S sees it, measures P; the surveyor then resects N
// from A, B and P and stores the station over N. The setup on S is now oriented on a point that rests on P, measured
// from that setup: P and N keep where they were stored, at every opening, which names them, where N moved 12 mm at
// the first opening without a word.
TEST_F(StationSetup, MultipleBacksightsOnAPointResectedFromWhatTheyMeasuredKeepWhereTheyWereStored) {
  StationSetupParameterBlock block = KnownPointBlock(SetupFlag::MultipleBacksights);
  CMultiBacksightEngine& backsights = setup.EnsureMultiBacksightEngine();
  const CLocation kMarkN{5000, 2100, 100};
  job.AddPoint("N", kMarkN);
  Measure(backsights, "AN");
  Move("N", 0.1, 0);
  backsights.m_stationRecordId = job.Point("S").GetMetaDataId();
  ASSERT_EQ(backsights.Solve(job), MultiBacksightResult::Solved);
  block.m_instrumentCircle = backsights.GetReferenceBearing();
  block.m_multiBacksight = &backsights;
  ASSERT_TRUE(setup.ApplyStationSetup(block));
  Shoot("P", {5050, 2050, 102});
  setup.ClearStationSetup();

  station.mark = kMarkN;
  StoreResection("N", "ABP");
  const CLocation pointAsStored = job.Point("P").GetGridLocation();
  const CLocation stationAsStored = job.Point("N").GetGridLocation();

  for (int opening = 0; opening < 3; ++opening) {
    surveyor.ExpectMessage(FormatResourceStringValue(TextId{9796}, "N, P"));
    job.Reopen();
    EXPECT_THAT(job.Point("P").GetGridLocation(), IsAt(pointAsStored)) << opening;
    EXPECT_THAT(job.Point("N").GetGridLocation(), IsAt(stationAsStored)) << opening;
  }
}

// The setup on S measured N; a later setup on S is oriented on A and on N. N rests on the earlier setup, not on the one
// it orients, so the job opens as it was stored, without a word: P measured from the later setup stays at its mark.
TEST_F(StationSetup, MultipleBacksightsOnAPointMeasuredFromAnEarlierSetupOnTheStationOpenAsStored) {
  ASSERT_TRUE(setup.ApplyStationSetup(KnownPointBlock()));
  Shoot("N", {5000, 2100, 100});
  setup.ClearStationSetup();
  StationSetupParameterBlock block = IdealStation::Block("S", SetupFlag::MultipleBacksights);
  block.SetBacksightPointName("A");
  CMultiBacksightEngine& backsights = setup.EnsureMultiBacksightEngine();
  Measure(backsights, "AN");
  backsights.m_stationRecordId = job.Point("S").GetMetaDataId();
  ASSERT_EQ(backsights.Solve(job), MultiBacksightResult::Solved);
  block.m_instrumentCircle = backsights.GetReferenceBearing();
  block.m_multiBacksight = &backsights;
  ASSERT_TRUE(setup.ApplyStationSetup(block));
  const CLocation kMarkP{4950, 2100, 103};
  Shoot("P", kMarkP);

  job.Reopen();
  EXPECT_THAT(job.Point("N").GetGridLocation(), IsAt({5000, 2100, 100}));
  EXPECT_THAT(job.Point("P").GetGridLocation(), IsAt(kMarkP));
}

TEST_F(StationSetup, GivesTheReadingsToAPointAndDescribesItself) {
  EXPECT_FALSE(GetCircleToPoint(setup, job.Point("B")));
  ASSERT_TRUE(setup.ApplyStationSetup(KnownPointBlock()));
  CShotData seen = station.Sight(job.Point("C").GetGridLocation());
  ASSERT_TRUE(setup.ReduceShot(seen));
  EXPECT_THAT(setup.GetShotLocation(seen), IsAt(job.Point("C").GetGridLocation()));
  const CircleAndZenith readings = GetCircleAndZenithToPoint(setup, job.Point("C")).value();
  EXPECT_NEAR(readings.circle, seen.m_horizontalAngle, 1e-12);
  EXPECT_NEAR(readings.zenith, seen.m_zenithAngle, 1e-12);
  EXPECT_FALSE(GetCircleAndZenithToLocation(setup, {5000.0005, 2000, 120}));
  EXPECT_TRUE(GetCurrentSetupText(setup, false).startsWith("Stn:S, HI:1.500 m, BS:A, 33°41'24"));

  job.AddPoint("S", {5000, 2000});
  EXPECT_TRUE(setup.IsHorizontalOnlySetup());
  StationSetupParameterBlock flat = IdealStation::Block("S");
  flat.SetBacksightPointName("A");
  flat.m_instrumentCircle = 1;
  ASSERT_TRUE(setup.ApplyStationSetup(flat));
  EXPECT_FALSE(GetBacksightReadings(setup));
  EXPECT_NEAR(GetBacksightReadingsOrCircle(setup).value().circle, 1, 1e-12);
  EXPECT_TRUE(GetCurrentSetupText(setup, false).startsWith("2D Stn:S, BS:A"));
}

TEST_F(StationSetup, TheInstrumentDisplayShowsTheCircleAsReadWithReducedDistances) {
  const CShotData face2 = station.Sight(job.Point("C").GetGridLocation(), true);
  instruments::SharedLibrarySettings().Update([](auto& settings) { settings.m_displayedShot = {}; });
  ASSERT_TRUE(setup.ApplyStationSetup(KnownPointBlock()));
  ASSERT_TRUE(ReduceShotForDisplay(setup, face2));
  CShotData reduced = face2;
  ASSERT_TRUE(setup.ReduceShot(reduced));
  const instruments::DisplayedShot shown = instruments::GetLibrarySettings().m_displayedShot;
  EXPECT_DOUBLE_EQ(shown.m_horizontalAngle, face2.m_horizontalAngle);
  EXPECT_DOUBLE_EQ(shown.m_zenithAngle, face2.m_zenithAngle);
  EXPECT_GT(shown.m_zenithAngle, kHalfTurn);
  EXPECT_DOUBLE_EQ(shown.m_horizontalDistance, reduced.m_horizontalDistance);
  EXPECT_DOUBLE_EQ(shown.m_verticalDistance, reduced.m_verticalDistance);
  EXPECT_DOUBLE_EQ(shown.m_slopeDistance, reduced.m_reducedSlopeDistance);
}

TEST_F(StationSetup, ARoutineOffersToSetUp) {
  struct Wizard : JobScreens {
    void RunStationSetupWizard() override { EXPECT_TRUE(GetJobDocument()->GetCurrentSetup().ApplyStationSetup(block)); }
    StationSetupParameterBlock block;
  } wizard;
  wizard.block = KnownPointBlock();
  job.SetScreens(&wizard);

  surveyor.ExpectMessage(TextId{3261}, DialogResult::No);
  EXPECT_FALSE(EnsureStationSetup(false));
  surveyor.ExpectMessage(TextId{3261}, DialogResult::Yes);
  EXPECT_FALSE(EnsureStationSetup(true));
  EXPECT_TRUE(EnsureStationSetup(true));
  job.SetScreens(nullptr);
}

TEST_F(StationSetup, TheForesightTargetComesBackEvenIfItWasRemoved) {
  CSmartTargetStore& targets = setup.GetTargetStore();
  CSmartTarget* pole = setup.GetCurrentTarget();
  CSmartTarget& tripod = targets.AddTarget({"Tripod", TargetTypes::Prism});
  CSmartTarget& mini = targets.AddTarget({"Mini", TargetTypes::Prism});
  setup.SetBacksightTarget("tripod");
  ASSERT_TRUE(targets.SelectTarget(&mini, false));
  {
    const BacksightTargetScope outer(setup);
    { const BacksightTargetScope inner(setup); }
    EXPECT_EQ(setup.GetCurrentTarget(), &tripod);
    EXPECT_FALSE(setup.BeginSecondKeyTarget());
  }
  EXPECT_EQ(setup.GetCurrentTarget(), &mini);
  {
    const BacksightTargetScope scope(setup);
    ASSERT_TRUE(targets.RemoveTarget(mini));
  }
  EXPECT_EQ(setup.GetCurrentTarget(), pole);
}

TEST_F(StationSetup, LevelSightsFindTheHeightTheyBuildOn) {
  const CDbId loop = JobLevelRecords(job).StoreLevelOpenLoop("Loop", job.Point("A").GetMetaDataId(), {});
  const auto store = [&](LevelSight direction, LevelShotType type, double height) -> const auto& {
    CSurveyFileRecordLevelingReduced sight;
    sight.m_LoopIdObserved = loop;
    sight.m_eBacksightOrForesight = direction;
    sight.m_eShotType = type;
    sight.m_ComputedHeightOfInstrument = sight.m_FSEL = height;
    return *job.FindRecord<CSurveyFileRecordLevelingReduced>(JobLevelRecords(job).StoreLevelingReduced(sight));
  };
  const auto& opening = store(LevelSight::Backsight, LevelShotType::ControlBenchMark, 105.2);
  const auto& sideshot = store(LevelSight::Foresight, LevelShotType::SideShot, 103.0);
  const auto& turn = store(LevelSight::Foresight, LevelShotType::TurningPoint, 104.4);
  const auto& next = store(LevelSight::Backsight, LevelShotType::TurningPoint, 106.0);

  const LevelLoopBook& loops = setup.GetLevelLoops();
  EXPECT_FALSE(IsSet(opening.m_FSEL));
  EXPECT_EQ(loops.GetPreviousForesightElevation(opening), 104);
  EXPECT_EQ(loops.GetPreviousHeightOfInstrument(sideshot), 105.2);
  EXPECT_EQ(loops.GetPreviousHeightOfInstrument(turn), 105.2);
  EXPECT_EQ(loops.GetPreviousForesightElevation(next), 104.4);
}

TEST_F(StationSetup, ARejectedLevelReadingIsKeptAsDeletedWithItsTarget) {
  CSurveyFileRecordLevelingObservation reading;
  reading.m_eMethod = LevelMethod::Trigonometric;
  const CDbId id = JobLevelRecords(job).StoreLevelingObservation(reading, setup.GetCurrentTarget(), true);
  job.Reopen();
  const auto* stored = job.FindRecord<CSurveyFileRecordLevelingObservation>(id);
  ASSERT_TRUE(stored && stored->IsDeleted());
  EXPECT_EQ(job.FindRecord<CSurveyFileRecordConventionalTarget>(stored->m_Target)->m_userHeightOfRod, 1.8);
}

}  // namespace
}  // namespace corvane
