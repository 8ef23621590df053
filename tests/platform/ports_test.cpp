#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include "platform/ports/port_table.h"
#include "platform/ports/tcp_socket.h"
#include "platform/system/ui_thread.h"
#include "support/test_kit.h"
#include "support/window_pauses.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using RealClock = std::chrono::steady_clock;

/// A loopback port whose listener's queue is full and is never served: the system drops every further request to
/// connect, as a host does that drops the packets.
class UnansweringPort {
 public:
  UnansweringPort() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    EXPECT_EQ(::listen(m_listener, 0), 0);
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    for (int i = 0; i < 2; ++i) {
      const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      std::ignore = ::connect(filler, reinterpret_cast<sockaddr*>(&address), length);
      m_fillers.push_back(filler);
    }
    ::usleep(100'000);  // until the first has taken the queue's place
  }
  ~UnansweringPort() {
    for (const int filler : m_fillers) ::close(filler);
    ::close(m_listener);
  }
  UnansweringPort(const UnansweringPort&) = delete;
  UnansweringPort& operator=(const UnansweringPort&) = delete;

  [[nodiscard]] int Port() const { return m_port; }

 private:
  int m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
  int m_port = 0;
  std::vector<int> m_fillers;
};

std::map<int, QString> TwoBuiltInPorts() {
  return {{1, "/dev/ttyS0"}, {2, "/dev/ttyUSB0"}};
}

// The test home's computer has no ports of its own, so a test reaches only the devices it assigns; a program's home
// with no table numbers the computer's devices, and one with a table reaches only what it names.
TEST(PortTable, AHomeWithoutATableNumbersTheComputersPortsAndATableReplacesThem) {
  EXPECT_TRUE(SerialPortTable().empty());
  EXPECT_EQ(DeviceOfPort(1), "");

  ReplacePresentPorts(&TwoBuiltInPorts);
  EXPECT_EQ(SerialPortTable(), TwoBuiltInPorts());
  ASSERT_TRUE(AssignPort(3, "/dev/pts/7"));
  EXPECT_EQ(SerialPortTable(), (std::map<int, QString>{{3, "/dev/pts/7"}}));
  EXPECT_EQ(DeviceOfPort(1), "");
}

TEST(TcpSocket, ASilentServerIsGivenUpAtTheLimitAndARefusalAtOnce) {
  const UnansweringPort silent;
  TcpSocket socket;
  // How soon is measured on a clock that a stall of the whole process, as a loaded machine gives it, does not run.
  const test::ProcessClock process;
  const auto start = RealClock::now();
  EXPECT_FALSE(socket.Connect("127.0.0.1", silent.Port(), 300ms));
  const auto end = RealClock::now();
  EXPECT_GE(end - start, 290ms);
  EXPECT_LT(process.Running(start, end), 2s) << "the system's own retries take minutes";
  EXPECT_FALSE(socket.IsOpen());

  // A port that nothing listens on refuses at once; one that listens is connected, and reads and writes block again.
  const int closedPort = [&] {
    const UnansweringPort probe;
    return probe.Port();
  }();
  const auto refused = RealClock::now();
  EXPECT_FALSE(socket.Connect("127.0.0.1", closedPort));
  EXPECT_LT(process.Running(refused, RealClock::now()), 1s);
}

TEST(UiThread, WorkOffTheUiThreadLeavesTheWindowsTimersRunning) {
  constexpr auto kWork = 300ms;
  test::WindowPauses pauses;
  pauses.Start();
  const auto start = RealClock::now();
  bool ranElsewhere = false;
  RunOffUiThread([&] {
    ranElsewhere = !IsUiThread();
    std::this_thread::sleep_for(kWork);
  });
  const auto end = RealClock::now();
  pauses.Stop();
  EXPECT_TRUE(ranElsewhere);
  EXPECT_LT(pauses.Longest(start, end), kWork / 2) << "the timer ticked while the work went on";
}

}  // namespace
}  // namespace platform
