/*
 * Opens the program settings through a scripted user and checks which tabs and switches a mode
 * shows, what a field accepts, and what confirming or cancelling leaves behind. Settings, globals
 * and formats are shared objects of the program, so a test sets them first, runs its script inside
 * the open dialog and reads them again once the dialog has closed. A script has to close the
 * dialog itself, and it announces a message, menu or nested dialog before the action that brings
 * it up.
 */
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "corvane/controls/small_controls.h"
#include "corvane/format/controller_compass.h"
#include "corvane/format/format_settings.h"
#include "corvane/routines/remembered_routines.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/simple_screens.h"
#include "corvane/setup/ui/setup_commands.h"
#include "framework/system/compass.h"
#include "framework/system/profile.h"
#include "jobfile/records/level_records.h"
#include "platform/system/registry.h"
#include "settings_screen.h"
#include "support/program/station_job.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using namespace test_settings;

constexpr ControlId kOptions{1514};

class SettingsPages : public testing::Test {
 protected:
  // Tests on this fixture start in the conventional mode. A test that needs another one calls
  // SetMode before it opens the dialog, because the pages shown depend on the mode.
  SettingsPages() {
    job.GetCurrentSetup().Initialise();
    SetMode(OperatingMode::Conventional);
  }

  static void SetMode(OperatingMode mode) { GetSettings().m_general.operatingMode = mode; }

  /// Opens the settings from their command, with the page of `title` shown.
  void RunOn(const QString& title, const test::Surveyor::Script& script) { OpenSettingsOn(surveyor, title, script); }

  /// Ticks or clears the option of the shown page that reads `text`.
  void SetOption(const QString& text, bool checked) {
    // The reference cast throws if the control is of another class, so a changed page ends the
    // test here.
    auto& list = dynamic_cast<COptionListCtrl&>(*surveyor.Find(kOptions));
    const int row = static_cast<int>(surveyor.Entries(kOptions).indexOf(text));
    // indexOf gives -1 for a text the page does not list. The assertion leaves only this helper,
    // so the calling script runs on after a failure.
    ASSERT_GE(row, 0) << text.toStdString();
    list.SetCheck(row, checked);
  }

  test::Surveyor surveyor;
  StationJob job;
};

/// Every value of the profile, as the next start would find it.
std::map<QString, RegistryValue> SavedProfile() {
  // The three holders are written out first, so that the map shows what they hold in memory now.
  GetSettings().LoadSave(true);
  GetGlobals().Save();
  GetFormatSettings().LoadSave(true);
  Registry& registry = Registry::User();
  std::map<QString, RegistryValue> profile;
  for (const QString& section : registry.SubKeys(GetProfileKey())) {
    for (const QString& key : registry.ValueNames(GetProfileKey(section))) {
      profile[section + '/' + key] = *registry.Get(GetProfileKey(section), key);
    }
  }
  return profile;
}

TEST_F(SettingsPages, TheLevellingModeShowsItsPagesInTheirOrder) {
  SetMode(OperatingMode::Levelling);
  OpenSettings(surveyor, [&] {
    EXPECT_EQ(
        surveyor.Entries(kPageTabs),
        QStringList({"Instruments", "Units", "Format", "Feature library", "Descriptions", "Point names", "Surveying",
                     "Scale factor", "Stakeout", "Levelling", "Date and time", "Data output", "General", "Compass"}));
    surveyor.Cancel();
  });
}

TEST_F(SettingsPages, TheWholeSetReopensOnTheTabLastConfirmed) {
  const auto runOnTab = [&](int tab, bool confirm) {
    OpenSettings(surveyor, [&] {
      surveyor.Choose(kPageTabs, tab);
      confirm ? surveyor.Ok() : surveyor.Cancel();
    });
  };
  // Tab 4 is confirmed and tab 2 is then cancelled. Reopening on 4 shows that a cancelled dialog
  // does not move the remembered tab.
  runOnTab(4, true);
  runOnTab(2, false);
  OpenSettings(surveyor, [&] {
    EXPECT_EQ(ShownSettings(surveyor).GetTabs().GetCurSel(), 4);
    surveyor.Cancel();
  });
}

