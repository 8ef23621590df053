/*
 * Runs the backup and restore of a job against a real job file and a real backup file on disk. A
 * test fills an entry, either by backing the job up or by writing an archive built by hand, then
 * changes the job and restores the entry. What comes back is judged by the job's points and notes,
 * by the files in its folder and by the refusal text. An entry is added before anything is written
 * to its index. Point "2", added after the backup, tells the two states apart: "1 2" means the job
 * was left alone, "1" that the backup took its place.
 */
#include <QDir>
#include <QFileInfo>

#include "corvane/document/job_life_cycle.h"
#include "corvane/exchange/arithmetic_packer.h"
#include "corvane/exchange/job_backup.h"
#include "corvane/exchange/job_backups.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

/// A feature library as a backup holds it.
const QByteArray kRestoredCodes = "<FeatureLibrary>codes</FeatureLibrary>";

// Each test starts with a job of one point and a backup file whose entry 0, "Before", has no
// archive yet. An entry that a test adds itself is therefore entry 1.
class JobBackups : public testing::Test {
 protected:
  void SetUp() override {
    job.AddPoint("1", {1, 2, 3});
    ASSERT_TRUE(file.Create(GetJobBackupPath(job)));
    ASSERT_TRUE(file.AddEntry("Before"));
  }
  // Runs before the members are destroyed, so the file is closed while the job and its folder
  // still exist, and a close that fails shows up as a test failure.
  void TearDown() override { ASSERT_TRUE(file.Close()); }

  // Declared before the file, so it is destroyed after it.
  JobBuilder job;
  CBackupFile file;
};

TEST_F(JobBackups, RestoreTheJobAsItWasBackedUp) {
  ASSERT_EQ(BackUpJobIntoEntry(job, file, 0), "");
  EXPECT_TRUE(CBackupFile::IsEntryUsed(file.Entries().at(0)));
  EXPECT_TRUE(file.Entries().at(0).time.isValid());
  job.AddPoint("2", {4, 5, 6});
  // The list names files without their folder. This backup brings back just the job file, so that
  // is the one name in it.
  EXPECT_EQ(FindFilesThatRestoreReplaces(file.ReadArchive(file.Entries().at(0)).value(), job.GetJobFilePath()),
            QStringList({QFileInfo(job.GetJobFilePath()).fileName()}));

  ASSERT_EQ(RestoreJobFromEntry(job, file, 0), "");
  EXPECT_EQ(job.PointNames(), "1");
  // The job that comes back holds the note of its backup.
  const QString notes = job.Notes().join(" / ");
  // The expression must match the whole text, hence the open ends. Between the note of the backup
  // and the note of the restore it asks for two separators, so at least one other note has to
  // stand between them.
  EXPECT_THAT(notes.toStdString(),
              testing::MatchesRegex(".*Backup Before made on .* / .* / Backup Before restored on .*"));
  EXPECT_EQ(QDir(QFileInfo(job.GetJobFilePath()).path()).entryList({"temp[0-9]*"}, QDir::Files), QStringList());
}

// Names in an archive don't decide where files go: the job record lands on the open job's own
// file, and other records keep just the last part of their path. A name such as ".." has no such
// part, and it fails the whole restore.
TEST_F(JobBackups, KeepRestoredFilesInTheJobsFolder) {
  // Real job bytes, because the second restore below has to open them.
  const QByteArray job2 = ReadWholeFile(job.GetJobFilePath()).value();
  const CBackupArchive archive{
      {BackupRecordType::Job, "Elsewhere.job", CArithmeticPacker::Pack(job2).value()},
      {BackupRecordType::FeatureLibrary, "../../Codes.kdl", CArithmeticPacker::Pack(kRestoredCodes).value()},
      {BackupRecordType::Road, "..", CArithmeticPacker::Pack("road").value()},
  };
  ASSERT_TRUE(file.WriteArchive(0, archive));
  const QDir folder = QFileInfo(job.GetJobFilePath()).dir();
  EXPECT_NE(RestoreJobFromEntry(job, file, 0), "");
  // Nothing is put in place unless every file can be.
  EXPECT_FALSE(folder.exists("Codes.kdl"));
  EXPECT_EQ(job.PointNames(), "1");

  // The same archive without the ".." record. That it now restores shows that this record alone
  // caused the refusal above.
  ASSERT_TRUE(file.WriteArchive(0, {archive.at(0), archive.at(1)}));
  ASSERT_EQ(RestoreJobFromEntry(job, file, 0), "");
  EXPECT_EQ(test::ReadFile(folder.filePath("Codes.kdl")), kRestoredCodes);
  // Neither the path as stored in the record nor the job's stored name may appear on disk.
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("../../Codes.kdl")));
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("Elsewhere.job")));
}

