#include "instruments/drivers/sokkia_robotic/sokkia_robotic.h"

#include <functional>
#include <optional>
#include <thread>

#include <QTimer>

#include "framework/comm/com_provider.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "instruments/drivers/sokkia_robotic/sokkia_robotic_lines.h"
#include "instruments/library.h"
#include "instruments/worker.h"
#include "platform/files/bytes.h"
#include "platform/text/format.h"
#include "support/instruments/bound_bluetooth.h"
#include "support/instruments/event_listener.h"
#include "support/instruments/instrument_kit.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"
#include "support/test_kit.h"
#include "support/window_pauses.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr double kHorizontal = 4.284250018596858;  // 245°28'10"
constexpr double kZenith = 1.575305094029215;      // 90°15'30"

const QByteArray kAck("\x06");
constexpr auto kAngleStatus = "*ST1,5,80,245.2810,90.1530,6F\r\n";
constexpr auto kDistanceStatus = "*ST3,5,80,245.2810,90.1530,123.457,01\r\n";
constexpr double kFixtureSpeed = 20;
/// Longer than an angle stream may keep silent: a status line read before it is no longer fresh.
constexpr auto kStatusSilence = 6000ms;
/// A clock that runs five times as fast as real time: the five seconds that the instrument has to acknowledge a stop
/// then last a whole second, long enough for a test to act in them whatever the machine's load.
constexpr double kSlowerClock = 5;

/// Acknowledges the set-up of a robotic instrument and starts its status stream when asked; one that never
/// acknowledges its settings stays in the connecting stage, trying again and again.
void AnswerAsRobotic(test::FakeDevice& device, bool acknowledgesSettings = true) {
  if (acknowledgesSettings) device.On("*R\r\n", kAck);
  for (const char* command : {"*ST0\r\n", "Xa\r\n", "Xe\r\n", "/C 0,EE,\r\n", "*/PA 0,1,6.0000,6.0000,63,\r\n",
                              "*/PA 2,1,6.0000,6.0000,65,\r\n", "*/PA 0,1,20.0000,6.0000,8F,\r\n"}) {
    device.On(command, kAck);
  }
  device.On("A\r\n", "A,SRX,1.0,ABC,42,D5\r\n");
  device.On("*SJ000000,13,\r\n", kAck + "OK\r\n");
  device.On("*ST1\r\n", kAngleStatus);
  device.On("*ST3\r\n", kDistanceStatus);
}

/// A robotic instrument that acknowledges its set-up and starts its status stream when asked.
class RoboticWire : public test::WiredInstrument {
 public:
  explicit RoboticWire(bool acknowledgesSettings = true) : WiredInstrument(brand::kSokkiaRobotic, 0) {
    iSetSurveyUnits(DistanceUnit::Metres);
    iSetAngleUnits(AngleUnit::Degrees);
    AnswerAsRobotic(*this, acknowledgesSettings);
  }

  CSokkiaRobotic& Driver() const { return dynamic_cast<CSokkiaRobotic&>(*iGetInstrument()); }
};

class SokkiaRoboticTest : public testing::Test {
 protected:
  const test::FastClock clock{kFixtureSpeed};
  /// The usual speed again after a test has slowed or held the clock.
  std::optional<test::FastClock> fastAgain;
  RoboticWire wire;

  void Connect() {
    ASSERT_TRUE(test::Eventually([&] { return iSmartDetect(wire); })) << "the instrument never connected";
    EXPECT_EQ(iGetLastError(wire), InstError::None);
  }

  /// The cable comes out, and a shot finds the instrument gone.
  void PullTheCableUnderAShot() {
    wire.Unplug();
    ASSERT_TRUE(iShotAsync(wire, kShotEverything));
    test::FinishAsyncOperation(wire);
    ASSERT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  }

  /// Connects the instrument afresh and holds the connecting on `command`, whose acknowledgement the instrument keeps
  /// back while the clock stands still but for that wait, to do `meanwhile` in the middle of the connecting. The
  /// instrument then acknowledges it, the status of before stale, and the connecting goes on at the usual speed.
  void InTheMiddleOfConnecting(const QByteArray& command, const std::function<void()>& meanwhile) {
    ASSERT_NO_FATAL_FAILURE(StopConnecting());
    {
      const test::FastClock slower{kSlowerClock};
      const test::HeldClock held;
      wire.On(command, {});
      ASSERT_TRUE(iSmartConnect(wire, false));
      ASSERT_TRUE(wire.WaitFor(command)) << "the instrument is not being connected";
      held.Advance(kStatusSilence);
      meanwhile();
      held.Advance(kStatusSilence);
      wire.On(command, kAck);
      wire.Send(kAck);
    }
    fastAgain.emplace(kFixtureSpeed);
  }

  /// Stops the connecting that taking the instrument up began, and waits until all that it sent has arrived, so that
  /// what arrives from then on is what the test does.
  void StopConnecting() {
    iStopConnectionThread(wire);
    if (const auto port = wire.Driver().Port(); port && port->IsPortOpen()) {
      // The port is the instrument's alone now: written after the last of the connecting's lines, this arrives after
      // them.
      constexpr auto kLast = "(the connecting's last)";
      ASSERT_EQ(port->Write(kLast), framework::ComResult::Ok);
      ASSERT_TRUE(wire.WaitFor(kLast));
    }
    wire.ClearReceived();
  }

  /// On its cable again but switched off: the port opens, and the instrument is still not connected while nothing
  /// answers, so nothing else is sent into the connecting.
  void ExpectNotConnectedWhileConnectingAgain() {
    test::FakeDevice pluggedInAgain;
    ASSERT_TRUE(iSmartConnect(wire, false));
    ASSERT_TRUE(pluggedInAgain.WaitFor("A\r\n")) << "the port never opened again";
    EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen) << "taken as connected while it is connecting";
    iStopConnectionThread(wire);
  }
};

TEST_F(SokkiaRoboticTest, ConnectingIdentifiesAndSendsTheSettings) {
  Connect();
  EXPECT_TRUE(wire.Received().startsWith("A\r\n*R\r\nXa\r\n/C 0,EE,\r\n*/PA 0,1,6.0000,6.0000,63,\r\n*ST1\r\n"));
  EXPECT_EQ(wire.Driver().Identification().m_texts[0], "SRX");
  EXPECT_EQ(iGetStatusMsgData(wire).GetStatusData_Status(), "Locked...");
  EXPECT_EQ(iGetStatusMsgData(wire).GetStatusData_BatteryStatus(), "Battery: 80%");
  EXPECT_EQ(iGetLinkStatus(wire), "100%");
}

TEST_F(SokkiaRoboticTest, ADistanceSwitchesTheStreamAndBack) {
  Connect();
  wire.ClearReceived();
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  const QByteArray sent = wire.Received();
  EXPECT_NEAR(shot.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, kZenith, 1e-12);
  EXPECT_NEAR(shot.m_slopeDistance, 123.457, 1e-9);
  EXPECT_TRUE(sent.endsWith("*ST0\r\n*ST3\r\n*ST1\r\n")) << sent.toStdString();
}

TEST_F(SokkiaRoboticTest, AnglesComeFromTheNextStatusLine) {
  Connect();
  wire.ClearReceived();
  ASSERT_TRUE(iShotAsync(wire, kShotAngles));
  // The instrument streams its status; the shot takes the first line after it began, not the one from connecting.
  int polls = 0;
  ASSERT_TRUE(test::Eventually([&] {
    if (polls++ % 50 == 0) wire.Send("*ST1,0,80,245.2810,90.1540,6B\r\n");
    return !iWaitingForAsyncOp(wire);
  }));
  CShotData shot(kShotAngles);
  ASSERT_TRUE(iGetShotData(wire, shot));
  EXPECT_NEAR(shot.m_zenithAngle, (90 + 15 / 60.0 + 40 / 3600.0) * std::numbers::pi / 180, 1e-12);
  EXPECT_EQ(wire.Received(), "") << "the stream delivers without a request";
  EXPECT_EQ(iGetStatusMsgData(wire).GetStatusData_Status(), "Idle...");
}

// A distance that the instrument refuses to stream leaves the status stream stopped. The next shot's battery check
// starts it again, so that shot takes the angles of the first line and the battery is the one that line reports.
TEST_F(SokkiaRoboticTest, AStreamLeftStoppedIsStartedAgainByTheNextShot) {
  Connect();
  wire.On("*ST3\r\n", "\x15");
  CShotData distance;
  ASSERT_FALSE(iTakeShot(wire, distance));

  wire.On("*ST1\r\n", FrameRoboticCommand("*ST1,0,64,245.2810,90.1530,", true, false).toLatin1());
  wire.ClearReceived();
  CShotData angles(kShotAngles);
  ASSERT_TRUE(iTakeShot(wire, angles)) << "no line came for the shot";
  EXPECT_EQ(wire.Received(), "*ST1\r\n");
  EXPECT_NEAR(angles.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_NEAR(angles.m_zenithAngle, kZenith, 1e-12);
  EXPECT_EQ(iGetBatteryStatus(wire), "Battery: 64%");
  EXPECT_EQ(iGetStatusMsgData(wire).GetStatusData_Status(), "Idle...");

  wire.ClearReceived();
  std::jthread stream([&](const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      wire.Send(kAngleStatus);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  ASSERT_TRUE(iTakeShot(wire, angles));
  EXPECT_EQ(wire.Received(), "") << "a running stream is not asked again";
}

// A distance streamed before the status stream stopped, here as starting it again after a distance shot went
// unanswered, is none that a line will bring: the next distance shot asks for one rather than waiting for a line.
TEST_F(SokkiaRoboticTest, ADistanceStreamedBeforeTheStreamStoppedIsAskedForAgain) {
  Connect();
  wire.On("*ST1\r\n", {});
  CShotData first;
  ASSERT_FALSE(iTakeShot(wire, first)) << "the stream started again";

  wire.On("*ST1\r\n", kAngleStatus);
  wire.ClearReceived();
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot)) << "no distance came for the shot: " << wire.Received().toStdString();
  EXPECT_NEAR(shot.m_slopeDistance, 123.457, 1e-9);
  EXPECT_TRUE(wire.Received().endsWith("*ST3\r\n*ST1\r\n")) << wire.Received().toStdString();
}

// A status line whose checksum agrees but whose angle has minutes or seconds of 60, or lies beyond the turn, or whose
// battery lies beyond 0 to 100 percent, or whose value a blank split, gives no shot and is named in the communications
// log, where 245.6010 was taken as 246 degrees 00 minutes 10 seconds, a battery of 180 percent shown and "90.15 30"
// read as 90 degrees 15 minutes; the shot takes the next line that reads.
TEST_F(SokkiaRoboticTest, AStatusLineWhoseAngleNoCircleReadsGivesNoShot) {
  Connect();
  const test::FastClock realTime{1};  // the shot waits while the refused lines are looked for in the log
  const test::CommLogWatch log;
  iStartCommLogging(wire);
  ASSERT_TRUE(iShotAsync(wire, kShotAngles));
  for (const char* values :
       {"*ST1,0,64,245.6010,90.1530,", "*ST1,0,64,245.2810,90.1560,", "*ST1,0,64,360.0010,90.1530,",
        "*ST1,0,180,245.2810,90.1530,", "*ST1,0,-5,245.2810,90.1530,", "*ST1,0,64,245.2810,90.15 30,",
        "*ST3,0,64,245.2810,90.1530,123. 457,"}) {
    wire.Send(FrameRoboticCommand(values, true, false).toLatin1());
    EXPECT_TRUE(test::Eventually([&] {
      return log.Written().contains(QString("Status line refused, it holds no reading: ") + values);
    })) << values
        << log.Written().toStdString();
  }
  EXPECT_TRUE(iWaitingForAsyncOp(wire)) << "a refused line gave the shot";
  EXPECT_FALSE(iGetStatusMsgData(wire).GetStatusData_BatteryStatus().contains("180"));
  // Streamed, as the instrument does: a worker that a loaded machine let begin the shot only after one line had come
  // waits for the next.
  wire.Stream(FrameRoboticCommand("*ST1,0,64,245.2810,90.1530,", true, false).toLatin1(), 50ms);
  ASSERT_TRUE(test::Eventually([&] { return !iWaitingForAsyncOp(wire); }));
  wire.Stream({});
  iEndCommLogging(wire);
  CShotData angles(kShotAngles);
  ASSERT_TRUE(iGetShotData(wire, angles));
  EXPECT_NEAR(angles.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_NEAR(angles.m_zenithAngle, kZenith, 1e-12);
}

TEST_F(SokkiaRoboticTest, AStatusLineWithoutADistanceFailsADistanceShot) {
  Connect();
  wire.On("*ST3\r\n", "*ST3,5,80,245.2810,90.1530,0.000,8B\r\n");
  CShotData shot;
  EXPECT_FALSE(iTakeShot(wire, shot));
  EXPECT_FALSE(IsSet(shot.m_slopeDistance));
}

TEST_F(SokkiaRoboticTest, TurningWaitsForTheInstrumentsOk) {
  Connect();
  wire.On("*DHA2345607VA0873015,8D,\r\n", kAck + "OK\r\n");
  const double horizontal = (234 + 56 / 60.0 + 7 / 3600.0) * std::numbers::pi / 180;
  const double zenith = (87 + 30 / 60.0 + 15 / 3600.0) * std::numbers::pi / 180;
  ASSERT_TRUE(iTurnTo(wire, horizontal, zenith));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome));

  wire.On("*DHA2345607VA0873015,8D,\r\n", kAck + "E21\r\n");
  ASSERT_TRUE(iTurnTo(wire, horizontal, zenith));
  test::FinishAsyncOperation(wire);
  EXPECT_FALSE(iGetShotData(wire, outcome)) << "the instrument refused";
}

