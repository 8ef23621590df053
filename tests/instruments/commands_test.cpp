/*
 * Runs the instrument command functions against a scripted servo station and checks the shots,
 * errors and sent commands that come back. A test sets what the station sees with AimAt or Change,
 * issues commands through the station's handle, and then reads the shot record, the last error or
 * the count of commands. The fixture's station and driver are two views of one instrument, so an
 * error or correction set on the driver shows in what the handle answers. The null handle tests
 * need no station and stand outside the fixture.
 */
#include "framework/angles.h"
#include "instruments/instrument.h"
#include "instruments/units.h"
#include "support/instruments/scripted_instrument.h"
#include "support/test_kit.h"

namespace instruments {
namespace {

using test::ScriptedState;

class Commands : public testing::Test {
 protected:
  // The corrections go through the driver's stored settings: they are saved to its section first,
  // and the driver then takes them up from there. In the reverse order it would take up what was
  // stored before.
  void SetCorrections(double horizontal, double vertical) {
    CollimationCorrections{horizontal, vertical}.Save(driver.Section());
    driver.InitCollimationCorrections();
  }

  // The station must stay declared before the driver: members are initialised in the order of
  // their declaration, and the reference is bound to the instrument that is current once the
  // station exists.
  test::ScriptedInstrument station{test::ScriptedInstrument::Kind::Servo};
  CInstrument& driver = *iGetInstrument();
};

TEST_F(Commands, ADistanceAsksForTheZenithTooAndAFailureLeavesTheRecordAlone) {
  station.AimAt({1, 1.5, 25});
  CShotData shot(kShotHorizontalDistance);
  ASSERT_TRUE(iTakeShot(station, shot));
  EXPECT_TRUE(shot.Wants(kShotZenithAngle));

  // Without a third value the station has no distance to give. The same record is used again, so
  // the angle of 1 from the first shot would turn to 2 if the failed shot wrote to it.
  station.AimAt({2, 1.4});
  EXPECT_FALSE(iTakeShot(station, shot));
  EXPECT_EQ(iGetLastError(station), InstError::NoDistance);
  EXPECT_EQ(shot.m_horizontalAngle, 1);
}

TEST_F(Commands, CorrectionsAreReducedToOneTurnAndSpareLevels) {
  // The values are packed degrees, minutes and seconds: 0.0010 is 10 arc seconds. The horizontal
  // angle starts 5 seconds short of a full turn, so adding 10 passes zero and must give 5 seconds,
  // not a full turn and 5. The zenith angle loses 10 seconds.
  SetCorrections(0.0010, -0.0010);
  station.AimAt({kTwoPi - 5 * kArcSecond, kHalfPi, 25});

  CShotData shot;
  ASSERT_TRUE(iTakeBackSightPointShot(station, kTwoPi - 5 * kArcSecond, kHalfPi, shot));
  EXPECT_NEAR(shot.m_horizontalAngle, 5 * kArcSecond, 1e-10);
  EXPECT_NEAR(shot.m_zenithAngle, kHalfPi - 10 * kArcSecond, 1e-10);

  // The corrections are still in force here, so an exact quarter turn shows that a level's zenith
  // angle gets none.
  driver.SetType(InstType::Level);
  ASSERT_TRUE(iTakeShot(station, shot));
  EXPECT_EQ(shot.m_zenithAngle, kHalfPi);
}

TEST_F(Commands, SettingTheCircleAndFlippingKeepThePrismInSight) {
  station.AimAt({1, 1.5, 25});
  ASSERT_TRUE(iSetCircle(station, 0.25));
  ASSERT_TRUE(iFlipScope(station));
  CShotData shot;
  ASSERT_TRUE(iTakeShot(station, shot));
  // The circle reads 0.25 in the direction of the prism, and the flip adds half a turn to it. The
  // zenith angle of 1.5 is mirrored to a full turn less 1.5, about 4.783.
  EXPECT_DOUBLE_EQ(shot.m_horizontalAngle, 0.25 + kPi);
  EXPECT_DOUBLE_EQ(shot.m_zenithAngle, kTwoPi - 1.5);

  // At 3 degrees from the zenith the scope is inside the limit of 5, so the flip is refused.
  station.AimAt({1, 3 * kRadiansPerDegree});
  station.Change([](ScriptedState& state) { state.m_minimumZenith = 5 * kRadiansPerDegree; });
  EXPECT_FALSE(iFlipScope(station));
  EXPECT_EQ(iGetLastError(station), InstError::TooCloseToZenith);
}

TEST_F(Commands, ErrorRules) {
  driver.SetMissingValueError(kShotSlopeDistance | kShotHorizontalAngle);
  EXPECT_EQ(iGetLastError(station), InstError{5});
  driver.SetMissingValueError(kShotAngles | kShotDistanceOptional);
  EXPECT_EQ(iGetLastError(station), InstError{7});
  driver.SetLastError(InstError::LinkLost);
  EXPECT_EQ(iGetLastError(station), InstError{7}) << "only instruments that watch their link report its loss";

  // PortNotOpen replaces the missing value error, but the SearchFailed that follows does not
  // replace PortNotOpen. Sending the settings with success then clears it.
  driver.SetLastError(InstError::PortNotOpen);
  driver.SetLastError(InstError::SearchFailed);
  EXPECT_EQ(iGetLastError(station), InstError::PortNotOpen);
  iSendSettingsToInstrument(station);
  EXPECT_EQ(iGetLastError(station), InstError::None);

  station.Change([](ScriptedState& state) { state.m_reachable = false; });
  iSendSettingsToInstrument(station);
  EXPECT_EQ(iGetLastError(station), InstError::SettingsNotSent);
}

TEST_F(Commands, TheFastModeTogglesBackToTheModeThatItLeft) {
  // With true as its last argument the call reports the present state and switches nothing, which
  // the count of 0 confirms.
  EXPECT_EQ(iToggleFastEdmMode(station, true), TOGGLE_STATE::Normal);
  EXPECT_EQ(station.Count("SetEdmMode"), 0);

  ASSERT_TRUE(iSetEdmMode(station, {"Precise"}));
  EXPECT_EQ(iToggleFastEdmMode(station, false), TOGGLE_STATE::Fast);
  EXPECT_TRUE(driver.IsFastEdmMode());
  EXPECT_EQ(iToggleFastEdmMode(station, false), TOGGLE_STATE::Normal);
  EXPECT_EQ(iGetEdmMode(station)->m_name, "Precise");
}

// An instrument that names no mode leaves nothing to go back to: the fast mode stays, and no nameless mode is sent.
TEST_F(Commands, TheFastModeStaysWhenTheModeItLeftHadNoName) {
  station.Change([](ScriptedState& state) { state.m_edmMode = CEdmMode{}; });
  EXPECT_EQ(iToggleFastEdmMode(station, false), TOGGLE_STATE::Fast);
  EXPECT_EQ(iToggleFastEdmMode(station, false), TOGGLE_STATE::Fast);
  EXPECT_EQ(iGetEdmMode(station)->m_name, "Tracking");
  EXPECT_EQ(station.Count("SetEdmMode"), 1);
}

TEST_F(Commands, SecondFaceTextIsCutIntoLinesThatAccumulate) {
  station.SetCaps(InstCaps::Face2RowStep, 10);
  station.SetCaps(InstCaps::Face2LineWidth, 4);
  // The limit of 13 characters ends the text after "CP1": nine letters, a newline and three more.
  // "Backsight" is cut to the width of 4, and the second line stands one row step lower, at 5 + 10
  // = 15.
  iDisplayFace2TextMultiLines(station, 1, 5, "Backsight\nCP1\nnot counted", 13);
  // A text that begins with a newline is not split: it stays one entry, cut to 4 characters with
  // its newlines counted, so "cd" is lost.
  iDisplayFace2TextMultiLines(station, 0, 40, "\nab\ncd", 99);
  EXPECT_THAT(driver.Face2Lines().Get(),
              testing::ElementsAre(CFace2Text{1, 5, "Back"}, CFace2Text{1, 15, "CP1"}, CFace2Text{0, 40, "\nab\n"}));

  iDisplayFace2TextMultiLinesEraseAll(station);
  // Ten lines are given and eight are kept.
  iDisplayFace2TextMultiLines(station, 0, 0, QString("x\n").repeated(10), 99);
  EXPECT_EQ(driver.Face2Lines().Get().size(), 8u);
}

TEST_F(Commands, AtmosphericValuesReachTheDiskAtOnce) {
  EXPECT_EQ(iGetPpmValues(station), PpmValues());
  const PpmValues booked{PpmState::AppliedByProgram,    68,  TemperatureUnit::Fahrenheit, kUnset,
                         PressureUnit::InchesOfMercury, 12.5};
  ASSERT_TRUE(iSetPpmValues(station, booked));
  // The file is read while the driver is still in use, so the value cannot have been waiting for
  // the instrument to be put away.
  EXPECT_TRUE(test::ReadFile("Instruments.ini").contains("PpmValue=12.5"));
  EXPECT_EQ(iGetPpmValues(station), booked);
}

TEST_F(Commands, AnInstrumentWithoutTheDriversOwnOperationsAnswersNothingForThem) {
  EXPECT_FALSE(driver.GetOperatingOption());
  EXPECT_FALSE(driver.SetOperatingOption(1));
  EXPECT_FALSE(driver.GetInstrumentClass());
  EXPECT_FALSE(driver.GetOptionFlags() || driver.GetHardwareFlags() || driver.GetConfigurationFlags());
  EXPECT_FALSE(driver.GetMeasureModeCode());
  EXPECT_FALSE(driver.SetMeasureModeParameter(0.5));
  EXPECT_FALSE(driver.GetStatusValue());
  EXPECT_EQ(driver.GetStatusText(), QString()) << "an empty status, which is an answer";
  EXPECT_FALSE(driver.IsSearchRunning() || driver.SetTrackingMode(1) || driver.SetTrackingSpeed(2));
  EXPECT_FALSE(driver.GetTrackingSpeed());
  EXPECT_FALSE(driver.SetSearchRange(0.1, 0.1) || driver.SwitchRadioToCommandMode() || driver.ResetPortLine());
  EXPECT_FALSE(driver.GetRadioChannel() || driver.IsRadioLinkUp());
  EXPECT_FALSE(driver.SetRadioParameters(1, "net", 2) || driver.SetAuxiliaryMode(true) ||
               driver.SetIlluminationMode(true));
  EXPECT_FALSE(driver.IsLaserPlummetOn() || driver.IsSplitVisionOn() || driver.GetInstrumentStatusFlag());
  EXPECT_FALSE(driver.IsFirmwareIncompatible() || driver.IsTargetIDSupported());
  // It starts as true because a driver that cleared it would go unnoticed if it started as false.
  bool special = true;
  EXPECT_TRUE(driver.IsSpecialModel(special));
  EXPECT_TRUE(special) << "left as the caller set it";
  EXPECT_FALSE(driver.SetRegisterValue(3) || driver.GetRegisterValue());
  EXPECT_FALSE(driver.ReadInstrumentValue(7, 'D'));
  EXPECT_FALSE(driver.SendCommandText(1, "a", 2, "b", 3));
  EXPECT_FALSE(driver.RunCollimation() || driver.SetCollimationValues(0) || driver.CancelCollimation());
  EXPECT_FALSE(driver.GetCollimationValues() || driver.GetNewCollimationValues());
}

TEST(NullHandle, GivesNeutralAnswers) {
  CShotData shot;
  EXPECT_FALSE(iTakeShot(nullptr, shot));
  EXPECT_FALSE(iTurnTo(nullptr, 0, 1));
  EXPECT_FALSE(iGetEdmType(nullptr));
  EXPECT_EQ(iGetLastError(nullptr), InstError::NoInstrument);
  EXPECT_EQ(iSendStakeoutData(nullptr, {}), InstStakeout::NotSent);
  EXPECT_FALSE(IsSet(iCalculatePpm(nullptr, 20, 1013)));
  // With no instrument there is nothing left to stop, so these two answer true where the commands
  // above answer false.
  EXPECT_TRUE(iStopDistanceMeter(nullptr));
  EXPECT_TRUE(iIsAsyncOpStopped(nullptr));
}

}  // namespace
}  // namespace instruments
