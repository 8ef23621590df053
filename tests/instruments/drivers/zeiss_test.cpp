#include "instruments/drivers/zeiss/zeiss.h"

#include <functional>
#include <optional>
#include <thread>

#include <QRegularExpression>

#include "framework/comm/com_provider.h"
#include "framework/text/resource_strings.h"
#include "instruments/drivers/zeiss/zeiss_frames.h"
#include "instruments/library.h"
#include "platform/files/bytes.h"
#include "platform/system/secrets.h"
#include "platform/text/format.h"
#include "support/instruments/instrument_kit.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"
#include "support/window_pauses.h"

namespace instruments {
namespace {

constexpr double kHorizontal = 4.284250018596858;  // 245°28'10"
constexpr double kZenith = 1.575305094029215;      // 90°15'30"

// Lines with their checksums worked out by hand.
constexpr auto kCoarse = "$SEDMCOARSE 042\r\n";
constexpr auto kMeasure = "$DMSR0 170\r\n";
constexpr auto kAskAngles = "$GHZVA0 244\r\n";
constexpr auto kAnswer = "$S00 247\r\n";
constexpr auto kShot = "$Hz 245.2810 V1 90.1530 D 123.457 201\r\n";
constexpr auto kAngles = "$Hz 245.2810 V1 90.1530 225\r\n";

class ZeissWire : public test::WiredInstrument {
 public:
  explicit ZeissWire(int model = CZeiss::kManualStation, const QStringList& settings = {})
      : WiredInstrument(brand::kZeiss, model, settings) {
    iSetSurveyUnits(DistanceUnit::Metres);
    iSetAngleUnits(AngleUnit::Degrees);
    On(kCoarse, kAnswer);
    On(kMeasure, kShot);
    On(kAskAngles, kAngles);
    On("$GBATT0 230\r\n", "$Battery 80\r\n");
  }

  CZeiss& Driver() const { return dynamic_cast<CZeiss&>(*iGetInstrument()); }
};

class ZeissTest : public testing::Test {
 protected:
  const test::FastClock clock{20};
};

/// Whether the next shot is preceded by the settings.
bool NextShotSendsTheSettings(ZeissWire& wire) {
  wire.ClearReceived();
  CShotData shot;
  EXPECT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_slopeDistance, 123.457, 1e-9);
  return wire.Received().contains("$DPOSLT0 074\r\n");
}

/// Sends the settings as a change of target does; sent on their own, they take the instrument's answers to the lock
/// and tracking commands too.
bool SendSettingsOnTheirOwn(ZeissWire& wire) {
  const auto answerLockAndTracking = [&](const QByteArray& answer) {
    for (const char* command : {"$DFLCK0", "$DTRK1", "$STDISTON"})
      wire.On(ZeissChecksumLine(command).toLatin1(), answer);
  };
  answerLockAndTracking(kAnswer);
  iSendSettingsToInstrument(wire);
  answerLockAndTracking({});
  return iGetLastError(wire) == InstError::None;
}

TEST_F(ZeissTest, TheFirstShotSendsTheSettingsAndEachShotIsChecked) {
  ZeissWire wire;
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, kZenith, 1e-12);
  EXPECT_NEAR(shot.m_slopeDistance, 123.457, 1e-9);
  EXPECT_EQ(wire.Received(), QByteArray(kCoarse) + kCoarse + "$DPOSLT0 074\r\n$SDDUM 193\r\n$SDAUD2 231\r\n" +
                                 "$GBATT0 230\r\n" + kMeasure);
  EXPECT_EQ(iGetBatteryStatus(wire), "Battery:  80 %");

  wire.ClearReceived();
  CShotData angles(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, angles));
  EXPECT_NEAR(angles.m_zenithAngle, kZenith, 1e-12);
  EXPECT_EQ(wire.Received(), kAskAngles);
}

// A charge beyond 0 to 100 percent is no reading, where "Battery: 180 %" was shown.
class ZeissBatteryBeyondItsPercentages : public ZeissTest, public testing::WithParamInterface<const char*> {};

TEST_P(ZeissBatteryBeyondItsPercentages, IsNotShown) {
  ZeissWire wire;
  wire.On("$GBATT0 230\r\n", GetParam());
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot)) << "the shot reads the battery first";
  EXPECT_TRUE(wire.Received().contains("$GBATT0"));
  EXPECT_EQ(iGetBatteryStatus(wire), "");
}

INSTANTIATE_TEST_SUITE_P(Charges, ZeissBatteryBeyondItsPercentages,
                         testing::Values("$Battery 180\r\n", "$Battery -5\r\n", "$Battery 100.5\r\n"));

// Connected again, as a screen does that found it disconnected, the robotic instrument is taken to know nothing of
// what it was sent: the next shot sends the settings again, and only that one. So also when they had just been sent
// on their own, as a change of target sends them.
TEST_F(ZeissTest, ARoboticInstrumentConnectedAgainIsSentItsSettingsBeforeTheNextShot) {
  ZeissWire wire(CZeiss::kRobotic);
  EXPECT_TRUE(NextShotSendsTheSettings(wire));
  EXPECT_FALSE(NextShotSendsTheSettings(wire));
  ASSERT_TRUE(iSmartConnect(wire, true));
  EXPECT_TRUE(NextShotSendsTheSettings(wire));
  EXPECT_FALSE(NextShotSendsTheSettings(wire));
  ASSERT_TRUE(SendSettingsOnTheirOwn(wire));
  ASSERT_TRUE(iSmartConnect(wire, true));
  EXPECT_TRUE(NextShotSendsTheSettings(wire));
}

// Put away and taken up again, as when the surveyor works with another instrument in between, the robotic
// instrument is taken to know nothing of what it was sent, also when its settings had just been sent on their own.
TEST_F(ZeissTest, ARoboticInstrumentActivatedAgainIsSentItsSettingsBeforeTheNextShot) {
  ZeissWire wire(CZeiss::kRobotic);
  EXPECT_TRUE(NextShotSendsTheSettings(wire));
  ASSERT_TRUE(SendSettingsOnTheirOwn(wire));
  ASSERT_TRUE(iDeactivateInstrument(test::WiredInstrument::kName));
  ASSERT_TRUE(iSetActiveInstrument(test::WiredInstrument::kName, false));
  EXPECT_TRUE(NextShotSendsTheSettings(wire));
  EXPECT_FALSE(NextShotSendsTheSettings(wire));
}

// A setting changed while the robotic instrument does not answer goes to it before the next shot, also when the
// settings had just been sent on their own.
TEST_F(ZeissTest, ASettingChangedOutOfReachIsSentBeforeTheNextShot) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kFineLock{5030};
  ZeissWire wire(CZeiss::kRobotic);
  iEnableRemoteControl(true);
  ASSERT_TRUE(SendSettingsOnTheirOwn(wire));

  wire.On(kCoarse, "");  // out of reach
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kFineLock, 0);
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  wire.On(kCoarse, kAnswer);

  wire.ClearReceived();
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_TRUE(wire.Received().contains(ZeissChecksumLine("$DFLCK1").toLatin1())) << "the fine lock is switched on";
}

// The instrument answers in the units it was last told, and its answers are read in the job's: a job opened in other
// units tells it them again before its next shot, each kind of model as its settings go, and the shot after does not.
class ZeissUnits : public ZeissTest, public testing::WithParamInterface<int> {};

TEST_P(ZeissUnits, OtherUnitsGoToTheInstrumentBeforeTheNextShot) {
  ZeissWire wire(GetParam());
  ASSERT_TRUE(NextShotSendsTheSettings(wire));
  iSetSurveyUnits(DistanceUnit::UsSurveyFeet);
  wire.ClearReceived();
  CShotData inFeet;
  ASSERT_TRUE(iTakeShot(wire, inFeet));
  EXPECT_TRUE(wire.Received().contains(ZeissChecksumLine("$SDDUUSF").toLatin1()));
  EXPECT_NEAR(inFeet.m_slopeDistance, 123.457 * 1200 / 3937, 1e-9);

  iSetAngleUnits(AngleUnit::Gons);
  for (const bool told : {true, false}) {
    wire.ClearReceived();
    CShotData inGons(kShotAngles);
    ASSERT_TRUE(iTakeShot(wire, inGons));
    EXPECT_EQ(wire.Received().contains(ZeissChecksumLine("$SDAUG").toLatin1()), told);
  }
}

// A circle, as a setup sets it before its first shot, is given in the units the instrument was just told.
TEST_P(ZeissUnits, TheCircleOfAJobInOtherUnitsFollowsThem) {
  ZeissWire wire(GetParam());
  ASSERT_TRUE(NextShotSendsTheSettings(wire));
  iSetAngleUnits(AngleUnit::Gons);
  wire.ClearReceived();
  ASSERT_TRUE(iSetCircle(wire, std::numbers::pi / 2));
  const QByteArray circle = ZeissChecksumLine("$SHZA Hz+100.00000").toLatin1();
  ASSERT_TRUE(wire.WaitFor(circle)) << wire.Received().toStdString();
  const qsizetype told = wire.Received().indexOf(ZeissChecksumLine("$SDAUG").toLatin1());
  EXPECT_TRUE(told >= 0 && told < wire.Received().indexOf(circle)) << wire.Received().toStdString();
}

// So is a turn, as staking turns to a point before it measures.
TEST_F(ZeissTest, ATurnOfAJobInOtherUnitsFollowsThem) {
  const QByteArray turn = ZeissChecksumLine("$MHVA Hz+100.00000 V1+050.00000").toLatin1();
  ZeissWire wire(CZeiss::kRobotic, {"EnableMotorTurning=1"});
  wire.On(turn, kAnswer);
  ASSERT_TRUE(NextShotSendsTheSettings(wire));
  iSetAngleUnits(AngleUnit::Gons);
  wire.ClearReceived();
  ASSERT_TRUE(iTurnTo(wire, std::numbers::pi / 2, std::numbers::pi / 4));
  test::FinishAsyncOperation(wire);
  const qsizetype told = wire.Received().indexOf(ZeissChecksumLine("$SDAUG").toLatin1());
  EXPECT_TRUE(told >= 0 && told < wire.Received().indexOf(turn)) << wire.Received().toStdString();
}

// The cable pulled as the settings go: those that could not leave the port go with the first shot once it is back and
// connected again, where they were taken for sent and the units never reached the instrument of the kind not asked
// again on a new connection, so its distances in its own units were read as the job's.
TEST_P(ZeissUnits, SettingsCutOffByAPulledCableGoWithTheFirstShotOnceItIsBack) {
  ZeissWire wire(GetParam());
  // The link check's distance-meter command is answered; the settings' own, which waits for its answer, is not, and
  // the cable is pulled while it waits, so what follows it cannot leave the port.
  wire.Once(kCoarse, kAnswer);
  wire.On(kCoarse, {});
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  const auto asked = std::chrono::steady_clock::now();
  while (wire.Received().count(kCoarse) < 2 && std::chrono::steady_clock::now() - asked < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(wire.Received().count(kCoarse), 2) << wire.Received().toStdString();
  wire.Unplug();
  test::FinishAsyncOperation(wire);
  CShotData cut;
  EXPECT_FALSE(iGetShotData(wire, cut));
  ASSERT_FALSE(wire.Received().contains("$SDDUM 193\r\n"));

  test::FakeDevice pluggedInAgain;
  pluggedInAgain.On(kCoarse, kAnswer);
  pluggedInAgain.On(kMeasure, kShot);
  ASSERT_TRUE(iSmartConnect(wire, true));
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_slopeDistance, 123.457, 1e-9);
  EXPECT_TRUE(pluggedInAgain.Received().contains("$DPOSLT0 074\r\n$SDDUM 193\r\n$SDAUD2 231\r\n"))
      << pluggedInAgain.Received().toStdString();
}

// A cable pulled between shots and plugged back in: the instrument may have been switched off and on meanwhile and
// measure in a mode and units of its own, and the next shot sends the settings again, where those sent before the pull
// were taken as still in force and its distances in its own units were read as the job's.
TEST_P(ZeissUnits, SettingsGoAgainWithTheFirstShotOnceACablePulledBetweenShotsIsBack) {
  ZeissWire wire(GetParam());
  ASSERT_TRUE(NextShotSendsTheSettings(wire));
  ASSERT_FALSE(NextShotSendsTheSettings(wire)) << "settings in force are sent once";
  for (const int shotsWhileOut : {0, 1, 2}) {
    test::PullTheCableForShots(wire, shotsWhileOut);
    EXPECT_TRUE(NextShotSendsTheSettings(wire)) << shotsWhileOut;
    EXPECT_FALSE(NextShotSendsTheSettings(wire)) << shotsWhileOut;
  }
}

