/*
 * Exercises the life of points in a job: how they are stored, replaced, renamed, deleted,
 * restored, copied and purged, and which of several sources gives a point its position. Many tests
 * make a change, look at the point, then reopen the job and look again, so the records in the file
 * must lead to the same result as the change did in memory. Others limit the disk to the size the
 * file already has, so that the next write fails, and check that nothing was half done. Points and
 * records fetched before a reopening are looked up again after it.
 */
#include <cmath>

#include <QRegularExpression>

#include "corvane/document/job_document.h"
#include "corvane/document/job_layers.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_record_links.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/position_average.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/pictures/picture_database.h"
#include "corvane/jobdata/spatial/mapping_database.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/setup_records.h"
#include "jobfile/records/stakeout_records.h"
#include "support/program/job_builder.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

using Reduction = CSurveyFileRecordPointReduction;
using Shot = CSurveyFileRecordConventionalObservation;
using testing::ElementsAre;

/// Stores a point 10 m east of the source and 1 m below it, by direction and distance.
bool StoreTenMetresEastOf(JobBuilder& job, const QString& source, const QString& name) {
  CNewPointInDirection beside(job, name);
  beside.m_sourcePoint = &job.Point(source);
  // A direction of 0 runs along the x axis, which is east here, so the new point is the source
  // plus (10, 0, −1).
  beside.m_azimuth = 0;
  beside.m_horizontalDistance = 10;
  beside.m_vdElevation = -1;
  return JobPointStore(job).StorePoint(beside);
}

class JobPoints : public testing::Test {
 protected:
  /// Offers the point the position that a source would reduce to.
  void Offer(const CSurveyFileRecord& source, const CLocation& location) {
    Reduction candidate;
    // Offering is no more than a proposal: ApplyPointReduction weighs this source against the one
    // the point has and may leave the point as it is.
    candidate.m_horizontalSource = source.GetId();
    location.StoreToPointData(&candidate);
    job.ApplyPointReduction(source, candidate);
  }

  Shot& AddShot(const CDbId& point, ObservationClassification classification, const CDbId& setup) {
    Shot shot;
    shot.m_pointMetadata = point;
    shot.m_classification = classification;
    shot.m_setupRecord = setup;
    return job.Add(shot);
  }

  /// A point that one shot from the setup has put at the location.
  CPointRecord& AddShotPoint(const QString& name, const CLocation& location, const CDbId& setup) {
    CNewRecordData data(job, name);
    // The point is stored bare first because the shot needs its id; the shot's offer then gives it
    // its position.
    EXPECT_TRUE(JobPointStore(job).StoreUnpositionedPoint(data, {}));
    Offer(AddShot(data.m_storedRecordId, ObservationClassification::Normal, setup), location);
    return job.Point(name);
  }

  CDbId NewSetupId() { return job.Add<CSurveyFileRecordStationSetup>().GetId(); }
  std::int64_t FileSize() { return GetJobFileStats(job).size; }

  JobBuilder job;
};

TEST_F(JobPoints, AComputedPointReplacesItsNamesakeAsAConstructionPoint) {
  job.AddPoint("5", {0, 0});
  const CPointRecord* point = JobPointStore(job).StorePoint(CNewCogoPoint(job, "5", "PI", {10, 20}));
  ASSERT_NE(point, nullptr);
  // One point in the database shows that the old 5 was replaced, not joined by a second. The
  // location is given as east, north, so 20 is the northing.
  EXPECT_EQ(job.GetPointDatabase().GetCount(), 1);
  EXPECT_EQ(point->GetNorthing(), 20);
  EXPECT_EQ(point->GetHorizontalMethodText(), "Construction");

  ASSERT_NE(JobPointStore(job).StorePoint(CNewCogoPoint(job, "5_GNSS", "", {10, 20})), nullptr);
  EXPECT_EQ(GetJobDocument()->NextNames().currentPoint, "5");
}

