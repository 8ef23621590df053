#include "corvane/controls/instrument_hot_keys.h"

#include <functional>
#include <thread>

#include <QTest>

#include "corvane/controls/controls_commands.h"
#include "corvane/frame/command_table.h"
#include "corvane/settings/settings.h"
#include "instruments/capabilities.h"
#include "instruments/instrument.h"
#include "instruments/instruments.h"
#include "instruments/messages.h"
#include "instruments/worker.h"
#include "support/instruments/instrument_kit.h"
#include "support/instruments/scripted_instrument.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using Kind = test::ScriptedInstrument::Kind;

TEST(InstrumentHotKeys, StopOnlyWhatCanSearchAndTrack) {
  test::Surveyor surveyor;
  {
    test::ScriptedInstrument robotic(Kind::Robotic);
    RunHotKeyAction(HotKeyAction::Stop);
    EXPECT_EQ(robotic.Count("Stop"), 1);
  }
  test::ScriptedInstrument mechanical(Kind::Mechanical);
  const test::SoundRecorder heard;
  RunHotKeyAction(HotKeyAction::Stop);
  EXPECT_EQ(mechanical.Count("Stop"), 0) << "nothing to stop: only the error sound";
  EXPECT_THAT(heard.sounds, testing::ElementsAre(FeedbackSound::Error));
}

TEST(InstrumentHotKeys, AnInstrumentThatConnectsByItselfNeitherSearchesNorStopsWithoutItsLink) {
  test::Surveyor surveyor;
  test::ScriptedInstrument robotic(Kind::Robotic);
  robotic.SetCaps(instruments::InstCaps::SmartConnection);
  robotic.SetCaps(instruments::InstCaps{76});
  robotic.Change([](test::ScriptedState& state) { state.m_reachable = false; });
  RunHotKeyAction(HotKeyAction::SearchWhenIdle);
  EXPECT_EQ(robotic.Count("Search"), 0);
  const test::SoundRecorder heard;
  RunHotKeyAction(HotKeyAction::Stop);
  EXPECT_EQ(robotic.Count("Stop"), 0);
  EXPECT_THAT(heard.sounds, testing::Not(testing::Contains(FeedbackSound::Error))) << "nothing to stop is no error";
}

TEST(InstrumentHotKeys, InGnssModeEachKeyTellsWhyItDoesNothingButTheCompensatorsSecondKeepsQuiet) {
  test::Surveyor surveyor;
  test::ScriptedInstrument robotic(Kind::Robotic);
  CommandTable commands;
  RegisterControlCommands(commands);
  GetSettings().m_general.operatingMode = OperatingMode::Gnss;
  const std::pair<int, TextId> keys[] = {{32946, TextId{3023}}, {33153, TextId{5562}}, {33163, TextId{5562}}};
  for (const auto& [command, refusal] : keys) {
    surveyor.ExpectMessage(refusal);
    EXPECT_TRUE(commands.Run(ControlId{command}));
  }
  EXPECT_TRUE(commands.Run(ControlId{33162}));
  EXPECT_EQ(robotic.Count("Search"), 0);
  GetSettings().m_general.operatingMode = OperatingMode::Conventional;
}

TEST(InstrumentHotKeys, SettingsAreRefusedForAnInstrumentThatHasNone) {
  test::Surveyor surveyor;
  test::ScriptedInstrument instrument;
  CommandTable commands;
  RegisterControlCommands(commands);
  for (const auto& [capability, refusal] : {std::pair{instruments::InstCaps::HasNoSettings, TextId{2874}},
                                            std::pair{instruments::InstCaps::SettingsUnavailable, TextId{5508}}}) {
    instrument.SetCaps(capability);
    surveyor.ExpectMessage(refusal);
    EXPECT_TRUE(commands.Run(ControlId{32946}));
    instrument.SetCaps(capability, 0);
  }
}

TEST(InstrumentHotKeys, TheSearchKeyWaitsForWhatTheInstrumentIsDoing) {
  test::Surveyor surveyor;
  test::ScriptedInstrument robotic(Kind::Robotic);
  CommandTable commands;
  RegisterControlCommands(commands);
  robotic.Change([](test::ScriptedState& state) { state.m_holding = true; });
  ASSERT_TRUE(instruments::iShotAsync(robotic, kShotHorizontalAngle));
  ASSERT_TRUE(instruments::iWaitingForAsyncOp(robotic));
  EXPECT_TRUE(commands.Run(ControlId{33163}));
  EXPECT_EQ(robotic.Count("Search"), 0);
  std::ignore = instruments::iCancelWait(robotic);
  while (instruments::iWaitingForAsyncOp(robotic)) test::Surveyor::Settle();
}

