#include "corvane/controls/instrument_hot_keys.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

#include <QTest>

#include "corvane/controls/controls_commands.h"
#include "corvane/frame/command_table.h"
#include "corvane/settings/settings.h"
#include "instruments/capabilities.h"
#include "instruments/instrument.h"
#include "instruments/instruments.h"
#include "instruments/messages.h"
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

/// Far longer than any key takes with an instrument that answers.
constexpr auto kPatience = std::chrono::seconds(5);

/// Presses `key` and tells whether the instrument's operation had to be cancelled, and the instrument let go by
/// `release`, before it returned. A key that waits for the operation would otherwise hold the window, and the test, for
/// as long as the operation lasts: a shot that waits for its link does until it is cancelled. A key that still holds
/// the window after that, as one that goes on to connect the instrument and waits for the link itself, ends the test
/// program with a failure.
bool KeyWaitedForTheOperation(CommandTable& commands, int key, instruments::InstrumentHandle instrument,
                              const std::function<void()>& release = {}) {
  std::atomic<bool> cancelled = false;
  {
    const std::jthread watchdog([&](const std::stop_token& returned) {
      std::mutex mutex;
      std::condition_variable_any never;
      std::unique_lock lock(mutex);
      const auto waitedOut = [&] {
        std::ignore = never.wait_for(lock, returned, kPatience, [] { return false; });
        return !returned.stop_requested();
      };
      if (!waitedOut()) return;
      cancelled = true;
      if (release) release();
      std::ignore = instruments::iCancelWait(instrument);
      if (!waitedOut()) return;
      std::fprintf(stderr, "FAILED: key %d holds the window even after the instrument was let go\n", key);
      std::_Exit(EXIT_FAILURE);
    });
    EXPECT_TRUE(commands.Run(ControlId{key}));
  }
  return cancelled;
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
