/*
 * Runs the instrument screens against a scripted instrument while a simulated surveyor types,
 * clicks and reads what they show. A test first tells the surveyor what to do when a given screen
 * opens, and then makes the library call that opens it; the prepared steps run inside that call.
 * Afterwards the test checks the call's result, the commands the instrument received and what was
 * stored. Further tests work on single controls, lists and the trace of the library's screens.
 */
#include <QRegularExpression>

#include "framework/angles.h"
#include "framework/ui/control_logger.h"
#include "framework/ui/controls/combo_box.h"
#include "instruments/example_driver.h"
#include "instruments/ui/collimation_screen.h"
#include "instruments/ui/laser_pointer_button.h"
#include "instruments/ui/level_screen.h"
#include "support/instruments/scripted_instrument.h"
#include "support/surveyor.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

using test::ScriptedState;
using testing::IsEmpty;

constexpr DialogId kSettingsScreen{148};
constexpr ControlId kTabs{1066};
constexpr ControlId kHorizontalCorrection{1193};
constexpr ControlId kVerticalCorrection{1078};
constexpr ControlId kHorizontalPrecision{5314};
constexpr ControlId kCenteringError{5318};

constexpr DialogId kLevelScreen{5070};
constexpr ControlId kTrunnionTilt{1112};
constexpr ControlId kSightingTilt{1114};
constexpr ControlId kUseCompensator{5095};
constexpr ControlId kPlummet{5287};

constexpr ControlId kFaceOneCount{5093};
constexpr ControlId kFaceTwoCount{5094};
// The same number as kUseCompensator above: the two belong to different screens, so a control's
// number means something just together with the screen it is on.
constexpr ControlId kMeasure{5095};
constexpr ControlId kChangeFace{5096};

class Screens : public testing::Test {
 protected:
  /// Every screen is looked at on a small handheld's screen and then on the usual one, which it is left at.
  void Look(const QString& pictureName) {
    // The empty suffix belongs to the larger size, which comes last, so the steps after a call to
    // Look carry on at 900 by 700.
    for (const auto& [size, suffix] : {std::pair{QSize(480, 560), "_small"}, std::pair{QSize(900, 700), ""}}) {
      surveyor.Resize(size);
      EXPECT_THAT(surveyor.CutTexts(), IsEmpty()) << pictureName.toStdString() << suffix;
      EXPECT_THAT(surveyor.MissingTexts(), IsEmpty()) << pictureName.toStdString() << suffix;
      surveyor.Picture(pictureName + suffix);
    }
  }

  // Declared before the surveyor, so the instrument is there first and is destroyed last.
  test::ScriptedInstrument station{test::ScriptedInstrument::Kind::Servo};
  test::Surveyor surveyor;
};

TEST_F(Screens, CorrectionsOfARenamedInstrumentSurviveARestartAndReachItsShots) {
  ASSERT_TRUE(iRegisterInstrument("Temp", station.kOwnBrand, 1, {}));
  ASSERT_TRUE(iChangeRegisteredInstrumentName("Temp", "Mine"));
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_EQ(surveyor.Title(), "Settings: Two");
    // The settings are shown for an instrument that was not the active one. It is active while the
    // screen is open, and the station is active again once the call returns.
    EXPECT_EQ(iGetActiveInstrumentName(), "Mine");
    // The digits after the point are minutes and seconds: 0.0010 is ten seconds of arc, as the
    // shot at the end confirms.
    surveyor.Type(kHorizontalCorrection, "0.0010");
    surveyor.Type(kVerticalCorrection, "-0.0010");
    Look("instrument_corrections");
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(iGetInstrument("Mine"), true, true));
  EXPECT_EQ(iGetActiveInstrumentName(), station.kName);

  station.Library().Restart();
  // The aim is five seconds short of a full turn. Adding the ten-second correction passes zero, so
  // the angle must wrap to five seconds and not come out above a full turn. The zenith angle goes
  // from a right angle to ten seconds less.
  station.AimAt({kTwoPi - 5 * kArcSecond, kHalfPi, 10});
  CShotData shot;
  ASSERT_TRUE(iTakeShot(iSetActiveInstrument("Mine", false), shot));
  EXPECT_NEAR(shot.m_horizontalAngle, 5 * kArcSecond, 1e-10);
  EXPECT_NEAR(shot.m_zenithAngle, kHalfPi - 10 * kArcSecond, 1e-10);
}