/// Presses `key` and tells whether the instrument's operation had to be cancelled, and the instrument let go by
/// `release`, before it returned.
bool KeyWaitedForTheOperation(CommandTable& commands, int key, instruments::InstrumentHandle instrument,
                              const std::function<void()>& release = {}) {
  return test::HeldUntilLetGo(
      instrument, [&] { EXPECT_TRUE(commands.Run(ControlId{key})); }, release);
}

constexpr int kSearchWhenIdleKey = 33141;
constexpr int kStopKey = 33140;
constexpr int kSettingsKey = 32946;
constexpr int kCompensatorKey = 33153;
/// The instrument's own call to be levelled.
constexpr int kCompensatorCall = 33162;

/// A robotic Sokkia whose radio keeps quiet, and a shot that waits for its link.
class HotKeysWhileAShotWaitsForTheLink : public testing::Test {
 protected:
  HotKeysWhileAShotWaitsForTheLink() {
    RegisterControlCommands(commands);
    EXPECT_TRUE(instruments::iShotAsync(radio, kShotAngles));
    const instruments::InstrumentHandle instrument = radio;
    EXPECT_TRUE(test::Eventually([&] { return instrument->IsLockHeld(); })) << "the shot never began";
  }
  ~HotKeysWhileAShotWaitsForTheLink() override {
    std::ignore = instruments::iCancelWait(radio);
    test::FinishAsyncOperation(radio);
  }

  test::Surveyor surveyor;
  test::WiredInstrument radio{instruments::brand::kSokkiaRobotic};
  CommandTable commands;
};

TEST_F(HotKeysWhileAShotWaitsForTheLink, KeysThatNeedTheInstrumentRefuseWithoutWaiting) {
  const test::SoundRecorder heard;
  for (const int key : {kSearchWhenIdleKey, kSettingsKey, kCompensatorKey, kCompensatorCall}) {
    EXPECT_FALSE(KeyWaitedForTheOperation(commands, key, radio)) << "key " << key << " held the window";
    EXPECT_TRUE(instruments::iWaitingForAsyncOp(radio)) << "key " << key << " broke into the shot";
  }
  EXPECT_THAT(heard.sounds, testing::ElementsAre(FeedbackSound::Error, FeedbackSound::Error, FeedbackSound::Error))
      << "the instrument's call keeps quiet";
}

// Stopping is what the surveyor does when the instrument does not come: the stop ends the wait, as cancelling it does,
// and an instrument that is not connected is sent nothing.
TEST_F(HotKeysWhileAShotWaitsForTheLink, TheStopKeyEndsTheWait) {
  const test::SoundRecorder heard;
  EXPECT_FALSE(KeyWaitedForTheOperation(commands, kStopKey, radio)) << "the stop held the window";
  EXPECT_FALSE(instruments::iWaitingForAsyncOp(radio));
  CShotData shot;
  EXPECT_FALSE(instruments::iGetShotData(radio, shot)) << "the shot given up was taken";
  EXPECT_FALSE(radio.Received().contains("*R\r\n")) << "a stop went to an instrument that is not connected";
  EXPECT_THAT(heard.sounds, testing::Not(testing::Contains(FeedbackSound::Error)));
}

// An instrument that connects by itself and searches first is asked whether it is connected only once it is free.
TEST(InstrumentHotKeys, TheSearchKeyOfAnInstrumentThatSearchesFirstDoesNotWaitForItsShot) {
  test::Surveyor surveyor;
  test::ScriptedInstrument robotic(Kind::Robotic);
  robotic.SetCaps(instruments::InstCaps::SmartConnection);
  robotic.SetCaps(instruments::InstCaps::SearchesFirst);
  CommandTable commands;
  RegisterControlCommands(commands);
  robotic.Change([](test::ScriptedState& state) { state.m_holdingShots = true; });
  ASSERT_TRUE(instruments::iShotAsync(robotic, kShotHorizontalAngle));
  ASSERT_TRUE(test::Eventually([&] { return static_cast<instruments::InstrumentHandle>(robotic)->IsLockHeld(); }));
  EXPECT_FALSE(KeyWaitedForTheOperation(commands, kSearchWhenIdleKey, robotic, [&] {
    robotic.Change([](test::ScriptedState& state) { state.m_holdingShots = false; });
  }));
  EXPECT_EQ(robotic.Count("Search"), 0);
  std::ignore = instruments::iCancelWait(robotic);
  while (instruments::iWaitingForAsyncOp(robotic)) test::Surveyor::Settle();
}

/// An instrument of a driver with a motorised or robotic mode, on a cable where nothing answers.
struct SilentRobotic {
  const char* name;
  int brand;
  int model;
  QStringList settings;
};

