#include "corvane/robotic/ui/link_recovery.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QTimer>

#include "corvane/namespace.h"
#include "corvane/setup/ui/repetition_dialogs.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/drivers/rangemark/rangemark.h"
#include "instruments/instruments.h"
#include "support/instruments/instrument_kit.h"
#include "support/instruments/scripted_instrument.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

/// A robotic instrument whose last shot met the error.
class LinkRecovery : public testing::Test {
 protected:
  LinkRecovery() { instrument.SetCaps(InstCaps::ReportsLostLink); }

  void FailWith(InstError error) {
    instrument.QueueFailure(error);
    CShotData shot;
    ASSERT_FALSE(iTakeShot(instrument, shot));
    ASSERT_EQ(iGetLastError(instrument), error);
  }

  /// The progress box is modeless: once the wait shows it, its title and text are read and `then` is done.
  void OnceTheWaitShows(std::function<void()> then) {
    shownTitle.clear();
    shownText.clear();
    m_look = std::make_unique<QTimer>();
    QObject::connect(m_look.get(), &QTimer::timeout, [this, then = std::move(then)] {
      const auto& open = CDialogCEShared::GetDialogStack();
      const auto* progress = open.empty() ? nullptr : dynamic_cast<const CCancelDialog*>(open.back());
      if (!progress) return;
      m_look->stop();
      shownTitle = surveyor.Title();
      shownText = progress->GetStatusText();
      then();
    });
    m_look->start(std::chrono::milliseconds(10));
  }

  test::ScriptedInstrument instrument{test::ScriptedInstrument::Kind::Robotic};
  test::Surveyor surveyor;
  QString shownTitle;
  QString shownText;
  std::unique_ptr<QTimer> m_look;
};

TEST_F(LinkRecovery, ALinkThatComesBackLetsTheScreenGoOnWithoutConnectingAgain) {
  FailWith(InstError::LinkLost);
  EXPECT_TRUE(ReconnectRoboticInstrument());
  EXPECT_EQ(instrument.Count("RadioWait"), 1);
  EXPECT_EQ(instrument.Count("SmartConnect"), 0);
}

TEST_F(LinkRecovery, ADisconnectedInstrumentIsConnectedOnceAndReportsWhetherThatWorked) {
  for (const bool reachable : {true, false}) {
    instrument.Change([&](test::ScriptedState& state) { state.m_reachable = reachable; });
    FailWith(InstError::PortNotOpen);
    EXPECT_EQ(ReconnectRoboticInstrument(), reachable);
  }
  EXPECT_EQ(instrument.Count("RadioWait"), 0);
  EXPECT_EQ(instrument.Count("SmartConnect"), 2);
}

TEST_F(LinkRecovery, AWaitThatTheSurveyorCancelsEndsTheScreenWithoutConnectingAgain) {
  FailWith(InstError::LinkLost);
  instrument.Change([](test::ScriptedState& state) { state.m_holding = true; });
  OnceTheWaitShows([&] { surveyor.Cancel(); });
  EXPECT_FALSE(ReconnectRoboticInstrument());
  // An instrument that cannot tell its kind of link is taken to be on a radio.
  EXPECT_EQ(shownTitle, LoadResourceString(TextId{3790}));
  EXPECT_EQ(shownText, LoadResourceString(TextId{3791}));
  EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return !iWaitingForAsyncOp(instrument); })) << "the wait was ended";
  EXPECT_EQ(instrument.Count("SmartConnect"), 0);
}

// The surveyor hears that the wait begins, and then whether the link came back or the instrument has to be connected
// again; a Bluetooth link is waited for under its own words.
TEST_F(LinkRecovery, TheWaitIsNamedForItsLinkAndItsEndIsHeard) {
  struct Case {
    std::optional<int> linkType;
    bool linkComesBack;
    TextId title;
    TextId text;
    FeedbackSound end;
  };
  for (const Case& row : {Case{2, true, TextId{4725}, TextId{4726}, FeedbackSound::SecondError},
                          Case{1, false, TextId{3790}, TextId{3791}, FeedbackSound::Error}}) {
    instrument.Change([&](test::ScriptedState& state) {
      state.m_linkType = row.linkType;
      state.m_reachable = true;
    });
    FailWith(InstError::LinkLost);
    // The wait holds until the surveyor has read the box, and then ends as the link does.
    instrument.Change([](test::ScriptedState& state) { state.m_holding = true; });
    OnceTheWaitShows([&] {
      instrument.Change([&](test::ScriptedState& state) {
        state.m_reachable = row.linkComesBack;
        state.m_holding = false;
      });
    });
    const test::SoundRecorder heard;
    const bool goesOn = ReconnectRoboticInstrument();
    EXPECT_EQ(goesOn, row.linkComesBack);
    EXPECT_EQ(shownTitle, LoadResourceString(row.title));
    EXPECT_EQ(shownText, LoadResourceString(row.text));
    EXPECT_THAT(heard.sounds, testing::ElementsAre(FeedbackSound::Warning, row.end));
  }
  EXPECT_EQ(instrument.Count("SmartConnect"), 1) << "only the instrument that ended up disconnected";
}

