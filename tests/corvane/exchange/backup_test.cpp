/*
 * Checks job backups at three levels: the packed bytes, the archive of records, and the file whose
 * directory leads to those archives. Contents travel through Pack into a record, through
 * WriteArchive or AddBackup into the file, and back through ReadArchive and Unpack. Other tests
 * start from MakeJobBackup, which writes to the path that GetJobBackupPath gives, and then read or
 * alter the raw bytes there. Offsets and sizes are spelled out as numbers, so a change of the file
 * layout shows up here. A CBackupFile is closed before MakeJobBackup uses the same path.
 */
#include "corvane/document/job_life_cycle.h"
#include "corvane/exchange/arithmetic_packer.h"
#include "corvane/exchange/backup_file.h"
#include "corvane/exchange/job_backup.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

TEST(ArithmeticPacker, WritesTheBytesThatOldBackupsHoldAndReadsThemBack) {
  // The first four bytes are the unpacked length, lowest byte first: 3 for "abc", 1 for "a". The
  // code follows them. Empty input has no packed form, so Pack returns nothing.
  EXPECT_EQ(CArithmeticPacker::Pack("abc"), QByteArray::fromHex("03000000 7939BF010000"));
  EXPECT_EQ(CArithmeticPacker::Pack("a"), QByteArray::fromHex("01000000 79020000"));
  EXPECT_FALSE(CArithmeticPacker::Pack({}));

  // Long enough for the counts to be halved several times.
  QByteArray bytes;
  // The index is unsigned because the square reaches 59,999 * 59,999 = 3,599,880,001, which fits
  // in 32 unsigned bits but would overflow a signed int.
  for (unsigned index = 0; index < 60'000; ++index) bytes.append(static_cast<char>(index * index / 7 % 256));
  const QByteArray packed = CArithmeticPacker::Pack(bytes).value();
  EXPECT_TRUE(CArithmeticPacker::Unpack(packed) == bytes);
  EXPECT_FALSE(CArithmeticPacker::Unpack(packed.first(packed.size() / 2)));
  // A code read past its end is read as the zero bits that end it, as far as those reach: one or two bytes short
  // loses nothing else, four or more have lost bits of the code itself.
  for (qsizetype missing = 1; missing <= 16; ++missing) {
    // Three missing bytes are deliberately left unchecked, as either outcome is acceptable there.
    const std::optional<QByteArray> cut = CArithmeticPacker::Unpack(packed.first(packed.size() - missing));
    if (missing <= 2) {
      EXPECT_TRUE(cut == bytes) << missing << " bytes missing";
    } else if (missing >= 4) {
      EXPECT_FALSE(cut) << missing << " bytes missing";
    }
  }
  // This is the packed "abc" from above without its last two bytes, both zero, so nothing is lost.
  EXPECT_EQ(CArithmeticPacker::Unpack(QByteArray::fromHex("03000000 7939BF01")), "abc");
  // In order: no bytes at all, a length cut short, a length of zero with code behind it, a code
  // missing four bytes, and a length with no code.
  for (const char* damaged : {"", "030000", "00000000 7939BF010000", "03000000 7939", "03000000"}) {
    EXPECT_FALSE(CArithmeticPacker::Unpack(QByteArray::fromHex(damaged))) << damaged;
  }
  // The callback is told the percentage done, and its returning false makes Pack give up without a
  // result.
  EXPECT_FALSE(CArithmeticPacker::Pack(bytes, [](int percent) { return percent < 50; }));
}

TEST(JobBackup, IsNumberedAfterTheHighestAndRestoresTheJob) {
  JobBuilder job;
  job.AddPoint("1", {1, 2, 3});
  EXPECT_EQ(MakeJobBackup(job, "ADJ").name, "ADJ01");
  const QByteArray header = ReadWholeFile(GetJobBackupPath(job)).value();
  // The signature and its zero take 32 bytes. Then come a 2, the number of entries (1) at offset
  // 36, and at offset 40 the first entry, whose name begins with "AD" in two bytes a character.
  EXPECT_EQ(header.first(44),
            QByteArray("Halvor Data Systems Backup File") + QByteArray::fromHex("00 02000000 01000000 41004400"));
  // Offset 168 is 128 bytes into the first entry and holds where its data starts: 0x2828 is 10280,
  // the size of the header with its whole directory.
  EXPECT_EQ(header.mid(168, 4), QByteArray::fromHex("28280000"));
  job.AddPoint("2", {4, 5, 6});

  CBackupFile file;
  ASSERT_TRUE(file.OpenExisting(GetJobBackupPath(job)));
  const CBackupArchive first = file.ReadArchive(file.Entries().at(0)).value();
  // The lower-case name shows that case is ignored in the search for the highest number. With two
  // entries present the next name is ADJ06, so the number comes from the names and not from the
  // count.
  ASSERT_TRUE(file.AddBackup("adj05", QDateTime::currentDateTime(), first) && file.Close());
  EXPECT_EQ(MakeJobBackup(job, "ADJ").name, "ADJ06");

  ASSERT_TRUE(ReplaceFile(JobBuilder::PathOf("Restored"), CArithmeticPacker::Unpack(first.at(0).packed).value()));
  ASSERT_TRUE(JobLifeCycle(job).OpenJob(JobBuilder::PathOf("Restored")));
  // Point 2 was added after the first backup was taken, so the restored job must not have it.
  EXPECT_EQ(job.PointNames(), "1");
}

TEST(JobBackup, LeavesAFullOrForeignFileAlone) {
  JobBuilder job;
  CBackupFile file;
  ASSERT_TRUE(file.Create(GetJobBackupPath(job)));
  while (file.AddBackup("Old", {}, {})) continue;
  // The loop above ends at the first backup refused, which is the one after the 64th.
  EXPECT_EQ(file.Entries().size(), 64u);
  ASSERT_TRUE(file.Close());

  // The full file is read into the list before the loop starts, so replacing the file in the loop
  // does not change what is compared.
  for (const QByteArray& contents : {ReadWholeFile(GetJobBackupPath(job)).value(), QByteArray("Not a backup")}) {
    ASSERT_TRUE(ReplaceFile(GetJobBackupPath(job), contents));
    EXPECT_FALSE(MakeJobBackup(job, "ADJ").error.isEmpty());
    EXPECT_TRUE(ReadWholeFile(GetJobBackupPath(job)) == contents);
  }
}

// What an earlier version left when it was killed as the job's first backup began, before the header was whole.
TEST(JobBackup, IsTakenIntoAFileThatAKilledFirstBackupLeftUnfinished) {
  JobBuilder job;
  CBackupFile fresh;
  const QString path = GetJobBackupPath(job);
  ASSERT_TRUE(fresh.Create(path));
  ASSERT_TRUE(fresh.Close());
  const QByteArray header = ReadWholeFile(path).value();
  // The lengths stand for an empty file, one cut inside the 31-character signature, and one
  // lacking just the last byte of the header.
  for (const qsizetype written : {qsizetype{0}, qsizetype{20}, header.size() - 1}) {
    SCOPED_TRACE(written);
    ASSERT_TRUE(ReplaceFile(path, header.first(written)));
    ASSERT_TRUE(MakeJobBackup(job, "ADJ").error.isEmpty());
    CBackupFile file;
    ASSERT_TRUE(file.OpenExisting(path));
    ASSERT_EQ(file.Entries().size(), 1u);
    EXPECT_TRUE(file.ReadArchive(file.Entries().at(0)));
    ASSERT_TRUE(file.Close());
  }
  // A cut file whose directory named backups, or one of another program, is no such start and stays as it is.
  QByteArray named = header.first(100);
  // Byte 36 is the low byte of the entry count, so the cut header now claims one backup.
  named[36] = 1;
  for (const QByteArray& contents : {named, header.first(20).replace(0, 3, "Odd")}) {
    ASSERT_TRUE(ReplaceFile(path, contents));
    EXPECT_FALSE(MakeJobBackup(job, "ADJ").error.isEmpty());
    EXPECT_TRUE(ReadWholeFile(path) == contents);
  }
}

// Makes an archive of one job record. The contents must not be empty, since Pack returns nothing
// for them and value() would throw.
CBackupArchive ArchiveOf(const QByteArray& contents, const QString& name = "Job.job") {
  return {{BackupRecordType::Job, name, CArithmeticPacker::Pack(contents).value()}};
}

// Unpacks the first record of an entry. An entry that cannot be read makes value() throw, which
// fails the test that called it.
QByteArray ContentsOf(CBackupFile& file, std::size_t index) {
  const CBackupArchive archive = file.ReadArchive(file.Entries().at(index)).value();
  return CArithmeticPacker::Unpack(archive.at(0).packed).value();
}

TEST(BackupFile, KeepsEntriesWhoseNeighboursAreReplacedOrDeleted) {
  const QString path = test::WriteFile("Job.surveybackup", {}) + ".new";
  CBackupFile file;
  ASSERT_TRUE(file.Create(path));
  for (const char* name : {"First", "Second", "Third"}) ASSERT_TRUE(file.AddEntry(name));
  // An entry that has been added but given no archive counts as unused.
  EXPECT_FALSE(CBackupFile::IsEntryUsed(file.Entries().at(0)));
  ASSERT_TRUE(file.WriteArchive(0, ArchiveOf("first job")));
  ASSERT_TRUE(file.WriteArchive(1, ArchiveOf("second job")));
  ASSERT_TRUE(file.WriteArchive(2, ArchiveOf("third job")));
  // The longer text no longer fits where the second job lay, with the third right behind it, so
  // the third must survive the change.
  ASSERT_TRUE(file.WriteArchive(1, ArchiveOf("second job, again and longer")));
  // The name field is 128 bytes, or 64 characters of two bytes, and a long name is cut to 63.
  ASSERT_TRUE(file.RenameEntry(2, QString(70, u'x')));
  // Deleting moves the later entries down by one, so the second job is found at index 0 from here
  // on.
  ASSERT_TRUE(file.DeleteEntry(0));
  ASSERT_TRUE(file.Close());

  ASSERT_TRUE(file.OpenExisting(path));
  ASSERT_EQ(file.Entries().size(), 2u);
  EXPECT_EQ(file.Entries().at(0).name, "Second");
  EXPECT_EQ(file.Entries().at(1).name, QString(63, u'x'));
  EXPECT_EQ(ContentsOf(file, 0), "second job, again and longer");
  EXPECT_EQ(ContentsOf(file, 1), "third job");
  // Replaced and deleted data leave no gaps: the file is exactly the header plus the lengths of
  // the two remaining entries.
  const std::uint32_t used = file.Entries().at(0).length + file.Entries().at(1).length;
  EXPECT_EQ(ReadWholeFile(path)->size(), 10280 + used);

  // Unlike DeleteEntry, this keeps the entry in the directory, so the third job stays at index 1.
  ASSERT_TRUE(file.RemoveEntryData(0));
  EXPECT_FALSE(CBackupFile::IsEntryUsed(file.Entries().at(0)));
  EXPECT_EQ(ContentsOf(file, 1), "third job");
  EXPECT_FALSE(file.RenameEntry(2, "Beyond"));
  ASSERT_TRUE(file.Close());
}

TEST(BackupFile, KeepsTheOldBackupWhenTheNewOneCannotBeWritten) {
  const QString path = test::WriteFile("Job.surveybackup", {}) + ".new";
  CBackupFile file;
  ASSERT_TRUE(file.Create(path));
  ASSERT_TRUE(file.AddEntry("Entry"));
  ASSERT_TRUE(file.WriteArchive(0, ArchiveOf("old job")));
  {
    // Four more bytes cannot hold the new archive, so the write fails partway. The old data must
    // still be intact and the directory must still point to it.
    const test::FullDisk full(ReadWholeFile(path)->size() + 4);
    EXPECT_FALSE(file.WriteArchive(0, ArchiveOf("a new job that does not fit")));
  }
  EXPECT_EQ(ContentsOf(file, 0), "old job");
  ASSERT_TRUE(file.Close());
}

TEST(BackupFile, StoresAndDeletesOnAFullCardThoughItsSpaceCannotBeGathered) {
  const QString path = test::WriteFile("Job.surveybackup", {}) + ".new";
  CBackupFile file;
  ASSERT_TRUE(file.Create(path));
  ASSERT_TRUE(file.AddBackup("Short", {}, ArchiveOf("short")));
  ASSERT_TRUE(file.AddBackup("Long", {}, ArchiveOf(QByteArray(4000, 'l'))));
  ASSERT_TRUE(file.AddBackup("Last", {}, ArchiveOf("last")));
  // Copied now, because the entry's length changes once it is written again.
  const std::uint32_t shortLength = file.Entries().at(0).length;
  {
    // Room for the new backup but not for moving the long one out of the way of the space it leaves.
    const test::FullDisk full(ReadWholeFile(path)->size() + shortLength);
    // Both calls succeed although the freed space stays unused: gathering it is extra work whose
    // failure must not be reported as a failed change.
    EXPECT_TRUE(file.WriteArchive(0, ArchiveOf("trim")));
    EXPECT_TRUE(file.DeleteEntry(0));
  }
  ASSERT_TRUE(file.Close());

  ASSERT_TRUE(file.OpenExisting(path));
  ASSERT_EQ(file.Entries().size(), 2u);
  EXPECT_EQ(ContentsOf(file, 0), QByteArray(4000, 'l'));
  EXPECT_EQ(ContentsOf(file, 1), "last");
  // With room again, the next change gathers the space.
  ASSERT_TRUE(file.RenameEntry(1, "Kept"));
  ASSERT_TRUE(file.RemoveEntryData(1));
  // Only the long backup still has data, so the file shrinks to the header plus that one length.
  EXPECT_EQ(ReadWholeFile(path)->size(), 10280 + file.Entries().at(0).length);
  EXPECT_EQ(ContentsOf(file, 0), QByteArray(4000, 'l'));
  ASSERT_TRUE(file.Close());
}

TEST(BackupFile, RefusesEntriesThatReachBeyondTheFile) {
  JobBuilder job;
  ASSERT_TRUE(MakeJobBackup(job, "ADJ").error.isEmpty());
  const QByteArray good = ReadWholeFile(GetJobBackupPath(job)).value();
  // Returns a copy of the good file with four bytes overwritten, so each case differs from it in
  // one field. The value is copied in the machine's own byte order, which matches the file on a
  // little-endian machine.
  const auto withField = [&good](qsizetype offset, std::uint32_t value) {
    QByteArray bytes = good;
    bytes.replace(offset, 4, QByteArray(reinterpret_cast<const char*>(&value), 4));
    return bytes;
  };
  // Within an entry, offset 128 holds the start of the data, 132 its length and 136 the number of
  // records.
  constexpr qsizetype kFirstEntry = 40;
  const QByteArray bad[] = {
      good.first(good.size() - 1),             // cut off
      withField(kFirstEntry + 128, 100),       // data inside the header
      withField(kFirstEntry + 132, 1u << 30),  // longer than the file
      withField(10280 + 4, 1u << 30),          // a record longer than its entry
      withField(kFirstEntry + 136, 5000),      // more records than there are
  };
  for (const QByteArray& contents : bad) {
    ASSERT_TRUE(ReplaceFile(GetJobBackupPath(job), contents));
    CBackupFile file;
    // Opening accepts these files, and the limits are checked when the archive is read. The entry
    // can still be deleted, so a user can get rid of it.
    ASSERT_TRUE(file.OpenExisting(GetJobBackupPath(job)));
    EXPECT_FALSE(file.ReadArchive(file.Entries().at(0)));
    ASSERT_TRUE(file.DeleteEntry(0));
    ASSERT_TRUE(file.Close());
  }
  // The directory holds at most 64 entries, so a count of 65 makes the whole file unreadable and
  // opening fails.
  ASSERT_TRUE(ReplaceFile(GetJobBackupPath(job), withField(36, 65)));
  CBackupFile file;
  EXPECT_FALSE(file.OpenExisting(GetJobBackupPath(job)));
}

TEST(BackupArchive, KeepsItsSnapshotAfterTheFilesAndOutOfTheirCount) {
  CBackupArchive archive;
  // The snapshot is added first on purpose, to show that the files still come before it.
  archive.AddSnapshot("pixels", 8, 2, 24, 0);
  archive.AddFile("Job.survey", "job", BackupRecordType::Job);
  archive.AddFile("Other.txt", "other", static_cast<BackupRecordType>(5));
  archive.AddFile("Picture", "more pixels", BackupRecordType::Snapshot);
  archive.AddFile("Codes.kdl", "codes", BackupRecordType::FeatureLibrary);
  // Five additions leave three records: the type with value 5 and the snapshot passed to AddFile
  // are dropped, which is why "Codes.kdl" has index 1.
  ASSERT_EQ(archive.size(), 3u);
  EXPECT_EQ(archive.GetFileCount(), 2u);
  EXPECT_EQ(archive.GetRecordName(1), "Codes.kdl");
  EXPECT_EQ(archive.GetRecordTypeText(0), "Job file");
  ASSERT_TRUE(archive.GetSnapshotRecord());
  EXPECT_EQ(archive.GetSnapshotRecord()->name, "8,2,24,0");
  // Each record is 12 bytes of head, its data and its name in two bytes a character.
  EXPECT_EQ(archive.GetTotalLength(), (12 + 3 + 20) + (12 + 5 + 18) + (12 + 6 + 16));

  const QString path = test::WriteFile("Job.surveybackup", {}) + ".new";
  CBackupFile file;
  ASSERT_TRUE(file.Create(path));
  ASSERT_TRUE(file.AddEntry("Pictured"));
  ASSERT_TRUE(file.WriteArchive(0, archive));
  EXPECT_EQ(file.GetEntryCount(), 1u);
  EXPECT_TRUE(CBackupFile::EntryHasSnapshot(file.Entries().at(0)));
  // The file count leaves the snapshot out, while the entry's length includes it: 35 + 35 + 34 =
  // 104 bytes.
  EXPECT_EQ(file.Entries().at(0).fileCount, 2u);
  EXPECT_EQ(file.Entries().at(0).length, archive.GetTotalLength());
  EXPECT_EQ(ReadWholeFile(path)->size(), 10280 + archive.GetTotalLength());
  const CBackupArchive read = file.ReadArchive(file.Entries().at(0)).value();
  EXPECT_EQ(read.size(), 3u);
  EXPECT_TRUE(read.HasSnapshot());
  ASSERT_TRUE(file.Close());
}

}  // namespace
}  // namespace corvane
