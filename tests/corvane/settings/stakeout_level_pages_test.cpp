/*
 * Works the settings dialog through a scripted surveyor and checks what ends up in the global
 * settings: levelling tolerances filled from standards, the stakeout line tolerance, and the
 * naming of staked points. One table test calls ApplyFgcsDefaults directly, without a dialog. The
 * dialog tests set up GetSettings() first, open a page by its title with Run, and read the
 * settings again once the script has closed it. Inside a script, the answer to a nested dialog,
 * menu or message is queued before the click that raises it.
 */
#include "corvane/settings/fgcs_defaults.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/level_page.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/level_records.h"
#include "settings_screen.h"
#include "support/program/job_builder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using namespace test_settings;

constexpr DialogId kFgcsLayout{20634};
constexpr ControlId kLoadDefaults{2725};
constexpr ControlId kText{3838};
constexpr ControlId kNamingRule{3848};
// Indexed by order: position 0 is stored as fgcsOrder 0, and so on up to 2. kClasses is indexed by
// class in the same way.
constexpr ControlId kOrders[] = {ControlId{2742}, ControlId{2743}, ControlId{2744}};
constexpr ControlId kClasses[] = {ControlId{2739}, ControlId{2740}};

class StakeoutAndLevelPages : public testing::Test {
 protected:
  // Tests start in conventional mode; those that need the levelling variant of a page switch the
  // mode before they call Run.
  StakeoutAndLevelPages() {
    job.GetCurrentSetup().Initialise();
    GetSettings().m_general.operatingMode = OperatingMode::Conventional;
  }

  /// Opens the settings from their command, with the page of `title` shown.
  void Run(const QString& title, const test::Surveyor::Script& script) { OpenSettingsOn(surveyor, title, script); }

  /// Chooses order and class on the standards dialog.
  void ExpectStandards(int order, int levelClass) {
    // This only queues the answer. The handler runs when a later click opens the dialog, after
    // this function has returned, so order and levelClass are captured by copy.
    surveyor.Expect(kFgcsLayout, [=, this] {
      surveyor.Check(kOrders[order]);
      // Order 2 has no choice of class, so the class buttons are disabled and must not be checked.
      // The defaults agree: both rows for order 2 in the table test are identical.
      EXPECT_EQ(surveyor.IsEnabled(ControlId{2739}), order != 2);
      if (order != 2) surveyor.Check(kClasses[levelClass]);
      surveyor.Picture("settings-fgcs");
      surveyor.Ok();
    });
  }

  test::Surveyor surveyor;
  JobBuilder job;
};

TEST(FgcsDefaults, MatchTheStandardsForEachOrderAndClass) {
  struct Row {
    int order;
    int levelClass;
    double perSetup, perLoop, longestSight, misclosure, wireReadings;
  };
  // Order 0 allows sights of 50 or 60 by class, order 1 60 or 70, order 2 90 for both classes.
  // Only order 2 widens the wire reading tolerance, from 0.002 to 0.003.
  for (const Row& row :
       {Row{0, 0, 2, 4, 50, 4, 0.002}, Row{0, 1, 5, 10, 60, 5, 0.002}, Row{1, 0, 5, 10, 60, 6, 0.002},
        Row{1, 1, 10, 10, 70, 8, 0.002}, Row{2, 0, 10, 10, 90, 12, 0.003}, Row{2, 1, 10, 10, 90, 12, 0.003}}) {
    // Both start values differ from the defaults on purpose: 7 must be overwritten with 3, while
    // 333 must survive because the standards have no say in the stadia constant.
    LevelSettings level{.numOfSets = 7, .stadiaConstant = 333};
    ApplyFgcsDefaults(level, row.order, row.levelClass);
    EXPECT_EQ(level.sightBalancePerSetup, row.perSetup) << row.order << row.levelClass;
    EXPECT_EQ(level.sightBalancePerLoop, row.perLoop) << row.order << row.levelClass;
    EXPECT_EQ(level.maxSightLength, row.longestSight) << row.order << row.levelClass;
    EXPECT_EQ(level.maxLoopMisclosure, row.misclosure) << row.order << row.levelClass;
    EXPECT_EQ(level.wireReadingTolerance, row.wireReadings) << row.order << row.levelClass;
    EXPECT_EQ(level.numOfSets, 3);
    EXPECT_EQ(level.minGroundClearance, 0.5);
    EXPECT_EQ(level.stadiaConstant, 333);
  }
  // An order the standards do not know sets only what every order shares.
  LevelSettings unknown{.maxSightLength = 77};
  // Order 1 with class 5 matches no row above, so the sight length stays at 77, yet the number of
  // sets still becomes 3.
  ApplyFgcsDefaults(unknown, 1, 5);
  EXPECT_EQ(unknown.maxSightLength, 77);
  EXPECT_EQ(unknown.numOfSets, 3);
}

