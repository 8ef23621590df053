#include "instruments/drivers/rangemark/rangemark.h"

#include <functional>
#include <future>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "framework/text/resource_strings.h"
#include "instruments/worker.h"
#include "platform/files/bytes.h"
#include "platform/text/format.h"
#include "support/instruments/event_listener.h"
#include "support/instruments/instrument_kit.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"
#include "support/window_pauses.h"

namespace instruments {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRadiansPerGon = kPi / 200;

double Gons(double gons) {
  return gons * kRadiansPerGon;
}

/// A parameter command as it goes on the wire, ended by EOT.
QByteArray Command(const QByteArray& text) {
  return text + '\x04';
}

/// A Rangemark that is on, answers by cable and takes every setting.
class RangemarkWire : public test::WiredInstrument {
 public:
  explicit RangemarkWire(int model = CRangemark::kDirectReflexModel, const QStringList& settings = {})
      : WiredInstrument(brand::kRangemark, model, settings) {
    iSetSurveyUnits(DistanceUnit::Metres);
    iSetAngleUnits(AngleUnit::Degrees);
    On(Command("RG,32"), "32=0\r\x04");
    On(Command("RG,13"), "13=80\r");
    On(Command("RG,201"), "628\r");
    for (const char* command : {"PV,4=1", "PV,4=2", "PV,4=3", "PV,3=0", "PV,3=1", "PV,3=2", "PV,3=3", "PV,3=7",
                                "PV,8=0", "PV,8=1", "PV,0", "PV,15=0", "PV,15=1", "PV,15=3", "PV,17=3"}) {
      On(Command(command), "240\r\n\x04");
    }
  }

  /// The commands that the program sent, without their ends.
  QList<QByteArray> Commands() const {
    QByteArray received = Received();
    received.replace("\r\n", "\x04").replace('\r', '\x04');
    QList<QByteArray> commands = received.split('\x04');
    commands.removeAll({});
    return commands;
  }

  CRangemark& Driver() const { return dynamic_cast<CRangemark&>(*iGetInstrument()); }
};

/// Pulls the cable, lets a shot find the port closed, and plugs the cable back in.
void PullTheCableAndPlugItBackIn(RangemarkWire& wire) {
  wire.Unplug();
  ASSERT_TRUE(iShotAsync(wire, kShotAngles));
  test::FinishAsyncOperation(wire);
  ASSERT_FALSE(wire.Driver().IsPortOpen()) << "the failed shot found the port closed";
  wire.PlugBackIn();
  ASSERT_TRUE(iCheckOpenCom(wire));
}

/// The channel and the two addresses as the radio modem is told them.
struct ModemRadio {
  int channel;
  int station;
  int remote;
};

/// A Rangemark that is off, behind a radio modem that takes these values and reaches the instrument's.
void AnswerThroughTheRadio(RangemarkWire& wire, const ModemRadio& radio) {
  wire.On(Command("RG,32"), {});
  wire.On("?\r\n", "626-5\r");
  wire.On("PV,17=1\r", "4.6\r");
  const QByteArray station = QByteArray::number(radio.station);
  for (const QByteArray& command :
       {"ATS51=" + station + "\r", "ATS52=" + QByteArray::number(radio.remote) + "\r", QByteArray("ATS185=4\r"),
        "AT$$C" + QByteArray::number(radio.channel) + "\r", QByteArray("ATH0\r"), QByteArray("ATK8\r"),
        QByteArray("ATS30=28\r"), QByteArray("AT$$RATS30=28\r")}) {
    wire.On(command, "0\r");
  }
  wire.On("AT$$RATK5\r", "0.6\r");
  wire.On("ATD" + station + "\r", "0\x19");
  wire.On(Command("PV,17=1"), "240\r\n\x04");
}

/// The instrument's firmware is of a version after those the driver supports; it switches off when told to.
void AnswerAsFirmwareAfterItsSupportedVersions(RangemarkWire& wire) {
  wire.On(Command("RG,201"), "696-3.05\r");
  wire.On(Command("PV,21=1"), "240\r\n\x04");
}

class RangemarkTest : public testing::Test {
 protected:
  const test::FastClock clock{20};
};

TEST_F(RangemarkTest, AnInstrumentThatIsOnIsOnlyAskedForItsStatusAndFirmware) {
  RangemarkWire wire;
  iSendSettingsToInstrument(wire);
  EXPECT_EQ(iGetLastError(wire), InstError::None);
  const QList<QByteArray> commands = wire.Commands();
  ASSERT_GE(commands.size(), 2);
  EXPECT_EQ(commands.mid(0, 2), (QList<QByteArray>{"RG,32", "RG,201"}));
  EXPECT_FALSE(commands.contains("PV,17=3"));
  EXPECT_TRUE(commands.contains("PV,3=0")) << "the distance meter's mode";
  EXPECT_TRUE(commands.contains("PV,8=0")) << "the track light";
  EXPECT_TRUE(commands.contains("PV,4=4#0.003")) << "the direct-reflex values";
  EXPECT_TRUE(commands.contains("PV,4=5#2#200"));
}

TEST_F(RangemarkTest, FirmwareAfterItsSupportedVersionsSwitchesTheInstrumentOff) {
  RangemarkWire wire;
  wire.On(Command("RG,201"), "696-3.04\r");
  iSendSettingsToInstrument(wire);
  EXPECT_EQ(iGetLastError(wire), InstError::None);

  wire.ClearReceived();
  AnswerAsFirmwareAfterItsSupportedVersions(wire);
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{1576});
  iSendSettingsToInstrument(wire);
  EXPECT_EQ(iGetLastError(wire), InstError::SettingsNotSent);
  const QList<QByteArray> commands = wire.Commands();
  EXPECT_TRUE(commands.contains("PV,21=1"));
  EXPECT_TRUE(commands.contains("+++ATK4")) << "the local radio goes to its command mode and off";
}

// What a shot before lacked is no reason of a send of the settings: a send that then fails is told, where the shot's
// missing distance stood in its place and the surveyor heard neither the error nor success.
TEST_F(RangemarkTest, ASettingsFailureAfterAShotThatLackedItsValuesIsTold) {
  RangemarkWire wire;
  const InstrumentHandle handle = wire;
  handle->SetMissingValueError(kShotSlopeDistance);
  ASSERT_EQ(iGetLastError(wire), InstError::NoDistance);
  AnswerAsFirmwareAfterItsSupportedVersions(wire);
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{1576});
  iSendSettingsToInstrument(wire);
  EXPECT_EQ(iGetLastError(wire), InstError::SettingsNotSent);
}

TEST_F(RangemarkTest, ADirectLinkNeedsNoRadio) {
  RangemarkWire wire;
  wire.On(Command("RG,32"), {});
  wire.On("?\r\n", "626-5\r");
  wire.On("PV,17=1\r", "240\r");
  iSendSettingsToInstrument(wire);
  EXPECT_EQ(iGetLastError(wire), InstError::None);
  const QList<QByteArray> commands = wire.Commands();
  EXPECT_FALSE(commands.contains("ATH0")) << "no modem command";
  EXPECT_TRUE(commands.contains("PV,17=3"));
  EXPECT_TRUE(commands.contains("PV,1=0"));
}

TEST_F(RangemarkTest, TheRadioIsSetUpFromTheRadioPage) {
  RangemarkWire wire(CRangemark::kDirectReflexModel, {"ChannelNumber=0", "RemoteAddress1=8", "StationAddress2=7"});
  AnswerThroughTheRadio(wire, {.channel = 1, .station = 7, .remote = 9});
  iSendSettingsToInstrument(wire);
  EXPECT_EQ(iGetLastError(wire), InstError::None);
  const QList<QByteArray> commands = wire.Commands();
  for (const char* command : {"ATS52=9", "AT$$C1", "ATD7", "PV,17=3"}) EXPECT_TRUE(commands.contains(command));

  wire.ClearReceived();
  wire.On("ATD7\r", {});
  test::Surveyor surveyor;
  surveyor.ExpectMessage(TextId{1120});
  iSendSettingsToInstrument(wire);
  EXPECT_EQ(iGetLastError(wire), InstError::SettingsNotSent);
}

// The first shot sends the mode from the settings, and waits for its values as that mode allows: a shot that no screen
// chose a mode for, of an instrument that stays silent, ends by itself as failed, where it waited for 49 days.
TEST_F(RangemarkTest, AShotThatIsNeverAnsweredEndsByItself) {
  const test::FastClock fast{400};
  RangemarkWire wire;
  wire.On(Command("RG"), {});
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  ASSERT_TRUE(test::AsyncOperationEnds(wire));
  CShotData shot;
  EXPECT_FALSE(iGetShotData(wire, shot));
}

TEST_F(RangemarkTest, ADistanceShotTriggersTheDistanceMeterAndReadsGons) {
  RangemarkWire wire;
  wire.On(Command("RG"), "7=123.45 8=98.76 9=10.5 32=5\x04");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_horizontalAngle, Gons(123.45), 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, Gons(98.76), 1e-12);
  EXPECT_NEAR(shot.m_slopeDistance, 10.5, 1e-12);
  const QList<QByteArray> commands = wire.Commands();
  const qsizetype trigger = commands.indexOf("PV,4=1");
  ASSERT_GE(trigger, 0);
  EXPECT_GT(commands.indexOf("RG"), trigger);
  EXPECT_TRUE(commands.contains("RG,13")) << "the battery is read with the first shot";
  EXPECT_EQ(iGetStatusMsgData(wire).GetStatusData_BatteryStatus(), FormatResourceStringValue(TextId{1169}, 80));

  // The shot's own status query is shown first; the status word that came with the values serves the next query.
  wire.ClearReceived();
  (void)iGetStatus(wire);
  EXPECT_EQ(iGetStatusMsgData(wire).GetStatusData_Status(), LoadResourceString(TextId{1134}));
  (void)iGetStatus(wire);
  EXPECT_EQ(iGetStatusMsgData(wire).GetStatusData_Status(), LoadResourceString(TextId{1294}));
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Locked);
  EXPECT_FALSE(wire.Commands().contains("RG,32"));
}

// A reply can stall on its way, as over a radio: what came before the pause is part of the reply.
TEST(RangemarkSlowLine, AReplyThatPausesOnItsWayIsReadWhole) {
  const test::FastClock clock{2};
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG"), "7=123.45 8=98");
  wire.ClearReceived();
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  ASSERT_TRUE(wire.WaitFor(Command("RG")));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  wire.On(Command("RG"), "7=123.45 8=98.76 9=10.5 32=5\x04");
  wire.Send(".76 9=10.5 32=5\x04");
  test::FinishAsyncOperation(wire);
  CShotData shot;
  ASSERT_TRUE(iGetShotData(wire, shot));
  EXPECT_NEAR(shot.m_zenithAngle, Gons(98.76), 1e-12);
  EXPECT_EQ(wire.Commands().count("RG"), 1) << "the reply was whole the first time";
}

// So is the answer to a query, as the orientation that setting the circle reads, where the part before the pause was
// dropped and the circle was not set.
TEST(RangemarkSlowLine, AnAnswerThatPausesOnItsWayIsReadWhole) {
  const test::FastClock clock{2};
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG,102"), "102=1");
  wire.On(Command("RG,7"), "7=250.0\r");
  auto set = std::async(std::launch::async, [&] { return iSetCircle(wire, Gons(100)); });
  ASSERT_TRUE(wire.WaitFor(Command("RG,102")));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  wire.Send("0.0\r");
  ASSERT_TRUE(set.get());
  EXPECT_TRUE(wire.WaitFor(Command("WG,102=260.0000")));

  // A reply whose end never comes within the exchange's time is no answer, however it began.
  wire.On(Command("RG,102"), "102=1");
  wire.ClearReceived();
  EXPECT_FALSE(iSetCircle(wire, Gons(100)));
  EXPECT_FALSE(wire.Received().contains("WG,102=")) << wire.Received().toStdString();
}

// A reply whose end never comes, as a radio that drops the rest leaves it, gives no shot: its last value may be cut
// short. The next request's whole reply gives it.
TEST_F(RangemarkTest, AReplyCutShortIsNoShot) {
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  ASSERT_TRUE(iSetEdmMode(wire, iGetEdmModes(wire).front())) << "a mode bounds the wait for the measured values";
  wire.On(Command("RG"), "7=123.45 8=98.76 9=10.567 32=5\x04");
  wire.Once(Command("RG"), "7=123.45 8=98.76 9=10.5");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_slopeDistance, 10.567, 1e-12);
}

// A lock that held for more than two whole seconds and is then lost leaves the instrument predicting the prism.
TEST_F(RangemarkTest, ALockIsTakenAsPredictedOnlyWhenItHeldMoreThanTwoWholeSeconds) {
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG"), "7=10.0 8=100.0 9=12.3\x04");
  const test::HeldClock clock;
  const auto lostAfter = [&](std::chrono::milliseconds held) {
    wire.On(Command("RG,32"), "32=5\r");
    (void)iGetStatus(wire);
    EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Locked);
    clock.Advance(held);
    wire.On(Command("RG,32"), "32=0\r");
    (void)iGetStatus(wire);
    return iGetStatusMsgData(wire).m_lockState;
  };
  EXPECT_EQ(lostAfter(std::chrono::milliseconds(2999)), LockState::NotLocked) << "two whole seconds";
  EXPECT_EQ(lostAfter(std::chrono::milliseconds(3000)), LockState::Predicting);
}