// A code typed in one job is not offered to the first point of the next: the feet job's EOP1 is no code of the metric
// job opened after it.
TEST_F(JobPoints, OpeningAJobForgetsTheDescriptionOfTheJobBefore) {
  GetJobDocument()->NextNames().lastDescription = "EOP1";
  GetJobDocument()->NextNames().lastGnssDescription = "EOP1";
  job.Reopen();
  EXPECT_EQ(GetJobDocument()->NextNames().lastDescription, "");
  EXPECT_EQ(GetJobDocument()->NextNames().lastGnssDescription, "") << "nor to the first GNSS point";
}

TEST_F(JobPoints, ARefusedComputedPointGivesNoPoint) {
  // The limit equals the present file size, so the first write past it fails.
  const test::FullDisk disk(GetJobFileStats(job).size);
  EXPECT_EQ(JobPointStore(job).StorePoint(CNewCogoPoint(job, "Q1", "", {0, 0})), nullptr);
  EXPECT_NE(GetJobDocument()->NextNames().currentPoint, "Q1");
}

TEST_F(JobPoints, ADeletedPointCanBeRestoredAfterReopeningUnlessItsNameIsTaken) {
  const CDbId id = job.AddPoint("1", {1, 2, 3}).GetMetaDataId();
  // Adding a second 1 deletes the first, whose id is still the way to find it after reopening.
  job.AddPoint("1", {4, 5, 6});
  job.Reopen();
  CPointRecord* first = job.FindDeletedPoint(id);
  ASSERT_TRUE(first);
  // Refused while the second 1 has the name; once that is deleted, the same call succeeds.
  EXPECT_FALSE(job.UndeletePoint(first));

  ASSERT_TRUE(job.DeletePoint(&job.Point("1")));
  ASSERT_TRUE(job.UndeletePoint(first));
  // The area is given by its upper left and lower right corners, and finding the point there shows
  // that it is back in the map's index.
  EXPECT_THAT(job.GetMappingDatabase().QueryPoints({0, 10}, {10, 0}), ElementsAre(first));
  job.Reopen();
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({1, 2, 3}));

  const auto notes = job.FindNotesOfRecord(*job.FindRecord(id));
  // One note for the deletion and one for the restoring: the refused attempt leaves none.
  ASSERT_EQ(notes.size(), 2U);
  const QString when = R"( at \d\d:\d\d:\d\d on [1-9]\d?/[1-9]\d?/\d{4}$)";
  EXPECT_TRUE(notes[0]->m_text.contains(QRegularExpression("^Record deleted" + when)));
  EXPECT_TRUE(notes[1]->m_text.contains(QRegularExpression("^Record undeleted" + when)));
}

TEST_F(JobPoints, APointInADirectionKeepsItsPlaceWhileItsSourceIsGoneAndFollowsNoNamesake) {
  constexpr CLocation kSource{100, 200, 10};
  const CDbId sourceId = job.AddPoint("S", kSource).GetMetaDataId();
  ASSERT_TRUE(StoreTenMetresEastOf(job, "S", "P"));
  // Reopens the job as it checks, so each step is tested both in memory and from the file, and the
  // next step starts from the file.
  const auto expectAt = [&](const CLocation& location) {
    EXPECT_THAT(job.Point("P").GetGridLocation(), IsAt(location));
    job.Reopen();
    EXPECT_THAT(job.Point("P").GetGridLocation(), IsAt(location));
  };
  const CLocation beside = kSource.Add({10, 0, -1});
  expectAt(beside);

  ASSERT_TRUE(job.DeletePoint(&job.Point("S")));
  expectAt(beside);
  ASSERT_TRUE(job.UndeletePoint(job.FindDeletedPoint(sourceId)));
  CNewKeyinPoint moved(job, "S", {}, {110, 200, 12});
  ASSERT_TRUE(job.ReplacePoint(moved));
  // S came back and was then replaced 10 m further east and 2 m higher, so P moves from (110, 200,
  // 9) to (120, 200, 11).
  expectAt({120, 200, 11});

  ASSERT_TRUE(job.DeletePoint(&job.Point("S")));
  // This S is a new point that happens to have the name. P is tied to the deleted one and stays,
  // where ReplacePoint above carried it along.
  job.AddPoint("S", {500, 600, 70});
  expectAt({120, 200, 11});
}

