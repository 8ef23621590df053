/*
 * Checks how a LEV_Residual_Set turns levelling readings into means. The helpers build nodes that
 * own a copy of a reading and carry an exclusion flag; the tests move these nodes into a set, call
 * the Compute methods and read the results from the set's public fields. The return value of a
 * Compute call and the counts beside a mean matter as much as the mean, because some calls leave
 * an old value standing. After a flag changes, the tests compute again before they look at the
 * figures.
 */
#include "corvane/setup/reading_set.h"

#include <gtest/gtest.h>

#include <array>

namespace corvane {
namespace {

using platform::IsSet;
using Reading = LEV_Residual_Raw_Observation_Node;

// The node gets its own copy, so one reading can serve several nodes, as the invalid one does
// further down.
std::unique_ptr<LEV_Residual_B_Node> Backsight(const Reading& reading, bool excluded = false) {
  auto node = std::make_unique<LEV_Residual_B_Node>();
  node->excluded = excluded;
  node->reading = std::make_unique<Reading>(reading);
  return node;
}

std::unique_ptr<LEV_Residual_F_Node> Foresight(const Reading& reading, bool excluded = false) {
  auto node = std::make_unique<LEV_Residual_F_Node>();
  node->excluded = excluded;
  node->reading = std::make_unique<Reading>(reading);
  return node;
}

// Writes the reduced reading and distance straight into their slots, so no angles are needed;
// kUnset in both stands for a pointing that has not been reduced.
Reading Trigonometric(double reading, double distance) {
  Reading trig;
  trig.method = 3;
  trig.Slot(6) = reading;
  trig.Slot(7) = distance;
  return trig;
}

TEST(LevelReadingSet, ThreeWireReadingGivesMiddleAndStadiaDistance) {
  // The distance is the stadia interval times the factor: (1.512 - 1.288) * 100 = 22.4.
  const Reading reading = Reading::ThreeWire(1.512, 1.400, 1.288, 100);
  EXPECT_NEAR(reading.Reading(), 1.400, 1e-12);
  EXPECT_NEAR(reading.Distance(), 22.4, 1e-9);
}

TEST(LevelReadingSet, RepeatedReadingsAreMeanedAndExcludedOnesLeftOut) {
  LEV_Residual_Set set(QStringLiteral("LOOP1"));
  ASSERT_TRUE(set.AddBNode(Backsight(Reading::Electronic(1.4012, 30.10))));
  ASSERT_TRUE(set.AddBNode(Backsight(Reading::Electronic(1.4018, 30.20))));
  ASSERT_TRUE(set.AddBNode(Backsight(Reading::Electronic(1.4600, 30.90))));  // a misread staff
  ASSERT_TRUE(set.ComputeBMeans());
  EXPECT_EQ(set.m_backsightReadingCount, 3);
  EXPECT_NEAR(set.m_meanBacksightReading, (1.4012 + 1.4018 + 1.4600) / 3, 1e-12);

  // The result screen drops the worst reading through its pointer and asks again.
  set.m_worstBacksight = &set.m_backsights.back()->excluded;
  *set.m_worstBacksight = true;
  // The pointer leads to the flag inside a node the set owns, so writing through it excludes the
  // reading without removing it. What remains gives (1.4012 + 1.4018) / 2 = 1.4015 and (30.10 +
  // 30.20) / 2 = 30.15.
  ASSERT_TRUE(set.ComputeBMeans());
  // The mean used for heights is a field of its own, filled by this second call.
  ASSERT_TRUE(set.ComputeBReadingMean());
  EXPECT_EQ(set.m_backsightReadingCount, 2);
  EXPECT_EQ(set.m_backsightDistanceCount, 2);
  EXPECT_NEAR(set.m_meanBacksightReading, 1.4015, 1e-12);
  EXPECT_NEAR(set.m_meanBacksightDistance, 30.15, 1e-12);
  EXPECT_NEAR(set.m_backsightReadingMeanForHeights, 1.4015, 1e-12);
  EXPECT_EQ(set.m_backsights.size(), 3u);
}

TEST(LevelReadingSet, EmptySidesDifferBetweenBacksightAndForesight) {
  LEV_Residual_Set set(QStringLiteral("LOOP1"));
  // Values no reading here could give, so that a mean left alone can be told from one that was
  // reset.
  set.m_meanBacksightReading = 1.25;
  set.m_meanForesightReading = 0.75;
  ASSERT_TRUE(set.AddBNode(Backsight(Reading::SingleWire(1.2), true)));
  ASSERT_TRUE(set.AddFNode(Foresight(Reading::SingleWire(0.8), true)));

  // With every backsight excluded the call fails and the earlier mean stays, although the count
  // drops to 0; the mean must not be used without looking at the result.
  EXPECT_FALSE(set.ComputeBMeans());
  EXPECT_EQ(set.m_backsightReadingCount, 0);
  EXPECT_EQ(set.m_meanBacksightReading, 1.25);

  // The foresight side succeeds in the same situation and unsets its mean, so true does not
  // promise that there is a mean.
  EXPECT_TRUE(set.ComputeFMeans());
  EXPECT_EQ(set.m_foresightReadingCount, 0);
  EXPECT_FALSE(IsSet(set.m_meanForesightReading));
}

TEST(LevelReadingSet, SingleWireReadingsHaveNoDistance) {
  LEV_Residual_Set set(QStringLiteral("LOOP1"));
  ASSERT_TRUE(set.AddFNode(Foresight(Reading::SingleWire(0.934))));
  ASSERT_TRUE(set.AddFNode(Foresight(Reading::SingleWire(0.936))));
  ASSERT_TRUE(set.ComputeFMeans());
  EXPECT_NEAR(set.m_meanForesightReading, 0.935, 1e-12);
  // The missing distance stays unset and is not averaged in as 0.
  EXPECT_EQ(set.m_foresightDistanceCount, 0);
  EXPECT_FALSE(IsSet(set.m_meanForesightDistance));
}

TEST(LevelReadingSet, InvalidMethodOrNullNodeFailsEveryComputation) {
  Reading invalid = Reading::SingleWire(1.0);
  // Adding does not look at the method: the nodes are accepted below, and the failure shows when a
  // mean is asked for.
  invalid.method = 5;
  LEV_Residual_Set set(QStringLiteral("LOOP1"));
  ASSERT_TRUE(set.AddBNode(Backsight(invalid)));
  ASSERT_TRUE(set.AddFNode(Foresight(invalid)));
  auto group = std::make_unique<LEV_Residual_BFFB_Node>();
  group->readings[0] = std::make_unique<Reading>(invalid);
  ASSERT_TRUE(set.AddBFFBNode(std::move(group)));
  EXPECT_FALSE(set.ComputeBMeans());
  EXPECT_FALSE(set.ComputeFMeans());
  EXPECT_FALSE(set.ComputeBFFBMeans());
  EXPECT_FALSE(set.ComputeBReadingMean());
  EXPECT_FALSE(set.ComputeFReadingMean());
  EXPECT_FALSE(set.ComputeBFFBReadingMeans());
  // A null node is refused on adding.
  EXPECT_FALSE(set.AddBNode(nullptr));
}

TEST(LevelReadingSet, ReadingOrderGroupsMeanBothSidesAndSkipUnreducedPointings) {
  LEV_Residual_Set set(QStringLiteral("LOOP1"));
  auto first = std::make_unique<LEV_Residual_BFFB_Node>();
  // Places 0 and 3 are backsights, 1 and 2 foresights. The backsights give (1.50 + 1.52) / 2 =
  // 1.51 at (40 + 42) / 2 = 41; the unset third pointing leaves 0.70 as the only foresight, so 2 +
  // 1 readings count.
  first->readings = {std::make_unique<Reading>(Trigonometric(1.50, 40)),
                     std::make_unique<Reading>(Trigonometric(0.70, 38)),
                     std::make_unique<Reading>(Trigonometric(platform::kUnset, platform::kUnset)),
                     std::make_unique<Reading>(Trigonometric(1.52, 42))};
  ASSERT_TRUE(set.AddBFFBNode(std::move(first)));
  ASSERT_TRUE(set.ComputeBFFBMeans());
  ASSERT_TRUE(set.ComputeBFFBReadingMeans());
  EXPECT_EQ(set.m_backsightReadingCount + set.m_foresightReadingCount, 3);
  EXPECT_NEAR(set.m_meanBacksightReading, 1.51, 1e-12);
  EXPECT_NEAR(set.m_meanBacksightDistance, 41, 1e-12);
  EXPECT_NEAR(set.m_meanForesightReading, 0.70, 1e-12);
  EXPECT_NEAR(set.m_foresightReadingMeanForHeights, 0.70, 1e-12);
}

// Of two readings as far from the mean either side, the first is the worst, whatever the last bits of the mean say:
// 1.611, 1.612, 1.613 and 1.519, 1.520, 1.521 both give -0.001; a reading further off is still found.
TEST(LevelReadingSet, TheWorstOfTwoReadingsAsFarFromTheMeanIsTheFirst) {
  struct Case {
    std::array<double, 3> readings;
    double worst;
  };
  // A deviation is reading minus mean, so the first of an even spread is negative. In the last
  // case the mean is 1.5205 and the deviations are -0.0015, -0.0005 and 0.002, which makes the
  // third reading the worst.
  const Case cases[] = {{{1.611, 1.612, 1.613}, -0.001},
                        {{1.519, 1.520, 1.521}, -0.001},
                        {{2.347, 2.348, 2.349}, -0.001},
                        {{0.101, 0.102, 0.103}, -0.001},
                        {{1.519, 1.520, 1.5225}, 1.5225 - (1.519 + 1.520 + 1.5225) / 3}};
  for (const Case& c : cases) {
    LEV_Residual_Set set(QStringLiteral("LOOP1"));
    for (const double reading : c.readings) ASSERT_TRUE(set.AddBNode(Backsight(Reading::Electronic(reading, 30))));
    ASSERT_TRUE(set.ComputeBMeans());
    ASSERT_TRUE(set.ComputeBReadingMean());
    const WorstReading worst = FindWorstReading(set, false);
    // Picking the last reading of an even spread would give +0.001, which is far outside the
    // tolerance.
    EXPECT_NEAR(worst.Deviation(), c.worst, 1e-9) << c.readings[0];
  }
}

TEST(LevelReadingSet, ClearFreesTheReadingsAndAcceptedExceedances) {
  LEV_Residual_Set set(QStringLiteral("LOOP1"));
  ASSERT_TRUE(set.AddBNode(Backsight(Reading::Electronic(1.4, 30))));
  ASSERT_TRUE(set.ComputeBMeans());
  // The accessor returns a reference, so the acceptance is stored by assignment; if it outlived
  // Clear, it would apply to readings it was never given for.
  set.AcceptedExceedance(LevelCheck::SightLength, true) = true;
  set.Clear();
  EXPECT_TRUE(set.m_backsights.empty());
  EXPECT_FALSE(set.AcceptedExceedance(LevelCheck::SightLength, true));
  EXPECT_FALSE(IsSet(set.m_meanBacksightReading));
  EXPECT_EQ(set.m_backsightReadingCount, 0);
}

}  // namespace
}  // namespace corvane