// A reply that lost its digits on the way, as over a radio, says nothing of the lock: a prism held for a while is
// neither taken as lost nor, when the next reply says locked again, greeted as newly locked.
TEST_F(RangemarkTest, AStatusWordThatLostItsDigitsIsNoStatus) {
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  const test::SoundRecorder sounds;
  wire.On(Command("RG,32"), "32=5\r");
  wire.On(Command("RG"), "7=10.0 8=100.0 9=12.3 32=\x04");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  (void)iGetStatus(wire);
  wire.ClearReceived();
  (void)iGetStatus(wire);
  EXPECT_TRUE(wire.Commands().contains("RG,32")) << "the word cut out of the measured values was taken";
  ASSERT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Locked);

  {
    const test::HeldClock clock;
    clock.Advance(std::chrono::seconds(5));
    // The leading digits of 12x or 13.5 would read as locked.
    for (const QByteArray& damaged : {QByteArray("32=\r"), QByteArray("32=?5\r"), QByteArray("32=12x\r"),
                                      QByteArray("32=13.5\r"), QByteArray("32=5 7\r")}) {
      wire.On(Command("RG,32"), damaged);
      (void)iGetStatus(wire);
      EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Undetermined) << damaged.constData();
    }
    wire.On(Command("RG,32"), "32=5\r");
    (void)iGetStatus(wire);
    EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Locked);
    EXPECT_EQ(iGetStatusMsgData(wire).GetStatusData_Status(), LoadResourceString(TextId{1294}));
  }
  EXPECT_EQ(sounds.Count(FeedbackSound::Success), 1) << "locked once";
  EXPECT_EQ(sounds.Count(FeedbackSound::Warning), 0) << "never lost";

  // A battery reading that lost its digits, or is damaged or beyond a charge, keeps the one read with the first shot.
  const test::FastClock clock{200};
  for (const char* damaged : {"13=\r", "13=8x\r", "13=180\r", "13=-5\r", "13=7.5\r"}) {
    SCOPED_TRACE(damaged);
    Clock::Sleep(std::chrono::seconds(31));
    wire.On(Command("RG,13"), damaged);
    wire.ClearReceived();
    ASSERT_TRUE(iTakeShot(wire, shot));
    EXPECT_TRUE(wire.Commands().contains("RG,13"));
    EXPECT_EQ(iGetBatteryStatus(wire), FormatResourceStringValue(TextId{1169}, 80));
    EXPECT_EQ(iGetStatusMsgData(wire).m_batteryLevel, 80);
  }
}

// A battery reading that the instrument leaves unanswered holds the shot up by three seconds; it is asked again when
// the next reading is due, not at every shot.
TEST_F(RangemarkTest, AnUnansweredBatteryReadingIsAskedAgainOnlyWhenTheNextIsDue) {
  RangemarkWire wire;
  wire.On(Command("RG"), "7=123.45 8=98.76 9=10.5 32=5\x04");
  wire.On(Command("RG,13"), {});
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ASSERT_TRUE(wire.Commands().contains("RG,13")) << "the battery is read with the first shot";

  wire.ClearReceived();
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_slopeDistance, 10.5, 1e-12);
  EXPECT_FALSE(wire.Commands().contains("RG,13")) << "asked again at the next shot";

  {
    const test::HeldClock held;
    held.Advance(std::chrono::seconds(31));
  }
  wire.ClearReceived();
  const test::FastClock fast;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_TRUE(wire.Commands().contains("RG,13")) << "not asked again once due";
}

// Nor is a battery read before the cable came out the battery the instrument has once it is plugged back in: another
// may have been put in meanwhile. The next shot asks for it, where the old reading stood until the next was due.
TEST_F(RangemarkTest, TheBatteryIsAskedAgainWithTheFirstShotAfterAPulledCable) {
  RangemarkWire wire;
  wire.On(Command("RG"), "7=123.45 8=98.76 9=10.5 32=5\x04");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  ASSERT_EQ(iGetBatteryStatus(wire), FormatResourceStringValue(TextId{1169}, 80));

  wire.Unplug();
  ASSERT_TRUE(iShotAsync(wire, kShotAngles));
  test::FinishAsyncOperation(wire);
  ASSERT_FALSE(wire.Driver().IsPortOpen()) << "the failed shot found the port closed";
  wire.PlugBackIn();
  wire.On(Command("RG,13"), "13=40\r");
  wire.ClearReceived();
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_TRUE(wire.Commands().contains("RG,13")) << "the battery read before the pull was taken as still in";
  EXPECT_EQ(iGetBatteryStatus(wire), FormatResourceStringValue(TextId{1169}, 40));
}

TEST_F(RangemarkTest, GonsOfOneTurnAreReadAndAZenithBeyondHalfATurnIsFaceTwo) {
  const struct {
    QByteArray reply;
    double horizontal;
    double zenith;
    bool faceTwo;
  } cases[] = {
      {"7=399.5 8=300.0 9=12.3\x04", Gons(399.5), Gons(300), true},
      {"7=400.0 8=99.5 9=12.3\x04", 0, Gons(99.5), false},
      {"7=50.25 8=200.01 9=12.3\x04", Gons(50.25), Gons(200.01), true},
  };
  RangemarkWire wire;
  iSetSurveyUnits(DistanceUnit::InternationalFeet);
  for (const auto& c : cases) {
    wire.On(Command("RG"), c.reply);
    CShotData shot;
    ASSERT_TRUE(iTakeShot(wire, shot)) << c.reply.constData();
    EXPECT_NEAR(shot.m_horizontalAngle, c.horizontal, 1e-12) << c.reply.constData();
    EXPECT_NEAR(shot.m_zenithAngle, c.zenith, 1e-12) << c.reply.constData();
    EXPECT_NEAR(shot.m_slopeDistance, 12.3, 1e-12) << "metres whatever the library's unit";
    EXPECT_EQ(iGetCaps(wire, static_cast<InstCaps>(24)), c.faceTwo ? 1u : 0u) << c.reply.constData();
  }
}

TEST_F(RangemarkTest, TheLabelModelReadsTheLibrarysUnits) {
  RangemarkWire wire(CRangemark::kLabelModel);
  iSetSurveyUnits(DistanceUnit::InternationalFeet);
  iSetAngleUnits(AngleUnit::Gons);
  wire.On("RG\r\n", "7=-50.0000 8=250.0000 9=100.0\x04");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_horizontalAngle, Gons(350), 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, Gons(250), 1e-12);
  EXPECT_NEAR(shot.m_slopeDistance, 30.48, 1e-12);

  // Minutes or seconds of 60, or more than a turn, are no reading, signed or not.
  iSetAngleUnits(AngleUnit::Degrees);
  for (const char* reply :
       {"7=245.6010 8=90.1530 9=100.0", "7=245.2810 8=-90.1560 9=100.0", "7=-360.0010 8=90 9=100"}) {
    wire.On("RG\r\n", QByteArray(reply) + "\x04");
    std::ignore = test::ExpectRefusedShot(wire, reply);  // it checks the refusal and the log itself
  }
}

TEST_F(RangemarkTest, AGarbledValueFailsTheShotInsteadOfReadingAsZero) {
  RangemarkWire wire;
  for (const QByteArray reply : {"7=123.45 8=? 9=10.5\x04", "7=#3.45 8=98.76 9=10.5\x04", "7=123.45 8=98.76 9=.\x04"}) {
    wire.On(Command("RG"), reply);
    CShotData shot;
    shot.m_horizontalAngle = 1;
    EXPECT_FALSE(iTakeShot(wire, shot)) << reply.constData();
    EXPECT_EQ(shot.m_horizontalAngle, 1) << "nothing is stored";
  }
  CShotData continuous(kShotAngles | kShotDistanceOptional);
  EXPECT_FALSE(iTakeShot(wire, continuous)) << "a garbled distance is not a missing one";
}

// A reply gives each label once: one that gives a label twice is a reply run into the rest of another, where the
// first distance or angle of the two was taken.
TEST_F(RangemarkTest, AReplyThatGivesALabelTwiceGivesNoShot) {
  RangemarkWire wire;
  for (const QByteArray reply : {"7=123.45 8=98.76 9=10.5 9=1.0 32=5\x04", "7=123.45 8=98.76 9=10.5 32=5 7=1.0\x04",
                                 "7=200.00 8=90.00 7=123.45 8=98.76 9=10.5 32=5\x04"}) {
    wire.On(Command("RG"), reply);
    CShotData shot;
    EXPECT_FALSE(iTakeShot(wire, shot)) << reply.constData();
    EXPECT_FALSE(IsSet(shot.m_slopeDistance)) << reply.constData();
    EXPECT_FALSE(IsSet(shot.m_horizontalAngle)) << reply.constData();
  }
  wire.On(Command("RG"), "7=123.45 8=98.76 19=1.0 9=10.5 32=5\x04");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot)) << "label 19 is no second label 9";
  EXPECT_NEAR(shot.m_slopeDistance, 10.5, 1e-12);
}

TEST_F(RangemarkTest, AnAngleBeyondOneTurnIsRefusedAndLoggedRatherThanWrapped) {
  RangemarkWire wire;
  for (const QByteArray reply :
       {"7=450.25 8=98.76 9=10.5\x04", "7=-0.5 8=98.76 9=10.5\x04", "7=123.45 8=-0.5 9=10.5\x04",
        "7=1e300 8=98.76 9=10.5\x04", "7=123.45 8=400.0001 9=10.5\x04"}) {
    wire.On(Command("RG"), reply);
    iStartCommLogging(wire);
    CShotData shot;
    shot.m_horizontalAngle = 1;
    EXPECT_FALSE(iTakeShot(wire, shot)) << reply.constData();
    iEndCommLogging(wire);
    EXPECT_EQ(shot.m_horizontalAngle, 1) << "nothing is stored";
    EXPECT_EQ(iGetLastError(wire), InstError::NoUsableValue) << reply.constData();
    EXPECT_TRUE(::test::ReadFile("Logs/HVN-log.txt")
                    .contains("Reply refused, it holds a value that no instrument measures: " + reply.chopped(1)))
        << reply.constData();
  }
  // The ends of the circle are readings.
  wire.On(Command("RG"), "7=400.0 8=0.0 9=10.5\x04");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_horizontalAngle, 0, 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, 0, 1e-12);
}

TEST_F(RangemarkTest, TrackingModesAreNotTriggered) {
  RangemarkWire wire;
  wire.On(Command("RG"), "7=1.0 8=100.0 9=20.25\x04");
  ASSERT_TRUE(iCheckOpenCom(wire));
  const std::vector<CEdmMode> modes = iGetEdmModes(wire);
  ASSERT_EQ(modes.size(), 4u) << "a prism, so no direct-reflex mode";
  ASSERT_TRUE(iSetEdmMode(wire, modes[1]));
  EXPECT_TRUE(wire.Commands().contains("PV,3=1"));
  wire.ClearReceived();
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_FALSE(wire.Commands().contains("PV,4=1"));
  EXPECT_EQ(iGetEdmMode(wire), modes[1]);

  ASSERT_TRUE(iSetEdmType(wire, TargetTypes::Reflectorless));
  const std::vector<CEdmMode> withDirectReflex = iGetEdmModes(wire);
  ASSERT_EQ(withDirectReflex.size(), 5u);
  wire.ClearReceived();
  ASSERT_TRUE(iSetEdmMode(wire, withDirectReflex[4]));
  EXPECT_TRUE(wire.Commands().contains("PV,4=3"));
  EXPECT_TRUE(wire.Commands().contains("PV,3=7"));
}

// A tracking shot sends no trigger, whose exchange would take what waits on the port: values that came after the shot
// before, as a radio that gives a reply twice or a shot that the surveyor gave up brings them, answer no request of
// this one, where they were stored for the next point, measured where the prism stood before the surveyor walked on.
TEST_F(RangemarkTest, ValuesThatCameAfterTheShotBeforeAreNotTakenForTheNextPoint) {
  // Slower, so that the next shot comes before the status is due to be asked again, whose exchange would take them.
  const test::FastClock slower{2};
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  const std::vector<CEdmMode> modes = iGetEdmModes(wire);
  ASSERT_TRUE(iSetEdmMode(wire, modes[1]));
  wire.On(Command("RG"), "7=10.0 8=80.0 9=50.0\x04");
  CShotData before;
  ASSERT_TRUE(iTakeShot(wire, before));
  wire.Send("7=10.0 8=80.0 9=50.0\x04");
  // In real time, for the late values to be on the line before the next shot.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  wire.On(Command("RG"), "7=123.45 8=98.76 9=10.5\x04");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_horizontalAngle, Gons(123.45), 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, Gons(98.76), 1e-12);
  EXPECT_NEAR(shot.m_slopeDistance, 10.5, 1e-12);
}

// The label model is sent no settings: its distance meter's mode is the one the program chose, which a cable pulled and
// plugged back in, or a target of another type, leaves as it was, where it went back to the mode of the settings page
// and a shot meant to track waited for a triggered measurement.
TEST_F(RangemarkTest, TheLabelModelKeepsTheModeChosenThroughAPulledCableOrAnotherTargetType) {
  RangemarkWire wire(CRangemark::kLabelModel);
  wire.On("RG\r\n", "7=10.0000 8=90.0000 9=25.0\x04");
  ASSERT_TRUE(iCheckOpenCom(wire));
  const std::vector<CEdmMode> modes = iGetEdmModes(wire);
  ASSERT_EQ(modes.size(), 2u);
  ASSERT_TRUE(modes[1].m_fast) << "the second mode tracks";

  const std::pair<const char*, std::function<void()>> occasions[] = {
      {"a pulled cable", [&] { ASSERT_NO_FATAL_FAILURE(test::PullTheCableForShots(wire, 1)); }},
      {"a target without a prism", [&] { ASSERT_TRUE(iSetEdmType(wire, TargetTypes::Reflectorless)); }},
      {"a prism", [&] { ASSERT_TRUE(iSetEdmType(wire, TargetTypes::Prism)); }},
  };
  for (const auto& [occasion, meanwhile] : occasions) {
    for (const CEdmMode& chosen : {modes[1], modes[0]}) {
      SCOPED_TRACE(std::string(occasion) + ", " + chosen.m_name.toStdString());
      ASSERT_TRUE(iSetEdmMode(wire, chosen));
      ASSERT_NO_FATAL_FAILURE(meanwhile());
      EXPECT_EQ(iGetEdmMode(wire).value_or(CEdmMode()).m_name, chosen.m_name);
      wire.ClearReceived();
      CShotData shot;
      ASSERT_TRUE(iTakeShot(wire, shot));
      EXPECT_EQ(wire.Received().contains("TG>"), !chosen.m_fast) << "only the standard mode triggers the distance";
    }
  }
}

