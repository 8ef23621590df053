#include <QDir>
#include <QFileInfo>

#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/exchange/arithmetic_packer.h"
#include "corvane/exchange/job_backup.h"
#include "corvane/exchange/job_backups.h"
#include "platform/files/bytes.h"
#include "support/program/job_builder.h"

// Backup files brought on a card from another controller, their directories and records written byte by byte as the
// format lays them out, each field free to lie. Each is restored and backed up into as the wizard does it: a backup
// that cannot be restored says why before and when it is tried, and leaves the job, its files and the backup file as
// they were; a backup into such a file keeps every other backup as it was.

namespace corvane {
namespace {

constexpr std::uint32_t kHeaderBytes = 10280;
constexpr qsizetype kSignatureBytes = 32;
constexpr qsizetype kVersionAt = 32;
constexpr qsizetype kNameCharacters = 64;
constexpr qsizetype kRecordHeadBytes = 12;

/// A directory entry as the file holds it.
struct RawEntry {
  QString name;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  std::uint32_t fileCount = 0;
  std::uint32_t snapshot = 0;
};

enum RecordType : std::uint32_t { kRoad = 0, kSnapshot = 2, kJob = 3, kLibrary = 4, kOther = 5 };

QByteArray RecordBytes(std::uint32_t type, const QByteArray& packed, const QString& name,
                       std::optional<std::uint32_t> nameBytes = {}) {
  ByteWriter writer;
  writer.Write<std::uint32_t>(type);
  writer.Write<std::uint32_t>(static_cast<std::uint32_t>(packed.size()));
  writer.Write<std::uint32_t>(nameBytes.value_or(static_cast<std::uint32_t>(name.size() * 2)));
  writer.WriteBytes(packed);
  writer.WriteUtf16(name);
  return writer.Bytes();
}

QByteArray HeaderBytes(std::uint32_t count, const std::vector<RawEntry>& entries) {
  ByteWriter writer;
  writer.WritePadded("Halvor Data Systems Backup File", kSignatureBytes);
  writer.Write<std::uint32_t>(2);
  writer.Write<std::uint32_t>(count);
  for (const RawEntry& entry : entries) {
    writer.WriteUtf16(entry.name.leftJustified(kNameCharacters, u'\0').left(kNameCharacters));
    for (const std::uint32_t field : {entry.offset, entry.length, entry.fileCount, entry.snapshot}) {
      writer.Write<std::uint32_t>(field);
    }
    for (const int field : {2026, 5, 1, 4, 9, 30, 0, 0}) writer.Write<std::uint16_t>(static_cast<std::uint16_t>(field));
  }
  writer.WritePadded({}, kHeaderBytes - writer.Size());
  return writer.Bytes();
}

std::uint32_t SizeOf(const QByteArray& bytes) {
  return static_cast<std::uint32_t>(bytes.size());
}

QByteArray Packed(const QByteArray& bytes) {
  return CArithmeticPacker::Pack(bytes).value();
}

/// What the restore of an entry comes to: done, or refused in words that begin so.
struct Outcome {
  std::string refusal;  ///< Empty when the restore is done.
};

const Outcome kRestores{};
const Outcome kUnreadable{"The backup "};  // "... cannot be read. The backup file is damaged"
const Outcome kNotKept{"The backup holds "};
const Outcome kDamaged{" in the backup cannot be unpacked. The backup is damaged"};

struct Crafted {
  std::string what;
  QByteArray bytes;
  std::vector<Outcome> entries;  ///< None: the file is not opened.
};

class CraftedBackups : public testing::Test {
 protected:
  void SetUp() override {
    job.AddPoint("1", {1, 2, 3});
    ASSERT_TRUE(JobLifeCycle(job).CompactJob());
    jobRecord = RecordBytes(kJob, Packed(test::ReadFile(job.GetJobFilePath())), "Test.survey");
    folder = QFileInfo(job.GetJobFilePath()).dir();
    jobName = QFileInfo(job.GetJobFilePath()).fileName();
    backupPath = GetJobBackupPath(job);
    job.AddPoint("2", {4, 5, 6});
    test::WriteFile(folder.filePath("Codes.kdl"), kCodes);
  }