// A circle set, or a turn made, once a cable pulled between shots is back, as a setup sets the backsight's circle
// before it measures, goes to an instrument that may have been switched off and on meanwhile and read the angle in
// units of its own: the settings go first, where the circle was set and the turn made in those units, and the shot
// after does not send them again.
void ExpectTheSettingsBeforeTheAngleOnceTheCableIsBack(ZeissWire& wire, const std::function<bool()>& giveAngle,
                                                       const QByteArray& angleSent) {
  ASSERT_TRUE(NextShotSendsTheSettings(wire));
  test::PullTheCableForShots(wire, 0);
  wire.ClearReceived();
  ASSERT_TRUE(giveAngle());
  ASSERT_TRUE(wire.WaitFor(angleSent)) << wire.Received().toStdString();
  const qsizetype told = wire.Received().indexOf("$SDAUD2 231\r\n");
  EXPECT_TRUE(told >= 0 && told < wire.Received().indexOf(angleSent)) << wire.Received().toStdString();
  EXPECT_FALSE(NextShotSendsTheSettings(wire));
}

TEST_P(ZeissUnits, ACircleSetOnceACablePulledBetweenShotsIsBackFollowsTheSettingsSentAgain) {
  ZeissWire wire(GetParam());
  ExpectTheSettingsBeforeTheAngleOnceTheCableIsBack(
      wire, [&] { return iSetCircle(wire, std::numbers::pi / 2); }, ZeissChecksumLine("$SHZA Hz+090.00000").toLatin1());
}

INSTANTIATE_TEST_SUITE_P(Models, ZeissUnits, testing::Values(CZeiss::kManualStation, CZeiss::kRobotic));

TEST_F(ZeissTest, ATurnOnceACablePulledBetweenShotsIsBackFollowsTheSettingsSentAgain) {
  const QByteArray turn = ZeissChecksumLine("$MHVA Hz+090.00000 V1+045.00000").toLatin1();
  ZeissWire wire(CZeiss::kRobotic, {"EnableMotorTurning=1"});
  wire.On(turn, kAnswer);
  ExpectTheSettingsBeforeTheAngleOnceTheCableIsBack(
      wire,
      [&] {
        const bool started = iTurnTo(wire, std::numbers::pi / 2, std::numbers::pi / 4);
        test::FinishAsyncOperation(wire);
        return started;
      },
      turn);
}

TEST_F(ZeissTest, ADamagedOrShortReplyDeliversNoShot) {
  ZeissWire wire;
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  for (const char* reply : {"$Hz 245.2810 V1 90.1530 D 123.458 201\r\n", "$Hz 245.2810 V1 90.1530 D 0.005 107\r\n",
                            "$Hz 245.2810 D 123.457 201\r\n"}) {
    wire.On(kMeasure, reply);
    CShotData refused;
    EXPECT_FALSE(iTakeShot(wire, refused)) << reply;
    EXPECT_FALSE(IsSet(refused.m_slopeDistance));
  }
}

// A line can stall on its way, as over a Bluetooth adapter: what came before the pause is part of the reply.
TEST_F(ZeissTest, AReplyThatPausesOnItsWayIsReadWhole) {
  ZeissWire wire;
  wire.On(kMeasure, "$Hz 245.2810 V1 ");
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  ASSERT_TRUE(wire.WaitFor(kMeasure));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  wire.Send("90.1530 D 123.457 201\r\n");
  test::FinishAsyncOperation(wire);
  CShotData shot;
  ASSERT_TRUE(iGetShotData(wire, shot));
  EXPECT_NEAR(shot.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, kZenith, 1e-12);
  EXPECT_NEAR(shot.m_slopeDistance, 123.457, 1e-9);
}

TEST_F(ZeissTest, TheCorrectionsAreKeptAcrossARestart) {
  ZeissWire wire(CZeiss::kManualStation, {"HColl=0.0010"});
  CShotData shot(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_horizontalAngle, kHorizontal + 10 * std::numbers::pi / 648'000, 1e-10);
}

TEST_F(ZeissTest, TheLevelReadsItsStaff) {
  ZeissWire wire(CZeiss::kLevel);
  QString reading(100, ' ');
  reading.replace(38, 7, "1.23456");
  reading.replace(53, 6, "25.000");
  wire.On("FML\r\n", reading.toLatin1() + "\r\n");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_verticalDistance, 1.23456, 1e-12);
  EXPECT_NEAR(shot.m_horizontalDistance, 25, 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, std::numbers::pi / 2 - std::atan(1.23456 / 25), 1e-12);

  // A staff held upside down to a mark overhead reads below its foot, in either layout.
  QString overhead = reading;
  overhead.replace(38, 8, "-1.23456");
  wire.On("FML\r\n", overhead.toLatin1() + "\r\n");
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_verticalDistance, -1.23456, 1e-12);
  QString overheadLong(130, ' ');
  overheadLong.replace(50, 8, "-1.234 m");
  overheadLong.replace(74, 7, "25.00 m");
  wire.On("FML\r\n", overheadLong.toLatin1() + "\r\n");
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_verticalDistance, -1.234, 1e-12);
  EXPECT_NEAR(shot.m_horizontalDistance, 25, 1e-12);

  QString unknownUnit(130, ' ');
  unknownUnit.replace(50, 5, "1.234");
  unknownUnit.replace(74, 5, "25.00");
  wire.On("FML\r\n", unknownUnit.toLatin1() + "\r\n");
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_EQ(iGetLastError(wire), InstError::ReportedByInstrument);

  // A sight distance behind the level is no reading, whatever its slope distance.
  QString behind = reading;
  behind.replace(53, 6, "-25.00");
  wire.On("FML\r\n", behind.toLatin1() + "\r\n");
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_EQ(iGetLastError(wire), InstError::NoUsableValue);

  wire.On("FML\r\n", "E323\r\n");
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_EQ(iGetLastErrorString(wire), "The staff is too dark. Light it evenly and measure again.");
}

/// Whether the shot fails with its reply named in the communications log as refused.
bool RefusesAndLogs(ZeissWire& wire, CShotData shot, const QByteArray& reply) {
  iStartCommLogging(wire);
  const bool taken = iTakeShot(wire, shot);
  iEndCommLogging(wire);
  EXPECT_FALSE(IsSet(shot.m_slopeDistance)) << reply.constData();
  return !taken && iGetLastError(wire) != InstError::None &&
         ::test::ReadFile("Logs/HVN-log.txt")
             .contains("Reply refused, it holds a value that no instrument measures: " + reply.trimmed());
}

struct DamagedReply {
  int model;
  std::uint32_t flags;
  const char* command;
  QByteArray reply;
};

class ZeissDamagedReplyTest : public ZeissTest, public testing::WithParamInterface<int> {};

QByteArray EltaLine(const char* line) {
  return ZeissChecksumLine(line).toLatin1();
}

// A value that goes on past its number is no reading: "12,5" and "12x" are not 12, "90,1530" is no 90 degrees. So
// also where the distance may be missing, and for an angle whose minutes or seconds reach 60.
TEST_P(ZeissDamagedReplyTest, AValueThatIsNotWhollyANumberRefusesTheReply) {
  const DamagedReply cases[] = {
      {CZeiss::kManualStation, kShotEverything, kMeasure, EltaLine("$Hz 245.2810 V1 90.1530 D 12,5")},
      {CZeiss::kManualStation, kShotEverything, kMeasure, EltaLine("$Hz 245.2810 V1 90.1530 D 12x")},
      {CZeiss::kManualStation, kShotAngles | kShotDistanceOptional, kAskAngles,
       EltaLine("$Hz 245.2810 V1 90.1530 D 1,5")},
      {CZeiss::kManualStation, kShotAngles, kAskAngles, EltaLine("$Hz 245.28x V1 90.1530")},
      {CZeiss::kManualStation, kShotAngles, kAskAngles, EltaLine("$Hz 245.2810 V1 90,1530")},
      {CZeiss::kSimple, kShotEverything, "FMS\r\n", "Hz 245.2810 V1 90.1530 D 12,5\r\n"},
      // A distance behind the instrument, where it failed as one without values and was named nowhere.
      {CZeiss::kManualStation, kShotEverything, kMeasure, EltaLine("$Hz 245.2810 V1 90.1530 D -123.457")},
      {CZeiss::kSimple, kShotEverything, "FMS\r\n", "Hz 245.2810 V1 90.1530 D -123.457\r\n"},
      {CZeiss::kSimple, kShotAngles, "FMW\r\n", "Hz 245.2810x V1 90.1530\r\n"},
      // A value split by a blank on the line, where its first part was read: 245 degrees 28 minutes 00 seconds.
      {CZeiss::kSimple, kShotEverything, "FMS\r\n", "Hz 245.28 10 V1 90.1530 D 123.457\r\n"},
      {CZeiss::kSimple, kShotEverything, "FMS\r\n", "Hz 245.2810 V1 90.15 30 D 123.457\r\n"},
      // So it is where the blank took the place of the digit before the point: 24 degrees, 12 m.
      {CZeiss::kSimple, kShotEverything, "FMS\r\n", "Hz 24 .2810 V1 90.1530 D 123.457\r\n"},
      {CZeiss::kSimple, kShotEverything, "FMS\r\n", "Hz 245.2810 V1 90.1530 D 12 .457\r\n"},
      // A value that lost its first digit: 0.457 m of 1.457 m, 0 degrees 15 minutes of 5 degrees 15 minutes.
      {CZeiss::kSimple, kShotEverything, "FMS\r\n", "Hz 245.2810 V1 90.1530 D .457\r\n"},
      {CZeiss::kSimple, kShotAngles, "FMW\r\n", "Hz .1530 V1 90.1530\r\n"},
      // Or by a carriage return inside the line: 2 degrees, 245 degrees, 12 m.
      {CZeiss::kSimple, kShotEverything, "FMS\r\n", "Hz 2\r45.2810 V1 90.1530 D 123.457\r\n"},
      {CZeiss::kSimple, kShotEverything, "FMS\r\n", "Hz 245\r.2810 V1 90.1530 D 123.457\r\n"},
      {CZeiss::kSimple, kShotEverything, "FMS\r\n", "Hz 245.2810 V1 90.1530 D 12\r3.457\r\n"},
      {CZeiss::kManualStation, kShotAngles, kAskAngles, EltaLine("$Hz 245.2810 V1 9 .1530")},
      {CZeiss::kManualStation, kShotAngles, kAskAngles, EltaLine("$Hz 245.2810 V1 90.15 30")},
      {4, kShotEverything, "B\r\n", "48{1}12,5;245.2810;90.1530\r\n"},
      {4, kShotEverything, "B\r\n", "48{1}123.457;245.2810x;90.1530\r\n"},
      {4, kShotAngles, "B\r\n", "33{1}245.2810;90,1530\r\n"},
      // Minutes or seconds of 60, or a turn and beyond: no circle reads them.
      {CZeiss::kManualStation, kShotAngles, kAskAngles, EltaLine("$Hz 245.6010 V1 90.1530")},
      {CZeiss::kSimple, kShotAngles, "FMW\r\n", "Hz 245.2810 V1 90.1560\r\n"},
      {CZeiss::kSimple, kShotAngles, "FMW\r\n", "Hz 360.0010 V1 90.1530\r\n"},
      {4, kShotEverything, "B\r\n", "48{1}123.457;245.6010;90.1530\r\n"},
      {4, kShotAngles, "B\r\n", "33{1}245.2810;90.1560\r\n"},
  };
  ZeissWire wire(GetParam());
  wire.On("S14\r\n", "Q\r\nA\r\n");
  wire.On("Q\r\n", "\r\n");
  for (const DamagedReply& c : cases) {
    if (c.model != GetParam()) continue;
    SCOPED_TRACE(c.reply.toStdString());
    wire.On(c.command, c.reply);
    EXPECT_TRUE(RefusesAndLogs(wire, CShotData(c.flags), c.reply));
  }
}

INSTANTIATE_TEST_SUITE_P(Models, ZeissDamagedReplyTest, testing::Values(CZeiss::kManualStation, CZeiss::kSimple, 4));