TEST_F(RangemarkTest, ADistanceShotWithoutADistanceFailsAfterItsTries) {
  RangemarkWire wire;
  wire.On(Command("RG"), "7=1.0 8=100.0\x04");
  CShotData shot;
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_EQ(wire.Commands().count("RG"), 14) << "seven passes of two requests";

  wire.ClearReceived();
  CShotData continuous(kShotEverything | kShotDistanceOptional);
  ASSERT_TRUE(iTakeShot(wire, continuous)) << "a continuous shot may lack its distance";
  EXPECT_NEAR(continuous.m_zenithAngle, kPi / 2, 1e-12);
}

// A distance that comes only when asked again, in a reply that begins with the zenith, is taken; the instrument's
// message about it is what the next status query shows, once.
TEST_F(RangemarkTest, ADistanceAskedForAgainInAReplyBeginningWithTheZenithIsToldByTheNextStatus) {
  RangemarkWire wire;
  wire.Once(Command("RG"), "7=1.0 8=100.0\x04");
  wire.On(Command("RG"), "8=100.0 7=1.0 9=10.5\x04");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_slopeDistance, 10.5, 1e-12);
  (void)iGetStatus(wire);
  EXPECT_EQ(iGetStatusMsgData(wire).GetStatusData_Status(), LoadResourceString(TextId{1128}));
  (void)iGetStatus(wire);
  EXPECT_NE(iGetStatusMsgData(wire).GetStatusData_Status(), LoadResourceString(TextId{1128}));
}

// Each reply without the distance has the status read again, so a lock lost meanwhile is seen.
TEST_F(RangemarkTest, AShotThatKeepsFailingFollowsTheLock) {
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG"), "7=1.0 8=100.0\x04");
  wire.Once(Command("RG,32"), "32=5\r\x04");
  wire.On(Command("RG,32"), "32=0\r\x04");
  wire.ClearReceived();
  CShotData shot;
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_GE(wire.Commands().count("RG,32"), 2);
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::NotLocked);
}
TEST_F(RangemarkTest, AFaceTwoShotToARemoteTargetIsRecheckedOnce) {
  RangemarkWire wire;
  wire.On(Command("RG"), "7=100.0 8=300.0 9=50.0\x04");
  wire.On(Command("RG,32"), "32=5\r\x04");
  // The instrument is turned off the prism and back on it by the width of the remote target.
  const double offset = 0.117 / 50 / kRadiansPerGon;
  const QByteArray away = Format("PV,7=100.00000#%.5lf", 300 - offset).toLatin1();
  const QByteArray back = Format("PV,7=100.00000#%.5lf", 300 + offset).toLatin1();
  wire.On(Command(away), "0\r\n240\r\n");
  wire.On(Command(back), "0\r\n240\r\n");
  iSetUsingRMT(wire, true);
  iSetRepStatus(InstRepetition::ChangingFace);

  CShotData shot(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, shot));
  const QList<QByteArray> commands = wire.Commands();
  EXPECT_EQ(commands.count(away), 1);
  EXPECT_EQ(commands.count(back), 1);
  EXPECT_TRUE(commands.contains("PV,15=3")) << "tracking in face two";
  EXPECT_EQ(iGetRepStatus(), InstRepetition::Running) << "the face is changed only once";
  iSetRepStatus(InstRepetition::None);
}

// Off the prism the instrument loses the lock, and the recheck waits for it to come back before it measures.
TEST_F(RangemarkTest, AFaceTwoRecheckWaitsForTheLockToComeBack) {
  RangemarkWire wire;
  wire.On(Command("RG"), "7=100.0 8=300.0 9=50.0\x04");
  const double offset = 0.117 / 50 / kRadiansPerGon;
  const QByteArray away = Format("PV,7=100.00000#%.5lf", 300 - offset).toLatin1();
  const QByteArray back = Format("PV,7=100.00000#%.5lf", 300 + offset).toLatin1();
  wire.On(Command(away), "0\r\n240\r\n");
  wire.On(Command(back), "0\r\n240\r\n");
  wire.On(Command("PV,7=100.00000#300.00000"), "0\r\n240\r\n");
  iSetUsingRMT(wire, true);
  iSetRepStatus(InstRepetition::ChangingFace);

  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  ASSERT_TRUE(wire.WaitFor(Command(away)));
  wire.Once(Command("RG,32"), "32=0\r\x04");
  wire.On(Command("RG,32"), "32=5\r\x04");
  test::FinishAsyncOperation(wire);
  CShotData shot;
  EXPECT_TRUE(iGetShotData(wire, shot));
  EXPECT_EQ(wire.Commands().count(back), 1);
  iSetRepStatus(InstRepetition::None);
}

// The prism was locked before the recheck turned off it, as read by the status or as the shot's own reply told: the
// recheck waits for the lock that the turn lost, where it took the lock from before the turn and turned back at once,
// measuring no other side of the target.
class RangemarkRecheckOfALockedPrism : public RangemarkTest, public testing::WithParamInterface<const char*> {};

TEST_P(RangemarkRecheckOfALockedPrism, WaitsForTheLockItsTurnLost) {
  RangemarkWire wire;
  wire.On(Command("RG"), GetParam());
  wire.On(Command("RG,32"), "32=5\r\x04");
  // Off the target at 50 m by its width in face two, and on its other side.
  QByteArray turns[2];
  for (const int side : {-1, 1}) {
    QByteArray& turn = turns[(side + 1) / 2];
    turn = Format("PV,7=100.00000#%.5lf", 300 + side * 0.117 / 50 / kRadiansPerGon).toLatin1();
    wire.On(Command(turn), "0\r\n240\r\n");
  }
  const auto& [away, back] = turns;
  ASSERT_TRUE(iCheckOpenCom(wire));
  (void)iGetStatus(wire);
  ASSERT_TRUE(iGetAutoLockStatus(wire));
  iSetUsingRMT(wire, true);
  iSetRepStatus(InstRepetition::ChangingFace);

  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  ASSERT_TRUE(wire.WaitFor(Command(away)));
  wire.Once(Command("RG,32"), "32=0\r\x04");
  test::FinishAsyncOperation(wire);
  CShotData shot;
  EXPECT_TRUE(iGetShotData(wire, shot));
  const QList<QByteArray> commands = wire.Commands();
  const qsizetype turnedAway = commands.indexOf(away);
  const qsizetype turnedBack = commands.indexOf(back);
  ASSERT_GT(turnedBack, turnedAway);
  EXPECT_GE(commands.mid(turnedAway, turnedBack - turnedAway).count("RG,32"), 2)
      << "the lock lost in the turn and the lock found again";
  iSetRepStatus(InstRepetition::None);
}

INSTANTIATE_TEST_SUITE_P(Rangemark, RangemarkRecheckOfALockedPrism,
                         testing::Values("7=100.0 8=300.0 9=50.0\x04", "7=100.0 8=300.0 9=50.0 32=5\x04"));

// A recheck that never finds the prism again, or that the surveyor cancels, turns the instrument back to where it
// measured, and the shot fails.
class RangemarkRecheckWithoutPrism : public RangemarkTest, public testing::WithParamInterface<bool> {};

TEST_P(RangemarkRecheckWithoutPrism, TurnsBack) {
  RangemarkWire wire;
  wire.On(Command("RG"), "7=100.0 8=300.0 9=50.0\x04");
  wire.On(Command("RG,32"), "32=0\r\x04");
  const double offset = 0.117 / 50 / kRadiansPerGon;
  const QByteArray away = Format("PV,7=100.00000#%.5lf", 300 - offset).toLatin1();
  const QByteArray kept = "PV,7=100.00000#300.00000";
  wire.On(Command(away), "0\r\n240\r\n");
  wire.On(Command(kept), "0\r\n240\r\n");
  iSetUsingRMT(wire, true);
  iSetRepStatus(InstRepetition::ChangingFace);

  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  ASSERT_TRUE(wire.WaitFor(Command(away)));
  if (GetParam()) iCancelWait(wire);
  test::FinishAsyncOperation(wire);
  CShotData shot;
  EXPECT_FALSE(iGetShotData(wire, shot));
  ASSERT_TRUE(wire.WaitFor(Command(kept))) << "the instrument was left off the prism";
  const QList<QByteArray> commands = wire.Commands();
  EXPECT_EQ(commands.count(away), 1);
  EXPECT_GT(commands.lastIndexOf(kept), commands.indexOf(away));
  iSetRepStatus(InstRepetition::None);
}

INSTANTIATE_TEST_SUITE_P(NotFoundOrCancelled, RangemarkRecheckWithoutPrism, testing::Bool());

// The shot ends as the cable comes out during the recheck, and the surveyor hears that the instrument has gone, where
// the recheck's ten passes ran out on the closed port, some 19 s, and the shot then failed as a missed target.
TEST_F(RangemarkTest, AFaceTwoRecheckWhoseCableIsPulledEndsAtOnce) {
  RangemarkWire wire;
  wire.On(Command("RG"), "7=100.0 8=300.0 9=50.0\x04");
  wire.On(Command("RG,32"), "32=5\r\x04");
  const double offset = 0.117 / 50 / kRadiansPerGon;
  const QByteArray away = Format("PV,7=100.00000#%.5lf", 300 - offset).toLatin1();
  wire.On(Command(away), "0\r\n240\r\n");
  wire.UnplugAfter(Command(away));
  iSetUsingRMT(wire, true);
  iSetRepStatus(InstRepetition::ChangingFace);

  ASSERT_TRUE(iCheckOpenCom(wire));
  EXPECT_LT(test::TimeFailingShot(wire, kShotEverything), std::chrono::seconds(2));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  iSetRepStatus(InstRepetition::None);
}

// A continuous shot in face two to a remote target that came without its distance has no width of the target to turn
// off it by: it stands as measured, where the recheck turned the instrument to no angle ("---"), off the prism and
// back.
TEST_F(RangemarkTest, AFaceTwoShotWithoutADistanceIsNotRechecked) {
  RangemarkWire wire;
  wire.On(Command("RG,32"), "32=5\r\x04");
  // A reply cut short, then one with both angles and no distance.
  wire.Once(Command("RG"), "7=1\x04");
  wire.On(Command("RG"), "7=100.0 8=300.0\x04");
  iSetUsingRMT(wire, true);
  iSetRepStatus(InstRepetition::ChangingFace);

  CShotData shot(kShotEverything | kShotDistanceOptional);
  EXPECT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_zenithAngle, Gons(300), 1e-9);
  for (const QByteArray& command : wire.Commands()) EXPECT_FALSE(command.startsWith("PV,7=")) << command.constData();
  iSetRepStatus(InstRepetition::None);
}

TEST_F(RangemarkTest, AnAnglesOnlyShotIsOneRequest) {
  RangemarkWire wire(CRangemark::kParameterModel);
  wire.On(Command("RG"), "7=300.0 8=100.0\x04");
  CShotData shot(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_horizontalAngle, Gons(300), 1e-12);
  EXPECT_FALSE(wire.Commands().contains("PV,4=1"));
}

TEST_F(RangemarkTest, TheStatusWordTellsTheLock) {
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG,32"), "32=13\r");
  (void)iGetStatus(wire);
  EXPECT_EQ(iGetStatusMsgData(wire).GetStatusData_Status(), LoadResourceString(TextId{1293}));
  EXPECT_TRUE(iGetAutoLockStatus(wire));
  EXPECT_EQ(iGetCaps(wire, InstCaps{35}), 1u);

  wire.On(Command("RG,32"), "32=0\r");
  (void)iGetStatus(wire);
  EXPECT_EQ(iGetStatusMsgData(wire).GetStatusData_Status(), LoadResourceString(TextId{1134}));
  EXPECT_FALSE(iGetAutoLockStatus(wire));
}

// A lock read before the cable came out is not the instrument's lock once nothing can be read from it, nor is it shown.
TEST_F(RangemarkTest, ALockReadBeforeTheCableIsPulledIsNoLongerTakenAsHeld) {
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG,32"), "32=13\r");
  (void)iGetStatus(wire);
  ASSERT_TRUE(iGetAutoLockStatus(wire));

  wire.Unplug();
  ASSERT_TRUE(iShotAsync(wire, kShotAngles));
  test::FinishAsyncOperation(wire);
  ASSERT_FALSE(wire.Driver().IsPortOpen()) << "the failed shot found the port closed";
  (void)iGetStatus(wire);
  EXPECT_FALSE(iGetAutoLockStatus(wire));
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Undetermined);
  EXPECT_EQ(iGetStatus(wire), "") << "the screens went on showing the prism locked";
}

// The status word that came with the last measured values before the cable came out tells of the instrument before
// the pull: plugged back in, the status is asked afresh, where the screens showed the prism locked from that word.
TEST_F(RangemarkTest, AStatusWordThatCameWithTheValuesBeforeAPulledCableIsNotShownOnceItIsBack) {
  RangemarkWire wire;
  wire.On(Command("RG"), "7=123.45 8=98.76 9=10.5 32=5\x04");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  (void)iGetStatus(wire);  // The shot's own status query.

  ASSERT_NO_FATAL_FAILURE(PullTheCableAndPlugItBackIn(wire));
  wire.ClearReceived();
  (void)iGetStatus(wire);
  EXPECT_TRUE(wire.Commands().contains("RG,32")) << "the status is read from the instrument";
  EXPECT_FALSE(iGetAutoLockStatus(wire));
  EXPECT_EQ(iGetStatusMsgData(wire).GetStatusData_Status(), LoadResourceString(TextId{1134}));
}

