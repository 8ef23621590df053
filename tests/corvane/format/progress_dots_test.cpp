/*
 * Checks the dots that show work going on, driven by a counter or by the clock. Both repeat after
 * four steps, and the counter form advances the caller's variable itself.
 */
#include "corvane/format/progress_dots.h"

#include "support/test_kit.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

TEST(ProgressDots, TheDotsGrowToThreeAndStartAgain) {
  int counter = 0;
  QStringList shown;
  for (int step = 0; step < 6; ++step) shown << GetProgressDots(counter);
  EXPECT_EQ(shown, (QStringList{"", ".", "..", "...", "", "."}));
  EXPECT_EQ(counter, 6);
  counter = -3;
  EXPECT_EQ(GetProgressDots(counter), "");
}

TEST(ProgressDots, OneMoreDotEachWholeSecond) {
  platform::Clock::Hold();
  const platform::Clock::time_point start = platform::Clock::now();
  EXPECT_EQ(GetProgressDotsForTime(start), "");
  // Whole seconds of the clock count, not the time since the start.
  const auto intoSecond = start.time_since_epoch() % 1000ms;
  // Moves exactly to the next whole second, so one dot is due even if less than a second has
  // passed.
  platform::Clock::Advance(1000ms - intoSecond);
  EXPECT_EQ(GetProgressDotsForTime(start), ".");
  platform::Clock::Advance(2000ms);
  EXPECT_EQ(GetProgressDotsForTime(start), "...");
  // Four seconds on, the cycle is back at no dots.
  platform::Clock::Advance(1000ms);
  EXPECT_EQ(GetProgressDotsForTime(start), "");
  platform::Clock::SetSpeed(1);
}

}  // namespace
}  // namespace corvane
