#include "corvane/document/job_point_store.h"
#include "corvane/document/job_screens.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/builders/new_stakeout_point.h"
#include "corvane/jobdata/ui/cogo_prompt_all.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr DialogId kPrompt{2030};
constexpr ControlId kName{538};
constexpr ControlId kDescription{456};
constexpr ControlId kLayer{1467};
constexpr ControlId kPictures{1473};

/// The frame's part: the builder's prompt opens the real screen.
class PromptingScreens : public JobScreens {
 public:
  bool AskForPointDetails(CNewCogoPoint& point, const QString& title) override {
    return corvane::AskForPointDetails(point, title);
  }
  bool AskForStakeDetails(CNewStakeoutPoint& point) override { return corvane::AskForStakeDetails(point); }
  bool AskForGnssPointDetails(CNewGpsPoint& point, const QString& title) override {
    return corvane::AskForGnssPointDetails(point, title);
  }
  std::optional<QString> AskForPointName(const QString& proposal, const QString& title) override {
    return corvane::AskForPointName(proposal, title);
  }
};

TEST(CogoPrompt, AsksForAllThatTheBuilderPromptsForAndGivesTheAnswersBack) {
  JobBuilder job;
  PromptingScreens screens;
  job.SetScreens(&screens);
  test::Surveyor surveyor;
  CNewCogoPointPromptAll point(job, "5", "Kerb");
  point.m_promptTitle = "Intersection";
  surveyor.Expect(kPrompt, [&] {
    EXPECT_EQ(surveyor.Title(), "Intersection");
    EXPECT_EQ(surveyor.Text(kDescription), "Kerb");
    EXPECT_TRUE(surveyor.IsVisible(kLayer));
    EXPECT_FALSE(surveyor.IsVisible(kPictures)) << "pictures are asked for only as the settings say";
    surveyor.Type(kName, "20");
    surveyor.Type(kDescription, "Corner");
    surveyor.Picture("cogo_prompt_all");
    surveyor.Ok();
  });
  ASSERT_TRUE(JobPointStore(job).PromptForPointData(point));
  EXPECT_EQ(point.m_name, "20");
  EXPECT_EQ(point.m_description, "Corner");

  surveyor.Expect(kPrompt, [&] { surveyor.Cancel(); });
  EXPECT_FALSE(JobPointStore(job).PromptForPointData(point));
  job.SetScreens(nullptr);
}

TEST(CogoPrompt, AStakedPointsPicturesFollowTheNameAsTyped) {
  JobBuilder job;
  PromptingScreens screens;
  job.SetScreens(&screens);
  test::Surveyor surveyor;
  CNewStakeoutPoint stake(job, "S1");
  stake.m_prompts = {.picture = true};
  QString named;
  surveyor.Expect(kPrompt, [&] {
    EXPECT_TRUE(surveyor.IsVisible(kPictures));
    surveyor.Type(kName, "S1A");
    ASSERT_TRUE(stake.m_pictures.m_pointNameSource);
    named = stake.m_pictures.m_pointNameSource();
    surveyor.Ok();
  });
  ASSERT_TRUE(JobPointStore(job).PromptForPointData(stake));
  EXPECT_EQ(named, "S1A");
  EXPECT_EQ(stake.m_name, "S1A");
  EXPECT_FALSE(stake.m_pictures.m_pointNameSource) << "the prompt is gone once it has answered";
  job.SetScreens(nullptr);
}

TEST(CogoPrompt, AGnssStakeIsAskedForBeforeMeasuringAndStoringAndKeepsOffOtherPointsNames) {
  constexpr DialogId kPointExists{1863};
  constexpr ControlId kUseFreeName{575};
  JobBuilder job;
  job.AddPoint("P7", {10, 20, 30});
  PromptingScreens screens;
  job.SetScreens(&screens);
  test::Surveyor surveyor;
  CNewGpsStakeoutPoint stake(job, "S1", "Kerb");
  stake.m_prompts = {.description = true, .layer = true};

  surveyor.Expect(kPrompt, [&] {
    EXPECT_EQ(surveyor.Title(), "Staked Point");
    EXPECT_TRUE(surveyor.IsVisible(kDescription));
    EXPECT_FALSE(surveyor.IsVisible(kLayer)) << "the layer is asked for when the point is stored";
    surveyor.Type(kName, "S2");
    surveyor.Ok();
  });
  ASSERT_TRUE(JobPointStore(job).PromptStakePoint(stake));
  EXPECT_EQ(stake.m_name, "S2");

  // The name of another point is not taken over: the prompt offers the next free one.
  surveyor.Expect(kPrompt, [&] {
    EXPECT_TRUE(surveyor.IsVisible(kLayer));
    surveyor.Type(kName, "P7");
    surveyor.Type(kDescription, "Corner");
    surveyor.Expect(kPointExists, [&] { surveyor.Click(kUseFreeName); });
    surveyor.Ok();
  });
  ASSERT_TRUE(JobPointStore(job).PromptForStore(stake));
  EXPECT_EQ(stake.m_name, "P8");
  EXPECT_EQ(stake.m_description, "Corner");

  surveyor.Expect(kPrompt, [&] {
    EXPECT_EQ(surveyor.Title(), "Confirm Point");
    EXPECT_TRUE(surveyor.IsVisible(kLayer));
    EXPECT_FALSE(surveyor.IsVisible(kDescription));
    surveyor.Picture("gnss_stake_confirm_prompt");
    surveyor.Ok();
  });
  ASSERT_TRUE(JobPointStore(job).PromptForLayer(stake));
  EXPECT_EQ(stake.m_name, "P8");
  EXPECT_TRUE(stake.m_prompts.description) << "the stake's own switches stay";

  surveyor.Expect(kPrompt, [&] { surveyor.Cancel(); });
  EXPECT_FALSE(JobPointStore(job).PromptForStore(stake));
  job.SetScreens(nullptr);
}

TEST(CogoPrompt, AStakedLevelPointIsAskedForItsNameAloneWhateverElseItsPromptsAsk) {
  JobBuilder job;
  PromptingScreens screens;
  job.SetScreens(&screens);
  test::Surveyor surveyor;
  CNewStakeoutLevelPoint point(job, "7", "Other name");
  point.m_prompts = {.name = true, .description = true, .layer = true, .picture = true};
  surveyor.Expect(kPrompt, [&] {
    EXPECT_FALSE(surveyor.IsVisible(kDescription));
    EXPECT_FALSE(surveyor.IsVisible(kLayer));
    EXPECT_FALSE(surveyor.IsVisible(kPictures));
    surveyor.Type(kName, "7B");
    surveyor.Ok();
  });
  ASSERT_TRUE(JobPointStore(job).PromptForPointData(point));
  EXPECT_EQ(point.m_name, "7B");
  job.SetScreens(nullptr);
}

}  // namespace
}  // namespace corvane