// The same for an instrument put away and taken up again, as when the surveyor works with another one in between.
TEST_F(RangemarkTest, AStatusWordThatCameWithTheValuesBeforeTheInstrumentWasPutAwayIsNotShownOnceItIsBack) {
  RangemarkWire wire;
  wire.On(Command("RG"), "7=123.45 8=98.76 9=10.5 32=5\x04");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  (void)iGetStatus(wire);  // The shot's own status query.

  ASSERT_TRUE(iDeactivateInstrument(test::WiredInstrument::kName));
  ASSERT_TRUE(iSetActiveInstrument(test::WiredInstrument::kName, false));
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.ClearReceived();
  (void)iGetStatus(wire);
  EXPECT_TRUE(wire.Commands().contains("RG,32")) << "the status is read from the instrument";
  EXPECT_FALSE(iGetAutoLockStatus(wire));
  EXPECT_EQ(iGetStatusMsgData(wire).GetStatusData_Status(), LoadResourceString(TextId{1134}));
}

// The prism held before the cable came out tells nothing of the instrument once it is plugged back in, which may have
// been turned off meanwhile: a prism not held then is not a lock lost while the instrument goes on predicting it, with
// its warning, and a prism held then is greeted as newly locked, also after a second shot tried while the cable was
// still out, which found no port to open and so left none closed to be found once the cable was back, and where none
// was tried, the port that hung up meanwhile still taken as open.
TEST_F(RangemarkTest, APrismHeldBeforeAPulledCableIsNotTakenAsLostOrHeldOnceItIsBack) {
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG"), "7=10.0 8=100.0 9=12.3\x04");
  const test::HeldClock clock;
  const auto pullAndPlugBackIn = [&](int shotsWhileOut) {
    wire.On(Command("RG,32"), "32=5\r");
    (void)iGetStatus(wire);
    EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Locked);
    wire.Unplug();
    for (int shot = 0; shot < shotsWhileOut; ++shot) {
      ASSERT_TRUE(iShotAsync(wire, kShotAngles));
      test::FinishAsyncOperation(wire);
      ASSERT_FALSE(wire.Driver().IsPortOpen()) << "the failed shot found the port closed";
    }
    clock.Advance(std::chrono::minutes(5));
    wire.PlugBackIn();
    ASSERT_TRUE(iCheckOpenCom(wire));
  };

  pullAndPlugBackIn(1);
  wire.On(Command("RG,32"), "32=0\r");
  {
    const test::SoundRecorder sounds;
    (void)iGetStatus(wire);
    EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::NotLocked);
    EXPECT_EQ(sounds.Count(FeedbackSound::Warning), 0);
  }

  pullAndPlugBackIn(2);
  wire.On(Command("RG,32"), "32=5\r");
  {
    const test::SoundRecorder sounds;
    (void)iGetStatus(wire);
    EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Locked);
    EXPECT_EQ(sounds.Count(FeedbackSound::Success), 1);
  }

  pullAndPlugBackIn(0);
  wire.On(Command("RG,32"), "32=0\r");
  const test::SoundRecorder sounds;
  (void)iGetStatus(wire);
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::NotLocked);
  EXPECT_EQ(sounds.Count(FeedbackSound::Warning), 0);
}

// The same when the instrument falls silent, as a radio out of reach, long enough for the link to be lost.
TEST_F(RangemarkTest, APrismFoundUnlockedAfterTheLinkWasLostIsNotPredicted) {
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG,32"), "32=5\r");
  (void)iGetStatus(wire);
  ASSERT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Locked);

  wire.On(Command("RG"), {});
  wire.On(Command("RG,32"), {});
  CShotData shot(kShotAngles);
  ASSERT_FALSE(iTakeShot(wire, shot));
  ASSERT_EQ(iGetLastError(wire), InstError::LinkLost);

  wire.On(Command("RG,32"), "32=0\r");
  (void)iGetStatus(wire);
  (void)iGetStatus(wire);
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::NotLocked);
}

// Nor is the status word that came with the values measured before the instrument fell silent its status once the link
// is lost: the screens show the lock as not known, and the status read once the link is back asks the instrument, where
// that word said the prism locked while nothing could be read and once the link was back, though it may have been lost
// meanwhile.
TEST_F(RangemarkTest, AStatusMeasuredBeforeTheLinkWasLostIsAskedAgain) {
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG,32"), "32=5\r");
  wire.On(Command("RG"), "7=10.0 8=100.0 32=5\x04");
  CShotData shot(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, shot));
  ASSERT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Locked);

  wire.On(Command("RG"), {});
  wire.On(Command("RG,32"), {});
  ASSERT_FALSE(iTakeShot(wire, shot));
  ASSERT_EQ(iGetLastError(wire), InstError::LinkLost);
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Undetermined) << "while the link is lost";

  wire.On(Command("RG,32"), "32=0\r");
  wire.ClearReceived();
  for (int read = 0; read < 2; ++read) (void)iGetStatus(wire);
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::NotLocked) << "once the link is back";
  EXPECT_EQ(wire.Commands().count("RG,32"), 1) << "the instrument was asked for its status";
}

// A lock that the instrument did not confirm again, its status unanswered, its cable pulled and plugged back in, or
// the instrument turned off its prism to the other face, is no lock to end the wait for one: the wait asks the
// instrument, where it answered locked at once from the last word it had read and the surveyor measured off the prism.
enum class LockSince { Unanswered, CablePulled, Turned };
class RangemarkLockNotConfirmed : public RangemarkTest, public testing::WithParamInterface<LockSince> {};

TEST_P(RangemarkLockNotConfirmed, IsWaitedForAgain) {
  const LockSince since = GetParam();
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG,32"), "32=5\r");
  (void)iGetStatus(wire);
  ASSERT_TRUE(iGetAutoLockStatus(wire));

  if (since == LockSince::CablePulled) {
    wire.Unplug();
    ASSERT_TRUE(iShotAsync(wire, kShotAngles));
    test::FinishAsyncOperation(wire);
    ASSERT_FALSE(wire.Driver().IsPortOpen()) << "the failed shot found the port closed";
    (void)iGetStatus(wire);
    wire.PlugBackIn();
    ASSERT_TRUE(iCheckOpenCom(wire));
  } else if (since == LockSince::Unanswered) {
    wire.On(Command("RG,32"), {});
    (void)iGetStatus(wire);
  } else {
    const QByteArray turn = "PV,7=300.00000#300.00000";
    wire.On(Command(turn), "0\r\n240\r\n");
    ASSERT_TRUE(iTurnTo(wire, Gons(300), Gons(300), 0));
    test::FinishAsyncOperation(wire);
    ASSERT_TRUE(wire.Commands().contains(turn));
    ASSERT_TRUE(iTrack(wire));
  }

  wire.On(Command("RG,32"), "32=0\r");
  wire.ClearReceived();
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  EXPECT_TRUE(wire.WaitFor(Command("RG,32") + Command("RG,32"))) << "it asks while the prism is not locked";
  EXPECT_TRUE(iWaitingForAsyncOp(wire));
  iCancelWait(wire);
  test::FinishAsyncOperation(wire);
  EXPECT_FALSE(iGetAutoLockStatus(wire));
}

INSTANTIATE_TEST_SUITE_P(UnansweredCablePulledOrTurned, RangemarkLockNotConfirmed,
                         testing::Values(LockSince::Unanswered, LockSince::CablePulled, LockSince::Turned));

// Nothing else asks for the status meanwhile: the wait itself has to see the lock come.
TEST_F(RangemarkTest, TheLockWaitReadsTheStatusUntilThePrismIsLocked) {
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.ClearReceived();
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  ASSERT_TRUE(wire.WaitFor(Command("RG,32") + Command("RG,32"))) << "it asks again while the prism is not locked";
  EXPECT_TRUE(iWaitingForAsyncOp(wire));

  wire.On(Command("RG,32"), "32=5\r");
  test::FinishAsyncOperation(wire);
  EXPECT_TRUE(iGetAutoLockStatus(wire));
  EXPECT_EQ(iGetStatusMsgData(wire).GetStatusData_Status(), LoadResourceString(TextId{1294}));
}

// The surveyor learns at once that the instrument is gone, where the wait asked a closed port for its status until
// the screen gave up on the lock.
TEST_F(RangemarkTest, ALockWaitWhoseCableIsPulledEndsAtOnceAndReportsTheInstrumentDisconnected) {
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.UnplugAfter(Command("RG,32"));
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  test::FinishAsyncOperation(wire);
  iCancelWait(wire);
  EXPECT_FALSE(iGetAutoLockStatus(wire));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
}

// As above: the screen only looks at the status the shots leave, and asks for no status of its own.
TEST_F(RangemarkTest, ContinuousShotsReadTheStatusAgainAsTheyGo) {
  RangemarkWire wire(CRangemark::kParameterModel);
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG"), "7=300.0 8=100.0\x04");
  ASSERT_TRUE(iTakeAsyncShotContinuous(wire, kShotAngles));
  wire.On(Command("RG,32"), "32=5\r");
  EXPECT_TRUE(
      test::Eventually([&] { return iGetStatusContinuous(wire).m_status == LoadResourceString(TextId{1294}); }));
  wire.On(Command("RG,32"), "32=0\r");
  EXPECT_TRUE(
      test::Eventually([&] { return iGetStatusContinuous(wire).m_status == LoadResourceString(TextId{1134}); }));
  EXPECT_TRUE(iCancelWait(wire));
  test::FinishAsyncOperation(wire);
  iAsyncOpStopped(wire);
}

TEST_F(RangemarkTest, ASearchSendsItsWindowAndTracksWhenItFindsThePrism) {
  RangemarkWire wire(CRangemark::kDirectReflexModel, {"HorzRange=10", "VertRange=5"});
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG"), "7=398.88889 8=100.0\x04");
  const QByteArray window = "PV,15=L393.3333R4.4444T97.2222B102.7778";
  wire.On(Command(window), "240\r\n");
  wire.On(Command("PV,13"), "0\r\n159\r\n240\r\n");
  ASSERT_TRUE(iSearch(wire));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome));
  EXPECT_EQ(iGetLastError(wire), InstError::None);
  const QList<QByteArray> commands = wire.Commands();
  EXPECT_TRUE(commands.contains(window));
  EXPECT_TRUE(commands.endsWith("PV,15=1")) << "tracking in face one";

  wire.On(Command("PV,13"), "0\r\n158\r\n240\r\n");
  ASSERT_TRUE(iSearch(wire));
  test::FinishAsyncOperation(wire);
  EXPECT_FALSE(iGetShotData(wire, outcome));
  EXPECT_EQ(iGetLastError(wire), InstError::SearchFailed);

  // A damaged outcome tells nothing, where any line that held the digits of "found" was taken for a prism found.
  for (const char* damaged : {"0\r\n1590\r\n240\r\n", "0\r\n-159\r\n240\r\n", "0\r\n158159\r\n240\r\n"}) {
    wire.On(Command("PV,13"), damaged);
    ASSERT_TRUE(iSearch(wire));
    test::FinishAsyncOperation(wire);
    EXPECT_FALSE(iGetShotData(wire, outcome)) << damaged;
    EXPECT_EQ(iGetLastError(wire), InstError::SearchFailed) << damaged;
  }
}

// A line that comes late, ahead of a search's or a turn's own reply, answers no part of it: the window's "240" that a
// radio gave again, or values that came after a shot, ended the search at once as not found while the instrument went
// on and found the prism, and ended a turn as arrived while the instrument was still on its way.
TEST_F(RangemarkTest, ASearchOrTurnIsAnsweredOnlyByItsOwnReply) {
  RangemarkWire wire(CRangemark::kDirectReflexModel, {"HorzRange=10", "VertRange=5"});
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG"), "7=398.88889 8=100.0\x04");
  wire.On(Command("PV,15=L393.3333R4.4444T97.2222B102.7778"), "240\r\n");
  for (const char* late : {"240\r\n", "7=100.2400 8=100.0\r\n"}) {
    SCOPED_TRACE(late);
    wire.On(Command("PV,13"), QByteArray(late) + "0\r\n159\r\n240\r\n");
    ASSERT_TRUE(iSearch(wire));
    test::FinishAsyncOperation(wire);
    CShotData outcome;
    EXPECT_TRUE(iGetShotData(wire, outcome)) << "found";
    EXPECT_EQ(iGetLastError(wire), InstError::None);

    wire.On(Command("PV,7=100.00000#100.00000"), QByteArray(late) + "0\r\n");
    ASSERT_TRUE(iTurnTo(wire, Gons(100), Gons(100)));
    test::FinishAsyncOperation(wire);
    EXPECT_FALSE(iGetShotData(wire, outcome)) << "the instrument never said that it arrived";
  }
}

