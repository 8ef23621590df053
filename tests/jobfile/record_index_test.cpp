#include "jobfile/record_index.h"

#include <array>
#include <span>

#include "jobfile/record_codec.h"
#include "jobfile/records/job_records.h"
#include "platform/system/large_pages.h"
#include "support/test_kit.h"

namespace jobfile {
namespace {

using testing::ElementsAre;

std::unique_ptr<CSurveyFileRecord> Numbered(std::uint32_t number, RecordType type = RecordType::Note) {
  std::unique_ptr<CSurveyFileRecord> record = MakeRecord(type);
  record->SetId(CDbId(number));
  record->SetSizeOnDisk(100);
  return record;
}

TEST(DbId, NewNumbersFollowTheHighestOneStillInUse) {
  const CDbId remembered(500);
  CDbId::ResetHighestNumber();
  CDbId id;
  id.AssignNew();
  EXPECT_EQ(id.GetNumber(), 1U);

  id = remembered;
  const CDbId damaged(0xFFFF'FFFF);
  id.AssignNew();
  EXPECT_EQ(id.GetNumber(), 501U);
}

TEST(RecordIndex, KeepsAReplacedCopyOrCountsItAsDead) {
  const std::set<int> withoutHistory{4, 8, 13, 17, 18, 51};
  for (int id = 1; id <= 62; ++id) {
    const auto type = static_cast<RecordType>(id);
    if (!IsKnownRecordType(type)) continue;
    SCOPED_TRACE(id);
    SurveyFileDatabase index;
    const CSurveyFileRecord* first = index.GetAt(index.Insert(Numbered(5, type)));
    const CSurveyFileRecord* second = index.GetAt(index.Insert(MakeNewVersion(*first)));

    EXPECT_EQ(index.GetCount(), 1U);
    EXPECT_EQ(second->GetPreviousVersion(), withoutHistory.contains(id) ? nullptr : first);
    EXPECT_EQ(index.GetDeadBytes(), withoutHistory.contains(id) ? 100 : 0);
  }
}

TEST(RecordIndex, HoldsALargeJobsRecordsInLargePagesAndGivesThemBackWithTheJob) {
  constexpr std::uint32_t kRecords = 60'000;
  const std::size_t blocksBefore = platform::large_pages::GetUsage().liveBlocks;
  {
    SurveyFileDatabase index;
    for (std::uint32_t number = 1; number <= kRecords; ++number) index.Insert(Numbered(number, RecordType::KeyinPoint));
    const auto usage = platform::large_pages::GetUsage();
    EXPECT_EQ(usage.liveBlocks, blocksBefore + kRecords);
    EXPECT_GE(usage.regions, 2U);
  }
  EXPECT_EQ(platform::large_pages::GetUsage().liveBlocks, blocksBefore);
  if (blocksBefore == 0) EXPECT_EQ(platform::large_pages::GetUsage().regions, 1U);
}

TEST(RecordIndex, ACopyStoredUnderANewNumberHasNoHistory) {
  CDbId::ResetHighestNumber();
  SurveyFileDatabase index;
  index.Insert(Numbered(5));
  std::unique_ptr<CSurveyFileRecord> copy = index.GetAt(index.Insert(Numbered(5)))->Clone();
  copy->SetId({});
  const RecordPosition position = index.Insert(std::move(copy));

  EXPECT_EQ(position, index.GetLastPosition());
  EXPECT_EQ(index.GetAt(position)->GetId().GetNumber(), 6U);
  EXPECT_EQ(index.GetAt(position)->GetPreviousVersion(), nullptr);
  EXPECT_EQ(index.Find<CSurveyFileRecordUnits>(CDbId(6)), nullptr);
  EXPECT_EQ(index.Find(CDbId()), nullptr);
}

TEST(RecordIndex, FindsEveryRecordOfATypeThroughReplacingAndRemoving) {
  SurveyFileDatabase index;
  const auto numbers = [&index]<class Record>(const Record*) {
    std::vector<std::uint32_t> found;
    for (const Record* record : index.FindAll<Record>()) found.push_back(record->GetId().GetNumber());
    return found;
  };
  constexpr const CSurveyFileRecordNote* kNotes = nullptr;
  constexpr const CSurveyFileRecordUnits* kUnits = nullptr;
  for (std::uint32_t number = 1; number <= 4; ++number) index.Insert(Numbered(number));
  EXPECT_THAT(numbers(kUnits), ElementsAre());
  EXPECT_FALSE(index.HoldsAny<CSurveyFileRecordUnits>());
  EXPECT_TRUE((index.HoldsAny<CSurveyFileRecordUnits, CSurveyFileRecordNote>()));
  index.Insert(Numbered(2, RecordType::Units));  // in the place of a note
  index.Insert(Numbered(5, RecordType::Units));
  EXPECT_THAT(numbers(kNotes), ElementsAre(1, 3, 4));
  EXPECT_THAT(numbers(kUnits), ElementsAre(2, 5));
  index.RemoveNode(index.FindNode(CDbId(2)));
  index.RemoveNode(index.FindNode(CDbId(5)));
  EXPECT_THAT(numbers(kUnits), ElementsAre());
  EXPECT_FALSE(index.HoldsAny<CSurveyFileRecordUnits>());
  index.Insert(Numbered(6, RecordType::Units));
  EXPECT_THAT(numbers(kUnits), ElementsAre(6));
  index.DeleteAllRecords();
  EXPECT_THAT(numbers(kNotes), ElementsAre());
  index.Insert(Numbered(7));
  EXPECT_THAT(numbers(kNotes), ElementsAre(7));
}

TEST(RecordIndex, AWalkSurvivesChangesToTheIndex) {
  SurveyFileDatabase index;
  for (const int number : {30, 10, 50, 20, 40}) index.Insert(Numbered(number));
  RecordPosition start = index.FindNode(CDbId(20));

  std::vector<std::uint32_t> visited;
  for (const CSurveyFileRecord& record : index.From(start)) {
    visited.push_back(record.GetId().GetNumber());
    if (visited.back() == 20) {
      index.RemoveNode(index.FindNode(CDbId(20)));
      index.RemoveNode(index.FindNode(CDbId(30)));
      index.Insert(Numbered(60));
    }
  }
  EXPECT_THAT(visited, ElementsAre(20, 40, 50, 60));

  visited.clear();
  while (start) visited.push_back(index.GetNext(start)->GetId().GetNumber());
  EXPECT_THAT(visited, ElementsAre(40, 50, 60));
}

TEST(RecordIndex, AWalkSurvivesRecordsFiledBeforeItAndTheSlotsBeingPacked) {
  SurveyFileDatabase index;
  for (std::uint32_t number = 10; number <= 100; number += 10) index.Insert(Numbered(number));

  std::vector<std::uint32_t> visited;
  for (const CSurveyFileRecord& record : index) {
    visited.push_back(record.GetId().GetNumber());
    if (visited.back() == 30) {
      index.Insert(Numbered(25));  // behind the walk: not visited
      index.Insert(Numbered(35));  // ahead of it
    }
    if (visited.back() == 50) {
      // Most of the records go, the current one included, which packs the slots that they leave.
      for (const std::uint32_t number : {10, 20, 25, 30, 35, 50, 60, 80})
        index.RemoveNode(index.FindNode(CDbId(number)));
      index.Insert(Numbered(20));
    }
  }
  EXPECT_THAT(visited, ElementsAre(10, 20, 30, 35, 40, 50, 70, 90, 100));
  EXPECT_EQ(index.GetCount(), 5U);
  EXPECT_EQ(index.GetFirstPosition(), index.FindNode(CDbId(20)));
}

TEST(RecordIndex, AWalkOfSomeTypesTakesTheirRecordsAsTheyAreThen) {
  SurveyFileDatabase index;
  for (std::uint32_t number = 1; number <= 6; ++number) {
    index.Insert(Numbered(number, number % 2 == 0 ? RecordType::Units : RecordType::Note));
  }
  std::vector<std::uint32_t> visited;
  for (const CSurveyFileRecord& record : index.From<CSurveyFileRecordUnits>(index.FindNode(CDbId(2)))) {
    visited.push_back(record.GetId().GetNumber());
    if (visited.size() == 1) {
      index.Insert(Numbered(5, RecordType::Units));  // in the place of a note
      index.Insert(Numbered(6, RecordType::Note));
      index.Insert(Numbered(7, RecordType::Units));
    }
  }
  EXPECT_THAT(visited, ElementsAre(2, 4, 5, 7));
  visited.clear();
  for (const CSurveyFileRecord& record : index.From<CSurveyFileRecordNote, CSurveyFileRecordUnits>({})) {
    visited.push_back(record.GetId().GetNumber());
  }
  EXPECT_THAT(visited, ElementsAre(1, 2, 3, 4, 5, 6, 7));
}

TEST(RecordIndex, AWalkInStepsTakesEachRecordOfItsTypeOnceAsTheyAreThen) {
  using Units = CSurveyFileRecordUnits;
  SurveyFileDatabase index;
  for (std::uint32_t number = 1; number <= 9; ++number) {
    index.Insert(Numbered(number, number % 3 == 0 ? RecordType::Note : RecordType::Units));
  }
  EXPECT_EQ(index.CountAll<Units>(), 6U);
  EXPECT_EQ(index.CountAll<CSurveyFileRecordNote>(), 3U);

  std::vector<std::uint32_t> visited;
  std::vector<std::size_t> steps;
  std::array<Units*, 2> found{};
  RecordPosition walked;
  while (const std::size_t count = index.FindNext<Units>(walked, found)) {
    steps.push_back(count);
    for (const Units* record : std::span(found).first(count)) visited.push_back(record->GetId().GetNumber());
    if (visited.back() == 2) {
      index.Insert(Numbered(2));                     // what was taken may change between steps
      index.Insert(Numbered(3, RecordType::Units));  // in the place of a note ahead
      index.RemoveNode(index.FindNode(CDbId(4)));
    }
    if (visited.back() == 8) {
      index.Insert(Numbered(1, RecordType::Units));  // behind the walk: not taken again
      index.Insert(Numbered(12, RecordType::Units));
    }
  }
  EXPECT_THAT(visited, ElementsAre(1, 2, 3, 5, 7, 8, 12));
  EXPECT_THAT(steps, ElementsAre(2, 2, 2, 1));
  // The type is told by the index, whatever record once held the number.
  EXPECT_EQ(index.Find<Units>(CDbId(2)), nullptr);
  EXPECT_NE(index.Find<CSurveyFileRecordNote>(CDbId(2)), nullptr);
  EXPECT_EQ(index.Find<Units>(CDbId(4)), nullptr);
  EXPECT_EQ(index.Find<Units>(CDbId(3)), index.Find(CDbId(3)));
  EXPECT_EQ(index.CountAll<Units>(), 6U);
}

TEST(RecordIndex, FindsNumbersWhateverTheirGaps) {
  SurveyFileDatabase index;
  const std::vector<std::uint32_t> held{1, 2, 3, 1000, 1001, 50'000, 4'000'000'000, 0xFFFF'FFFF};
  // Out of order, as a record taken out and put back is.
  for (const std::uint32_t number : {1000U, 1001U, 50'000U, 1U, 4'000'000'000U, 0xFFFF'FFFFU, 2U, 3U}) {
    index.Insert(Numbered(number));
  }
  for (const std::uint32_t number : held) {
    SCOPED_TRACE(number);
    ASSERT_NE(index.Find(CDbId(number)), nullptr);
    EXPECT_EQ(index.Find(CDbId(number))->GetId().GetNumber(), number);
  }
  for (const std::uint32_t number : {4U, 999U, 1002U, 49'999U, 50'001U, 3'999'999'999U, 0xFFFF'FFFEU}) {
    EXPECT_EQ(index.Find(CDbId(number)), nullptr) << number;
  }
  std::vector<std::uint32_t> walked;
  for (const CSurveyFileRecord& record : index) walked.push_back(record.GetId().GetNumber());
  EXPECT_EQ(walked, held);

  index.RemoveNode(index.FindNode(CDbId(1001)));
  EXPECT_EQ(index.Find(CDbId(1001)), nullptr);
  RecordPosition position = index.FindNode(CDbId(1000));
  index.GetNext(position);
  EXPECT_EQ(position, index.FindNode(CDbId(50'000)));
}

TEST(RecordIndex, AVeryLongHistoryIsFreedWithoutOverflowingTheStack) {
  SurveyFileDatabase index;
  for (int version = 0; version < 300'000; ++version) index.Insert(Numbered(1));
  index.DeleteAllRecords();
  EXPECT_FALSE(index.GetFirstPosition());
}

}  // namespace
}  // namespace jobfile
