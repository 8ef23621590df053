#include "corvane/controls/completions.h"

#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/point_database.h"
#include "support/program/job_builder.h"

namespace corvane {
namespace {

/// What the list offered when it copied every entry: those that begin with the text, ignoring case, in the index's
/// order, and all of them for an empty text or one that ends in "+".
template <class Entries>
QStringList EveryCompletion(const Entries& entries, const QString& typed) {
  QStringList completing;
  for (const QString& entry : entries)
    if (CompletesEverything(typed) || entry.startsWith(typed, Qt::CaseInsensitive)) completing.append(entry);
  return completing;
}

/// All the completions, taken a few at a time as the list takes them.
QStringList TakeAll(Completions& completions, int batch) {
  QStringList taken;
  for (QStringList more = completions.Take(batch); !more.isEmpty(); more = completions.Take(batch)) taken += more;
  return taken;
}

class PointNameCompletion : public testing::Test {
 protected:
  PointNameCompletion() {
    // Runs of digits of every length round the typed ones, names that sort between them, and capitals.
    for (const char* name :
         {"1",  "2",  "9",  "10",  "1A",   "10B", "11", "100", "101", "1000", "19",   "007", "7",
          "70", "P1", "p2", "P10", "P100", "P1B", "PA", "PB1", "Q",   "A1B",  "A1B2", "A12", "a01B"}) {
      job.AddPoint(name, {0, 0, 0});
    }
  }

  [[nodiscard]] QStringList Names() const {
    QStringList names;
    for (const CPointRecord* point : job.GetPointDatabase().Points()) names.append(point->GetName());
    return names;
  }

  JobBuilder job;
};

TEST_F(PointNameCompletion, OffersWhatEveryNameOfTheJobWouldInTheJobsOrder) {
  const QStringList names = Names();
  for (const char* typed : {"",   "1",   "10", "100", "1000", "10000", "0",  "00", "007", "7",  "P",
                            "p1", "P10", "PB", "A1",  "A1B",  "a",     "A0", "X",  "1+",  "P1B"}) {
    for (const int batch : {1, 3, 40}) {
      const auto completions = CompletePointName(job.GetPointDatabase(), typed);
      EXPECT_EQ(TakeAll(*completions, batch), EveryCompletion(names, typed)) << "typed " << typed << ", by " << batch;
    }
  }
}

TEST_F(PointNameCompletion, GoesOnAfterTheLastNameTakenWhenTheJobChangesInBetween) {
  const auto completions = CompletePointName(job.GetPointDatabase(), "1");
  EXPECT_EQ(completions->Take(3), QStringList({"1", "1A", "10"}));
  ASSERT_TRUE(job.DeletePoint(&job.Point("10")));
  job.AddPoint("12", {0, 0, 0});
  EXPECT_EQ(completions->Take(3), QStringList({"10B", "11", "12"}));
  EXPECT_EQ(TakeAll(*completions, 10), QStringList({"19", "100", "101", "1000"}));
}

TEST(DescriptionCompletion, OffersTheDescriptionsThatBeginWithTheTextInTheListsOrder) {
  CDescriptionDatabase descriptions;
  for (const char* text : {"Fence", "fence post", "Gate", "Oak 1", "oak 10", "Oak 2", "Tree"}) {
    std::ignore = descriptions.AddDescription(text);
  }
  for (const char* typed : {"", "F", "fence", "Fence p", "O", "oak 1", "Z", "Fence+", "+"}) {
    for (const int batch : {1, 2, 40}) {
      const auto completions = CompleteDescription(descriptions, typed);
      EXPECT_EQ(TakeAll(*completions, batch), EveryCompletion(descriptions.Descriptions(), typed)) << "typed " << typed;
    }
  }
}

}  // namespace
}  // namespace corvane
