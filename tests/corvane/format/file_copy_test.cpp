/*
 * Copies a real file with CopyFileWithProgress and checks the bytes, the reported percentages and
 * what remains in the folder. The fixture writes a source of 200,000 bytes, names a target beside
 * it and supplies a callback that records each percentage and lets the copy go on. The tests then
 * let it finish, fill the disk or stop it from the callback.
 */
#include "corvane/format/ui/file_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/test_kit.h"

namespace corvane {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Three and a bit chunks of the copy, none of them alike.
QByteArray MakeContents() {
  QByteArray contents;
  // The values repeat every 251 bytes, which does not divide a 65,536-byte chunk, so each chunk
  // starts on a different value and a swapped or repeated one would show.
  for (int i = 0; i < 200'000; ++i) contents.append(static_cast<char>(i * 7 % 251));
  return contents;
}

class FileCopy : public testing::Test {
 protected:
  const QByteArray contents = MakeContents();
  const QString source = test::WriteFile("From/Site.job", contents);
  const QString target = QFileInfo(source).absolutePath() + "/Copy.job";
  std::vector<int> percents;
  CopyProgress record = [this](int percent) {
    percents.push_back(percent);
    return true;
  };
};

TEST_F(FileCopy, CopiesEveryByteAndTellsHowFarItHasCome) {
  ASSERT_TRUE(CopyFileWithProgress(source, target, true, record));
  EXPECT_EQ(test::ReadFile(target), contents);
  // Percentages are cut, not rounded: 65,536 of 200,000 bytes is 32.8, told as 32, then 65, 98 and
  // 100.
  EXPECT_THAT(percents, ElementsAre(0, 32, 65, 98, 100));

  // Without a callback of its own the copy shows its dialog, and overwrites even a read-only file.
  ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner));
  // The third argument, when true, refuses a target that already exists.
  EXPECT_FALSE(CopyFileWithProgress(source, target, true));
  const QString shorter = test::WriteFile("From/Short.job", "short");
  ASSERT_TRUE(CopyFileWithProgress(shorter, target, false));
  EXPECT_EQ(test::ReadFile(target), "short");
}

TEST_F(FileCopy, LeavesNothingWhenItFailsOrIsStopped) {
  {
    // The disk fills up halfway through the file, and the block ends that limit before the next
    // copy.
    const test::FullDisk disk(100'000);
    EXPECT_FALSE(CopyFileWithProgress(source, target, false, record));
  }
  EXPECT_FALSE(QFileInfo::exists(target));

  const CopyProgress stopAtTheSecondChunk = [](int percent) { return percent == 0; };
  EXPECT_FALSE(CopyFileWithProgress(source, target, false, stopAtTheSecondChunk));
  EXPECT_FALSE(QFileInfo::exists(target));

  const QString empty = test::WriteFile("From/Empty.job", {});
  // The attempt on the full disk may have recorded percentages. An empty or missing source must
  // report none at all.
  percents.clear();
  EXPECT_FALSE(CopyFileWithProgress(empty, target, false, record));
  EXPECT_FALSE(CopyFileWithProgress(target + ".missing", target, false, record));
  EXPECT_THAT(percents, IsEmpty());
  EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(FileCopy, AFailedOrStoppedCopyLeavesTheFileItWasToReplace) {
  const QString old = test::WriteFile("From/Copy.job", "the job of yesterday");
  ASSERT_EQ(old, target);
  {
    const test::FullDisk disk(100'000);
    EXPECT_FALSE(CopyFileWithProgress(source, target, false, record));
  }
  const CopyProgress stopAtTheSecondChunk = [](int percent) { return percent == 0; };
  EXPECT_FALSE(CopyFileWithProgress(source, target, false, stopAtTheSecondChunk));
  EXPECT_EQ(test::ReadFile(target), "the job of yesterday");
  // Listing the folder also shows that no partial file was left under another name.
  EXPECT_THAT(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files), ElementsAre("Copy.job", "Site.job"));
}

}  // namespace
}  // namespace corvane