  /// Restores each entry that the case says cannot be, backs up into every entry, and restores one done so.
  void Attack(const Crafted& crafted) {
    SCOPED_TRACE(crafted.what);
    test::WriteFile(backupPath, crafted.bytes);
    const QByteArray jobBefore = test::ReadFile(job.GetJobFilePath());
    const QStringList filesBefore = folder.entryList(QDir::Files);
    CBackupFile file;
    ASSERT_EQ(file.OpenExisting(backupPath), !crafted.entries.empty());
    if (crafted.entries.empty()) {
      EXPECT_EQ(test::ReadFile(backupPath), crafted.bytes);
      return;
    }
    ASSERT_EQ(file.GetEntryCount(), crafted.entries.size());
    std::vector<std::optional<CBackupArchive>> archives;
    for (std::size_t index = 0; index < crafted.entries.size(); ++index) {
      SCOPED_TRACE("entry " + std::to_string(index));
      archives.push_back(file.ReadArchive(file.Entries().at(index)));
      const std::string& refusal = crafted.entries[index].refusal;
      const std::string page = DescribeRestore(file, index, job.GetJobFilePath()).toStdString();
      if (refusal.empty()) {
        EXPECT_THAT(page, testing::StartsWith("Files of the job will be replaced by those of the backup."));
        continue;
      }
      const std::string restored = RestoreJobFromEntry(job, file, index).toStdString();
      EXPECT_THAT(restored, testing::HasSubstr(refusal));
      // Told on the page before the surveyor finishes, but for damage that only unpacking finds.
      if (refusal != kDamaged.refusal) EXPECT_EQ(page, restored);
      EXPECT_EQ(test::ReadFile(job.GetJobFilePath()), jobBefore);
      EXPECT_EQ(test::ReadFile(folder.filePath("Codes.kdl")), kCodes);
      EXPECT_EQ(test::ReadFile(backupPath), crafted.bytes);
      EXPECT_EQ(folder.entryList(QDir::Files), filesBefore);
    }
    for (std::size_t index = 0; index < crafted.entries.size(); ++index) {
      SCOPED_TRACE("backup into entry " + std::to_string(index));
      ASSERT_EQ(BackUpJobIntoEntry(job, file, index), "");
      archives[index] = file.ReadArchive(file.Entries().at(index));
      for (std::size_t other = 0; other < crafted.entries.size(); ++other) {
        const std::optional<CBackupArchive> now = file.ReadArchive(file.Entries().at(other));
        ASSERT_EQ(now.has_value(), archives[other].has_value()) << "entry " << other;
        if (!now) continue;
        EXPECT_TRUE(std::ranges::equal(*now, *archives[other],
                                       [](const auto& first, const auto& second) {
                                         return first.name == second.name && first.packed == second.packed;
                                       }))
            << "entry " << other;
      }
    }
    const QString points = job.PointNames();
    job.AddPoint(QString("after %1").arg(++attacks), {7, 8, 9});
    ASSERT_EQ(RestoreJobFromEntry(job, file, 0), "");
    EXPECT_EQ(job.PointNames(), points);
    ASSERT_TRUE(file.Close());
    QFile::remove(backupPath);
  }

