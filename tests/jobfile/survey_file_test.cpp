#include "jobfile/survey_file.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include <QDateTime>

#include "job_fixture.h"
#include "jobfile/records/point_records.h"

namespace {

int syncCount = 0;
bool syncFails = false;

}  // namespace

// Stands in for the C library's, so that the tests see every wait for the disk and can make one fail.
extern "C" int fdatasync(int descriptor) {
  ++syncCount;
  if (!syncFails) return static_cast<int>(syscall(SYS_fdatasync, descriptor));
  errno = EIO;
  return -1;
}

namespace jobfile {
namespace {

using testing::ElementsAre;
using SurveyFile = JobFixture;

constexpr TimeStamp kTime = 0x65E5'8E43;

// Written by hand from docs/job-file.md.
const QByteArray kHandWrittenJob =
    QByteArray("Orvalis Precision Survey File") + QByteArray::fromHex(
                                                      "00 bc02 438ee56500000000 2c000000"
                                                      // Note 1, by the surveyor, on record 2: "Né".
                                                      "01000000 438ee56500000000 01000000 0000 10000000"
                                                      "03000000 02000000 02000000 4e00e900"
                                                      // Point 2, deleted: "A", no description, reduction 3.
                                                      "04000000 438ee56500000000 02000000 0200 0e000000"
                                                      "01000000 4100 00000000 03000000"
                                                      // Key-in 4 of point 2: grid, control, at 1, -2, 0.5.
                                                      "05000000 438ee56500000000 04000000 0000 2c000000"
                                                      "00000000 01000000 02000000 00000000 00000000"
                                                      "000000000000f03f 00000000000000c0 000000000000e03f");

TEST_F(SurveyFile, ReadsAndReproducesHandWrittenBytes) {
  ASSERT_EQ(ReopenWith(kHandWrittenJob), LoadResult::Complete);
  EXPECT_EQ(m_file.GetVersion(), 700);
  EXPECT_EQ(m_file.GetHeaderTime(), kTime);
  EXPECT_EQ(m_file.GetFileName(), kName);
  EXPECT_EQ(m_file.GetPosition(), kHandWrittenJob.size());

  const auto* note = m_index.Find<CSurveyFileRecordNote>(CDbId(1));
  const auto* point = m_index.Find<CSurveyFileRecordPointMetaData>(CDbId(2));
  const auto* keyin = m_index.Find<CSurveyFileRecordKeyinPoint>(CDbId(4));
  ASSERT_TRUE(note && point && keyin);
  EXPECT_EQ(note->m_type, NoteType::User);
  EXPECT_EQ(note->m_linkedRecord, point->GetId());
  EXPECT_EQ(note->m_text, QString("Né"));
  EXPECT_TRUE(point->IsDeleted());
  EXPECT_EQ(point->m_pointName, "A");
  EXPECT_EQ(point->m_reduction.GetNumber(), 3U);
  EXPECT_EQ(keyin->m_classification, PointClassification::Control);
  EXPECT_THAT((std::array{keyin->GetNorth(), keyin->GetEast(), keyin->GetElevation()}), ElementsAre(1, -2, 0.5));

  ASSERT_TRUE(m_file.Close() && m_file.Create(m_path) && m_file.SetHeaderTime(kTime));
  for (CSurveyFileRecord& record : m_index) ASSERT_TRUE(m_file.WriteRecord(record));
  EXPECT_EQ(Contents(), kHandWrittenJob);
}

TEST_F(SurveyFile, RefusesWhatIsNoJob) {
  ASSERT_TRUE(m_file.Close());
  for (const QByteArray& contents : {QByteArray(), kHandWrittenJob.left(43), "X" + kHandWrittenJob.mid(1)}) {
    EXPECT_FALSE(m_file.Open(test::WriteFile("other", contents), JobFileMode::ReadWrite));
    EXPECT_FALSE(m_file.IsOpen());
  }
  CSurveyFileRecordNote note = Note("nowhere");
  EXPECT_FALSE(m_file.WriteRecord(note));
}

TEST_F(SurveyFile, AnOpenJobCanBeReadButNotWrittenOrReplaced) {
  CSurveyFileRecordNote note = WriteNote("mine");
  const QByteArray before = Contents();

  CSurveyFile other;
  EXPECT_FALSE(other.Open(m_path, JobFileMode::ReadWrite));
  EXPECT_FALSE(other.Create(m_path));
  ASSERT_TRUE(other.Open(m_path, JobFileMode::Read));
  EXPECT_FALSE(other.WriteRecord(note));
  EXPECT_FALSE(other.DeleteRecord(note));
  EXPECT_EQ(Contents(), before);
}

TEST_F(SurveyFile, NumbersAndStampsOnlyWhatLacksThem) {
  const TimeStamp start = QDateTime::currentSecsSinceEpoch();
  CSurveyFileRecordNote old = Note("old");
  old.SetId(CDbId(40));
  old.SetTimeStamp(kTime);
  ASSERT_TRUE(m_file.WriteRecord(old));
  const CSurveyFileRecordNote fresh = WriteNote("fresh");

  EXPECT_EQ(old.GetTimeStamp(), kTime);
  EXPECT_EQ(old.GetFilePosition(), 44);
  EXPECT_EQ(fresh.GetId().GetNumber(), 41U);
  EXPECT_GE(fresh.GetTimeStamp(), start);

  // The records of one write: those without a time take the write's, one that has a time keeps it, and a reduction
  // takes the write's whatever it had.
  CSurveyFileRecordNote first = Note("first");
  CSurveyFileRecordNote kept = Note("kept");
  kept.SetTimeStamp(kTime);
  CSurveyFileRecordPointReduction reduction;
  reduction.SetTimeStamp(kTime);
  CSurveyFileRecord* const together[] = {&first, &kept, &reduction};
  ASSERT_TRUE(m_file.WriteRecords(together));
  const TimeStamp end = QDateTime::currentSecsSinceEpoch();
  EXPECT_THAT((std::array{first.GetId().GetNumber(), kept.GetId().GetNumber(), reduction.GetId().GetNumber()}),
              ElementsAre(42U, 43U, 44U));
  EXPECT_GE(first.GetTimeStamp(), start);
  EXPECT_LE(first.GetTimeStamp(), end);
  EXPECT_EQ(kept.GetTimeStamp(), kTime);
  EXPECT_EQ(reduction.GetTimeStamp(), first.GetTimeStamp());
  ASSERT_EQ(Reopen(), LoadResult::Complete);
  EXPECT_EQ(m_index.Find<CSurveyFileRecordNote>(CDbId(43))->GetTimeStamp(), kTime);
  EXPECT_EQ(m_index.Find<CSurveyFileRecordPointReduction>(CDbId(44))->GetTimeStamp(), first.GetTimeStamp());
}

TEST_F(SurveyFile, RewritesAReductionInPlaceAndAppendsAfterTheEnd) {
  CSurveyFileRecordPointReduction reduction;
  ASSERT_TRUE(m_file.WriteRecord(reduction));
  WriteNote("first");
  const qsizetype size = Contents().size();

  reduction.m_currentNorth = 5000;
  ASSERT_TRUE(m_file.WriteRecord(reduction));
  EXPECT_EQ(Contents().size(), size);
  WriteNote("second");

  ASSERT_EQ(Reopen(), LoadResult::Complete);
  EXPECT_EQ(m_index.Find<CSurveyFileRecordPointReduction>(reduction.GetId())->m_currentNorth, 5000);
  EXPECT_THAT(LoadedNotes(), ElementsAre("first", "second"));
}

TEST_F(SurveyFile, APositionFromAnotherFileNeverTouchesTheRecordThatLiesThere) {
  CSurveyFileRecordPointReduction resident;
  resident.m_currentNorth = 1;
  ASSERT_TRUE(m_file.WriteRecord(resident));

  CSurveyFileRecordPointReduction stranger = resident;
  stranger.SetId(CDbId(9));
  stranger.m_currentNorth = 2;
  EXPECT_FALSE(m_file.DeleteRecord(stranger));
  EXPECT_FALSE(m_file.PurgeRecord(stranger));
  for (const FilePosition position : {0, 14, 45, 5000}) EXPECT_FALSE(m_file.PurgeRecordAt(position));
  ASSERT_TRUE(m_file.WriteRecord(stranger));

  ASSERT_EQ(Reopen(), LoadResult::Complete);
  const auto loaded = m_index.FindAll<CSurveyFileRecordPointReduction>();
  ASSERT_EQ(loaded.size(), 2U);
  EXPECT_EQ(loaded[0]->m_currentNorth, 1);
  EXPECT_FALSE(loaded[0]->IsDeleted());
  EXPECT_EQ(loaded[1]->m_currentNorth, 2);
}

TEST_F(SurveyFile, DeletesUndeletesAndPurgesAcrossReopening) {
  CSurveyFileRecordNote note = Note("v1");
  EXPECT_FALSE(m_file.DeleteRecord(note));
  for (const char* text : {"v1", "v2", "v3"}) {
    note.m_text = text;
    ASSERT_TRUE(m_file.WriteRecord(note));
  }
  const auto reloaded = [&] {
    EXPECT_EQ(Reopen(), LoadResult::Complete);
    return m_index.Find<CSurveyFileRecordNote>(note.GetId());
  };

  std::vector<QString> history;
  for (auto* copy = reloaded(); copy; copy = RecordCast<CSurveyFileRecordNote>(copy->GetPreviousVersion())) {
    history.push_back(copy->m_text);
  }
  EXPECT_THAT(history, ElementsAre("v3", "v2", "v1"));
  EXPECT_EQ(m_index.GetDeadBytes(), 0);

  ASSERT_TRUE(m_file.DeleteRecord(note) && m_file.DeleteRecord(note));
  EXPECT_TRUE(note.IsDeleted() && reloaded()->IsDeleted());
  ASSERT_TRUE(m_file.UndeleteRecord(note));
  EXPECT_FALSE(note.IsDeleted() || reloaded()->IsDeleted());

  ASSERT_TRUE(m_file.PurgeRecordAt(note.GetFilePosition()));
  EXPECT_FALSE(m_file.UndeleteRecord(note));
  EXPECT_EQ(reloaded(), nullptr);
  EXPECT_EQ(m_index.GetDeadBytes(), Contents().size() - 44);

  // This is how a line is saved again: the old copy is purged and a new one has the same number.
  ASSERT_TRUE(m_file.WriteRecord(note));
  ASSERT_NE(reloaded(), nullptr);
  EXPECT_EQ(reloaded()->GetPreviousVersion(), nullptr);
}

TEST_F(SurveyFile, MarksAnExternalFileInUseInPlace) {
  CSurveyFileRecordExternalFile link(ExternalFileType::ReferenceLink, "control.survey", CDbId());
  link.m_fileFlags = ExternalFileFlag::ViewerOption;
  EXPECT_FALSE(m_file.MarkExternalFileInUse(link, true));
  ASSERT_TRUE(m_file.WriteRecord(link));
  QByteArray expected = Contents();

  for (const auto& [inUse, flags] : {std::pair{true, '\3'}, std::pair{false, '\2'}}) {
    ASSERT_TRUE(m_file.MarkExternalFileInUse(link, inUse));
    expected[44 + 22] = flags;
    EXPECT_EQ(Contents(), expected);
    EXPECT_EQ(link.m_fileFlags.testFlag(ExternalFileFlag::InUse), inUse);
  }
}

TEST_F(SurveyFile, WaitsForTheDiskOnceARecordOrOnceAGroup) {
  syncCount = 0;
  CSurveyFileRecordNote note = WriteNote("alone");
  ASSERT_TRUE(m_file.DeleteRecord(note));
  EXPECT_EQ(syncCount, 2);

  ASSERT_TRUE(m_file.SetDelayedWrite(true));
  for (int i = 0; i < 10; ++i) WriteNote("one of a group");
  EXPECT_EQ(syncCount, 2);
  ASSERT_TRUE(m_file.SetDelayedWrite(false));
  EXPECT_EQ(syncCount, 3);

  ASSERT_TRUE(m_file.SetDelayedWrite(true));
  WriteNote("left to the close");
  ASSERT_TRUE(m_file.Close());
  EXPECT_EQ(syncCount, 4);
}

TEST_F(SurveyFile, AFailedAppendIsReportedAndHidesNothingStoredLater) {
  WriteNote("before");
  CSurveyFileRecordNote lost = Note("this one does not reach the disk");
  {
    const test::FullDisk disk(Contents().size() + 60);
    EXPECT_FALSE(m_file.WriteRecord(lost));
  }
  syncFails = true;
  EXPECT_FALSE(m_file.WriteRecord(lost));
  syncFails = false;
  EXPECT_EQ(lost.GetFilePosition(), 0);

  WriteNote("after");
  ASSERT_EQ(Reopen(), LoadResult::Complete);
  EXPECT_THAT(LoadedNotes(), ElementsAre("before", "after"));
}

TEST_F(SurveyFile, NewRecordsWrittenTogetherReachTheFileAllOrNone) {
  WriteNote("before");
  const qsizetype size = Contents().size();
  CSurveyFileRecordNote first = Note("first of two");
  CSurveyFileRecordNote second = Note("second of two");
  CSurveyFileRecord* const both[] = {&first, &second};
  {
    // Room for the first record but not for both.
    const test::FullDisk disk(size + 60);
    EXPECT_FALSE(m_file.WriteRecords(both));
  }
  EXPECT_EQ(Contents().size(), size);
  EXPECT_EQ(first.GetFilePosition(), 0);

  syncCount = 0;
  ASSERT_TRUE(m_file.WriteRecords(both));
  EXPECT_EQ(syncCount, 1);
  EXPECT_EQ(first.GetFilePosition(), size);
  EXPECT_EQ(second.GetFilePosition(), size + first.GetSizeOnDisk());
  EXPECT_EQ(Contents().size(), size + first.GetSizeOnDisk() + second.GetSizeOnDisk());
  ASSERT_EQ(Reopen(), LoadResult::Complete);
  EXPECT_THAT(LoadedNotes(), ElementsAre("before", "first of two", "second of two"));
}

TEST_F(SurveyFile, EachWriteHoldsItsOwnRecordsWhateverTheSizeOfTheOneBefore) {
  // The second is larger than the room that the file keeps between writes.
  const std::vector<QString> texts = {QString(3000, u'a'), QString(200'000, u'b'), "c", QString(40, u'd')};
  qsizetype size = Contents().size();
  for (const QString& text : texts) size += WriteNote(text).GetSizeOnDisk();
  EXPECT_EQ(Contents().size(), size);
  ASSERT_EQ(Reopen(), LoadResult::Complete);
  EXPECT_EQ(LoadedNotes(), texts);
}

TEST_F(SurveyFile, AGroupThatCannotBeSyncedIsReported) {
  ASSERT_TRUE(m_file.SetDelayedWrite(true));
  WriteNote("pending");
  syncFails = true;
  EXPECT_FALSE(m_file.SetDelayedWrite(false));
  EXPECT_FALSE(m_file.Close());
  syncFails = false;
}

TEST_F(SurveyFile, ReadsCopyByCopyWithThePurgedOnes) {
  CSurveyFileRecordNote note = WriteNote("gone");
  CSurveyFileRecordUnits units;
  ASSERT_TRUE(m_file.PurgeRecord(note) && m_file.WriteRecord(units));

  m_file.SeekToFirstRecord();
  EXPECT_TRUE(m_file.ReadRecord()->IsSuperseded());
  EXPECT_EQ(m_file.PeekRecordType(), RecordType::Units);
  EXPECT_EQ(m_file.ReadRecord()->GetFilePosition(), units.GetFilePosition());
  EXPECT_TRUE(m_file.IsAtEnd());
  EXPECT_EQ(m_file.ReadRecord(), nullptr);
}

}  // namespace
}  // namespace jobfile
