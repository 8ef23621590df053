#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include "platform/files/bytes.h"
#include "platform/files/file.h"
#include "platform/files/home.h"
#include "platform/files/native_names.h"
#include "platform/files/paths.h"
#include "support/test_kit.h"

namespace platform {
namespace {

TEST(File, ReportsAFailedWrite) {
  File file;
  ASSERT_TRUE(file.Open("/dev/full", OpenMode::ReadWrite));
  EXPECT_FALSE(file.Write("shot"));
  EXPECT_EQ(SystemErrorText(LastSystemError()), "No space left on device");
}

TEST(File, ReadsAndWritesAtAPlaceWithoutMovingThePosition) {
  const QString path = test::WriteFile("records.bin", "0123456789");
  File file;
  ASSERT_TRUE(file.Open(path, OpenMode::ReadWrite) && file.Seek(2));
  EXPECT_TRUE(file.WriteAt(6, "ab"));
  EXPECT_TRUE(file.WriteAt(10, "end"));
  std::array<char, 4> bytes{};
  EXPECT_EQ(file.ReadAt(5, bytes), 4);
  EXPECT_EQ(QByteArrayView(bytes), "5ab8");
  EXPECT_EQ(file.ReadAt(11, bytes), 2);  // short only at the end of the file
  EXPECT_EQ(file.Position(), 2);
  EXPECT_EQ(test::ReadFile(path), "012345ab89end");

  // A write that the disk cannot take whole fails, and says why.
  const test::FullDisk disk(15);
  EXPECT_FALSE(file.WriteAt(13, "more"));
  EXPECT_EQ(LastSystemError(), EFBIG);
}

TEST(File, IsReplacedWholeOrNotAtAll) {
  const QString path = test::WriteFile("job/settings.ini", "old");
  {
    const test::FullDisk disk(5);
    EXPECT_FALSE(ReplaceFile(path, "new and longer"));
  }
  EXPECT_EQ(test::ReadFile(path), "old");
  EXPECT_EQ(QDir(HomePath("job")).entryList(QDir::Files), QStringList{"settings.ini"});

  EXPECT_TRUE(ReplaceFile(path, "new and longer"));
  EXPECT_EQ(test::ReadFile(path), "new and longer");
}

// Files written beside those they replace, recorded to be moved together, are moved by the next user of the files once
// their writer has ended, and only over the file each was written beside: a record brought on a card moves nothing
// else.
TEST(File, MovesRecordedTogetherAreFinishedOnceTheirWriterHasEnded) {
  constexpr const char* kEnded = "2147483646";
  const QString job = test::WriteFile("card/Job.survey", "old job");
  test::WriteFile("card/Codes.kdl", "old codes");
  test::WriteFile(QString("card/Job.survey.%1-1.tmp").arg(kEnded), "new job");
  test::WriteFile(QString("card/Codes.kdl.%1-2.tmp").arg(kEnded), "new codes");
  test::WriteFile(QString("outside.txt.%1-4.tmp").arg(kEnded), "outside");
  test::WriteFile("card/Other.kdl", "other");
  ASSERT_TRUE(QFile::link(HomePath(QString("outside.txt.%1-4.tmp").arg(kEnded)),
                          HomePath(QString("card/Other.kdl.%1-5.tmp").arg(kEnded))));
  // Another process, still writing its file.
  const QString writing = QString("Other.kdl.%1-6.tmp").arg(::getpid());
  test::WriteFile("card/" + writing, "half");
  std::optional<MovesRecord> record =
      RecordMovesBeside(job, {HomePath(QString("card/Job.survey.%1-1.tmp").arg(kEnded)),
                              HomePath(QString("card/Codes.kdl.%1-2.tmp").arg(kEnded))});
  ASSERT_TRUE(record);
  // Its writer holds it, here or on another machine whose process numbers this one does not know: the moves are its
  // own to make.
  const QString ended = HomePath(QString("card/Job.survey.%1-3.moves").arg(kEnded));
  ASSERT_TRUE(QFile::rename(record->path, ended));
  FinishMovesBeside(job);
  EXPECT_EQ(test::ReadFile(job), "old job");
  record.reset();

  QFile lies(ended);
  ASSERT_TRUE(lies.open(QIODevice::Append));
  lies.write(QString("../outside.txt.%1-4.tmp\nOther.kdl\n%2\nOther.kdl.%1-5.tmp\n%3\n")
                 .arg(kEnded, HomePath("outside.txt"), writing)
                 .toUtf8());
  lies.close();
  FinishMovesBeside(job);
  EXPECT_EQ(test::ReadFile(job), "new job");
  EXPECT_EQ(test::ReadFile(HomePath("card/Codes.kdl")), "new codes");
  QStringList left{"Codes.kdl", "Job.survey", "Other.kdl", QString("Other.kdl.%1-5.tmp").arg(kEnded), writing};
  left.sort();
  EXPECT_EQ(QDir(HomePath("card")).entryList(QDir::Files), left);
  EXPECT_EQ(test::ReadFile(HomePath("card/Other.kdl")), "other");
  EXPECT_EQ(QDir(HomeFolder()).entryList({"outside*"}, QDir::Files),
            QStringList({QString("outside.txt.%1-4.tmp").arg(kEnded)}));
}

// After a flat battery and a restart, the number of the process that made the record may be another's that runs.
TEST(File, MovesThatNoProcessHoldsAreFinishedWhoeverHasTheirMakersNumber) {
  const QString job = test::WriteFile("restarted/Job.survey", "old job");
  const QString finished = UniqueNameBeside(job);
  test::WriteFile(finished, "new job");
  std::optional<MovesRecord> record = RecordMovesBeside(job, {finished});
  ASSERT_TRUE(record);
  record.reset();
  FinishMovesBeside(job);
  EXPECT_EQ(test::ReadFile(job), "new job");
  EXPECT_EQ(QDir(HomePath("restarted")).entryList(QDir::Files), QStringList({"Job.survey"}));
}

// What a stopped writer leaves is removed once its process has ended; a file of the surveyor's that only looks like it,
// a copy named after its job with a date, stays.
TEST(File, LeftoversOfEndedWritersGoAndTheSurveyorsLookalikesStay) {
  constexpr const char* kEnded = "2147483646";
  const QString job = test::WriteFile("day/Site.survey", "job");
  const QString exported = test::WriteFile("day/Site.QWF", "exchange");
  for (const QString& left : {QString("Site.survey.%1-1.tmp"), QString("Site.QWF.%1-2.tmp.QWF")}) {
    test::WriteFile("day/" + left.arg(kEnded), "left");
  }
  const QStringList surveyors{"Site.survey.20240611-1.survey", "Site.QWF.20240611-1.QWF", "Site.survey.7-1.tmp.QWF"};
  for (const QString& name : surveyors) test::WriteFile("day/" + name, "the surveyor's");
  EXPECT_EQ(LeftBesideWhat(QFileInfo(UniqueNameBeside(job)).fileName()), "Site.survey");
  EXPECT_EQ(LeftBesideWhat(QFileInfo(UniqueNameBesideKeepingExtension(exported)).fileName()), "Site.QWF");
  for (const QString& name : surveyors) EXPECT_EQ(LeftBesideWhat(name), std::nullopt) << name.toStdString();
  RemoveLeftoversBeside(job);
  RemoveLeftoversBeside(exported);
  QStringList left = surveyors + QStringList{"Site.survey", "Site.QWF"};
  left.sort();
  EXPECT_EQ(QDir(HomePath("day")).entryList(QDir::Files), left);
}

TEST(File, LockKeepsASecondWriterOutUntilClosed) {
  const QString path = test::WriteFile("a.survey", "");
  File first;
  File second;
  ASSERT_TRUE(first.Open(path, OpenMode::ReadWrite) && first.TryLock());
  ASSERT_TRUE(second.Open(path, OpenMode::ReadWrite));
  EXPECT_FALSE(second.TryLock());
  EXPECT_TRUE(first.Close() && second.TryLock());
}

TEST(Paths, AreFoundWithEitherSeparatorAndInAnyCase) {
  const QString path = test::WriteFile("Jobs/Main Street.survey", "");
  EXPECT_EQ(ResolvePath(HomeFolder() + "\\JOBS\\main street.SURVEY"), path);
  EXPECT_EQ(ResolvePath(HomePath("jobs/New.survey")), HomePath("Jobs/New.survey"));
}

TEST(Paths, AFileThatIsWrittenIsTheOneNamedNotOneThatDiffersInCase) {
  const QString other = test::WriteFile("Jobs/Job.survey", "another job");
  const QString named = HomePath("Jobs/job.survey");
  EXPECT_EQ(ResolveOutputPath(HomeFolder() + "\\JOBS\\job.survey"), named);

  for (const OpenMode mode : {OpenMode::Create, OpenMode::CreateNew, OpenMode::OpenOrCreate}) {
    File file;
    ASSERT_TRUE(file.Open(HomePath("JOBS/job.survey"), mode) && file.Write("new") && file.Close());
    EXPECT_EQ(test::ReadFile(other), "another job");
    EXPECT_EQ(test::ReadFile(named), "new");
    ASSERT_TRUE(RemoveFile(named));
  }
  EXPECT_TRUE(ReplaceFile(named, "replaced"));
  const QString finished = test::WriteFile("Jobs/finished.tmp", "moved");
  EXPECT_TRUE(MoveFileOver(finished, HomePath("jobs/JOB.SURVEY")));
  EXPECT_EQ(test::ReadFile(other), "another job");
  EXPECT_EQ(test::ReadFile(named), "replaced");
  EXPECT_EQ(test::ReadFile(HomePath("Jobs/JOB.SURVEY")), "moved");

  // Reading still finds a file in any case.
  File read;
  EXPECT_TRUE(read.Open(HomePath("jobs/JOB.survey"), OpenMode::Read));
}

TEST(Paths, AnOutsideNameStaysInItsFolder) {
  const std::pair<QString, QString> cases[] = {
      {"../../etc/passwd", "passwd"}, {"..\\..\\a.txt", "a.txt"}, {"C:a.txt", "a.txt"}, {"a/..", ""}, {".\x01.", ""},
      {"my..job.raw", "my..job.raw"}};
  for (const auto& [name, plain] : cases) EXPECT_EQ(PlainFileName(name), plain);
}

TEST(Bytes, FieldsHaveTheOrderAskedFor) {
  ByteWriter writer;
  writer.Write<std::uint16_t>(0x0102);
  writer.Write<float>(1.0F);
  writer.WriteUtf16(u"é");
  writer.WritePadded("ab", 3);
  EXPECT_EQ(writer.Bytes().toHex(), "02010000803fe900616200");

  ByteReader reader(writer.Bytes(), std::endian::big);
  EXPECT_EQ(reader.Read<std::uint16_t>(), 0x0201);

  // Bytes taken while writing go on: they keep what they held, and the writer goes on after them, past its room.
  const QByteArray taken = writer.Bytes();
  writer.Reserve(12);
  writer.WritePadded("", 2);
  writer.WriteBytes("");
  QByteArray expected = taken + QByteArray(2, '\0');
  for (std::uint32_t value = 0; value < 100; ++value) {
    writer.Write<std::uint32_t>(value);
    expected += QByteArray(reinterpret_cast<const char*>(&value), sizeof(value));
  }
  EXPECT_EQ(taken.toHex(), "02010000803fe900616200");
  EXPECT_EQ(writer.Size(), expected.size());
  EXPECT_EQ(writer.Bytes(), expected);

  // A field written again keeps the writer's order and leaves its neighbours alone.
  writer.WriteAt<std::uint32_t>(1, 0x05060708);
  EXPECT_EQ(writer.Bytes().first(6).toHex(), "02080706053f");
  EXPECT_EQ(writer.Size(), expected.size());
}

TEST(Bytes, ReaderStaysFailedOnceACountExceedsTheBytesLeft) {
  for (const qsizetype count : {qsizetype{-1}, qsizetype{3}, std::numeric_limits<qsizetype>::max()}) {
    ByteReader reader("abcd");
    EXPECT_EQ(reader.ReadUtf16(count), "");
    EXPECT_EQ(reader.Read<std::uint8_t>(), 0);
    EXPECT_FALSE(reader.Ok());
  }
}

TEST(FileNames, KeepEveryLetterForTheFileSystemOrFail) {
  // The file system's names are UTF-8 here, so a letter outside the Western code page is kept as it is.
  EXPECT_EQ(EncodeFileName(u"/home/jürgen/Дом"), QByteArray("/home/j\xC3\xBCrgen/\xD0\x94\xD0\xBE\xD0\xBC"));
  EXPECT_EQ(EncodeFileName(u""), QByteArray());
  // Half of a surrogate pair is no character at all.
  const QChar broken[] = {u'a', QChar(0xD800), u'b'};
  EXPECT_FALSE(EncodeFileName(QStringView(broken, 3)));
  EXPECT_FALSE(EncodeFileName(QStringView(broken, 2))) << "at the end too";
}

}  // namespace
}  // namespace platform