QByteArray Framed(const QString& command) {
  return FrameRoboticCommand(command, true, true).toLatin1();
}

// A turn's or a search's answer comes once the instrument has acknowledged it: an "OK" that came ahead of the
// acknowledgement, as an earlier turn's answer that came late, reported the turn done and the prism found though the
// instrument then refused both.
TEST_F(SokkiaRoboticTest, AnOkAheadOfTheAcknowledgementAnswersAnEarlierCommand) {
  wire.On("*ST1\r\n", "*ST1,0,80,245.2810,90.1540,6B\r\n");
  Connect();
  const double horizontal = (234 + 56 / 60.0 + 7 / 3600.0) * std::numbers::pi / 180;
  const double zenith = (87 + 30 / 60.0 + 15 / 3600.0) * std::numbers::pi / 180;
  wire.On("*DHA2345607VA0873015,8D,\r\n", "OK\r\n" + kAck + "E21\r\n");
  ASSERT_TRUE(iTurnTo(wire, horizontal, zenith));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome)) << "the instrument refused the turn";

  wire.On(Framed("*SJ000000"), "OK\r\n" + kAck + "E21\r\n");
  ASSERT_TRUE(iSearch(wire, 0));
  test::FinishAsyncOperation(wire);
  EXPECT_FALSE(iGetShotData(wire, outcome)) << "the instrument found nothing";
  EXPECT_EQ(iGetLastError(wire), InstError::SearchFailed);
}

// A circle worked out a hair below a full turn, as one to a backsight on a zeroed circle can be, goes out as 0 in
// either unit: a full turn is no reading the instrument has.
TEST_F(SokkiaRoboticTest, ATurnToAHairBelowAFullTurnGoesOutAsZero) {
  Connect();
  constexpr double kHairBelowFullTurn = 2 * std::numbers::pi - 3e-15;
  constexpr double kLevel = std::numbers::pi / 2;
  for (const auto& [unit, sent] :
       {std::pair{AngleUnit::Gons, "*DHA0000000VA1000000"}, std::pair{AngleUnit::Degrees, "*DHA0000000VA0900000"}}) {
    iSetAngleUnits(unit);
    wire.On(Framed(sent), kAck + "OK\r\n");
    ASSERT_TRUE(iTurnTo(wire, kHairBelowFullTurn, kLevel));
    test::FinishAsyncOperation(wire);
    CShotData outcome;
    EXPECT_TRUE(iGetShotData(wire, outcome)) << sent;
  }
  iSetAngleUnits(AngleUnit::Degrees);
}

// A search that does not find the prism fails with its error and sound, and the status stream runs again.
TEST_F(SokkiaRoboticTest, AFailedSearchRestartsTheStatusStream) {
  wire.On("*ST1\r\n", "*ST1,0,80,245.2810,90.1540,6B\r\n");
  Connect();
  wire.On("*SJ000000,13,\r\n", kAck + "E5\r\n");
  wire.ClearReceived();
  ASSERT_TRUE(iSearch(wire));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome));
  EXPECT_EQ(iGetLastError(wire), InstError::SearchFailed);
  const QByteArray sent = wire.Received();
  EXPECT_TRUE(sent.endsWith("*SJ000000,13,\r\n*ST1\r\n")) << sent.toStdString();
}

// A search while the instrument reports its lock in a status line of less than a second ago leaves the instrument
// where it is; an older report does not count, and the instrument searches.
TEST_F(SokkiaRoboticTest, ASearchWhileFreshlyLockedMovesNothing) {
  Connect();
  const test::HeldClock held;
  wire.Send("*ST1,5,70,245.2810,90.1530,6E\r\n");
  ASSERT_TRUE(test::Eventually([&] { return iGetStatusMsgData(wire).m_batteryLevel == 70; }));
  for (const auto& [age, searches] : {std::pair(500ms, false), std::pair(1001ms, true)}) {
    held.Advance(age);
    wire.ClearReceived();
    ASSERT_TRUE(iSearch(wire));
    test::FinishAsyncOperation(wire);
    CShotData outcome;
    EXPECT_TRUE(iGetShotData(wire, outcome)) << age.count();
    const QByteArray sent = wire.Received();
    EXPECT_EQ(sent.contains("*SJ000000"), searches) << age.count() << " ms: " << sent.toStdString();
  }
}

// The link's figure is the share of the last ten exchanges that came through whole: a line with a wrong checksum
// counts twice. A status stream that has stopped coming is a lost link, whatever came before.
TEST_F(SokkiaRoboticTest, TheLinkFigureCountsDamagedLinesAndAStreamThatStoppedIsALostLink) {
  Connect();
  const test::HeldClock held;
  wire.Send("C,2,cd\r\n");
  for (int line = 0; line < 8; ++line) wire.Send(kAngleStatus);
  // The last line's battery shows once the reader has taken that line in whole, its time with it: a figure of 90%
  // alone is counted before the line's time is kept, which the clock advanced meanwhile would then make fresh.
  wire.Send("*ST1,5,70,245.2810,90.1530,6E\r\n");
  EXPECT_TRUE(test::Eventually([&] {
    return iGetStatusMsgData(wire).m_batteryLevel == 70 && iGetLinkStatus(wire) == "90%";
  })) << iGetLinkStatus(wire).toStdString();
  EXPECT_EQ(iGetLastError(wire), InstError::None);

  held.Advance(4900ms);
  EXPECT_EQ(iGetLinkStatus(wire), "90%") << "the stream is still fresh";
  held.Advance(200ms);
  EXPECT_EQ(iGetLinkStatus(wire), "0%");
  EXPECT_EQ(iGetLastError(wire), InstError::LinkLost);
}

// The radio drops while a distance shot has the status stream stopped, so that the stream asked for again never comes:
// the link is told lost, and the lock streamed before no longer shown, as when a running stream stops coming, where
// the link figure stayed at the one last measured and no screen waited for the link, however many shots failed.
TEST_F(SokkiaRoboticTest, ARadioThatDropsWhileAShotHasStoppedTheStreamIsALostLink) {
  Connect();
  ASSERT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Locked);
  // The instrument takes the stop of its stream, and nothing more reaches it.
  std::atomic<bool> stopped = false;
  wire.SetResponder([&](QByteArray& input) {
    const bool stopsNow = !stopped && input.contains("*ST0\r\n");
    if (stopsNow) stopped = true;
    input.clear();
    return stopsNow ? kAck : QByteArray();
  });
  CShotData shot;
  ASSERT_FALSE(iTakeShot(wire, shot));
  EXPECT_EQ(iGetLinkStatus(wire), "0%");
  EXPECT_EQ(iGetLastError(wire), InstError::LinkLost);
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Undetermined);
}

// A target type that the instrument leaves unanswered or refuses leaves the status stream running.
TEST_F(SokkiaRoboticTest, AFailedTargetTypeExchangeRestartsTheStatusStream) {
  Connect();
  wire.ClearReceived();
  EXPECT_EQ(iGetEdmType(wire), std::nullopt) << "the query goes unanswered";
  QByteArray sent = wire.Received();
  EXPECT_TRUE(sent.endsWith("*ST0\r\nC\r\n*ST1\r\n")) << sent.toStdString();

  // Refused while locked on the prism, the instrument keeps the prism and finds it again.
  wire.On(Framed("/C 2"), "\x15");
  wire.ClearReceived();
  EXPECT_FALSE(iSetEdmType(wire, TargetTypes::Reflectorless));
  sent = wire.Received();
  EXPECT_TRUE(sent.startsWith("*R\r\n*ST0\r\n" + Framed("/C 2"))) << sent.toStdString();
  EXPECT_TRUE(sent.endsWith(Framed("/C 2") + "*/PA 2,1,6.0000,6.0000,65,\r\n*SJ000000,13,\r\n*ST1\r\n"))
      << sent.toStdString();
}

// A circle setting stops the instrument locked on its prism; when its search parameters are refused, it finds the
// prism again as after a circle that was set, rather than stay stopped.
TEST_F(SokkiaRoboticTest, ACircleRefusedWhileLockedFindsThePrismAgain) {
  Connect();
  wire.On("*/PA 0,1,6.0000,6.0000,63,\r\n", "\x15");
  wire.ClearReceived();
  EXPECT_FALSE(iSetCircle(wire, 0));
  const QByteArray sent = wire.Received();
  EXPECT_TRUE(sent.startsWith("*R\r\n*ST0\r\n*/PA 0,1,6.0000,6.0000,63,\r\n")) << sent.toStdString();
  EXPECT_FALSE(sent.contains("/Dc")) << sent.toStdString();
  EXPECT_TRUE(sent.endsWith("*/PA 2,1,6.0000,6.0000,65,\r\n*SJ000000,13,\r\n*ST1\r\n")) << sent.toStdString();
}

// A target type or a circle stops the instrument locked on its prism; when it then will not stop its status stream
// for the exchange, nothing is sent, and it finds the prism again rather than stay stopped.
TEST_F(SokkiaRoboticTest, AStreamThatWillNotStopWhileLockedFindsThePrismAgain) {
  Connect();
  wire.On("*ST0\r\n", "\x15");
  const std::vector<std::pair<const char*, std::function<bool()>>> operations{
      {"target type", [&] { return iSetEdmType(wire, TargetTypes::Reflectorless); }},
      {"circle", [&] { return iSetCircle(wire, 0); }},
  };
  for (const auto& [name, operation] : operations) {
    wire.ClearReceived();
    EXPECT_FALSE(operation()) << name;
    const QByteArray sent = wire.Received();
    EXPECT_TRUE(sent.startsWith("*R\r\n*ST0\r\n*/PA 2,1,6.0000,6.0000,65,\r\n*SJ000000,13,\r\n*ST1\r\n"))
        << name << ": " << sent.toStdString();
    EXPECT_FALSE(sent.contains("/C 2") || sent.contains("/Dc")) << name << ": " << sent.toStdString();
  }
}

