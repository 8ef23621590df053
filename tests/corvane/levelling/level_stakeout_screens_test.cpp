#include "corvane/jobdata/point_record.h"
#include "jobfile/records/stakeout_records.h"
#include "level_screens_kit.h"
#include "platform/ui/theme.h"

namespace corvane::test_levelling {
namespace {

constexpr DialogId kSelection{20676};
constexpr DialogId kStakeWithBacksight{20687};
constexpr ControlId kDesignPoint{2699};
constexpr ControlId kStakeButton{2731};
constexpr ControlId kCutFillAmount{2710};
constexpr ControlId kCutFillLabel{2912};
constexpr ControlId kStakeStep{2711};
constexpr TextId kDesignIsBacksight{4497};

class LevelStakeoutScreens : public LevelScreensTest {
 protected:
  LevelStakeoutScreens() {
    job.AddPoint("D1", {5100, 2050, 100.250}, "Invert");
    job.AddPoint("D2", {5110, 2050, 99.800}, "Kerb");
  }
};

struct CutOrFill {
  const char* design;
  const char* reading;
  const char* amount;
  const char* label;
};

// From BM1 100.000 read at 1.234: collimation 101.234. The ground at the staff is 101.234 less the reading.
class LevelStakeCutFill : public LevelStakeoutScreens, public testing::WithParamInterface<CutOrFill> {};

TEST_P(LevelStakeCutFill, ShowsTheDifferenceToTheDesign) {
  OpenLoop();
  ObserveTheOpenLoop([&] {
    surveyor.Expect(kSelection, [&] {
      surveyor.Type(kDesignPoint, GetParam().design);
      ExpectPrompt({{"1.234", "20"}, {GetParam().reading, "20"}});
      surveyor.Expect(kStakeWithBacksight, [&] {
        EXPECT_EQ(surveyor.Text(kCutFillAmount), GetParam().amount);
        EXPECT_EQ(surveyor.Text(kCutFillLabel), GetParam().label);
        surveyor.Picture("level-stake");
        // The amount and its unit stay whole in a small window.
        surveyor.Resize(platform::kSmallestWindow);
        EXPECT_THAT(surveyor.CutTexts(), testing::IsEmpty());
        surveyor.Picture("level-stake-480");
        surveyor.Resize(platform::kUsualWindow);
        surveyor.ExpectMessage(TextId{4096}, DialogResult::Yes);
        surveyor.Cancel();
      });
      surveyor.Click(kStakeButton);
    });
    surveyor.Click(kStakeStep);
    surveyor.Cancel();
  });
  EXPECT_FALSE(Loop().m_backsightTaken);  // an abandoned stake leaves the setup as it was
}

INSTANTIATE_TEST_SUITE_P(Levelling, LevelStakeCutFill,
                         testing::Values(CutOrFill{"D1", "1.234", "0.250 m", "Fill:"},   // ground 100.000
                                         CutOrFill{"D2", "1.234", "0.200 m", "Cut:"},    // design below
                                         CutOrFill{"D1", "0.984", "0.000 m", "Cut:"}));  // on grade

TEST_F(LevelStakeoutScreens, AStakedPointIsStoredWithItsStakeRecord) {
  OpenLoop();
  ObserveTheOpenLoop([&] {
    surveyor.Expect(kSelection, [&] {
      surveyor.Type(kDesignPoint, "BM1");
      surveyor.ExpectMessage(kDesignIsBacksight);
      surveyor.Click(kStakeButton);
      surveyor.Type(kDesignPoint, "D1");
      ExpectPrompt({{"1.234", "20"}, {"1.100", "20"}});
      surveyor.Expect(kStakeWithBacksight, [&] { surveyor.Click(kStore); });
      surveyor.Click(kStakeButton);
    });
    surveyor.Click(kStakeStep);
    surveyor.Cancel();
  });
  const auto stakes = job.GetRecordIndex().FindAll<CSurveyFileRecordStakeoutLevelPoint>();
  ASSERT_EQ(stakes.size(), 1u);
  EXPECT_NEAR(stakes.front()->m_DeltaElevation, 0.116, 1e-6);  // design 100.250 above the ground 100.134
  // Worked out again from its foresight, the stake holds.
  EXPECT_TRUE(stakes.front()->m_DeltaFlags.testFlag(StakeoutDeltaFlag::Current));
  EXPECT_FALSE(stakes.front()->m_DeltaFlags.testFlag(StakeoutDeltaFlag::Pending));
  // The staked point is named after the design point by the stake naming settings.
  const CPointRecord* staked = job.GetPointDatabase().FindPointById(stakes.front()->m_AsStakedPointId);
  ASSERT_TRUE(staked);
  EXPECT_NE(staked->GetName(), "D1");
  EXPECT_NEAR(staked->GetElevation(), 100.134, 1e-6);
  EXPECT_TRUE(Loop().m_stakeouts.Holds(staked->GetName()));
}

}  // namespace
}  // namespace corvane::test_levelling