// A point keyed in again under its name is the same mark with better coordinates: the shots from a station on it and
// the points measured from it are worked out from the new point, also after reopening.
TEST(ReplacedPoints, WhatIsWorkedOutFromAPointFollowsThePointThatReplacesIt) {
  StationJob job;
  const CLocation backsight{5000, 2100, 100};
  const CLocation oldStation{5000, 2000, 100};
  const CLocation shot{5030, 2040, 101};
  job.AddPoint("S", oldStation);
  job.AddPoint("B", backsight);
  job.Occupy("S", "B");
  job.Shoot("Q", shot);
  ASSERT_TRUE(StoreTenMetresEastOf(job, "S", "P"));

  const CLocation newStation{5010, 2000, 100};
  CNewKeyinPoint again(job, "S", {}, newStation);
  ASSERT_TRUE(job.ReplacePoint(again));

  // The shot keeps its angle from the backsight and its distance: turned and moved with the station.
  const auto angleOf = [](double x, double y) { return std::atan2(y, x); };
  // The old direction to the shot less the old direction to the backsight gives the turned angle,
  // 0.927 − 1.571 = −0.644 rad. Added to the new direction to the backsight, 1.670, it gives about
  // 1.027, and at the distance of 50 m the shot lands near (5035.87, 2042.79).
  const double turned = angleOf(shot.x - oldStation.x, shot.y - oldStation.y) -
                        angleOf(backsight.x - oldStation.x, backsight.y - oldStation.y) +
                        angleOf(backsight.x - newStation.x, backsight.y - newStation.y);
  const double distance = std::hypot(shot.x - oldStation.x, shot.y - oldStation.y);
  const CLocation movedShot{newStation.x + distance * std::cos(turned), newStation.y + distance * std::sin(turned),
                            shot.z};
  for (const bool reopened : {false, true}) {
    if (reopened) job.Reopen();
    SCOPED_TRACE(reopened ? "reopened" : "as replaced");
    EXPECT_THAT(job.Point("S").GetGridLocation(), IsAt(newStation));
    EXPECT_THAT(job.Point("P").GetGridLocation(), IsAt(newStation.Add({10, 0, -1})));
    EXPECT_THAT(job.Point("Q").GetGridLocation(), IsAt(movedShot, 1e-3));
  }
}

TEST_F(JobPoints, APointWhoseMarkCannotBeWrittenStaysInView) {
  CPointRecord& point = job.AddPoint("1", {1, 2, 3});
  // With a limit of 0 not even the mark of deletion can be written, and a point hidden all the
  // same would come back on reopening.
  const test::FullDisk disk(0);
  EXPECT_FALSE(job.DeletePoint(&point));
  EXPECT_EQ(job.PointNames(), "1");
}

TEST_F(JobPoints, RenamingDeletesAnotherPointOfThatNameButNeverThePointItself) {
  CPointRecord& point = job.AddPoint("a", {1, 2, 3});
  job.AddPoint("B", {4, 5, 6});
  job.GetPictureDatabase().Add({.pictureName = "Front", .pointName = "a"});
  // Names match without regard to case, so the point that has the name A already is this very
  // point and must not be deleted to make room.
  ASSERT_TRUE(JobPointStore(job).ChangePointProperties(point, CNewRecordData(job, "A")));
  EXPECT_EQ(job.PointNames(), "A B");

  CNewRecordData data(job, "B", "Nail");
  data.m_layerId = JobLayers(job).AddLayer("Marks");
  ASSERT_TRUE(JobPointStore(job).ChangePointProperties(point, data));
  EXPECT_EQ(&job.Point("B"), &point);
  EXPECT_TRUE(job.GetPictureDatabase().Find("Front", "B"));
  job.Reopen();
  EXPECT_EQ(job.PointNames(), "B");
  EXPECT_THAT(job.Point("B").GetGridLocation(), IsAt({1, 2, 3}));
  EXPECT_EQ(job.Point("B").GetDescription(), "Nail");
  EXPECT_EQ(job.Point("B").GetLayerId(), data.m_layerId);
  EXPECT_TRUE(job.Notes().contains("Point A renamed to B"));
}

// The point that has the new name goes only once the rename is in the job.
TEST_F(JobPoints, ARenameThatCannotBeStoredKeepsThePointOfThatName) {
  CPointRecord& point = job.AddPoint("10", {1, 2, 3});
  job.AddPoint("11", {4, 5, 6});
  {
    const test::FullDisk disk(FileSize());
    EXPECT_FALSE(JobPointStore(job).ChangePointProperties(point, CNewRecordData(job, "11")));
  }
  EXPECT_EQ(job.PointNames(), "10 11");
  EXPECT_THAT(job.Point("11").GetGridLocation(), IsAt({4, 5, 6}));
  job.Reopen();
  EXPECT_EQ(job.PointNames(), "10 11");
  EXPECT_THAT(job.Point("11").GetGridLocation(), IsAt({4, 5, 6}));
}

TEST_F(JobPoints, AKeyinIsRewrittenOnlyForARealChangeAndKeepsItsMarks) {
  CPointRecord& point = job.AddPoint("1", {1000, 2000, 30});
  ASSERT_TRUE(JobPointStore(job).SetPointStakeMarks(point, true, true));
  const std::int64_t size = FileSize();
  // A shift of 5e-8 is no real change, so the call succeeds without writing and the file keeps its
  // size.
  EXPECT_TRUE(JobPointStore(job).ResolveExistingPoint(point, CNewKeyinPoint(job, "1", {}, {1000, 2000 + 5e-8, 30}),
                                                      false, true));
  EXPECT_EQ(FileSize(), size);

  EXPECT_TRUE(
      JobPointStore(job).ResolveExistingPoint(point, CNewKeyinPoint(job, "1", {}, {1500, 2000, 30}), false, true));
  EXPECT_THAT(job.GetMappingDatabase().QueryPoints({1499, 2001}, {1501, 1999}), ElementsAre(&point));
  EXPECT_TRUE(point.IsStaked());

  Reduction again;
  ASSERT_TRUE(job.ReduceKeyedInRecord(*point.GetHorizontalSourceRecord(), again));
  // False here means that nothing changed: the same keyin reduces to the position the point
  // already has.
  EXPECT_FALSE(job.ApplyPointReduction(*point.GetHorizontalSourceRecord(), again));
}

TEST_F(JobPoints, AGeodeticKeyinHasNoGridPositionWithoutAProjection) {
  job.AddGeodeticPoint("G", {0.8, -2.1, 55});
  job.Reopen();
  EXPECT_THAT(job.Point("G").GetGeodeticPosition(), IsAt({0.8, -2.1, 55}, 1e-12));
  EXPECT_TRUE(job.Point("G").IsPositionGeodetic());
  // Without a projection there is nothing to turn a geodetic position into grid coordinates, so
  // the point is stored but has no place on the grid.
  EXPECT_FALSE(job.Point("G").HasHorizontal());
}

TEST_F(JobPoints, OnlyABetterSourceTakesAShotPointOver) {
  using enum ObservationClassification;
  const CDbId setup = NewSetupId();
  CPointRecord& point = AddShotPoint("1", {1, 1, 1}, setup);
  const CDbId id = point.GetMetaDataId();

  // The first three offers fail: a second normal shot is no better than the first, a check shot
  // does not take over, and a mean turned angle from another setup does not replace this setup's
  // shot. The mean from the same setup does.
  Offer(AddShot(id, Normal, setup), {2, 2, 2});
  Offer(AddShot(id, Check, setup), {3, 3, 3});
  Offer(AddShot(id, MeanTurnedAngle, NewSetupId()), {4, 4, 4});
  EXPECT_THAT(point.GetGridLocation(), IsAt({1, 1, 1}));
  Offer(AddShot(id, MeanTurnedAngle, setup), {5, 5, 5});
  EXPECT_THAT(point.GetGridLocation(), IsAt({5, 5, 5}));

  ASSERT_TRUE(JobPointStore(job).ResolveExistingPoint(point, CNewKeyinPoint(job, "1", {}, {6, 6, 6}), false, true));
  Offer(AddShot(id, MeanTurnedAngle, setup), {7, 7, 7});
  EXPECT_THAT(point.GetGridLocation(), IsAt({6, 6, 6}));

  CNewKeyinPoint adjusted(job, "1", {}, {8, 8, 8});
  // The later of two keyins wins. When its record is deleted, recalculating finds the earlier one
  // still in the job and goes back to (6, 6, 6).
  const CDbId keyin = JobPointStore(job).StoreGridKeyinForPoint(adjusted, false);
  job.Recalculate();
  EXPECT_THAT(point.GetGridLocation(), IsAt({8, 8, 8}));
  ASSERT_TRUE(job.GetJobFile().DeleteRecord(*job.FindRecord(keyin)));
  job.Recalculate();
  EXPECT_THAT(point.GetGridLocation(), IsAt({6, 6, 6}));
  job.Reopen();
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({6, 6, 6}));
}

