/*
 * Checks the text lines that tell where a point's position and elevation came from, each written
 * as label, value and unit between bars. The tests put points, observations or setup records into
 * a job, call either the whole report or a function that adds the lines of one kind of source, and
 * read the outcome with Take. Tests that change stored points or observations reopen the job
 * before asking for the whole report, so that it is built from what was written. Several cases
 * leave out a linked record to fix how much is still said without it.
 */
#include "corvane/document/derivation_report.h"

#include "corvane/document/job_point_store.h"
#include "corvane/format/format_settings.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/result_texts.h"
#include "corvane/setup/results/result_lines.h"
#include "support/program/job_builder.h"
#include "support/program/station_job.h"

namespace corvane {
namespace {

using testing::ElementsAre;

TEST(DerivationReport, FollowsThePositionAndTheElevationToTheirRecords) {
  // The expected text depends on this order. Points are given as east, north and elevation, so
  // {10, 20, 30} comes out as northing 20 first and easting 10 after it.
  SetCoordinateDisplayOrder(CoordinateDisplayOrder::NorthEast);
  JobBuilder job;
  CPointRecord& point = job.AddPoint("1", {10, 20, 30});
  ResultLines lines{job.GetCurrentSetup().GetGroundValues()};
  AddPointDerivationReport(job, lines, &point);
  EXPECT_THAT(Take(lines), ElementsAre("Type|In the job|", "Position:||", "Source|Grid Keyed-in point|",
                                       "Method|Normal|", "||", "Position|Keyed-in point|", "Method|Normal|", "Grid||",
                                       "Northing|20.000|m", "Easting|10.000|m", "Elevation|30.000|m"));

  // The point keeps its keyed-in position but takes an elevation of 50 from a second record. Its
  // two sources now differ, which is what brings a vertical part into the report.
  ASSERT_TRUE(JobPointStore(job).ResolveExistingPoint(point, CNewVerticalKeyinPoint(job, "1", {}, 50), false, true));
  job.Reopen();
  // The point is looked up again by name, since the reference taken above dates from before the
  // job was reopened.
  AddPointDerivationReport(job, lines, &job.Point("1"));
  const QStringList report = Take(lines);
  ASSERT_GE(report.size(), 17);
  // The vertical source comes straight after the four lines on type and position. The third line
  // is compared with itself, so its wording is left open and just the two before it are fixed.
  EXPECT_EQ(report.mid(4, 3), (QStringList{"Vertical:||", "Source|Keyed-in elevation|", report[6]}));
  // The last section belongs to the vertical record: it shows 50, not the 30 that the point was
  // first keyed in with.
  EXPECT_EQ(report.mid(report.size() - 3), (QStringList{"||", "Vertical|Keyed-in point|", "Elevation|50.000|m"}));
}

TEST(DerivationReport, APointOutsideTheJobSaysSoAndNoMore) {
  const JobBuilder job;
  ResultLines lines{job.GetCurrentSetup().GetGroundValues()};
  lines.AddLine("Earlier");
  // A null point still clears the collection: the line added before is gone, and nothing takes its
  // place.
  AddPointDerivationReport(job, lines, nullptr);
  EXPECT_TRUE(lines.GetCache().empty());
  // This record has a name and coordinates but was not added to the job, and neither shows up in
  // the two lines expected.
  const CTemporaryPointRecord point("P", "", {1, 2, 3});
  AddPointDerivationReport(job, lines, &point);
  EXPECT_THAT(Take(lines), ElementsAre("Type|Not in the job|", "Method|Not in the job|"));
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

using testing::IsSupersetOf;

// Each test starts with the instrument on point 1 at east 5000, north 2000, elevation 100. The
// angles and distances expected below all follow from that mark.
class ConventionalSource : public testing::Test {
 protected:
  ConventionalSource() {
    SetCoordinateDisplayOrder(CoordinateDisplayOrder::NorthEast);
    job.AddPoint("1", {5000, 2000, 100});
    job.Occupy("1");
  }

  // Works just for points that were shot: the cast to a reference throws std::bad_cast when the
  // horizontal source is another kind of record.
  const CSurveyFileRecordConventionalObservation& Observation(const QString& name) const {
    return dynamic_cast<const CSurveyFileRecordConventionalObservation&>(*job.Point(name).GetHorizontalSourceRecord());
  }

  StationJob job;
  ResultLines lines{job.GetCurrentSetup().GetGroundValues()};
};

TEST_F(ConventionalSource, AnObservationIsShownAsTheInstrumentShowedItOnEitherFace) {
  // The sight runs at 36°52'12" from a circle that reads 14°19'26" on north, and rises by 2.75 m over 50 m.
  const CLocation mark{5030, 2040, 102.5};
  // The mark lies 30 m east and 40 m north, hence 50 m away. The rise is 2.5 m between the marks
  // plus 1.8 m of target height less 1.55 m of instrument height, which gives 2.75 m. The circle
  // shows 14°19'26" + 36°52'12" = 51°11'38", and the slope distance is the root of 50² + 2.75²,
  // 50.076 m.
  job.Shoot("2", mark);
  // Aim hands back a new point that still has to be stored, which leaves room to turn its shot to
  // the second face first.
  CNewTrssPoint reversed = job.Aim("3", mark);
  reversed.m_shot = StationJob::OnFace2(reversed.m_shot);
  ASSERT_TRUE(JobPointStore(job).StorePoint(reversed));
  job.Reopen();

  AddPointDerivationReport(job, lines, &job.Point("2"));
  const QStringList face1 = Take(lines);
  EXPECT_THAT(face1, IsSupersetOf({"Position|Observation|", "Classification|Normal|", "Horizontal angle|51°11'38\"|",
                                   "Zenith angle|86°51'07\"|", "Slope distance|50.076|m", "Target|Prism|", "Name|Pole|",
                                   "Target height|1.800|m", "Occupied point|1|", "Instrument height|1.550|m"}));
  AddPointDerivationReport(job, lines, &job.Point("3"));
  // On face 2 the circle reads half a turn more, 51°11'38" + 180° = 231°11'38", and the zenith
  // angle is the rest of the full turn, 360° - 86°51'07" = 273°08'53". The distance stays the
  // same.
  EXPECT_THAT(Take(lines),
              IsSupersetOf({"Horizontal angle|231°11'38\"|", "Zenith angle|273°08'53\"|", "Slope distance|50.076|m"}));
}

// The report names a classification as it names it alone, not as the point's method does: a mean of sets by its
// repetitions, and a matched pair not at all, though its line stands.
TEST_F(ConventionalSource, AnObservationsClassificationIsNamedAsTheReportNamesIt) {
  const std::pair<ObservationClassification, QString> cases[] = {
      {ObservationClassification::MeanTurnedAngle, "Classification|Repetition|"},
      {ObservationClassification::MatchedPair, "Classification||"},
      {ObservationClassification::MeanOfTwoEnds, "Classification|Shoot from Two Ends|"},
  };
  for (int index = 0; const auto& [classification, line] : cases) {
    // The index grows here, before the coordinates below use it: the first case is point 2 at east
    // 5031, the next point 3 at 5032. The second loop counts the same way to find the points
    // again.
    const QString name = QString::number(2 + index++);
    job.Shoot(name, {5030.0 + index, 2040, 102.5});
    auto* observation =
        dynamic_cast<CSurveyFileRecordConventionalObservation*>(job.Point(name).GetHorizontalSourceRecord());
    ASSERT_NE(observation, nullptr) << name.toStdString();
    observation->m_classification = classification;
    // The classification is changed on the record in memory, so it has to be written back before
    // the job is reopened, or the report would not see it.
    ASSERT_TRUE(job.WriteRecords({observation}));
  }
  job.Reopen();

  for (int index = 0; const auto& [classification, line] : cases) {
    AddPointDerivationReport(job, lines, &job.Point(QString::number(2 + index++)));
    const QStringList report = Take(lines);
    // The classification is expected right below the line that names the source, so that line is
    // searched for instead of relying on a fixed index.
    const qsizetype observationLine = report.indexOf("Position|Observation|");
    ASSERT_GE(observationLine, 0) << line.toStdString();
    ASSERT_LT(observationLine + 1, report.size());
    EXPECT_EQ(report[observationLine + 1], line);
    EXPECT_TRUE(report.contains("Target|Prism|")) << line.toStdString();
  }
}

TEST_F(ConventionalSource, TapesAreNamedByTheirSides) {
  job.Shoot("2", {5030, 2040, 102.5});
  // A real shot supplies the setup, the target and the measurements, so that the links in the
  // offset lead to records in the job.
  const auto& observation = Observation("2");
  CSurveyFileRecordConventionalOffsetDist offset;
  offset.m_Setup = observation.m_setupRecord;
  offset.m_TargetRecord = observation.m_targetRecord;
  offset.m_AngleRight = observation.m_angleRight;
  offset.m_ZenithAngle = observation.m_zenithAngle;
  offset.m_SlopeDistance = observation.m_slopeDistance;
  // The sign of each tape picks the word and the value is shown without it: 1.5 reads as out 1.500
  // and -0.25 as down 0.250. A tape of zero is still listed, here under left.
  offset.m_TapeInOut = 1.5;
  offset.m_TapeRightLeft = 0;
  offset.m_TapeUpDown = -0.25;
  AddOffsetDistanceSourceLines(job, lines, &offset);
  const QStringList report = Take(lines);
  ASSERT_GE(report.size(), 8);
  EXPECT_EQ(report.mid(0, 2), (QStringList{"Position|Distance offset|", "Classification|Normal|"}));
  EXPECT_EQ(report.mid(5, 3), (QStringList{"Out|1.500|m", "Left|0.000|m", "Down|0.250|m"}));

  // Without its setup, an offset says only what it is.
  offset.m_Setup = CDbId();
  AddOffsetDistanceSourceLines(job, lines, &offset);
  EXPECT_EQ(Take(lines), (QStringList{"Position|Distance offset|", "Classification|Normal|"}));
}

TEST_F(ConventionalSource, ADualPrismOffsetWithoutBothPrismsShowsNothing) {
  job.Shoot("2", {5030, 2040, 102.5});
  CSurveyFileRecordConventionalDualPrismOffset offset;
  // The setup is in place and just the two prisms are lacking. Unlike the distance offset, this
  // source then leaves out even its heading.
  offset.m_setup = Observation("2").m_setupRecord;
  AddDualPrismOffsetSourceLines(job, lines, &offset);
  EXPECT_TRUE(lines.GetCache().empty());
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST(GnssSource, ADistanceDistanceOffsetNamesBothPointsAndItsIntersection) {
  JobBuilder job;
  CSurveyFileRecordGpsDistDistOffset offset;
  // With one reference point set and the other still unset, the heading is all that is written,
  // although the first point's measurements are there.
  offset.m_ReferencePoint1 = job.AddPoint("A", {0, 0, 0}).GetMetaDataId();
  offset.m_SlopeDistance1 = 12.5;
  offset.m_LaserHI1 = 1.2;
  ResultLines lines{job.GetCurrentSetup().GetGroundValues()};
  AddGpsDistDistOffsetSourceLines(job, lines, &offset);
  EXPECT_EQ(Take(lines), QStringList{"Position:|GNSS offset|"});

  offset.m_ReferencePoint2 = job.AddPoint("B", {10, 0, 0}).GetMetaDataId();
  AddGpsDistDistOffsetSourceLines(job, lines, &offset);
  const QStringList report = Take(lines);
  // One heading, six lines for each of the two points and one for the solution make 14, which puts
  // the second point at index 1 + 6 = 7. The zenith angle was not set and shows as dashes without
  // a unit.
  ASSERT_EQ(report.size(), 14);
  EXPECT_EQ(report.mid(0, 5), (QStringList{"Position:|GNSS offset|", "Point 1:|A|", "Measurement 1:||",
                                           "  Slope distance:|12.500|m", "  Zenith angle:|---|"}));
  EXPECT_EQ(report[5], "  Laser height:|1.200|m");
  EXPECT_EQ(report[7], "Point 2:|B|");
  EXPECT_EQ(report.back(), "Solution:|Intersection 1|");
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

class SetupSource : public testing::Test {
 protected:
  /// A resection point record for the point, or for a point that is not in the job.
  CDbId Known(const CPointRecord* point, ResectionPointFlags use) {
    // Adds the record to the job and returns its id, which is how a setup refers to its known
    // points. The id 900000 stands for a point that cannot be found.
    CSurveyFileRecordResectionPoint known;
    known.m_Point = point ? point->GetMetaDataId() : CDbId(900000);
    known.m_PointFlags = use;
    return job.Add(std::move(known)).GetId();
  }

  JobBuilder job;
  ResultLines lines{job.GetCurrentSetup().GetGroundValues()};
};

TEST_F(SetupSource, AResectionListsItsKnownPointsAndWhatEachGave) {
  CSurveyFileRecordStationSetup setup;
  setup.m_setupFlags = SetupFlag::Resection;
  // The second id has no record in the job. It counts towards the five known points but gets no
  // row, and the points after it are still listed.
  setup.m_resectionPoints = {Known(&job.AddPoint("A", {0, 0, 0}), ResectionPointFlag::UseBoth), CDbId(900001),
                             Known(&job.AddPoint("B", {10, 0, 0}), ResectionPointFlag::UseHorizontally),
                             Known(&job.AddPoint("C", {0, 10, 0}), ResectionPointFlag::UseVertically),
                             Known(&job.AddPoint("D", {10, 10, 0}), {})};
  AddHorizontalSourceLines(job, lines, &setup);
  EXPECT_EQ(Take(lines),
            (QStringList{"||", "Position|Resection|", "Classification|Normal|", "Known points|5|",
                         "A|Horizontal used, vertical used|", "B|Horizontal used, vertical not used|",
                         "C|Horizontal not used, vertical used|", "D|Horizontal not used, vertical not used|"}));

  // A point whose name cannot be found ends the list.
  setup.m_resectionPoints.insert(setup.m_resectionPoints.begin() + 2, Known(nullptr, ResectionPointFlag::UseBoth));
  AddResectionSourceLines(job, lines, &setup);
  // The unknown point went in at index 2, behind A and the id without a record, so B, C and D are
  // no longer reached. Three lines precede the rows here, because the separator is added by
  // AddHorizontalSourceLines and not by the resection's own function.
  EXPECT_EQ(Take(lines).mid(3), QStringList{"A|Horizontal used, vertical used|"});

  // A setup on a known point is no source of its own.
  setup.m_setupFlags = SetupFlag::MultipleBacksights;
  AddHorizontalSourceLines(job, lines, &setup);
  // The separator is written before the kind of setup is looked at, so it remains even when no
  // source follows.
  EXPECT_EQ(Take(lines), QStringList{"||"});
}

TEST_F(SetupSource, ALevelledElevationShowsItsLoopMethodAndSight) {
  CSurveyFileRecordLeveling_LL_LevelOpenLoop loop;
  loop.m_NA_LoopName = "North loop";
  CSurveyFileRecordLevelingObservation reading;
  reading.m_eMethod = LevelMethod::ElectronicLevel;
  CSurveyFileRecordLevelingReduced backsight;
  // The loop and the reading are reached through their ids: the first gives the loop's name, the
  // second the method.
  backsight.m_LoopIdObserved = job.Add(std::move(loop)).GetId();
  backsight.m_ObservationList = {job.Add(std::move(reading)).GetId()};
  backsight.m_eBacksightOrForesight = LevelSight::Backsight;
  backsight.m_eShotType = LevelShotType::BenchMark;
  backsight.m_BSEL = 100;
  backsight.m_ComputedHeightOfInstrument = 101.234;
  backsight.m_HD_BS = 30;
  AddVerticalSourceLines(job, lines, &backsight);
  // The backsight's elevation is the benchmark's, not its height of instrument; an unset reading still shows.
  EXPECT_EQ(Take(lines), (QStringList{"||", "Vertical|Levelled|", "Level loop|North loop|", "Method|Electronic|",
                                      "Type|Benchmark|", "Elevation|100.000|m", "Backsight reading|---|m",
                                      "Instrument height|101.234|m", "Backsight distance|30.000|m"}));

  CSurveyFileRecordLevelingReduced foresight = backsight;
  foresight.m_eBacksightOrForesight = LevelSight::Foresight;
  foresight.m_eShotType = LevelShotType::TurningPoint;
  // The figures fit together: height of instrument 101.234 less the reading of 1.5 gives the
  // elevation 99.734. The benchmark's 100 is still in the copy, but a foresight shows its own
  // elevation.
  foresight.m_VD = 1.5;
  foresight.m_FSEL = 99.734;
  // An unset height of instrument or distance drops its line, whereas an unset reading keeps one
  // with dashes, as the backsight showed.
  foresight.m_ComputedHeightOfInstrument = kUnset;
  foresight.m_HD_BS = kUnset;
  AddLevelingSourceLines(job, lines, &foresight);
  EXPECT_EQ(Take(lines).mid(3),
            (QStringList{"Type|Turning point|", "Foresight reading|1.500|m", "Elevation|99.734|m"}));

  // Without its loop, the sight says only what it is.
  foresight.m_LoopIdObserved = CDbId(900000);
  AddLevelingSourceLines(job, lines, &foresight);
  EXPECT_EQ(Take(lines), QStringList{"Vertical|Levelled|"});
}

}  // namespace
}  // namespace corvane