// Settings sent from the settings screen stop the instrument locked on its prism; whether they all went or one was
// refused, it finds the prism again, where it was left standing, no longer tracking.
TEST_F(SokkiaRoboticTest, SettingsSentWhileLockedFindThePrismAgain) {
  constexpr DialogId kSettingsScreen{148};
  Connect();
  test::Surveyor surveyor;
  for (const bool refused : {false, true}) {
    if (refused) wire.On("*/PA 0,1,6.0000,6.0000,63,\r\n", "\x15");
    wire.ClearReceived();
    surveyor.Expect(kSettingsScreen, [&] {
      if (refused) surveyor.ExpectMessage(TextId{1476});
      surveyor.Ok();
      if (refused) surveyor.Cancel();
    });
    iShowUserSettings(wire, true, true);
    const QByteArray sent = wire.Received();
    EXPECT_TRUE(sent.startsWith("*R\r\n")) << refused << ": " << sent.toStdString();
    EXPECT_TRUE(sent.endsWith("*/PA 2,1,6.0000,6.0000,65,\r\n*SJ000000,13,\r\n*ST1\r\n"))
        << refused << ": " << sent.toStdString();
  }
}

QByteArray TargetTypeReply(int code) {
  return FrameRoboticCommand(Format("C,%d,", code), true, false).toLatin1();
}

// An answer that comes after its wait has ended, as over a slow radio, is not taken for the answer to the next
// question: the target type is the answer to its own query, and the name the answer to its own request, where each
// took the line left over from before.
TEST_F(SokkiaRoboticTest, AnAnswerThatCameTooLateIsNotTakenForTheNextOne) {
  Connect();
  // Time for the reader to take each late answer off the port.
  const auto answerTooLate = [&](const QByteArray& line) {
    wire.Send(line);
    std::this_thread::sleep_for(100ms);
  };
  answerTooLate("A,SRX,1.0,ABC,42,D5\r\n");
  wire.On("C\r\n", TargetTypeReply(2));
  EXPECT_EQ(iGetEdmType(wire), TargetTypes::Reflectorless);

  answerTooLate(TargetTypeReply(0));
  ASSERT_TRUE(iRadioWait(wire));
  test::FinishAsyncOperation(wire);
  EXPECT_EQ(wire.Driver().Identification().m_texts[0], "SRX");
}

// The instrument's answer gives the target type; one that the driver does not know of is unknown. A query that goes
// unanswered says nothing of the instrument, which keeps the type last sent: a search still looks for the prism.
TEST_F(SokkiaRoboticTest, TheTargetTypeIsTheInstrumentsAnswerAndAnUnansweredQueryChangesNothing) {
  wire.On("*ST1\r\n", "*ST1,0,80,245.2810,90.1540,6B\r\n");
  Connect();
  for (const auto& [code, type] :
       {std::pair(0, TargetTypes::Prism), std::pair(1, TargetTypes::Prism), std::pair(2, TargetTypes::Reflectorless),
        std::pair(5, TargetTypes::Unknown), std::pair(0, TargetTypes::Prism)}) {
    wire.Once("C\r\n", TargetTypeReply(code));
    EXPECT_EQ(iGetEdmType(wire), type) << code;
  }

  ASSERT_EQ(iGetEdmType(wire), std::nullopt) << "the query goes unanswered";
  wire.ClearReceived();
  ASSERT_TRUE(iSearch(wire));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome));
  EXPECT_TRUE(wire.Received().contains(Framed("*SJ000000"))) << wire.Received().toStdString();
}

// The program asks what the instrument measures to whenever it may have changed, as when the instrument's set-up closes
// or a new target type has been sent, also while a command holds the instrument. Asked then, the query went out in the
// middle of that command, a search waiting for the instrument to find its prism, and the two took each other's
// acknowledgements and answers: meanwhile the type last known is the answer, and the instrument is asked once it is
// free.
TEST_F(SokkiaRoboticTest, TheTargetTypeAskedDuringASearchIsTheOneKnownAndLeavesTheSearchAlone) {
  wire.On("*ST1\r\n", "*ST1,0,80,245.2810,90.1540,6B\r\n");
  Connect();
  wire.On(Framed("*SJ000000"), kAck);
  wire.On("C\r\n", TargetTypeReply(2));
  wire.ClearReceived();
  ASSERT_TRUE(iSearch(wire));
  ASSERT_TRUE(wire.WaitFor(Framed("*SJ000000"))) << "the search never started";

  EXPECT_EQ(iGetEdmType(wire), TargetTypes::Prism);
  const QByteArray sentDuringTheSearch = wire.Received();
  EXPECT_TRUE(sentDuringTheSearch.endsWith(Framed("*SJ000000"))) << sentDuringTheSearch.toStdString();

  wire.Send("OK\r\n");
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome)) << "the prism was found";
  EXPECT_EQ(iGetEdmType(wire), TargetTypes::Reflectorless) << "the instrument, free again, is asked";
}

// A screen sends a target type or a stakeout while a search runs, and the surveyor has just cancelled the search:
// the port check that the screen's command makes before it waits for the instrument wiped the cancel, and the search
// waited out its whole time for the instrument to find the prism. The cancel now ends it at once, and the next search
// runs as asked.
TEST_F(SokkiaRoboticTest, ACancelledSearchEndsAtOnceThoughAScreenSendsSomethingBesideIt) {
  const std::pair<const char*, std::function<void(InstrumentHandle)>> besideTheSearch[] = {
      {"a target type", [](InstrumentHandle wire) { std::ignore = iSetEdmType(wire, TargetTypes::Prism); }},
      {"a stakeout", [](InstrumentHandle wire) { std::ignore = iSendStakeoutData(wire, CStakeoutData()); }},
  };
  wire.On("*ST1\r\n", "*ST1,0,80,245.2810,90.1540,6B\r\n");
  Connect();
  // Slow enough that the acknowledgement can be held back while the screen's command is made.
  const test::FastClock clockForTheWait(4);
  for (const auto& [name, send] : besideTheSearch) {
    wire.On(Framed("*SJ000000"), {});  // acknowledged only when the test says
    wire.ClearReceived();
    ASSERT_TRUE(iSearch(wire)) << name;
    ASSERT_TRUE(wire.WaitFor(Framed("*SJ000000"))) << name << ": the search never started";
    std::ignore = iCancelWait(wire);
    std::jthread screen([&send, this] { send(wire); });
    // The screen's port check comes at once; its command then waits for the instrument that the search holds.
    std::this_thread::sleep_for(100ms);
    wire.Send(kAck);
    const test::ProcessStopwatch acknowledged;
    test::FinishAsyncOperation(wire);
    EXPECT_LT(acknowledged.Elapsed(), Clock::RealTime(10s)) << name << ": the search waited out its time, 75 s";
    screen.join();
    CShotData outcome;
    EXPECT_FALSE(iGetShotData(wire, outcome)) << name;
  }

  wire.On(Framed("*SJ000000"), kAck + "OK\r\n");
  ASSERT_TRUE(iSearch(wire));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome)) << "the search after the cancelled ones found the prism";
}

// A target type that the instrument answers with one the driver does not know is none to send: the settings keyed
// afterwards reach the instrument all the same, and the shots go on.
TEST_F(SokkiaRoboticTest, SettingsAfterAnUnknownTargetTypeAreSentWithoutIt) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kHorizontalRange{5226};
  Connect();
  wire.Once("C\r\n", TargetTypeReply(5));
  ASSERT_EQ(iGetEdmType(wire), TargetTypes::Unknown);
  wire.ClearReceived();
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kTabs, "Search");
    surveyor.Type(kHorizontalRange, "20");
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  const QByteArray sent = wire.Received();
  EXPECT_TRUE(sent.contains(Framed("*/PA 0,1,20.0000,6.0000"))) << sent.toStdString();
  EXPECT_FALSE(sent.contains("/C ")) << sent.toStdString();
  CShotData shot;
  EXPECT_TRUE(iTakeShot(wire, shot));
}

// A target type chosen before the instrument is connected is taken, and goes to the instrument with the settings it is
// sent on connecting.
TEST_F(SokkiaRoboticTest, ATargetTypeChosenBeforeConnectingGoesWithTheSettings) {
  wire.On(Framed("/C 2"), kAck);
  ASSERT_NO_FATAL_FAILURE(
      InTheMiddleOfConnecting("*R\r\n", [&] { EXPECT_TRUE(iSetEdmType(wire, TargetTypes::Reflectorless)); }));
  Connect();
  const QByteArray sent = wire.Received();
  EXPECT_TRUE(sent.contains("Xa\r\n" + Framed("/C 2") + "*/PA 0,1,6.0000,6.0000,63,\r\n")) << sent.toStdString();
  EXPECT_FALSE(sent.contains("/C 0")) << sent.toStdString();
}

// A target type that the instrument refused is not taken for the one it holds: asked again, the driver sends it again.
TEST_F(SokkiaRoboticTest, ARefusedTargetTypeIsSentAgainWhenAskedAgain) {
  Connect();
  wire.On(Framed("/C 2"), "\x15");
  ASSERT_FALSE(iSetEdmType(wire, TargetTypes::Reflectorless));

  wire.On(Framed("/C 2"), kAck);
  wire.ClearReceived();
  EXPECT_TRUE(iSetEdmType(wire, TargetTypes::Reflectorless));
  EXPECT_TRUE(wire.Received().contains(Framed("/C 2"))) << wire.Received().toStdString();
}

// The guide light is switched from the settings; one that the instrument refuses leaves the angles streaming, also when
// the surveyor then leaves the settings with Cancel.
TEST_F(SokkiaRoboticTest, ARefusedGuideLightRestartsTheStatusStream) {
  Connect();
  wire.On("*GLON\r\n", "\x15");
  wire.ClearReceived();
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kGuideLightOn{5069};
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Click(kGuideLightOn);
    surveyor.Cancel();
  });
  iShowUserSettings(wire, true, true);
  const QByteArray sent = wire.Received();
  EXPECT_TRUE(sent.contains("*ST0\r\n*GLON\r\n")) << sent.toStdString();
  EXPECT_TRUE(sent.endsWith("*GLON\r\n*ST1\r\n")) << sent.toStdString();
}

TEST_F(SokkiaRoboticTest, AJoystickTurnHoldsTheShotsAndTheStatusStreamUntilStop) {
  Connect();
  wire.Driver().Section().WriteInt("TurnSpeed", 7);
  wire.Driver().LoadSettings();
  wire.On(Framed("*JH-07V+00"), kAck);
  wire.ClearReceived();
  ASSERT_TRUE(iTurn(wire, InstTurn::DecreaseHorizontal));
  EXPECT_TRUE(wire.Received().endsWith("*ST0\r\n*/PA 0,1,6.0000,6.0000,63,\r\n" + Framed("*JH-07V+00")))
      << wire.Received().toStdString();
  CShotData shot;
  EXPECT_FALSE(iTakeShot(wire, shot)) << "no shot while the telescope turns";
  wire.ClearReceived();
  ASSERT_TRUE(iStop(wire));
  EXPECT_EQ(wire.Received(), "*R\r\n*ST1\r\n") << "the stream is started again";
}

