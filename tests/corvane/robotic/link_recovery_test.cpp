#include "corvane/robotic/ui/link_recovery.h"

#include <QTimer>

#include "corvane/namespace.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "instruments/instruments.h"
#include "support/instruments/scripted_instrument.h"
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

  test::ScriptedInstrument instrument{test::ScriptedInstrument::Kind::Robotic};
  test::Surveyor surveyor;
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
  // The progress box is modeless: the surveyor cancels it once the wait shows it.
  QString title;
  QString text;
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    const auto& open = CDialogCEShared::GetDialogStack();
    const auto* progress = open.empty() ? nullptr : dynamic_cast<const CCancelDialog*>(open.back());
    if (!progress || !title.isEmpty()) return;
    title = surveyor.Title();
    text = progress->GetStatusText();
    surveyor.Cancel();
  });
  cancel.start(std::chrono::milliseconds(10));
  EXPECT_FALSE(ReconnectRoboticInstrument());
  // An instrument that cannot tell its kind of link is taken to be on a radio.
  EXPECT_EQ(title, LoadResourceString(TextId{3790}));
  EXPECT_EQ(text, LoadResourceString(TextId{3791}));
  EXPECT_TRUE(test::Surveyor::WaitUntil([&] { return !iWaitingForAsyncOp(instrument); })) << "the wait was ended";
  EXPECT_EQ(instrument.Count("SmartConnect"), 0);
}

}  // namespace
}  // namespace corvane
