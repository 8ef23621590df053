/*
 * Checks the two steps that rebuild a levelling sight: ReduceSightReadings makes one set of
 * figures from the readings kept, and ApplySightFigures and TakePreviousSight carry heights along
 * the line. A backsight adds its reading to the known elevation to get the height of instrument,
 * and a foresight subtracts its reading from that height. At a turn the foresight's elevation
 * becomes the start of the next backsight, so sights must be handled in order.
 */
#include "corvane/document/sight_recompute.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvane {
namespace {

using Reading = CSurveyFileRecordLevelingObservation;

Reading MiddleWire(double middle, bool withdrawn = false) {
  Reading reading;
  reading.m_eMethod = LevelMethod::SingleWire;
  reading.SetSingleWireReading(middle);
  if (withdrawn) reading.SetRecordFlags(RecordFlag::Deleted);
  return reading;
}

// The pointers refer to the caller's readings, which live until the call returns.
std::optional<SightFigures> Reduce(LevelSight sight, const std::vector<Reading>& readings) {
  std::vector<const Reading*> pointers;
  for (const Reading& reading : readings) pointers.push_back(&reading);
  return ReduceSightReadings(sight, pointers);
}

TEST(SightRecompute, ASightsFiguresComeFromTheReadingsItKeeps) {
  // The kept readings sum to 4.54, so the mean is 1.51333 and 1.53 lies farthest off, by 0.01667.
  // With 9.99 included the mean would be 3.6325.
  const auto three = Reduce(LevelSight::Backsight, {MiddleWire(1.50), MiddleWire(1.53), MiddleWire(1.51),
                                                    MiddleWire(9.99, /*withdrawn=*/true)});
  ASSERT_TRUE(three);
  EXPECT_NEAR(three->reading, 1.51333333333, 1e-9) << "the withdrawn reading is left out";
  EXPECT_NEAR(three->worstResidual, 1.53 - three->reading, 1e-9);
  EXPECT_FALSE(IsSet(three->distance)) << "a middle wire gives no distance";

  const auto two = Reduce(LevelSight::Foresight, {MiddleWire(1.2), MiddleWire(1.3)});
  ASSERT_TRUE(two);
  EXPECT_NEAR(two->reading, 1.25, 1e-9);
  EXPECT_FALSE(IsSet(two->worstResidual)) << "two readings are too few for a residual";

  Reading trigonometric;
  trigonometric.m_eMethod = LevelMethod::Trigonometric;
  trigonometric.SetTrigonometricReading(1.5, 30, 4.7, 30);
  EXPECT_FALSE(Reduce(LevelSight::Foresight, {trigonometric})) << "needs its target";
  EXPECT_FALSE(Reduce(LevelSight::Foresight, {MiddleWire(1.2, true)})) << "no reading left";
}

TEST(SightRecompute, HeightsPassFromBacksightToForesightAndOnAtATurn) {
  CSurveyFileRecordLevelingReduced backsight;
  backsight.m_eBacksightOrForesight = LevelSight::Backsight;
  backsight.m_BSEL = 100;
  // Height of instrument is elevation plus reading: 100 + 1.5 = 101.5.
  ApplySightFigures(backsight, {1.5, 20, kUnset});
  EXPECT_NEAR(backsight.m_ComputedHeightOfInstrument, 101.5, 1e-9);
  EXPECT_EQ(backsight.m_HD_BS, 20);

  CSurveyFileRecordLevelingReduced foresight;
  foresight.m_eBacksightOrForesight = LevelSight::Foresight;
  // The foresight's reading; its elevation becomes 101.5 - 1.2 = 100.3.
  foresight.m_VD = 1.2;
  ASSERT_TRUE(TakePreviousSight(foresight, backsight));
  EXPECT_NEAR(foresight.m_FSEL, 100.3, 1e-9);

  // The copy still holds elevation 100 and instrument height 101.5, so both must be replaced:
  // 100.3 from the foresight, then 100.3 + 1.4 = 101.7.
  CSurveyFileRecordLevelingReduced next = backsight;
  next.m_VD = 1.4;
  ASSERT_TRUE(TakePreviousSight(next, foresight));
  EXPECT_NEAR(next.m_BSEL, 100.3, 1e-9);
  EXPECT_NEAR(next.m_ComputedHeightOfInstrument, 101.7, 1e-9);
  EXPECT_FALSE(TakePreviousSight(next, backsight)) << "a backsight does not build on a backsight";
}

}  // namespace
}  // namespace corvane
