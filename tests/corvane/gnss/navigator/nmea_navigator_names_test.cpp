#include "corvane/document/job_document.h"
#include "corvane/frame/command_table.h"
#include "corvane/gnss/ui/gnss_commands.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/gnss/gnss_stake_fixture.h"

namespace corvane {
namespace {

constexpr ControlId kNavigatorCommand{33186};
constexpr DialogId kNavigator{20866};
constexpr DialogId kPointPrompt{2030};
constexpr ControlId kStore{3460};
constexpr ControlId kPromptedName{538};

class GnssNamesOfTheRover : public GnssStaking {
 protected:
  GnssNamesOfTheRover() { GetSettings().m_surveying.promptDesc = false; }

  static void Run(ControlId command) {
    CommandTable commands;
    RegisterGnssCommands(commands);
    EXPECT_TRUE(commands.Run(command));
  }

  /// Stores the rover's position from the navigator, twice, and gives the names that the point prompt proposed.
  QStringList StoreTwiceFromTheNavigator() {
    QStringList proposed;
    surveyor.Expect(kNavigator, [&] {
      for (int store = 0; store < 2; ++store) {
        const int read = rover->m_positionsRead;
        EXPECT_TRUE(::test::Surveyor::WaitUntil([&] { return rover->m_positionsRead > read + 1; }));
        surveyor.Expect(kPointPrompt, [&] {
          proposed << surveyor.Text(kPromptedName);
          surveyor.Ok();
        });
        surveyor.Click(kStore);
      }
      surveyor.Cancel();
    });
    Run(kNavigatorCommand);
    return proposed;
  }
};

// The navigator numbers on from the last point that any routine stored, as the conventional routines do, and not
// from the last GNSS point of the data collection.
TEST_F(GnssNamesOfTheRover, TheNavigatorNumbersOnFromTheLastPointStored) {
  job.AddPoint("1", RoverGrid().Add({5, 5, 0}));
  GetJobDocument()->NextNames().currentPoint = "20";
  GetJobDocument()->NextNames().lastGnssPoint = "1";
  EXPECT_EQ(StoreTwiceFromTheNavigator(), QStringList({"20", "21"}));
  EXPECT_EQ(GetJobDocument()->NextNames().currentPoint, "21");
}

TEST_F(GnssNamesOfTheRover, TheNavigatorStartsAgainAfterOneWhereTheLastPointIsABase) {
  StoreQuickStartBase();
  GetJobDocument()->NextNames().lastGnssPoint = "BASE_1";
  EXPECT_EQ(StoreTwiceFromTheNavigator(), QStringList({"2", "3"}));
}

}  // namespace
}  // namespace corvane
