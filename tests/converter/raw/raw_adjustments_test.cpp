/*
 * Checks the lines that the RAW export writes for adjustments and for dual-prism offsets. Each
 * test builds a job in memory through ExchangeJob, saves it, exports it with ExportRaw and
 * compares the record lines in order. Records refer to one another by id, so a record has to be
 * added before another can name it. The order of adding also shows in the expected output.
 */
#include <gmock/gmock.h>

#include <numbers>

#include "raw_export.h"

namespace converter::test {
namespace {

using testing::ElementsAre;

// Gives the id of the record that supplied the point's horizontal position. The traverse's sets
// hold such record ids, not the ids of the points, and the export has to find the point names from
// them.
CDbId KeyinOf(const JobPoint& point) {
  return point.reduction->m_horizontalSource;
}

TEST(RawAdjustments, AdjustmentsNameThePointsTheyMovedAndLevellingGivesAdjustedPoints) {
  ExchangeJob job;
  job.AddUnits();
  job.AddProjection();
  const JobPoint a = job.AddKeyinPoint("A", 5000, 1000, 100);
  // The hyphen is not kept in the export: the name comes out as B_2.
  const JobPoint b = job.AddKeyinPoint("B-2", 5001, 1001, 101);
  const JobPoint c = job.AddKeyinPoint("C", 5002, 1002, 102, "Nail");
  job.AddFeature(c, "BM");

  CSurveyFileRecordAdjustments traverse;
  traverse.m_AdjustType = AdjustmentType::Traverse;
  traverse.m_AdjustedSet = {KeyinOf(a), KeyinOf(b), KeyinOf(c)};
  // No record has the id 9999, so the replaced list names A alone.
  traverse.m_ReplacedSet = {KeyinOf(a), CDbId(9999)};
  const auto& added = job.Add(traverse);
  // The note is tied to the adjustment, so its text follows the adjustment's heading.
  job.AddNote("Closed to 4 mm", added.GetId());

  CSurveyFileRecordVerticalKeyinPoint level;
  level.m_metaData = c.Id();
  // Differs from the point's own 102 on purpose: the AP line is expected to give EL102.000, the
  // elevation of the point.
  level.m_Elevation = 102.004;
  // A benchmark with an elevation alone has no north or east to give.
  const JobPoint benchmark = job.AddKeyinPoint("BM", kUnset, kUnset, 98.5);
  CSurveyFileRecordVerticalKeyinPoint benchmarkLevel;
  benchmarkLevel.m_metaData = benchmark.Id();
  benchmarkLevel.m_Elevation = 98.5;
  CSurveyFileRecordAdjustments levelling;
  levelling.m_AdjustType = AdjustmentType::LevelLoop;
  // Levelling names its points through vertical key-ins, whose m_metaData leads to the point. Each
  // gives an AP line before the closing list of names.
  levelling.m_AdjustedSet = {job.Add(level).GetId(), job.Add(benchmarkLevel).GetId()};
  job.Add(levelling);
  // An adjustment left at its defaults, without a type or points set here, must not stop the
  // export.
  job.Add(CSurveyFileRecordAdjustments{});
  job.Save();

  RawExport exported;
  ExportRaw(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  // Skips what comes before the first adjustment. BM shows the two ways of writing a missing
  // position: empty N and E in its SP line, but zeros in its AP line.
  EXPECT_THAT(exported.RecordLines().mid(5),
              ElementsAre("--Adjustment: Traverse", "--Closed to 4 mm", "--Point(s) adjusted: A, B_2, C",
                          "--Point(s) replaced: A", "SP,PNBM,N ,E ,EL98.500,--",  //
                          "--Adjustment: Leveling", "AP,PNC,N 5002.000000,E 1002.000000,EL102.000,--BM", "FC,PNC,FNBM",
                          "--Nail", "AP,PNBM,N 0.000000,E 0.000000,EL98.500,--", "--Point(s) adjusted: C, BM",  //
                          "--"));
}

TEST(RawAdjustments, DualPrismOffsetsGiveTheirShotsInTheFlaggedOrder) {
  ExchangeJob job;
  job.AddUnits();
  job.AddProjection();
  job.AddKeyinPoint("1", 5000, 1000, 100);
  auto& rodA = job.AddTarget(2.0);
  auto& rodB = job.AddTarget(1.2);
  CSurveyFileRecordRepetitionObservation shotA;
  shotA.m_targetRecord = rodA.GetId();
  shotA.m_angleRight = 0;
  shotA.m_zenithAngle = std::numbers::pi / 2;
  shotA.m_slopeDistance = 20;
  // Copies the angles of the first shot, so the two readings differ just in target and slope
  // distance.
  CSurveyFileRecordRepetitionObservation shotB = shotA;
  shotB.m_targetRecord = rodB.GetId();
  shotB.m_slopeDistance = 20.5;
  const CDbId a = job.Add(shotA).GetId();
  const CDbId b = job.Add(shotB).GetId();
  // Flag 1 puts prism A first and flag 2 prism B; with 0 the point is written without its shots.
  // The target height is given for the prism that comes first.
  for (const auto& [name, flags] : {std::pair{"D1", 1}, std::pair{"D2", 2}, std::pair{"D3", 0}}) {
    const JobPoint point = job.AddPoint(name, 5020, 1000, 99.5, "Corner");
    CSurveyFileRecordConventionalDualPrismOffset offset;
    offset.m_PrismAObservation = a;
    offset.m_PrismBObservation = b;
    offset.m_PointMetaData = point.Id();
    offset.m_DualPrismOffsetFlags = DualPrismFlags::fromInt(flags);
    // Makes the offset the source of the point's position, which is what brings out the prism
    // comments ahead of D1 and D2.
    ExchangeJob::SetSource(point, job.Add(offset));
  }
  // Another record has since given this one's point its position.
  const JobPoint moved = job.AddKeyinPoint("D4", 5020, 1000, 99.5);
  CSurveyFileRecordConventionalDualPrismOffset superseded;
  superseded.m_PrismAObservation = a;
  superseded.m_PrismBObservation = b;
  superseded.m_PointMetaData = moved.Id();
  // Without SetSource, D4 keeps its key-in as source and gives a plain SP line with no trace of
  // the offset.
  job.Add(superseded);
  // A point with an elevation alone still gives its north and east as numbers.
  const JobPoint level = job.AddPoint("D5", kUnset, kUnset, 99.5, "Corner");
  CSurveyFileRecordConventionalDualPrismOffset levelOnly;
  levelOnly.m_PrismAObservation = a;
  levelOnly.m_PrismBObservation = b;
  levelOnly.m_PointMetaData = level.Id();
  ExchangeJob::SetSource(level, job.Add(levelOnly));
  job.Save();

  RawExport exported;
  ExportRaw(job, exported);
  ASSERT_TRUE(exported.written) << exported.messages.join('\n').toStdString();
  // D5 gets N 0.000000 and E 0.000000, unlike the keyed-in benchmark of the test above, whose SP
  // line leaves both empty.
  EXPECT_THAT(exported.RecordLines().mid(1),
              ElementsAre("--Dual Prism - Prism A:AR0.000000,ZE90.000000,SD20.000000", "-- HR to Prism A: 2.000",
                          "--Dual Prism - Prism B:AR0.000000,ZE90.000000,SD20.500000",
                          "SP,PND1,N 5020.000000,E 1000.000000,EL99.500,--Corner",
                          "--Dual Prism - Prism B:AR0.000000,ZE90.000000,SD20.500000", "-- HR to Prism B: 1.200",
                          "--Dual Prism - Prism A:AR0.000000,ZE90.000000,SD20.000000",
                          "SP,PND2,N 5020.000000,E 1000.000000,EL99.500,--Corner",
                          "SP,PND3,N 5020.000000,E 1000.000000,EL99.500,--Corner",
                          "SP,PND4,N 5020.000000,E 1000.000000,EL99.500,--",
                          "SP,PND5,N 0.000000,E 0.000000,EL99.500,--Corner"));
}

}  // namespace
}  // namespace converter::test