TEST_F(JobBackups, LeaveTheJobAloneWhenABackupCannotBeUnpacked) {
  QByteArray cut = CArithmeticPacker::Pack(ReadWholeFile(job.GetJobFilePath()).value()).value();
  // Half of the packed bytes keeps a record that can be written and read, but whose content no
  // longer unpacks.
  cut.truncate(cut.size() / 2);
  ASSERT_TRUE(file.WriteArchive(0, {{BackupRecordType::Job, "Test.job", cut}}));
  job.AddPoint("2", {4, 5, 6});
  // Counted after the point is added, so that the failed restore alone could change it. A refused
  // restore leaves no note.
  const int notes = static_cast<int>(job.Notes().size());
  EXPECT_NE(RestoreJobFromEntry(job, file, 0), "");
  EXPECT_EQ(job.PointNames(), "1 2");
  EXPECT_EQ(job.Notes().size(), notes);
  EXPECT_EQ(QDir(QFileInfo(job.GetJobFilePath()).path()).entryList({"temp[0-9]*"}, QDir::Files), QStringList());
}

/// A backup of the job followed by one more record, as a damaged or hand-made backup file may hold it.
CBackupArchive WithRecord(const CBackupArchive& backup, CBackupFileRecord record) {
  // The records keep their order and the new one comes last. The backup passed in is not changed,
  // so it can serve for many crafted archives, and calls can be nested to add several records.
  CBackupArchive archive;
  for (const CBackupFileRecord& kept : backup) archive.AddRecord(kept);
  archive.AddRecord(std::move(record));
  return archive;
}

TEST_F(JobBackups, RefuseARecordThatNoBackupOfTheJobKeeps) {
  ASSERT_EQ(BackUpJobIntoEntry(job, file, 0), "");
  const CBackupArchive backup = file.ReadArchive(file.Entries().at(0)).value();
  const QFileInfo jobFile(job.GetJobFilePath());
  const QString backupName = QFileInfo(GetJobBackupPath(job)).fileName();
  const QDir folder = jobFile.dir();
  // Files with known content, so that a restore that overwrote them would be noticed.
  test::WriteFile(folder.filePath("Other.job"), "another job");
  test::WriteFile(folder.filePath("Settings.ini"), "[Job]");
  job.AddPoint("2", {4, 5, 6});

  // Packed properly, so a refusal comes from the record's name or type and not from a failure to
  // unpack.
  const QByteArray twenty = CArithmeticPacker::Pack("twenty bytes of junk").value();
  const CBackupFileRecord records[] = {
      {BackupRecordType::Job, jobFile.fileName(), twenty},
      {BackupRecordType::FeatureLibrary, jobFile.fileName().toUpper(), twenty},
      {BackupRecordType::Road, backupName, twenty},
      {BackupRecordType::Job, "Other.job", twenty},
      {BackupRecordType::FeatureLibrary, "Settings.ini", twenty},
      {static_cast<BackupRecordType>(9), "Codes.kdl", twenty},
      {BackupRecordType::FeatureLibrary, "Codes.kdl", twenty},  // twice, after the job's own library below
  };
  ASSERT_TRUE(file.AddEntry("Crafted"));
  for (const CBackupFileRecord& record : records) {
    SCOPED_TRACE(record.name.toStdString());
    CBackupArchive archive = WithRecord(backup, record);
    // One library named Codes.kdl is accepted by a restore, so this case needs the record twice to
    // be refused. The type is compared as well because the record before it has the same name and
    // is refused on its own.
    if (record.name == "Codes.kdl" && record.type == BackupRecordType::FeatureLibrary) {
      archive = WithRecord(WithRecord(backup, record), record);
    }
    ASSERT_TRUE(file.WriteArchive(1, archive));
    // Read after the archive is written, so a difference later on can come only from the restore.
    const QByteArray backupBytes = test::ReadFile(GetJobBackupPath(job));
    const QString refusal = RestoreJobFromEntry(job, file, 1);
    EXPECT_THAT(refusal.toStdString(), testing::HasSubstr("holds " + record.name.toStdString()));
    EXPECT_THAT(refusal.toStdString(),
                testing::HasSubstr("It cannot be restored: the job and the backup stay as they are."));
    // The description given beforehand and the refusal of the restore itself must be the same
    // text.
    EXPECT_EQ(DescribeRestore(file, 1, job.GetJobFilePath()), refusal);
    EXPECT_EQ(job.PointNames(), "1 2");
    EXPECT_EQ(test::ReadFile(GetJobBackupPath(job)), backupBytes);
    EXPECT_EQ(test::ReadFile(folder.filePath("Other.job")), "another job");
    EXPECT_EQ(test::ReadFile(folder.filePath("Settings.ini")), "[Job]");
    EXPECT_FALSE(folder.exists("Codes.kdl"));
  }
  // The backup itself still restores.
  ASSERT_EQ(RestoreJobFromEntry(job, file, 0), "");
  EXPECT_EQ(job.PointNames(), "1");
}