// What the instruments send is still read, with a sign, blanks after a semicolon or the value at the end of its line.
TEST_F(ZeissTest, AnOldModelReadsItsAnglesWithBlanksAroundThem) {
  ZeissWire retired(4);
  retired.On("S14\r\n", "Q\r\nA\r\n");
  retired.On("Q\r\n", "\r\n");
  retired.On("B\r\n", "33{1}245.2810; +90.1530\r\n");
  CShotData angles(kShotAngles);
  ASSERT_TRUE(iTakeShot(retired, angles));
  EXPECT_NEAR(angles.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_NEAR(angles.m_zenithAngle, kZenith, 1e-12);
}

/// A long level reply, its staff reading and sight distance each followed by its unit, and a point name before them.
QByteArray LongLevelReply(const QString& name, const QString& staff, const QString& distance) {
  QString reply(130, ' ');
  reply.replace(10, name.size(), name);
  reply.replace(50, staff.size(), staff);
  reply.replace(74, distance.size(), distance);
  return reply.toLatin1() + "\r\n";
}

// The unit of a long reading is the one that follows each value: a point named "Loft" or a code "m " elsewhere in
// the line changes nothing, and a reading whose unit cannot be told, or whose value is damaged, is refused.
TEST_F(ZeissTest, TheLevelTakesEachUnitFromItsValue) {
  struct Reading {
    const char* name;
    const char* staff;
    const char* distance;
    double staffMetres;
    double distanceMetres;
  };
  // An international foot is 0.3048 m, an inch 0.0254 m.
  ZeissWire wire(CZeiss::kLevel);
  for (const Reading& r : {Reading{"Loft ft", "1.23456 m", "25.000 m |", 1.23456, 25},
                           Reading{"m inch", "4.05036 ft", "82.021 ft", 1.234549728, 25.0000008},
                           Reading{"ft", "48.6047 inch", "984.25 inch", 1.23455938, 24.99995}}) {
    SCOPED_TRACE(r.staff);
    wire.On("FML\r\n", LongLevelReply(r.name, r.staff, r.distance));
    CShotData shot;
    ASSERT_TRUE(iTakeShot(wire, shot));
    EXPECT_NEAR(shot.m_verticalDistance, r.staffMetres, 1e-9);
    EXPECT_NEAR(shot.m_horizontalDistance, r.distanceMetres, 1e-9);
  }
  for (const QByteArray& reply :
       {LongLevelReply("Loft ft", "1.23456", "25.000"), LongLevelReply("m", "1.23456 mm", "25.000 m"),
        LongLevelReply("", "1.23456 m", "25,000 m"), LongLevelReply("", "1.23456x m", "25.000 m"),
        LongLevelReply("", " .23456 m", "25.000 m"), LongLevelReply("", "1.23456 m", "-.000 m")}) {
    SCOPED_TRACE(reply.toStdString());
    wire.On("FML\r\n", reply);
    EXPECT_TRUE(RefusesAndLogs(wire, CShotData(), reply));
    EXPECT_EQ(iGetLastError(wire), InstError::ReportedByInstrument);
  }
  // A staff reading that is no number, or one that a blank or a line end split: 1.2 m for 1.23456 m. So also one that
  // lost its first digit to a blank, a line end or a sign: 0.23456 m.
  for (const char* staff : {"1.2345x", "1.2 456", "1.2\r456", " .23456", "\r.23456", "-.23456", "+.23456"}) {
    SCOPED_TRACE(staff);
    QString shortReply(100, ' ');
    shortReply.replace(38, 7, staff);
    shortReply.replace(53, 6, "25.000");
    wire.On("FML\r\n", shortReply.toLatin1() + "\r\n");
    EXPECT_TRUE(RefusesAndLogs(wire, CShotData(), shortReply.toLatin1()));
  }

  // A line that lost a byte ahead of its values has them out of their columns: read from the columns on they would be
  // a staff reading of 0.23456 m at 5 m, in the short line and in the long one.
  QString shifted(100, ' ');
  shifted.replace(37, 7, "1.23456");
  shifted.replace(52, 6, "25.000");
  QString longShifted(130, ' ');
  longShifted.replace(49, 9, "1.23456 m");
  longShifted.replace(73, 8, "25.000 m");
  for (const QString& reply : {shifted, longShifted}) {
    SCOPED_TRACE(reply.simplified().toStdString());
    wire.On("FML\r\n", reply.toLatin1() + "\r\n");
    EXPECT_TRUE(RefusesAndLogs(wire, CShotData(), reply.toLatin1()));
  }
}

TEST_F(ZeissTest, TheRadioPasswordIsNeitherLoggedNorStoredInTheClear) {
  ZeissWire wire(CZeiss::kRobotic, {"RadioBrandZeiss=1", "ChannelNumber=9"});
  wire.Driver().StoreSettings(wire.Driver().Settings());
  const QString stored = wire.Driver().Section().GetString("RadioPassword");
  EXPECT_FALSE(stored.contains("WEKS")) << stored.toStdString();
  EXPECT_EQ(platform::OpenSecret(stored), "WEKS");
  wire.Driver().LoadSettings();
  wire.On("+++\r", "\r");
  wire.On("ATS100\r", "1 0.6\r");
  for (const char* command : {"PASS=WEKS\r", "ATS102=23\r", "ATS119=9\r", "AT$$W\r", "ATZ\r"}) wire.On(command, "OK\r");
  wire.On("ATS217=1\r", "\r");
  wire.On("ATD1\r", "\r");
  ASSERT_TRUE(iCheckOpenCom(wire));
  iStartCommLogging(wire);
  CZeiss& driver = wire.Driver();
  {
    const CInstrumentLock lock(driver);
    EXPECT_EQ(driver.ConfigureRadio(driver.Settings()), CZeiss::RadioSetup::Configured);
  }
  iEndCommLogging(wire);
  EXPECT_TRUE(wire.Received().contains("PASS=WEKS\r"));
  const QByteArray log = test::ReadFile("Logs/HVN-log.txt");
  EXPECT_TRUE(log.contains("PASS=****"));
  EXPECT_FALSE(log.contains("WEKS"));

  wire.On("ATS100\r", "2 0.6\r");
  const CInstrumentLock lock(driver);
  EXPECT_EQ(driver.ConfigureRadio(driver.Settings()), CZeiss::RadioSetup::ChannelNotAllowed);
}

TEST_F(ZeissTest, AProfileOfVersionOneHasASpareWord) {
  ZeissWire wire(CZeiss::kRobotic);
  ByteWriter older;
  for (const int value : {1, 2, 0, 2, 1, 1, 77, 300, 0, 1, 1}) older.Write<std::int32_t>(value);
  ASSERT_TRUE(iLoadInstrumentFromFile(test::WiredInstrument::kName, test::WriteFile("v1.ins", older.Bytes()), 0));
  const ZeissSettings settings = wire.Driver().Settings();
  EXPECT_EQ(settings.m_edmMode, 2);
  EXPECT_EQ(settings.m_trackMode, 2);
  EXPECT_TRUE(settings.m_motorTurning);
  EXPECT_EQ(settings.m_channel, 12) << "clamped";
  EXPECT_EQ(settings.m_radioKind, 1);

  ByteWriter newer;
  newer.Write<std::int32_t>(3);
  EXPECT_FALSE(iLoadInstrumentFromFile(test::WiredInstrument::kName, test::WriteFile("v3.ins", newer.Bytes()), 0));
  EXPECT_EQ(iGetLastError(wire), InstError::ProfileUnreadable);
}

TEST_F(ZeissTest, TheSettingsPagesFollowTheModel) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kFineLock{5030};
  constexpr ControlId kRemoteControl{5032};
  constexpr ControlId kSeparateModem{5051};
  constexpr ControlId kChannel{5034};
  ZeissWire wire(CZeiss::kRobotic);
  iEnableRemoteControl(true);
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_TRUE(surveyor.IsVisible(kFineLock));
    surveyor.Check(kRemoteControl);
    surveyor.Picture("zeiss_general");
    surveyor.Choose(kTabs, "Radio");
    EXPECT_FALSE(surveyor.IsEnabled(kChannel));
    surveyor.Check(kSeparateModem);
    EXPECT_TRUE(surveyor.IsEnabled(kChannel));
    surveyor.Type(kChannel, "13");
    surveyor.Picture("zeiss_radio");
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(wire, true, true));
}

TEST_F(ZeissTest, TheRadioPageClampsTheChannelAndAddressAndAsksBeforeItSetsUpTheModem) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kChannel{5034};
  constexpr ControlId kAddress{5036};
  constexpr ControlId kConfigure{1083};
  ZeissWire wire(CZeiss::kRobotic, {"RadioBrandZeiss=1"});
  wire.On("+++\r", "\r");
  wire.On("ATS100\r", "8 0.6\r");  // channel 12 is bit 3 of the upper channels
  for (const char* command : {"PASS=WEKS\r", "ATS102=23\r", "ATS119=12\r", "AT$$W\r", "ATZ\r"}) {
    wire.On(command, "OK\r");
  }
  wire.On("ATS217=254\r", "\r");
  wire.On("ATD1\r", "\r");
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kTabs, "Radio");
    surveyor.Type(kChannel, "13");
    surveyor.Type(kAddress, "300");
    surveyor.ExpectMessage("Set up the radio modem on channel 12?", DialogResult::Cancel);
    surveyor.Click(kConfigure);
    EXPECT_EQ(surveyor.Text(kChannel), "12");
    EXPECT_EQ(surveyor.Text(kAddress), "254");
    EXPECT_EQ(wire.Received(), "") << "nothing goes to the modem unless the surveyor agrees";

    for (const bool dropped : {false, true}) {
      // A link that dropped closed the port under the driver: the button opens it again.
      if (dropped) {
        ASSERT_TRUE(iGetInstrument()->CheckOpenCom());
        std::ignore = iGetInstrument()->Port()->Close();
      } else {
        ASSERT_FALSE(iIsPortInUse(1));
      }
      wire.ClearReceived();
      surveyor.ExpectMessage("Set up the radio modem on channel 12?", DialogResult::Ok);
      surveyor.Click(kConfigure);
      EXPECT_TRUE(wire.Received().contains("ATS119=12\rATS217=254\r")) << dropped;
      EXPECT_TRUE(wire.Received().endsWith("AT$$W\rATZ\r")) << dropped;
      EXPECT_FALSE(iIsPortInUse(1)) << dropped << ": a port opened for the set-up alone is given back after it";
    }
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(wire, true, true));
}

struct RadioSetupFailure {
  const char* modem;  ///< The modem's answers, "command>answer" separated by '|'.
  const char* lastSent;
  bool refusedChannel;
  int errorSounds;
  int successSounds;
};

class ZeissRadioSetupTest : public ZeissTest, public testing::WithParamInterface<RadioSetupFailure> {};

// The set-up stops at the first step that the modem leaves unanswered, and tells a channel that the modem does not
// offer; only a modem that confirms its restart sounds success.
TEST_P(ZeissRadioSetupTest, TheModemsAnswersDecideHowItEnds) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kChannel{5034};
  constexpr ControlId kConfigure{1083};
  ZeissWire wire(CZeiss::kRobotic, {"RadioBrandZeiss=1"});
  for (const QString& answer : QString(GetParam().modem).split('|')) {
    const QStringList parts = answer.split('>');
    wire.On((parts[0] + '\r').toLatin1(), parts.value(1).toLatin1());
  }
  const test::SoundRecorder sounds;
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kTabs, "Radio");
    surveyor.Type(kChannel, "3");
    surveyor.ExpectMessage("Set up the radio modem on channel 3?", DialogResult::Ok);
    if (GetParam().refusedChannel) surveyor.ExpectMessage(LoadResourceString(TextId{1310}));
    surveyor.Click(kConfigure);
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(wire, true, true));
  EXPECT_TRUE(wire.Received().endsWith(GetParam().lastSent)) << wire.Received().toStdString();
  EXPECT_EQ(sounds.Count(FeedbackSound::Error), GetParam().errorSounds);
  EXPECT_EQ(sounds.Count(FeedbackSound::Success), GetParam().successSounds);
}

INSTANTIATE_TEST_SUITE_P(
    Zeiss, ZeissRadioSetupTest,
    testing::Values(RadioSetupFailure{"+++>", "+++\r", false, 1, 0},
                    RadioSetupFailure{"+++>\r|ATS101>255 0.", "ATS101\r", false, 1, 0},
                    // Channel 3 is bit 4 of the lower channels.
                    RadioSetupFailure{"+++>\r|ATS101>251 0.6\r", "ATS101\r", true, 1, 0},
                    // A mask that is not wholly a number is no mask, its leading 4 allowing channel 3.
                    RadioSetupFailure{"+++>\r|ATS101>4x 0.6\r", "ATS101\r", false, 1, 0},
                    RadioSetupFailure{"+++>\r|ATS101>-4 0.6\r", "ATS101\r", false, 1, 0},
                    RadioSetupFailure{"+++>\r|ATS101>4 0.6\r|PASS=WEKS>OK\r|ATS102=23>OK\r|ATS119=3>OK\r|"
                                      "ATS217=1>\r|ATD1>\r|AT$$W>OK\r|ATZ>",
                                      "AT$$W\rATZ\r", false, 0, 0},
                    RadioSetupFailure{"+++>\r|ATS101>4 0.6\r|PASS=WEKS>OK\r|ATS102=23>OK\r|ATS119=3>OK\r|"
                                      "ATS217=1>\r|ATD1>\r|AT$$W>OK\r|ATZ>OK\r",
                                      "AT$$W\rATZ\r", false, 0, 1},
                    // The mask is the number that starts the reply, whatever white space ends it.
                    RadioSetupFailure{"+++>\r|ATS101>4\r\n0.6\r|PASS=WEKS>OK\r|ATS102=23>OK\r|ATS119=3>OK\r|"
                                      "ATS217=1>\r|ATD1>\r|AT$$W>OK\r|ATZ>OK\r",
                                      "AT$$W\rATZ\r", false, 0, 1}));

struct LateReply {
  int model;
  QByteArray request;
  QByteArray late;
  QByteArray answer;
};

class ZeissLateReplyTest : public ZeissTest, public testing::WithParamInterface<LateReply> {};

// A reply that comes after its shot has failed answers no request: the next shot reads its own answer, where it would
// take the late one and store the point with the angles of the shot before.
TEST_P(ZeissLateReplyTest, AReplyThatComesAfterItsShotFailedIsNotTakenForTheNext) {
  const LateReply& c = GetParam();
  ZeissWire wire(c.model);
  wire.On(c.request, {});
  CShotData failed(kShotAngles);
  ASSERT_FALSE(iTakeShot(wire, failed));
  wire.Send(c.late);
  // In real time, for the late reply to be on the line before the next shot.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  wire.On(c.request, c.answer);
  CShotData angles(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, angles));
  EXPECT_NEAR(angles.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_NEAR(angles.m_zenithAngle, kZenith, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Models, ZeissLateReplyTest,
    testing::Values(LateReply{CZeiss::kManualStation, kAskAngles,
                              ZeissChecksumLine("$Hz 100.0000 V1 80.0000").toLatin1(), kAngles},
                    LateReply{CZeiss::kSimple, "FMW\r\n", "Hz 100.0000 V1 80.0000\r\n", "Hz 245.2810 V1 90.1530\r\n"},
                    LateReply{2, "FW1\r\n", QByteArray("A Hz 100.0000 V1 80.0000").leftJustified(78, ' ') + "\r\n",
                              QByteArray("A Hz 245.2810 V1 90.1530").leftJustified(78, ' ') + "\r\n"}));

TEST_F(ZeissTest, AnOldModelStillMeasuresWhenItsFileNamesIt) {
  ZeissWire wire(4);
  wire.On("S14\r\n", "Q\r\nA\r\n");
  wire.On("B\r\n", "48{1}123.457;245.2810;90.1530\r\n");
  wire.On("Q\r\n", "\r\n");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_slopeDistance, 123.457, 1e-9);
  EXPECT_NEAR(shot.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_EQ(wire.Received(), "S14\r\nB\r\nQ\r\n");

  wire.On("B\r\n", "33{1}245.2810\r\n");
  CShotData angles(kShotAngles);
  EXPECT_FALSE(iTakeShot(wire, angles)) << "the zenith angle is missing";
}

TEST_F(ZeissTest, AnOldModelThatLeavesItsFirstRequestUnansweredIsAskedAgain) {
  ZeissWire wire(2);
  const QByteArray answer = QByteArray("A Hz 245.2810 V1 90.1530").leftJustified(78, ' ') + "\r\n";
  wire.Once("FW1\r\n", {});
  wire.On("FW1\r\n", answer);
  CShotData angles(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, angles));
  EXPECT_NEAR(angles.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_NEAR(angles.m_zenithAngle, kZenith, 1e-12);
  ASSERT_TRUE(wire.WaitFor("Z\r\n"));
  EXPECT_EQ(wire.Received(), "FW1\r\nFW1\r\nZ\r\n");

  // Unanswered again, the rest of the reply is asked for and waited for once more before the shot fails.
  wire.On("FW1\r\n", {});
  wire.ClearReceived();
  EXPECT_FALSE(iTakeShot(wire, angles));
  ASSERT_TRUE(wire.WaitFor("B\r\n"));
  EXPECT_EQ(wire.Received(), "FW1\r\nFW1\r\nB\r\n");
}

// A reply whose end never comes is no answer, however much of it came: the request goes again.
TEST_F(ZeissTest, AnOldModelsReplyCutShortIsAskedForAgain) {
  ZeissWire wire(2);
  wire.Once("FW1\r\n", "A Hz 245.28");
  wire.On("FW1\r\n", QByteArray("A Hz 245.2810 V1 90.1530").leftJustified(78, ' ') + "\r\n");
  CShotData angles(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, angles));
  EXPECT_NEAR(angles.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_NEAR(angles.m_zenithAngle, kZenith, 1e-12);
  EXPECT_TRUE(wire.Received().startsWith("FW1\r\nFW1\r\n"));
}

// Cancelled while it waits for the request asked again, the shot ends there: the rest of the reply is not asked for.
TEST_F(ZeissTest, ACancelWhileAnOldModelIsAskedAgainAsksForNothingMore) {
  // In real time the wait asked again lasts 3 s, ample to cancel it in.
  const test::FastClock realTime(1);
  ZeissWire wire(2);
  wire.Once("FW1\r\n", "E\r\n");
  wire.On("FW1\r\n", {});
  ASSERT_TRUE(iShotAsync(wire, kShotAngles));
  ASSERT_TRUE(wire.WaitFor("FW1\r\nFW1\r\n"));
  iCancelWait(wire);
  test::FinishAsyncOperation(wire);
  CShotData shot;
  EXPECT_FALSE(iGetShotData(wire, shot));
  EXPECT_EQ(wire.Received(), "FW1\r\nFW1\r\n");
}

/// A radio frame as the modem's manual lays it out; none of these lines needs stuffing.
QByteArray Frame(const QByteArray& payload) {
  return QByteArray("\xAA\x44\x11\x00\x4B\x00\x00", 7) + char(payload.size()) + QByteArray(3, '\0') + payload;
}

/// A robotic instrument by radio that takes the settings of a first shot, and stands level, locked and charged.
void AnswerTheFirstShotsQuestions(test::WiredInstrument& wire) {
  for (const char* command : {kCoarse, "$DFLCK0 216\r\n", "$DTRK1 170\r\n", "$STDISTON 188\r\n"}) {
    wire.On(Frame(command), Frame(kAnswer));
  }
  wire.On(Frame("$GLEVSTAT 174\r\n"), Frame("$LevStat1\r\n"));
  wire.On(Frame("$GTRKSTATUS 096\r\n"), Frame("$S11\r\n"));
  wire.On(Frame("$GBATT0 230\r\n"), Frame("$Battery 75\r\n"));
}

/// The same instrument worked by remote control, which measures when asked.
void AnswerRemoteShots(test::WiredInstrument& wire) {
  iEnableRemoteControl(true);
  AnswerTheFirstShotsQuestions(wire);
  wire.On(Frame(kMeasure), Frame(kShot));
}

TEST_F(ZeissTest, ARemoteShotGoesByRadio) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  AnswerRemoteShots(wire);

  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_NEAR(shot.m_slopeDistance, 123.457, 1e-9);
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Locked);
  EXPECT_EQ(iGetBatteryStatus(wire), "Battery:  75 %");
  EXPECT_EQ(iGetLinkStatus(wire), "Radio link good");
  EXPECT_EQ(iGetCaps(wire, InstCaps::DefaultBaudRate), 19'200u);
}

// Over a day's occasions the settings go once for each: the first shot, a change of target and the settings screen's
// OK each send them, and the shot after them does not send them again.
TEST_F(ZeissTest, ARemoteInstrumentIsSentItsSettingsOnceOnEachOccasion) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  iEnableRemoteControl(true);
  AnswerTheFirstShotsQuestions(wire);
  wire.On(Frame(kMeasure), Frame(kShot));
  // Each sending of the settings holds one line of the track mode.
  EXPECT_EQ(test::SendingsOverADay(wire, Frame("$DPOSLT0 074\r\n")), (std::vector<qsizetype>{1, 1, 0, 1, 0}));
}

// A frame is read to its own end: the radio may hand over the next one with it, here the measurement that follows
// the instrument's answer to the command.
TEST_F(ZeissTest, ARadioFrameThatComesWithTheNextLeavesItToBeRead) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  iEnableRemoteControl(true);
  AnswerTheFirstShotsQuestions(wire);
  wire.On(Frame(kMeasure), Frame(kAnswer) + Frame(kShot));

  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_slopeDistance, 123.457, 1e-9);
  EXPECT_EQ(wire.Received().count(Frame(kMeasure)), 1) << "measured at the first command";
}

// A radio that keeps handing over frames that are not the answer, as while the instrument streams its tracking, does
// not keep the shot waiting past its time.
TEST_F(ZeissTest, ARemoteWaitEndsInTimeWhileOtherFramesKeepComing) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  iEnableRemoteControl(true);
  AnswerTheFirstShotsQuestions(wire);
  wire.On(Frame(kMeasure), {});
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  ASSERT_TRUE(wire.WaitFor(Frame(kMeasure)));
  wire.Stream(Frame(kAnswer));
  const bool ended = test::Eventually([&] { return !iWaitingForAsyncOp(wire); });
  wire.Stream({});
  if (!ended) {
    iCancelWait(wire);
    test::FinishAsyncOperation(wire);
  }
  EXPECT_TRUE(ended) << "the shot still waits";
  CShotData shot;
  EXPECT_FALSE(iGetShotData(wire, shot));
}

// The silence is watched on the link it was heard over: a Zeiss worked by radio that is put away while its radio keeps
// silent and taken up again, connected again by a routine, or whose radio's cable is pulled and plugged back in, is
// not taken to have lost its link at the first request that goes unanswered, only once it has kept silent for eight
// seconds on the new link.
class ZeissSilence : public ZeissTest, public testing::WithParamInterface<test::ComeBack> {};

TEST_P(ZeissSilence, BeforeTheLinkWentDoesNotCountOnTheNewOne) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  iEnableRemoteControl(true);
  const auto unansweredRequest = [&] {
    iSendSettingsToInstrument(wire);
    return iGetLastError(wire);
  };
  ASSERT_NE(unansweredRequest(), InstError::LinkLost);
  Clock::Sleep(std::chrono::seconds(20));
  ASSERT_NO_FATAL_FAILURE(test::GoAndComeBack(wire, GetParam()));
  EXPECT_NE(unansweredRequest(), InstError::LinkLost) << "the silence before counted on the new link";
  EXPECT_EQ(unansweredRequest(), InstError::LinkLost)
      << "a link silent for longer than eight seconds was not taken as lost";
  iEnableRemoteControl(false);
}

INSTANTIATE_TEST_SUITE_P(Occasions, ZeissSilence,
                         testing::Values(test::ComeBack::ConnectedAgain, test::ComeBack::PutAway,
                                         test::ComeBack::CablePulled),
                         [](const testing::TestParamInfo<test::ComeBack>& info) {
                           return test::ComeBackName(info.param);
                         });

// The settings that the first shot sends set distance tracking as that shot wants it: off for angles, without
// switching it on first.
TEST_F(ZeissTest, ARemoteShotOfAnglesSendsTheSettingsWithDistanceTrackingOff) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  iEnableRemoteControl(true);
  const QByteArray trackingOff = Frame(ZeissChecksumLine("$STDISTOFF").toLatin1());
  for (const QByteArray& command : {Frame(kCoarse), Frame("$DFLCK0 216\r\n"), Frame("$DTRK1 170\r\n"), trackingOff}) {
    wire.On(command, Frame(kAnswer));
  }
  wire.On(Frame("$GLEVSTAT 174\r\n"), Frame("$LevStat1\r\n"));
  wire.On(Frame("$GTRKSTATUS 096\r\n"), Frame("$S11\r\n"));
  wire.On(Frame("$GBATT0 230\r\n"), Frame("$Battery 75\r\n"));
  wire.On(Frame(kAskAngles), Frame(kAngles));

  CShotData angles(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, angles));
  EXPECT_NEAR(angles.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_EQ(wire.Received().count(trackingOff), 1);
  EXPECT_FALSE(wire.Received().contains(Frame("$STDISTON 188\r\n")));
}

