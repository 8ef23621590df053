/*
 * Checks the reading and writing of job files byte by byte against contents built by hand. A file
 * is a signature, a version and sizes, an information block, a coordinate-system block and then
 * records, each with a type and a length before its data. Version 5 bytes come from
 * Version5Header, InfoBlock and Type4Data, while version 3 is checked at fixed offsets. Numbers
 * are little-endian, so 0a120000 is 4618.
 */
#include "framework/files/legacy_job_file.h"

#include <QDateTime>

#include "platform/files/home.h"
#include "support/test_kit.h"

namespace framework {
namespace {

using enum LegacyRecordType;

// The third value is the day of the week, counted from Sunday as 0: 15 July 2009 was a Wednesday,
// hence 3.
constexpr LegacyTime kCreated{2009, 7, 3, 15, 13, 45, 30, 500};

QByteArray Hex(const char* digits) {
  return QByteArray::fromHex(digits);
}

const QByteArray kSignature = "Halvor Data Systems Job File";
const QByteArray kCreatedBytes = Hex("d907 0700 0300 0f00 0d00 2d00 1e00 f401");

/// Flags 3, scale factor 0.5, units 2 and 1, the text "Hi" and the number 9.
QByteArray InfoBlock() {
  // The text is UTF-16, two bytes a character. Padding to 554 bytes puts the last number at the
  // block's end, for 558 bytes in all.
  const QByteArray start = kCreatedBytes + Hex("03000000 000000000000e03f 0200 0100 4800 6900");
  return start.leftJustified(554, '\0') + Hex("09000000");
}

QByteArray Version5Header() {
  // The three sizes are the whole head, the information block and the coordinate-system block: 28
  // + 2 + 12 + 558 + 4018 = 4618.
  return kSignature + Hex("0500 0a120000 2e020000 b20f0000") + InfoBlock() + QByteArray(4018, 'c');
}

QByteArray Type4Data(char identifier) {
  // The identifier is the first byte of the 72; with the 8-byte record head, a record takes 80
  // bytes.
  return QByteArray(1, identifier).leftJustified(72, '\0');
}

TEST(LegacyJobFile, AHandMadeFileIsReadAndRewrittenIdentically) {
  const QByteArray bytes =
      Version5Header() + Hex("0d000000 64000000") + QByteArray(100, 'p') + Hex("04000000 48000000") + Type4Data(7);
  CJobFile source;
  ASSERT_TRUE(source.Open(test::WriteFile("in.job", bytes), true));
  EXPECT_EQ(source.GetInfoBlock(), (LegacyJobInfo{kCreated, 3, 0.5, 2, 1, "Hi", 9}));
  EXPECT_FALSE(source.RepairCreationTime());

  CJobFile copy;
  ASSERT_TRUE(copy.Create(HomePath("out.job")));
  ASSERT_TRUE(copy.WriteInfoBlock(source.GetInfoBlock()));
  ASSERT_TRUE(copy.WriteCoordinateSystemBlock(source.GetCoordinateSystemBlock()));
  ASSERT_TRUE(source.GoToFirstRecord() && copy.GoToFirstRecord());
  // The head has to be read before its data, and an empty head ends the loop after the last
  // record.
  while (const auto head = source.ReadRecordHead())
    ASSERT_TRUE(copy.WriteRecord(head->type, source.ReadRecordData().value()));
  ASSERT_TRUE(copy.Close());
  EXPECT_EQ(test::ReadFile("out.job"), bytes);
}

TEST(LegacyJobFile, BlocksOfOtherSizesAreReadAndWrittenInPlace) {
  // An information block of 600 bytes and a coordinate-system block of 2.
  const QByteArray start = kSignature + Hex("0500 84020000 58020000 02000000") + InfoBlock() + QByteArray(42, 'x');
  CJobFile file;
  ASSERT_TRUE(file.Open(test::WriteFile("in.job", start + "ab" + "records"), false));
  EXPECT_EQ(file.GetCoordinateSystemBlock().left(8), "ab" + Hex("0000 0000 feff"));
  // The block is filled out beyond its two stored bytes with defaults that are not all zero: this
  // one is the double 1.0.
  EXPECT_EQ(file.GetCoordinateSystemBlock().mid(1558, 8), Hex("000000000000f03f"));

  // Only the first two bytes fit the block's place in this file. Writing more would run over the
  // records that follow.
  ASSERT_TRUE(file.WriteCoordinateSystemBlock(QByteArray(4018, 'n')) && file.Close());
  EXPECT_EQ(test::ReadFile("in.job"), start + "nn" + "records");
}

TEST(LegacyJobFile, Version3HasItsOwnHeaderAndShorterRecords) {
  CJobFile file;
  ASSERT_TRUE(file.CreateVersion(HomePath("old.job"), 3));
  ASSERT_TRUE(file.WriteInfoBlock({.creationTime = kCreated, .flags = 3, .scaleFactor = 0.5, .angleUnit = 1}));
  // Version 3 stores 92 of the 100 bytes, and reading fills the missing 8 with zeros.
  ASSERT_TRUE(file.SeekToEndOfFile() && file.WriteRecord(Point, QByteArray(100, 'p')));
  EXPECT_FALSE(file.WriteRecord(Type11, QByteArray(42, 'x')));
  ASSERT_TRUE(file.Close());

  const QByteArray bytes = test::ReadFile("old.job");
  EXPECT_EQ(bytes.mid(28, 40),
            Hex("0300 6e080000 00000000") + kCreatedBytes + Hex("0000 0000 0000 0100 0000 0f27 0100"));
  EXPECT_EQ(bytes.mid(34 + 1078, 26), Hex("03000000 000000000000e03f 000000000000f03f 0000 0000 0100"));
  // Records start at 2158, the head size stored as 6e080000; 5c is the shortened length of 92.
  EXPECT_EQ(bytes.mid(2158), Hex("01000000 5c000000") + QByteArray(92, 'p'));

  ASSERT_TRUE(file.Open(HomePath("old.job"), true) && file.GoToFirstRecord());
  EXPECT_EQ(file.GetCreationTime().ToDateTime(), QDateTime(QDate(2009, 7, 15), QTime(13, 45, 30, 500)));
  EXPECT_EQ(file.ReadRecordHead().value().type, Point);
  EXPECT_EQ(file.ReadRecordData(), QByteArray(92, 'p') + QByteArray(8, '\0'));
}

TEST(LegacyJobFile, RecordsAreFoundAndDeletedOnesReused) {
  constexpr int kSecondRecord = 4618 + 80;
  CJobFile file;
  ASSERT_TRUE(file.Create(HomePath("a.job")));
  for (const char identifier : {1, 2, 3}) ASSERT_TRUE(file.WriteRecord(Type4, Type4Data(identifier)));

  EXPECT_FALSE(file.GoToFirstRecord() && file.FindType4Record(9, false));
  // With true, a missing identifier is no failure: the position ends up at the end of the file,
  // where a record can be added.
  EXPECT_TRUE(file.GoToFirstRecord() && file.FindType4Record(9, true));
  EXPECT_EQ(file.GetPosition(), file.GetLength());

  ASSERT_TRUE(file.GoToFirstRecord() && file.FindType4Record(2, false) && file.DeleteRecord());
  // Deleting moves past the record, while FindFreeSlot below returns to its head at 4698 so that
  // its space can be used again.
  EXPECT_EQ(file.GetPosition(), kSecondRecord + 80);
  EXPECT_FALSE(file.GoToFirstRecord() && file.FindType4Record(2, false));
  EXPECT_TRUE(file.FindFreeSlot(72));
  EXPECT_EQ(file.GetPosition(), kSecondRecord);
}

TEST(LegacyJobFile, DamagedFilesFailCleanly) {
  CJobFile file;
  // The cuts fall inside the first size, at 33 bytes, and one byte short of a full head, at 4617.
  // A failed Open must leave the object closed, as the next round opens it again.
  for (const QByteArray& bytes : {Version5Header().left(33), Version5Header().left(4617), "X" + Version5Header().mid(1),
                                  kSignature + Hex("0500 0a120000 ffffffff ffffffff"),
                                  // A head said to end past the file, before the records it holds.
                                  kSignature + Hex("0500 0a1200ff 2e020000 b20f0000") + InfoBlock() +
                                      QByteArray(4018, 'c') + Hex("04000000 48000000") + Type4Data(1)}) {
    EXPECT_FALSE(file.Open(test::WriteFile("bad.job", bytes), true));
    EXPECT_FALSE(file.IsOpen());
  }

  // Taken as signed, this length would lead back to the record's own head.
  ASSERT_TRUE(file.Open(test::WriteFile("bad.job", Version5Header() + Hex("04000000 f8ffffff") + Type4Data(1)), true));
  // The length f8ffffff is 4294967288, or -8 if signed, which cancels the 8-byte head and would
  // keep the search on one record for ever.
  EXPECT_FALSE(file.FindFreeSlot(72));
  ASSERT_TRUE(file.GoToFirstRecord() && file.ReadRecordHead());
  EXPECT_FALSE(file.ReadRecordRaw());
}

}  // namespace
}  // namespace framework
