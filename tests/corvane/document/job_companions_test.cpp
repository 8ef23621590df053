/*
 * Tests how companions, objects that a registered kind attaches to a document, follow the life of
 * its job. A recording companion appends a word to a shared list at the calls it hears, and the
 * tests compare that list with what reopening, compacting or withdrawing the kind should cause.
 * The list outlives the documents, so each test clears it just before the step it measures.
 */
#include <QStringList>

#include "corvane/document/job_companion.h"
#include "corvane/document/job_file_copy.h"
#include "corvane/document/job_life_cycle.h"
#include "jobfile/records/job_records.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

/// Writes down what the document tells it, and writes one note of its own into each compacted copy.
class RecordingCompanion final : public JobCompanion {
 public:
  explicit RecordingCompanion(QStringList& heard) : m_heard(heard) {}

  void JobOpened() override { m_heard << "opened"; }
  void JobClosing() override { m_heard << "closing"; }
  void RecordsRecalculated(const RecordPosition& /*start*/, bool isWholeJob) override {
    m_heard << (isWholeJob ? "whole job" : "part");
  }
  // Matches the single note that WriteIntoCopy writes, with its single call of step().
  [[nodiscard]] int CountRecordsToCopy() const override { return 1; }
  [[nodiscard]] bool WriteIntoCopy(JobFileCopy& copy, const std::function<bool()>& step) override {
    m_heard << "copy";
    CSurveyFileRecordNote note(NoteType::User, {}, "kept beside the job");
    CDbId id;
    id.AssignNew();
    note.SetId(id);
    // A false from step() short-circuits the write, so the note stays out of the copy and the
    // caller gets the same false as for a failed write.
    return step() && copy.GetFile().WriteRecord(note);
  }

 private:
  QStringList& m_heard;
};

// Global because the factory lambda captures nothing and the companions keep a reference to the
// list.
QStringList g_heard;

/// The recorder's kind, for as long as one test runs: the documents of the other tests hear nothing of it.
[[nodiscard]] ScopedJobCompanion RegisterRecorder() {
  return {"recorder", [](CCorvaneDoc&) { return std::make_unique<RecordingCompanion>(g_heard); }};
}

TEST(JobCompanions, ADocumentMadeBeforeTheRegistrationHearsOfTheJobsLife) {
  JobBuilder job;
  const ScopedJobCompanion recorder = RegisterRecorder();
  {
    const ScopedJobCompanion again = RegisterRecorder();  // a second registration of the area changes nothing
  }
  ASSERT_NE(job.FindCompanion<RecordingCompanion>(), nullptr) << "the second one's end withdrew the kind";
  g_heard.clear();

  // Reopening closes the job first, then recalculates it from its file, and reports it opened only
  // after its records are in place.
  job.Reopen();
  EXPECT_EQ(g_heard, (QStringList{"closing", "whole job", "opened"}));
}

TEST(JobCompanions, WriteTheirRecordsIntoTheCompactedCopy) {
  const ScopedJobCompanion recorder = RegisterRecorder();
  JobBuilder job;
  job.AddPoint("1", {5000, 2000, 100});
  g_heard.clear();

  ASSERT_TRUE(JobLifeCycle(job).CompactJob());
  EXPECT_TRUE(g_heard.contains("copy"));
  job.Reopen();
  const auto notes = job.GetRecordIndex().FindAll<CSurveyFileRecordNote>();
  EXPECT_TRUE(std::ranges::any_of(notes, [](const auto* note) { return note->m_text == "kept beside the job"; }));
  EXPECT_THAT(job.Point("1").GetGridLocation(), IsAt({5000, 2000, 100})) << "the job's own records are there too";
}

TEST(JobCompanions, AWithdrawnKindLeavesTheDocumentsAndCanComeBack) {
  JobBuilder job;
  {
    const ScopedJobCompanion recorder = RegisterRecorder();
    ASSERT_NE(job.FindCompanion<RecordingCompanion>(), nullptr);
  }
  EXPECT_EQ(job.FindCompanion<RecordingCompanion>(), nullptr);
  g_heard.clear();
  job.Reopen();
  EXPECT_TRUE(g_heard.isEmpty());

  const ScopedJobCompanion recorder = RegisterRecorder();
  EXPECT_NE(job.FindCompanion<RecordingCompanion>(), nullptr);
}

}  // namespace
}  // namespace corvane
