#include "corvane/robotic/ui/link_recovery.h"

#include "corvane/namespace.h"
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

}  // namespace
}  // namespace corvane