// The other face is half a turn round and the zenith's complement; a circle goes out in packed degrees.
TEST_F(SokkiaRoboticTest, FlippingTurnsToTheOtherFaceAndTheCircleIsSentInPackedDegrees) {
  Connect();
  // The status line reads 245°28'10" and 90°15'30".
  const QByteArray flip = Framed("*DHA0652810VA2694430");
  wire.On(flip, kAck + "OK\r\n");
  wire.ClearReceived();
  // The face is read from the status stream, which runs until the instrument is told to stop it for the turn.
  std::jthread stream([&](const std::stop_token& stop) {
    while (!stop.stop_requested() && !wire.Received().contains("*ST0")) {
      wire.Send(kAngleStatus);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  const bool flipped = iFlipScope(wire);
  stream.request_stop();
  stream.join();
  ASSERT_TRUE(flipped) << wire.Received().toStdString();
  EXPECT_TRUE(wire.Received().contains(flip)) << wire.Received().toStdString();
  EXPECT_TRUE(wire.Received().endsWith("*ST1\r\n")) << "the stream is started again";

  const QByteArray circle = Framed("/Dc 123.4506");
  wire.On(circle, kAck);
  wire.ClearReceived();
  EXPECT_TRUE(iSetCircle(wire, (123 + 45 / 60.0 + 6 / 3600.0) * std::numbers::pi / 180));
  EXPECT_TRUE(wire.Received().contains(circle)) << wire.Received().toStdString();
  EXPECT_TRUE(wire.Received().endsWith("*ST1\r\n"));
}

// Tracking asked over the cable is refused before anything is sent, and the message says so with the instrument free:
// the live readings and a shot run while it is up, where they waited until it was closed.
TEST_F(SokkiaRoboticTest, TrackingOverTheCableIsRefusedWithAMessageAndNothingSent) {
  Connect();
  wire.Driver().Section().WriteInt("SokkiaRoboticDcConnect", 1);
  wire.Driver().LoadSettings();
  wire.ClearReceived();
  test::Surveyor surveyor;
  surveyor.ExpectMessage(LoadResourceString(TextId{1477}), [&] {
    EXPECT_FALSE(wire.Driver().IsLockHeld()) << "the instrument is held while the message is up";
    EXPECT_EQ(wire.Received(), "") << "tracking was asked of the instrument";
    ASSERT_TRUE(iShotAsync(wire, kShotAngles));
    EXPECT_TRUE(test::Eventually([&] { return !iWaitingForAsyncOp(wire); })) << "the shot waited for the message";
    surveyor.Press(Qt::Key_Return);
  });
  EXPECT_FALSE(iTrack(wire));
  EXPECT_EQ(surveyor.Messages().size(), 1u) << "the refusal was never told";
}

// Status lines that keep arriving damaged are told while the stream is started again after a shot, with the instrument
// free: the program's other commands to it run while the message is up, where they waited until it was closed.
TEST_F(SokkiaRoboticTest, DamagedStatusLinesAreToldWithTheInstrumentFree) {
  Connect();
  wire.On("*ST1\r\n", QByteArray("*ST1,5,80,245.2810,90.1530,00\r\n").repeated(8));
  test::Surveyor surveyor;
  surveyor.ExpectMessage(LoadResourceString(TextId{1356}), [&] {
    EXPECT_FALSE(wire.Driver().IsLockHeld()) << "the instrument is held while the message is up";
    surveyor.Press(Qt::Key_Return);
  });
  CShotData shot(kShotEverything);
  EXPECT_FALSE(iTakeShot(wire, shot)) << "the stream never started again";
  EXPECT_TRUE(test::Eventually([&] {
    QCoreApplication::processEvents();
    return surveyor.Messages().size() == 1;
  })) << "the damaged lines were never told";
}

TEST_F(SokkiaRoboticTest, TheFastModeIsSentOnlyWhenItChanges) {
  Connect();
  wire.ClearReceived();
  EXPECT_TRUE(iSetEdmMode(wire, wire.Driver().GetEdmModes()[0]));
  EXPECT_FALSE(wire.Received().contains("Xa"));
  EXPECT_TRUE(iSetEdmMode(wire, wire.Driver().GetEdmModes()[CSokkiaRobotic::kFastEdmMode]));
  EXPECT_TRUE(wire.Received().contains("Xe\r\n"));
}

// A mode the instrument does not acknowledge is refused, and it is known to measure on in the mode it had; one it
// takes is in force even when the status stream does not start again at once.
TEST_F(SokkiaRoboticTest, ADistanceMeterModeThatIsNotAcknowledgedIsRefused) {
  Connect();
  const std::vector<CEdmMode> modes = iGetEdmModes(wire);
  ASSERT_EQ(modes.size(), 5U);
  wire.On("Xc\r\n", "");
  EXPECT_FALSE(iSetEdmMode(wire, modes[2]));
  EXPECT_EQ(iGetEdmMode(wire), std::optional(modes[0]));
  wire.On("Xe\r\n", "");
  EXPECT_FALSE(iSetToFastEdmMode(wire));
  EXPECT_EQ(iGetEdmMode(wire), std::optional(modes[0]));

  wire.On("Xe\r\n", kAck);
  wire.On("*ST3\r\n", "");  // the tracking mode streams distances
  EXPECT_TRUE(iSetEdmMode(wire, modes[CSokkiaRobotic::kFastEdmMode]));
  EXPECT_EQ(iGetEdmMode(wire), std::optional(modes[CSokkiaRobotic::kFastEdmMode]));
}

// A mode whose acknowledgement never came may be the one the instrument took: the mode chosen next goes out, even the
// one confirmed before, where it was taken as in force and the instrument measured on in the mode left unanswered.
TEST_F(SokkiaRoboticTest, AModeLeftUnansweredLeavesTheNextModeChosenToBeSent) {
  Connect();
  const std::vector<CEdmMode> modes = iGetEdmModes(wire);
  ASSERT_EQ(modes.size(), 5U);
  wire.On("Xc\r\n", "");  // taken, but the acknowledgement is lost on the way back
  EXPECT_FALSE(iSetEdmMode(wire, modes[2]));
  wire.ClearReceived();
  EXPECT_TRUE(iSetEdmMode(wire, modes[0]));
  EXPECT_TRUE(wire.Received().contains("Xa\r\n")) << wire.Received().toStdString();
  EXPECT_EQ(iGetEdmMode(wire), std::optional(modes[0]));

  wire.ClearReceived();
  EXPECT_TRUE(iSetEdmMode(wire, modes[0]));
  EXPECT_FALSE(wire.Received().contains("Xa")) << "a mode acknowledged is in force and not sent again";

  // Nor does the shot that follows an unanswered mode measure in whichever mode the instrument may have taken: the
  // mode shown goes first, once.
  EXPECT_FALSE(iSetEdmMode(wire, modes[2]));
  wire.ClearReceived();
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_TRUE(wire.Received().contains("Xa\r\n")) << wire.Received().toStdString();
  EXPECT_FALSE(wire.Received().contains("*R\r\n")) << "the instrument was stopped for its mode";
  EXPECT_EQ(iGetEdmMode(wire), std::optional(modes[0]));
  wire.ClearReceived();
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_FALSE(wire.Received().contains("Xa")) << wire.Received().toStdString();
}

// Before the instrument is connected, a mode chosen is taken without the error sound and goes with the settings on
// connecting, and nothing is sent for it meanwhile: only the connecting talks to the instrument then. A stream that the
// choice stopped or started beside it, as it did whether or not the instrument was streaming its status, ran through
// the connecting's exchanges, and each took the other's acknowledgements. Once a mode is in force, a mode refused
// sounds so.
TEST_F(SokkiaRoboticTest, AModeChosenBeforeConnectingGoesWithTheSettings) {
  const test::SoundRecorder sounds;
  const std::vector<CEdmMode> modes = iGetEdmModes(wire);
  ASSERT_EQ(modes.size(), 5U);
  wire.On("Xc\r\n", kAck);
  for (const bool streaming : {false, true}) {
    SCOPED_TRACE(streaming ? "the instrument streams its status" : "the instrument keeps silent");
    ASSERT_NO_FATAL_FAILURE(InTheMiddleOfConnecting("*R\r\n", [&] {
      if (streaming) {
        wire.Send(kAngleStatus);
        ASSERT_TRUE(test::Eventually([&] { return !iGetStatusMsgData(wire).GetStatusData_Status().isEmpty(); }));
      }
      wire.ClearReceived();
      EXPECT_TRUE(iSetEdmMode(wire, modes[2]));
      EXPECT_EQ(wire.Received(), "") << "sent beside the connecting";
      EXPECT_EQ(iGetEdmMode(wire), std::optional(modes[2]));
      EXPECT_EQ(sounds.Count(FeedbackSound::Error), 0) << "a mode taken sounded as refused";
    }));
    Connect();
    EXPECT_TRUE(wire.Received().startsWith("Xc\r\n/C 0,EE,\r\n")) << wire.Received().toStdString();
    EXPECT_EQ(iGetEdmMode(wire), std::optional(modes[2]));
  }

  wire.On("Xa\r\n", "");
  EXPECT_FALSE(iSetEdmMode(wire, modes[0]));
  EXPECT_EQ(sounds.Count(FeedbackSound::Error), 1) << "once one is in force, a mode refused sounds so";
  EXPECT_EQ(iGetEdmMode(wire), std::optional(modes[2]));
}

// A mode chosen while the instrument is still connecting, once the connecting has sent the mode it had, is no mode
// refused: it is taken without the error sound and goes before the next shot, where it sounded as refused and the mode
// of before was shown again, the surveyor's choice lost.
TEST_F(SokkiaRoboticTest, AModeChosenAfterTheConnectingSentTheModeOfBeforeGoesBeforeTheNextShot) {
  const test::SoundRecorder sounds;
  const std::vector<CEdmMode> modes = iGetEdmModes(wire);
  ASSERT_EQ(modes.size(), 5U);
  wire.On("Xc\r\n", kAck);
  ASSERT_NO_FATAL_FAILURE(InTheMiddleOfConnecting("*/PA 0,1,6.0000,6.0000,63,\r\n", [&] {
    ASSERT_TRUE(wire.Received().contains("Xa\r\n")) << "the connecting has not sent the mode of before";
    wire.ClearReceived();
    EXPECT_TRUE(iSetEdmMode(wire, modes[2]));
    EXPECT_EQ(wire.Received(), "") << "sent beside the connecting";
    EXPECT_EQ(sounds.Count(FeedbackSound::Error), 0) << "a mode taken sounded as refused";
    EXPECT_EQ(iGetEdmMode(wire), std::optional(modes[2]));
  }));
  Connect();
  wire.ClearReceived();
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_TRUE(wire.Received().contains("Xc\r\n")) << wire.Received().toStdString();
  EXPECT_EQ(iGetEdmMode(wire), std::optional(modes[2]));
}

TEST_F(SokkiaRoboticTest, TheSettingsPagesAreSentOnOk) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kEdmMode{5012};
  constexpr ControlId kTurnSpeedText{5231};
  constexpr ControlId kHorizontalRange{5226};
  Connect();
  wire.ClearReceived();
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_EQ(surveyor.Text(kTurnSpeedText), "16");
    surveyor.Choose(kEdmMode, 4);
    surveyor.Picture("sokkia_robotic_general");
    surveyor.Choose(kTabs, "Search");
    surveyor.Type(kHorizontalRange, "361");
    surveyor.Choose(kTabs, "General");
    surveyor.ExpectMessage("from 1 to 360");
    surveyor.Ok();
    surveyor.Choose(kTabs, "Search");
    surveyor.Type(kHorizontalRange, "20");
    surveyor.Picture("sokkia_robotic_search");
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  EXPECT_TRUE(wire.Received().contains("Xe\r\n"));
  EXPECT_EQ(wire.Driver().Section().GetInt("HorizSearchRange", 0), 20);
}

// Search ranges accepted on the settings screen while a scan's shot is still sending the settings of before, to an
// instrument slow to acknowledge them, reach it, where the shot cleared the mark beside them once its own had gone and
// the screen closed as though they had been sent.
TEST_F(SokkiaRoboticTest, SettingsAcceptedWhileAShotSendsThoseBeforeReachTheInstrument) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kHorizontalRange{5226};
  const QByteArray before = "*/PA 0,1,6.0000,6.0000,63,\r\n";
  Connect();
  // Refused once, the settings of before go with the next shot.
  wire.On(before, "\x15");
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.ExpectMessage(TextId{1476});
    surveyor.Ok();
    surveyor.Cancel();
  });
  iShowUserSettings(wire, true, true);
  // That shot's first try goes unanswered over the radio, and its second is acknowledged.
  wire.On(before, kAck);
  wire.Once(before, {});
  wire.ClearReceived();
  std::optional<test::ShotsOnAnotherThread> scan;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kTabs, "Search");
    surveyor.Type(kHorizontalRange, "20");
    scan.emplace(wire);
    ASSERT_TRUE(wire.WaitFor(before));
    surveyor.Ok();
  });
  ASSERT_TRUE(iShowUserSettings(wire, true, true));
  ASSERT_TRUE(scan && scan->Go(2));
  scan->Stop();
  EXPECT_TRUE(wire.Received().contains("*/PA 0,1,20.0000,6.0000,8F,\r\n")) << "the ranges never reached the instrument";
}