TEST_F(JobPoints, AnElevationOfItsOwnOutlastsNewPositionsUntilItIsRemoved) {
  CPointRecord& point = job.AddPoint("1", {1, 2, 3});
  ASSERT_TRUE(JobPointStore(job).ResolveExistingPoint(point, CNewVerticalKeyinPoint(job, "1", {}, 50), false, true));
  ASSERT_TRUE(JobPointStore(job).ResolveExistingPoint(point, CNewKeyinPoint(job, "1", {}, {10, 20, 30}), false, true));
  // Plan position from the new keyin, height from the point's own vertical source: 50 and not 30.
  EXPECT_THAT(point.GetGridLocation(), IsAt({10, 20, 50}));
  ASSERT_TRUE(JobPointStore(job).ResolveExistingPoint(point, CNewVerticalKeyinPoint(job, "1", {}, 60), false, true));
  job.Reopen();
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({10, 20, 60}));

  // Removing the vertical source uncovers the 30 that the position's own keyin has held all along.
  ASSERT_TRUE(JobPointStore(job).RemovePointVerticalSource(job.Point("1").GetMetaDataId(), true));
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({10, 20, 30}));
  job.Reopen();
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({10, 20, 30}));
}

TEST_F(JobPoints, ADelayedCalculationRunsAtItsEndYetNewPointsAreFoundAtOnce) {
  CPointRecord& point = job.AddPoint("1", {1, 2, 3});
  {
    // Recalculation is held back until this object goes out of scope, which is why the block
    // matters: the moved point still shows (1, 2, 3) inside it and (4, 5, 6) after it.
    const CSurveyFileDelayCalculationHelper delay(job);
    CNewKeyinPoint moved(job, "1", {}, {4, 5, 6});
    ASSERT_TRUE(JobPointStore(job).UpdateKeyinPoint(point, moved));
    job.AddPoint("2", {7, 8, 9});
    EXPECT_THAT(point.GetGridLocation(), IsAt({1, 2, 3}));
    EXPECT_TRUE(job.IsBusy());
  }
  EXPECT_THAT(point.GetGridLocation(), IsAt({4, 5, 6}));
}

TEST_F(JobPoints, ACopiedReferencePointBecomesAControlPointOfTheJob) {
  const auto* reference =
      job.GetPointDatabase().AddPoint(std::make_unique<CExtRefPointRecord>("R", "Pillar", CLocation(1, 2, 3)));
  ASSERT_TRUE(JobPointStore(job).CopyReferencePointToJob(reference));
  EXPECT_FALSE(job.Point("R").IsExternalReference());
  job.Reopen();
  EXPECT_THAT(job.Point("R").GetGridLocation(), IsAt({1, 2, 3}));
  EXPECT_EQ(RecordCast<CSurveyFileRecordKeyinPoint>(job.Point("R").GetHorizontalSourceRecord())->m_classification,
            PointClassification::Control);
}