// The progress of automatic sets looks at the link every half second, also while it waits for the link to come back:
// it waits once, and the surveyor who gives up ends the sets at once.
TEST_F(LinkRecovery, TheProgressOfAutomaticSetsWaitsForTheLinkOnceAndEndsWhenTheSurveyorGivesUp) {
  constexpr int kBacksightSets = 8;
  CRepetitionShotsProgress progress;
  ASSERT_TRUE(progress.OpenProgress(kBacksightSets, 1, 0x3));
  FailWith(InstError::LinkLost);
  instrument.Change([](test::ScriptedState& state) { state.m_holding = true; });
  std::size_t boxes = 0;
  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [&] {
    boxes = std::ranges::count_if(CDialogCEShared::GetDialogStack(),
                                  [](const auto* open) { return dynamic_cast<const CCancelDialog*>(open) != nullptr; });
    surveyor.Cancel();
  });
  // Three looks at the link go by before the surveyor gives up.
  OnceTheWaitShows([&] { giveUp.start(std::chrono::milliseconds(1600)); });
  const test::SoundRecorder heard;
  progress.SetAutomatic(true);
  EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return progress.HasEnded(); }, std::chrono::seconds(5)));
  EXPECT_EQ(boxes, 1U) << "a wait was begun over the wait";
  EXPECT_EQ(instrument.Count("RadioWait"), 1);
  EXPECT_EQ(heard.Count(FeedbackSound::Error), 1);
}

/// An instrument of the label protocol, which is sent no settings and measures in the mode that the program chose.
struct LabelInstrument {
  const char* name;
  int brand;
  int model;
};

class LinkRecoveryOfALabelInstrument : public testing::TestWithParam<LabelInstrument> {};

// A screen that connects the instrument again once its cable is plugged back in leaves it tracking, where the
// connection gave it the mode of its settings page and every shot meant to track waited for a triggered measurement.
TEST_P(LinkRecoveryOfALabelInstrument, ConnectedAgainItKeepsTheModeChosen) {
  test::WiredInstrument wire(GetParam().brand, GetParam().model, {"TurnMotor=1"});
  wire.On("RG\r\n", "7=10.0000 8=90.0000 9=25.0\x04");
  const std::vector<CEdmMode> modes = iGetEdmModes(wire);
  ASSERT_EQ(modes.size(), 2U);
  ASSERT_TRUE(modes[1].m_fast) << "the second mode tracks";
  ASSERT_TRUE(iSetEdmMode(wire, modes[1]));

  // The screen's shot finds the cable out.
  wire.Unplug();
  ASSERT_TRUE(iShotAsync(wire, kShotEverything));
  test::FinishAsyncOperation(wire);
  ASSERT_EQ(iGetLastError(wire), InstError::PortNotOpen);
  wire.PlugBackIn();
  ASSERT_TRUE(ReconnectRoboticInstrument());

  EXPECT_EQ(iGetEdmMode(wire).value_or(CEdmMode()).m_name, modes[1].m_name);
  wire.ClearReceived();
  CShotData shot;
  ASSERT_TRUE(iTakeShot(wire, shot));
  EXPECT_FALSE(wire.Received().contains("TG>")) << "the shot meant to track was triggered";
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, LinkRecoveryOfALabelInstrument,
    testing::Values(LabelInstrument{"Rangemark", instruments::brand::kRangemark, instruments::CRangemark::kLabelModel},
                    LabelInstrument{"MotorisedAspect", instruments::brand::kAspect10, instruments::aspect::kMotorised}),
    [](const testing::TestParamInfo<LabelInstrument>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane
