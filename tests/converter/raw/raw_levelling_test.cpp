/*
 * Checks the RAW lines and messages for levelling: whole loops with their sights and closes, and a
 * stakeout by elevation alone. A raw reading is stored first, then the reduced sight that lists
 * it, and the sight names its loop. The loop test works in feet while the job holds metres, so its
 * lengths are given as feet times a factor and are expected back as round numbers.
 */
#include <gmock/gmock.h>

#include "raw_export.h"

namespace converter::test {
namespace {

using testing::ElementsAre;
using testing::MatchesRegex;

constexpr double kFoot = 0.3048;

/// A raw reading of the given method, and the reduced sight that lists it.
CSurveyFileRecordLevelingReduced& AddSight(ExchangeJob& job, const CSurveyFileRecordLevelingObservation& reading,
                                           CSurveyFileRecordLevelingReduced sight) {
  // `sight` is a copy, so the caller can pass the same sight again with another reading, and each
  // record added lists just its own.
  sight.m_ObservationList.push_back(job.Add(reading).GetId());
  return job.Add(sight);
}

// L1 has a three-wire backsight, a single-wire foresight, a foresight whose reading has an unknown
// method, and a close. L2 is closed with no sight at all. Neither flaw stops the conversion; each
// gives a message.
TEST(RawLevelling, ALoopGivesItsReadingsSightsAndClose) {
  ExchangeJob job;
  job.AddUnits(DistanceUnit::InternationalFeet);
  job.AddProjection();
  const JobPoint benchmark = job.AddKeyinPoint("BM1", 5000, 1000, 100 * kFoot);
  CSurveyFileRecordLeveling_LL_LevelOpenLoop loop;
  loop.m_NA_LoopName = "L1";
  loop.m_PN_LoopOpen_CBM_Id = benchmark.Id();
  loop.m_Description = "Morning";
  const CDbId loopId = job.Add(loop).GetId();

  CSurveyFileRecordLevelingObservation threeWire;
  threeWire.m_eMethod = LevelMethod::ThreeWire;
  // The three wires come back in feet as UW2.000, CW1.500 and LW1.000.
  threeWire.SetThreeWireReading(2 * kFoot, 1.5 * kFoot, 1 * kFoot, 100);
  CSurveyFileRecordLevelingReduced backsight;
  backsight.m_LoopIdObserved = loopId;
  backsight.m_eBacksightOrForesight = LevelSight::Backsight;
  backsight.m_PointObserved = benchmark.Id();
  backsight.m_eShotType = LevelShotType::ControlBenchMark;
  backsight.m_VD = 1.5 * kFoot;
  backsight.m_BSEL = 100 * kFoot;
  // Benchmark elevation plus reading: 100 + 1.5 = 101.5 ft. The foresight of 3 ft below leads from
  // it to 101.5 - 3 = 98.5 ft, which the LC line repeats as the closing elevation.
  backsight.m_ComputedHeightOfInstrument = 101.5 * kFoot;
  backsight.m_HD_BS = 100 * kFoot;
  AddSight(job, threeWire, backsight);

  CSurveyFileRecordLevelingObservation singleWire;
  singleWire.m_eMethod = LevelMethod::SingleWire;
  singleWire.SetSingleWireReading(3 * kFoot);
  // No observed point is set, so PN is empty in the LF lines of the foresights.
  CSurveyFileRecordLevelingReduced foresight;
  foresight.m_LoopIdObserved = loopId;
  foresight.m_eBacksightOrForesight = LevelSight::Foresight;
  foresight.m_eShotType = LevelShotType::TurningPoint;
  foresight.m_VD = 3 * kFoot;
  foresight.m_FSEL = 98.5 * kFoot;
  foresight.m_HD_FS = 100 * kFoot;
  // The backsight has no such value, and its line shows ---.--- instead.
  foresight.m_ComputedWorstResidual = 0.001;
  AddSight(job, singleWire, foresight);

  CSurveyFileRecordLevelingObservation unknown;
  unknown.m_eMethod = static_cast<LevelMethod>(7);
  // Keeps the id of the reading and not that of the sight, because the message names the reading's
  // record. The sight has one observation only, so the first is the right one.
  const CDbId unknownId = AddSight(job, unknown, foresight).m_ObservationList.front();

  CSurveyFileRecordLeveling_LC_LevelCloseLoop close;
  close.m_LoopIdClosed = loopId;
  close.m_ClosedOnPoint = benchmark.Id();
  job.Add(close);

  // A second loop, closed before any foresight.
  loop.m_NA_LoopName = "L2";
  // `loop` and `close` are used again under the new name and id. L2 has no foresight to take a
  // closing elevation from, so its LL line is written but no LC line.
  close.m_LoopIdClosed = job.Add(loop).GetId();
  const CDbId earlyClose = job.Add(close).GetId();
  job.Save();

  RawExport exported;
  ExportRaw(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  // Exactly these two messages are expected, in the order of the records they concern.
  EXPECT_THAT(exported.messages,
              ElementsAre("Unknown observation method of Level Raw Observ: record " +
                              QString::number(unknownId.GetNumber()) + " !",
                          "No last foresight reduced observation record before level close: record " +
                              QString::number(earlyClose.GetNumber()) + " !"));
  // The test sets no date or time, so only their form is matched. The closing -- is followed by
  // the description, "Morning" for LL and nothing for LC.
  const auto when = std::string(",DT[0-9]{2}-[0-9]{2}-[0-9]{4},TM[0-9]{2}:[0-9]{2}:[0-9]{2},--");
  std::vector<std::string> lines;
  for (const QString& line : exported.RecordLines().mid(1)) lines.push_back(line.toStdString());
  EXPECT_THAT(lines, ElementsAre(MatchesRegex("LL,NAL1,PNBM1,EL100\\.000000" + when + "Morning"),
                                 "LB,NAL1,BF0,LM0,UW2.000,CW1.500,LW1.000,BE100.000", "LF,NAL1,BF0,PNBM1,FY5,--",
                                 "--BS Worst Residual: ---.---",
                                 "--BS to Control Benchmark Point:BM1 BS EL:100.000 VD:1.500 HI:101.500 HD:100.000",
                                 "LB,NAL1,BF1,LM1,CW3.000", "LF,NAL1,BF1,PN,FY0,--", "--FS Worst Residual: 0.001000",
                                 "--FS to Turning Point: VD:3.000 EL:98.500 HD:100.000",
                                 // The reading of no known method is left out; its sight is still written.
                                 "LF,NAL1,BF1,PN,FY0,--", "--FS Worst Residual: 0.001000",
                                 "--FS to Turning Point: VD:3.000 EL:98.500 HD:100.000",
                                 MatchesRegex("LC,NAL1,PNBM1,EL98\\.500000" + when),
                                 MatchesRegex("LL,NAL2,PNBM1,EL100\\.000000" + when + "Morning")));
}

// A point with an elevation alone gives its line no north or east, which a reader would take for the origin.
TEST(RawLevelling, AStakedElevationGivesNoPosition) {
  ExchangeJob job;
  job.AddUnits();
  job.AddProjection();
  const JobPoint design = job.AddKeyinPoint("D1", kUnset, kUnset, 100.1, "Slab");
  const JobPoint staked = job.AddKeyinPoint("S1", kUnset, kUnset, 100.095);
  CSurveyFileRecordLevelingReduced shot;
  shot.m_eBacksightOrForesight = LevelSight::Foresight;
  shot.m_PointObserved = staked.Id();
  shot.m_FSEL = 100.095;
  CSurveyFileRecordStakeoutLevelPoint stakeout;
  // The shot belongs to no loop; the stakeout finds it by its id.
  stakeout.m_AsStakedObservation = job.Add(shot).GetId();
  stakeout.m_DesignPointId = design.Id();
  stakeout.m_DesignElevation = 100.1;
  // Design less staked elevation: 100.1 - 100.095 = 0.005.
  stakeout.m_DeltaElevation = 0.005;
  job.Add(stakeout);
  job.Save();

  RawExport exported;
  ExportRaw(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  const QStringList lines = exported.RecordLines();
  // Looks for single lines anywhere in the file, so other lines and their order are left open.
  EXPECT_TRUE(lines.contains("SP,PNS1,N 0.000000,E 0.000000,EL100.095000,--")) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.contains("DE,PND1,N 0.000000,E 0.000000,EL100.100,--Slab")) << lines.join('\n').toStdString();
}

}  // namespace
}  // namespace converter::test
