#include "platform/system/sleep_watch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>

#include <QCoreApplication>

#include "support/message_bus.h"

// The computer's sleep as the login manager of python-dbusmock announces it on a bus of the test's own.
namespace platform {
namespace {

using testing::ElementsAre;

/// Serves the event loop, which brings the announcements, until the condition holds; false after ten seconds.
bool Eventually(const std::function<bool()>& condition) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

class SleepWatchTest : public testing::Test {
 protected:
  SleepWatchTest() { SleepWatch::UseBus(m_bus.Address()); }
  ~SleepWatchTest() override { SleepWatch::UseBus({}); }

  test::PrivateBus m_bus;
  std::vector<const char*> m_told;
};

TEST_F(SleepWatchTest, TellsOfTheSleepWhileHoldingTheComputerBackAndOfTheWakingOnce) {
  test::MockLoginManager login(m_bus.Address());
  const SleepWatch watch([&] { m_told.push_back(login.SleepDelayLocks() == 1 ? "sleep, held" : "sleep, not held"); },
                         [&] { m_told.push_back("woken"); });
  ASSERT_TRUE(watch.IsWatching());
  EXPECT_EQ(login.SleepDelayLocks(), 1);

  login.AnnounceSleep(true);
  ASSERT_TRUE(Eventually([&] { return !m_told.empty(); }));
  // Let go once told, the computer may sleep.
  EXPECT_TRUE(Eventually([&] { return login.SleepDelayLocks() == 0; }));
  // A second announcement of the same is no new sleep.
  login.AnnounceSleep(true);
  login.AnnounceSleep(false);
  ASSERT_TRUE(Eventually([&] { return m_told.size() >= 2; }));
  EXPECT_EQ(login.SleepDelayLocks(), 1);
  login.AnnounceSleep(false);
  QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
  EXPECT_THAT(m_told, ElementsAre("sleep, held", "woken"));
}

TEST_F(SleepWatchTest, AWatchThatEndsLetsTheComputerSleep) {
  test::MockLoginManager login(m_bus.Address());
  {
    const SleepWatch watch([] {}, [] {});
    EXPECT_EQ(login.SleepDelayLocks(), 1);
  }
  EXPECT_TRUE(Eventually([&] { return login.SleepDelayLocks() == 0; }));
}

}  // namespace
}  // namespace platform
