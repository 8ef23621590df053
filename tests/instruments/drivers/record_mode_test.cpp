#include <functional>
#include <string>

#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/drivers/leica/leica.h"
#include "instruments/drivers/nikon/nikon_frames.h"
#include "instruments/drivers/rangemark/rangemark.h"
#include "instruments/drivers/sokkia/sokkia.h"
#include "instruments/library.h"
#include "instruments/messages.h"
#include "platform/system/messages.h"
#include "support/instruments/instrument_kit.h"
#include "support/test_kit.h"

// Shots triggered on the instrument itself: each driver waits for the line its instrument sends on a key press.
namespace instruments {
namespace {

struct ShotReceiver : MessageTarget {
  ShotReceiver() { OpenHandle(); }
  Param WindowProc(const Message& message) override {
    if (message.id != RecordShotMessage()) return {};
    shots.push_back(*message.wParam.As<const CShotData*>());
    if (onShot) onShot();
    return {};
  }

  std::vector<CShotData> shots;
  /// What the screen does as each shot reaches it.
  std::function<void()> onShot;
};

/// Starts record mode on the wired instrument, and presses its key until the first shot has come.
void RecordFirstShot(test::WiredInstrument& wire, ShotReceiver& window, const QByteArray& line) {
  iSetSurveyUnits(DistanceUnit::Metres);
  iSetAngleUnits(AngleUnit::Degrees);
  ASSERT_TRUE(iStartRecordMode(wire, window.GetHandle()));
  // The driver may still be emptying the port when the first key press comes, so the surveyor presses again.
  int polls = 0;
  ASSERT_TRUE(test::Eventually([&] {
    if (polls++ % 100 == 0 && iGetInstrument()->Port()) wire.Send(line);
    return !window.shots.empty();
  }));
}

/// Whether the last that the program told the light of a Nikon or Aspect was to go out, as the device has read it on
/// its own thread.
bool GuideLightPutOut(const test::WiredInstrument& wire) {
  const QByteArray received = wire.Received();
  return received.lastIndexOf(NikonFrame("$COF")) > received.lastIndexOf(NikonFrame("$CON"));
}

/// Ends record mode and takes the wired instrument out of the list.
void StopRecording(test::WiredInstrument& wire) {
  EXPECT_TRUE(iStopRecordMode(wire));
  iDeactivateInstrument(wire);
  iDeleteRegisteredInstrument(test::WiredInstrument::kName);
}

struct RecordedLine {
  const char* name;
  int brand;
  int model;
  QStringList settings;
  QByteArray line;
  QByteArray acknowledgement;  ///< What the driver answers, if anything.
};

/// A line that each driver's instrument sends when its key is pressed.
std::vector<RecordedLine> RecordedLines() {
  return {
      {"Leica",
       brand::kLeica,
       CLeica::kTotalStation,
       {"SendAckInRecordMode=1"},
       "21.324+24528100 22.324+09015300 31..00+00123457 \r\n",
       "?\r\n"},
      {"Sokkia", brand::kSokkia, CSokkia::kSet, {}, "0123457 0901530 2452810\r\n", "\x12\x12"},
      {"Nikon",
       brand::kNikon,
       0,
       {},
       "\x01"
       "CT\x02SD:001234570 HA:24528100 VA:09015300\x03"
       "O\x04\r\n",
       "\x01"
       "CT\x02\x06\x03"
       "B\x04\r\n"},
      {"Laser Atlanta", brand::kLaserAtlanta, 0, {}, "$LA1KA,123.457,M,45.0,D,,80.0,D,*5A\r\n", ""},
      {"Aspect",
       brand::kAspect4,
       aspect::kAspect4,
       {},
       "\x01"
       "CT\x02SD 1234570 HA 24528100 VA 09015300\x03"
       "!\x04\r\n",
       "\x01"
       "CT\x02\x06\x03"
       "B\x04\r\n"},
      {"Motorised Aspect", brand::kAspect10, aspect::kMotorised, {}, "7=245.2810 8=90.1530 9=123.457\x04", ""},
      {"Rangemark", brand::kRangemark, CRangemark::kDirectReflexModel, {}, "7=100.0 8=100.0 9=123.457\x04", ""},
  };
}

TEST(RecordMode, EachDriverTakesTheShotsTriggeredOnItsInstrument) {
  const test::FastClock clock{20};
  for (const RecordedLine& device : RecordedLines()) {
    SCOPED_TRACE(device.name);
    test::WiredInstrument wire(device.brand, device.model, device.settings);
    ShotReceiver window;
    RecordFirstShot(wire, window, device.line);
    ASSERT_FALSE(window.shots.empty());
    EXPECT_NEAR(window.shots[0].m_slopeDistance, 123.457, 1e-9);
    if (!device.acknowledgement.isEmpty()) EXPECT_TRUE(wire.WaitFor(device.acknowledgement));
    StopRecording(wire);
  }
}

/// A line that the instrument sends in two parts, with a pause between them on the program's clock.
struct SplitLine {
  const char* name;
  int brand;
  int model;
  QByteArray whole;
  QByteArray first;
  std::chrono::milliseconds pause;
  QByteArray second;
};

// A line held up by a pause keeps its start when its end comes; a start whose next byte does not come within the byte
// time-out is a line whose end never came, and its values are not taken for the next line's.
TEST(RecordMode, APausedLineIsReadWholeAndALineWhoseEndNeverCameIsDropped) {
  using namespace std::chrono_literals;
  // In real time, so that the pauses keep their lengths against the drivers' time-outs, even next to the byte
  // time-out of a second.
  const test::FastClock realTime{1};
  constexpr auto kAspectLine = "7=245.2810 8=90.1530 9=123.457\x04";
  constexpr auto kRangemarkLine = "7=100.0 8=100.0 9=123.457\x04";
  const SplitLine cases[] = {
      {"Motorised Aspect paused", brand::kAspect10, aspect::kMotorised, kAspectLine, "7=245.2810 8=90.15", 300ms,
       "30 9=123.457\x04"},
      {"Motorised Aspect paused just under a second", brand::kAspect10, aspect::kMotorised, kAspectLine,
       "7=245.2810 8=90.15", 850ms, "30 9=123.457\x04"},
      {"Motorised Aspect cut", brand::kAspect10, aspect::kMotorised, kAspectLine, "7=200.0000 8=80.0", 3000ms,
       kAspectLine},
      {"Motorised Aspect cut just over a second before the next", brand::kAspect10, aspect::kMotorised, kAspectLine,
       "7=200.0000 8=80.0", 1100ms, kAspectLine},
      {"Rangemark paused", brand::kRangemark, CRangemark::kDirectReflexModel, kRangemarkLine, "7=100.0 8=10", 300ms,
       "0.0 9=123.457\x04"},
      {"Rangemark paused just under a second", brand::kRangemark, CRangemark::kDirectReflexModel, kRangemarkLine,
       "7=100.0 8=10", 850ms, "0.0 9=123.457\x04"},
      {"Rangemark cut", brand::kRangemark, CRangemark::kDirectReflexModel, kRangemarkLine, "7=200.0 8=80.0", 3000ms,
       kRangemarkLine},
      {"Rangemark cut just over a second before the next", brand::kRangemark, CRangemark::kDirectReflexModel,
       kRangemarkLine, "7=200.0 8=80.0", 1100ms, kRangemarkLine},
  };
  // A pass whose pause a stall of the process ran out together with the byte time-out says nothing, and the case is
  // sent again.
  constexpr auto kByteTimeOut = 1000ms;
  constexpr int kPasses = 12;
  const test::ProcessClock process;
  for (const SplitLine& line : cases) {
    SCOPED_TRACE(line.name);
    bool told = false;
    for (int pass = 0; pass < kPasses && !told; ++pass) {
      test::WiredInstrument wire(line.brand, line.model);
      ShotReceiver window;
      RecordFirstShot(wire, window, line.whole);
      ASSERT_FALSE(window.shots.empty());
      const CShotData expected = window.shots[0];
      // The shot in hand goes to the job before the next is read.
      platform::Clock::Sleep(500ms);
      window.shots.clear();
      told = test::SendPausedLine(wire, process, line.first, line.pause, line.second, kByteTimeOut);
      if (told) {
        ASSERT_TRUE(test::Eventually([&] { return !window.shots.empty(); }));
        EXPECT_NEAR(window.shots[0].m_horizontalAngle, expected.m_horizontalAngle, 1e-12);
        EXPECT_NEAR(window.shots[0].m_zenithAngle, expected.m_zenithAngle, 1e-12);
        EXPECT_NEAR(window.shots[0].m_slopeDistance, 123.457, 1e-9);
      }
      StopRecording(wire);
    }
    EXPECT_TRUE(told) << "the process stood still in the pause of every pass";
  }
}

// The surveyor hears at once that the instrument has gone, where the run waited for the instrument's key on a closed
// port until it was cancelled.
TEST(RecordMode, ARunWhoseCableIsPulledEndsAndReportsTheInstrumentDisconnected) {
  const test::FastClock clock{20};
  std::vector<RecordedLine> devices = RecordedLines();
  devices.push_back({"LaserCraft", brand::kLaserCraft, 0, {}, {}, {}});
  devices.push_back({"LaserTech", brand::kLaserTech, 0, {}, {}, {}});
  devices.push_back({"Riegl", brand::kRiegl, 0, {}, {}, {}});
  for (const RecordedLine& device : devices) {
    SCOPED_TRACE(device.name);
    test::WiredInstrument wire(device.brand, device.model, device.settings);
    ShotReceiver window;
    ASSERT_TRUE(iStartRecordMode(wire, window.GetHandle()));
    ASSERT_TRUE(test::Eventually([&] { return iGetInstrument()->IsPortOpen(); }));
    wire.Unplug();
    EXPECT_TRUE(test::Eventually([&] { return !iWaitingForAsyncOp(wire); })) << "the run is still waiting";
    EXPECT_EQ(iGetLastError(wire), InstError::PortNotOpen);
    std::ignore = iStopRecordMode(wire);
    iDeactivateInstrument(wire);
    iDeleteRegisteredInstrument(test::WiredInstrument::kName);
  }
}

// A TruPulse set up before record mode and plugged in again after its cable came out during the run is set up again
// before its next shot, where the shots went without the set-up and the device measured on in its own modes.
TEST(RecordMode, ATruPulseWhoseCableIsPulledDuringARunIsSetUpAgainWhenPluggedIn) {
  const test::FastClock clock{20};
  test::WiredInstrument wire(brand::kLaserTech);
  // A shot that the device is set up for before it measures, as it is before its first.
  const auto shootSetUp = [&](test::FakeDevice& device) {
    device.On("$MM,2\r\n", "$OK\r\n");
    device.On("$TM,0\r\n", "$OK\r\n");
    ASSERT_TRUE(iShotAsync(wire, kShotEverything));
    EXPECT_TRUE(device.WaitFor("$MM,2\r\n$TM,0\r\n")) << "set up";
    device.Send("$PLTIT,HV,10.0,M,270.0,D,5.0,D,10.1,M*66\r\n");
    test::FinishAsyncOperation(wire);
    CShotData shot;
    ASSERT_TRUE(iGetShotData(wire, shot)) << "error " << static_cast<int>(iGetLastError(wire));
    EXPECT_DOUBLE_EQ(shot.m_slopeDistance, 10.1);
  };
  shootSetUp(wire);

  ShotReceiver window;
  ASSERT_TRUE(iStartRecordMode(wire, window.GetHandle()));
  ASSERT_TRUE(test::Eventually([&] { return iGetInstrument()->IsPortOpen(); }));
  wire.Unplug();
  ASSERT_TRUE(test::Eventually([&] { return !iWaitingForAsyncOp(wire); })) << "the run is still waiting";
  std::ignore = iStopRecordMode(wire);

  test::FakeDevice pluggedInAgain;
  shootSetUp(pluggedInAgain);
}

// The instruments that light their guide light for each recorded shot have it put out as the surveyor ends record
// mode, as after any other shot, where it stayed lit: whether the stop comes while the run waits for the instrument's
// key or while a recorded shot is on its way to the job, between two shots.
TEST(RecordMode, EndingItPutsOutTheGuideLightItsShotsLit) {
  const test::FastClock clock{20};
  const QByteArray ok = NikonFrame("\x06");
  for (const bool betweenShots : {false, true}) {
    for (const RecordedLine& device : RecordedLines()) {
      if (device.brand != brand::kNikon && device.brand != brand::kAspect4) continue;
      SCOPED_TRACE(std::string(device.name) + (betweenShots ? ", stopped between shots" : ", stopped in the wait"));
      const int model = device.brand == brand::kAspect4 ? aspect::kAspect7 : device.model;
      test::WiredInstrument wire(device.brand, model, {"LumiGuide=1"});
      for (const char* command : {"$CON", "$COF", "$DNX", "$DOF", "$LPT0"}) wire.On(NikonFrame(command), ok);
      ShotReceiver window;
      // The surveyor's stop begins with the cancel, given here as the shot reaches the screen.
      if (betweenShots) window.onShot = [] { iGetInstrument()->CancelWait(); };
      RecordFirstShot(wire, window, device.line);
      ASSERT_TRUE(wire.WaitFor(NikonFrame("$CON")));
      StopRecording(wire);
      EXPECT_TRUE(test::Eventually([&] { return GuideLightPutOut(wire); })) << wire.Received().toHex().toStdString();
    }
  }
}

}  // namespace
}  // namespace instruments
