/*
 * Checks the row lists that offer point names and descriptions while the user types. A list
 * answers two questions, which text stands in a row and which row a typed text leads to, and both
 * are compared with the order of the database behind it. The point tests also change the job while
 * a list is open, because the list must go on matching the database it was made from.
 */
#include "corvane/controls/completions.h"

#include <random>

#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_database.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

// The fixture has the name of the function under test, so inside its tests the function has to be
// called as corvane::PointNameEntries.
class PointNameEntries : public testing::Test {
 protected:
  PointNameEntries() {
    // Runs of digits of several lengths, names that sort between them, and capitals.
    for (const char* name : {"1", "2", "9", "10", "1A", "10B", "11", "100", "007", "7", "70", "P1", "p2", "P10", "PA",
                             "Q", "A1B", "a01B"}) {
      job.AddPoint(name, {0, 0, 0});
    }
  }

  /// The names in the point database's own order, read without the walk under test.
  [[nodiscard]] QStringList Names() const {
    // Collected afresh on each call, so a test that changes the job must call this again to get
    // the new order.
    QStringList names;
    for (const CPointRecord* point : job.GetPointDatabase().Points()) names.append(point->GetName());
    return names;
  }

  JobBuilder job;
};

TEST_F(PointNameEntries, EveryRowReadsItsNameInWhateverOrderTheRowsAreRead) {
  const QStringList names = Names();
  const auto entries = corvane::PointNameEntries(job.GetPointDatabase());
  ASSERT_EQ(entries->Count(), names.size());

  std::vector<int> rows(names.size());
  std::iota(rows.begin(), rows.end(), 0);
  std::vector<int> order = rows;                          // forwards
  order.insert(order.end(), rows.rbegin(), rows.rend());  // and back, as a list scrolled up is drawn
  // A fixed seed gives the same jumps on each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> anyRow(0, static_cast<int>(names.size()) - 1);
  for (int jump = 0; jump < 200; ++jump) order.push_back(anyRow(random));
  for (const int row : order) EXPECT_EQ(entries->At(row), names[row]) << "row " << row;

  for (const int outside : {-1, static_cast<int>(names.size())}) EXPECT_EQ(entries->At(outside), std::nullopt);
}

TEST_F(PointNameEntries, ATextFindsTheFirstNameAtOrAfterItAndTheLastRowWhenItSortsAfterAll) {
  const QStringList names = Names();
  const auto entries = corvane::PointNameEntries(job.GetPointDatabase());
  // Natural order: 1 1A 2 7 9 10 10B 11 70 007 100 A1B a01B P1 p2 P10 PA Q
  const struct {
    const char* typed;
    const char* found;
  } cases[] = {{"", "1"}, {"1", "1"}, {"10", "10"}, {"3", "7"}, {"12", "70"}, {"p", "P1"}, {"P2", "p2"}, {"ZZ", "Q"}};
  // There is no 3, so "3" leads to the next name, 7, in row 3. "P2" finds p2 because capitals do
  // not count, and "ZZ", after all 18 names, falls back to Q in row 17.
  for (const auto& [typed, found] : cases) {
    const int row = entries->RowAtOrAfter(typed);
    EXPECT_EQ(names.value(row), found) << "typed " << typed;
    EXPECT_EQ(entries->At(row), found);
  }

  JobBuilder empty("Empty");
  // With no names there is no last row to fall back to, hence -1.
  EXPECT_EQ(corvane::PointNameEntries(empty.GetPointDatabase())->RowAtOrAfter("1"), -1);
}

TEST_F(PointNameEntries, AStoredOrDeletedPointWhileTheListIsOpenLeavesEveryRowRight) {
  const auto entries = corvane::PointNameEntries(job.GetPointDatabase());
  ASSERT_EQ(entries->At(7), "11");
  // The name read last goes, and another comes before it.
  ASSERT_TRUE(job.DeletePoint(&job.Point("11")));
  job.AddPoint("0", {0, 0, 0});
  const QStringList names = Names();
  // Row 7 has just been read as 11. With 11 gone and 0 in front, that row is now 10B, so a place
  // remembered from the earlier read would give a wrong name.
  for (int row = 9; row >= 0; --row) EXPECT_EQ(entries->At(row), names[row]) << "row " << row;
  ASSERT_TRUE(job.DeletePoint(&job.Point("1A")));
  // The names were collected before 1A was deleted, so the list must be one shorter than they are.
  EXPECT_EQ(entries->Count(), names.size() - 1);
  EXPECT_EQ(entries->At(2), "2");
}

TEST(DescriptionEntries, FollowTheListsOrderIgnoringCapitals) {
  CDescriptionDatabase descriptions;
  for (const char* text : {"Fence", "fence post", "Gate", "Oak 1", "oak 10", "Oak 2", "Tree"}) {
    std::ignore = descriptions.AddDescription(text);  // each is new; the count below checks it
  }
  const auto entries = DescriptionEntries(descriptions);
  ASSERT_EQ(entries->Count(), 7);
  const struct {
    const char* typed;
    int row;
  } cases[] = {{"", 0}, {"F", 0}, {"FENCE P", 1}, {"g", 2}, {"oak 2", 5}, {"Fence+", 2}, {"Zebra", 6}};
  // Digits are compared as plain characters here, so "oak 10" comes before "Oak 2", unlike point
  // names. A plus sign sorts after a space, so "Fence+" passes "fence post" and lands on Gate.
  for (const auto& [typed, row] : cases) EXPECT_EQ(entries->RowAtOrAfter(typed), row) << "typed " << typed;
  for (int row = 6; row >= 0; row -= 2)
    EXPECT_EQ(entries->At(row), std::next(descriptions.Descriptions().begin(), row)->Text());
  EXPECT_TRUE(Completes("fence post", "FENCE"));
  // RowAtOrAfter leads "Fence+" to Gate, the nearest row, but a nearest row need not begin with
  // the typed text.
  EXPECT_FALSE(Completes("Gate", "Fence+"));
}

}  // namespace
}  // namespace corvane