TEST_F(SettingsPages, ConfirmingTheWholeSetUntouchedChangesNoSetting) {
  // Values that no page would choose by itself, in units that a page converts.
  GetSettings().SetSurveyUnits(DistanceUnit::UsSurveyFeet);
  // These values have more digits than a field is likely to show. A page that stored its rounded
  // text on Ok would give back a different number, which the exact comparison below would catch.
  GetSettings().m_repetition.distanceTolerance = 0.123456789;
  GetSettings().m_stake.tolerance = 0.0123456;
  GetSettings().m_level.maxSightLength = 61.23456;
  GetSettings().m_compass.magneticDeclination = 0.0123456789;
  GetSettings().m_gnssCriteria.data.hrms = 0.0123456;
  RememberedSunShot().dut = -0.123456;
  for (const OperatingMode mode :
       {OperatingMode::Conventional, OperatingMode::Gnss, OperatingMode::Levelling, OperatingMode::ConventionalOnly}) {
    SetMode(mode);
    // Taken after SetMode, since the operating mode is itself a stored value and would otherwise
    // count as a change.
    const auto before = SavedProfile();
    OpenSettings(surveyor, [&] {
      surveyor.Ok();
      // The dialog closes only if no page refuses the values it was given, so this also checks
      // that every mode accepts its own settings.
      EXPECT_FALSE(surveyor.IsOpen(kSettingsLayout)) << static_cast<int>(mode);
    });
    const auto after = SavedProfile();
    // The loop runs over the earlier keys: a lost or altered value fails, while a key that
    // confirming adds does not.
    for (const auto& [key, value] : before) {
      EXPECT_TRUE(after.contains(key) && after.at(key) == value) << key.toStdString() << static_cast<int>(mode);
    }
  }
}

TEST_F(SettingsPages, TheFormatSamplesFollowTheDigitGroupsAtOnceAndAStationFormChangeIsNoted) {
  constexpr ControlId kDistances{518};
  constexpr ControlId kStations{534};
  constexpr ControlId kDigitGroups{786};
  // Two decimals select the third entry of the list, which is why the field reads 1,234.12.
  GetFormatSettings().m_distance = 2;
  GetFormatSettings().m_volume = 1;
  GetFormatSettings().m_useThousandsSeparators = true;
  RunOn("Format", [&] {
    // The index of an entry is its number of decimals, from 0 in "1,234" to 6 in "1,234.123412",
    // which makes seven entries.
    const QStringList grouped = surveyor.Entries(kDistances);
    ASSERT_EQ(grouped.size(), 7);
    EXPECT_EQ(grouped[0], "1,234");
    EXPECT_EQ(grouped[6], "1,234.123412");
    EXPECT_EQ(surveyor.Text(kDistances), "1,234.12");
    surveyor.Picture("settings-format");
    surveyor.Check(kDigitGroups, false);
    EXPECT_EQ(surveyor.Entries(kDistances)[6], "1234.123412");
    EXPECT_EQ(surveyor.Text(kDistances), "1234.12");
    surveyor.Cancel();
  });
  // The switch acts at once and outlasts the cancel; nothing else does.
  EXPECT_FALSE(GetFormatSettings().m_useThousandsSeparators);
  EXPECT_EQ(GetFormatSettings().m_volume, 1);

  // The order matters. The first pass picks a new station form and reports a change; the second
  // picks the same form again, already stored by the first, and reports none.
  for (const bool change : {true, false}) {
    RunOn("Format", [&] {
      // Fetched while the dialog is in front, because ShownSettings looks there and Ok closes it
      // before the last check reads it.
      const CProgramSettings& dialog = ShownSettings(surveyor);
      surveyor.Choose(kStations, 1);
      surveyor.Ok();
      EXPECT_EQ(dialog.StationFormatChanged(), change);
    });
  }
  EXPECT_EQ(GetFormatSettings().m_stationFormat, StationStyle::Thousands);
  // The volume format was still 1 after the cancelled run. Confirming the page makes it 3,
  // although the script never touches that field.
  EXPECT_EQ(GetFormatSettings().m_volume, 3);
}