TEST_F(Screens, ARefusedValueKeepsTheSettingsOpenAndCancelThenChangesNothing) {
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Type(kHorizontalCorrection, "1");
    surveyor.Choose(kTabs, "Precision");
    Look("instrument_precision");
    // One more than the 60 allowed. The test then moves to the other tab, so that Ok has to find a
    // wrong value that is out of sight and bring its tab to the front.
    surveyor.Type(kHorizontalPrecision, "61");
    surveyor.Choose(kTabs, "Corrections");
    surveyor.ExpectMessage("from 0 to 60");
    surveyor.Ok();
    EXPECT_TRUE(surveyor.IsVisible(kHorizontalPrecision));
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(station, true, true));
  // The correction typed first was acceptable, but it must not be kept once the screen is
  // cancelled.
  EXPECT_EQ(iGetInstrument()->GetCollimationCorrections().m_horizontal, 0);
}

TEST_F(Screens, TheSettingsOpenOnTheTabLastAcceptedUntilTheLibraryStartsAgain) {
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kTabs, "Precision");
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(station, true, true));
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_TRUE(surveyor.IsVisible(kHorizontalPrecision)) << "the tab accepted last";
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(station, true, true));

  // The last tab is remembered while the library runs and not beyond, so a restart goes back to
  // the corrections.
  station.Library().Restart();
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_TRUE(surveyor.IsVisible(kHorizontalCorrection)) << "a new start opens the first tab";
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(iGetInstrument(station.kName), true, true));
}

TEST_F(Screens, AcceptedSettingsAreSentAndReportedPrecisionsAreOnlyShown) {
  station.SetCaps(InstCaps::ExchangesSettings);
  // Once the instrument reports its precisions, their fields are hidden. The centering error is
  // not among them and can still be typed.
  station.Change([](ScriptedState& state) { state.m_reportedPrecisions = PrecisionSettings{1, 1, 2, 2}; });
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_FALSE(surveyor.IsEnabled(kHorizontalCorrection));
    surveyor.Choose(kTabs, "Precision");
    EXPECT_FALSE(surveyor.IsVisible(kHorizontalPrecision));
    surveyor.Type(kCenteringError, "3");
    Look("instrument_reported_precision");
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(station, false, true));

  // Typed as 3 in millimetres and kept as 0.003 in metres.
  EXPECT_EQ(iGetInstrumentPrecisionValues(station).m_centeringError, 0.003);
  // Precisions that come from the instrument must not be written to the file as though the user
  // had set them.
  EXPECT_FALSE(test::ReadFile("Instruments.ini").contains("EdmPrecision"));
  EXPECT_EQ(station.Count("SendSettingsToInstrument"), 1);
}

TEST_F(Screens, TheManualInstrumentSaysThatItHasNoSettings) {
  surveyor.ExpectMessage("no instrument settings");
  EXPECT_FALSE(iShowUserSettings(iGetInstrument(iGetDefaultInstrumentName()), true, true));
}

TEST_F(Screens, TheLevelStaysOpenWhileTiltedUnlessTheCompensatorIsLeftOff) {
  for (const InstCaps cap : {InstCaps::LevelBubble, InstCaps::MustBeLevelToClose, InstCaps::LaserPlummetLevels}) {
    station.SetCaps(cap);
  }
  // The tilts are in gons: 0.6 gon is 0.54 degrees, or 0°32'24", and -0.025 gon is -0.0225
  // degrees, or -0°01'21".
  station.Change([](ScriptedState& state) { state.m_tilts = Tilts{0.6, -0.025}; });
  surveyor.Expect(kLevelScreen, [&] {
    surveyor.WaitUntil([&] { return surveyor.Text(kTrunnionTilt) == "0°32'24\""; });
    EXPECT_EQ(surveyor.Text(kSightingTilt), "-0°01'21\"");
    Look("instrument_level");
    // This first attempt to close is refused because the instrument is tilted and has to be level.
    // The second one, with the compensator unchecked, goes through.
    surveyor.Cancel();
    ASSERT_TRUE(surveyor.IsOpen(kLevelScreen));

    surveyor.Find(kPlummet)->SetFocus();
    surveyor.Press(Qt::Key_Home);
    surveyor.Check(kUseCompensator, false);
    surveyor.Cancel();
  });
  EXPECT_TRUE(iStartCompensator(station));
  EXPECT_FALSE(station.State().m_compensatorOn);
  EXPECT_EQ(station.State().m_plummetLevel, 4);
  // No screen is expected for this call: coming straight after the closing, it must return without
  // opening the level again.
  EXPECT_FALSE(iStartCompensator(station)) << "it has only just closed";
}