// The message that the instrument did not take the settings is shown with the instrument free: a shot asked meanwhile,
// by a screen behind or the live readings, runs while it is up instead of waiting for it to be closed.
TEST_F(SokkiaRoboticTest, SettingsThatTheInstrumentRefusesAreToldWithTheInstrumentFreeForShots) {
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kEdmMode{5012};
  Connect();
  wire.On("Xc\r\n", "");
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    surveyor.Choose(kEdmMode, 2);
    surveyor.ExpectMessage(LoadResourceString(TextId{1476}), [&] {
      EXPECT_FALSE(wire.Driver().IsLockHeld()) << "the instrument is held while the message is up";
      ASSERT_TRUE(iShotAsync(wire, kShotAngles));
      EXPECT_TRUE(test::Eventually([&] { return !iWaitingForAsyncOp(wire); })) << "the shot waited for the message";
      surveyor.Press(Qt::Key_Return);
    });
    surveyor.Ok();
    surveyor.Cancel();
  });
  iShowUserSettings(wire, true, true);
}

// The worker's radio wait asks the instrument who it is until it answers, and the link is good again from then on.
TEST_F(SokkiaRoboticTest, ALostRadioLinkIsRecoveredOnceTheInstrumentAnswersAgain) {
  Connect();
  wire.On("A\r\n", {});
  wire.ClearReceived();
  ASSERT_TRUE(iRadioWait(wire));
  ASSERT_TRUE(test::Eventually([&] { return wire.Received().count("A\r\n") >= 2; })) << "asked again";
  EXPECT_TRUE(iWaitingForAsyncOp(wire)) << "an instrument that keeps quiet is asked until the surveyor cancels";

  wire.On("A\r\n", "A,SRX,1.0,ABC,42,D5\r\n");
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome)) << "the radio wait succeeded";
  EXPECT_EQ(iGetLastError(wire), InstError::None);
  EXPECT_TRUE(wire.Received().contains("*ST1\r\n")) << "the status stream runs again";
}

// The surveyor gives up the wait for an instrument that keeps quiet: the wait ends at once, with no recovery told, and
// the worker is free for the next screen.
TEST_F(SokkiaRoboticTest, ARadioWaitThatTheSurveyorGivesUpEnds) {
  Connect();
  wire.On("A\r\n", {});
  wire.ClearReceived();
  ASSERT_TRUE(iRadioWait(wire));
  ASSERT_TRUE(test::Eventually([&] { return wire.Received().count("A\r\n") >= 2; })) << "asked again";
  EXPECT_TRUE(iCancelWait(wire));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome)) << "the wait given up was told as a recovery";
}

// The radio drops while the telescope turns by the joystick, so its stop never arrives. Once the instrument answers
// again, the radio wait stops the turn and the status stream runs: the wait ends and the shots go on, where the wait
// asked on until the surveyor cancelled it and the instrument turned on meanwhile.
TEST_F(SokkiaRoboticTest, ARadioWaitAfterAJoystickTurnWhoseStopWasLostStopsTheTurn) {
  Connect();
  wire.Driver().Section().WriteInt("TurnSpeed", 7);
  wire.Driver().LoadSettings();
  wire.On(Framed("*JH-07V+00"), kAck);
  ASSERT_TRUE(iTurn(wire, InstTurn::DecreaseHorizontal));
  wire.On("*R\r\n", {});
  wire.On("A\r\n", {});
  EXPECT_FALSE(iStop(wire)) << "the stop went unanswered";

  wire.On("*R\r\n", kAck);
  wire.On("A\r\n", "A,SRX,1.0,ABC,42,D5\r\n");
  wire.ClearReceived();
  ASSERT_TRUE(iRadioWait(wire));
  ASSERT_TRUE(test::Eventually([&] { return !iWaitingForAsyncOp(wire); })) << "the wait never ended";
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome)) << "the radio wait succeeded";
  const QByteArray sent = wire.Received();
  ASSERT_TRUE(sent.contains("*R\r\n")) << sent.toStdString();
  EXPECT_LT(sent.indexOf("*R\r\n"), sent.lastIndexOf("*ST1\r\n")) << "the stream runs after the stop";
  CShotData shot;
  EXPECT_TRUE(iTakeShot(wire, shot));
}

// Replies that keep coming damaged are dropped; once more than five have come in a row the radio wait tells the
// surveyor, once, and goes on asking while the message is up.
TEST_F(SokkiaRoboticTest, DamagedRepliesThatPileUpInTheRadioWaitAreToldOnce) {
  Connect();
  wire.On("A\r\n", "A,SRX,1.0,ABC,42,d5\r\n");
  test::Surveyor surveyor;
  surveyor.ExpectMessage(LoadResourceString(TextId{1356}), [&] {
    EXPECT_GE(wire.Received().count("A\r\n"), 7) << "told before more than five had come";
    const qsizetype asked = wire.Received().count("A\r\n");
    EXPECT_TRUE(test::Eventually([&] { return wire.Received().count("A\r\n") > asked; }))
        << "the radio wait stood still while the message was up";
    wire.On("A\r\n", "A,SRX,1.0,ABC,42,D5\r\n");
    surveyor.Answer(DialogResult::Ok);
  });
  ASSERT_TRUE(iRadioWait(wire));
  EXPECT_TRUE(test::Eventually([&] {
    QCoreApplication::processEvents();
    return !iWaitingForAsyncOp(wire);
  })) << "the radio wait stood still";
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome)) << "the radio wait succeeded once the replies came whole";
  EXPECT_EQ(surveyor.Messages().size(), 1);
}

// A notice is no reply: the low battery it tells of goes to the program, and the reply that follows it is the one
// taken.
TEST_F(SokkiaRoboticTest, ALowBatteryNoticeIsToldAndTheReplyAfterItIsTaken) {
  Connect();
  const test::InstrumentEventListener listener;
  wire.On("A\r\n", "! BLOW\r\nA,SRX,2.0,ABC,42,D6\r\n");
  ASSERT_TRUE(iRadioWait(wire));
  test::FinishAsyncOperation(wire);
  const CSokkiaRoboticInstrumentId id = wire.Driver().Identification();
  EXPECT_EQ(id.m_texts[0], "SRX");
  EXPECT_EQ(id.m_texts[1], "2.0");
  ASSERT_TRUE(test::Eventually([&] {
    QCoreApplication::processEvents();
    return !listener.events.empty();
  }));
  EXPECT_EQ(listener.events, (std::vector<std::pair<int, int>>{{static_cast<int>(InstrumentEvent::BatteryLow), 0}}));
}

// A status line whose end comes after a pause is held and completed by what follows, not lost.
TEST_F(SokkiaRoboticTest, AStatusLineThatPausesOnItsWayIsReadWhole) {
  Connect();
  ASSERT_TRUE(iShotAsync(wire, kShotAngles));
  wire.Send("*ST1,0,80,245.28");
  std::this_thread::sleep_for(200ms);
  wire.Send("10,90.1540,6B\r\n");
  test::FinishAsyncOperation(wire);
  CShotData shot(kShotAngles);
  ASSERT_TRUE(iGetShotData(wire, shot));
  EXPECT_NEAR(shot.m_horizontalAngle, kHorizontal, 1e-12);
  EXPECT_NEAR(shot.m_zenithAngle, (90 + 15 / 60.0 + 40 / 3600.0) * std::numbers::pi / 180, 1e-12);
}

// The radio drops in the middle of a status line, so its end never comes. Once the instrument answers again, the
// acknowledgement of the first stop is taken, where it was read onto the line cut off and lost, and the radio wait
// asked again and again until ten such reads had thrown that line away.
TEST_F(SokkiaRoboticTest, ALineCutOffByTheRadioDroppingLosesNoAcknowledgementAfterIt) {
  Connect();
  wire.Send("*ST1,5,80,245.28");
  // Time for the reader to take the start of the line and find its end missing.
  std::this_thread::sleep_for(100ms);
  wire.ClearReceived();
  ASSERT_TRUE(iRadioWait(wire));
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome)) << "the radio wait succeeded";
  EXPECT_TRUE(wire.Received().startsWith("*ST0\r\nA\r\n")) << wire.Received().toStdString();
}

// A radio that loses the end of a line, with the instrument's acknowledgement right behind it: the acknowledgement,
// and the reply that comes with it, are taken, where they were read onto the line cut off and lost, so that the stop
// of the stream was sent again and the search ended as unanswered.
TEST_F(SokkiaRoboticTest, AnAcknowledgementRightBehindALineCutOffIsTakenWithTheReplyAfterIt) {
  wire.On("*ST1\r\n", "*ST1,0,80,245.2810,90.1540,6B\r\n");
  Connect();
  const QByteArray cutOff("*ST1,0,80,245.28");
  const struct {
    const char* exchange;
    QByteArray command;
    QByteArray answer;
    std::function<bool()> start;
  } cases[] = {
      {"the radio wait", "*ST0\r\n", cutOff + kAck, [&] { return iRadioWait(wire); }},
      {"a search", "*SJ000000,13,\r\n", cutOff + kAck + "OK\r\n", [&] { return iSearch(wire); }},
  };
  for (const auto& [exchange, command, answer, start] : cases) {
    SCOPED_TRACE(exchange);
    wire.Once(command, answer);
    wire.ClearReceived();
    ASSERT_TRUE(start());
    test::FinishAsyncOperation(wire);
    CShotData outcome;
    EXPECT_TRUE(iGetShotData(wire, outcome)) << "the instrument's answer was lost";
    EXPECT_EQ(wire.Received().count(command), 1) << wire.Received().toStdString();
  }
}

