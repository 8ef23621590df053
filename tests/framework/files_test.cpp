/*
 * Exercises buffered reading and writing of text and bytes, path name handling, and operations on
 * files and folders, against real files under the test's home folder. LinesOf and Written are the
 * two halves of the text checks: one turns raw bytes into lines, the other turns text into raw
 * bytes. The buffered file cases follow one position through mixed reads and writes, and check
 * that a failed write is still reported when the file is closed.
 */
#include <thread>
#include <vector>

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include "framework/files/buffered_file.h"
#include "framework/files/file_operations.h"
#include "platform/files/home.h"
#include "support/test_kit.h"

namespace framework {
namespace {

QStringList LinesOf(const QByteArray& contents, int codePage = 1252) {
  CFileCE file;
  file.SetCodePage(codePage);
  EXPECT_TRUE(file.Open(test::WriteFile("lines.txt", contents), OpenMode::Read));
  QStringList lines;
  for (QString line; file.ReadString(line);) lines += line;
  return lines;
}

QByteArray Written(const QString& text, int codePage = 1252) {
  CFileCE file;
  file.SetCodePage(codePage);
  EXPECT_TRUE(file.Open(HomePath("out.txt"), OpenMode::Create) && file.WriteString(text) && file.Close());
  return test::ReadFile("out.txt");
}

TEST(BufferedFile, OnlyALineFeedEndsALine) {
  EXPECT_EQ(LinesOf("a\r\n\r\nx\ry\nlast"), (QStringList{"a", "", "x\ry", "last"}));
  EXPECT_EQ(LinesOf(""), QStringList());

  // The \r is byte 131072 and the \n the byte after it, so a pair split at a 128 KiB boundary must
  // still end one line and leave no \r in it.
  const QByteArray upToTheBuffersEnd(128 * 1024 - 1, 'x');
  EXPECT_EQ(LinesOf(upToTheBuffersEnd + "\r\nb\r\n"), (QStringList{upToTheBuffersEnd, "b"}));

  // Each \n is written as \r\n, and text that lacks a final line end gets one. A lone \n gains no
  // second, and empty text writes nothing.
  EXPECT_EQ(Written("a\nb"), "a\r\nb\r\n");
  EXPECT_EQ(Written("\n"), "\r\n");
  EXPECT_EQ(Written(""), "");
}

TEST(BufferedFile, TextIsInItsCodePage) {
  // The bytes are iconv's.
  const std::tuple<int, QString, QByteArray> cases[] = {
      {1252, "é€", "e980"},
      {1251, "Точка", "d2eef7eae0"},
      {932, "測量", "91aa97ca"},
      {65001, "測量測量測量測量𠮷", "e6b8ace9878f e6b8ace9878f e6b8ace9878f e6b8ace9878f f0a0aeb7"},
  };
  for (const auto& [codePage, text, hex] : cases) {
    EXPECT_EQ(Written(text, codePage), QByteArray::fromHex(hex) + "\r\n");
    // These bytes have no line feed, so this also checks that an unfinished last line is returned.
    EXPECT_EQ(LinesOf(QByteArray::fromHex(hex), codePage), QStringList{text});
  }
}

TEST(BufferedFile, ReadsAndWritesShareOnePosition) {
  CFileCE file;
  ASSERT_TRUE(file.Open(test::WriteFile("data", "0123456789"), OpenMode::ReadWrite));
  // Opening an object that is already open fails and leaves the first file in use, as the writes
  // below show.
  EXPECT_FALSE(file.Open(HomePath("other"), OpenMode::Create));
  ASSERT_TRUE(file.Write("ab"));
  EXPECT_EQ(file.GetPosition(), 2);
  EXPECT_EQ(file.ReadBytes(3), "234");
  // The read ended at position 5, so the c replaces the 5 and the file becomes ab234c6789. Seeking
  // back 2 from position 6 then yields 4c.
  ASSERT_TRUE(file.Write("c"));
  ASSERT_TRUE(file.Seek(-2, SeekOrigin::Current));
  EXPECT_EQ(file.ReadBytes(2), "4c");

  QByteArray rest(10, '\0');
  qsizetype got = 0;
  EXPECT_TRUE(file.Read(rest, got));
  EXPECT_EQ(rest.left(got), "6789");
  // Without a count to fill in, a read that cannot fill the whole array fails; the call above got
  // 4 of 10 bytes and succeeded.
  EXPECT_FALSE(file.Read(rest));
  // The target lies one byte before the start of the 10-byte file. The refused seek must leave the
  // position at the end, where the next writes go: 10 + 1 + 20,000 + 1 = 20,012.
  EXPECT_FALSE(file.Seek(-11, SeekOrigin::End));

  const QByteArray large(20'000, 'z');
  ASSERT_TRUE(file.Write("<") && file.Write(large) && file.Write(">"));
  EXPECT_EQ(file.GetLength(), 20'012);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(test::ReadFile("data"), "ab234c6789<" + large + ">");
}

TEST(BufferedFile, AWriteBetweenLinesNeedsASeek) {
  CFileCE file;
  QString line;
  ASSERT_TRUE(file.Open(test::WriteFile("text", "one\r\ntwo\r\n"), OpenMode::ReadWrite) && file.ReadString(line));
  // The position counts the bytes of the line just returned, one\r\n, however much was read ahead.
  EXPECT_EQ(file.GetPosition(), 5);
  EXPECT_FALSE(file.Write("x"));
  EXPECT_TRUE(file.SeekToEnd() && file.Write("x"));
}

TEST(BufferedFile, AFullDiskIsReported) {
  CFileCE file;
  ASSERT_TRUE(file.Open("/dev/full", OpenMode::ReadWrite));
  // The result is ignored because the text may only reach the buffer here. From the second write
  // on, the failure must show, and Close must report it yet still close the file.
  file.WriteString(u"first");
  EXPECT_FALSE(file.WriteString(u"second"));
  EXPECT_FALSE(file.Flush());
  EXPECT_FALSE(file.Close());
  EXPECT_FALSE(file.IsOpen());
}

TEST(BufferedFile, ALostLineIsRememberedAndRefusedBytesAreRetried) {
  CFileCE file;
  ASSERT_TRUE(file.Open(HomePath("log"), OpenMode::Create) && file.Write("012345"));
  {
    // The braces end the shortage before Close, which can then write the six bytes held back. It
    // still returns false, because the long line was lost.
    const test::FullDisk full(4);
    EXPECT_FALSE(file.BufferString(QString(20'000, u'x')));
  }
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(test::ReadFile("log"), "012345");
}

TEST(BufferedFile, ALockedFileIsNotEmptiedByASecondWriter) {
  CFileCE first;
  CFileCE second;
  ASSERT_TRUE(first.Open(test::WriteFile("job", "data"), OpenMode::ReadWrite, FileSharing::DenyWrite));
  // Create would empty the file, so the lock has to be checked before anything is truncated.
  EXPECT_FALSE(second.Open(HomePath("job"), OpenMode::Create, FileSharing::DenyWrite));
  EXPECT_EQ(test::ReadFile("job"), "data");
}

TEST(PathNames, AreTakenApartAtEitherSeparator) {
  EXPECT_EQ(GetFileNameFromPath(R"(/a\b/c.txt)"), "c.txt");
  EXPECT_EQ(GetFolderFromPath("name"), "");
  EXPECT_EQ(GetFolderOrPath("name"), "name");
  // The dot belongs to a folder name, so it does not start an extension.
  EXPECT_EQ(GetFileExtension(R"(C:\a.b\c)"), "");
  EXPECT_EQ(RemoveFileExtension("/a.b/c.d.e"), "/a.b/c.d");

  QString path = "/x/a:b.txt";
  MakeSafeFileName(path);
  ChangeFileExtension(path, ".raw");
  // Changes nothing: the extension matches without regard to case, and its leading dot is
  // optional. The next call finds a different extension and appends instead of replacing.
  EnsureFileExtension(path, "RAW");
  EnsureFileExtension(path, ".job");
  EXPECT_EQ(path, "/x/a_b.raw.job");
}

TEST(PathNames, ShortPathsAreEightDotThree) {
  for (const char* path : {R"(C:\DATA\JOB1.RAW)", "/a/12345678.123", R"(..\JOB)", "JOB"}) {
    EXPECT_TRUE(IsShortPathName(path)) << path;
  }
  // Among the reasons for refusal are a 9-character name, a 4-character extension, a second dot,
  // an empty folder name and a folder name of 10 characters.
  for (const char* path : {"", "JOBNAME12.RAW", "JOB.RAWX", "A B", "A.B.C", "AB:C", "A//B", "É", "LONGFOLDER/A"}) {
    EXPECT_FALSE(IsShortPathName(path)) << path;
  }
}

TEST(FileOperations, ANameIsTriedWithoutLeavingATrace) {
  EXPECT_TRUE(CanCreateFile("new job"));
  EXPECT_FALSE(FileExists(HomePath("new job")));
  EXPECT_FALSE(CanCreateFile(HomePath("it's")));
  EXPECT_FALSE(CanCreateFile(HomePath("missing/job")));
  EXPECT_FALSE(CanCreateFile("../job"));
}

TEST(FileOperations, FolderTreesAreMadeAndDeletedWithoutFollowingLinks) {
  EXPECT_TRUE(CreateFolderTree(HomePath(R"(a\b\c\)")));
  EXPECT_TRUE(CreateFolderTree(HomePath("a/b")));
  const QString top = test::WriteFile("a/top", "");
  const QString inner = test::WriteFile("a/b/inner", "");
  const QString outside = test::WriteFile("outside/kept", "");
  ASSERT_TRUE(QFile::link(HomePath("outside"), HomePath("a/b/link")));

  // Without the recursive flag only the files directly in the folder go, and the call still
  // succeeds. With it, the link is removed but its target keeps its file.
  EXPECT_TRUE(DeleteFolderTree(HomePath("a"), false));
  EXPECT_FALSE(FileExists(top));
  EXPECT_TRUE(FileExists(inner));
  EXPECT_TRUE(DeleteFolderTree(HomePath("a"), true));
  EXPECT_FALSE(FolderExists(HomePath("a")));
  EXPECT_TRUE(FileExists(outside));
}

TEST(FileOperations, TemporaryNamesDifferBetweenWritersWhateverTheClockReads) {
  // Writers in several threads at one moment, as two programs of the same age read the clock alike.
  const test::HeldClock clock;
  const QString folder = HomePath("work");
  ASSERT_TRUE(CreateFolderTree(folder));
  constexpr int kWriters = 8;
  constexpr int kNamesEach = 50;
  std::vector<QStringList> names(kWriters);
  {
    // Leaving this scope joins the threads, so the lists are read only once complete. Each writer
    // appends to its own list and the outer vector never grows meanwhile, so no lock is needed.
    std::vector<std::jthread> writers;
    for (QStringList& list : names) {
      writers.emplace_back([&folder, &list] {
        for (int name = 0; name < kNamesEach; ++name) list += MakeTempFileName(folder, name % 2 ? ".xml" : "");
      });
    }
  }
  QSet<QString> distinct;
  const QRegularExpression kShape(R"(^temp[0-9]+(\.xml)?$)");
  for (const QStringList& list : names) {
    for (const QString& path : list) {
      EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
      EXPECT_TRUE(kShape.match(QFileInfo(path).fileName()).hasMatch()) << path.toStdString();
      // The names are not created on disk, so a check for existing files could not keep them
      // apart.
      EXPECT_FALSE(FileExists(path));
      distinct.insert(path);
    }
  }
  EXPECT_EQ(distinct.size(), kWriters * kNamesEach);
}

TEST(FileOperations, NumberedNamesPassOverThoseInUse) {
  test::WriteFile("job.001.bak", "older");
  EXPECT_TRUE(RenameToNumberedName(test::WriteFile("job.txt", "newer"), ".bak"));
  EXPECT_EQ(test::ReadFile("job.002.bak"), "newer");
  EXPECT_FALSE(DeleteFileWithRetry(HomePath("job.txt")));
}

}  // namespace
}  // namespace framework