// The screens ask which mode the distance meter measures in whenever they show it, also while a command holds the
// instrument. Asked while a search waited for the instrument to find its prism, with a mode chosen and not yet sent,
// the mode went out in the middle of the search, and the two took each other's answers: meanwhile the mode chosen is
// the answer, and it is sent once the instrument is free.
TEST_F(RangemarkTest, TheModeAskedDuringASearchIsTheOneChosenAndLeavesTheSearchAlone) {
  RangemarkWire wire(CRangemark::kDirectReflexModel, {"HorzRange=10", "VertRange=5"});
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG"), "7=398.88889 8=100.0\x04");
  wire.On(Command("PV,15=L393.3333R4.4444T97.2222B102.7778"), "240\r\n");
  wire.On(Command("PV,13"), "0\r\n");  // acknowledged, and the instrument tells what it found once it has searched
  ASSERT_TRUE(iSearch(wire));
  ASSERT_TRUE(wire.WaitFor(Command("PV,13"))) << "the search never started";
  RangemarkSettings settings = wire.Driver().Settings();
  settings.m_edmMode2 = 1;
  wire.Driver().StoreSettings(settings);
  ASSERT_TRUE(iSmartConnect(wire, false));

  const std::optional<CEdmMode> shown = iGetEdmMode(wire);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->m_fast) << "the tracking mode chosen";
  EXPECT_TRUE(wire.Commands().endsWith("PV,13"))
      << "only the search went to the instrument: " << wire.Received().toStdString();

  wire.Send("159\r\n240\r\n");
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome)) << "the prism was found";
  EXPECT_EQ(iGetLastError(wire), InstError::None);

  wire.ClearReceived();
  EXPECT_EQ(iGetEdmMode(wire), shown);
  EXPECT_TRUE(wire.Commands().contains("PV,3=1")) << "the instrument, free again, is sent the mode chosen";
}

// The fast toggle asks for the mode while it holds the instrument: a mode chosen and not yet sent is the one it comes
// back to, not the one the instrument measured in before.
TEST_F(RangemarkTest, TheFastToggleComesBackToTheModeChosenBeforeItWasSent) {
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  RangemarkSettings settings = wire.Driver().Settings();
  settings.m_edmMode2 = 2;
  wire.Driver().StoreSettings(settings);
  ASSERT_TRUE(iSmartConnect(wire, false));
  const CEdmMode chosen = iGetEdmModes(wire).at(2);

  EXPECT_EQ(iToggleFastEdmMode(wire, false), TOGGLE_STATE::Fast);
  EXPECT_TRUE(wire.Commands().endsWith("PV,3=1"));
  EXPECT_EQ(iToggleFastEdmMode(wire, false), TOGGLE_STATE::Normal);
  EXPECT_TRUE(wire.Commands().endsWith("PV,3=2"));
  EXPECT_EQ(iGetEdmMode(wire), chosen);
}

// The instrument may tell that it found the prism a while before it reports the search done, as through the radio
// modems: what came before the pause is part of the answer, where the search was taken to have found nothing and the
// instrument was not set tracking.
TEST(RangemarkSlowLine, ASearchWhoseAnswerPausesOnItsWayFindsThePrism) {
  RangemarkWire wire(CRangemark::kDirectReflexModel, {"HorzRange=10", "VertRange=5"});
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG"), "7=398.88889 8=100.0\x04");
  wire.On(Command("PV,15=L393.3333R4.4444T97.2222B102.7778"), "240\r\n");
  wire.On(Command("PV,13"), "0\r\n159\r\n");
  ASSERT_TRUE(iSearch(wire));
  ASSERT_TRUE(wire.WaitFor(Command("PV,13")));
  // Longer than a read waits for its next byte, and within the three seconds allowed for the acknowledgement.
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  wire.Send("240\r\n");
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome));
  EXPECT_EQ(iGetLastError(wire), InstError::None);
  EXPECT_TRUE(wire.Commands().endsWith("PV,15=1")) << "tracking the prism found";
}

TEST_F(RangemarkTest, ASearchThatFindsNothingOrRunsOutOfTimeTracksAgainAndOtherEndsDoNot) {
  struct Case {
    const char* name;
    QByteArray answer;
    bool tracksAgain;
  };
  // The smallest window is given 7 s before the search counts as timed out.
  const Case cases[] = {{"not found", "0\r\n158\r\n240\r\n", true},
                        {"timed out", "0\r\n", true},
                        {"another reply", "0\r\n157\r\n240\r\n", false}};
  RangemarkWire wire(CRangemark::kDirectReflexModel, {"HorzRange=2", "VertRange=2"});
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG"), "7=100.0 8=100.0\x04");
  wire.On(Command("PV,15=L98.8889R101.1111T98.8889B101.1111"), "240\r\n");
  for (const Case& search : cases) {
    wire.ClearReceived();
    wire.On(Command("PV,13"), search.answer);
    ASSERT_TRUE(iSearch(wire)) << search.name;
    test::FinishAsyncOperation(wire);
    CShotData outcome;
    EXPECT_FALSE(iGetShotData(wire, outcome)) << search.name;
    EXPECT_EQ(iGetLastError(wire), InstError::SearchFailed) << search.name;
    const QList<QByteArray> commands = wire.Commands();
    const QList<QByteArray> after = commands.mid(commands.indexOf("PV,13") + 1);
    EXPECT_EQ(after.contains("PV,15=1"), search.tracksAgain) << search.name;
  }
}

TEST_F(RangemarkTest, ACancelledSearchStopsTheInstrumentAndTurnsItBackToWhereItStarted) {
  RangemarkWire wire(CRangemark::kDirectReflexModel, {"HorzRange=90", "VertRange=90"});
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG"), "7=398.88889 8=100.0\x04");
  // 45° either way of 359° and of 90°.
  wire.On(Command("PV,15=L348.8889R48.8889T50.0000B150.0000"), "240\r\n");
  wire.On(Command("PV,13"), "0\r\n");  // acknowledged, and then the instrument searches for up to 200 s
  ASSERT_TRUE(iSearch(wire));
  ASSERT_TRUE(wire.WaitFor(Command("PV,13")));
  iCancelWait(wire);
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome));
  // Once cancelled, the driver awaits no answer to the stop or the turn, so only their arrival shows they were sent.
  const QByteArray turnBack = "PV,7=398.88889#100.00000";
  ASSERT_TRUE(wire.WaitFor(Command(turnBack)));

  const QList<QByteArray> commands = wire.Commands();
  const qsizetype search = commands.indexOf("PV,13");
  ASSERT_GE(search, 0);
  EXPECT_EQ(commands.mid(search + 1), (QList<QByteArray>{"PV,0", turnBack}))
      << "stopped, then turned back, and not tracking";
}

// The program set the instrument tracking, and its prism was lost: a shot searches for it. Put away and taken up
// again, or plugged back in after its cable was pulled, the instrument may have been switched off and on meanwhile and
// tracks only once it is told to again: the next shot does not search for the prism lost before, where the tracking
// started before was taken as running still and the instrument set off searching as the surveyor measured. A radio
// that drops and comes back leaves the instrument tracking on the same connection: the next shot still searches.
enum class Meanwhile { Nothing, PutAway, CablePulled, RadioDropped };

/// The radio goes out of reach for long enough that a shot finds the link lost, and the wait for it ends once the
/// instrument answers again.
void DropTheRadioAndLetItComeBack(RangemarkWire& wire) {
  wire.On(Command("RG"), {});
  wire.On(Command("RG,32"), {});
  CShotData silent(kShotAngles);
  ASSERT_FALSE(iTakeShot(wire, silent));
  ASSERT_EQ(iGetLastError(wire), InstError::LinkLost);
  wire.On(Command("RG"), "7=10.0 8=100.0\x04");
  wire.On(Command("RG,32"), "32=0\r");
  ASSERT_TRUE(iRadioWait(wire));
  test::FinishAsyncOperation(wire);
}
class RangemarkAutomaticSearch : public RangemarkTest, public testing::WithParamInterface<Meanwhile> {};

TEST_P(RangemarkAutomaticSearch, IsForThePrismLostWhileTheInstrumentTracks) {
  const Meanwhile meanwhile = GetParam();
  RangemarkWire wire(CRangemark::kDirectReflexModel,
                     {"SearchAfter0=1", "SearchAfter1=2", "HorzRange=10", "VertRange=5"});
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG"), "7=10.0 8=100.0\x04");
  wire.On(Command("PV,15=L4.4444R15.5556T97.2222B102.7778"), "240\r\n");
  wire.On(Command("PV,13"), "0\r\n159\r\n240\r\n");
  wire.On(Command("RG,32"), "32=5\r");
  (void)iGetStatus(wire);
  ASSERT_TRUE(iTrack(wire));
  ASSERT_TRUE(wire.Commands().contains("PV,15=1")) << "tracking in face one";
  wire.On(Command("RG,32"), "32=0\r");
  Clock::Sleep(std::chrono::seconds(3));  // lost for longer than the two seconds before a search
  (void)iGetStatus(wire);

  if (meanwhile == Meanwhile::PutAway) {
    ASSERT_TRUE(iDeactivateInstrument(test::WiredInstrument::kName));
    ASSERT_TRUE(iSetActiveInstrument(test::WiredInstrument::kName, false));
    ASSERT_TRUE(iCheckOpenCom(wire));
  } else if (meanwhile == Meanwhile::CablePulled) {
    ASSERT_NO_FATAL_FAILURE(PullTheCableAndPlugItBackIn(wire));
  } else if (meanwhile == Meanwhile::RadioDropped) {
    ASSERT_NO_FATAL_FAILURE(DropTheRadioAndLetItComeBack(wire));
  }
  Clock::Sleep(std::chrono::seconds(6));  // the shot reads the status again
  wire.ClearReceived();
  CShotData shot(kShotAngles);
  EXPECT_TRUE(iTakeShot(wire, shot));
  // Once the radio is back, the message of the lost link stands in for the shot's status read.
  if (meanwhile != Meanwhile::RadioDropped) {
    EXPECT_TRUE(wire.Commands().contains("RG,32")) << "the shot reads the status";
  }
  const bool sameConnection = meanwhile == Meanwhile::Nothing || meanwhile == Meanwhile::RadioDropped;
  EXPECT_EQ(wire.Commands().contains("PV,13"), sameConnection);
}

INSTANTIATE_TEST_SUITE_P(Occasions, RangemarkAutomaticSearch,
                         testing::Values(Meanwhile::Nothing, Meanwhile::PutAway, Meanwhile::CablePulled,
                                         Meanwhile::RadioDropped));

TEST_F(RangemarkTest, TurningInStepsKeepsTheNextTarget) {
  RangemarkWire wire(CRangemark::kDirectReflexModel, {"TurnStep=5"});
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG"), "7=11.11111 8=100.0\x04");
  ASSERT_TRUE(iTurn(wire, InstTurn::IncreaseHorizontal));
  ASSERT_TRUE(iTurn(wire, InstTurn::IncreaseHorizontal));
  ASSERT_TRUE(iTurn(wire, InstTurn::DecreaseZenith));
  const QList<QByteArray> commands = wire.Commands();
  EXPECT_EQ(commands.count("RG"), 1) << "the start is read once";
  EXPECT_TRUE(commands.contains("PV,7=16.66667"));
  EXPECT_TRUE(commands.contains("PV,7=22.22222"));
  EXPECT_TRUE(commands.contains("PV,7=#0.00000")) << "the zenith target of an earlier sequence, 0 at first";
}

TEST_F(RangemarkTest, TurningToAnglesWaitsForTheInstrumentToArrive) {
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  const QByteArray turn = "PV,7=100.00000#100.00000";
  wire.On(Command(turn), "0\r\n240\r\n");
  ASSERT_TRUE(iTurnTo(wire, Gons(100), Gons(100)));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome));

  wire.On(Command(turn), "0\r\n160\r\n240\r\n");
  ASSERT_TRUE(iTurnTo(wire, Gons(100), Gons(100)));
  test::FinishAsyncOperation(wire);
  EXPECT_FALSE(iGetShotData(wire, outcome)) << "refused";

  // A hair below the full turn, as a direction due north may come out, is 0 gon: the instrument reads no 400.
  wire.On(Command("PV,7=0.00000#100.00000"), "0\r\n240\r\n");
  ASSERT_TRUE(iTurnTo(wire, 2 * kPi - 1e-9, Gons(100)));
  test::FinishAsyncOperation(wire);
  EXPECT_TRUE(iGetShotData(wire, outcome));
  EXPECT_TRUE(wire.Commands().contains("PV,7=0.00000#100.00000"));
}

// Values that came after the shot before, as a radio that gives a reply twice brings them, are no part of a turn's
// answer: a horizontal angle of 240.1234 gon in them does not report the turn as arrived, where the turn was taken as
// done while the instrument was still on its way, and the point measured next was measured where it pointed then.
TEST_F(RangemarkTest, ValuesThatCameAfterTheShotBeforeDoNotEndATurn) {
  const test::FastClock slower{2};
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  const QByteArray values = "7=240.1234 8=98.76 9=10.5\x04";
  wire.On(Command("RG"), values + values);
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  wire.On(Command("PV,7=100.00000#100.00000"), "0\r\n");
  ASSERT_TRUE(iTurnTo(wire, Gons(100), Gons(100)));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome)) << "the instrument never said that it arrived";
}

TEST_F(RangemarkTest, FlippingTurnsToTheOtherFace) {
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG"), "7=333.33333 8=88.88889\x04");
  wire.On(Command("PV,7=133.33333#311.11111"), "0\r\n240\r\n");
  ASSERT_TRUE(iFlipScope(wire));
  EXPECT_TRUE(wire.Commands().contains("PV,7=133.33333#311.11111"));
}

TEST_F(RangemarkTest, AFlipFailsWithoutThePointingOrWhenTheTurnIsRefused) {
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  EXPECT_FALSE(iFlipScope(wire)) << "the angles are not answered";
  EXPECT_FALSE(wire.Received().contains("PV,7=")) << "so the telescope is not turned";

  wire.On(Command("RG"), "7=333.33333 8=88.88889\x04");
  wire.On(Command("PV,7=133.33333#311.11111"), "0\r\n160\r\n240\r\n");
  EXPECT_FALSE(iFlipScope(wire));
  EXPECT_TRUE(wire.Commands().contains("PV,7=133.33333#311.11111"));
}