TEST_F(SettingsPages, AngleTolerancesAreKeptAsShownAndDistanceTolerancesStopAtAHundredMetres) {
  constexpr ControlId kHorizontal{585};
  constexpr ControlId kHorizontalUnit{3625};
  constexpr ControlId kDistance{587};
  constexpr ControlId kNoFaceTwoDistances{725};
  // A gon is 3240 seconds of arc, so a tolerance of 30 seconds is 30 / 3240 = 0.00926 gon, which
  // the field rounds to 0.0093.
  GetSettings().SetAngleUnits(AngleUnit::Gons);
  GetSettings().SetSurveyUnits(DistanceUnit::InternationalFeet);
  RunOn("Repetition", [&] {
    // Thirty seconds of arc.
    EXPECT_EQ(surveyor.Text(kHorizontal), "0.0093");
    EXPECT_EQ(surveyor.Text(kHorizontalUnit), "gon");
    surveyor.Picture("settings-repetition");
    // The limit is 100 metres, or 328.08399 international feet. 328.087 feet are 100.0009 m and
    // are refused with the limit in feet, while 328.0839 feet are 99.99997 m and pass. The refusal
    // leaves the dialog open, so the script can type again.
    surveyor.Type(kDistance, "328.087");
    surveyor.ExpectMessage("328.08");
    surveyor.Ok();
    surveyor.Type(kDistance, "328.0839");
    // This switch says the opposite of the setting: ticking it stores reverseDistance as false.
    surveyor.Check(kNoFaceTwoDistances);
    surveyor.Ok();
  });
  const RepetitionSettings& stored = GetSettings().m_repetition;
  // The script never typed in the angle field, yet confirming stores the rounded 0.0093 gon rather
  // than the exact 30 seconds. That is 0.0093 * 3240 = 30.13 seconds, hence the 30.1 shown in
  // degrees below.
  EXPECT_DOUBLE_EQ(stored.horizontalTolerance, 0.0093 * std::numbers::pi / 200);
  EXPECT_NEAR(stored.distanceTolerance, 100, 1e-4);
  EXPECT_FALSE(stored.reverseDistance);

  GetSettings().SetAngleUnits(AngleUnit::Degrees);
  RunOn("Repetition", [&] {
    // What was kept in gons, shown in seconds.
    EXPECT_EQ(surveyor.Text(kHorizontal), "30.1");
    EXPECT_EQ(surveyor.Text(kHorizontalUnit), "\"");
    surveyor.Cancel();
  });
}

TEST_F(SettingsPages, ANegativeToleranceIsRefusedWithItsRangeAndNotStored) {
  struct Case {
    QString page;
    ControlId field;
    QString range;
  };
  // A copy, not a reference, because the page writes to the same object that the checks read
  // afterwards.
  const RepetitionSettings repetition = GetSettings().m_repetition;
  const double vrms = GetSettings().m_gnssCriteria.data.vrms;
  // An angle tolerance may reach a full circle: 360 degrees of 3600 seconds each make 1296000.
  for (const Case& test :
       {Case{"Repetition", ControlId{585}, "0 to 1296000"}, Case{"Repetition", ControlId{586}, "0 to 1296000"},
        Case{"GNSS criteria", ControlId{3839}, "0.00 m to 100,000,000.00 m"}}) {
    RunOn(test.page, [&] {
      surveyor.Type(test.field, "-0.5");
      surveyor.ExpectMessage(test.range);
      // This Ok is refused and leaves the dialog open, so the script still has to cancel to end
      // it.
      surveyor.Ok();
      surveyor.Cancel();
    });
  }
  EXPECT_EQ(GetSettings().m_repetition.horizontalTolerance, repetition.horizontalTolerance);
  EXPECT_EQ(GetSettings().m_repetition.zenithTolerance, repetition.zenithTolerance);
  EXPECT_EQ(GetSettings().m_gnssCriteria.data.vrms, vrms);

  // Zero is the lower end of the range and is accepted, so it is the sign that was refused above.
  RunOn("Repetition", [&] {
    surveyor.Type(ControlId{585}, "0");
    surveyor.Ok();
  });
  EXPECT_EQ(GetSettings().m_repetition.horizontalTolerance, 0);
}