// By radio the settings leave the modem whether or not the instrument hears them: one whose link dropped as they went,
// so that nothing answered them, is sent them again with the next shot, where they were taken for sent and its units
// and track mode never reached it. One that answers them, even with a refusal, has heard them.
TEST_F(ZeissTest, RemoteSettingsThatNothingAnsweredGoAgainWithTheNextShot) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  iEnableRemoteControl(true);
  const QByteArray fineLock = Frame("$DFLCK0 216\r\n");
  const QByteArray units = Frame("$SDDUM 193\r\n");
  wire.On(Frame(kCoarse), Frame(kAnswer));
  for (const char* command : {"$DTRK1", "$STDISTOFF"})
    wire.On(Frame(ZeissChecksumLine(command).toLatin1()), Frame(kAnswer));
  wire.On(Frame("$GLEVSTAT 174\r\n"), Frame("$LevStat1\r\n"));
  wire.On(Frame("$GTRKSTATUS 096\r\n"), Frame("$S10\r\n"));
  wire.On(Frame("$GBATT0 230\r\n"), Frame("$Battery 75\r\n"));
  wire.On(Frame(kAskAngles), Frame(kAngles));
  const auto nextShotSendsTheSettings = [&] {
    wire.ClearReceived();
    CShotData angles(kShotAngles);
    EXPECT_TRUE(iTakeShot(wire, angles));
    return wire.Received().contains(units);
  };

  ASSERT_TRUE(nextShotSendsTheSettings());
  ASSERT_FALSE(wire.Received().contains(Frame("$DTRK1 170\r\n"))) << "the fine lock went unanswered";
  EXPECT_TRUE(nextShotSendsTheSettings()) << "unanswered, they go again";

  wire.On(fineLock, Frame(ZeissChecksumLine("$E01").toLatin1()));
  EXPECT_TRUE(nextShotSendsTheSettings());
  EXPECT_FALSE(nextShotSendsTheSettings()) << "a refusal is an answer";
  iEnableRemoteControl(false);
}

// The track mode goes after the fine lock, sent twice, was answered once: the radio link dropping then, nothing answers
// the rest, and the track mode goes again with the next shot, where it was taken for sent and the instrument tracked
// as before.
TEST_F(ZeissTest, ARemoteTrackModeThatNothingAnsweredGoesAgainWithTheNextShot) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  iEnableRemoteControl(true);
  AnswerTheFirstShotsQuestions(wire);
  wire.On(Frame(ZeissChecksumLine("$STDISTOFF").toLatin1()), Frame(kAnswer));
  wire.On(Frame(kAskAngles), Frame(kAngles));
  const QByteArray fineLock = Frame("$DFLCK0 216\r\n");
  const QByteArray trackMode = Frame("$DTRK1 170\r\n");
  wire.On(fineLock, QByteArray());
  wire.Once(fineLock, Frame(kAnswer));
  const auto nextShotSendsTheTrackMode = [&] {
    wire.ClearReceived();
    CShotData angles(kShotAngles);
    EXPECT_TRUE(iTakeShot(wire, angles));
    return wire.Received().contains(trackMode);
  };

  wire.On(trackMode, QByteArray());
  ASSERT_TRUE(nextShotSendsTheTrackMode());
  wire.On(fineLock, Frame(kAnswer));
  wire.On(trackMode, Frame(kAnswer));
  EXPECT_TRUE(nextShotSendsTheTrackMode()) << "unanswered, it goes again";
  EXPECT_FALSE(nextShotSendsTheTrackMode()) << "answered, it has gone";
  iEnableRemoteControl(false);
}

// A change of distance tracking cut off on its way is sent with the next shot once the link is back, where the
// instrument was taken to track as asked and went on measuring distances for angle shots: one that could not leave
// the port, its cable pulled, and one that left the modem as the radio link dropped, so that nothing answered it.
class ZeissTrackingChangeCut : public ZeissTest, public testing::WithParamInterface<bool> {};

TEST_P(ZeissTrackingChangeCut, ADistanceTrackingChangeCutOffOnItsWayIsSentOnceTheLinkIsBack) {
  const bool unplugged = GetParam();
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  iEnableRemoteControl(true);
  AnswerTheFirstShotsQuestions(wire);
  wire.On(Frame("$GTRKSTATUS 096\r\n"), Frame("$S10\r\n"));
  wire.On(Frame(kMeasure), Frame(kShot));
  const QByteArray trackingOff = Frame(ZeissChecksumLine("$STDISTOFF").toLatin1());
  const auto answer = [&](bool answered) {
    wire.On(trackingOff, answered ? Frame(kAnswer) : QByteArray());
    wire.On(Frame(kAskAngles), answered ? Frame(kAngles) : QByteArray());
  };
  answer(true);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));

  unplugged ? wire.Unplug() : answer(false);
  CShotData cut(kShotAngles);
  EXPECT_FALSE(iTakeShot(wire, cut));
  unplugged ? wire.PlugBackIn() : answer(true);
  wire.ClearReceived();
  CShotData angles(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, angles));
  EXPECT_EQ(wire.Received().count(trackingOff), 1) << wire.Received().toStdString();
  iEnableRemoteControl(false);
}

INSTANTIATE_TEST_SUITE_P(Cuts, ZeissTrackingChangeCut, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
  return info.param ? "CablePulled" : "RadioDropped";
});

TEST_F(ZeissTest, ARemoteInstrumentOutOfLevelSaysSoWithItsLockAndASearchThatFindsThePrismStartsTracking) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  iEnableRemoteControl(true);
  for (const char* command : {kCoarse, "$DFLCK0 216\r\n", "$DTRK1 170\r\n", "$STDISTON 188\r\n"}) {
    wire.On(Frame(command), Frame(kAnswer));
  }
  wire.On(Frame("$GLEVSTAT 174\r\n"), Frame("$LevStat0\r\n"));
  wire.On(Frame("$GTRKSTATUS 096\r\n"), Frame("$S11\r\n"));
  wire.On(Frame("$GBATT0 230\r\n"), Frame("$Battery 75\r\n"));
  wire.On(Frame(kMeasure), Frame(kShot));
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_EQ(iGetStatus(wire), "Out of level, locked");
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Locked);

  // Stopped, it is no longer locked: the search is sent, and the prism it finds is tracked. The search takes its time,
  // and the instrument says what it found when it is done, which here is said until the driver acts on it.
  wire.On(Frame("$GTRKSTATUS 096\r\n"), Frame("$S10\r\n"));
  wire.On(Frame(ZeissChecksumLine("$STDISTOFF").toLatin1()), Frame(kAnswer));
  wire.On(Frame(ZeissChecksumLine("$DTRKOFF").toLatin1()), Frame(ZeissChecksumLine("$S01").toLatin1()));
  ASSERT_TRUE(iStop(wire));
  const QByteArray fineLock = Frame(ZeissChecksumLine("$DFLCK").toLatin1());
  wire.On(fineLock, Frame(kAnswer));
  wire.On(Frame(ZeissChecksumLine("$DTRKON").toLatin1()), Frame(kAnswer));
  ASSERT_TRUE(iSearch(wire, 0));
  ASSERT_TRUE(wire.WaitFor(Frame(ZeissChecksumLine("$DQLK0").toLatin1())));
  EXPECT_TRUE(test::Eventually([&] {
    if (wire.Received().contains(fineLock)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    wire.Send(Frame(ZeissChecksumLine("$S05").toLatin1()));
    return false;
  })) << "a prism found is locked on finely";
  test::FinishAsyncOperation(wire);
  CShotData searched;
  EXPECT_TRUE(iGetShotData(wire, searched));
  EXPECT_TRUE(wire.Received().endsWith(Frame(ZeissChecksumLine("$DTRKON").toLatin1()))) << "and tracked";
}

// A screen sends a target type or a stakeout while a search runs, and the surveyor has just cancelled the search: the
// port check that the screen's command made before it waited for the instrument wiped the cancel, and the search
// waited out its 30 s for the instrument to say what it found. The cancel now ends it, and the next search runs.
TEST_F(ZeissTest, ACancelledSearchEndsAtOnceThoughAScreenSendsSomethingBesideIt) {
  const std::pair<const char*, std::function<void(InstrumentHandle)>> besideTheSearch[] = {
      {"a target type", [](InstrumentHandle wire) { std::ignore = iSetEdmType(wire, TargetTypes::Prism); }},
      {"a stakeout", [](InstrumentHandle wire) { std::ignore = iSendStakeoutData(wire, CStakeoutData()); }},
  };
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  AnswerRemoteShots(wire);
  wire.On(Frame("$GTRKSTATUS 096\r\n"), Frame("$S10\r\n"));  // not locked, so a search searches
  const QByteArray search = Frame(ZeissChecksumLine("$DQLK0").toLatin1());
  std::optional<test::FastClock> clockForTheWait;
  for (const auto& [name, send] : besideTheSearch) {
    // The search looks for a cancel every 50 ms of the program's clock: in real time, so that the screen's command
    // comes between two looks.
    clockForTheWait.emplace(1);
    wire.ClearReceived();
    ASSERT_TRUE(iSearch(wire, 0)) << name;
    ASSERT_TRUE(wire.WaitFor(search)) << name << ": the search never started";
    const Clock::time_point cancelled = Clock::now();
    std::ignore = iCancelWait(wire);
    std::jthread screen([&send, &wire] { send(wire); });
    test::FinishAsyncOperation(wire);
    EXPECT_LT(Clock::now() - cancelled, std::chrono::seconds(5)) << name << ": the search waited out its time";
    clockForTheWait.emplace(20);
    screen.join();
    CShotData outcome;
    EXPECT_FALSE(iGetShotData(wire, outcome)) << name;
  }

  const QByteArray fineLock = Frame(ZeissChecksumLine("$DFLCK").toLatin1());
  wire.On(fineLock, Frame(kAnswer));
  wire.On(Frame(ZeissChecksumLine("$DTRKON").toLatin1()), Frame(kAnswer));
  wire.ClearReceived();
  ASSERT_TRUE(iSearch(wire, 0));
  ASSERT_TRUE(wire.WaitFor(search));
  // The instrument says what it found once it is done; it is said until the driver acts on it.
  EXPECT_TRUE(test::Eventually([&] {
    if (wire.Received().contains(fineLock)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    wire.Send(Frame(ZeissChecksumLine("$S05").toLatin1()));
    return false;
  })) << "the search after the cancelled ones was not carried out";
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome)) << "the search after the cancelled ones found the prism";
  iEnableRemoteControl(false);
}

/// A robotic instrument by remote control that holds the prism, and whose cable is pulled: the next shot fails and
/// finds the port closed.
void HoldThePrismAndPullTheCable(ZeissWire& wire) {
  iEnableRemoteControl(true);
  wire.On(Frame("$GLEVSTAT 174\r\n"), Frame("$LevStat1\r\n"));
  wire.On(Frame("$GTRKSTATUS 096\r\n"), Frame("$S11\r\n"));
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  test::FinishAsyncOperation(wire);
  ASSERT_TRUE(iGetAutoLockStatus(wire));

  wire.Unplug();
  ASSERT_TRUE(iShotAsync(wire, kShotAngles));
  test::FinishAsyncOperation(wire);
  ASSERT_FALSE(wire.Driver().IsPortOpen()) << "the failed shot found the port closed";
}

/// Once the cable is back in, a search goes to the instrument.
void ExpectTheSearchSentOnceTheCableIsBack(ZeissWire& wire) {
  wire.PlugBackIn();
  wire.ClearReceived();
  ASSERT_TRUE(iSearch(wire, 0));
  EXPECT_TRUE(wire.WaitFor(Frame(ZeissChecksumLine("$DQLK0").toLatin1()))) << "the search is sent";
  iCancelWait(wire);
  test::FinishAsyncOperation(wire);
  iEnableRemoteControl(false);
}