// A locked instrument flipped back to face one tracks again even when its turn went wrong, and the flip still fails.
TEST_F(RangemarkTest, AFlipOfALockedInstrumentWhoseTurnFailsTracksAgain) {
  struct Case {
    const char* name;
    QByteArray answer;
  };
  const Case cases[] = {{"refused", "0\r\n160\r\n240\r\n"}, {"never arrived", "0\r\n"}};
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG,32"), "32=5\r");
  wire.On(Command("RG"), "7=133.33333 8=311.11111\x04");
  const QByteArray turn = "PV,7=333.33333#88.88889";
  for (const Case& flip : cases) {
    (void)iGetStatus(wire);
    ASSERT_TRUE(iGetAutoLockStatus(wire)) << flip.name;
    wire.ClearReceived();
    wire.On(Command(turn), flip.answer);
    EXPECT_FALSE(iFlipScope(wire)) << flip.name;
    const QList<QByteArray> commands = wire.Commands();
    const QList<QByteArray> after = commands.mid(commands.indexOf(turn) + 1);
    // The instrument still reads face two, so it tracks in face two.
    EXPECT_TRUE(after.contains("PV,15=3")) << flip.name;
  }
}

// A turn that went wrong may have reset the distance meter as one that arrived does, so the next shot chooses the
// surveyor's mode again before it measures.
TEST_F(RangemarkTest, AFailedTurnHasTheDistanceMetersModeChosenAgainBeforeTheNextShot) {
  struct Case {
    const char* name;
    QByteArray answer;
  };
  const Case cases[] = {{"refused", "0\r\n160\r\n240\r\n"}, {"never arrived", "0\r\n"}};
  RangemarkWire wire;
  iSendSettingsToInstrument(wire);
  ASSERT_TRUE(wire.Commands().contains("PV,3=0"));
  wire.On(Command("RG"), "7=133.33333 8=311.11111 9=10.5\x04");
  const QByteArray turn = "PV,7=100.00000#100.00000";
  for (const Case& failed : cases) {
    wire.On(Command(turn), failed.answer);
    ASSERT_TRUE(iTurnTo(wire, Gons(100), Gons(100), 0)) << failed.name;
    test::FinishAsyncOperation(wire);
    CShotData outcome;
    EXPECT_FALSE(iGetShotData(wire, outcome)) << failed.name;
    wire.ClearReceived();
    ASSERT_TRUE(iShotAsync(wire, kShotEverything)) << failed.name;
    test::FinishAsyncOperation(wire);
    const QList<QByteArray> commands = wire.Commands();
    ASSERT_TRUE(commands.contains("RG")) << failed.name;
    EXPECT_TRUE(commands.mid(0, commands.indexOf("RG")).contains("PV,3=0")) << failed.name;
  }
}

// A cable pulled between shots and plugged back in: the instrument may have been switched off and on meanwhile and
// measure in a mode of its own, and the next shot sends the mode chosen again, where the mode sent before the pull was
// taken as still in force.
TEST_F(RangemarkTest, ACablePulledBetweenShotsHasTheDistanceMetersModeSentWithTheNextShot) {
  RangemarkWire wire;
  iSendSettingsToInstrument(wire);
  ASSERT_TRUE(wire.Commands().contains("PV,3=0"));
  wire.On(Command("RG"), "7=133.33333 8=311.11111 9=10.5\x04");
  const auto nextShotSendsTheMode = [&] {
    wire.ClearReceived();
    EXPECT_TRUE(iShotAsync(wire, kShotEverything));
    test::FinishAsyncOperation(wire);
    CShotData shot;
    EXPECT_TRUE(iGetShotData(wire, shot));
    const QList<QByteArray> commands = wire.Commands();
    return commands.mid(0, commands.indexOf("RG")).contains("PV,3=0");
  };
  ASSERT_FALSE(nextShotSendsTheMode()) << "a mode in force is sent once";
  for (const int shotsWhileOut : {0, 1, 2}) {
    test::PullTheCableForShots(wire, shotsWhileOut);
    EXPECT_TRUE(nextShotSendsTheMode()) << shotsWhileOut;
    EXPECT_FALSE(nextShotSendsTheMode()) << shotsWhileOut;
  }
}

TEST_F(RangemarkTest, WithoutTheMotorsNothingTurns) {
  RangemarkWire wire(CRangemark::kLabelModel, {"TurnMotor=0"});
  ASSERT_TRUE(iCheckOpenCom(wire));
  EXPECT_FALSE(iTurn(wire, InstTurn::IncreaseHorizontal));
  EXPECT_FALSE(iFlipScope(wire));
  EXPECT_TRUE(wire.Received().isEmpty());
}

TEST_F(RangemarkTest, TheCircleIsSetThroughTheOrientationCorrection) {
  RangemarkWire wire;
  wire.On(Command("RG,102"), "102=10.0\r");
  wire.On(Command("RG,7"), "7=250.0\r");
  ASSERT_TRUE(iSetCircle(wire, Gons(100)));
  ASSERT_TRUE(wire.WaitFor(Command("WG,102=260.0000")));

  // An orientation a hair below the full turn is 0 gon: the instrument reads no 400.
  wire.On(Command("RG,7"), "7=110.00000001\r");
  ASSERT_TRUE(iSetCircle(wire, Gons(100)));
  ASSERT_TRUE(wire.WaitFor(Command("WG,102=0.0000")));

  // A reply without its label, or one that lost the number after it on the way, sets nothing.
  for (const auto& [query, reply] :
       {std::pair{"RG,102", "nothing\r"}, std::pair{"RG,102", "102=\r"}, std::pair{"RG,7", "7=?250.0\r"}}) {
    SCOPED_TRACE(reply);
    wire.On(Command("RG,102"), "102=10.0\r");
    wire.On(Command("RG,7"), "7=250.0\r");
    wire.On(Command(query), reply);
    wire.ClearReceived();
    EXPECT_FALSE(iSetCircle(wire, Gons(100)));
    EXPECT_FALSE(wire.Received().contains("WG,102=")) << wire.Received().toStdString();
  }
}

TEST_F(RangemarkTest, ALabelCircleThatCannotBeSentIsNotSet) {
  RangemarkWire wire(CRangemark::kLabelModel);
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.Unplug();
  EXPECT_FALSE(iSetCircle(wire, Gons(100))) << "the instrument does not answer it, so only the write tells";
}

// The screens that wait on a shot or a turn tell a lost instrument by its last error alone: the driver's own reason for
// the failure would make a surface scan count the point as failed and pass it over.
TEST_F(RangemarkTest, AShotOrTurnCutShortByAPulledCableFailsAtOnceAndReportsTheInstrumentDisconnected) {
  RangemarkWire wire;
  wire.On(Command("RG"), "7=123.45 8=98.76 9=10.5\x04");
  // Until a mode is chosen the shot waits for its reply for as long as it takes, so only the unsent request ends it.
  wire.UnplugAfter(Command("PV,4=1"));
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  test::FinishAsyncOperation(wire);
  CShotData shot;
  EXPECT_FALSE(iGetShotData(wire, shot));
  EXPECT_FALSE(wire.Received().contains(Command("RG")));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen) << "the shot";

  {
    test::FakeDevice pluggedInAgain;
    pluggedInAgain.On(Command("RG"), "7=123.45 8=98.76 9=10.5\x04");
    ASSERT_TRUE(iShotAsync(wire, kShotAngles));
    test::FinishAsyncOperation(wire);
    EXPECT_TRUE(iGetShotData(wire, shot));
    EXPECT_EQ(iGetLastError(wire), InstError::None) << "the cable is back";
  }
  ASSERT_TRUE(iTurnTo(wire, Gons(100), Gons(100), 0));
  test::FinishAsyncOperation(wire);
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen) << "the turn";
}

// The live values of the remote control stop at the pull, and the screen hears that the instrument has gone. The
// shots end there, where they went on failing over the closed port until the screen stopped them.
TEST_F(RangemarkTest, ContinuousShotsCutShortByAPulledCableReportTheInstrumentDisconnected) {
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG"), "7=300.0 8=100.0\x04");
  ASSERT_TRUE(iTakeAsyncShotContinuous(wire, kShotAngles));
  CShotData shot;
  ASSERT_TRUE(test::Eventually([&] { return iGetShotDataContinuous(wire, shot); }));
  wire.Unplug();
  EXPECT_TRUE(test::Eventually([&] { return iGetLastError(wire) == InstError::PortNotOpen; }));
  EXPECT_TRUE(test::Eventually([&] { return !wire.Driver().Worker().IsShootingContinuously(); }));
  std::ignore = iCancelWait(wire);
  test::FinishAsyncOperation(wire);
  iAsyncOpStopped(wire);
}

TEST_F(RangemarkTest, SettingsThatCannotBeSentAreReported) {
  RangemarkWire wire;
  wire.UnplugAfter(Command("RG,201"));
  iSendSettingsToInstrument(wire);
  EXPECT_EQ(iGetLastError(wire), InstError::SettingsNotSent) << "the distance meter's mode was not sent";
}

// A mode that never leaves the port is refused, and the instrument is known to measure on in the mode it had, which
// is the one shown and the one sent again.
TEST_F(RangemarkTest, ADistanceMeterModeThatNeverLeavesThePortLeavesTheModeInForce) {
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  const std::vector<CEdmMode> modes = iGetEdmModes(wire);
  ASSERT_TRUE(iSetEdmMode(wire, modes[0]));
  wire.Unplug();
  EXPECT_FALSE(iSetEdmMode(wire, modes[2]));
  EXPECT_EQ(iGetEdmMode(wire), modes[0]);
  EXPECT_FALSE(iSetToFastEdmMode(wire));
  EXPECT_EQ(iGetEdmMode(wire), modes[0]);
  EXPECT_EQ(wire.Driver().Settings().m_edmMode2, 0);
}

/// Commands whose answer the driver does not wait for, on a port that has gone.
struct UnsentCommand {
  const char* name;
  std::function<bool(InstrumentHandle)> command;

  friend void PrintTo(const UnsentCommand& unsent, std::ostream* out) { *out << unsent.name; }
};

class RangemarkUnsent : public RangemarkTest, public testing::WithParamInterface<UnsentCommand> {};

TEST_P(RangemarkUnsent, IsReportedAsNotDone) {
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.Unplug();
  EXPECT_FALSE(GetParam().command(wire));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RangemarkUnsent,
    testing::Values(UnsentCommand{"Stop", [](InstrumentHandle handle) { return iStop(handle); }},
                    UnsentCommand{"Track", [](InstrumentHandle handle) { return iTrack(handle); }},
                    UnsentCommand{"EdmMode",
                                  [](InstrumentHandle handle) { return iSetEdmMode(handle, iGetEdmModes(handle)[1]); }},
                    UnsentCommand{"FastEdmMode", [](InstrumentHandle handle) { return iSetToFastEdmMode(handle); }}),
    [](const testing::TestParamInfo<UnsentCommand>& info) { return std::string(info.param.name); });

TEST_F(RangemarkTest, TheLabelModelMeasuresWithLabels) {
  RangemarkWire wire(CRangemark::kLabelModel);
  wire.On("RG\r\n", "7=10.3000 8=90.0000 9=5.0\x04");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_NEAR(shot.m_horizontalAngle, (10.5) * kPi / 180, 1e-12);
  EXPECT_NEAR(shot.m_slopeDistance, 5, 1e-12);
  EXPECT_EQ(iGetCaps(wire, InstCaps::DefaultBaudRate), 1200u);
  EXPECT_EQ(iGetCaps(wire, InstCaps::KeepAliveIntervalMs), 3'600'000u);
  EXPECT_EQ(iGetEdmModes(wire).size(), 2u);
}

TEST_F(RangemarkTest, AProfileCarriesEveryPage) {
  RangemarkWire wire(CRangemark::kDirectReflexModel,
                     {"TrackLight=3", "TurnStep=20", "ChannelNumber=4", "StationAddress2=12", "DRMaxSearchRange=300"});
  const QString path = test::WriteFile("rangemark.ins", {});
  ASSERT_TRUE(iSaveInstrumentToFile(test::WiredInstrument::kName, path, 0));
  ByteWriter expected;
  for (const int value : {1, 3, 0, 0, 1, 0, 2, 2, 20, 30, 0, 4, 12, 1}) expected.Write<std::int32_t>(value);
  for (const double value : {0.003, 2.0, 300.0}) expected.Write<double>(value);
  ASSERT_EQ(expected.Bytes().size(), 80);
  EXPECT_EQ(test::ReadFile(path), expected.Bytes());

  wire.Driver().StoreSettings({});
  ASSERT_TRUE(iLoadInstrumentFromFile(test::WiredInstrument::kName, path, 0));
  EXPECT_EQ(wire.Driver().Section().GetInt("StationAddress2", 0), 12);
  EXPECT_EQ(wire.Driver().Settings().m_drMaxSearchRange, 300);

  ByteWriter newer;
  newer.Write<std::int32_t>(2);
  EXPECT_FALSE(iLoadInstrumentFromFile(test::WiredInstrument::kName, test::WriteFile("newer.ins", newer.Bytes()), 0));
  EXPECT_EQ(iGetLastError(wire), InstError::ProfileUnreadable);
}

TEST_F(RangemarkTest, WaitingForTheRadioEndsWithThreeAnswersInARow) {
  RangemarkWire wire;
  wire.On(Command("RG,32"), {});
  ASSERT_TRUE(iRadioWait(wire));
  ASSERT_TRUE(wire.WaitFor(Command("RG,32") + Command("RG,32")));
  wire.On(Command("RG,32"), "32=0\r\x04");
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome));
  EXPECT_EQ(iGetLinkStatus(wire), "") << "fewer than ten exchanges are not judged yet";
}

