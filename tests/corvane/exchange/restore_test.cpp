#include <QDir>
#include <QFileInfo>

#include "corvane/exchange/arithmetic_packer.h"
#include "corvane/exchange/job_backup.h"
#include "corvane/exchange/job_backups.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

class JobBackups : public testing::Test {
 protected:
  void SetUp() override {
    job.AddPoint("1", {1, 2, 3});
    ASSERT_TRUE(file.Create(GetJobBackupPath(job)));
    ASSERT_TRUE(file.AddEntry("Before"));
  }
  void TearDown() override { ASSERT_TRUE(file.Close()); }

  JobBuilder job;
  CBackupFile file;
};

TEST_F(JobBackups, RestoreTheJobAsItWasBackedUp) {
  ASSERT_EQ(BackUpJobIntoEntry(job, file, 0), "");
  EXPECT_TRUE(CBackupFile::IsEntryUsed(file.Entries().at(0)));
  EXPECT_TRUE(file.Entries().at(0).time.isValid());
  job.AddPoint("2", {4, 5, 6});
  EXPECT_EQ(FindFilesThatRestoreReplaces(file.ReadArchive(file.Entries().at(0)).value(), job.GetJobFilePath()),
            QStringList({QFileInfo(job.GetJobFilePath()).fileName()}));

  ASSERT_EQ(RestoreJobFromEntry(job, file, 0), "");
  EXPECT_EQ(job.PointNames(), "1");
  // The job that comes back holds the note of its backup.
  const QString notes = job.Notes().join(" / ");
  EXPECT_THAT(notes.toStdString(),
              testing::MatchesRegex(".*Backup Before made on .* / .* / Backup Before restored on .*"));
  EXPECT_EQ(QDir(QFileInfo(job.GetJobFilePath()).path()).entryList({"temp[0-9]*"}, QDir::Files), QStringList());
}

TEST_F(JobBackups, KeepRestoredFilesInTheJobsFolder) {
  const QByteArray job2 = ReadWholeFile(job.GetJobFilePath()).value();
  const CBackupArchive archive{
      {BackupRecordType::Job, "Elsewhere.job", CArithmeticPacker::Pack(job2).value()},
      {BackupRecordType::FeatureLibrary, "../../Codes.kdl", CArithmeticPacker::Pack("codes").value()},
      {BackupRecordType::Road, "..", CArithmeticPacker::Pack("road").value()},
  };
  ASSERT_TRUE(file.WriteArchive(0, archive));
  const QDir folder = QFileInfo(job.GetJobFilePath()).dir();
  EXPECT_NE(RestoreJobFromEntry(job, file, 0), "");
  // Nothing is put in place unless every file can be.
  EXPECT_FALSE(folder.exists("Codes.kdl"));
  EXPECT_EQ(job.PointNames(), "1");

  ASSERT_TRUE(file.WriteArchive(0, {archive.at(0), archive.at(1)}));
  ASSERT_EQ(RestoreJobFromEntry(job, file, 0), "");
  EXPECT_EQ(test::ReadFile(folder.filePath("Codes.kdl")), "codes");
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("../../Codes.kdl")));
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("Elsewhere.job")));
}

TEST_F(JobBackups, LeaveTheJobAloneWhenABackupCannotBeUnpacked) {
  QByteArray cut = CArithmeticPacker::Pack(ReadWholeFile(job.GetJobFilePath()).value()).value();
  cut.truncate(cut.size() / 2);
  ASSERT_TRUE(file.WriteArchive(0, {{BackupRecordType::Job, "Test.job", cut}}));
  job.AddPoint("2", {4, 5, 6});
  const int notes = static_cast<int>(job.Notes().size());
  EXPECT_NE(RestoreJobFromEntry(job, file, 0), "");
  EXPECT_EQ(job.PointNames(), "1 2");
  EXPECT_EQ(job.Notes().size(), notes);
  EXPECT_EQ(QDir(QFileInfo(job.GetJobFilePath()).path()).entryList({"temp[0-9]*"}, QDir::Files), QStringList());
}

}  // namespace
}  // namespace corvane