// A lock read before the cable came out is not the instrument's lock once nothing can be read from it, nor the lock
// that a search, once the cable is back, finds held without searching: the prism may have moved meanwhile.
TEST_F(ZeissTest, ALockReadBeforeTheCableIsPulledIsNoLongerTakenAsHeld) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  HoldThePrismAndPullTheCable(wire);
  (void)iGetStatus(wire);
  EXPECT_FALSE(iGetAutoLockStatus(wire));
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Undetermined);
  EXPECT_EQ(iGetStatus(wire), QString()) << "nor does the status still say it is locked";
  ExpectTheSearchSentOnceTheCableIsBack(wire);
}

// So also where no status was read while the cable was out, as when a routine's shot failed and the surveyor searches
// at once.
TEST_F(ZeissTest, ASearchOnceTheCableIsBackInIsSentThoughNoStatusWasReadMeanwhile) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  HoldThePrismAndPullTheCable(wire);
  ExpectTheSearchSentOnceTheCableIsBack(wire);
}

// Nor does the status still say locked once the cable is back in, before the instrument was read again.
TEST_F(ZeissTest, TheStatusOnceTheCableIsBackInNoLongerSaysLocked) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  HoldThePrismAndPullTheCable(wire);
  wire.PlugBackIn();
  ASSERT_TRUE(iCheckOpenCom(wire));
  EXPECT_EQ(iGetStatus(wire), QString());
  iEnableRemoteControl(false);
}

/// Tries `shotsWhileOut` shots while the cable is out, plugs it back in, and waits for the lock: the level, read as
/// out of level before, is asked again.
void ExpectTheLevelAskedAgainOnceTheCableIsBack(int shotsWhileOut) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  iEnableRemoteControl(true);
  wire.On(Frame("$GLEVSTAT 174\r\n"), Frame("$LevStat0\r\n"));
  wire.On(Frame("$GTRKSTATUS 096\r\n"), Frame("$S11\r\n"));
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  test::FinishAsyncOperation(wire);
  ASSERT_EQ(iGetStatusMsgData(wire).GetStatusData_Status(), "Out of level, locked");

  wire.Unplug();
  for (int shot = 0; shot < shotsWhileOut; ++shot) {
    ASSERT_TRUE(iShotAsync(wire, kShotAngles));
    test::FinishAsyncOperation(wire);
    ASSERT_FALSE(wire.Driver().IsPortOpen());
  }
  wire.On(Frame("$GLEVSTAT 174\r\n"), Frame("$LevStat1\r\n"));
  wire.ClearReceived();
  wire.PlugBackIn();
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  test::FinishAsyncOperation(wire);
  // The status tells the level asked again; when it was asked depends on the worker's own status reads, which may
  // come as the cable goes back in, before the lock wait.
  EXPECT_EQ(iGetStatusMsgData(wire).GetStatusData_Status(), "Locked");
  iEnableRemoteControl(false);
}

// Nor is a level read before the cable came out still believed once it is back: the instrument, levelled while it
// was away, is asked again, where its status said out of level for up to a minute.
TEST_F(ZeissTest, TheLevelOnceTheCableIsBackInIsAskedAgain) {
  ExpectTheLevelAskedAgainOnceTheCableIsBack(1);
}

// So also after a second shot tried while the cable was still out, which found no port to open, and so none that had
// closed once the cable was back.
TEST_F(ZeissTest, TheLevelIsAskedAgainThoughAShotWasTriedTwiceWhileTheCableWasOut) {
  ExpectTheLevelAskedAgainOnceTheCableIsBack(2);
}

// And where no shot was tried while the cable was out, the port that hung up meanwhile still taken as open.
TEST_F(ZeissTest, TheLevelIsAskedAgainThoughNoShotWasTriedWhileTheCableWasOut) {
  ExpectTheLevelAskedAgainOnceTheCableIsBack(0);
}

// A reconnection made on the surveyor's side, as a routine connecting or the settings screen's OK makes it, beside
// the shots that another thread takes, as a scan takes them: what it leaves in doubt, the lock, level, battery and
// status read before and the settings sent, is forgotten by the next shot under the instrument lock, not beside the
// one under way, and the shots go on with the settings sent again and the status and battery then read.
TEST_F(ZeissTest, AReconnectionBesideShotsOnAnotherThreadIsTakenUpByTheNextShot) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  iEnableRemoteControl(true);
  AnswerTheFirstShotsQuestions(wire);
  wire.On(Frame(kMeasure), Frame(kShot));
  test::ShotsOnAnotherThread scan(wire);
  ASSERT_TRUE(scan.Go(1));
  // Each reconnection is left alone while a few shots go, with nothing else asked of the instrument meanwhile that
  // would order the two threads' steps.
  for (const bool showProgress : {false, true, false}) {
    wire.ClearReceived();
    ASSERT_TRUE(iSmartConnect(wire, showProgress));
    ASSERT_TRUE(scan.Go(3));
    EXPECT_TRUE(wire.Received().contains(Frame("$DPOSLT0 074\r\n"))) << "the settings go again";
    EXPECT_TRUE(wire.Received().contains(Frame("$GBATT0 230\r\n"))) << "the battery is asked again";
  }
  // The status is read at its own interval, and says the lock again once it has been.
  EXPECT_TRUE(test::Eventually([&] { return iGetStatusMsgData(wire).GetStatusData_Status() == "Locked"; }));
  scan.Stop();
  EXPECT_EQ(scan.Failed(), 0);
  EXPECT_EQ(iGetStatusMsgData(wire).GetStatusData_BatteryStatus(), "Battery:  75 %");
  iEnableRemoteControl(false);
}

// A setting stored beside the shots that another thread takes, as the settings screen's OK stores it while a scan
// goes on, is taken up by the next shot under the instrument lock, not marked beside a shot that may be sending the
// settings before: the fine lock chosen each time reaches the instrument with the shots that follow.
TEST_F(ZeissTest, ASettingStoredBesideShotsOnAnotherThreadGoesWithTheNextShot) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  iEnableRemoteControl(true);
  AnswerTheFirstShotsQuestions(wire);
  wire.On(Frame(ZeissChecksumLine("$DFLCK1").toLatin1()), Frame(kAnswer));
  wire.On(Frame(kMeasure), Frame(kShot));
  test::ShotsOnAnotherThread scan(wire);
  ASSERT_TRUE(scan.Go(1));
  // The first entry, 0, switches the fine lock on.
  for (const int fineLock : {0, 1, 0}) {
    wire.ClearReceived();
    ZeissSettings settings = wire.Driver().Settings();
    settings.m_fineLock = fineLock;
    wire.Driver().StoreSettings(settings);
    ASSERT_TRUE(scan.Go(3));
    EXPECT_TRUE(wire.Received().contains(Frame(ZeissChecksumLine(fineLock == 0 ? "$DFLCK1" : "$DFLCK0").toLatin1())))
        << fineLock;
  }
  scan.Stop();
  iEnableRemoteControl(false);
}

// Nor is a battery read before the instrument was connected again, put away and taken up, or before its cable was
// pulled, the battery it has now: another may have been put in meanwhile. It is no longer shown once that is found, and
// the next shot asks for it, where the old reading stood until then, or for up to an hour on the manual station.
struct ZeissBatteryModel {
  const char* name;
  int model;
  QStringList settings;
  bool byRadio;
};

void PrintTo(const ZeissBatteryModel& kind, std::ostream* out) {
  *out << kind.name;
}

class ZeissBatteryComeBack : public ZeissTest,
                             public testing::WithParamInterface<std::tuple<ZeissBatteryModel, test::ComeBack>> {};

TEST_P(ZeissBatteryComeBack, TheNextShotAsksForTheBatteryAgain) {
  const auto& [kind, occasion] = GetParam();
  const auto framed = [&](const QByteArray& line) { return kind.byRadio ? Frame(line) : line; };
  const QByteArray battery = framed("$GBATT0 230\r\n");
  ZeissWire wire(kind.model, kind.settings);
  iEnableRemoteControl(kind.byRadio);
  if (kind.byRadio) {
    AnswerTheFirstShotsQuestions(wire);
    wire.On(Frame(kMeasure), Frame(kShot));
  }
  wire.On(battery, framed("$Battery 75\r\n"));
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ASSERT_EQ(iGetBatteryStatus(wire), "Battery:  75 %");

  wire.On(battery, framed("$Battery 40\r\n"));
  ASSERT_NO_FATAL_FAILURE(test::GoAndComeBack(wire, occasion));
  EXPECT_EQ(iGetBatteryStatus(wire), "") << "the battery read before is still shown";
  wire.ClearReceived();
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_TRUE(wire.Received().contains(battery));
  EXPECT_EQ(iGetBatteryStatus(wire), "Battery:  40 %");
  iEnableRemoteControl(false);
}

INSTANTIATE_TEST_SUITE_P(
    Occasions, ZeissBatteryComeBack,
    testing::Combine(testing::Values(ZeissBatteryModel{"Robotic", CZeiss::kRobotic, {"RemoteControl=1"}, true},
                                     ZeissBatteryModel{"ManualStation", CZeiss::kManualStation, {}, false}),
                     testing::Values(test::ComeBack::ConnectedAgain, test::ComeBack::PutAway,
                                     test::ComeBack::CablePulled)),
    [](const auto& info) { return std::get<0>(info.param).name + test::ComeBackName(std::get<1>(info.param)); });

// The live screens, as the remote control, read the status without taking it, so that the status read last waits to
// be shown again. Once the instrument has gone and come back, or its radio link was lost and found again, that is its
// status from before, perhaps with the prism lost since: the next status read says what it says now. Without an
// occasion the radio link is lost.
class ZeissStatusComeBack : public ZeissTest, public testing::WithParamInterface<std::optional<test::ComeBack>> {};

TEST_P(ZeissStatusComeBack, TheNextShotShowsTheStatusAskedAgain) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  AnswerRemoteShots(wire);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ASSERT_EQ(iGetStatusContinuous(wire).m_status, "Locked");

  const QByteArray askTracking = Frame("$GTRKSTATUS 096\r\n");
  wire.On(askTracking, Frame("$S10\r\n"));
  if (const std::optional<test::ComeBack> occasion = GetParam()) {
    ASSERT_NO_FATAL_FAILURE(test::GoAndComeBack(wire, *occasion));
  } else {
    wire.On(Frame(kMeasure), {});
    ASSERT_FALSE(iTakeShot(wire, shot));
    ASSERT_EQ(iGetLastError(wire), InstError::LinkLost);
    ASSERT_TRUE(iRadioWait(wire));
    test::FinishAsyncOperation(wire);
    wire.On(Frame(kMeasure), Frame(kShot));
  }
  // Past the time for which a status read stands.
  Clock::Sleep(std::chrono::seconds(6));
  wire.ClearReceived();
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_TRUE(wire.Received().contains(askTracking));
  EXPECT_EQ(iGetStatusContinuous(wire).m_status, "Not tracking");
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::NotLocked);
  iEnableRemoteControl(false);
}

INSTANTIATE_TEST_SUITE_P(Occasions, ZeissStatusComeBack,
                         testing::Values(test::ComeBack::ConnectedAgain, test::ComeBack::PutAway,
                                         test::ComeBack::CablePulled, std::nullopt),
                         [](const auto& info) {
                           return info.param ? test::ComeBackName(*info.param) : std::string("RadioLinkLost");
                         });

// The lock wait asks until the prism is locked; the radio wait until three answers in a row come back.
TEST_F(ZeissTest, TheLockAndRadioWaitsEndOnTheInstrumentsAnswers) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  iEnableRemoteControl(true);
  const QByteArray askTracking = Frame("$GTRKSTATUS 096\r\n");
  wire.On(Frame("$GLEVSTAT 174\r\n"), Frame("$LevStat1\r\n"));
  wire.On(askTracking, Frame("$S10\r\n"));
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  ASSERT_TRUE(wire.WaitFor(askTracking));
  EXPECT_TRUE(iWaitingForAsyncOp(wire)) << "not locked yet";
  wire.On(askTracking, Frame("$S11\r\n"));
  test::FinishAsyncOperation(wire);
  CShotData locked;
  EXPECT_TRUE(iGetShotData(wire, locked));
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Locked);

  wire.ClearReceived();
  wire.On(askTracking, {});
  ASSERT_TRUE(iRadioWait(wire));
  ASSERT_TRUE(wire.WaitFor(askTracking + askTracking));
  EXPECT_TRUE(iWaitingForAsyncOp(wire)) << "the link is not back";
  wire.On(askTracking, Frame("$S10\r\n"));
  test::FinishAsyncOperation(wire);
  CShotData back;
  EXPECT_TRUE(iGetShotData(wire, back));
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::NotLocked);
}

