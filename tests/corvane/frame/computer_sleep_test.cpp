#include <gmock/gmock.h>

#include "instruments/drivers/marlin_fakes.h"
#include "platform/system/sleep_watch.h"
#include "support/message_bus.h"
#include "support/program/running_program.h"

// The computer goes to sleep and wakes while the program runs with a robotic instrument, as the system's login manager
// announces it.
namespace corvane {
namespace {

using instruments::marlin_fakes::CompactEvent;
using instruments::marlin_fakes::ConnectByCable;
using instruments::marlin_fakes::FakeMarlin;
using instruments::marlin_fakes::LinkMessage;
using instruments::marlin_fakes::Listener;
using instruments::marlin_fakes::State;
using testing::ElementsAre;

constexpr int kConnected = 15;
constexpr int kResumed = 20;

class ComputerSleep : public testing::Test {
 protected:
  ComputerSleep() { platform::SleepWatch::UseBus(m_bus.Address()); }
  ~ComputerSleep() override { platform::SleepWatch::UseBus({}); }

  /// The announcements of the connection that the instrument's driver posted since the last call, in order.
  std::vector<int> ConnectionMessages() {
    QCoreApplication::processEvents();
    std::vector<int> connection;
    for (const int code : std::exchange(m_listener.codes, {})) {
      if (code == kConnected || code == kResumed) connection.push_back(code);
    }
    return connection;
  }

  /// As the program's event loop would, which brings the announcements, until the condition holds.
  static bool Eventually(const std::function<bool()>& condition) {
    return ::test::Eventually([&] {
      QCoreApplication::processEvents();
      return condition();
    });
  }

  const ::test::FastClock m_clock{50};
  ::test::PrivateBus m_bus;
  ::test::MockLoginManager m_login{m_bus.Address()};
  ::test::TestDriver m_driver{instruments::brand::kMarlin, instruments::MakeDriver<FakeMarlin>};
  ::test::RunningProgram program;
  Listener m_listener;
};

TEST_F(ComputerSleep, ARoboticInstrumentsLinkIsLetGoBeforeItAndTheInstrumentIsConnectedAgainAsResumedAfter) {
  program.StartWithNewJob("North Road");
  const ::test::WiredInstrument wire(instruments::brand::kMarlin, instruments::aspect::kMarlinModel);
  const instruments::InstrumentEventClaim claim(m_listener.GetHandle());
  auto& marlin = dynamic_cast<FakeMarlin&>(*instruments::iGetInstrument());
  ConnectByCable(marlin);
  ASSERT_TRUE(::test::Eventually([&] { return !ConnectionMessages().empty(); }));

  m_login.AnnounceSleep(true);
  ASSERT_TRUE(Eventually([&] { return marlin.GetConnectionState() == State::CVM_CON_SUSPENDED; }));
  // Its link let go, the computer may sleep.
  EXPECT_TRUE(Eventually([&] { return m_login.SleepDelayLocks() == 0; }));
  EXPECT_FALSE(marlin.IsConnected());

  m_login.AnnounceSleep(false);
  ASSERT_TRUE(Eventually([&] { return marlin.GetConnectionState() == State::CVM_CON_SERIAL_CONNECTING; }));
  marlin.OnSNPMessage(LinkMessage(CompactEvent{}.Message()));
  ASSERT_TRUE(::test::Eventually([&] { return marlin.GetConnectionState() == State::CVM_CON_SERIAL_CONNECTED; }));
  std::vector<int> connection;
  EXPECT_TRUE(::test::Eventually([&] {
    for (const int code : ConnectionMessages()) connection.push_back(code);
    return connection.size() >= 2;
  }));
  EXPECT_THAT(connection, ElementsAre(kResumed, kConnected));
  EXPECT_TRUE(Eventually([&] { return m_login.SleepDelayLocks() == 1; }))
      << "awake again, the program holds the computer back from sleep once more";
}

}  // namespace
}  // namespace corvane
