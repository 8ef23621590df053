/*
 * Checks that a result list drops its oldest entries once it is full, and again when its capacity
 * is cut.
 */
#include "corvane/format/past_results.h"

#include "support/test_kit.h"

namespace corvane {
namespace {

QStringList Values(const CPastResults& results) {
  QStringList values;
  for (const CPastResults::Result& result : results.GetResults()) values += result.value;
  return values;
}

TEST(PastResults, KeepTheNewestWithinTheirCapacity) {
  CPastResults results;
  for (int line = 1; line <= 51; ++line) results.Add("Distance", QString::number(line), "m");
  ASSERT_EQ(results.GetResults().size(), 50u);
  EXPECT_EQ(Values(results).front(), "2");

  results.SetCapacity(3);
  EXPECT_EQ(Values(results), QStringList({"49", "50", "51"}));
  // Resetting the capacity brings nothing back: the three values kept and the nine added here, 52
  // to 60, make twelve.
  results.ResetCapacity();
  for (int line = 52; line <= 60; ++line) results.Add("Distance", QString::number(line));
  EXPECT_EQ(results.GetResults().size(), 12u);
}

}  // namespace
}  // namespace corvane
