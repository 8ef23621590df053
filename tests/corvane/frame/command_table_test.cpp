/*
 * Checks how the command table decides whether a command's action runs: by the operating mode,
 * then by preconditions chained onto the entry. The tests record what ran and compare it with what
 * should have.
 */
#include "corvane/frame/command_table.h"

#include "corvane/settings/settings.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace corvane {
namespace {

constexpr ControlId kSideshot{32769};
constexpr ControlId kGnssPoints{32848};
constexpr ControlId kLevelRun{33096};

TEST(CommandTable, EachModeRefusesTheRoutinesOfOtherDevicesWithItsOwnMessage) {
  struct Case {
    OperatingMode mode;
    TextId refusal;
    std::vector<ControlId> allowed;
  };
  // Conventional mode also takes the GNSS points command; ConventionalOnly refuses it.
  const Case cases[] = {{OperatingMode::Gnss, TextId{3985}, {kGnssPoints}},
                        {OperatingMode::Conventional, TextId{3984}, {kSideshot, kGnssPoints}},
                        {OperatingMode::Levelling, TextId{3958}, {kLevelRun}},
                        {OperatingMode::ConventionalOnly, TextId{6225}, {kSideshot}}};
  test::Surveyor surveyor;
  for (const Case& each : cases) {
    GetSettings().m_general.operatingMode = each.mode;
    std::vector<ControlId> ran;
    CommandTable commands;
    for (const ControlId command : {kSideshot, kGnssPoints, kLevelRun}) {
      commands.Add(command, [&] { ran.push_back(command); }).ChecksMode();
      if (std::ranges::count(each.allowed, command) == 0) surveyor.ExpectMessage(each.refusal);
      // True even for a refused command: the result tells that the table has an entry for it, not
      // that its action ran.
      EXPECT_TRUE(commands.Run(command));
    }
    EXPECT_EQ(ran, each.allowed);
  }
}

TEST(CommandTable, TheFirstPreconditionThatFailsEndsTheCommand) {
  QString steps;
  const auto step = [&](char name, bool holds) {
    // Name and result are copied because the returned lambda outlives this call; the shared text
    // is held by reference to collect the order.
    return [&steps, name, holds] {
      steps += name;
      return holds;
    };
  };
  CommandTable commands;
  // The action x is given first but would run last. Since b fails, neither c nor x is reached.
  commands.Add(kLevelRun, step('x', true)).Needs(step('a', true)).Needs(step('b', false)).Needs(step('c', true));

  EXPECT_TRUE(commands.Run(kLevelRun));
  EXPECT_EQ(steps, "ab");
  EXPECT_FALSE(commands.Run(kSideshot));
}

}  // namespace
}  // namespace corvane
