/*
 * Merges a second job file into the open one in the modes Merge, NewJob and Reference, and checks
 * what is stored, what the surveyor is asked and which summary is shown. A test makes the other
 * job first, then fills the job "Test", queues the replies and merges. MergeScreens stands in for
 * the screens: it takes replies from the front of its queue and records questions and results.
 * Many tests reopen the job, so that they see what reached the file and not only what is in
 * memory.
 */
#include "corvane/document/job_file_merge.h"
#include "corvane/document/job_layers.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_polylines.h"
#include "corvane/document/job_screens.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/road_records.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Answers each question about an existing point from a script, and keeps the summaries shown.
struct MergeScreens : JobScreens {
  ExistingPointReply AskAboutExistingPoint(const CPointRecord& existing, const ImportedPoint&, bool isReferenced,
                                           const QString&) override {
    // A star after the name marks a point that is referenced, so expecting a bare "2" also proves
    // that the point was not.
    asked.append(existing.GetName() + (isReferenced ? "*" : ""));
    // A reply left at its defaults counts as cancelling, so a test that queues too few replies
    // sees its merge stop.
    if (replies.empty()) return {};
    ExistingPointReply reply = replies.front();
    replies.erase(replies.begin());
    return reply;
  }
  void ShowResults(TextId title, const QStringList& lines) override { results.emplace_back(title, lines); }
  /// A compaction's progress, which the surveyor stops at once when asked to.
  std::unique_ptr<JobProgressDisplay> OpenCancellableProgress(int) override {
    struct Stopped : JobProgressDisplay {
      // False from SetDone is what stops the compaction.
      bool SetDone(const RecordCounts&, std::int64_t) override { return false; }
    };
    return stopsCompaction ? std::make_unique<Stopped>() : std::make_unique<JobProgressDisplay>();
  }

  bool stopsCompaction = false;
  std::vector<ExistingPointReply> replies;
  QStringList asked;
  std::vector<std::pair<TextId, QStringList>> results;
};

constexpr TextId kImportResults{4266};
constexpr TextId kReferenceResults{3839};

class JobMergeTest : public testing::Test {
 protected:
  JobMergeTest() { job.SetScreens(&screens); }

  /// Makes the other job with what `fill` puts in it, and opens the job "Test" again.
  void MakeOtherJob(auto fill) {
    // What fill stores goes to whichever job is open, which is why it runs between the two
    // StartJob calls.
    job.StartJob("Other");
    fill();
    job.StartJob("Test");
  }

  bool Merge(ImportMode mode) {
    // The result is false when the merge was refused or cancelled part of the way, not when points
    // were skipped.
    return JobFileMerge(job, {.mode = mode, .report = true})
        .Merge(JobBuilder::PathOf("Other"), JobBuilder::PathOf("Other"));
  }

  static ExistingPointReply Answer(ExistingPointAnswer answer, const QString& name = {}) { return {answer, name}; }

  JobBuilder job;
  MergeScreens screens;
};

TEST_F(JobMergeTest, MergesPointsAndLayersAndSettlesClashingNamesWithTheSurveyor) {
  MakeOtherJob([&] {
    const CDbId trees = JobLayers(job).CreateLayer("Trees", LayerFlag::Visible);
    job.AddPoint("1", {100, 200, 10}, "PEG");
    job.AddPoint("2", {300, 400, 20}, "OAK");
    CPointRecord& oak = job.AddPoint("3", {500, 600, 30}, "OAK");
    ASSERT_TRUE(JobPointStore(job).SetPointLayer(oak, trees));
  });
  // Point 1 differs from the other job's only in the case of its code, so it counts as already
  // there. Point 2 lies elsewhere and must be asked about.
  job.AddPoint("1", {100, 200, 10}, "peg");
  job.AddPoint("2", {1, 2, 3}, "FENCE");
  screens.replies = {Answer(ExistingPointAnswer::Rename, "20")};

  ASSERT_TRUE(Merge(ImportMode::Merge));
  job.Reopen();

  EXPECT_EQ(job.PointNames(), "1 2 3 20");
  EXPECT_THAT(job.Point("2").GetGridLocation(), IsAt({1, 2, 3}));
  EXPECT_THAT(job.Point("20").GetGridLocation(), IsAt({300, 400, 20}));
  EXPECT_EQ(job.Point("20").GetDescription(), "OAK");
  const CLayerRecord* layer = job.GetLayerDatabase().FindLayerById(job.Point("3").GetLayerId());
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->GetName(), "Trees");
  EXPECT_THAT(screens.asked, ElementsAre("2"));
  ASSERT_EQ(screens.results.size(), 1U);
  EXPECT_EQ(screens.results[0].first, kImportResults);
  // The 2 stored are 3 and 20. The one under a new name is 20 again, so the lines overlap and do
  // not add up to the points read.
  EXPECT_THAT(screens.results[0].second,
              ElementsAre("File: Other.survey", "Points stored: 2", "Points already in the job: 1",
                          "Points stored under a new name: 1"));
  const QStringList notes = job.Notes();
  EXPECT_TRUE(notes.contains("Import started"));
  EXPECT_TRUE(notes.contains("Imported from Other.survey"));
}