// Nothing can answer over a port that has closed: the wait for the radio link ends, where it asked on until cancelled.
TEST_F(RangemarkTest, TheRadioWaitOverAPortThatClosedEnds) {
  RangemarkWire wire;
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.Unplug();
  EXPECT_TRUE(test::RadioWaitEndsByItself(wire));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
}

// The same when the cable is pulled in the middle of the wait: while the radio is still silent, or once it has
// answered and is being asked again to confirm the link.
TEST_F(RangemarkTest, TheRadioWaitWhoseCableIsPulledOnTheWayEnds) {
  const struct {
    const char* name;
    QByteArray answer;
  } cases[] = {{"silent", {}}, {"confirming", "32=0\r\x04"}};
  for (const auto& radio : cases) {
    SCOPED_TRACE(radio.name);
    RangemarkWire wire;
    ASSERT_TRUE(iCheckOpenCom(wire));
    wire.On(Command("RG,32"), radio.answer);
    wire.UnplugAfter(Command("RG,32") + Command("RG,32"));
    EXPECT_TRUE(test::RadioWaitEndsByItself(wire));
    EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
    iDeactivateInstrument(wire);
    iDeleteRegisteredInstrument(test::WiredInstrument::kName);
  }
}

TEST_F(RangemarkTest, TheModelsAndTheirCapabilities) {
  const test::InstrumentLibrary library;
  EXPECT_EQ(iGetCaps(InstCaps::DefaultBaudRate, brand::kRangemark, CRangemark::kParameterModel), 9600u);
  EXPECT_EQ(iGetCaps(InstCaps::KeepAliveIntervalMs, brand::kRangemark, CRangemark::kParameterModel), 5000u);
  EXPECT_EQ(iGetCaps(InstCaps::Reflectorless, brand::kRangemark, CRangemark::kParameterModel), 0u);
  EXPECT_EQ(iGetCaps(InstCaps::Reflectorless, brand::kRangemark, CRangemark::kDirectReflexModel), 1u);
}

TEST_F(RangemarkTest, TheGeneralPageFollowsTheTarget) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kEdmMode{5012};
  constexpr ControlId kPrismDrMode{5096};
  constexpr ControlId kSendSettings{5038};
  constexpr ControlId kSwitchOff{1085};
  constexpr ControlId kSearchAfter1{5111};
  constexpr ControlId kSearchAfter0{5112};
  constexpr ControlId kChannel{5034};
  constexpr ControlId kMinRange{5037};
  constexpr ControlId kMaxRange{1084};
  constexpr ControlId kDeviation{5056};
  constexpr TextId kEnterWholeNumber{9002};
  constexpr TextId kEnterNumberInRange{9004};

  RangemarkWire wire;
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_EQ(surveyor.Entries(kEdmMode).size(), 4);
    EXPECT_TRUE(surveyor.IsVisible(kSwitchOff)) << "the instrument answers";
    EXPECT_FALSE(surveyor.IsVisible(kSendSettings));
    surveyor.Choose(kPrismDrMode, 1);
    EXPECT_EQ(surveyor.Entries(kEdmMode).size(), 5);
    surveyor.Choose(kEdmMode, 4);
    surveyor.Picture("rangemark_general");
    surveyor.Choose(kPrismDrMode, 0);
    EXPECT_EQ(surveyor.Entries(kEdmMode).size(), 4);
    surveyor.Choose(kPrismDrMode, 1);
    surveyor.Choose(kEdmMode, 2);

    surveyor.Choose(kTabs, LoadResourceString(TextId{1165}));
    surveyor.Check(kSearchAfter0);
    surveyor.Type(kSearchAfter1, "2");
    surveyor.Picture("rangemark_search");
    surveyor.ExpectMessage(kEnterWholeNumber);
    surveyor.Ok();
    surveyor.Type(kSearchAfter1, "45");

    surveyor.Choose(kTabs, LoadResourceString(TextId{1166}));
    surveyor.Choose(kChannel, "12");
    surveyor.Picture("rangemark_radio");

    surveyor.Choose(kTabs, LoadResourceString(TextId{1316}));
    surveyor.Type(kDeviation, "1.5");
    surveyor.Type(kMinRange, "300");
    surveyor.Type(kMaxRange, "50");
    surveyor.Picture("rangemark_dr");
    surveyor.ExpectMessage(kEnterNumberInRange);
    surveyor.Ok();
    surveyor.Type(kDeviation, "0.005");
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  const RangemarkSettings settings = wire.Driver().Settings();
  EXPECT_EQ(settings.m_prismDRMode2, 1);
  EXPECT_EQ(settings.m_edmMode2, 2);
  EXPECT_TRUE(settings.m_searchAfter0);
  EXPECT_EQ(settings.m_searchAfter1, 45);
  EXPECT_EQ(settings.m_channelNumber, 11);
  EXPECT_EQ(settings.m_drMinSearchRange, 50);
  EXPECT_EQ(settings.m_drMaxSearchRange, 300);
  EXPECT_EQ(wire.Driver().Section().GetDouble("StandardDeviation", 0), 0.005);
}

/// The settings pages of a model, by their tab titles.
struct ModelPages {
  int model;
  std::vector<unsigned> titles;

  friend void PrintTo(const ModelPages& pages, std::ostream* out) { *out << "model " << pages.model; }
};

class RangemarkPages : public RangemarkTest, public testing::WithParamInterface<ModelPages> {};

// Each model shows the pages of what it has; OK tells the program the target type, which the general page sets.
TEST_P(RangemarkPages, AreThoseOfTheModelAndOkTellsTheTargetType) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kPrismDrMode{5096};
  const auto& [model, titles] = GetParam();
  QStringList pages;
  for (const unsigned title : titles) pages += LoadResourceString(TextId{title});
  const bool directReflex = model == CRangemark::kDirectReflexModel;

  RangemarkWire wire(model);
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_EQ(surveyor.Entries(kTabs), pages);
    if (directReflex) surveyor.Choose(kPrismDrMode, 1);
    surveyor.Ok();
  });
  const test::InstrumentEventListener listener;
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  QCoreApplication::processEvents();
  const TargetTypes type = directReflex ? TargetTypes::Reflectorless : TargetTypes::Prism;
  EXPECT_THAT(listener.events,
              testing::Contains(std::pair{static_cast<int>(InstrumentEvent::EdmTypeChanged), static_cast<int>(type)}));
}

INSTANTIATE_TEST_SUITE_P(Models, RangemarkPages,
                         testing::Values(ModelPages{CRangemark::kDirectReflexModel,
                                                    {1146, 1165, 1166, 1316, 1164, 1088}},
                                         ModelPages{CRangemark::kParameterModel, {1146, 1165, 1166, 1164, 1088}},
                                         ModelPages{CRangemark::kLabelModel, {1146, 1164, 1088}}));

TEST_F(RangemarkTest, TheSendButtonConnectsAndRunsTheCompensatorsProcedure) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kSendSettings{5038};
  constexpr ControlId kSwitchOff{1085};

  RangemarkWire wire(CRangemark::kParameterModel, {"Compensator=1"});
  wire.On(Command("RG,32"), {});
  wire.On(Command("PV,20=0"), "233\r\n240\r\n\x04");
  wire.On(Command("PV,20=4"), "1\r\n240\r\n\x04");
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_TRUE(surveyor.IsVisible(kSendSettings)) << "the instrument does not answer yet";
    EXPECT_FALSE(surveyor.IsVisible(kSwitchOff));
    wire.On(Command("RG,32"), "32=0\r\x04");
    // Told with the instrument free, so that the shots of a screen behind run while the message is up.
    surveyor.ExpectMessage(LoadResourceString(TextId{1118}), [&] {
      EXPECT_FALSE(static_cast<InstrumentHandle>(wire)->IsLockHeld())
          << "the instrument is held while the message is up";
      surveyor.Press(Qt::Key_Return);
    });
    surveyor.ExpectMessage(TextId{1138});
    surveyor.Click(kSendSettings);
    EXPECT_TRUE(surveyor.IsVisible(kSwitchOff));
    EXPECT_FALSE(surveyor.IsVisible(kSendSettings));
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(wire, true, true));
  const QList<QByteArray> commands = wire.Commands();
  EXPECT_TRUE(commands.contains("PV,20=0"));
  EXPECT_TRUE(commands.contains("PV,20=4"));
  EXPECT_TRUE(commands.contains("PV,3=0"));
}

// The switch-off button asks first: No leaves the instrument on, Yes switches it off and the button with it.
TEST_F(RangemarkTest, TheSwitchOffButtonAsksBeforeItSwitchesTheInstrumentOff) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kSwitchOff{1085};
  constexpr TextId kSwitchOffQuestion{1135};

  RangemarkWire wire(CRangemark::kParameterModel);
  wire.On(Command("PV,21=1"), "240\r\n\x04");
  const test::SoundRecorder sounds;
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.ExpectMessage(kSwitchOffQuestion, DialogResult::No);
    surveyor.Click(kSwitchOff);
    EXPECT_FALSE(wire.Commands().contains("PV,21=1"));
    EXPECT_TRUE(surveyor.IsEnabled(kSwitchOff));

    surveyor.ExpectMessage(kSwitchOffQuestion, DialogResult::Yes);
    surveyor.Click(kSwitchOff);
    EXPECT_TRUE(wire.Commands().contains("PV,21=1"));
    EXPECT_FALSE(surveyor.IsEnabled(kSwitchOff));
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(wire, true, true));
  QCoreApplication::processEvents();
  EXPECT_EQ(sounds.Count(FeedbackSound::SecondError), 2) << "the question's sound, each time it is asked";
}

// A cable pulled while an instrument that was off is given its time to power on ends the connection then, where the
// ten seconds ran out on the closed port first.
TEST_F(RangemarkTest, AnInstrumentWhoseCableIsPulledWhileItPowersOnIsGivenUpAtOnce) {
  RangemarkWire wire(CRangemark::kParameterModel);
  wire.On(Command("RG,32"), {});
  const test::CommLogWatch log;
  iStartCommLogging(wire);
  auto pull = std::async(std::launch::async, [&] {
    // Its three status requests go unanswered, and then it is given its time, which the clock held still keeps from
    // running out before the cable comes out, however long a loaded machine stops the process meanwhile.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!log.Written().contains("TestPowerOn::off")) {
      if (std::chrono::steady_clock::now() > limit) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const test::HeldClock held;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    wire.Unplug();
  });
  // Measured while the process runs, so that a loaded machine's stall, which the fast clock counts twenty times over,
  // does not pass for the ten seconds.
  const auto powerOnTime = platform::Clock::RealTime(std::chrono::seconds(10));
  const test::ProcessStopwatch watch;
  iSendSettingsToInstrument(wire);
  EXPECT_LT(watch.Elapsed(), powerOnTime) << "the status requests take 4.5 s";
  pull.get();
  iEndCommLogging(wire);
  EXPECT_TRUE(log.Written().contains("TestPowerOn::off")) << "it was not given its time to power on";
  EXPECT_FALSE(wire.Received().contains("?\r\n")) << "nothing is sent once it has gone";
}

// The surveyor is told at once that the compensator's procedure failed, where its 20 s ran on after the cable came out.
TEST_F(RangemarkTest, ACompensatorProcedureWhoseCableIsPulledFailsAtOnce) {
  // Timed at a gentler pace than the fixture's, where every delay of a loaded machine counts twenty times over.
  const test::FastClock gentler{2};
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kSendSettings{5038};

  RangemarkWire wire(CRangemark::kParameterModel, {"Compensator=1"});
  wire.On(Command("RG,32"), {});
  wire.On(Command("PV,20=0"), "240\r\n\x04");
  wire.UnplugAfter(Command("PV,20=0"));
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    wire.On(Command("RG,32"), "32=0\r\x04");
    surveyor.ExpectMessage(TextId{1167});
    surveyor.ExpectMessage(TextId{1138});
    const Stopwatch watch;
    surveyor.Click(kSendSettings);
    EXPECT_LT(watch.Elapsed(), std::chrono::seconds(10)) << "the connection and its settings take about 5 s";
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(wire, true, true));
  EXPECT_FALSE(wire.Commands().contains("PV,20=4"));
}

// The button connects with the radio page's channel and address and sends the direct-reflex page's values as the
// surveyor keyed them; only OK stores them.
TEST_F(RangemarkTest, TheSendButtonUsesWhatEveryPageShows) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kSendSettings{5038};
  constexpr ControlId kChannel{5034};
  constexpr ControlId kStationAddress{5035};
  constexpr ControlId kDeviation{5056};

  RangemarkWire wire;
  AnswerThroughTheRadio(wire, {.channel = 5, .station = 7, .remote = 2});
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kTabs, LoadResourceString(TextId{1166}));
    surveyor.Choose(kChannel, "5");
    surveyor.Type(kStationAddress, "7");
    surveyor.Choose(kTabs, LoadResourceString(TextId{1316}));
    surveyor.Type(kDeviation, "0.007");
    surveyor.Choose(kTabs, LoadResourceString(TextId{1146}));
    surveyor.ExpectMessage(TextId{1138});
    surveyor.Click(kSendSettings);
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(wire, true, true));
  const QList<QByteArray> commands = wire.Commands();
  for (const char* command : {"AT$$C5", "ATD7", "PV,4=4#0.007"}) EXPECT_TRUE(commands.contains(command)) << command;
  EXPECT_EQ(wire.Driver().Section().GetInt("StationAddress2", 0), 0) << "nothing stored without OK";
}

class RangemarkOk : public RangemarkTest, public testing::WithParamInterface<bool> {};

