// The link recovery with a real driver: a Marlin on the radio, through the packet link that the test plays.

#include <QTimer>

#include "corvane/namespace.h"
#include "corvane/robotic/ui/link_recovery.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "instruments/drivers/marlin_fakes.h"
#include "instruments/instruments.h"
#include "support/sound_recorder.h"
#include "support/surveyor.h"

namespace corvane {
namespace {

using namespace instruments::marlin_fakes;
using instruments::InstError;

/// A Marlin of the family's brand, registered and active, connected over the radio, whose radio has just gone quiet.
class MarlinLinkRecovery : public testing::Test {
 protected:
  MarlinLinkRecovery() {
    ConnectByRadio(marlin);
    marlin.OnLyraTempDisconnected();
  }

  /// Does `then` once the wait's box is up, and notes its title.
  void OnceTheWaitShows(std::function<void()> then) {
    // What an earlier wait was to do has been done, and what it would do refers to what has gone since.
    QObject::disconnect(&m_look, &QTimer::timeout, nullptr, nullptr);
    QObject::connect(&m_look, &QTimer::timeout, [this, then = std::move(then)] {
      const CCancelDialog* wait = TheBoxInFront();
      if (!wait) return;
      m_look.stop();
      // The title of the box itself, and of no other window in front.
      shownTitle = wait->GetWindowText();
      then();
    });
    m_look.start(std::chrono::milliseconds(10));
  }

  /// The box of waiting or connecting that is the last one open, if it is one.
  static const CCancelDialog* TheBoxInFront() {
    const auto& open = CDialogCEShared::GetDialogStack();
    return open.empty() ? nullptr : dynamic_cast<const CCancelDialog*>(open.back());
  }

  const test::FastClock clock{50};
  const test::TestDriver driver{instruments::brand::kMarlin, instruments::MakeDriver<FakeMarlin>};
  const test::WiredInstrument wire{instruments::brand::kMarlin, instruments::aspect::kMarlinModel};
  FakeMarlin& marlin = dynamic_cast<FakeMarlin&>(*instruments::iGetInstrument(test::WiredInstrument::kName));
  test::Surveyor surveyor;
  QString shownTitle;

 private:
  QTimer m_look;
};

TEST_F(MarlinLinkRecovery, ARadioThatComesBackLetsTheScreenGoOnOverTheSameConnection) {
  ASSERT_EQ(instruments::iGetLastError(wire), InstError::LinkLost);
  OnceTheWaitShows([&] { marlin.OnLyraReconnected(0); });
  const test::SoundRecorder heard;
  EXPECT_TRUE(ReconnectRoboticInstrument());
  EXPECT_EQ(shownTitle, LoadResourceString(TextId{3790}));
  EXPECT_THAT(heard.sounds, testing::ElementsAre(FeedbackSound::Warning, FeedbackSound::SecondError));
  EXPECT_EQ(instruments::iGetLastError(wire), InstError::None);
  EXPECT_EQ(marlin.GetConnectionState(), State::CVM_CON_RADIO_CONNECTED);
}

// The radio goes altogether while the screen waits: the instrument is connected again, and the screen goes on once it
// has answered, or ends when the surveyor gives up before it does.
TEST_F(MarlinLinkRecovery, ARadioThatGoesAltogetherIsConnectedAgainUnlessTheSurveyorGivesUp) {
  for (const bool instrumentAnswers : {true, false}) {
    // The second time round, the instrument connected again the first time goes quiet as before.
    if (!instrumentAnswers) {
      ASSERT_EQ(marlin.GetConnectionState(), State::CVM_CON_RADIO_CONNECTED);
      marlin.OnLyraTempDisconnected();
    }
    // The answer, or the giving up, comes once the instrument is being connected again under its own box, never
    // while the wait for the radio is still up, however long a loaded machine takes to get there.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      // The wait for the radio stays up a moment after the connecting has begun, until it sees its wait end.
      const CCancelDialog* box = TheBoxInFront();
      if (marlin.GetConnectionState() != State::CVM_CON_RADIO_CONNECTING || !box || box->GetWindowText() == shownTitle)
        return;
      answer.stop();
      if (instrumentAnswers) {
        marlin.OnSNPMessage(LinkMessage(kInstrumentReady));
      } else {
        surveyor.Cancel();
      }
    });
    OnceTheWaitShows([&] {
      marlin.OnLyraDisconnected();
      answer.start(std::chrono::milliseconds(10));
    });
    const test::SoundRecorder heard;
    EXPECT_EQ(ReconnectRoboticInstrument(), instrumentAnswers);
    // The driver's thread that takes the lost link's reset may get to it before the link is marked gone, and then
    // closes the link at once with a click, heard before or after the wait ends as the threads go; the wait itself
    // warns and then tells that the link was not regained.
    std::vector<FeedbackSound> waitSounds = heard.sounds;
    std::erase(waitSounds, FeedbackSound::KeyClick);
    ASSERT_GE(waitSounds.size(), 2U);
    EXPECT_EQ(waitSounds[0], FeedbackSound::Warning);
    EXPECT_EQ(waitSounds[1], FeedbackSound::Error) << "the link was not regained";
    EXPECT_EQ(instruments::iGetLastError(wire), instrumentAnswers ? InstError::None : InstError::PortNotOpen);
    EXPECT_EQ(marlin.IsConnected(), instrumentAnswers);
  }
}

}  // namespace
}  // namespace corvane