// A lock read that goes unanswered, as when the radio drops, is no lock: a lock wait asks on until it is cancelled,
// where it took the lock read before and reported the prism locked.
TEST_F(ZeissTest, ALockWaitWhoseReadGoesUnansweredAsksOn) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  iEnableRemoteControl(true);
  const QByteArray askTracking = Frame("$GTRKSTATUS 096\r\n");
  wire.On(Frame("$GLEVSTAT 174\r\n"), Frame("$LevStat1\r\n"));
  wire.On(askTracking, Frame("$S11\r\n"));
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  test::FinishAsyncOperation(wire);
  ASSERT_TRUE(iGetAutoLockStatus(wire));

  // Past the time for which a status read stands, the instrument falls silent.
  Clock::Sleep(std::chrono::seconds(6));
  wire.On(askTracking, {});
  wire.ClearReceived();
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  ASSERT_TRUE(test::Eventually([&] { return wire.Received().count(askTracking) >= 2; }))
      << "the lock read went unanswered, and the wait asked again";
  EXPECT_TRUE(iWaitingForAsyncOp(wire));
  iCancelWait(wire);
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome)) << "no lock was read";
  iEnableRemoteControl(false);
}

// The lock shown is the one the driver goes by, also where tracking learns it or stopping ends it.
TEST_F(ZeissTest, TheLockShownFollowsWhatTrackingLearnsAndWhatStoppingEnds) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  iEnableRemoteControl(true);
  ASSERT_TRUE(iCheckOpenCom(wire));
  const QByteArray askTracking = Frame("$GTRKSTATUS 096\r\n");
  wire.On(askTracking, Frame("$S11\r\n"));
  ASSERT_TRUE(iTrack(wire));
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Locked) << "the instrument holds the prism";

  wire.On(Frame(ZeissChecksumLine("$STDISTOFF").toLatin1()), Frame(kAnswer));
  wire.On(Frame(ZeissChecksumLine("$DTRKOFF").toLatin1()), Frame(ZeissChecksumLine("$S01").toLatin1()));
  ASSERT_TRUE(iStop(wire));
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::NotLocked) << "stopped";

  // Refused, tracking is reported failed and the lock stays as it was, where the instrument's refusal was taken for
  // tracking started.
  wire.On(askTracking, Frame("$S10\r\n"));
  const QByteArray startTracking = Frame(ZeissChecksumLine("$DTRKON").toLatin1());
  wire.On(startTracking, Frame(ZeissChecksumLine("$E01").toLatin1()));
  EXPECT_FALSE(iTrack(wire));
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::NotLocked) << "refused, it does not track";

  wire.On(startTracking, Frame(kAnswer));
  ASSERT_TRUE(iTrack(wire));
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Predicting) << "tracking, and not locked yet";
}

TEST_F(ZeissTest, AMotorisedInstrumentTurnsToPackedDegreesOrGons) {
  const auto line = [](const QString& command) { return ZeissChecksumLine(command).toLatin1(); };
  ZeissWire wire(CZeiss::kRobotic, {"EnableMotorTurning=1"});
  wire.On(line("$MHVA Hz+245.28100 V1+090.15300"), kAnswer);
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iTurnTo(wire, kHorizontal, kZenith));
  test::FinishAsyncOperation(wire);
  CShotData turned;
  EXPECT_TRUE(iGetShotData(wire, turned));
  EXPECT_TRUE(wire.Received().contains(line("$MHVA Hz+245.28100 V1+090.15300")));

  iSetAngleUnits(AngleUnit::Gons);
  wire.ClearReceived();
  wire.On(line("$MHVA Hz+100.00000 V1+050.00000"), kAnswer);
  ASSERT_TRUE(iTurnTo(wire, std::numbers::pi / 2, std::numbers::pi / 4));
  test::FinishAsyncOperation(wire);
  EXPECT_TRUE(wire.Received().contains(line("$MHVA Hz+100.00000 V1+050.00000"))) << wire.Received().toStdString();

  // A hair below the full turn, as a direction due north may come out, is 0 gon: the instrument reads no 400.
  wire.ClearReceived();
  wire.On(line("$MHVA Hz+000.00000 V1+050.00000"), kAnswer);
  ASSERT_TRUE(iTurnTo(wire, 2 * std::numbers::pi - 1e-9, std::numbers::pi / 4));
  test::FinishAsyncOperation(wire);
  EXPECT_TRUE(wire.Received().contains(line("$MHVA Hz+000.00000 V1+050.00000"))) << wire.Received().toStdString();
}

// A turn that the instrument refuses, or that it never answers while a line from before still waits on the cable, has
// not turned the telescope, where any line taken off the cable reported the turn as done.
TEST_F(ZeissTest, AMotorisedInstrumentThatRefusesATurnOrLeavesItUnansweredHasNotTurned) {
  const auto line = [](const QString& command) { return ZeissChecksumLine(command).toLatin1(); };
  const QByteArray turn = line("$MHVA Hz+245.28100 V1+090.15300");
  ZeissWire wire(CZeiss::kRobotic, {"EnableMotorTurning=1"});
  ASSERT_TRUE(iCheckOpenCom(wire));
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "refused" : "a line from before");
    if (refused) {
      wire.On(turn, line("$E05"));
    } else {
      wire.On(turn, {});
      wire.Send(kAngles);
      // In real time, for the line to be on the cable before the turn.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(iTurnTo(wire, kHorizontal, kZenith));
    test::FinishAsyncOperation(wire);
    CShotData turned;
    EXPECT_FALSE(iGetShotData(wire, turned));
  }
  // A line before the instrument's success is passed over.
  wire.On(turn, QByteArray(kAngles) + kAnswer);
  ASSERT_TRUE(iTurnTo(wire, kHorizontal, kZenith));
  test::FinishAsyncOperation(wire);
  CShotData turned;
  EXPECT_TRUE(iGetShotData(wire, turned));
}

// A face change or a joystick step that cannot be sent, the cable pulled once the instrument said where it points,
// did not turn the telescope.
TEST_F(ZeissTest, AFaceChangeOrMotorStepOverAPortThatClosedFails) {
  ZeissWire wire(CZeiss::kRobotic, {"EnableMotorTurning=1"});
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.UnplugAfter(kAskAngles);
  EXPECT_FALSE(iFlipScope(wire));
  EXPECT_TRUE(wire.Received().contains(kAskAngles)) << "the face change began";
  EXPECT_FALSE(iTurn(wire, InstTurn::DecreaseZenith));
}

TEST(ZeissJoystick, EachStepTurnsFurtherUpToTheLastAndAStopStartsAgainFromTheFirst) {
  const test::HeldClock clock;
  ZeissWire wire(CZeiss::kRobotic, {"EnableMotorTurning=1"});
  const auto line = [](const QString& command) { return ZeissChecksumLine(command).toLatin1(); };
  const auto up = [&](double gons) { return line(Format("$MHVR Hz%+010.5lf V1%+010.5lf", 0.0, -gons)); };
  for (const double step : {1.0, 2.0, 2.5, 4.0, 5.0, 7.5, 10.0, 20.0, 25.0, 45.0}) wire.On(up(step), kAnswer);
  wire.On(line("$STDISTOFF"), kAnswer);
  wire.On(line("$DTRKOFF"), kAnswer);
  ASSERT_TRUE(iCheckOpenCom(wire));

  ASSERT_TRUE(iTurn(wire, InstTurn::DecreaseZenith));
  EXPECT_EQ(wire.Received(), up(1));
  wire.ClearReceived();
  ASSERT_TRUE(iTurn(wire, InstTurn::DecreaseZenith)) << "a repeat within half a second is taken as done";
  EXPECT_EQ(wire.Received(), "");

  QByteArray steps;
  for (const double step : {2.0, 2.5, 4.0, 5.0, 7.5, 10.0, 20.0, 25.0, 45.0, 45.0}) {
    clock.Advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(iTurn(wire, InstTurn::DecreaseZenith));
    steps += up(step);
  }
  EXPECT_EQ(wire.Received(), steps) << "the eleventh step is still the last of the table";

  ASSERT_TRUE(iStop(wire));
  wire.ClearReceived();
  ASSERT_TRUE(iTurn(wire, InstTurn::DecreaseZenith));
  EXPECT_EQ(wire.Received(), up(1)) << "a stop begins the steps again";
}

// A model that reports no battery is asked for none, and the battery the surveyor is shown says it is connected.
TEST_F(ZeissTest, AModelWithoutABatteryReadingShowsItIsConnected) {
  ZeissWire wire(CZeiss::kSimple);
  CShotData shot;
  std::ignore = iTakeShot(wire, shot);
  EXPECT_FALSE(wire.Received().contains("$GBATT0"));
  EXPECT_EQ(iGetBatteryStatus(wire), "Connected");
}

// The simple model takes its circle in gons of one turn: a hair below the full turn, as a backsight due north may come
// out, is 0, as the instrument reads no 400.
TEST_F(ZeissTest, TheSimpleModelsCircleGoesInGonsOfOneTurn) {
  ZeissWire wire(CZeiss::kSimple);
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iSetCircle(wire, std::numbers::pi / 2));
  // The instrument answers nothing, so what it was sent is looked for as it arrives.
  EXPECT_TRUE(wire.WaitFor("!KHz   |       100.00000 gon \r\n")) << wire.Received().toStdString();
  wire.ClearReceived();
  ASSERT_TRUE(iSetCircle(wire, 2 * std::numbers::pi - 1e-9));
  EXPECT_TRUE(wire.WaitFor("!KHz   |         0.00000 gon \r\n")) << wire.Received().toStdString();
}

// The surveyor learns at once that the instrument is gone, where the wait asked a closed port for the lock until the
// screen gave up on it.
TEST_F(ZeissTest, ALockWaitWhoseCableIsPulledEndsAtOnceAndReportsTheInstrumentDisconnected) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  iEnableRemoteControl(true);
  const QByteArray askTracking = Frame("$GTRKSTATUS 096\r\n");
  wire.On(Frame("$GLEVSTAT 174\r\n"), Frame("$LevStat1\r\n"));
  wire.On(askTracking, Frame("$S10\r\n"));
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.UnplugAfter(askTracking);
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  test::FinishAsyncOperation(wire);
  iCancelWait(wire);
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  iEnableRemoteControl(false);
}

// The cable pulled as a command went: the reply can no longer come, and the surveyor learns at once that the
// instrument is gone, where a turn was tried twice more with a warning and a pause each time, and a shot by radio
// paused and asked again, over the closed port.
struct ZeissCutExchange {
  const char* name;
  QStringList settings;
  QByteArray command;
  std::function<bool(InstrumentHandle)> start;
};

void PrintTo(const ZeissCutExchange& exchange, std::ostream* out) {
  *out << exchange.name;
}

class ZeissCutMidExchange : public ZeissTest, public testing::WithParamInterface<ZeissCutExchange> {};

TEST_P(ZeissCutMidExchange, EndsWhenThePortCloses) {
  const ZeissCutExchange& exchange = GetParam();
  const test::FastClock slower{5};
  iEnableRemoteControl(true);
  ZeissWire wire(CZeiss::kRobotic, exchange.settings);
  AnswerTheFirstShotsQuestions(wire);
  wire.On(exchange.command, "");
  wire.UnplugAfter(exchange.command);
  ASSERT_TRUE(iCheckOpenCom(wire));
  EXPECT_LT(test::TimeFailingOperation(wire, [&] { return exchange.start(wire); }), std::chrono::milliseconds(1500));
  EXPECT_TRUE(wire.Received().contains(exchange.command));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  iEnableRemoteControl(false);
}

const ZeissCutExchange kZeissCutExchanges[] = {
    {.name = "Turn",
     .settings = {"EnableMotorTurning=1"},
     .command = ZeissChecksumLine("$MHVA Hz+245.28100 V1+090.15300").toLatin1(),
     .start = [](InstrumentHandle wire) { return iTurnTo(wire, kHorizontal, kZenith); }},
    {.name = "ShotByRadio",
     .settings = {"RemoteControl=1"},
     .command = Frame(kMeasure),
     .start = [](InstrumentHandle wire) { return iShotAsync(wire, kShotEverything); }},
};