TEST_F(JobPoints, AReferencePointTakesTheJobsPointsPlaceOnlyOnceItIsStored) {
  job.AddPoint("R", {5, 5, 5});
  const CExtRefPointRecord reference("R", "Pillar", CLocation(1, 2, 3));
  {
    const test::FullDisk disk(FileSize());
    // The old point must go after the copy is stored, not before, or a refused write would lose
    // both.
    EXPECT_FALSE(JobPointStore(job).CopyReferencePointToJob(&reference));
  }
  EXPECT_THAT(job.Point("R").GetGridLocation(), IsAt({5, 5, 5}));
  job.Reopen();
  EXPECT_THAT(job.Point("R").GetGridLocation(), IsAt({5, 5, 5}));
  EXPECT_TRUE(job.GetDeletedPoints().empty());

  ASSERT_TRUE(JobPointStore(job).CopyReferencePointToJob(&reference));
  EXPECT_THAT(job.Point("R").GetGridLocation(), IsAt({1, 2, 3}));
  job.Reopen();
  EXPECT_THAT(job.Point("R").GetGridLocation(), IsAt({1, 2, 3}));
  ASSERT_EQ(job.GetDeletedPoints().size(), 1U);
  EXPECT_THAT(job.GetDeletedPoints().front()->GetGridLocation(), IsAt({5, 5, 5}));
}

TEST_F(JobPoints, APointKeyedInAgainOnAFullDiskLeavesTheOldOneAndWhatRestsOnIt) {
  job.AddPoint("S", {100, 200, 10});
  ASSERT_TRUE(StoreTenMetresEastOf(job, "S", "P"));
  CNewKeyinPoint again(job, "S", {}, {110, 200, 12});
  {
    const test::FullDisk disk(FileSize());
    EXPECT_FALSE(job.ReplacePoint(again));
  }
  for (const bool reopened : {false, true}) {
    if (reopened) job.Reopen();
    SCOPED_TRACE(reopened ? "reopened" : "as refused");
    EXPECT_THAT(job.Point("S").GetGridLocation(), IsAt({100, 200, 10}));
    EXPECT_THAT(job.Point("P").GetGridLocation(), IsAt({110, 200, 9}));
    EXPECT_TRUE(job.GetDeletedPoints().empty());
  }
}

TEST_F(JobPoints, ALevelStakeIsCheckedAgainstTheElevationThatAnAdjustmentGaveItsPoint) {
  using LevelStake = CSurveyFileRecordStakeoutLevelPoint;
  const CDbId point = job.AddPoint("S1", {100, 200, 99.5}).GetMetaDataId();
  CSurveyFileRecordLevelingReduced foresight;
  foresight.m_FSEL = 99.5;
  LevelStake stake;
  stake.m_AsStakedObservation = job.Add(foresight).GetId();
  stake.m_AsStakedPointId = point;
  stake.m_DesignElevation = 100;
  // 100 − 99.5: the stake agrees with its foresight, so the first recalculation leaves it marked
  // as current.
  stake.m_DeltaElevation = 0.5;
  stake.m_DeltaFlags = StakeoutDeltaFlag::Current;
  const CDbId id = job.Add(stake).GetId();
  job.Recalculate();
  EXPECT_EQ(job.FindRecord<LevelStake>(id)->m_DeltaFlags, StakeoutDeltaFlag::Current);

  // The loop's adjustment puts the point 2 cm lower than its foresight did.
  CNewVerticalKeyinPoint adjusted(job, "S1", {}, 99.48);
  ASSERT_TRUE(JobPointStore(job).StoreElevationKeyinForPoint(adjusted));
  // The delta would now be 100 − 99.48 = 0.52. The stored 0.5 is kept as a record of what was
  // staked, the mark Current is taken off and one note tells of it.
  job.Recalculate();
  job.Reopen();
  EXPECT_FALSE(job.FindRecord<LevelStake>(id)->m_DeltaFlags.testFlag(StakeoutDeltaFlag::Current));
  EXPECT_NEAR(job.FindRecord<LevelStake>(id)->m_DeltaElevation, 0.5, 1e-9) << "the stored delta stays as staked";
  EXPECT_THAT(job.Notes().filter("deltas"), testing::SizeIs(1));
}

TEST_F(JobPoints, APointShotFromADeletedStationCannotBeCopied) {
  test::Surveyor surveyor;
  CSurveyFileRecordStationSetup setup;
  setup.m_occupyPoint = job.AddPoint("STN", {0, 0, 0}).GetMetaDataId();
  // Two setups stand on the same point, which must be listed once among the occupied points.
  job.Add(setup);
  const CPointRecord& shot = AddShotPoint("2", {1, 1, 1}, job.Add(setup).GetId());
  EXPECT_TRUE(job.CanCopyPoint(&shot));
  EXPECT_THAT(JobRecordLinks(job).GetOccupiedPointIds(), ElementsAre(setup.m_occupyPoint));

  ASSERT_TRUE(job.DeletePoint(&job.Point("STN")));
  // Announced before the call, as the refusal shows the surveyor a message naming the missing
  // station.
  surveyor.ExpectMessage("STN");
  EXPECT_FALSE(job.CanCopyPoint(&shot));
}