TEST_F(JobBackups, RefuseToRestoreOverAFolder) {
  ASSERT_EQ(BackUpJobIntoEntry(job, file, 0), "");
  const QDir folder = QFileInfo(job.GetJobFilePath()).dir();
  // A folder takes the name that the library's file would need.
  ASSERT_TRUE(folder.mkdir("Codes.kdl"));
  ASSERT_TRUE(file.AddEntry("With codes"));
  ASSERT_TRUE(file.WriteArchive(
      1, WithRecord(file.ReadArchive(file.Entries().at(0)).value(),
                    {BackupRecordType::FeatureLibrary, "Codes.kdl", CArithmeticPacker::Pack("codes").value()})));
  job.AddPoint("2", {4, 5, 6});
  const QByteArray backupBytes = test::ReadFile(GetJobBackupPath(job));

  const QString refusal = RestoreJobFromEntry(job, file, 1);
  EXPECT_EQ(refusal.toStdString(),
            "Codes.kdl beside the job is a folder or a device, not a file, so the backup cannot put its file there. It "
            "cannot be restored: the job and the backup stay as they are.");
  // Told before the restore is begun.
  EXPECT_EQ(DescribeRestore(file, 1, job.GetJobFilePath()), refusal);
  EXPECT_EQ(job.PointNames(), "1 2");
  EXPECT_EQ(test::ReadFile(GetJobBackupPath(job)), backupBytes);
  EXPECT_TRUE(QFileInfo(folder.filePath("Codes.kdl")).isDir());
  // The refusal comes without temporary files left beside the job.
  EXPECT_EQ(folder.entryList({"*.tmp"}, QDir::Files), QStringList());
}

TEST_F(JobBackups, NameTheFilesThatARestoreReplaces) {
  const QDir folder = QFileInfo(job.GetJobFilePath()).dir();
  const QByteArray jobBytes = ReadWholeFile(job.GetJobFilePath()).value();
  ASSERT_TRUE(
      file.WriteArchive(0, {{BackupRecordType::Job, "Elsewhere.job", CArithmeticPacker::Pack(jobBytes).value()},
                            {BackupRecordType::FeatureLibrary, "Codes.kdl", CArithmeticPacker::Pack("a").value()},
                            {BackupRecordType::Road, "Main.RD5", CArithmeticPacker::Pack("b").value()}}));
  // Of the archive's three files, the job's and this one exist beside the job. Main.RD5 does not,
  // so it is restored without replacing anything and stays out of the list, and the job is listed
  // under its present name, not as Elsewhere.job.
  test::WriteFile(folder.filePath("Codes.kdl"), "codes");
  const CBackupArchive archive = file.ReadArchive(file.Entries().at(0)).value();
  const QString jobName = QFileInfo(job.GetJobFilePath()).fileName();
  EXPECT_EQ(FindFilesThatRestoreReplaces(archive, job.GetJobFilePath()), QStringList({jobName, "Codes.kdl"}));
  EXPECT_EQ(DescribeRestore(file, 0, job.GetJobFilePath()),
            "Files of the job will be replaced by those of the backup. Replaced: " + jobName + ", Codes.kdl.");
}