  const QByteArray kCodes = "codes of the job";
  JobBuilder job;
  QByteArray jobRecord;
  QDir folder;
  QString jobName;
  QString backupPath;
  int attacks = 0;
};

TEST_F(CraftedBackups, ADirectoryThatLiesIsRefusedAndLosesNothing) {
  const QByteArray codes =
      RecordBytes(kLibrary, Packed("<FeatureLibrary>codes backed up</FeatureLibrary>"), "Codes.kdl");
  const QByteArray good = jobRecord + codes;
  const std::uint32_t all = SizeOf(good);
  const std::uint32_t end = kHeaderBytes + all;
  const RawEntry whole{"Whole", kHeaderBytes, all, 2, 0};
  const auto withEntries = [&](std::uint32_t count, std::vector<RawEntry> entries) {
    return HeaderBytes(count, entries) + good;
  };
  const auto withLibrary = [&](const QByteArray& record) {
    return HeaderBytes(1, {{"Crafted", kHeaderBytes, SizeOf(jobRecord + record), 2, 0}}) + jobRecord + record;
  };
  const auto alone = [&](std::uint32_t type) {
    const QByteArray record = RecordBytes(type, Packed(test::ReadFile(job.GetJobFilePath())), jobName);
    return HeaderBytes(1, {{"Alone", kHeaderBytes, SizeOf(record), 1, 0}}) + record;
  };
  QByteArray version3 = withEntries(1, {whole});
  version3[kVersionAt] = 3;
  QByteArray flippedLibrary = good;
  flippedLibrary[SizeOf(jobRecord) + kRecordHeadBytes + 6] ^= 0x10;
  QByteArray flippedJob = good;
  flippedJob[kRecordHeadBytes + SizeOf(jobRecord) / 2] ^= 0x01;
  // The job as a stop in the middle of storing its second point leaves it, which no backup holds: the program backs up
  // only a job whose changes are whole.
  const QByteArray cutJob = RecordBytes(kJob, Packed(test::ReadFile(job.GetJobFilePath()).chopped(3)), jobName);

  const std::vector<Crafted> cases = {
      {"a backup as the program writes it", withEntries(1, {whole}), {kRestores}},
      {"a count above 64", withEntries(65, {whole}), {}},
      // An entry beyond the count, whose data the next backup would take for space that no entry names.
      {"a count below the entries written", withEntries(1, {whole, whole}), {}},
      {"a count of none", withEntries(0, {whole}), {}},
      {"the largest count", withEntries(0xFFFFFFFF, {whole}), {}},
      {"another version", version3, {}},
      // Entries that hold no backup, which the first page refuses to restore from.
      {"a count beyond the entries written", withEntries(3, {whole}), {kRestores, kUnreadable, kUnreadable}},
      {"an offset past the end", withEntries(2, {whole, {"Past", end + 100, 50, 1, 0}}), {kRestores, kUnreadable}},
      {"a length past the end",
       withEntries(2, {whole, {"Long", kHeaderBytes, all + 100, 2, 0}}),
       {kRestores, kUnreadable}},
      {"an offset into the directory", withEntries(2, {whole, {"Inside", 40, 100, 1, 0}}), {kRestores, kUnreadable}},
      {"an entry inside another",
       withEntries(2, {whole, {"Inner", kHeaderBytes + SizeOf(jobRecord), SizeOf(codes), 1, 0}}),
       {kRestores, kNotKept}},
      {"two entries of one name and place", withEntries(2, {whole, whole}), {kRestores, kRestores}},
      {"an entry of no length where another lies",
       withEntries(2, {whole, {"Nothing", kHeaderBytes, 0, 0, 0}}),
       {kRestores, kUnreadable}},
      {"no files counted", withEntries(1, {{"None", kHeaderBytes, all, 0, 0}}), {kUnreadable}},
      {"fewer files counted than it holds", withEntries(1, {{"Fewer", kHeaderBytes, all, 1, 0}}), {kUnreadable}},
      {"more files counted than it holds", withEntries(1, {{"More", kHeaderBytes, all, 3, 0}}), {kUnreadable}},
      {"the largest file count", withEntries(1, {{"Most", kHeaderBytes, all, 0xFFFFFFFF, 0}}), {kUnreadable}},
      {"a picture that is not there", withEntries(1, {{"Picture", kHeaderBytes, all, 2, 1}}), {kUnreadable}},
      {"a library in the picture's place", withEntries(1, {{"Picture", kHeaderBytes, all, 1, 1}}), {kUnreadable}},
      {"a name of an odd length", withLibrary(RecordBytes(kLibrary, Packed("codes"), "Codes.kdl", 19)), {kUnreadable}},
      {"a name longer than the file",
       withLibrary(RecordBytes(kLibrary, Packed("codes"), "Codes.kdl", 0xFFFFFFFE)),
       {kUnreadable}},
      {"a picture first", alone(kSnapshot), {kUnreadable}},
      {"another file first", alone(kOther), {kNotKept}},
      {"a library under the job's name", withLibrary(RecordBytes(kLibrary, Packed("x"), "Test.survey")), {kNotKept}},
      {"a road under the job's name in capitals",
       withLibrary(RecordBytes(kRoad, Packed("x"), "TEST.SURVEY")),
       {kNotKept}},
      {"a library under the backup's name",
       withLibrary(RecordBytes(kLibrary, Packed("x"), "Test.surveybackup")),
       {kNotKept}},
      {"a library without a name", withLibrary(RecordBytes(kLibrary, Packed("x"), "")), {kNotKept}},
      {"a library named as the folder", withLibrary(RecordBytes(kLibrary, Packed("x"), ".")), {kNotKept}},
      {"a library named as a road", withLibrary(RecordBytes(kLibrary, Packed("x"), "Main.RD5")), {kNotKept}},
      // Named as what a stopped writer leaves beside a file, which the restore's own opening would remove.
      {"a library named as a leftover",
       withLibrary(RecordBytes(kLibrary, Packed("x"), "Codes.kdl.99999-1.tmp.kdl")),
       {kNotKept}},
      {"a road named as a leftover", withLibrary(RecordBytes(kRoad, Packed("x"), "Main.RD5.4-2.tmp.RD5")), {kNotKept}},
      {"a library named with a date",
       withLibrary(RecordBytes(kLibrary, Packed("x"), "Roads.2024-06.kdl")),
       {kRestores}},
      {"a library named after the job's library with a date",
       withLibrary(RecordBytes(kLibrary, Packed("x"), "Codes.kdl.20240611-1.kdl")),
       {kRestores}},
      {"a type that no backup keeps", withLibrary(RecordBytes(kOther, Packed("x"), "Codes.kdl")), {kNotKept}},
      {"the largest type", withLibrary(RecordBytes(0xFFFFFFFF, Packed("x"), "Codes.kdl")), {kNotKept}},
      {"the library twice",
       HeaderBytes(1, {{"Twice", kHeaderBytes, all + SizeOf(codes), 3, 0}}) + good + codes,
       {kNotKept}},
      {"the job twice",
       HeaderBytes(1, {{"Twice", kHeaderBytes, 2 * SizeOf(jobRecord), 2, 0}}) + jobRecord + jobRecord,
       {kNotKept}},
      {"a changed byte in the library", withEntries(1, {whole}).left(kHeaderBytes) + flippedLibrary, {kDamaged}},
      {"a changed byte in the job", withEntries(1, {whole}).left(kHeaderBytes) + flippedJob, {kDamaged}},
      {"a job cut off in the middle of a change",
       HeaderBytes(1, {{"Cut", kHeaderBytes, SizeOf(cutJob), 1, 0}}) + cutJob,
       {kDamaged}},
  };
  for (const Crafted& crafted : cases) Attack(crafted);
}

// A changed bit in the packed bytes of a library or a road can decode into other bytes that pack back into the changed
// code exactly, so that unpacking takes them. From the change on they are noise, which no library or road holds.
TEST_F(CraftedBackups, ALibraryOrRoadWhoseChangedBitStillUnpacksIsRefused) {
  const QByteArray library =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<FeatureLibrary version=\"1\">\r\n  <Layers>\r\n"
      "    <Layer name=\"Kerbs\" colour=\"A0522D\"/>\r\n  </Layers>\r\n</FeatureLibrary>\r\n";
  const QByteArray road = "HR" + QByteArray(50, '+') + "\r\nHL,0.0000,100\r\nHC,0.0000,200,50,L\r\n";
  struct Flip {
    std::string what;
    std::uint32_t type;
    QString name;
    QByteArray bytes;
    qsizetype at;  // in the packed bytes
    int bit;
  };
  for (const auto& [what, type, name, bytes, at, bit] :
       {Flip{"the library's end tag", kLibrary, "Codes.kdl", library, 130, 6},
        Flip{"the library's layers", kLibrary, "Codes.kdl", library, 124, 3},
        Flip{"the road's first line", kRoad, "Main.RD5", road, 32, 0}}) {
    QByteArray packed = Packed(bytes);
    packed[at] = static_cast<char>(packed[at] ^ (1 << bit));
    const std::optional<QByteArray> unpacked = CArithmeticPacker::Unpack(packed);
    ASSERT_TRUE(unpacked) << what;
    ASSERT_EQ(Packed(*unpacked).left(packed.size()), packed) << what << ": packs back into the changed code";
    const QByteArray record = RecordBytes(type, packed, name);
    Attack({what,
            HeaderBytes(1, {{"Changed", kHeaderBytes, SizeOf(jobRecord + record), 2, 0}}) + jobRecord + record,
            {kDamaged}});
  }
}

// A backup that the program made of a job and its library, whose library's name a changed byte turned into another of
// the library's kind ("Codes.kdl" into "Codeť.kdl"), is refused as one that no backup of the job keeps: restored, the
// library would have gone beside the job's own under a name that nothing reads, and the job kept the library that the
// surveyor had changed since, while the restore said it was done.
TEST(BackupOfAJobAndItsLibrary, WhoseLibraryLostItsNameIsRefusedAndLosesNothing) {
  const QByteArray backedUp =
      "<FeatureLibrary>\n  <Layers><Layer name=\"Kerbs\" colour=\"A0522D\"/></Layers>\n</FeatureLibrary>\n";
  const QByteArray editedSince =
      "<FeatureLibrary>\n  <Layers><Layer name=\"Walls\" colour=\"A0522D\"/></Layers>\n</FeatureLibrary>\n";
  JobBuilder job;
  const QDir folder = QFileInfo(job.GetJobFilePath()).dir();
  test::WriteFile(folder.filePath("Codes.kdl"), backedUp);
  ASSERT_TRUE(job.FeatureRecords().LoadFeatureLibrary("Codes.kdl"));
  job.AddPoint("1", {1, 2, 3});
  ASSERT_EQ(MakeJobBackup(job, "ADJ").error, "");
  test::WriteFile(folder.filePath("Codes.kdl"), editedSince);
  job.AddPoint("2", {4, 5, 6});

  const QString backupPath = GetJobBackupPath(job);
  const QByteArray sound = test::ReadFile(backupPath);
  const QByteArray name = QByteArray::fromRawData(reinterpret_cast<const char*>(u"Codes.kdl"), 18);
  const qsizetype nameAt = sound.lastIndexOf(name);
  ASSERT_GT(nameAt, 0);
  QByteArray damaged = sound;
  damaged[nameAt + 7] = '\x01';  // the high byte of the 'e'
  test::WriteFile(backupPath, damaged);
  const QByteArray jobBefore = test::ReadFile(job.GetJobFilePath());
  const QStringList filesBefore = folder.entryList(QDir::Files);
  {
    CBackupFile file;
    ASSERT_TRUE(file.OpenExisting(backupPath));
    EXPECT_THAT(
        RestoreJobFromEntry(job, file, 0).toStdString(),
        testing::StartsWith("The backup holds Cod\xC5\xA5s.kdl, which is not a file that a backup of a job keeps"));
    ASSERT_TRUE(file.Close());
  }
  EXPECT_EQ(test::ReadFile(job.GetJobFilePath()), jobBefore);
  EXPECT_EQ(test::ReadFile(folder.filePath("Codes.kdl")), editedSince);
  EXPECT_EQ(folder.entryList(QDir::Files), filesBefore);
  EXPECT_EQ(test::ReadFile(backupPath), damaged);

  // The backup as the program wrote it gives the job and the library back.
  test::WriteFile(backupPath, sound);
  CBackupFile file;
  ASSERT_TRUE(file.OpenExisting(backupPath));
  EXPECT_EQ(RestoreJobFromEntry(job, file, 0), "");
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(job.PointNames(), "1");
  EXPECT_EQ(test::ReadFile(folder.filePath("Codes.kdl")), backedUp);
}

// A name that holds a path puts its file in the job's folder under its own name, and nowhere else.
TEST_F(CraftedBackups, ANameThatHoldsAPathRestoresIntoTheJobsFolder) {
  const QString outside = QDir::cleanPath(folder.absoluteFilePath("../Outside.kdl"));
  for (const QString& name : {outside, QString("..\\..\\Outside.kdl"), QString("C:\\Outside.kdl"),
                              QString("sub/dir/Outside.kdl"), QString("Out\nside.kdl")}) {
    SCOPED_TRACE(name.toStdString());
    const QByteArray library = RecordBytes(kLibrary, Packed("<FeatureLibrary>outside codes</FeatureLibrary>"), name);
    test::WriteFile(backupPath,
                    HeaderBytes(1, {{"Path", kHeaderBytes, SizeOf(jobRecord + library), 2, 0}}) + jobRecord + library);
    CBackupFile file;
    ASSERT_TRUE(file.OpenExisting(backupPath));
    ASSERT_EQ(RestoreJobFromEntry(job, file, 0), "");
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(test::ReadFile(folder.filePath("Outside.kdl")), "<FeatureLibrary>outside codes</FeatureLibrary>");
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_EQ(test::ReadFile(folder.filePath("Codes.kdl")), kCodes);
    QFile::remove(folder.filePath("Outside.kdl"));
  }
}

// A library whose name differs from the one beside the job only in case is written under its own name, and the page
// does not say that the one beside the job is replaced.
TEST_F(CraftedBackups, AFileOfAnotherCaseIsNotSaidToBeReplaced) {
  const QByteArray library = RecordBytes(kLibrary, Packed("<FeatureLibrary>other codes</FeatureLibrary>"), "CODES.KDL");
  test::WriteFile(backupPath,
                  HeaderBytes(1, {{"Case", kHeaderBytes, SizeOf(jobRecord + library), 2, 0}}) + jobRecord + library);
  CBackupFile file;
  ASSERT_TRUE(file.OpenExisting(backupPath));
  EXPECT_EQ(DescribeRestore(file, 0, job.GetJobFilePath()),
            "Files of the job will be replaced by those of the backup. Replaced: " + jobName + ".");
  ASSERT_EQ(RestoreJobFromEntry(job, file, 0), "");
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(test::ReadFile(folder.filePath("Codes.kdl")), kCodes);
  EXPECT_EQ(test::ReadFile(folder.filePath("CODES.KDL")), "<FeatureLibrary>other codes</FeatureLibrary>");
}

// An entry of no length that shares its place with another was taken for an overlap, so the space that a later
// backup left was never gathered.
TEST_F(CraftedBackups, AnEntryOfNoLengthLetsTheSpaceBeGathered) {
  const QByteArray codes =
      RecordBytes(kLibrary, Packed("<FeatureLibrary>codes backed up</FeatureLibrary>"), "Codes.kdl");
  const QByteArray good = jobRecord + codes;
  const std::uint32_t all = SizeOf(good);
  // The entry of no length comes last in the directory, where sorting by place alone leaves it after its neighbour.
  for (const auto& [nothingAt, removed] : {std::pair(kHeaderBytes, 1), std::pair(kHeaderBytes + all, 0)}) {
    SCOPED_TRACE(nothingAt);
    test::WriteFile(backupPath, HeaderBytes(3, {{"First", kHeaderBytes, all, 2, 0},
                                                {"Second", kHeaderBytes + all, all, 2, 0},
                                                {"Nothing", nothingAt, 0, 0, 0}}) +
                                    good + good);
    CBackupFile file;
    ASSERT_TRUE(file.OpenExisting(backupPath));
    ASSERT_TRUE(file.RemoveEntryData(removed));
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(QFileInfo(backupPath).size(), kHeaderBytes + all);
    ASSERT_TRUE(file.OpenExisting(backupPath));
    EXPECT_TRUE(file.ReadArchive(file.Entries().at(1 - removed)));
    ASSERT_TRUE(file.Close());
  }
}

}  // namespace
}  // namespace corvane