const SilentRobotic kSilentRobotics[] = {
    {"RoboticSokkia", instruments::brand::kSokkiaRobotic, 0, {}},
    {"MotorisedSokkia", instruments::brand::kSokkia, 1, {}},
    {"RoboticLeica", instruments::brand::kLeica, 0, {"TurnMotor=1", "Remote=1"}},
    {"RoboticLeicaGeoCom", instruments::brand::kLeica, 0, {"Protocol1=0", "TurnMotor=1", "Remote=1"}},
    {"RoboticZeiss", instruments::brand::kZeiss, 0, {"RemoteControl=1", "EnableMotorTurning=1"}},
    {"RangemarkWithParameters", instruments::brand::kRangemark, 1, {}},
};

constexpr auto kPoll = std::chrono::milliseconds(10);

class HotKeysWhileAShotWaitsForItsInstrument : public testing::TestWithParam<SilentRobotic> {};

// Whatever the driver, a key pressed while its shot waits for an instrument that keeps quiet leaves the window free:
// the keys that need the instrument refuse, and Stop ends the shot.
TEST_P(HotKeysWhileAShotWaitsForItsInstrument, NoKeyWaitsForTheShot) {
  test::Surveyor surveyor;
  test::WiredInstrument wire(GetParam().brand, GetParam().model, GetParam().settings);
  const instruments::InstrumentHandle instrument = wire;
  CommandTable commands;
  RegisterControlCommands(commands);
  ASSERT_TRUE(instruments::iShotAsync(instrument, kShotEverything));
  ASSERT_TRUE(test::Eventually([&] { return instrument->IsLockHeld(); })) << "the shot never began";
  for (const int key : {kSearchWhenIdleKey, kSettingsKey, kCompensatorKey, kCompensatorCall}) {
    EXPECT_FALSE(KeyWaitedForTheOperation(commands, key, instrument)) << "key " << key << " held the window";
    EXPECT_TRUE(instruments::iWaitingForAsyncOp(instrument)) << "key " << key << " waited for the shot";
  }
  // The stop itself is sent as ever, and waits for its answers as its driver does; the cable is pulled once the shot
  // has ended, so that only the wait for the shot is timed.
  const std::jthread pullTheCable([&](const std::stop_token& stop) {
    while (!stop.stop_requested() && instrument->Worker().IsAsyncBusy()) std::this_thread::sleep_for(kPoll);
    wire.Unplug();
  });
  EXPECT_FALSE(KeyWaitedForTheOperation(commands, kStopKey, instrument)) << "the stop held the window";
  EXPECT_FALSE(instruments::iWaitingForAsyncOp(instrument));
  test::FinishAsyncOperation(instrument);
}

INSTANTIATE_TEST_SUITE_P(Drivers, HotKeysWhileAShotWaitsForItsInstrument, testing::ValuesIn(kSilentRobotics),
                         [](const auto& info) { return std::string(info.param.name); });

/// Stands in for the application, to which the instrument's events go.
struct EventTarget : platform::MessageTarget {
  EventTarget() {
    OpenHandle();
    instruments::SetInstrumentEventTarget(GetHandle());
  }
  ~EventTarget() override { instruments::SetInstrumentEventTarget(WindowHandle::None); }
  platform::Param WindowProc(const platform::Message& message) override {
    if (message.id == InstrumentAutoMessage()) events.push_back(message.wParam.As<InstrumentEvent>());
    return {};
  }
  std::vector<InstrumentEvent> events;
};

// An instrument that asks to be levelled when the level cannot open asks again a second later; the surveyor's key
// does not.
TEST(InstrumentHotKeys, TheInstrumentsCallToLevelComesBackASecondAfterTheLevelCouldNotOpen) {
  test::ScriptedInstrument station(Kind::Servo);
  station.SetCaps(instruments::InstCaps::LevelBubble);
  station.Change([](test::ScriptedState& state) { state.m_reachable = false; });
  test::Surveyor surveyor;
  CommandTable commands;
  RegisterControlCommands(commands);
  EventTarget application;
  const auto calls = [&] { return std::ranges::count(application.events, InstrumentEvent::Connected); };

  EXPECT_TRUE(commands.Run(ControlId{33153}));
  EXPECT_TRUE(commands.Run(ControlId{33162}));
  EXPECT_TRUE(commands.Run(ControlId{33162})) << "one call waits at a time";
  EXPECT_TRUE(surveyor.WaitUntil([&] { return calls() > 0; }, std::chrono::seconds(5)));
  QTest::qWait(1500);
  EXPECT_EQ(calls(), 1);
}

}  // namespace
}  // namespace corvane
