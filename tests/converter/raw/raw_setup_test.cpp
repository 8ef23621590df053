/*
 * Builds small survey jobs with instrument setups, exports them to RAW and compares the record
 * lines, in order, with lines worked out by hand. Records refer to one another by id, so each is
 * added before the one that needs its id; then the job is saved and exported. The records hold
 * metres and radians, while the RAW text shows packed degrees. Lines that start with two hyphens
 * are comments, and deleted points and unused readings end up there.
 */
#include <gmock/gmock.h>

#include <numbers>

#include "raw_export.h"

namespace converter::test {
namespace {

using testing::ElementsAre;

// Two setups stand on 1 and a third on CROSS, so the test fixes where setup lines fall among the
// shots. Angles run clockwise from the backsight: point 2 is due north of 1, so the shot east to 9
// reads AR90 and the one west to C reads AR270.
TEST(RawSetups, SetupsComeBeforeTheirShotsWithTargetCommentsAndTraverseLines) {
  ExchangeJob job;
  job.AddUnits();
  job.AddProjection();
  const JobPoint one = job.AddKeyinPoint("1", 5000, 1000, 100);
  const JobPoint two = job.AddKeyinPoint("2", 5100, 1000, 101);
  auto& instrument = job.AddInstrument();
  // A two-dimensional setup oriented to north, with no shot of its own.
  auto& flat = job.AddAzimuthSetup(one, std::numbers::pi / 2, instrument);
  // With this flag the OC line has an empty elevation and LS gives zero heights. The azimuth pi/2,
  // counted counter-clockwise from east, is north and comes out as BS0.000000.
  flat.m_setupFlags |= SetupFlag::HorizontalOnly;
  auto& rod = job.AddTarget(1.5);

  // Level shots of 10 m: north, east, west; the point shot east is deleted, the one shot north then occupied.
  auto& setup = job.AddSetup(one, two, instrument);
  // The elevation 100.1 keeps the shot level: 100 of the station plus 1.6 for the instrument less
  // 1.5 for the rod.
  const JobPoint cross = job.AddPoint("CROSS", 5010, 1000, 100.1, "SS, corner");
  job.AddShotTo(setup, rod, cross);
  const JobPoint gone = job.AddPoint("9", 5000, 1010, 100.1);
  job.AddShotTo(setup, rod, gone);
  // The flag goes on the point and not on the shot, yet it is the shot's line that comes out with
  // hyphens in front.
  gone.metadata->SetRecordFlags(RecordFlag::Deleted);
  const JobPoint checked = job.AddPoint("C", 5000, 990, 100.1);
  job.AddShotTo(setup, rod, checked).m_classification = ObservationClassification::Check;
  const JobPoint anglesOnly = job.AddPoint("8", 4990, 1000, 100.1);
  // A shot without a slope distance gives no line at all, so point 8 appears nowhere below.
  job.AddShotTo(setup, rod, anglesOnly).m_slopeDistance = kUnset;

  // Looking back south from CROSS to 1 gives BS180. Point 30 lies east of CROSS at azimuth 90, and
  // 90 - 180 wraps to AR270.
  auto& next = job.AddSetup(cross, one, instrument);
  const JobPoint beyond = job.AddPoint("30", 5010, 1010, 100.2);
  job.AddShotTo(next, rod, beyond);
  job.Save();

  RawExport exported;
  ExportRaw(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  EXPECT_THAT(
      exported.RecordLines(),
      ElementsAre(
          "SP,PN1,N 5000.000000,E 1000.000000,EL100.000,--", "SP,PN2,N 5100.000000,E 1000.000000,EL101.000,--",
          // The setup without shots, written with the first target after it.
          "-- 2D Station Setup", "--Target Generic Prism: \"\", Prism Const.:0.0mm",
          "--Activating Total Station: Morwick M5, ",  //
          "OC,OP1,N 5000.000000,E 1000.000000,EL,--", "BK,OP1,BP0,BS0.000000,BC0.0000", "LS,HI0.000,HR0.000",
          // The setup of the shots.
          "--Target Generic Prism: \"\", HR:1.500 (1.500 + 0.000 Offset), Prism Const.:0.0mm",
          "OC,OP1,N 5000.000000,E 1000.000000,EL100.000000,--", "BK,OP1,BP2,BS0.000000,BC0.0000",
          "LS,HI1.600,HR1.500",  //
          "SS,OP1,FPCROSS,AR0.000000,ZE90.000000,SD10.000000,--SS, corner",
          "--SS,OP1,FP9,AR90.000000,ZE90.000000,SD10.000000,--", "OB,OP1,FPC,AR270.000000,ZE90.000000,SD10.000000,--",
          // The occupied sideshot comes back as a traverse line; only its code changes.
          "TR,OP1,FPCROSS,AR0.000000,ZE90.000000,SD10.000000,--SS, corner",
          "OC,OPCROSS,N 5010.000000,E 1000.000000,EL100.100000,--SS, corner", "BK,OPCROSS,BP1,BS180.000000,BC0.0000",
          "LS,HI1.600,HR1.500", "SS,OPCROSS,FP30,AR270.000000,ZE90.000000,SD10.000000,--"));
}

// The first shot loses its target and the second keeps one, so the export must skip a shot and
// still go on.
TEST(RawSetups, AShotWhoseTargetWasLostIsLeftOutWithItsPointNamed) {
  StationJob station;
  ExchangeJob& job = station.job;
  auto& setup = station.setup;
  auto& rod = station.rod;
  auto& shot = job.AddShotTo(setup, rod, job.AddPoint("3", 5010, 1000, 100));
  shot.m_targetRecord = CDbId(9999);
  job.AddShotTo(setup, rod, job.AddPoint("4", 5020, 1000, 100));
  job.Save();
  RawExport exported;
  ExportRaw(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  const QStringList lines = exported.RecordLines();
  EXPECT_FALSE(lines.filter(",FP4,").isEmpty()) << lines.join('\n').toStdString();
  // The pattern would also match a line commented out with hyphens, so the shot must be absent
  // altogether.
  EXPECT_TRUE(lines.filter(",FP3,").isEmpty());
}

// The setup holds ids of resection points, these hold ids of sets, and the sets hold ids of
// readings, so the records are made from the readings up. The SP line of the station found follows
// its RS lines.
TEST(RawSetups, AResectionGivesItsReadingsAndTheStationFound) {
  ExchangeJob job;
  job.AddUnits();
  job.AddProjection();
  const JobPoint north = job.AddKeyinPoint("N1", 5100, 1000, 100);
  const JobPoint east = job.AddKeyinPoint("E1", 5000, 1100, 100);
  auto& instrument = job.AddInstrument();
  auto& rod = job.AddTarget(1.6);
  const JobPoint station = job.AddPoint("ST", 5000, 1000, 100, "Resected");
  CSurveyFileRecordStationSetup setup;
  setup.m_occupyPoint = station.Id();
  setup.m_instrument = instrument.GetId();
  // Instrument and rod are both 1.6 high, so level readings put the station at the elevation of
  // its targets, 100.
  setup.m_heightOfInstrumentMeasured = 1.6;
  setup.m_setupFlags = SetupFlag::Resection;
  // Level readings of 100 m: north with angles and distance, east with its distance left out of the solution, and a
  // rejected set.
  const auto addSet = [&](double circle, RepetitionFlags used) {
    CSurveyFileRecordRepetitionObservation reading;
    reading.m_targetRecord = rod.GetId();
    reading.m_shotType = RepetitionShotType::ForesightFace1;
    reading.m_angleRight = circle;
    reading.m_zenithAngle = std::numbers::pi / 2;
    reading.m_slopeDistance = 100;
    CSurveyFileRecordRepetitionSet set;
    // The flags say which readings of a set count. In an RS line a reading whose flag is missing
    // is left empty, and a set with no flags at all is also commented out.
    set.m_repetitionFlags = used;
    set.m_observationList.push_back(job.Add(reading).GetId());
    return job.Add(set).GetId();
  };
  const RepetitionFlags all =
      RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles | RepetitionFlag::Distances;
  CSurveyFileRecordResectionPoint toNorth;
  toNorth.m_Point = north.Id();
  toNorth.m_Sets = {addSet(0, all)};
  CSurveyFileRecordResectionPoint toEast;
  toEast.m_Point = east.Id();
  toEast.m_Sets = {addSet(std::numbers::pi / 2, RepetitionFlag::HorizontalAngles | RepetitionFlag::Distances),
                   addSet(std::numbers::pi / 2, {})};
  setup.m_resectionPoints = {job.Add(toNorth).GetId(), job.Add(toEast).GetId()};
  job.Add(setup);
  job.Save();

  RawExport exported;
  ExportRaw(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  EXPECT_THAT(exported.RecordLines().mid(2),
              ElementsAre("--Target Generic Prism: \"\", HR:1.600 (1.600 + 0.000 Offset), Prism Const.:0.0mm",
                          "--Activating Total Station: Morwick M5, ",  //
                          "RS,PNN1,CR0.000000,ZE90.000000,SD100.000000",
                          "RS,PNE1,CR90.000000,ZE,SD100.000000",  //
                          "--RS,PNE1,CR,ZE,SD", "SP,PNST,N 5000.000000,E 1000.000000,EL100.000000,--Resected"));
}

TEST(RawSetups, AShotFromTwoEndsGivesItsSetsAndATraverseLine) {
  StationJob station;
  ExchangeJob& job = station.job;
  auto& setup = station.setup;
  auto& rod = station.rod;
  constexpr double kPi = std::numbers::pi;
  // The two readings yield one BD and one FD line but a single ZD and SD. Unlike in the resection,
  // the missing zenith flag leaves the ZD line of set 1 in place; only the set with no flags is
  // commented out, and it keeps its values.
  const auto addSet = [&](RepetitionFlags used) {
    return station.AddSet(used, {{RepetitionShotType::BacksightFace1, 0, kPi / 2, 10},
                                 {RepetitionShotType::ForesightFace1, kPi / 2, kPi / 2, 10}});
  };
  CSurveyFileRecordShootFromTwoEnds twoEnds;
  twoEnds.m_setup = setup.GetId();
  twoEnds.m_PreTraverseSets = {addSet(RepetitionFlag::HorizontalAngles | RepetitionFlag::Distances), addSet({})};
  const JobPoint leg = job.AddPoint("T2", 5000, 1010, 100.1, "Next station");
  auto& shot = job.AddShotTo(setup, rod, leg);
  shot.m_classification = ObservationClassification::MeanOfTwoEnds;
  twoEnds.m_finalShot = shot.GetId();
  job.Add(twoEnds);
  job.Save();

  RawExport exported;
  ExportRaw(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  EXPECT_THAT(exported.RecordLines().mid(7),
              ElementsAre("RD,BD 1:0.000000", "RD,FD 1:90.000000", "RD,ZD 1:90.000000", "MD,SD 1:10.000000",
                          "--RD,BD 2:0.000000", "--RD,FD 2:90.000000", "--RD,ZD 2:90.000000", "--MD,SD 2:10.000000",
                          "TR,OP1,FPT2,AR90.000000,ZE90.000000,SD10.000000,--Next station"));
}

TEST(RawSetups, ARepetitionGivesItsReadingsBySetThenTheMeanShot) {
  StationJob station;
  ExchangeJob& job = station.job;
  auto& setup = station.setup;
  auto& rod = station.rod;
  constexpr double kPi = std::numbers::pi;
  const StationJob::SetReading backsight{RepetitionShotType::BacksightFace1, 0, kPi / 2, 10};
  const StationJob::SetReading faceOne{RepetitionShotType::ForesightFace1, kPi / 2, kPi / 2, 10};
  // Face two sees the same direction as faceOne with the circle at 90 + 180 = 270 and the zenith
  // angle at 360 - 90 = 270.
  const StationJob::SetReading faceTwo{RepetitionShotType::ForesightFace2, 3 * kPi / 2, 3 * kPi / 2, 10};
  CSurveyFileRecordRepetitionStore store;
  store.m_setup = setup.GetId();
  // Set 1 has no distance flag, yet its SD lines appear uncommented. Set 2 has no flags, so
  // hyphens go before all its lines, RF included.
  store.m_setList = {
      station.AddSet(RepetitionFlag::HorizontalAngles | RepetitionFlag::ZenithAngles, {backsight, faceOne, faceTwo}),
      station.AddSet({}, {backsight, faceOne})};
  const JobPoint point = job.AddPoint("R1", 5000, 1010, 100.1);
  auto& mean = job.AddShotTo(setup, rod, point);
  mean.m_classification = ObservationClassification::MeanTurnedAngle;
  store.m_finalShot = mean.GetId();
  CSurveyFileRecordRepetitionRadial radial;
  radial.m_storeList = {job.Add(store).GetId()};
  job.Add(radial);
  job.Save();

  RawExport exported;
  ExportRaw(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  const QString foresight = "RF,OP1,FPR1,AR90.000000,ZE90.000000,SD10.000000,HR1.500,--";
  EXPECT_THAT(exported.RecordLines().mid(7),
              ElementsAre("RD,BD 1:0.000000", "RD,FD 1:90.000000", "RD,ZD 1:90.000000", "MD,SD 1:10.000000", foresight,
                          "RD,FV 1:270.000000", "RD,ZV 1:270.000000", "MD,SD 1:10.000000",
                          "RF,OP1,FPR1,AR270.000000,ZE270.000000,SD10.000000,HR1.500,--",  //
                          "--RD,BD 2:0.000000", "--RD,FD 2:90.000000", "--RD,ZD 2:90.000000", "--MD,SD 2:10.000000",
                          "--" + foresight, "SS,OP1,FPR1,AR90.000000,ZE90.000000,SD10.000000,--"));
}

}  // namespace
}  // namespace converter::test