TEST_F(SettingsPages, TheSurveyingSwitchesAreThoseOfTheOperatingMode) {
  constexpr ControlId kCurvature{3772};
  struct Case {
    OperatingMode mode;
    int options;
    bool curvature;
  };
  // The number of options and the curvature button both follow the mode; only the Gnss mode hides
  // the button.
  for (const Case& test : {Case{OperatingMode::Conventional, 9, true}, Case{OperatingMode::ConventionalOnly, 9, true},
                           Case{OperatingMode::Levelling, 6, true}, Case{OperatingMode::Gnss, 6, false}}) {
    SetMode(test.mode);
    RunOn("Surveying", [&] {
      EXPECT_EQ(surveyor.Entries(kOptions).size(), test.options) << static_cast<int>(test.mode);
      EXPECT_EQ(surveyor.IsVisible(kCurvature), test.curvature) << static_cast<int>(test.mode);
      // The Gnss pass comes after this one and confirms its page too, so the check behind the loop
      // also shows that the later pass leaves the setting alone.
      if (test.mode == OperatingMode::Levelling) SetOption("Measure distances on face 1 only", true);
      if (test.mode == OperatingMode::Conventional) surveyor.Picture("settings-surveying");
      surveyor.Ok();
    });
  }
  // The levelling switch says the opposite of the setting.
  EXPECT_FALSE(GetSettings().m_repetition.reverseDistance);
}

TEST_F(SettingsPages, ANewCurvatureCorrectionAsksAboutLevelLoopsAndWarnsOfTheStationSetup) {
  constexpr TextId kJobHasLevelLoops{4397};
  constexpr TextId kSetupUsesOldCorrection{2044};
  constexpr ControlId kNight{57328};
  // The occupied point gives the job a station setup and the open loop gives it a level loop. Each
  // of them brings up one of the two messages below.
  job.AddPoint("1", {5000, 2000, 100});
  job.AddPoint("2", {5100, 2000, 100});
  job.Occupy("1", "2");
  job.Add<jobfile::CSurveyFileRecordLeveling_LL_LevelOpenLoop>();
  RunOn("Surveying", [&] {
    surveyor.ExpectMenu(kNight);
    surveyor.Click(ControlId{3772});
    // Cancelling the question about the loops keeps the dialog open with the new choice still
    // pending. The second Ok therefore asks again, and only once that is accepted does the warning
    // about the station setup follow.
    surveyor.ExpectMessage(kJobHasLevelLoops, DialogResult::Cancel);
    surveyor.Ok();
    surveyor.ExpectMessage(kJobHasLevelLoops, DialogResult::Ok);
    surveyor.ExpectMessage(kSetupUsesOldCorrection);
    surveyor.Ok();
  });
  EXPECT_EQ(GetSettings().GetEarthCurvatureRefraction(), CurvatureRefraction::Coefficient02);
}