TEST_F(JobPoints, PurgingTakesEveryVersionAndTheNotes) {
  const std::int64_t size = FileSize();
  Shot& shot = job.Add<Shot>();
  const CDbId id = shot.GetId();
  ASSERT_TRUE(job.AddNote(NoteType::User, "Windy", id));
  ASSERT_TRUE(job.StoreRecord(MakeNewVersion(shot)));
  // The id belongs to a conventional shot and not to a repetition reading, so this purge refuses
  // it.
  EXPECT_FALSE(job.PurgeRepetitionObservation(id));

  ASSERT_TRUE(job.PurgeRecordAndNotes(job.FindRecord(id)));
  // Purged records stay in the file as dead bytes, so the whole growth since the start is dead,
  // both versions of the shot and its note included.
  EXPECT_EQ(GetJobFileStats(job).deadBytes, FileSize() - size);
  job.Reopen();
  EXPECT_TRUE(job.GetRecordIndex().FindAll<Shot>().empty());
  EXPECT_FALSE(job.Notes().contains("Windy"));
}

TEST_F(JobPoints, AReadingLeadsBackToItsSetup) {
  const auto addSetOf = [this](const CDbId& reading) {
    CSurveyFileRecordRepetitionSet set;
    set.m_observationList = {reading};
    return job.Add(set).GetId();
  };
  const auto addReading = [this] { return job.Add<CSurveyFileRecordRepetitionObservation>().GetId(); };
  const CDbId inStore = addReading();
  const CDbId inResection = addReading();

  CSurveyFileRecordRepetitionStore store;
  store.m_setup = NewSetupId();
  store.m_setList = {addSetOf(inStore)};
  job.Add(store);
  CSurveyFileRecordResectionPoint known;
  known.m_Sets = {addSetOf(inResection)};
  CSurveyFileRecordStationSetup resection;
  resection.m_setupFlags = SetupFlag::Resection;
  resection.m_resectionPoints = {job.Add(known).GetId()};

  const auto* stored = &job.Add(resection);
  // Two ways lead from a reading to its setup: by set and repetition store, or by set and
  // resection point. A reading that is in no set gives null.
  EXPECT_EQ(JobRecordLinks(job).FindSetupOfRepetitionObservation(inResection), stored);
  EXPECT_EQ(JobRecordLinks(job).FindSetupOfRepetitionObservation(inStore), job.FindRecord(store.m_setup));
  EXPECT_FALSE(JobRecordLinks(job).FindSetupOfRepetitionObservation(addReading()));
}

TEST_F(JobPoints, LayersKeepTheirNamesAndRoles) {
  const CLayerDatabase& layers = job.GetLayerDatabase();
  const CDbId kerbs = JobLayers(job).AddLayer("Kerbs");
  EXPECT_FALSE(JobLayers(job).AddLayer("KERBS"));
  EXPECT_FALSE(JobLayers(job).UpdateLayer(kerbs, "0", true));
  // Longer than a layer name may be: 32 of the 40 characters are kept, and the same 40 offered
  // again are cut before they are compared.
  ASSERT_TRUE(JobLayers(job).UpdateLayer(kerbs, QString(40, u'k'), false));
  ASSERT_TRUE(JobLayers(job).SetDefaultLayer(kerbs));
  const CDbId control = job.FindOrCreateLayer("control", true, false);
  // The role of control layer stays with the record and not with its name, so asking for CONTROL
  // afterwards still finds Pillars and makes no new layer.
  ASSERT_TRUE(JobLayers(job).UpdateLayer(control, "Pillars", true));
  job.Reopen();

  EXPECT_EQ(layers.GetLayerName(kerbs), QString(32, u'k'));
  EXPECT_FALSE(JobLayers(job).AddLayer(QString(40, u'k'))) << "its first 32 characters name a layer already";
  EXPECT_FALSE(layers.FindLayerById(kerbs)->IsVisible());
  EXPECT_EQ(job.AddPoint("1", {1, 2, 3}).GetLayerId(), kerbs);
  EXPECT_EQ(job.FindOrCreateLayer("CONTROL", true, false), control);
}

