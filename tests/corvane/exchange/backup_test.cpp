#include "corvane/exchange/arithmetic_packer.h"
#include "corvane/exchange/backup_file.h"
#include "corvane/format/job_backup.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

TEST(ArithmeticPacker, WritesTheBytesThatOldBackupsHoldAndReadsThemBack) {
  EXPECT_EQ(CArithmeticPacker::Pack("abc"), QByteArray::fromHex("03000000 7939BF010000"));
  EXPECT_EQ(CArithmeticPacker::Pack("a"), QByteArray::fromHex("01000000 79020000"));
  EXPECT_FALSE(CArithmeticPacker::Pack({}));

  // Long enough for the counts to be halved several times.
  QByteArray bytes;
  for (unsigned index = 0; index < 60'000; ++index) bytes.append(static_cast<char>(index * index / 7 % 256));
  const QByteArray packed = CArithmeticPacker::Pack(bytes).value();
  EXPECT_TRUE(CArithmeticPacker::Unpack(packed) == bytes);
  EXPECT_FALSE(CArithmeticPacker::Unpack(packed.first(packed.size() / 2)));
  EXPECT_FALSE(CArithmeticPacker::Pack(bytes, [](int percent) { return percent < 50; }));
}

TEST(JobBackup, IsNumberedAfterTheHighestAndRestoresTheJob) {
  JobBuilder job;
  job.AddPoint("1", {1, 2, 3});
  EXPECT_EQ(MakeJobBackup("ADJ").name, "ADJ01");
  const QByteArray header = ReadWholeFile(GetJobBackupPath()).value();
  EXPECT_EQ(header.first(44),
            QByteArray("Halvor Data Systems Backup File") + QByteArray::fromHex("00 02000000 01000000 41004400"));
  EXPECT_EQ(header.mid(168, 4), QByteArray::fromHex("28280000"));
  job.AddPoint("2", {4, 5, 6});

  CBackupFile file;
  ASSERT_TRUE(file.OpenExisting(GetJobBackupPath()));
  const CBackupArchive first = file.ReadArchive(file.Entries().at(0)).value();
  ASSERT_TRUE(file.AddBackup("adj05", QDateTime::currentDateTime(), first) && file.Close());
  EXPECT_EQ(MakeJobBackup("ADJ").name, "ADJ06");

  ASSERT_TRUE(ReplaceFile(JobBuilder::PathOf("Restored"), CArithmeticPacker::Unpack(first.at(0).packed).value()));
  ASSERT_TRUE(job.OpenJob(JobBuilder::PathOf("Restored")));
  EXPECT_EQ(job.PointNames(), "1");
}

TEST(JobBackup, LeavesAFullOrForeignFileAlone) {
  JobBuilder job;
  CBackupFile file;
  ASSERT_TRUE(file.Create(GetJobBackupPath()));
  while (file.AddBackup("Old", {}, {})) continue;
  EXPECT_EQ(file.Entries().size(), 64u);
  ASSERT_TRUE(file.Close());

  for (const QByteArray& contents : {ReadWholeFile(GetJobBackupPath()).value(), QByteArray("Not a backup")}) {
    ASSERT_TRUE(ReplaceFile(GetJobBackupPath(), contents));
    EXPECT_FALSE(MakeJobBackup("ADJ").error.isEmpty());
    EXPECT_TRUE(ReadWholeFile(GetJobBackupPath()) == contents);
  }
}

}  // namespace
}  // namespace corvane
