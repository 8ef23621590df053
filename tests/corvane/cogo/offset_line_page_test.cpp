#include "cogo_screens.h"
#include "corvane/controls/rows/compound_control.h"
#include "corvane/document/job_screens.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/ui/cogo_prompt_all.h"
#include "corvane/settings/settings.h"

namespace corvane {
namespace {

using namespace test_cogo;
using testing::HasSubstr;

constexpr ControlId kOffset{401};
constexpr ControlId kRise{402};
constexpr ControlId kInterval{403};
constexpr ControlId kStation{404};
constexpr ControlId kLeftSide{640};
constexpr TextId kStationNotOnLine{22343};
constexpr DialogId kPointPrompt{2030};
constexpr ControlId kDescription{456};

/// The frame's part: the builder's prompt opens the real screen.
class PromptingScreens : public JobScreens {
 public:
  bool AskForPointDetails(CNewCogoPoint& point, const QString& title) override {
    return corvane::AskForPointDetails(point, title);
  }
};

class OffsetPages : public CogoTest {
 protected:
  void SetUp() override { AddCornerLine(); }

  [[nodiscard]] CLocation At(const QString& name) const { return job.Point(name).GetGridLocation(); }
};

TEST_F(OffsetPages, AnOffsetLineStoresItsPointsAtTheIntervalItsCornerAndItsEnds) {
  Run(kOffsetLine, [&] {
    // The page opens on the job's next free name.
    EXPECT_EQ(surveyor.Text({kStore, kRowEdit}), "1");
    surveyor.Type({kOffset, kRowEdit}, "5");
    surveyor.Type({kRise, kRowEdit}, "0.5");
    surveyor.Check({kInterval, kRowCheckBox});
    surveyor.Type({kInterval, kRowEdit}, "40");
    surveyor.Type({kStore, kRowEdit}, "10");
    surveyor.Click(kSolve);
    EXPECT_THAT(Results(), HasSubstr("Station 1+20.000"));
    TakePictures("offset_line");
    surveyor.Cancel();
  });
  // Right of the first side is south, of the second east; the corner takes both offsets; each 0.5 above the grade.
  EXPECT_EQ(job.PointNames(), "10 11 12 13 14 15 16 A B C");
  EXPECT_THAT(At("10"), IsAt({1000, 995, 50.5}));
  EXPECT_THAT(At("11"), IsAt({1040, 995, 51.3}));
  EXPECT_THAT(At("12"), IsAt({1080, 995, 52.1}));
  EXPECT_THAT(At("13"), IsAt({1105, 995, 52.5}));
  EXPECT_THAT(At("14"), IsAt({1105, 1020, 52.9}));
  EXPECT_THAT(At("16"), IsAt({1105, 1100, 54.5}));
  EXPECT_EQ(job.Point("16").GetDescription(), "Offset point");
}

TEST_F(OffsetPages, AnOffsetPointLiesAtItsStationAndOffsetOrIsRefusedOffTheLine) {
  Run(kOffsetPoints, [&] {
    // 3 to the left of station 150 on the second side, which runs north: west of it.
    surveyor.Type({kStation, kRowEdit}, "150");
    surveyor.Type({kOffset, kRowEdit}, "3");
    surveyor.Check({kOffset, kLeftSide});
    surveyor.Type({kStore, kRowEdit}, "OP");
    surveyor.Click(kSolve);
    TakePictures("offset_point");
    surveyor.Check({kStore, kRowCheckBox}, false);
    surveyor.Type({kStation, kRowEdit}, "250");
    surveyor.ExpectMessage(kStationNotOnLine);
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  EXPECT_THAT(At("OP"), IsAt({1097, 1050, 53}));
}

// What follows a station's plus counts on from it: "1+-50" was taken as station 0+50, on the other side of the line.
// A station has one sign and whole groups before its plus: "--1+50" was taken as 1+50 and "1.5+50" as 2+00.
TEST_F(OffsetPages, AStationIsTakenAsTypedOrRefused) {
  constexpr TextId kNotAValue{1321};
  const struct {
    const char* typed;
    bool taken;
  } cases[] = {{"1+50", true},   {"150", true},    {"1+50.000", true}, {" 1 + 50 ", true},
               {"1+-50", false}, {"1++50", false}, {"1+", false},      {"--1+50", false},
               {"--150", false}, {"-+150", false}, {"1.5+50", false},  {"1e0+50", false}};
  int index = 0;
  for (const auto& [typed, taken] : cases) {
    SCOPED_TRACE(typed);
    const QString name = QString("OP%1").arg(++index);
    Run(kOffsetPoints, [&] {
      surveyor.Type({kStation, kRowEdit}, typed);
      surveyor.Type({kOffset, kRowEdit}, "3");
      surveyor.Check({kOffset, kLeftSide});
      surveyor.Type({kStore, kRowEdit}, name);
      if (!taken) surveyor.ExpectMessage(kNotAValue);
      surveyor.Click(kSolve);
      surveyor.Cancel();
    });
    EXPECT_EQ(job.GetPointDatabase().FindPointByName(name) != nullptr, taken);
    if (taken) EXPECT_THAT(At(name), IsAt({1097, 1050, 53}));
  }
}

TEST_F(OffsetPages, TheDescriptionAskedForGoesWithEveryPoint) {
  GetSettings().m_general.promptDesc = true;
  PromptingScreens screens;
  job.SetScreens(&screens);
  Run(kOffsetLine, [&] {
    surveyor.Type({kOffset, kRowEdit}, "2");
    surveyor.Type({kStore, kRowEdit}, "F1");
    surveyor.Expect(kPointPrompt, [&] {
      EXPECT_EQ(surveyor.Text(kDescription), "Offset point");
      surveyor.Type(kDescription, "FENCE");
      surveyor.Ok();
    });
    surveyor.Click(kSolve);
    surveyor.Cancel();
  });
  // Without an interval: the two ends and the corner.
  EXPECT_EQ(job.PointNames(), "A B C F1 F2 F3");
  for (const char* name : {"F1", "F2", "F3"}) EXPECT_EQ(job.Point(name).GetDescription(), "FENCE") << name;
}

}  // namespace
}  // namespace corvane