// The cable is pulled in the middle of a status line, and the instrument plugged in then is identified by its own
// answer, where that answer was read onto the line cut off before, failed its check, and the instrument was shown
// connected under the name of the one before.
TEST_F(SokkiaRoboticTest, AnInstrumentConnectedAgainIsIdentifiedByItsOwnAnswer) {
  Connect();
  wire.Send("*ST1,5,80,245.28");
  // Time for the reader to take the start of the line and find its end missing.
  std::this_thread::sleep_for(100ms);
  ASSERT_NO_FATAL_FAILURE(PullTheCableUnderAShot());

  test::FakeDevice pluggedInAgain;
  AnswerAsRobotic(pluggedInAgain);
  pluggedInAgain.On("A\r\n", FrameRoboticCommand("A,SRX,2.0,ABC,42,", true, false).toLatin1());
  ASSERT_TRUE(iSmartConnect(wire, true));
  EXPECT_EQ(wire.Driver().Identification().m_texts[1], "2.0");
  EXPECT_EQ(iGetConnectionStatus(wire), "Connected to SRX 2.0");
}

// The instrument let go, as when another was chosen for a while, and switched off meanwhile, perhaps its battery
// changed: while it is being connected again it is shown neither locked on its prism nor with the battery or under
// the name from before, and once connected without telling who it is, it is shown under no name, with the battery its
// first line tells, where the lock, the battery and the name of before stood.
TEST_F(SokkiaRoboticTest, AnInstrumentLetGoAndConnectedAgainShowsNoLockBatteryOrNameFromBefore) {
  Connect();
  ASSERT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Locked);
  ASSERT_FALSE(iGetBatteryStatus(wire).isEmpty());
  ASSERT_TRUE(iDeactivateInstrument(wire));
  wire.On("A\r\n", {});
  wire.On("*R\r\n", {});
  wire.ClearReceived();
  ASSERT_TRUE(iSetActiveInstrument(test::WiredInstrument::kName, false));
  ASSERT_TRUE(wire.WaitFor("*R\r\n")) << "the instrument is not being connected";
  const CStatusData connecting = iGetStatusMsgData(wire);
  EXPECT_NE(connecting.m_lockState, LockState::Locked);
  EXPECT_EQ(connecting.GetStatusData_Status(), "");
  EXPECT_EQ(connecting.GetStatusData_BatteryStatus(), "");
  EXPECT_EQ(connecting.m_batteryLevel, CStatusData::kNoLevel);

  wire.On("*R\r\n", kAck);
  wire.On("*ST1\r\n", "*ST1,5,40,245.2810,90.1530,6B\r\n");
  ASSERT_TRUE(test::Eventually([&] { return iSmartDetect(wire); })) << "the instrument never connected";
  EXPECT_EQ(wire.Driver().Identification().m_texts[0], "");
  EXPECT_EQ(iGetStatusMsgData(wire).m_batteryLevel, 40);
}

// A port that is gone while the link is being recovered ends the recovery, and the instrument is no longer connected.
TEST_F(SokkiaRoboticTest, APortThatIsGoneEndsTheRadioWaitAndTheConnection) {
  Connect();
  wire.On("A\r\n", {});
  wire.ClearReceived();
  ASSERT_TRUE(iRadioWait(wire));
  ASSERT_TRUE(wire.WaitFor("A\r\n"));
  wire.Unplug();
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome)) << "the radio wait failed";
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  EXPECT_FALSE(iSmartDetect(wire));
  ExpectNotConnectedWhileConnectingAgain();
}

// A shot of angles takes them from the stream, which stops when the cable comes out: the shot fails at once, where it
// waited out its 30 s and the instrument was not reported gone.
TEST_F(SokkiaRoboticTest, AShotOfAnglesWhoseCableIsPulledFailsAtOnceAndReportsTheInstrumentDisconnected) {
  Connect();
  ASSERT_TRUE(iShotAsync(wire, kShotAngles));
  EXPECT_TRUE(iWaitingForAsyncOp(wire)) << "it waits for the next status line";
  wire.Unplug();
  const test::ProcessStopwatch pulled;
  test::FinishAsyncOperation(wire);
  EXPECT_LT(pulled.Elapsed(), Clock::RealTime(5s)) << "the shot waited out its time";
  CShotData shot(kShotAngles);
  EXPECT_FALSE(iGetShotData(wire, shot));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
}

// The surveyor learns at once that the instrument is gone, where the wait watched a stream that had stopped for the
// lock until the screen gave up on it.
TEST_F(SokkiaRoboticTest, ALockWaitWhoseCableIsPulledEndsAtOnceAndReportsTheInstrumentDisconnected) {
  Connect();
  wire.Send("*ST1,0,80,245.2810,90.1540,6B\r\n");
  ASSERT_TRUE(test::Eventually([&] { return iGetStatusMsgData(wire).GetStatusData_Status() == "Idle..."; }));
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  EXPECT_TRUE(iWaitingForAsyncOp(wire)) << "it waits while the prism is not locked";
  wire.Unplug();
  EXPECT_TRUE(test::Eventually([&] { return !iWaitingForAsyncOp(wire); })) << "the wait went on";
  iCancelWait(wire);
  test::FinishAsyncOperation(wire);
  EXPECT_FALSE(iGetAutoLockStatus(wire));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
}

// Plugged back in after a lock wait found it gone, the instrument is not shown connected on a port that only opened
// again: the next shot sets it up afresh, as connecting does, and then measures. So too when the cable came out before
// the wait began, and it was the opening of the port for the wait that found it gone.
TEST_F(SokkiaRoboticTest, AnInstrumentPluggedBackInAfterALockWaitIsSetUpAgainByTheNextShot) {
  const QString notConnected = LoadResourceString(TextId{1503});
  for (const bool beforeTheWait : {false, true}) {
    SCOPED_TRACE(beforeTheWait ? "pulled before the wait" : "pulled during the wait");
    Connect();
    wire.Send("*ST1,0,80,245.2810,90.1540,6B\r\n");
    ASSERT_TRUE(test::Eventually([&] { return iGetStatusMsgData(wire).GetStatusData_Status() == "Idle..."; }));
    if (beforeTheWait) {
      wire.Unplug();
      ASSERT_TRUE(test::Eventually([&] { return !wire.Driver().IsPortOpen(); })) << "the reader kept the port open";
    }
    ASSERT_TRUE(iStartAutoLocAndWait(wire));
    if (!beforeTheWait) wire.Unplug();
    ASSERT_TRUE(test::AsyncOperationEnds(wire));
    EXPECT_EQ(iGetConnectionStatus(wire), notConnected);

    wire.PlugBackIn();
    wire.ClearReceived();
    EXPECT_TRUE(iCheckOpenCom(wire));
    EXPECT_EQ(iGetConnectionStatus(wire), notConnected) << "the port opened again, the instrument not set up";
    ASSERT_TRUE(iShotAsync(wire, kShotEverything));
    test::FinishAsyncOperation(wire);
    CShotData shot;
    ASSERT_TRUE(iGetShotData(wire, shot));
    EXPECT_NEAR(shot.m_slopeDistance, 123.457, 1e-9);
    EXPECT_TRUE(wire.Received().startsWith("A\r\n*R\r\nXa\r\n")) << wire.Received().toStdString();
    EXPECT_EQ(iGetConnectionStatus(wire), "Connected to SRX 1.0");
  }
}

// A stream that stops, as when the radio drops, leaves the lock it streamed last, which is no lock: the wait goes on
// until the instrument streams it again, where it ended at once and reported the prism locked.
TEST_F(SokkiaRoboticTest, ALockWaitWhoseStreamHasStoppedWaitsForTheInstrument) {
  Connect();
  {
    // The lock of connecting gone stale, the lock then held is the line sent here, and it is two seconds old when the
    // wait begins however late the reader took it.
    const test::HeldClock held;
    held.Advance(kStatusSilence);
    ASSERT_FALSE(iGetAutoLockStatus(wire));
    wire.Send(kAngleStatus);
    ASSERT_TRUE(test::Eventually([&] { return iGetAutoLockStatus(wire); }));
    held.Advance(std::chrono::seconds(2));
  }
  fastAgain.emplace(kFixtureSpeed);
  ASSERT_TRUE(iStartAutoLocAndWait(wire));
  Clock::Sleep(std::chrono::milliseconds(500));
  EXPECT_TRUE(iWaitingForAsyncOp(wire)) << "the lock streamed before the stream stopped ended the wait";

  wire.Send(kAngleStatus);
  test::FinishAsyncOperation(wire);
  CShotData outcome;
  EXPECT_TRUE(iGetShotData(wire, outcome)) << "the wait ends with the lock the instrument streams";
}

// A lock read before the cable came out is not the instrument's lock once nothing can be read from it, nor is it shown.
TEST_F(SokkiaRoboticTest, ALockReadBeforeTheCableIsPulledIsNoLongerTakenAsHeld) {
  Connect();
  wire.Send(kAngleStatus);
  ASSERT_TRUE(test::Eventually([&] { return iGetAutoLockStatus(wire); }));

  wire.Unplug();
  ASSERT_TRUE(iShotAsync(wire, kShotAngles));
  test::FinishAsyncOperation(wire);
  ASSERT_FALSE(iGetInstrument()->IsPortOpen()) << "the failed shot found the port closed";
  (void)iGetStatus(wire);
  EXPECT_FALSE(iGetAutoLockStatus(wire));
  EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Undetermined);
  EXPECT_EQ(iGetStatus(wire), "") << "the screens went on showing the prism locked";
}

// A lock streamed before the radio dropped is not the instrument's lock once its stream has stopped, nor is it shown,
// where the screens went on taking the prism as held; the stream that comes back tells it. So it is whether the link
// was told lost or not: the remote staking screen shows its rod locked and the status it reads, and asks no link
// status.
TEST_F(SokkiaRoboticTest, ALockStreamedBeforeTheLinkIsLostIsNoLongerTakenAsHeld) {
  Connect();
  for (const bool linkStatusAsked : {false, true}) {
    SCOPED_TRACE(linkStatusAsked ? "link status asked" : "no link status asked");
    const test::HeldClock held;
    // The lock of the line before, from connecting or from the stream that came back, has gone stale first: the lock
    // then held is the line sent here, taken off the port before the clock moves on, not one the reader takes later.
    held.Advance(5100ms);
    ASSERT_FALSE(iGetAutoLockStatus(wire));
    wire.Send(kAngleStatus);
    ASSERT_TRUE(test::Eventually([&] { return iGetAutoLockStatus(wire); }));

    held.Advance(5100ms);
    if (linkStatusAsked) ASSERT_EQ(iGetLinkStatus(wire), "0%");
    EXPECT_FALSE(iGetAutoLockStatus(wire));
    EXPECT_EQ(iGetStatusMsgData(wire).m_lockState, LockState::Undetermined);
    EXPECT_EQ(iGetStatus(wire), "");

    wire.Send(kAngleStatus);
    EXPECT_TRUE(test::Eventually([&] { return iGetAutoLockStatus(wire); })) << "the stream is back";
  }
}

// The instrument setup screen shows the connection as it is: with the cable pulled, whether or not anything has been
// asked of the instrument since, it is no longer "Connected to" the instrument last identified, where that stayed
// shown until the instrument was connected again.
TEST_F(SokkiaRoboticTest, AConnectionWhoseCableIsPulledIsNoLongerShownConnected) {
  Connect();
  const QString notConnected = LoadResourceString(TextId{1503});
  ASSERT_EQ(iGetConnectionStatus(wire), "Connected to SRX 1.0");

  wire.Unplug();
  ASSERT_TRUE(test::Eventually([&] { return !wire.Driver().IsPortOpen(); })) << "the reader never found the line gone";
  EXPECT_EQ(iGetConnectionStatus(wire), notConnected) << "idle, the cable out";

  ASSERT_TRUE(iShotAsync(wire, kShotAngles));
  test::FinishAsyncOperation(wire);
  ASSERT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  EXPECT_EQ(iGetConnectionStatus(wire), notConnected) << "after a shot that found it gone";
}