TEST_F(JobMergeTest, APointsImportPutsThePointsOnTheControlLayerAsControlPoints) {
  MakeOtherJob([&] { job.AddPoint("7", {10, 20, 30}); });

  ASSERT_TRUE(Merge(ImportMode::NewJob));
  job.Reopen();

  const CPointRecord& point = job.Point("7");
  EXPECT_EQ(point.GetLayerId(), job.GetLayerDatabase().GetControlLayerId());
  // The control class sits on the keyin record behind the point, so it is read through the point's
  // horizontal source.
  const auto* keyin = job.FindRecord<CSurveyFileRecordKeyinPoint>(point.GetHorizontalSourceId());
  ASSERT_TRUE(keyin);
  EXPECT_EQ(keyin->m_classification, PointClassification::Control);
}

TEST_F(JobMergeTest, AReferenceLinkShowsThePointsUnderFreeNamesAndStoresNothing) {
  MakeOtherJob([&] {
    job.AddPoint("P1", {10, 20, 30});
    job.AddPoint("P2", {40, 50, 60});
    job.AddPoint("P3", {70, 80, 90});
  });
  job.AddPoint("P1", {1, 1, 1});
  job.AddPoint("P2", {2, 2, 2});
  job.AddPoint("P2_REF", {3, 3, 3});
  job.AddPoint("P3", {70, 80, 90});
  const std::size_t notes = job.Notes().size();

  ASSERT_TRUE(Merge(ImportMode::Reference));

  // P1_REF was free. P2_REF was taken by a point of the job, so the next name tried is P2_REF2. P3
  // has the same position in both files and gets no link.
  EXPECT_EQ(job.PointNames(), "P1 P1_REF P2 P2_REF P2_REF2 P3");
  EXPECT_TRUE(job.Point("P1_REF").IsExternalReference());
  EXPECT_THAT(job.Point("P2_REF2").GetGridLocation(), IsAt({40, 50, 60}));
  EXPECT_FALSE(job.Point("P3").IsExternalReference());
  EXPECT_EQ(job.Notes().size(), notes);
  ASSERT_EQ(screens.results.size(), 1U);
  EXPECT_EQ(screens.results[0].first, kReferenceResults);
  EXPECT_THAT(screens.results[0].second,
              ElementsAre("Reference file: Other.survey", "Points linked: 2", "Points already in the job: 1",
                          "Points stored under a new name: 2"));
  // The links live in memory alone, so they are gone once the job is read again.
  job.Reopen();
  EXPECT_EQ(job.PointNames(), "P1 P2 P2_REF P3");
}

TEST_F(JobMergeTest, AControlPointIsNeverTakenAsTheSame) {
  MakeOtherJob([&] {
    const CDbId grid = job.AddPoint("C1", {10, 20, 30}).GetMetaDataId();
    const CDbId gnss = job.AddPoint("C2", {11, 21, 31}).GetMetaDataId();
    // Being in such a pair is what makes C1 and C2 control points here. S1, equally identical in
    // both jobs, is in none and passes without a question.
    CSurveyFileRecordGpsControl pair;
    pair.m_GridPoint = grid;
    pair.m_GpsPoint = gnss;
    job.Add(pair);
    job.AddPoint("S1", {5, 5, 5});
  });
  job.AddPoint("C1", {10, 20, 30});
  job.AddPoint("C2", {11, 21, 31});
  job.AddPoint("S1", {5, 5, 5});
  screens.replies = {Answer(ExistingPointAnswer::Skip), Answer(ExistingPointAnswer::Overwrite)};

  ASSERT_TRUE(Merge(ImportMode::Merge));

  EXPECT_THAT(screens.asked, ElementsAre("C1", "C2"));
  // The pair of a point that was skipped is not made again.
  EXPECT_FALSE(job.Point("C1").IsCalibrationPoint());
  // C2 is the 1 stored and also the 1 overwritten, C1 is skipped and S1 was already in the job.
  EXPECT_THAT(screens.results.at(0).second,
              ElementsAre("File: Other.survey", "Points stored: 1", "Points already in the job: 1",
                          "Points overwritten: 1", "Points skipped: 1"));
}