// OK on the settings screen gives an instrument that answers the settings accepted, the direct-reflex values among
// them, and one that does not answer is given them before its next shot; either way they go once.
TEST_P(RangemarkOk, SendsTheSettingsBeforeTheNextShot) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kDeviation{5056};
  const bool answers = GetParam();

  RangemarkWire wire;
  wire.On(Command("RG"), "7=123.45 8=98.76 9=10.5\x04");
  if (!answers) wire.On(Command("RG,32"), {});
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kTabs, LoadResourceString(TextId{1316}));
    surveyor.Type(kDeviation, "0.007");
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  const QList<QByteArray> settings{"PV,4=2", "PV,3=0", "PV,8=0", "PV,4=4#0.007", "PV,4=5#2#200"};
  QList<QByteArray> commands = wire.Commands();
  for (const QByteArray& command : settings) EXPECT_EQ(commands.contains(command), answers) << command.data();

  wire.On(Command("RG,32"), "32=0\r\x04");
  wire.ClearReceived();
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  commands = wire.Commands();
  for (const QByteArray& command : settings) {
    EXPECT_EQ(commands.contains(command), !answers) << command.data();
    if (!answers) EXPECT_LT(commands.indexOf(command), commands.indexOf("RG")) << command.data();
  }
}

INSTANTIATE_TEST_SUITE_P(InstrumentAnswering, RangemarkOk, testing::Bool());

// Settings that a pulled cable cut off reach the instrument, all of them, before its next shot once the cable is back,
// also when the settings of before had all gone with an earlier shot.
TEST_F(RangemarkTest, SettingsCutOffByAPulledCableAreSentBeforeTheNextShot) {
  RangemarkWire wire;
  wire.On(Command("RG"), "7=123.45 8=98.76 9=10.5\x04");
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  wire.ClearReceived();
  wire.UnplugAfter(Command("PV,3=0"));
  iSendSettingsToInstrument(wire);
  EXPECT_EQ(iGetLastError(wire), InstError::SettingsNotSent);

  wire.PlugBackIn();
  wire.ClearReceived();
  ASSERT_TRUE(iTakeShot(wire, shot));
  const QList<QByteArray> commands = wire.Commands();
  for (const char* command : {"PV,4=2", "PV,3=0", "PV,8=0", "PV,4=4#0.003", "PV,4=5#2#200"}) {
    ASSERT_TRUE(commands.contains(command)) << command;
    EXPECT_LT(commands.indexOf(command), commands.indexOf("RG")) << command;
  }
}

// Direct-reflex values accepted on the settings screen while a scan's shot is still sending those of before, to an
// instrument that does not answer the status request that would have them sent at once, go before the next shot,
// where the shot cleared the mark beside them once its own had gone, and the instrument kept the values of before.
TEST_F(RangemarkTest, DirectReflexValuesAcceptedWhileAShotSendsThoseBeforeGoWithTheNextShot) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kDeviation{5056};

  RangemarkWire wire;
  wire.On(Command("RG"), "7=123.45 8=98.76 9=10.5 32=5\x04");
  ASSERT_TRUE(iCheckOpenCom(wire));
  // Plugged back in, the instrument is given its direct-reflex values again with the next shot.
  ASSERT_NO_FATAL_FAILURE(PullTheCableAndPlugItBackIn(wire));
  wire.On(Command("RG,32"), {});
  wire.ClearReceived();
  std::optional<test::ShotsOnAnotherThread> scan;
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kTabs, LoadResourceString(TextId{1316}));
    surveyor.Type(kDeviation, "0.007");
    scan.emplace(wire);
    ASSERT_TRUE(wire.WaitFor(Command("PV,4=4#0.003")));
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  ASSERT_TRUE(scan && scan->Go(2));
  scan->Stop();
  EXPECT_TRUE(wire.Commands().contains("PV,4=4#0.007")) << "the values accepted never reached the instrument";
}

/// The settings screen and the direct-reflex page's light buttons.
namespace light {
constexpr DialogId kSettingsScreen{148};
constexpr ControlId kTabs{1066};
constexpr ControlId kFlashing{5065};
constexpr ControlId kOff{5049};
}  // namespace light

TEST_F(RangemarkTest, TheLightButtonsSendOneCommandEach) {
  RangemarkWire wire;
  wire.On(Command("PV,8=9"), "240\r\n\x04");
  const test::SoundRecorder sounds;
  test::Surveyor surveyor;
  surveyor.Expect(light::kSettingsScreen, [&] {
    surveyor.Choose(light::kTabs, LoadResourceString(TextId{1316}));
    surveyor.Click(light::kFlashing);
    EXPECT_EQ(wire.Driver().DrState(), 2);
    surveyor.Click(light::kOff);
    EXPECT_EQ(wire.Driver().DrState(), 0);
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(wire, true, true));
  EXPECT_TRUE(wire.Commands().contains("PV,8=9"));
  EXPECT_TRUE(wire.Commands().contains("PV,8=10"));
  EXPECT_EQ(sounds.Count(FeedbackSound::Success), 1);
  EXPECT_EQ(sounds.Count(FeedbackSound::Error), 1) << "nothing answered the second";
}

// The light stays as it was when its command cannot leave the port, its cable pulled: the light left on is still
// switched off as the instrument is put away, where the page took it for off and it stayed on.
TEST_F(RangemarkTest, ALightCommandThatCannotBeSentLeavesTheLightAsItWas) {
  RangemarkWire wire;
  wire.On(Command("PV,8=9"), "240\r\n\x04");
  test::Surveyor surveyor;
  surveyor.Expect(light::kSettingsScreen, [&] {
    surveyor.Choose(light::kTabs, LoadResourceString(TextId{1316}));
    surveyor.Click(light::kFlashing);
    ASSERT_EQ(wire.Driver().DrState(), 2);
    wire.Unplug();
    surveyor.Click(light::kOff);
    EXPECT_EQ(wire.Driver().DrState(), 2);
    surveyor.Cancel();
  });
  EXPECT_FALSE(iShowUserSettings(wire, true, true));

  wire.PlugBackIn();
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.ClearReceived();
  ASSERT_TRUE(iDeactivateInstrument(wire));
  EXPECT_TRUE(wire.Commands().contains("PV,8=10"));
}

TEST_F(RangemarkTest, AShotThatGoesUnansweredLeavesTheLinkLost) {
  RangemarkWire wire(CRangemark::kParameterModel);
  CShotData shot(kShotAngles);
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_EQ(iGetLastError(wire), InstError::LinkLost) << "the program offers to restore the link by this error";
}

// The silence is watched on the link it was heard over: put away while it kept silent and taken up again later,
// connected again, or its cable pulled and plugged back in, the instrument is not taken to have lost its link, with the
// note of silence shown as its status, at the first request that goes unanswered, but only once it has kept silent for
// eight seconds on the new link.
class RangemarkSilence : public RangemarkTest, public testing::WithParamInterface<test::ComeBack> {};

TEST_P(RangemarkSilence, BeforeTheLinkWentDoesNotCountOnTheNewOne) {
  // A stall of the process, which the fast clock counts twenty times over, runs the silence on: one in an unanswered
  // request as long as the eight seconds less the request's three leave would lose the link within it. A pass whose
  // request stood still for half that margin says nothing, and is run again.
  using namespace std::chrono_literals;
  constexpr auto kMargin = 8s - 3s;
  constexpr int kPasses = 12;
  struct Unanswered {
    QList<QByteArray> commands;
    InstError error;
    platform::Clock::duration stalled;
  };
  bool told = false;
  for (int pass = 0; pass < kPasses && !told; ++pass) {
    RangemarkWire wire(CRangemark::kParameterModel);
    wire.On(Command("RG,32"), {});
    const auto unansweredStatus = [&] {
      wire.ClearReceived();
      const test::ProgramStopwatch asking;
      std::ignore = iGetStatus(wire);
      return Unanswered{wire.Commands(), iGetLastError(wire), asking.Stalled()};
    };
    ASSERT_TRUE(iCheckOpenCom(wire));
    const Unanswered first = unansweredStatus();
    platform::Clock::Sleep(20s);
    ASSERT_NO_FATAL_FAILURE(test::GoAndComeBack(wire, GetParam()));
    ASSERT_TRUE(iCheckOpenCom(wire));
    const Unanswered again = unansweredStatus();
    told = first.stalled < kMargin / 2 && again.stalled < kMargin / 2;
    if (told) {
      for (const Unanswered& request : {first, again}) EXPECT_EQ(request.commands, QList<QByteArray>{"RG,32"});
      EXPECT_NE(first.error, InstError::LinkLost);
      EXPECT_NE(again.error, InstError::LinkLost) << "the silence before counted on the new link";
      for (int request = 0; request < 2; ++request) std::ignore = unansweredStatus();
      EXPECT_EQ(iGetLastError(wire), InstError::LinkLost) << "a link silent for more than eight seconds is lost";
    }
    iDeactivateInstrument(wire);
    iDeleteRegisteredInstrument(test::WiredInstrument::kName);
  }
  EXPECT_TRUE(told) << "the process stood still in a request of every pass";
}

INSTANTIATE_TEST_SUITE_P(Occasions, RangemarkSilence,
                         testing::Values(test::ComeBack::ConnectedAgain, test::ComeBack::PutAway,
                                         test::ComeBack::CablePulled),
                         [](const testing::TestParamInfo<test::ComeBack>& info) {
                           return test::ComeBackName(info.param);
                         });

/// Starts an operation that the instrument acknowledges and whose end never comes, as its cable is pulled meanwhile.
void ExpectAPulledCableEndsAtOnce(const QByteArray& command, const std::function<bool(InstrumentHandle)>& start) {
  RangemarkWire wire(CRangemark::kDirectReflexModel, {"HorzRange=90", "VertRange=90"});
  ASSERT_TRUE(iCheckOpenCom(wire));
  wire.On(Command("RG"), "7=398.88889 8=100.0\x04");
  wire.On(Command("PV,15=L348.8889R48.8889T50.0000B150.0000"), "240\r\n");
  wire.On(command, "0\r\n");
  wire.UnplugAfter(command);
  const platform::Clock::time_point started = platform::Clock::now();
  ASSERT_TRUE(start(wire));
  test::FinishAsyncOperation(wire);
  EXPECT_LT(platform::Clock::now() - started, std::chrono::seconds(5));
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
}

// The surveyor learns at once that the instrument has gone, where a wide search waited on the closed port for its
// whole time (200 s) and then reported that it found nothing.
TEST_F(RangemarkTest, ASearchWhoseCableIsPulledAfterItsAcknowledgementEndsAtOnce) {
  ExpectAPulledCableEndsAtOnce(Command("PV,13"), [](InstrumentHandle wire) { return iSearch(wire); });
}

// As above for a turn, which waited 15 s.
TEST_F(RangemarkTest, ATurnWhoseCableIsPulledAfterItsAcknowledgementEndsAtOnce) {
  ExpectAPulledCableEndsAtOnce(Command("PV,7=100.00000#100.00000"),
                               [](InstrumentHandle wire) { return iTurnTo(wire, Gons(100), Gons(100), 0); });
}

// The label model is not answered when it has turned, only when it has taken each command; a cable pulled as its motors
// start is the instrument gone all the same, where the turn was reported done after the motors' settling time.
TEST_F(RangemarkTest, ALabelModelsTurnWhoseCableIsPulledAsTheMotorsStartReportsTheInstrumentDisconnected) {
  RangemarkWire wire(CRangemark::kLabelModel);
  wire.On("WG,27=100.0000\r\n", "\x04");
  wire.On("WG,26=100.0000\r\n", "\x04");
  wire.UnplugAfter("WS=PH50V50\r\n");
  iSetAngleUnits(AngleUnit::Gons);
  ASSERT_TRUE(iCheckOpenCom(wire));
  const platform::Clock::time_point started = platform::Clock::now();
  ASSERT_TRUE(iTurnTo(wire, Gons(100), Gons(100), 0));
  test::FinishAsyncOperation(wire);
  EXPECT_LT(platform::Clock::now() - started, std::chrono::milliseconds(1500));
  EXPECT_TRUE(wire.Received().endsWith("WS=PH50V50\r\n"));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  iSetAngleUnits(AngleUnit::Degrees);
}

}  // namespace

// A mode chosen in the connection settings while a scan's shot is still sending the one chosen before is the one the
// instrument measures in next and the one kept: the shot sending the earlier mode neither forgets the later one nor
// writes the earlier one back over it.
TEST_F(RangemarkTest, AModeAppliedWhileAShotSendsTheOneBeforeGoesWithTheNextShot) {
  RangemarkWire wire;
  wire.On(Command("RG"), "7=123.45 8=98.76 9=10.5 32=5\x04");
  test::ShotsOnAnotherThread scan(wire);
  ASSERT_TRUE(scan.Go(1));
  const auto apply = [&](int mode) {
    RangemarkSettings settings = wire.Driver().Settings();
    settings.m_edmMode2 = mode;
    wire.Driver().StoreSettings(settings);
    ASSERT_TRUE(iSmartConnect(wire, false));
  };
  // The mode applied first, whose command the shot is sending when the second is applied, and the commands of both.
  struct Change {
    int first;
    int second;
    const char* firstSent;
    const char* secondSent;
  };
  for (const Change& change : {Change{0, 2, "PV,3=0", "PV,3=2"}, Change{3, 1, "PV,3=3", "PV,3=1"}}) {
    wire.ClearReceived();
    apply(change.first);
    ASSERT_TRUE(wire.WaitFor(Command(change.firstSent)));
    apply(change.second);
    ASSERT_TRUE(scan.Go(3));
    QByteArray lastMode;
    for (const QByteArray& sent : wire.Commands()) {
      if (sent.startsWith("PV,3=")) lastMode = sent;
    }
    EXPECT_EQ(lastMode, QByteArray(change.secondSent)) << change.second;
    EXPECT_EQ(wire.Driver().Settings().m_edmMode2, change.second);
  }
  scan.Stop();
  EXPECT_EQ(scan.Failed(), 0);
}

}  // namespace instruments