INSTANTIATE_TEST_SUITE_P(Exchanges, ZeissCutMidExchange, testing::ValuesIn(kZeissCutExchanges),
                         [](const testing::TestParamInfo<ZeissCutExchange>& info) { return info.param.name; });

// An angles shot on the cable whose cable is pulled as it asks makes no further attempt, where it paused before each of
// its two more over the closed port.
TEST_F(ZeissTest, AnAnglesShotWhoseCableIsPulledIsNotTriedAgain) {
  const test::FastClock slower{5};
  ZeissWire wire(CZeiss::kRobotic);
  wire.On(kAskAngles, "");
  wire.UnplugAfter(kAskAngles);
  ASSERT_TRUE(iCheckOpenCom(wire));
  EXPECT_LT(test::TimeFailingShot(wire, kShotAngles), std::chrono::milliseconds(500));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
}

// A search that cannot be sent, its cable pulled, is not waited for, where the search paused three seconds first.
TEST_F(ZeissTest, ASearchThatCannotBeSentIsNotWaitedFor) {
  const test::FastClock slower{5};
  iEnableRemoteControl(true);
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.Unplug();
  // The port's own attempt to open again, as the write finds the cable out, takes about a second.
  EXPECT_LT(test::TimeFailingOperation(wire, [&] { return iSearch(wire, 0); }), std::chrono::milliseconds(2000));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  iEnableRemoteControl(false);
}

// The pauses that let the instrument lock finely before it measures, or begin its search, end when the cable is
// pulled, where the shot or the search sat them out, five seconds and three, before it found the port closed.
struct ZeissPause {
  const char* name;
  QStringList settings;
  const char* command;
  std::function<bool(InstrumentHandle)> start;
  std::chrono::milliseconds limit;
};

void PrintTo(const ZeissPause& pause, std::ostream* out) {
  *out << pause.name;
}

class ZeissPauseCut : public ZeissTest, public testing::WithParamInterface<ZeissPause> {};

TEST_P(ZeissPauseCut, EndsWhenThePortCloses) {
  const ZeissPause& pause = GetParam();
  const test::FastClock slower{5};
  iEnableRemoteControl(true);
  ZeissWire wire(CZeiss::kRobotic, pause.settings);
  AnswerTheFirstShotsQuestions(wire);
  for (const char* command : {"$SEDMFINE", "$DFLCK1"}) {
    wire.On(Frame(ZeissChecksumLine(command).toLatin1()), Frame(kAnswer));
  }
  const QByteArray cut = Frame(ZeissChecksumLine(pause.command).toLatin1());
  wire.On(cut, "");
  wire.UnplugAfter(cut);
  ASSERT_TRUE(iCheckOpenCom(wire));
  // Measured while the process runs, so that a loaded machine's stall does not pass for the pause sat out.
  const auto limit = platform::Clock::RealTime(pause.limit);
  const test::ProcessStopwatch going;
  ASSERT_TRUE(pause.start(wire));
  test::FinishAsyncOperation(wire);
  EXPECT_LT(going.Elapsed(), limit);
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome));
  EXPECT_TRUE(wire.Received().contains(cut));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  iEnableRemoteControl(false);
}

// The shot first reads the level and the lock, with 1.25 s of pauses of their own: some 2 s in all before it measures.
const ZeissPause kZeissPauses[] = {
    {.name = "FineLock",
     .settings = {"RemoteControl=1", "FineLock=0", "EDMmodes=0"},
     .command = "$DMSR1",
     .start = [](InstrumentHandle wire) { return iShotAsync(wire, kShotEverything); },
     .limit = std::chrono::milliseconds(4500)},
    {.name = "Search",
     .settings = {"RemoteControl=1"},
     .command = "$DQLK0",
     .start = [](InstrumentHandle wire) { return iSearch(wire, 0); },
     .limit = std::chrono::milliseconds(1500)},
};

INSTANTIATE_TEST_SUITE_P(Pauses, ZeissPauseCut, testing::ValuesIn(kZeissPauses),
                         [](const testing::TestParamInfo<ZeissPause>& info) { return info.param.name; });

// An old model that said it is measuring, its cable then pulled, is not waited for until its time is up, 20 s with a
// distance: only the read under way runs out its own 3 s.
TEST_F(ZeissTest, AnOldModelWhoseCableIsPulledAsItMeasuresIsNotWaitedFor) {
  const test::FastClock slower{5};
  ZeissWire wire(4);
  wire.On("S14\r\n", "Q\r\n");
  ASSERT_TRUE(iCheckOpenCom(wire));
  EXPECT_LT(test::TimeFailingOperation(wire,
                                       [&] {
                                         const bool started = iShotAsync(wire, kShotEverything);
                                         EXPECT_TRUE(wire.WaitFor("S14\r\n"));
                                         // The instrument's answer is read before the cable comes out.
                                         std::this_thread::sleep_for(std::chrono::milliseconds(200));
                                         wire.Unplug();
                                         return started;
                                       }),
            std::chrono::milliseconds(3500));
}

/// A robotic instrument by radio whose port has gone: a circle and a stop wait for no answer, so only the failed write
/// tells, and the radio's frames are no exception.
class ZeissUnplugged : public ZeissTest {
 protected:
  ZeissUnplugged() {
    iEnableRemoteControl(true);
    EXPECT_TRUE(iCheckOpenCom(wire));
    wire.Unplug();
  }

  ZeissWire wire{CZeiss::kRobotic, {"RemoteControl=1"}};
};

TEST_F(ZeissUnplugged, ACircleThatCannotBeSentIsNotSet) {
  EXPECT_FALSE(iSetCircle(wire, kHorizontal));
}

// Nothing can answer over a port that has closed: the wait for the radio link ends, where it asked on until cancelled.
TEST_F(ZeissUnplugged, TheRadioWaitEnds) {
  EXPECT_TRUE(test::RadioWaitEndsByItself(wire));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
}

TEST_F(ZeissUnplugged, AStopThatCannotBeSentIsReported) {
  EXPECT_FALSE(iStop(wire));
}

// Nothing is waited for that was never asked: a shot fails as soon as its request cannot be sent.
class ZeissShotUnplugged : public ZeissUnplugged, public testing::WithParamInterface<std::uint32_t> {};

TEST_P(ZeissShotUnplugged, AShotWhoseRequestCannotBeSentFailsAtOnce) {
  EXPECT_LT(test::TimeFailingShot(wire, GetParam()), std::chrono::seconds(10));
}

INSTANTIATE_TEST_SUITE_P(Shots, ZeissShotUnplugged,
                         testing::Values(std::uint32_t{kShotEverything}, std::uint32_t{kShotAngles}));

// The pause for the fine lock comes after the request: a request that never left waits for no lock.
TEST_F(ZeissTest, ARemoteShotWithAFineLockWhoseRequestCannotBeSentFailsAtOnce) {
  iEnableRemoteControl(true);
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1", "FineLock=0", "EDMmodes=0"});
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.Unplug();
  // Some 2.7 s go on the port's attempt to open again after the first failed write; three lock pauses take 17 s.
  EXPECT_LT(test::TimeFailingShot(wire, kShotEverything), std::chrono::seconds(9));
  iEnableRemoteControl(false);
}

TEST(ZeissFrames, LinesFramesAndChecks) {
  EXPECT_EQ(ZeissChecksumLine("$S00"), "$S00 247\r\n");
  EXPECT_EQ(ZeissChecksumLine("$GTRKSTATUS"), "$GTRKSTATUS 096\r\n");

  const QByteArray frame = ZeissRadioFrame(QByteArray("A\x03\xFF", 3));
  EXPECT_EQ(frame, QByteArray("\xAA\x44\x11\x00\x4B\x00\x00\xFF\xFC\x00\x00\x00"
                              "A\xFF\xFC\xFF\x00",
                              17));

  EXPECT_EQ(CheckZeissReplyChecksum("xx$S00 247\r\n"), true);
  EXPECT_EQ(CheckZeissReplyChecksum("$S01 247\r\n"), false);
  EXPECT_EQ(CheckZeissReplyChecksum("$S\n"), false) << "too short to hold the digits";
  // The sum is in the line: "$S((" adds up to 199, which the next line holds.
  EXPECT_EQ(CheckZeissReplyChecksum("$S(( \t\t\t\n199\r\n"), false);
  EXPECT_EQ(CheckZeissReplyChecksum("$S00 9e99\r\n"), false);
  EXPECT_FALSE(CheckZeissReplyChecksum("S00 247\r\n").has_value());
}

TEST_F(ZeissTest, AFineLockThatTheInstrumentRefusesIsTheShotsError) {
  ZeissWire wire(CZeiss::kRobotic, {"FineLock=0"});
  wire.On(ZeissChecksumLine("$DFLCK").toLatin1(), ZeissChecksumLine("$E03").toLatin1());
  CShotData shot;
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_EQ(iGetLastError(wire), InstError::MeasurementRefused);

  // The next fine lock is taken, and the measurement lacks its zenith angle: that is this shot's error.
  wire.On(ZeissChecksumLine("$DFLCK").toLatin1(), ZeissChecksumLine("$S04").toLatin1());
  for (const char* measure : {"$DMSR0", "$DMSR1", "$DMSR2"}) {
    wire.On(ZeissChecksumLine(measure).toLatin1(), ZeissChecksumLine("$Hz 245.2810 D 123.457").toLatin1());
  }
  CShotData next;
  EXPECT_FALSE(iTakeShot(wire, next));
  EXPECT_EQ(iGetLastError(wire), InstError::NoValues) << "the earlier refusal is not this shot's";

  CShotData angles(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, angles));
  EXPECT_EQ(iGetLastError(wire), InstError::None) << "a good shot leaves no error of the one before";
}

// Cancelled while it waits for the fine lock, the shot starts no measurement.
TEST_F(ZeissTest, ACancelDuringTheFineLockStartsNoMeasurement) {
  ZeissWire wire(CZeiss::kRobotic, {"FineLock=0"});
  const QByteArray fineLock = ZeissChecksumLine("$DFLCK").toLatin1();
  wire.On(fineLock, ZeissChecksumLine("$E03").toLatin1());
  CShotData refused;
  ASSERT_FALSE(iTakeShot(wire, refused));

  // In real time the fine lock is waited for 12 s, ample to cancel it in.
  const test::FastClock realTime(1);
  wire.On(fineLock, {});
  wire.ClearReceived();
  ASSERT_TRUE(iShotAsync(wire, kShotAngles | kShotSlopeDistance));
  ASSERT_TRUE(wire.WaitFor(fineLock));
  iCancelWait(wire);
  test::FinishAsyncOperation(wire);
  CShotData shot;
  EXPECT_FALSE(iGetShotData(wire, shot));
  EXPECT_FALSE(wire.Received().contains("$DMSR")) << wire.Received().toStdString();
}

// A lock read before the radio link fell silent is not the instrument's lock once the link is lost: it is not shown
// held, and a search is sent, where it answered found without searching.
TEST_F(ZeissTest, ALockReadBeforeTheRadioLinkIsLostIsNoLongerTakenAsHeld) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  iEnableRemoteControl(true);
  wire.On(Frame("$GLEVSTAT 174\r\n"), Frame("$LevStat1\r\n"));
  wire.On(Frame("$GTRKSTATUS 096\r\n"), Frame("$S11\r\n"));
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  test::FinishAsyncOperation(wire);
  ASSERT_TRUE(iGetAutoLockStatus(wire));

  wire.On(Frame("$GTRKSTATUS 096\r\n"), {});
  CShotData shot;
  EXPECT_FALSE(iTakeShot(wire, shot));
  ASSERT_EQ(iGetLastError(wire), InstError::LinkLost);
  EXPECT_FALSE(iGetAutoLockStatus(wire));
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Undetermined);

  wire.ClearReceived();
  ASSERT_TRUE(iSearch(wire, 0));
  EXPECT_TRUE(wire.WaitFor(Frame(ZeissChecksumLine("$DQLK0").toLatin1()))) << "the search is sent";
  iCancelWait(wire);
  test::FinishAsyncOperation(wire);
  iEnableRemoteControl(false);
}

TEST_F(ZeissTest, ARemoteShotThatGoesUnansweredLeavesTheLinkLost) {
  ZeissWire wire(CZeiss::kRobotic, {"RemoteControl=1"});
  iEnableRemoteControl(true);
  AnswerTheFirstShotsQuestions(wire);
  CShotData shot;
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_EQ(iGetLastError(wire), InstError::LinkLost) << "the program offers to restore the link by this error";
}

}  // namespace
}  // namespace instruments
