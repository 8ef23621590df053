#include "corvane/routines/ui/traverse_sideshot_prompt.h"

#include "corvane/jobdata/layer_database.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kName{538};
constexpr ControlId kDescription{456};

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

}  // namespace
}  // namespace corvane
