#include "jobfile/survey_file_reader.h"

#include "job_fixture.h"
#include "jobfile/record_codec.h"
#include "jobfile/records/line_records.h"
#include "jobfile/records/point_records.h"

namespace jobfile {
namespace {

using testing::ElementsAre;
using Reader = JobFixture;

TEST_F(Reader, DropsARecordCutOffWhileItWasWrittenAndMendsTheFile) {
  WriteNote("one");
  CSurveyFileRecordNote two = Note("two");
  CSurveyFileRecordPolyline last;
  last.m_Description = "Kerb";
  last.m_segments.resize(2);
  CSurveyFileRecord* const group[] = {&two, &last};
  ASSERT_TRUE(m_file.WriteRecords(group));
  const QByteArray whole = Contents();
  const QByteArray mended = whole.left(last.GetFilePosition());

  for (qsizetype size = last.GetFilePosition() + 1; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_EQ(ReopenWith(whole.left(size), JobFileMode::Read), LoadResult::Complete);
    EXPECT_EQ(Contents(), whole.left(size)) << "Another program may be writing it";

    EXPECT_EQ(Reopen(), LoadResult::Complete);
    EXPECT_THAT(LoadedNotes(), ElementsAre("one", "two"));
    EXPECT_EQ(m_index.GetDeadBytes(), 0);
    EXPECT_EQ(m_file.GetSize(), mended.size());
    EXPECT_EQ(Contents(), mended);

    WriteNote("later");
    EXPECT_EQ(Reopen(), LoadResult::Complete);
    EXPECT_THAT(LoadedNotes(), ElementsAre("one", "two", "later"));
  }
}

TEST_F(Reader, TellsOfDamageThatNoUnfinishedWriteLeaves) {
  WriteNote("one");
  const CSurveyFileRecordNote last = WriteNote("last");
  const QByteArray whole = Contents();
  const qsizetype lastAt = last.GetFilePosition();
  const QByteArray cut = whole.chopped(3);
  const std::vector<QString> first{"one"};
  const std::vector<QString> both{"one", "last"};

  const struct {
    const char* what;
    QByteArray damaged;
    std::vector<QString> loaded;
  } cases[] = {
      {"a whole record of a wrong length", QByteArray(whole).replace(lastAt + 18, 1, "\xff"), first},
      {"bytes that begin no record", whole + QByteArray::fromHex("ffff0000"), both},
      {"nothing but zeros", whole + QByteArray(30, '\0'), both},
      {"the head of a cut record wiped", QByteArray(cut).replace(lastAt, 4, QByteArray(4, '\0')), first},
      {"a cut record of no time", QByteArray(cut).replace(lastAt + 4, 8, QByteArray(8, '\0')), first},
      {"a cut record of no number", QByteArray(cut).replace(lastAt + 12, 4, QByteArray(4, '\0')), first},
      {"a cut record of unknown flags", QByteArray(cut).replace(lastAt + 16, 1, "\x40"), first},
  };
  for (const auto& damage : cases) {
    SCOPED_TRACE(damage.what);
    EXPECT_EQ(ReopenWith(damage.damaged), LoadResult::GotPastDamage);
    EXPECT_EQ(LoadedNotes(), damage.loaded);
    EXPECT_EQ(Contents(), damage.damaged) << "Kept for support";
    CSurveyFileRecordNote later = Note("later");
    EXPECT_FALSE(m_file.WriteRecord(later)) << "It would be read as part of the damage";
  }
}

TEST_F(Reader, TellsOfDamageInsideAFileWhoseLastRecordIsCutOff) {
  WriteNote("one");
  const CSurveyFileRecordNote damaged = WriteNote("two");
  WriteNote("three");
  WriteNote("four");
  QByteArray contents = Contents().chopped(5);
  contents[static_cast<qsizetype>(damaged.GetFilePosition())] = 6;

  EXPECT_EQ(ReopenWith(contents), LoadResult::GotPastDamage);
  EXPECT_THAT(LoadedNotes(), ElementsAre("one", "three"));
  WriteNote("later");
  EXPECT_EQ(Reopen(), LoadResult::GotPastDamage);
  EXPECT_THAT(LoadedNotes(), ElementsAre("one", "three", "later"));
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

// A record of an unknown type whose length ends where a write was cut off swallows the records inside it on the load
// that cuts the write off, as on every load after: the surveyor never sees records that the next opening loses.
TEST_F(Reader, ARecordOfAnUnknownTypeThatEndsAtACutOffWriteIsReadAlikeBeforeAndAfterTheCut) {
  WriteNote("one");
  const qsizetype unknownAt = Contents().size();
  CSurveyFileRecordNote two = Note("two");
  CSurveyFileRecordNote three = Note("three");
  CSurveyFileRecord* const inside[] = {&two, &three};
  ASSERT_TRUE(m_file.WriteRecords(inside));
  CSurveyFileRecordNote last = Note("cut off");
  last.SetId(CDbId(4));
  last.SetTimeStamp(1'700'000'000);
  const QByteArray cutOff = EncodeRecord(last).chopped(3);
  QByteArray contents = Contents();
  // The head of the second note, its type made unknown and its length stretched over the third.
  const auto span = static_cast<std::uint32_t>(contents.size() - unknownAt - RecordHead::kSize);
  contents[unknownAt] = 0x38;
  contents.replace(unknownAt + RecordHead::kLengthOffset, 4, QByteArray(reinterpret_cast<const char*>(&span), 4));
  contents += cutOff;

  EXPECT_EQ(ReopenWith(contents), LoadResult::GotPastDamage);
  EXPECT_THAT(LoadedNotes(), ElementsAre("one"));
  EXPECT_EQ(Contents(), contents.chopped(cutOff.size()));
  EXPECT_EQ(Reopen(), LoadResult::GotPastDamage);
  EXPECT_THAT(LoadedNotes(), ElementsAre("one"));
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