/// Starts an operation whose command the instrument answers with `answer`, its cable pulled as it does, so that its
/// reply never comes.
void ExpectAPulledCableEndsAtOnce(RoboticWire& wire, const QByteArray& command, const QByteArray& answer,
                                  const std::function<bool(InstrumentHandle)>& start) {
  ASSERT_TRUE(test::Eventually([&] { return iSmartDetect(wire); })) << "the instrument never connected";
  wire.On(command, answer);
  wire.UnplugAfter(command);
  const test::ProcessStopwatch started;
  ASSERT_TRUE(start(wire));
  test::FinishAsyncOperation(wire);
  EXPECT_LT(started.Elapsed(), Clock::RealTime(5s)) << "it waited out the acknowledgement's or reply's time";
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
}

bool SearchFor(InstrumentHandle wire) {
  return iSearch(wire);
}

bool TurnToFirstPointing(InstrumentHandle wire) {
  return iTurnTo(wire, (234 + 56 / 60.0 + 7 / 3600.0) * std::numbers::pi / 180,
                 (87 + 30 / 60.0 + 15 / 3600.0) * std::numbers::pi / 180);
}

constexpr auto kSearchCommand = "*SJ000000,13,\r\n";
constexpr auto kTurnCommand = "*DHA2345607VA0873015,8D,\r\n";

// The surveyor learns at once that the instrument has gone, where the search waited on the closed port for its reply
// for 75 s, or for its acknowledgement for 5 s when the cable came out before that.
TEST_F(SokkiaRoboticTest, ASearchWhoseCableIsPulledAfterItsAcknowledgementEndsAtOnce) {
  wire.On("*ST1\r\n", "*ST1,0,80,245.2810,90.1540,6B\r\n");
  ExpectAPulledCableEndsAtOnce(wire, kSearchCommand, kAck, SearchFor);
}

TEST_F(SokkiaRoboticTest, ASearchWhoseCableIsPulledBeforeItsAcknowledgementEndsAtOnce) {
  wire.On("*ST1\r\n", "*ST1,0,80,245.2810,90.1540,6B\r\n");
  ExpectAPulledCableEndsAtOnce(wire, kSearchCommand, "", SearchFor);
}

// As above for a turn, also the second half of a face change, which waited 20 s for the reply or 5 s for the
// acknowledgement.
TEST_F(SokkiaRoboticTest, ATurnWhoseCableIsPulledAfterItsAcknowledgementEndsAtOnce) {
  ExpectAPulledCableEndsAtOnce(wire, kTurnCommand, kAck, TurnToFirstPointing);
}

TEST_F(SokkiaRoboticTest, ATurnWhoseCableIsPulledBeforeItsAcknowledgementEndsAtOnce) {
  ExpectAPulledCableEndsAtOnce(wire, kTurnCommand, "", TurnToFirstPointing);
}

// A search that the instrument answered, its cable pulled as the status stream is asked for again, ends there, where
// it waited 5 s for a stream line that could not come.
TEST_F(SokkiaRoboticTest, ASearchWhoseCableIsPulledAsItsStreamStartsAgainEndsAtOnce) {
  wire.On("*ST1\r\n", "*ST1,0,80,245.2810,90.1540,6B\r\n");
  Connect();
  wire.On("*ST1\r\n", {});
  wire.ClearReceived();
  ASSERT_TRUE(iSearch(wire));
  ASSERT_TRUE(wire.WaitFor("*ST1\r\n"));
  // Real time for the driver to pass the wait for a refusal and wait for the stream, short of the stream's 5 s.
  std::this_thread::sleep_for(40ms);
  wire.Unplug();
  const test::ProcessStopwatch pulled;
  test::FinishAsyncOperation(wire);
  EXPECT_LT(pulled.Elapsed(), Clock::RealTime(2500ms)) << "the search waited out the stream's time";
  CShotData outcome;
  EXPECT_FALSE(iGetShotData(wire, outcome));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
}

// The cable comes out while a shot waits for the instrument, which another screen holds as it sends its settings: the
// driver's reader closes the port before the shot begins, and the failed shot still tells that the instrument has
// gone, where it failed without a word.
TEST_F(SokkiaRoboticTest, AShotWaitingForTheInstrumentWhoseCableIsPulledReportsTheInstrumentDisconnected) {
  Connect();
  {
    const CInstrumentLock held(wire.Driver());
    ASSERT_TRUE(iShotAsync(wire, kShotEverything));
    // Time for the worker to find the port open and wait for the instrument.
    std::this_thread::sleep_for(100ms);
    wire.Unplug();
    ASSERT_TRUE(test::Eventually([&] { return !wire.Driver().IsPortOpen(); }));
  }
  test::FinishAsyncOperation(wire);
  CShotData shot;
  EXPECT_FALSE(iGetShotData(wire, shot));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
}

// A shot cut short by a pulled cable reports the instrument disconnected; once the link is then let go, connecting
// again is what connects it, not the port that opens for the connecting.
TEST_F(SokkiaRoboticTest, AnInstrumentLostInAShotAndLetGoIsConnectedOnlyByConnecting) {
  Connect();
  wire.Unplug();
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  test::FinishAsyncOperation(wire);
  CShotData shot;
  EXPECT_FALSE(iGetShotData(wire, shot));
  ASSERT_EQ(iGetLastError(wire), InstError::PortNotOpen);

  iStopConnectionThread(wire);
  ExpectNotConnectedWhileConnectingAgain();
}

// The cable pulled while working, and noticed by a shot: once it is back, connecting again, as the robotic screens do
// when the instrument is not connected, connects it, where the driver's reader, left running, made it look connected
// already, so that nothing was sent and the screens went on with an instrument that could not answer.
TEST_F(SokkiaRoboticTest, AnInstrumentWhoseCableWasPulledIsConnectedAgainOnceItIsBack) {
  Connect();
  ASSERT_NO_FATAL_FAILURE(PullTheCableUnderAShot());
  EXPECT_FALSE(iSmartDetect(wire)) << "shown connected over a pulled cable";

  test::FakeDevice pluggedInAgain;
  AnswerAsRobotic(pluggedInAgain);
  EXPECT_TRUE(iSmartConnect(wire, true));
  EXPECT_TRUE(pluggedInAgain.Received().startsWith("A\r\n*R\r\n")) << "identified and set up again";
  EXPECT_EQ(iGetLastError(wire), InstError::None);
  EXPECT_TRUE(iSmartDetect(wire));
}

// The cable pulled after a mode was chosen, and the instrument switched off and on meanwhile, so that it measures in
// its own mode: connecting again sends the mode chosen with the settings, where the mode taken before was held to be
// in force and the instrument went on measuring in its own.
TEST_F(SokkiaRoboticTest, AnInstrumentConnectedAgainIsSentItsDistanceMeterModeAgain) {
  Connect();
  wire.On("Xc\r\n", kAck);
  ASSERT_TRUE(iSetEdmMode(wire, iGetEdmModes(wire)[2]));

  ASSERT_NO_FATAL_FAILURE(PullTheCableUnderAShot());

  test::FakeDevice pluggedInAgain;
  AnswerAsRobotic(pluggedInAgain);
  pluggedInAgain.On("Xc\r\n", kAck);
  ASSERT_TRUE(iSmartConnect(wire, true));
  EXPECT_TRUE(pluggedInAgain.Received().startsWith("A\r\n*R\r\nXc\r\n")) << pluggedInAgain.Received().toStdString();
  EXPECT_EQ(iGetEdmMode(wire), std::optional(iGetEdmModes(wire)[2]));
}

// The same for the target type: one chosen before the cable was pulled goes with the settings on connecting again,
// where the driver fell back to the prism, sent that, and the program's target followed it.
TEST_F(SokkiaRoboticTest, AnInstrumentConnectedAgainIsSentTheTargetTypeChosen) {
  Connect();
  wire.On(Framed("/C 2"), kAck);
  ASSERT_TRUE(iSetEdmType(wire, TargetTypes::Reflectorless));

  ASSERT_NO_FATAL_FAILURE(PullTheCableUnderAShot());

  test::FakeDevice pluggedInAgain;
  AnswerAsRobotic(pluggedInAgain);
  pluggedInAgain.On(Framed("/C 2"), kAck);
  ASSERT_TRUE(iSmartConnect(wire, true));
  const QByteArray sent = pluggedInAgain.Received();
  EXPECT_TRUE(sent.contains("Xa\r\n" + Framed("/C 2"))) << sent.toStdString();
  EXPECT_FALSE(sent.contains("/C 0")) << sent.toStdString();
}

// The cable comes out between two continuous shots, as the robotic screens take them: the driver's reader finds the
// line hung up and closes the port before the next shot begins. The instrument is reported disconnected, the shots
// end, and connecting again connects it once it is back, where the error stayed "none" and the shots failed at once,
// one after another, until the link figure fell.
TEST_F(SokkiaRoboticTest, ContinuousShotsWhoseCableIsPulledBetweenShotsEndAndReportTheInstrumentDisconnected) {
  Connect();
  wire.Stream(kAngleStatus);
  ASSERT_TRUE(iTakeAsyncShotContinuous(wire, kShotAngles));
  CShotData shot(kShotAngles);
  ASSERT_TRUE(test::Eventually([&] { return iGetShotDataContinuous(wire, shot); }));
  {
    // Between two shots: the worker takes none while the lock is held.
    const CInstrumentLock held(wire.Driver());
    wire.Unplug();
    ASSERT_TRUE(test::Eventually([&] { return !wire.Driver().IsPortOpen(); }));
  }
  EXPECT_TRUE(test::Eventually([&] { return iGetLastError(wire) == InstError::PortNotOpen; }))
      << "the instrument was not reported gone";
  EXPECT_TRUE(test::Eventually([&] { return !wire.Driver().Worker().IsShootingContinuously(); }))
      << "the shots went on over the closed port";
  EXPECT_FALSE(iGetShotDataContinuous(wire, shot));
  // The screen stops its updates, as it does when it finds the instrument gone.
  iCancelWait(wire);
  test::FinishAsyncOperation(wire);
  iAsyncOpStopped(wire);

  test::FakeDevice pluggedInAgain;
  AnswerAsRobotic(pluggedInAgain);
  EXPECT_TRUE(iSmartConnect(wire, true));
  EXPECT_TRUE(pluggedInAgain.Received().startsWith("A\r\n*R\r\n")) << "identified and set up again";
  EXPECT_EQ(iGetLastError(wire), InstError::None);
}

// Closing the connecting box ends only the wait: the instrument goes on connecting in the background and is connected
// once it answers. The box tells the stage, and the status the instrument that answered.
TEST(SokkiaRoboticConnecting, ClosingTheBoxLeavesTheInstrumentConnectingInTheBackground) {
  const test::FastClock clock{20};
  RoboticWire wire(false);
  test::Surveyor surveyor;
  const QString connecting = "\n" + LoadResourceString(TextId{1518});
  QString title;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    const auto& open = CDialogCEShared::GetDialogStack();
    const auto* box = open.empty() ? nullptr : dynamic_cast<const CCancelDialog*>(open.back());
    // The stage is read once the attempt is at it, not while the port is looked at between attempts.
    if (!box || box->GetStatusText() != connecting) return;
    look.stop();
    title = surveyor.Title();
    surveyor.Cancel();
  });
  look.start(std::chrono::milliseconds(10));
  EXPECT_FALSE(iSmartConnect(wire, true)) << "the surveyor closed the box";
  EXPECT_EQ(title, LoadResourceString(TextId{1541}));
  EXPECT_FALSE(iSmartDetect(wire));

  wire.On("*R\r\n", kAck);
  ASSERT_TRUE(test::Eventually([&] { return iSmartDetect(wire); })) << "the attempt went on after the box closed";
  EXPECT_EQ(iGetLastError(wire), InstError::None);
  EXPECT_EQ(iGetConnectionStatus(wire), "Connected to SRX 1.0");
}