TEST_F(SettingsPages, AnIntervalIsCheckedOnlyWhileItsSwitchIsOn) {
  constexpr ControlId kTimeStamp{793};
  constexpr ControlId kTimeStampInterval{300};
  constexpr ControlId kBackup{795};
  constexpr ControlId kBackupInterval{315};
  GetGlobals().m_housekeeping.autoBackup = true;
  // An interval of 0 is outside what the page takes, but with its switch off nobody objects when
  // the page opens.
  GetGlobals().m_housekeeping.timeStampInterval = 0;
  RunOn("General", [&] {
    EXPECT_EQ(surveyor.Entries(kOptions).size(), 12);
    surveyor.Picture("settings-general");
    EXPECT_FALSE(surveyor.IsEnabled(kTimeStampInterval));
    // Announced before the tick, because switching the time stamp on checks the 0 at once, shows
    // the upper limit and moves the focus to the field.
    surveyor.ExpectMessage("999");
    surveyor.Check(kTimeStamp);
    EXPECT_TRUE(surveyor.HasFocus(kTimeStampInterval));
    surveyor.Type(kTimeStampInterval, "15");
    surveyor.Check(kBackup, false);
    EXPECT_FALSE(surveyor.IsEnabled(kBackupInterval));
    surveyor.Ok();
  });
  EXPECT_TRUE(GetGlobals().m_housekeeping.autoTimeStamp);
  EXPECT_EQ(GetGlobals().m_housekeeping.timeStampInterval, 15);
  EXPECT_FALSE(GetGlobals().m_housekeeping.autoBackup);

  // Without a total station there is no communication to log.
  SetMode(OperatingMode::Gnss);
  // The option is not listed in this mode, 11 entries against 12 before, so confirming the page
  // has to leave the setting as it was.
  GetSettings().m_logInstrumentCommunication = true;
  RunOn("General", [&] {
    EXPECT_EQ(surveyor.Entries(kOptions).size(), 11);
    surveyor.Ok();
  });
  EXPECT_TRUE(GetSettings().m_logInstrumentCommunication);
}

TEST_F(SettingsPages, SwitchedOffMessagesComeBackAtTheButton) {
  // A 1 under a message's number marks it as switched off.
  ASSERT_TRUE(WriteProfileInt(kOptionalMessagesSection, "4395", 1));
  ASSERT_TRUE(WriteProfileInt(kOptionalDialogPromptsSection, "2024", 1));
  RunOn("General", [&] {
    surveyor.Click(ControlId{3500});
    // The button acts at once, so cancelling the dialog does not bring the marks back.
    surveyor.Cancel();
  });
  // The fallback of 0 means that a deleted mark and one stored as 0 pass alike.
  EXPECT_EQ(GetProfileInt(kOptionalMessagesSection, "4395", 0), 0);
  EXPECT_EQ(GetProfileInt(kOptionalDialogPromptsSection, "2024", 0), 0);
}

TEST_F(SettingsPages, TheCompassSwitchEnablesItsFields) {
  constexpr ControlId kCompassSwitch{3992};
  constexpr ControlId kDeclination{3838};
  constexpr ControlId kViewCompass{3993};
  GetSettings().m_compass = {.enabled = true, .magneticDeclination = 0.1};
  RunOn("Compass", [&] {
    EXPECT_TRUE(surveyor.IsEnabled(kDeclination));
    surveyor.Check(kCompassSwitch, false);
    EXPECT_FALSE(surveyor.IsEnabled(kDeclination));
    EXPECT_FALSE(surveyor.IsEnabled(kViewCompass));
    surveyor.Ok();
  });
  EXPECT_FALSE(GetSettings().m_compass.enabled);
  // The disabled field still keeps its number: switching the compass off must not lose the
  // declination.
  EXPECT_DOUBLE_EQ(GetSettings().m_compass.magneticDeclination, 0.1);
}

// The empty subclass gives the test a suite name of its own on the SimpleScreenTest fixture,
// because here the settings open from inside another screen and not from the settings command.
class QuickShotPage : public SimpleScreenTest {};

