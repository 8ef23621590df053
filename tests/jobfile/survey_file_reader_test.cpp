#include "jobfile/survey_file_reader.h"

#include "job_fixture.h"
#include "jobfile/record_codec.h"
#include "jobfile/records/line_records.h"
#include "jobfile/records/point_records.h"

namespace jobfile {
namespace {

using testing::ElementsAre;
using Reader = JobFixture;

TEST_F(Reader, KeepsEveryWholeRecordOfAFileCutAnywhere) {
  const std::array notes{WriteNote("one"), WriteNote("two"), WriteNote("three")};
  const QByteArray whole = Contents();

  for (qsizetype size = 44; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    const auto endsBy = [&](const auto& note) { return note.GetFilePosition() + note.GetSizeOnDisk() <= size; };
    const auto startsAt = [&](const auto& note) { return note.GetFilePosition() == size; };
    const bool cutBetweenRecords = std::ranges::any_of(notes, startsAt);

    EXPECT_EQ(ReopenWith(whole.left(size)), cutBetweenRecords ? LoadResult::Complete : LoadResult::GotPastDamage);
    EXPECT_EQ(std::ssize(LoadedNotes()), std::ranges::count_if(notes, endsBy));

    // A record stored behind a torn one would be read as its missing part.
    CSurveyFileRecordNote later = Note("later");
    EXPECT_EQ(m_file.WriteRecord(later), cutBetweenRecords);
  }
}

TEST_F(Reader, FindsItsWayPastADamagedRecord) {
  WriteNote("before");
  CSurveyFileRecordPolyline line;
  line.m_segments.resize(2);
  ASSERT_TRUE(m_file.WriteRecord(line));
  WriteNote("after");
  WriteNote("last");
  const QByteArray whole = Contents();

  const struct {
    const char* what;
    int offset;
    QByteArray hex;
  } cases[] = {
      {"retired type", 0, "06"},
      {"wild type", 0, "ffffffff"},
      {"no number", 12, "00000000"},
      {"length past the end", 18, "ffffffff"},
      {"length too short", 18, "10"},
      {"length that swallows exactly the next record", 18, "74"},
      {"text count", 22, "ffffff7f"},
      {"item count", 42, "ffffffff"},
      {"head wiped", 0, QByteArray(44, '0')},
  };
  for (const auto& damage : cases) {
    SCOPED_TRACE(damage.what);
    const QByteArray patch = QByteArray::fromHex(damage.hex);
    const QByteArray damaged = QByteArray(whole).replace(line.GetFilePosition() + damage.offset, patch.size(), patch);

    EXPECT_EQ(ReopenWith(damaged), LoadResult::GotPastDamage);
    EXPECT_THAT(LoadedNotes(), ElementsAre("before", "after", "last"));
    EXPECT_EQ(m_index.GetCount(), 3U);
    EXPECT_EQ(m_index.GetDeadBytes(), line.GetSizeOnDisk());
  }
}

TEST_F(Reader, DoesNotLookForRecordsInsideOneOfAnUnknownType) {
  CSurveyFileRecordNote inner = Note("not a record");
  inner.SetId(CDbId(7));
  inner.SetTimeStamp(1'700'000'000);
  const QByteArray body = EncodeRecord(inner);
  const QByteArray head = QByteArray::fromHex("38000000 0100000000000000 01000000 0000 3a000000");
  ASSERT_EQ(body.size(), 0x3a);

  EXPECT_EQ(ReopenWith(Contents() + head + body), LoadResult::GotPastDamage);
  EXPECT_EQ(m_index.GetCount(), 0U);
}

TEST_F(Reader, AcceptsAddedFieldsOnlyFromALaterVersion) {
  WriteNote("x");
  QByteArray contents = Contents() + "more";
  contents[44 + 18] = static_cast<char>(contents[44 + 18] + 4);
  EXPECT_EQ(ReopenWith(contents), LoadResult::GotPastDamage);

  ++contents[30];
  EXPECT_EQ(ReopenWith(contents), LoadResult::Complete);
  EXPECT_EQ(m_file.GetVersion(), 701);
  EXPECT_THAT(LoadedNotes(), ElementsAre("x"));
}

TEST_F(Reader, NeverGivesOutANumberThatTheFileHasUsed) {
  WriteNote("kept");
  CSurveyFileRecordNote purged = WriteNote("purged");
  ASSERT_TRUE(m_file.PurgeRecord(purged));
  ASSERT_EQ(Reopen(), LoadResult::Complete);
  EXPECT_EQ(WriteNote("new").GetId().GetNumber(), 3U);
}

TEST_F(Reader, CountsReportsAndCanBeCancelled) {
  std::array<CSurveyFileRecordPointMetaData, 3> points;
  for (auto& point : points) ASSERT_TRUE(m_file.WriteRecord(point));
  CSurveyFileRecordPolyline line;
  CSurveyFileRecordAlignment alignment;
  ASSERT_TRUE(m_file.WriteRecord(line) && m_file.WriteRecord(alignment) && m_file.PurgeRecord(points[0]));
  const RecordCounts expected{.records = 5, .points = 2, .polylines = 1, .alignments = 1};

  ReadProgress last;
  int cancelAfter = 2;
  SurveyFileReader reader(m_file, m_index, [&](const ReadProgress& progress) {
    last = progress;
    return progress.counts.records != cancelAfter;
  });
  EXPECT_EQ(reader.PreScan(), expected);
  EXPECT_EQ(reader.Load(), LoadResult::Cancelled);
  EXPECT_EQ(last.position, points[2].GetFilePosition());

  cancelAfter = 0;
  m_index.DeleteAllRecords();
  EXPECT_EQ(reader.Load(), LoadResult::Complete);
  EXPECT_EQ(last.counts, expected);
  EXPECT_EQ(last.position, Contents().size());

  ASSERT_TRUE(m_file.Close());
  EXPECT_EQ(reader.Load(), LoadResult::Failed);
}

TEST_F(Reader, NamesTheLiveUnitsRecordThatWasWrittenLast) {
  std::array<CSurveyFileRecordUnits, 3> units;
  for (const int next : {0, 1, 0, 2}) ASSERT_TRUE(m_file.WriteRecord(units[next]));
  units[2].m_angleUnit = AngleUnit::Gons;
  ASSERT_TRUE(m_file.WriteRecord(units[2]) && m_file.PurgeRecord(units[2]));

  SurveyFileReader reader(m_file, m_index);
  ASSERT_EQ(reader.Load(), LoadResult::Complete);
  EXPECT_EQ(reader.GetLastUnitsRecordId(), units[0].GetId());
  EXPECT_TRUE(reader.GetLastProjectionRecordId().IsNone());
}

}  // namespace
}  // namespace jobfile