TEST_F(Screens, TheLevelShowsEachTiltToTheNearestSecond) {
  station.SetCaps(InstCaps::LevelBubble);
  // 49.896" and -81.648": the seconds are rounded, not cut off.
  station.Change([](ScriptedState& state) { state.m_tilts = Tilts{0.0154, -0.0252}; });
  surveyor.Expect(kLevelScreen, [&] {
    // The field shows this placeholder until the first reading arrives, so reading it any earlier
    // would compare the wrong text.
    surveyor.WaitUntil([&] { return surveyor.Text(kTrunnionTilt) != "-.----"; });
    EXPECT_EQ(surveyor.Text(kTrunnionTilt), "0°00'50\"");
    EXPECT_EQ(surveyor.Text(kSightingTilt), "-0°01'22\"");
    surveyor.Cancel();
  });
  iStartCompensator(station);
}

TEST_F(Screens, TheLevelClosesItselfWhenTheLinkIsLostAndEndsTheLevellingDataItAskedFor) {
  station.SetCaps(InstCaps::LevelBubble);
  const auto given = [&](const QString& command) { return station.State().m_commands.contains(command); };
  surveyor.Expect(kLevelScreen, [&] {
    surveyor.WaitUntil([&] { return given("StartLevelingData"); });
    // The lost link is imitated by setting the error that it would leave. Nobody presses Cancel
    // after that: the screen has to notice the error and close itself.
    iGetInstrument()->SetLastError(InstError::PortNotOpen);
    surveyor.WaitUntil([&] { return !surveyor.IsOpen(kLevelScreen); });
  });
  iStartCompensator(station);
  EXPECT_TRUE(given("StopLevelingData")) << "a Marlin keeps its face-two display still while its levelling data is on";
}

TEST(Bubbles, MoveOnAFineScaleNearLevelAndOnACoarseOneBeyond) {
  CTrunnionBubbleCtrl trunnion;
  EXPECT_FALSE(trunnion.BubblePlace());
  // At 0.06 the bubble is 17 pixels off centre on the fine scale, but at 0.07 just 6, because the
  // coarse scale has taken over. The bubble therefore jumps back towards the middle between these
  // two tilts. A full gon moves it 31.
  for (const auto& [gons, left] : {std::pair(0.0, 30), {0.06, 30 - 17}, {0.07, 30 - 6}, {1.0, 30 - 31}}) {
    trunnion.SetTilt(gons);
    EXPECT_EQ(trunnion.BubblePlace()->left(), left) << gons;
  }

  CSightingBubbleCtrl sighting;
  sighting.SetTilt(-0.05);
  EXPECT_EQ(sighting.BubblePlace()->top(), 30 - 14);

  C3dLevelBubbleCtrl round;
  // One axis beyond the fine range puts both on the coarse scale: 0.06 moves the round bubble 6
  // pixels here, not the 17 it gave on its own above.
  round.SetTilts({0.06, 1});
  EXPECT_EQ(round.BubblePlace(), QRect(44 - 6, 49 + 31, 16, 16));
}

TEST_F(Screens, ACollimationFinishesWhenBothFacesHaveBeenMeasuredEquallyOften) {
  const test::FastClock clock(50);
  station.AimAt({1, 1.5, 100});
  CCollimationDlg screen(*iGetInstrument(), CCollimationDlg::Mode::Telescope);
  const DialogResult result = surveyor.Run(screen, [&] {
    surveyor.Click(kMeasure);
    // The measure key on the instrument must count like a click on the button. The event is posted
    // rather than handled on the spot, so the test lets it settle before changing face.
    PostInstrumentMessage(InstrumentEvent::MeasureKey);
    surveyor.Settle();
    surveyor.Click(kChangeFace);
    surveyor.Click(kMeasure);
    EXPECT_EQ(surveyor.Text(kFaceOneCount) + '/' + surveyor.Text(kFaceTwoCount), "2/1");
    EXPECT_EQ(station.Count("FinishCollimation"), 0);
    Look("instrument_collimation");
    // This makes the count 2/2. The screen then finishes the collimation and closes with Ok by
    // itself; at 2/1 it had to stay open.
    surveyor.Click(kMeasure);
  });
  EXPECT_EQ(result, DialogResult::Ok);
  EXPECT_EQ(station.Count("FinishCollimation"), 1);
  EXPECT_TRUE(iIsAsyncOpStopped(station));
}