TEST_F(QuickShotPage, TheSimpleShotsSettingsKeepTheHiddenChoices) {
  constexpr DialogId kSimpleShot{20907};
  constexpr ControlId kSimpleShotCommand{33268};
  constexpr ControlId kSecondKey{3619};
  // A value for a field that the page hides in this case. Confirming the page must not replace it
  // with whatever the hidden control holds.
  GetSettings().m_simpleShot.secondMeasureKey = 1;
  // The screen measures again when the settings close, after waiting on the run it stopped for them.
  const test::FastClock clock{200};
  CommandTable commands;
  RegisterSetupCommands(commands);
  // The scripts are nested as the dialogs are: the outer one runs in the shot screen, and the
  // inner one runs when the settings button there is clicked.
  surveyor.Expect(kSimpleShot, [&] {
    surveyor.Expect(kSettingsLayout, [&] {
      surveyor.Choose(kPageTabs, "Quick Shot");
      EXPECT_FALSE(surveyor.IsVisible(kSecondKey));
      surveyor.Ok();
    });
    surveyor.Click(kIdSettings);
    surveyor.CloseWindow();
  });
  EXPECT_TRUE(commands.Run(kSimpleShotCommand));
  EXPECT_EQ(GetSettings().m_simpleShot.secondMeasureKey, 1);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

/// A compass that keeps the corrections it is given.
class RecordingCompass final : public framework::CDataCollectorCompass {
 public:
  void Reset() override {}
  // Sets the inherited flag and returns it, so the compass counts as open without any device.
  bool Open() override { return m_open = true; }
  bool Read() override { return true; }
  bool SetMode(std::int32_t) override { return true; }
  bool SetCorrection(double angle) override {
    corrections.push_back(angle);
    return true;
  }

  // Kept in the order given, so the last entry is the correction in force.
  std::vector<double> corrections;
};

TEST_F(SettingsPages, TheCompassViewShowsAKeyedDeclinationThatOnlyOkKeeps) {
  constexpr DialogId kCompassView{21385};
  constexpr ControlId kDeclination{3838};
  RecordingCompass compass;
  // The program receives the address of a local object, so the pointer has to be taken back before
  // this test returns.
  SetControllerCompass(&compass);
  GetSettings().m_compass = {.enabled = true, .magneticDeclination = 0.0};
  RunOn("Compass", [&] {
    surveyor.Type(kDeclination, "10");
    surveyor.Expect(kCompassView, [&] {
      // Opening the view already applies the typed but unconfirmed declination: 10 degrees are
      // 0.1745 radians.
      ASSERT_EQ(compass.corrections.size(), 1u);
      EXPECT_NEAR(compass.corrections.back(), 10 * std::numbers::pi / 180, 1e-9);
      surveyor.CloseWindow();
    });
    surveyor.Click(ControlId{3993});
    surveyor.Cancel();
  });
  // Done before the next assertion, which returns from the test when it fails and would leave the
  // pointer dangling.
  SetControllerCompass(nullptr);
  // The second correction puts the stored declination of 0 back, so the typed 10 degrees do not
  // outlive the cancelled settings.
  ASSERT_EQ(compass.corrections.size(), 2u);
  EXPECT_EQ(compass.corrections.back(), 0.0);
  EXPECT_EQ(GetSettings().m_compass.magneticDeclination, 0.0);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

TEST_F(SettingsPages, CtrlAndAnArrowScrollAPageTallerThanTheTabs) {
  SetMode(OperatingMode::Levelling);
  RunOn("Levelling", [&] {
    CEasyTabPage& page = *ShownSettings(surveyor).GetTabs().GetActivePage();
    auto* scroller = page.Widget().findChild<QScrollArea*>();
    ASSERT_TRUE(scroller);
    // Two presses down move the page by 40 for a moment, so a shorter range could cut the movement
    // off and spoil the sum below.
    ASSERT_GT(scroller->verticalScrollBar()->maximum(), 40);
    // Focusing a field can itself scroll the page, so the starting position is read only after
    // that has settled.
    page.FocusDlgItem(ControlId{2776});
    test::Surveyor::Settle();
    const int top = scroller->verticalScrollBar()->value();
    surveyor.Press(Qt::Key_Down, Qt::ControlModifier);
    surveyor.Press(Qt::Key_Down, Qt::ControlModifier);
    surveyor.Press(Qt::Key_Up, Qt::ControlModifier);
    // Two steps down and one up leave a single step, which is 20.
    EXPECT_EQ(scroller->verticalScrollBar()->value(), top + 20);
    surveyor.Cancel();
  });
}

}  // namespace
}  // namespace corvane