TEST_F(JobMergeTest, ControlPairsOfNewPointsArePairedAgainWithTheirUse) {
  MakeOtherJob([&] {
    CSurveyFileRecordGpsControl pair;
    pair.m_GridPoint = job.AddPoint("P1", {10, 20, 30}).GetMetaDataId();
    pair.m_GpsPoint = job.AddPoint("P1_GNSS", {10.01, 20.01, 30.02}).GetMetaDataId();
    // Horizontal use alone is set, so the checks below catch both a lost flag and one that was
    // added.
    pair.m_ControlFlags = GpsControlFlag::UseHorizontally;
    job.Add(pair);
  });

  ASSERT_TRUE(Merge(ImportMode::Merge));
  const CPointRecord& grid = job.Point("P1");
  ASSERT_TRUE(grid.IsCalibrationPoint());
  EXPECT_EQ(grid.GetCalibrationPartnerText(), "P1_GNSS");
  EXPECT_TRUE(grid.IsCalibrationHorizontal());
  EXPECT_FALSE(grid.IsCalibrationVertical());
  job.Reopen();
  EXPECT_TRUE(job.Point("P1").IsCalibrationHorizontal());
}

TEST_F(JobMergeTest, ACancelledClashStopsTheMergeAndKeepsWhatWasStored) {
  MakeOtherJob([&] {
    job.AddPoint("1", {10, 20, 30});
    job.AddPoint("2", {40, 50, 60});
    job.AddPoint("3", {70, 80, 90});
  });
  job.AddPoint("2", {0, 0, 0});

  // No reply is queued, so the clash on 2 cancels. Point 1 was stored before it and stays, 3 comes
  // after it and is not reached, and no summary appears.
  EXPECT_FALSE(Merge(ImportMode::Merge));

  EXPECT_THAT(screens.asked, ElementsAre("2"));
  EXPECT_THAT(screens.results, IsEmpty());
  job.Reopen();
  EXPECT_EQ(job.PointNames(), "1 2");
  EXPECT_THAT(job.Point("2").GetGridLocation(), IsAt({0, 0, 0}));
}

TEST_F(JobMergeTest, ARoadWhoseNameIsTakenIsNumbered) {
  const auto addRoad = [&](const QString& name) {
    CSurveyFileRecordLnxRoad road;
    road.m_Name = name;
    job.Add(road);
  };
  MakeOtherJob([&] { addRoad("Main"); });
  // Road names are compared without regard to case, so MAIN takes the name from Main. The first
  // merge stores Main(1), the second finds that taken too and stores Main(2).
  addRoad("MAIN");

  ASSERT_TRUE(Merge(ImportMode::Merge));
  ASSERT_TRUE(Merge(ImportMode::Merge));
  job.Reopen();

  QStringList names;
  for (const auto* road : job.GetRecordIndex().FindAll<CSurveyFileRecordLnxRoad>()) names.append(road->m_Name);
  EXPECT_THAT(names, ElementsAre("MAIN", "Main(1)", "Main(2)"));
  // The last summary counts the road of the second merge alone.
  EXPECT_TRUE(screens.results.back().second.contains("Roads: 1"));
}

TEST_F(JobMergeTest, MergedLinesOutlastTheMergeOnceEachWhetherItsCompactionRunsOrIsStopped) {
  // A stopped compaction and a finished one must leave the same two lines, none lost and none
  // stored twice.
  for (const bool stopped : {true, false}) {
    SCOPED_TRACE(stopped ? "compaction stopped" : "compacted");
    MakeOtherJob([&] {
      job.AddPoint("1", {1000, 2000, 10});
      job.AddPoint("2", {1100, 2000, 11});
      for (const PolyKind kind : {PolyKind::Polyline, PolyKind::Alignment}) {
        CPolyRecord line(kind);
        line.SetName(kind == PolyKind::Polyline ? "Fence" : "Kerb");
        line.SetLayerId(job.GetLayerDatabase().GetDefaultLayerId());
        // A line refers to points of the job, so both are stored before it is built.
        ASSERT_TRUE(line.AppendPoint(job.Point("1")) && line.AppendPoint(job.Point("2")));
        ASSERT_TRUE(job.Polylines().SavePolyline(line));
      }
    });
    screens.stopsCompaction = stopped;
    ASSERT_TRUE(Merge(ImportMode::Merge));
    job.Reopen();

    QStringList lines;
    for (const CRecord* record : job.GetRecordDatabase().Records(RecordKind::Polyline)) {
      const auto& line = static_cast<const CPolyRecord&>(*record);
      const CSegment& first = *line.GetHorizontalSegment(0);
      lines.append(line.GetName() + ' ' + first.GetStartPoint()->GetName() + '-' + first.GetEndPoint()->GetName());
    }
    lines.sort();
    EXPECT_THAT(lines, ElementsAre("Fence 1-2", "Kerb 1-2"));
  }
}

TEST_F(JobMergeTest, AFileThatIsNoJobIsRefusedWithoutAWord) {
  test::WriteFile("Other.survey", "not a job");
  EXPECT_FALSE(Merge(ImportMode::Merge));
  EXPECT_THAT(screens.results, IsEmpty());
}

}  // namespace
}  // namespace corvane