TEST_F(Screens, TheLaserButtonSwitchesFromTheInstrumentsOwnState) {
  station.SetCaps(InstCaps::LaserPointer);
  CLaserPtrIconButton button;
  button.SetInstrument(station);
  // The laser is switched on without the button being told. The first toggle must therefore ask
  // the instrument and switch it off, where a remembered state of off would switch it on again.
  iLaserPointer(station, ICLaserPointer::On);

  button.ToggleLaserPointer();
  EXPECT_FALSE(iIsLaserPointerOn(station));
  button.ToggleLaserPointer();
  EXPECT_TRUE(iIsLaserPointerOn(station));
  EXPECT_EQ(button.GetState(), ICLaserPointer::On);
}

TEST_F(Screens, AShotOutsideTheReflectorlessRangeIsPutToTheSurveyor) {
  // Lengths are kept in metres and shown in international feet of 0.3048 m: 3.048 is 10 ft, 30.48
  // is 100 ft and the shot of 304.8 is 1000 ft.
  station.Change([](ScriptedState& state) { state.m_reflectorlessRange = ReflectorlessRange{3.048, 30.48}; });
  CShotData shot;
  shot.m_slopeDistance = 304.8;
  surveyor.ExpectMessage("1000.000 ift is outside the range set on the instrument (10.0 to 100.0 ift)",
                         DialogResult::No);
  EXPECT_FALSE(iPromptToKeepDRShot(station, shot));
}

TEST_F(Screens, ListsOfferOnlyBrandsWithADriverAndInstrumentsOfTheRightType) {
  const test::TestDriver offered(brand::kRiegl, MakeDriver<ExampleDriver>);
  // This brand has a driver and still must not appear, so a driver is needed for being offered but
  // is not enough.
  const test::TestDriver neverOffered(brand::kTopconLegacy, MakeDriver<ExampleDriver>);
  CCustomComboBox combo;
  iLoadComboBoxWithBrand(combo, false);
  EXPECT_EQ(combo.FindItemData(brand::kRiegl), combo.GetCount() - 1);
  for (const int absent : {brand::kManual, brand::kTopcon, brand::kTopconLegacy})
    EXPECT_EQ(combo.FindItemData(absent), -1);

  iFillModelCombo(combo, brand::kRiegl);
  EXPECT_EQ(combo.GetLBText(combo.FindItemData(2)), "E3");

  // The change of type takes the station out of the total stations, which leaves one entry, while
  // the list for offsets has two. The counts also show that each load replaces what the combo box
  // held before.
  iGetInstrument()->SetType(InstType::LaserRangefinder);
  iLoadCBWithTotalStationInstruments(combo);
  EXPECT_EQ(combo.GetCount(), 1);
  iLoadCBWithGPSOffsetInstruments(combo);
  EXPECT_EQ(combo.GetCount(), 2);
}

// With the switch on, the library's own screens are traced under its name, from its start to its end.
TEST_F(Screens, TheLibraryTracesItsScreensUnderItsNameWhenTheSwitchesFileAsks) {
  // Written before the restart, because the trace has to cover the library from its start.
  test::WriteFile("Logger.ini", "[Controls]\r\nAll=1\r\n");
  station.Library().Restart();
  surveyor.Expect(kSettingsScreen, [&] { surveyor.Cancel(); });
  std::ignore = iShowUserSettings(iGetInstrument(station.kName), true, true);
  iShutdownInstDll();
  // The library has ended by now, so this entry must leave no line. The trace is expected to
  // finish with the End Dialog of the screen shown before.
  GetControlLogger()->LogDialog(kSettingsScreen, DialogTrace::Begin);
  ASSERT_TRUE(iInitializeDLL());
  DestroyControlLogger();
  // The times differ from run to run, so each is replaced by T before the text is compared.
  const QString trace =
      QString(test::ReadFile("Jobs/ControlLogger.txt")).replace(QRegularExpression(R"(\d\d:\d\d:\d\d)"), "T");
  EXPECT_TRUE(trace.startsWith("Dialog\tT\tCON\t148\tBegin Dialog\r\n")) << trace.toStdString();
  EXPECT_TRUE(trace.endsWith("Dialog\tT\tCON\t148\tEnd Dialog\r\n")) << "and no more once the library has ended";
}

}  // namespace
}  // namespace instruments