TEST_F(JobBackups, RemoveWhatAStoppedRestoreLeft) {
  ASSERT_EQ(BackUpJobIntoEntry(job, file, 0), "");
  const QDir folder = QFileInfo(job.GetJobFilePath()).dir();
  // Left by a process that has ended: as restores once wrote them, and as they write them now.
  constexpr const char* kEndedProcess = "2147483646";
  const QString before = folder.filePath(QString("temp8812.%1-1.tmp").arg(kEndedProcess));
  // Both values go into one call, so a percent sign within the job's path is not taken for a place
  // marker.
  const QString now = QString("%1.%2-1.tmp").arg(job.GetJobFilePath(), kEndedProcess);
  test::WriteFile(before, "half a job");
  test::WriteFile(now, "half a job");
  ASSERT_EQ(RestoreJobFromEntry(job, file, 0), "");
  EXPECT_FALSE(QFileInfo::exists(before));
  EXPECT_FALSE(QFileInfo::exists(now));
  EXPECT_EQ(folder.entryList({"*.tmp", "temp[0-9]*"}, QDir::Files), QStringList());
}

// The backup's job fits on the card, but opening it must write more: the job that was there comes back, where the
// surveyor was told that it could not be replaced while the backup's job stood in its place, unopened.
TEST_F(JobBackups, PutTheJobBackWhenTheRestoredOneCannotBeOpenedOnAFullDisk) {
  ASSERT_EQ(BackUpJobIntoEntry(job, file, 0), "");
  // Makes the present job file larger than the one in the backup, which the size check below
  // relies on.
  job.AddPoint("2", {4, 5, 6});
  const QString jobPath = job.GetJobFilePath();
  const QString backupPath = GetJobBackupPath(job);
  const QByteArray jobBytes = test::ReadFile(jobPath);
  const QByteArray backupBytes = test::ReadFile(backupPath);
  const CBackupArchive archive = file.ReadArchive(file.Entries().at(0)).value();
  const QByteArray restored = CArithmeticPacker::Unpack(archive.at(0).packed).value();
  // The disk's limit is set to the smaller size. If the present job were no larger, it would fit
  // within that limit too, and the test would no longer show that the old job survives a disk too
  // full to write it anew.
  ASSERT_LT(restored.size(), jobBytes.size());

  test::Surveyor surveyor;
  const QString full = "Could not write " + QFileInfo(jobPath).fileName() + ". Check that the disk is not full.";
  // Declared outside the block, since the full disk lasts until the block ends and the checks that
  // follow need the text.
  QString refusal;
  {
    const test::FullDisk disk(restored.size());
    // Expected before the restore starts, because the messages appear while it runs.
    surveyor.ExpectMessage(full);  // the restored job's opening
    surveyor.ExpectMessage(full);  // and the old one's, on the same full disk
    refusal = RestoreJobFromEntry(job, file, 0);
  }
  EXPECT_THAT(refusal.toStdString(), testing::HasSubstr("could not be replaced by the file from the backup"));
  EXPECT_EQ(test::ReadFile(jobPath), jobBytes);
  EXPECT_EQ(test::ReadFile(backupPath), backupBytes);
  const QDir folder = QFileInfo(jobPath).dir();
  // The old job, set aside during the restore, is back under its own name and no copy of it
  // remains.
  EXPECT_EQ(folder.entryList({"*.tmp"}, QDir::Files), QStringList());

  // With room again, the job opens as it was, and the backup restores.
  ASSERT_TRUE(JobLifeCycle(job).OpenJob(jobPath));
  EXPECT_EQ(job.PointNames(), "1 2");
  ASSERT_EQ(RestoreJobFromEntry(job, file, 0), "");
  EXPECT_EQ(job.PointNames(), "1");
  EXPECT_EQ(folder.entryList({"*.tmp"}, QDir::Files), QStringList());
}

}  // namespace
}  // namespace corvane