TEST_F(StakeoutAndLevelPages, TheStandardsFillThePageAndKeepWhatTheyDoNotSet) {
  constexpr ControlId kStadiaConstant{2782};
  constexpr ControlId kLongestSight{2785};
  constexpr ControlId kMisclosure{2788};
  GetSettings().m_general.operatingMode = OperatingMode::Levelling;
  GetSettings().m_level.method = LevelMethod::ElectronicLevel;
  GetSettings().m_level.maxLoopMisclosure = 10.7;
  Run("Levelling", [&] {
    // The page shows whole units and cuts the fraction off: 10.7 reads 10, where rounding would
    // give 11.
    EXPECT_EQ(surveyor.Text(kMisclosure), "10");
    surveyor.Type(kStadiaConstant, "250");
    ExpectStandards(1, 1);
    surveyor.Click(kLoadDefaults);
    // The typed constant is still there after the load, so the defaults are applied on top of the
    // page's current entries and not on top of the stored settings.
    EXPECT_EQ(surveyor.Text(kStadiaConstant), "250");
    EXPECT_EQ(surveyor.Text(kLongestSight), "70.000 m");
    EXPECT_EQ(surveyor.Text(kMisclosure), "8");
    surveyor.Picture("settings-level");
    surveyor.Cancel();
  });
  // The order and class are kept at once; the tolerances only with the settings.
  EXPECT_EQ(GetSettings().m_level.fgcsOrder, 1);
  EXPECT_EQ(GetSettings().m_level.fgcsClass, 1);
  EXPECT_EQ(GetSettings().m_level.maxSightLength, 70.0);
  // The page showed 8 when it was cancelled, so the stored value keeps even the fraction that the
  // page never displayed.
  EXPECT_EQ(GetSettings().m_level.maxLoopMisclosure, 10.7);

  Run("Levelling", [&] {
    ExpectStandards(2, 0);
    surveyor.Click(kLoadDefaults);
    surveyor.Ok();
  });
  // Accepting the page stores the row for order 2: 90, 12 and 0.003.
  EXPECT_EQ(GetSettings().m_level.maxSightLength, 90.0);
  EXPECT_EQ(GetSettings().m_level.maxLoopMisclosure, 12.0);
  EXPECT_EQ(GetSettings().m_level.wireReadingTolerance, 0.003);
}

TEST_F(StakeoutAndLevelPages, AnOrderBeyondTheLevelsMethodIsLoadedOnlyWhenTheSurveyorInsists) {
  constexpr TextId kOrderDoesNotSuitMethod{4344};
  GetSettings().m_general.operatingMode = OperatingMode::Levelling;
  GetSettings().m_level.method = LevelMethod::ThreeWire;
  GetSettings().m_level.fgcsOrder = 2;
  Run("Levelling", [&] {
    surveyor.Expect(kFgcsLayout, [&] {
      surveyor.Check(ControlId{2742});
      // Answering No leaves the standards dialog open with the choice still to be made; answering
      // Yes to the same question lets the second OK close it.
      surveyor.ExpectMessage(kOrderDoesNotSuitMethod, DialogResult::No);
      surveyor.Ok();
      EXPECT_TRUE(surveyor.IsOpen(kFgcsLayout));
      surveyor.ExpectMessage(kOrderDoesNotSuitMethod, DialogResult::Yes);
      surveyor.Ok();
    });
    surveyor.Click(kLoadDefaults);
    // 50 is the sight length of order 0 in class 0; class 1 would give 60. The script changes only
    // the order, so the class was already 0.
    EXPECT_EQ(surveyor.Text(ControlId{2785}), "50.000 m");
    surveyor.Cancel();
  });
  // The page itself was cancelled, but the standards dialog had stored its order on its own OK,
  // replacing the 2 set above.
  EXPECT_EQ(GetSettings().m_level.fgcsOrder, 0);
}