/// Starts connecting an instrument that never acknowledges its settings, and asks a shot of it, which waits for the
/// connection.
void AskAShotWhileConnecting(RoboticWire& wire) {
  ASSERT_TRUE(iSmartConnect(wire, false));
  ASSERT_TRUE(wire.WaitFor("*R\r\n")) << "the instrument is not being connected";
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  // Real time for the worker to take the shot up and wait for the connection.
  std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(iWaitingForAsyncOp(wire));
}

// A shot asked of an instrument that is still connecting waits for the connection; the cable coming out meanwhile
// ends the shot at once and reports the instrument disconnected, where the shot waited on until cancelled, the
// connecting trying the port again and again in the background.
TEST(SokkiaRoboticConnecting, AShotWaitingForTheConnectionWhoseCableIsPulledEndsAtOnce) {
  const test::FastClock clock{20};
  RoboticWire wire(false);
  AskAShotWhileConnecting(wire);
  wire.Unplug();
  const test::ProcessStopwatch pulled;
  ASSERT_TRUE(test::Eventually([&] { return !iWaitingForAsyncOp(wire); })) << "the shot waited on";
  EXPECT_LT(pulled.Elapsed(), 2s);
  CShotData shot;
  EXPECT_FALSE(iGetShotData(wire, shot));
  EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  EXPECT_FALSE(iSmartDetect(wire));
  iStopConnectionThread(wire);
}

// A shot asked of an instrument that is still connecting waits for the connection, and the surveyor who gives up ends
// it: the attempts at connecting go on in the background, and none of them takes the cancel for its own.
TEST(SokkiaRoboticConnecting, AShotWaitingForTheConnectionThatTheSurveyorCancelsEnds) {
  const test::FastClock clock{20};
  RoboticWire wire(false);
  AskAShotWhileConnecting(wire);
  std::ignore = iCancelWait(wire);
  EXPECT_TRUE(test::AsyncOperationEnds(wire)) << "the shot waited on after the cancel";
  CShotData shot;
  EXPECT_FALSE(iGetShotData(wire, shot));
  wire.On("*R\r\n", kAck);
  EXPECT_TRUE(test::Eventually([&] { return iSmartDetect(wire); })) << "the connecting went on";
  iStopConnectionThread(wire);
}

// An instrument that takes its settings but whose status stream never comes stays in the connecting, which tries again
// and again in the background. A shot asked of it meanwhile waits for the connection, and the surveyor's cancel ends
// the shot: the connecting, whose wait for the stream the cancel may end first, takes it for no attempt of its own.
TEST(SokkiaRoboticConnecting, AShotWaitingForAConnectionThatNeverStreamsEndsWhenTheSurveyorCancelsIt) {
  const test::FastClock clock{20};
  RoboticWire wire;
  wire.On("*ST1\r\n", {});
  ASSERT_TRUE(iSmartConnect(wire, false));
  ASSERT_TRUE(wire.WaitFor("*ST1\r\n")) << "the instrument is not being connected";
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  // Real time for the worker to take the shot up and wait for the connection.
  std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(iWaitingForAsyncOp(wire));
  std::ignore = iCancelWait(wire);
  EXPECT_TRUE(test::AsyncOperationEnds(wire)) << "the shot waited on after the cancel";
  EXPECT_FALSE(iSmartDetect(wire));
  iStopConnectionThread(wire);
}

// A link over a Bluetooth virtual COM port reconnects by itself, in the background while the instrument is driven: it
// shows no wait cursor then, whatever the port's last user left. Once the instrument lets the port go it shows one
// again.
TEST(SokkiaRoboticBluetooth, TheReconnectionWaitCursorIsOffWhileTheInstrumentHoldsThePort) {
  const test::FastClock clock{20};
  const test::BoundToComOne stack;
  RoboticWire wire;
  CSokkiaRobotic& driver = wire.Driver();
  ASSERT_TRUE(iDeactivateInstrument(wire));
  driver.SetConnection({.m_port = kBluetoothPort, .m_bluetoothAddress = "Total Station (0012A1B2C3D4)"});
  // The port was reached before through the device's COM port, and its last user wanted the wait cursor.
  const PortPool::Port port = Library().Ports().GetPooledPort(kBluetoothPort);
  port->ConfigureBluetoothComPort("Total Station (0012A1B2C3D4)", {});
  port->SetShowWaitCursor(true);

  ASSERT_TRUE(iSetActiveInstrument(test::WiredInstrument::kName, false));
  ASSERT_TRUE(test::Eventually([&] { return iSmartDetect(wire); })) << "the instrument never connected";
  EXPECT_FALSE(port->GetShowWaitCursor());
  ASSERT_TRUE(iDeactivateInstrument(wire));
  EXPECT_TRUE(port->GetShowWaitCursor());
}

// A profile carries both pages' values after its version word, and one of another version changes nothing.
TEST_F(SokkiaRoboticTest, AProfileCarriesBothPagesAndOneOfAnotherVersionIsRefused) {
  Connect();
  SokkiaRoboticSettings kept;
  kept.m_edmMode = 3;
  kept.m_dcConnect = 1;
  kept.m_turnSpeed = 9;
  kept.m_searchMethod = 0;
  kept.m_horizontalRangeDegrees = 40;
  kept.m_verticalRangeDegrees = 15;
  wire.Driver().StoreSettings(kept);
  const QString path = test::WriteFile("sokkia_robotic.ins", {});
  ASSERT_TRUE(iSaveInstrumentToFile(test::WiredInstrument::kName, path, 0));
  ByteWriter expected;
  for (const int value : {1, 3, 1, 9, 0, 40, 15}) expected.Write<std::int32_t>(value);
  EXPECT_EQ(test::ReadFile(path), expected.Bytes());

  wire.Driver().StoreSettings({});
  ASSERT_TRUE(iLoadInstrumentFromFile(test::WiredInstrument::kName, path, 0));
  EXPECT_EQ(wire.Driver().Section().GetInt("TurnSpeed", 0), 9);
  EXPECT_EQ(wire.Driver().Section().GetInt("VertSearchRange", 0), 15);
  EXPECT_EQ(wire.Driver().Settings().m_dcConnect, 1);

  ByteWriter newer;
  newer.Write<std::int32_t>(2);
  for (int field = 0; field < 6; ++field) newer.Write<std::int32_t>(5);
  EXPECT_FALSE(iLoadInstrumentFromFile(test::WiredInstrument::kName, test::WriteFile("newer.ins", newer.Bytes()), 0));
  EXPECT_EQ(iGetLastError(wire), InstError::ProfileUnreadable);
  EXPECT_EQ(wire.Driver().Section().GetInt("TurnSpeed", 0), 9);
}

// Values stored out of the pages' ranges are shown corrected and kept so on OK; an instrument that is not connected
// cannot switch its guide light.
TEST(SokkiaRoboticPages, StoredValuesOutOfRangeAreCorrectedAndTheGuideLightWaitsForTheLink) {
  const test::FastClock clock{20};
  const test::WiredInstrument wire(brand::kSokkiaRobotic, 0,
                                   {"SokkiaRoboticEdmMode=9", "TurnSpeed=17", "SearchMethod=2"});
  constexpr DialogId kSettingsScreen{148};
  constexpr ControlId kTabs{1066};
  constexpr ControlId kTurnSpeedText{5231};
  constexpr ControlId kGuideLightOn{5069};
  constexpr ControlId kGuideLightOff{5068};
  test::Surveyor surveyor;
  surveyor.Expect(kSettingsScreen, [&] {
    EXPECT_EQ(surveyor.Text(kTurnSpeedText), "11");
    for (const char* tab : {"General", "Search"}) {
      surveyor.Choose(kTabs, tab);
      EXPECT_FALSE(surveyor.IsEnabled(kGuideLightOn)) << tab;
      EXPECT_FALSE(surveyor.IsEnabled(kGuideLightOff)) << tab;
    }
    // The values are kept, and the instrument is told them once it is connected.
    surveyor.ExpectMessage(TextId{1476});
    surveyor.Ok();
    surveyor.Cancel();
  });
  iShowUserSettings(wire, true, true);
  const InstrumentSection section = dynamic_cast<CSokkiaRobotic&>(*iGetInstrument()).Section();
  EXPECT_EQ(section.GetInt("SokkiaRoboticEdmMode", -1), 0);
  EXPECT_EQ(section.GetInt("TurnSpeed", -1), 11);
  EXPECT_EQ(section.GetInt("SearchMethod", -1), 0);
}

TEST_F(SokkiaRoboticTest, ItAnswersWhatItCanDo) {
  const struct {
    InstCaps query;
    std::uint32_t answer;
  } cases[] = {
      {InstCaps::DefaultBaudRate, 9600},
      {InstCaps::CanTurn, 1},
      {InstCaps::AutoLock, 1},
      {InstCaps::SearchesAsynchronously, 1},
      {InstCaps{40}, 1},
      {InstCaps{60}, 1},
      {InstCaps{70}, 1},
      {InstCaps::SearchesAfterTurn, 1},
      {InstCaps::ContinuousShotIntervalMs, 500},
      {InstCaps::BatteryCheckIntervalMs, 1000},
      {InstCaps::OperatedFromRod, 1},
      {InstCaps::PowerSearch, 0},
      {InstCaps::RecordMode, 0},
  };
  for (const auto& [query, answer] : cases) {
    EXPECT_EQ(iGetCaps(wire, query), answer) << static_cast<int>(query);
  }
}

TEST(SokkiaRoboticLines, FramingAndChecks) {
  EXPECT_EQ(FrameRoboticCommand("/C 0", true, true), "/C 0,EE,\r\n");
  EXPECT_EQ(FrameRoboticCommand("*ST0", false, false), "*ST0\r\n");
  EXPECT_TRUE(HasRoboticChecksum("C,2,CD\r\n"));
  EXPECT_FALSE(HasRoboticChecksum("C,2,cd\r\n"));

  EXPECT_EQ(ClassifyRoboticLine("OK\r\n"), RoboticLine::Ok);
  EXPECT_EQ(ClassifyRoboticLine("E21\r\n"), RoboticLine::Error);
  EXPECT_EQ(ClassifyRoboticLine("E98765\r\n"), RoboticLine::Reply);
  EXPECT_EQ(ClassifyRoboticLine("\x15"), RoboticLine::Refused);
  EXPECT_EQ(ClassifyRoboticLine("AB\r\n"), RoboticLine::TooShort);
  EXPECT_EQ(ClassifyRoboticLine(kAngleStatus), RoboticLine::Status);

  const test::InstrumentLibrary library;
  iSetSurveyUnits(DistanceUnit::Metres);
  iSetAngleUnits(AngleUnit::Degrees);
  const std::optional<RoboticStatus> angles = ParseRoboticStatus(kAngleStatus);
  ASSERT_TRUE(angles);
  EXPECT_EQ(angles->m_tracking, 5);
  EXPECT_FALSE(IsSet(angles->m_slopeDistance));
  EXPECT_NEAR(ParseRoboticStatus(kDistanceStatus)->m_slopeDistance, 123.457, 1e-9);
  EXPECT_FALSE(ParseRoboticStatus("*ST1,5,80,x,90.1530,6F\r\n"));
}

}  // namespace
}  // namespace instruments
