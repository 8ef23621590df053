#include "corvane/settings/globals.h"
#include "corvane/stakeout/ui/wizard/auto_advance_dialog.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

constexpr ControlId kPattern{3927};
constexpr ControlId kEndStation{673};
constexpr TextId kEndBeforeStart{7590};

TEST(AutoAdvancePattern, EachPatternWalksItsGridWithOneLegFewerThanPoints) {
  using Path = std::vector<QPointF>;
  const Path acrossFromLeft{{-200, 0}, {200, 0}, {200, 100}, {-200, 100}, {-200, 200}, {200, 200}};
  const Path alongFromLeft{{-400, 0}, {-400, 400}, {-200, 400}, {-200, 0}, {0, 0},
                           {0, 400},  {200, 400},  {200, 0},    {400, 0},  {400, 400}};
  EXPECT_EQ(DrawAutoAdvancePattern(AutoAdvancePattern::AcrossFromLeft).path, acrossFromLeft);
  EXPECT_EQ(DrawAutoAdvancePattern(AutoAdvancePattern::AlongFromLeft).path, alongFromLeft);
  const Path acrossFromRight = DrawAutoAdvancePattern(AutoAdvancePattern::AcrossFromRight).path;
  ASSERT_EQ(acrossFromRight.size(), 6u);
  EXPECT_EQ(acrossFromRight.front(), QPointF(200, 0));
  EXPECT_EQ(acrossFromRight[1], QPointF(-200, 0));
  EXPECT_EQ(DrawAutoAdvancePattern(AutoAdvancePattern::AlongFromRight).path.front(), QPointF(400, 0));
  EXPECT_EQ(DrawAutoAdvancePattern(AutoAdvancePattern::AcrossFromLeft).centreLineEnd, QPointF(0, 300));
  EXPECT_EQ(DrawAutoAdvancePattern(AutoAdvancePattern::AlongFromLeft).centreLineEnd, QPointF(0, 550));
}

TEST(AutoAdvanceDialog, RefusesAnEndBeforeTheStartAndRemembersThePatternOfAnAcceptedRange) {
  JobBuilder job;
  test::Surveyor surveyor;
  GetGlobals().m_staking.autoAdvancePattern = 0;
  CStakeoutAutoAdvance_NonRoad dialog;
  dialog.m_startStation = 100;
  dialog.m_endStation = 200;
  const DialogResult result = surveyor.Run(dialog, [&] {
    surveyor.Choose(kPattern, 2);
    EXPECT_EQ(dialog.m_pattern, AutoAdvancePattern::AlongFromLeft) << "drawn at once";
    surveyor.Picture("auto_advance");
    surveyor.Type(kEndStation, "50");
    surveyor.ExpectMessage(kEndBeforeStart);
    surveyor.Ok();
    EXPECT_EQ(GetGlobals().m_staking.autoAdvancePattern, 0) << "not for a range refused";
    surveyor.Type(kEndStation, "100");
    surveyor.Ok();
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_DOUBLE_EQ(dialog.m_endStation, 100) << "an end at the start is a range";
  EXPECT_EQ(GetGlobals().m_staking.autoAdvancePattern, 2);
}

}  // namespace
}  // namespace corvane