TEST_F(StakeoutAndLevelPages, TheLineToleranceFollowsItsEntryAndEachPageKeepsWhatItDoesNotShow) {
  constexpr ControlId kLineTolerance{3005};
  // Given values before the page opens, so that the checks at the end can tell whether accepting
  // it in two different modes has overwritten them.
  GetSettings().m_stake.manualUpdating = true;
  GetSettings().m_stake.gpsDirection = 2;
  Run("Stakeout", [&] {
    EXPECT_EQ(surveyor.Entries(ControlId{1514}).size(), 12);
    surveyor.Choose(kLineTolerance, "0.5 mm");
    surveyor.Picture("settings-stakeout");
    surveyor.Ok();
  });
  EXPECT_EQ(GetSettings().m_stake.lineToleranceIndex, 1);
  // The choice is stored as a position in the list, and GetLineTolerance turns it into metres:
  // entry 1 is 0.5 mm, or 0.0005.
  EXPECT_DOUBLE_EQ(GetSettings().m_stake.GetLineTolerance(), 0.0005);

  GetSettings().m_general.operatingMode = OperatingMode::Levelling;
  GetSettings().m_stake.turnGun = 3;
  Run("Stakeout", [&] {
    // The same list offers 12 entries in conventional mode and 3 in levelling, so the page is
    // filled according to the operating mode.
    EXPECT_EQ(surveyor.Entries(ControlId{1514}).size(), 3);
    surveyor.Ok();
  });
  EXPECT_TRUE(GetSettings().m_stake.manualUpdating);
  EXPECT_EQ(GetSettings().m_stake.turnGun, 3);
  EXPECT_EQ(GetSettings().m_stake.gpsDirection, 2);
}

TEST_F(StakeoutAndLevelPages, AStakedPointsNameTakesAValidTextOrANumberInRange) {
  struct Case {
    ControlId rule;
    QString typed;
    bool accepted;
  };
  constexpr ControlId kPrefix{57329};
  constexpr ControlId kSuffix{57328};
  constexpr ControlId kNumber{57327};
  // The settings carry over from one case to the next, so the order matters: the prefix case comes
  // last and decides the final naming rule. For numbers, 0 and 1000001 fall just outside the
  // accepted range and 1000000 is its upper end.
  for (const Case& test :
       {Case{kSuffix, "S T", false}, Case{kSuffix, "_S", true}, Case{kNumber, "0", false},
        Case{kNumber, "1000001", false}, Case{kNumber, "1000000", true}, Case{kPrefix, "P-", true}}) {
    Run("Point names", [&] {
      surveyor.ExpectMenu(test.rule);
      surveyor.Click(kNamingRule);
      surveyor.Type(kText, test.typed);
      if (!test.accepted) {
        // A refused number is answered with a message that states the limit, a refused text with
        // one that speaks of the point name.
        surveyor.ExpectMessage(test.rule == kNumber ? QString("1000000") : QString("point name"));
        surveyor.Ok();
        // A refused entry keeps the dialog open, so the script has to cancel to end the run.
        surveyor.Cancel();
      } else {
        surveyor.Ok();
      }
    });
  }
  // A reference to the live settings, so the checks after the next run see what that run stored.
  const StakeSettings& stake = GetSettings().m_stake;
  EXPECT_EQ(stake.naming, PointNaming::Prefix);
  EXPECT_EQ(stake.namingPrefix, "P-");
  EXPECT_EQ(stake.namingSuffix, "_S");
  EXPECT_EQ(stake.namingAddNumber, 1000000);

  // The next free name needs no text, and stores none.
  Run("Point names", [&] {
    surveyor.ExpectMenu(ControlId{57330});
    surveyor.Click(kNamingRule);
    EXPECT_FALSE(surveyor.IsVisible(kText));
    surveyor.Picture("settings-point-naming");
    surveyor.Ok();
  });
  EXPECT_EQ(stake.naming, PointNaming::NextFree);
  // Changing the rule leaves the earlier prefix in place.
  EXPECT_EQ(stake.namingPrefix, "P-");
}

}  // namespace
}  // namespace corvane
