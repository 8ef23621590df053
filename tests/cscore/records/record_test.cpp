/*
 * Tests what the record kinds share: the base part in the byte stream, identity and sameness,
 * range checking, export to the outside component, and lookup by handle. Simple kinds such as the
 * geoid and zone group records stand in for the base class. A version that is too new is signalled
 * through the stream's failed state, so a reader has to check the stream after building a record.
 */
#include "cscore/records/record.h"

#include "components/database/datum_records.h"
#include "cscore/records/records_kit.h"

namespace cscore {
namespace {

TEST(RecordTest, TheBasePartRoundTrips) {
  tGeoidGridRecord record(SystemIdentity("Geoid 2012", 6699), "g2012.ggf");
  record.SetHidden(true);
  // The first letter is outside ASCII, so the text survives only if its encoding is the same on
  // both ways.
  record.SetExtraText(QStringLiteral("Ünterlagen"));
  const auto read = RoundTrip(record);
  EXPECT_EQ(read->GetName(), "Geoid 2012");
  EXPECT_EQ(read->GetExportName(), "Geoid 2012");
  EXPECT_TRUE(read->IsSystem());
  EXPECT_TRUE(read->IsHidden());
  EXPECT_EQ(read->GetSystemId(), 6699);
  EXPECT_EQ(read->GetExtraText(), QStringLiteral("Ünterlagen"));
  EXPECT_EQ(read->GetFileName(), "g2012.ggf");
}

TEST(RecordTest, BaseVersionZeroHasNoExtraTextAndVersionTwoIsRefused) {
  QByteArray bytes = BytesOf(tNoGeoidConversionRecord(UserIdentity("None")));
  // Without the extra text, whose length is four zero bytes before the geoid part.
  QByteArray oldest = bytes;
  oldest[0] = 0;
  // This kind adds 2 bytes of its own at the end, and the 4 bytes before them are the length of
  // the empty extra text. Any text in the record would move the offset.
  oldest.remove(oldest.size() - 2 - 4, 4);
  tMemoryInputStream input(oldest);
  tNoGeoidConversionRecord read(input);
  EXPECT_FALSE(input.Failed());
  EXPECT_EQ(read.GetName(), "None");

  // The first byte of a record is the version of its base part. The earlier edit worked on a copy,
  // so these bytes are still complete and the version alone causes the failure.
  bytes[0] = 2;
  tMemoryInputStream newer(bytes);
  tNoGeoidConversionRecord refused(newer);
  EXPECT_TRUE(newer.Failed());
}

TEST(RecordTest, SameRecordGoesBySystemIdOrByExportName) {
  tEllipsoidRecord systemOne(SystemIdentity("A", 5), 6378137, 6356752);
  tEllipsoidRecord systemTwo(tRecordIdentity{"B", "other", true, 5}, 6378137, 6356752);
  tEllipsoidRecord userOne(tRecordIdentity{"First", "same", false, -1}, 6378137, 6356752);
  tEllipsoidRecord userTwo(tRecordIdentity{"Second", "same", false, -1}, 6378137, 6356752);
  tEllipsoidRecord userOfSystemName(tRecordIdentity{"A", "A", false, 5}, 6378137, 6356752);
  // Two system records match by their id 5, although their names and export names differ.
  EXPECT_TRUE(IsSameRecord(&systemOne, &systemTwo));
  EXPECT_TRUE(IsSameRecord(&userOne, &userTwo));
  // Id, name and export name all agree here, but one is a system record and the other a user's,
  // and that alone keeps them apart.
  EXPECT_FALSE(IsSameRecord(&systemOne, &userOfSystemName));
  EXPECT_FALSE(IsSameRecord(&systemOne, nullptr));
  EXPECT_TRUE(IsSameRecord(nullptr, nullptr));
}

TEST(RecordTest, ValueRangesKeepTheFirstFailure) {
  tRangeResult result;
  result.m_Minimum = 0;
  result.m_Maximum = 10;
  // Both limits, 10 and 0, belong to the range.
  EXPECT_TRUE(CheckValueRange(10, 0, result));
  EXPECT_TRUE(CheckValueRange(0, 1, result));
  EXPECT_FALSE(CheckValueRange(kUnset, 2, result));
  EXPECT_EQ(result.m_Code, RangeCode::Unset);
  // The 11 fails too, but the result stays with the unset value at index 2. One result can
  // therefore be passed through a row of checks and still name the first problem.
  EXPECT_FALSE(CheckValueRange(11, 3, result));
  EXPECT_EQ(result.m_Code, RangeCode::Unset);
  EXPECT_EQ(result.m_Index, 2);

  tRangeResult excluded;
  // The last argument is a forbidden value inside the range from -1 to 1. It is matched with a
  // tolerance: 5e-11 is not 0 but close enough to be refused.
  EXPECT_FALSE(CheckWithin(excluded, 5e-11, 4, -1, 1, 0));
  EXPECT_EQ(excluded.m_Code, RangeCode::Excluded);
  tRangeResult below;
  EXPECT_FALSE(CheckWithin(below, -1.5, 0, -1, 1));
  EXPECT_EQ(below.m_Code, RangeCode::BelowMinimum);
}

TEST(RecordTest, TheOutsideComponentKeepsTheIdentity) {
  tGeolibDatabase database;
  const tZoneGroupRecord user(UserIdentity("Mine"), tAziParameters());
  std::shared_ptr<components::Record> object;
  ASSERT_EQ(user.ExportToOutside(object), ResultCode::Ok);
  EXPECT_FALSE(object->IsSystem());
  // A user record has no system id of its own, so the component gets its own constant for that
  // case.
  EXPECT_EQ(object->GetSystemId(), components::Record::kNoSystemId);
  EXPECT_EQ(object->GetShortName(), "Mine");

  tZoneGroupRecord system(SystemIdentity("Theirs", 1234), tAziParameters());
  system.SetExtraText("note");
  ASSERT_EQ(system.ExportToOutside(object), ResultCode::Ok);
  tZoneGroupRecord read;
  ASSERT_EQ(read.ImportFromOutside(*object, database), ResultCode::Ok);
  EXPECT_TRUE(read.IsSystem());
  EXPECT_EQ(read.GetSystemId(), 1234);
  EXPECT_EQ(read.GetExtraText(), "note");
  EXPECT_EQ(read.GetKey(), object->GetKey().toLatin1());
}

TEST(RecordTest, HandlesFindTheLivingRecordOnly) {
  auto record = std::make_unique<tNoGeoidConversionRecord>();
  const std::int32_t handle = record->GetHandle();
  EXPECT_EQ(tGeolibDatabaseRecord::FromHandle(handle), record.get());
  // A clone is a record of its own with a new handle, so a handle never leads to a copy.
  const auto copy = record->Clone();
  EXPECT_NE(copy->GetHandle(), handle);
  record.reset();
  // Destroying the record takes its handle out of the lookup, so an old handle gives null and not
  // a dangling pointer.
  EXPECT_EQ(tGeolibDatabaseRecord::FromHandle(handle), nullptr);
}

}  // namespace
}  // namespace cscore