TEST(PositionAverage, MillimetresOfScatterSurviveGridSizedCoordinates) {
  const auto measured = [](double north, double east, double elevation) {
    Reduction reduction;
    CLocation(east, north, elevation).StoreToPointData(&reduction);
    return reduction;
  };
  // The third entry has an elevation but no position and is left out entirely, so the mean height
  // is (10 + 12) / 2 = 11, without the 99. The second has a position alone: it counts in plan and
  // has no height residual.
  const std::vector measurements{measured(5'400'000.001, 700'000.010, 10), measured(5'400'000.002, 700'000.020, kUnset),
                                 measured(kUnset, kUnset, 99), measured(5'400'000.003, 700'000.030, 12)};
  Reduction mean;
  CSurveyFileRecordResidual residuals;
  // Squares of northings near 5.4 million are about 2.9e13, where neighbouring doubles lie some
  // 0.004 apart, so a spread of 1 mm, 1e-6 when squared, would vanish from a plain sum of squares.
  AverageReductions(measurements, mean, residuals);

  EXPECT_THAT(CLocation(&mean), IsAt({700'000.020, 5'400'000.002, 11}, 1e-8));
  // Spreads divide by one less than the count: northings off by 1, 0 and 1 mm give √(2/2) = 1 mm,
  // and two heights off by 1 m each give √(2/1).
  EXPECT_NEAR(residuals.m_finalDeltaA, 0.001, 1e-8);
  EXPECT_NEAR(residuals.m_finalDeltaB, 0.010, 1e-8);
  EXPECT_NEAR(residuals.m_finalDeltaC, std::sqrt(2.0), 1e-8);
  ASSERT_EQ(residuals.m_residuals.size(), 3U);
  EXPECT_NEAR(residuals.m_residuals[0].m_deltaA, 0.001, 1e-8);
  EXPECT_FALSE(IsSet(residuals.m_residuals[1].m_deltaC));

  AverageReductions(std::span(measurements).first(2), mean, residuals);
  // Two positions are too few for a spread in plan, and the value left by the call before must be
  // cleared.
  EXPECT_FALSE(IsSet(residuals.m_finalDeltaA));
}

// A point is stored over station 1, 1 m further east, as the point-exists page's Overwrite stores it: the shot to 3
// from the setup on 1 follows. The job's 1 restored in place of the new one, as the points list does, takes the setup
// back, and 3 is measured from it again, where the setup stayed on the deleted point and 3 lost its position.
TEST(StationStoredOver, TakesItsSetupBackWhenRestoredInPlaceOfTheNewPoint) {
  const CLocation kMark3{5030, 2040, 101};
  StationJob job;
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5100, 2000, 100});
  job.Occupy("1", "2");
  job.Shoot("3", kMark3);
  // The setup is taken out of force first, so it is reached through its records and not as the
  // current setup.
  job.GetCurrentSetup().ClearStationSetup();
  CPointRecord* own = &job.Point("1");
  CNewKeyinPoint stored(job, "1", {}, {5001, 2000, 100});
  ASSERT_TRUE(JobPointStore(job).ReplacePoint(stored));
  // Station and backsight lie on one line running east, so moving 1 m along it turns nothing and 3
  // moves by just that metre.
  ASSERT_THAT(job.Point("3").GetGridLocation(), IsAt({5031, 2040, 101}, 0.01));

  ASSERT_TRUE(job.DeletePoint(&job.Point("1")));
  ASSERT_TRUE(job.UndeletePoint(own));
  for (const bool reopened : {false, true}) {
    if (reopened) job.Reopen();
    SCOPED_TRACE(reopened ? "opened again" : "restored");
    EXPECT_THAT(job.Point("3").GetGridLocation(), IsAt(kMark3, 0.001));
  }
}

}  // namespace
}  // namespace corvane
