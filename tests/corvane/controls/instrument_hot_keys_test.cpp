#include "corvane/controls/instrument_hot_keys.h"

#include <QTest>

#include "corvane/controls/controls_commands.h"
#include "corvane/frame/command_table.h"
#include "corvane/settings/settings.h"
#include "instruments/capabilities.h"
#include "instruments/instruments.h"
#include "instruments/messages.h"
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
