#pragma once

#include "jobfile/record_index.h"
#include "jobfile/records/job_records.h"
#include "jobfile/survey_file.h"
#include "jobfile/survey_file_reader.h"
#include "support/test_kit.h"

namespace jobfile {

/// A new, open job, and the means to load it again as the next run of the program would.
class JobFixture : public testing::Test {
 protected:
  // Numbering starts afresh with each job, as the program's does when it closes one.
  void SetUp() override {
    CDbId::ResetHighestNumber();
    ASSERT_TRUE(m_file.Create(m_path));
  }

  static CSurveyFileRecordNote Note(const QString& text) { return {NoteType::User, CDbId(), text}; }

  CSurveyFileRecordNote WriteNote(const QString& text) {
    CSurveyFileRecordNote note = Note(text);
    EXPECT_TRUE(m_file.WriteRecord(note));
    return note;
  }

  LoadResult Reopen(JobFileMode mode = JobFileMode::ReadWrite) {
    EXPECT_TRUE(m_file.Close());
    m_index.DeleteAllRecords();
    CDbId::ResetHighestNumber();
    EXPECT_TRUE(m_file.Open(m_path, mode));
    return SurveyFileReader(m_file, m_index).Load();
  }

  LoadResult ReopenWith(const QByteArray& contents, JobFileMode mode = JobFileMode::ReadWrite) {
    test::WriteFile(kName, contents);
    return Reopen(mode);
  }

  QByteArray Contents() const { return test::ReadFile(m_path); }

  std::vector<QString> LoadedNotes() const {
    std::vector<QString> texts;
    for (const auto* note : m_index.FindAll<CSurveyFileRecordNote>()) texts.push_back(note->m_text);
    return texts;
  }

  static constexpr const char* kName = "Lot 7.survey";
  const QString m_path = test::WriteFile(kName, {});
  CSurveyFile m_file;
  SurveyFileDatabase m_index;
};

}  // namespace jobfile
