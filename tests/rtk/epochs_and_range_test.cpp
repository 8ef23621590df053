#include <limits>
#include <thread>

#include "support/rtk/test_receiver.h"
#include "support/surveyor.h"

namespace rtk::test {
namespace {

using namespace std::chrono_literals;
using enum SolutionType;

CBaseLineRecord BaselineOf(double length) {
  CBaseLineRecord baseline;
  baseline.m_delta = {0.6 * length, 0, 0.8 * length};
  return baseline;
}

TEST(RangeWarning, ComesOnceNearTheRangeAndAgainOnlyAfterTheRoverWasWellInside) {
  ::test::Surveyor surveyor;
  TestReceiver receiver("A");
  constexpr double kRange = 1000;
  // Each length in turn, and whether the surveyor is to be told there.
  const std::pair<double, bool> walk[] = {
      {850, false},  // 150 m inside: not yet
      {901, true},   // within 100 m: told
      {990, false},  // told already
      {870, false},  // between the two margins nothing changes
      {840, false},  // well inside: cleared
      {880, false},  // still short of the margin
      {960, true},   // and told again
  };
  for (const auto& [length, tell] : walk) {
    receiver.UpdateRangeWarning(BaselineOf(length), kRange);
    EXPECT_EQ(rtkNeedToShowRTKRangeWarning(&receiver), tell) << length;
    if (tell) {
      surveyor.ExpectMessage("near the edge of the range");
      rtkShowRTKRangeWarning(&receiver);
    }
  }
  receiver.UpdateRangeWarning(BaselineOf(840), kRange);
  for (const double none : {0.0, -kRange, kUnset, std::numeric_limits<double>::quiet_NaN()}) {
    receiver.UpdateRangeWarning(BaselineOf(990), none);
    EXPECT_FALSE(receiver.NeedToShowRTKRangeWarning()) << "no range: " << none;
  }
  receiver.UpdateRangeWarning(CBaseLineRecord{}, kRange);
  EXPECT_FALSE(receiver.NeedToShowRTKRangeWarning()) << "no baseline changes nothing";
  EXPECT_FALSE(rtkNeedToShowRTKRangeWarning(nullptr));
}

TEST(EpochCounting, EachModeCountsItsOwnSolutions) {
  TestReceiver receiver("A");
  rtkEpochCountingMode mode = rtkEpochCountingMode::None;
  ASSERT_EQ(rtkGetEpochCountingMode(&receiver, mode), rtkReceiverError::Ok);
  EXPECT_EQ(mode, rtkEpochCountingMode::Fixed) << "until set";
  EXPECT_EQ(rtkGetEpochCountingMode(nullptr, mode), rtkReceiverError::Failed);

  // Countable in the modes none, fixed, corrected and every.
  const std::pair<SolutionType, std::array<bool, 4>> solutions[] = {
      {Autonomous, {false, false, false, true}},   {Differential, {false, false, true, true}},
      {Float, {false, false, true, true}},         {Fixed, {false, true, true, true}},
      {NetworkFloat, {false, false, true, true}},  {NetworkFixed, {false, true, true, true}},
      {WideLaneFixed, {false, false, true, true}}, {CodeDifferential, {false, false, true, true}},
      {Sbas, {false, false, true, true}},          {CorrectionService, {false, true, true, true}},
  };
  for (int each = 0; each < 4; ++each) {
    ASSERT_EQ(rtkSetEpochCountingMode(&receiver, static_cast<rtkEpochCountingMode>(each)), rtkReceiverError::Ok);
    for (const auto& [type, countable] : solutions) {
      EXPECT_EQ(receiver.IsEpochCountable(type), countable[each]) << each << " " << static_cast<int>(type);
    }
  }
  EXPECT_FALSE(CRtkReceiver::IsCorrectedSolution(CorrectionService)) << "counted in the corrected mode all the same";

  // "Fixed only" takes the solutions whose ambiguities are all fixed; the wide-lane fix and the service are not such.
  for (int type = 0; type <= static_cast<int>(CorrectionService); ++type) {
    const auto solution = static_cast<SolutionType>(type);
    EXPECT_EQ(IsFixedSolutionType(solution), solution == Fixed || solution == NetworkFixed) << type;
  }
}

TEST(EpochCounting, TheTickMarksWhenTheSolutionsLastBecameCountable) {
  TestReceiver receiver("A");
  const auto later = [&] {
    std::this_thread::sleep_for(5ms);
    return receiver.GetEpochCountingTick();
  };
  receiver.UpdateEpochCounter(Fixed);
  EXPECT_EQ(receiver.GetEpochCountingTick(), 0U) << "nothing is counted before data are collected";

  receiver.BeginEpochCounting();
  std::uint32_t tick = receiver.GetEpochCountingTick();
  receiver.UpdateEpochCounter(Float);
  EXPECT_EQ(later(), tick);
  receiver.UpdateEpochCounter(Fixed);
  EXPECT_GT(later(), tick) << "the first fixed solution starts the count";
  tick = receiver.GetEpochCountingTick();
  receiver.UpdateEpochCounter(Fixed);
  EXPECT_EQ(later(), tick) << "and later ones carry it on";
  receiver.UpdateEpochCounter(Float);
  receiver.UpdateEpochCounter(Fixed);
  EXPECT_GT(later(), tick) << "a lost fix starts it again";

  tick = receiver.GetEpochCountingTick();
  receiver.EndEpochCounting();
  receiver.UpdateEpochCounter(Float);
  receiver.UpdateEpochCounter(Fixed);
  EXPECT_EQ(later(), tick);
}

}  // namespace
}  // namespace rtk::test
