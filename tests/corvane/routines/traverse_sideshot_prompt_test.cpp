#include "corvane/routines/ui/traverse_sideshot_prompt.h"

#include <utility>

#include "corvane/document/job_screens.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/settings/settings.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kName{538};
constexpr ControlId kDescription{456};
constexpr ControlId kTarget{2953};
constexpr DialogId kMeasuredPointExists{2150};
constexpr ControlId kCloseLoop{2697};

class TraverseSideshotPrompt : public testing::Test {
 protected:
  QString LayerName(const CDbId& id) const {
    const CLayerRecord* layer = job.GetLayerDatabase().FindLayerById(id);
    return layer ? layer->GetName() : QString();
  }

  JobBuilder job;
  test::Surveyor surveyor;
};

TEST_F(TraverseSideshotPrompt, WithNoRowsItIsConfirmedUnseen) {
  CTraverseSideshotPrompt prompt("7");
  prompt.m_prompts = {};
  EXPECT_EQ(prompt.DoModal(), DialogResult::Ok);
  prompt.m_prompts.name = true;
  surveyor.Expect(DialogId{1858}, [&] {
    EXPECT_TRUE(surveyor.IsVisible(kName));
    EXPECT_FALSE(surveyor.IsVisible(kDescription));
    surveyor.Type(kName, "8");
    surveyor.Ok();
  });
  EXPECT_EQ(prompt.DoModal(), DialogResult::Ok);
  EXPECT_EQ(prompt.m_pointName, "8");
}

TEST_F(TraverseSideshotPrompt, ALayerThatIsNamedIsMade) {
  for (const auto& [typed, stored] : {std::pair{"Fence", "Fence"}, std::pair{"Fence", "Fence"}}) {
    CTraverseSideshotPrompt prompt("7");
    prompt.m_prompts = {.description = true, .layer = true};
    const DialogResult result = surveyor.Run(prompt, [&] {
      surveyor.Type(kDescription, "Post");
      const QString layer = typed;
      prompt.SendMessage(MessageId{0x800D}, &layer);
      surveyor.Picture("point_prompt");
      surveyor.Ok();
    });
    ASSERT_EQ(result, DialogResult::Ok);
    EXPECT_EQ(prompt.m_description, "Post");
    EXPECT_EQ(LayerName(prompt.m_layerId), stored);
  }
}

/// The frame's way of asking for a levelled point's details.
struct LevelScreens : JobScreens {
  bool AskForLevelShotDetails(CNewLevelShotPoint& point, TextId title) override {
    return corvane::AskForLevelShotDetails(point, title);
  }
};

TEST_F(TraverseSideshotPrompt, ALevelledPointIsNamedWithoutATargetAndMayCloseTheLoop) {
  LevelScreens screens;
  job.SetScreens(&screens);
  const OperatingMode surveyMode = std::exchange(GetSettings().m_general.operatingMode, OperatingMode::Levelling);
  job.AddPoint("BM1", {5000, 2000, 100});

  CNewLevelShotPoint level("BM2", "Peg", 99.5);
  level.m_prompts = {.name = true, .target = true};
  level.m_existingPointOption = true;
  surveyor.Expect(DialogId{1858}, [&] {
    EXPECT_EQ(surveyor.Title(), "New Point");
    EXPECT_TRUE(surveyor.IsVisible(kName));
    EXPECT_FALSE(surveyor.IsVisible(kTarget));
    surveyor.Ok();
  });
  ASSERT_TRUE(level.PromptForPointData());
  EXPECT_EQ(level.m_pointKind, ExistingPointAction::UseNewName) << "a free name makes a new point";
  EXPECT_EQ(level.m_name, "BM2");

  surveyor.Expect(DialogId{1858}, [&] {
    surveyor.Type(kName, "BM1");
    surveyor.Expect(kMeasuredPointExists, [&] { surveyor.Click(kCloseLoop); });
    surveyor.Ok();
  });
  ASSERT_TRUE(level.PromptForPointData());
  EXPECT_EQ(level.m_pointKind, ExistingPointAction::CloseLevelLoop);
  EXPECT_EQ(level.m_name, "BM1");
  EXPECT_EQ(level.m_reducedLevel, 99.5);

  level.SetDefaults();
  level.m_name = "BM3";
  surveyor.Expect(DialogId{1858}, [&] {
    surveyor.Type(kName, "BM4");
    surveyor.Cancel();
  });
  EXPECT_FALSE(level.PromptForPointData());
  EXPECT_EQ(level.m_name, "BM3") << "a cancelled prompt changes nothing";
  EXPECT_EQ(level.m_pointKind, ExistingPointAction::None);
  EXPECT_EQ(level.m_reducedLevel, kUnset);
  job.SetScreens(nullptr);
  GetSettings().m_general.operatingMode = surveyMode;
}

}  // namespace
}  // namespace corvane
