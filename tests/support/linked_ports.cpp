/*
 * Joins two ports through a pair of pseudo-terminals. The program opens the slave ends under their
 * port numbers, while one thread reads each master, passes the burst through the tamperer and
 * writes the result to the other master.
 */
#include "support/linked_ports.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QString>

#include "platform/ports/port_table.h"

namespace test {

LinkedPorts::LinkedPorts(int firstPort, int secondPort, Tamperer tamperer) : m_tamperer(std::move(tamperer)) {
  const int ports[2] = {firstPort, secondPort};
  for (int side = 0; side < 2; ++side) {
    m_masters[side] = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    EXPECT_EQ(::grantpt(m_masters[side]), 0);
    EXPECT_EQ(::unlockpt(m_masters[side]), 0);
    const char* path = ::ptsname(m_masters[side]);
    // Kept open here so that the master does not see a hang-up whenever the program closes its
    // port.
    m_slaves[side] = ::open(path, O_RDWR | O_NOCTTY);
    termios settings{};
    ::tcgetattr(m_slaves[side], &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(m_slaves[side], TCSANOW, &settings);
    EXPECT_TRUE(platform::AssignPort(ports[side], QString::fromLocal8Bit(path)));
  }
  // Started last, as the thread uses both masters from its first step.
  m_thread = std::jthread([this](const std::stop_token& stop) { Relay(stop); });
}

LinkedPorts::~LinkedPorts() {
  // Assigning an empty thread stops and joins the relay, which must end before its descriptors are
  // closed.
  m_thread = {};
  for (int side = 0; side < 2; ++side) {
    ::close(m_masters[side]);
    ::close(m_slaves[side]);
  }
}

void LinkedPorts::Relay(const std::stop_token& stop) {
  constexpr int kPollMilliseconds = 5;
  pollfd fds[2] = {{m_masters[0], POLLIN, 0}, {m_masters[1], POLLIN, 0}};
  char buffer[4096];
  while (!stop.stop_requested()) {
    // The short timeout lets the loop notice a stop request on a silent line.
    if (::poll(fds, 2, kPollMilliseconds) <= 0) continue;
    for (int side = 0; side < 2; ++side) {
      if (!(fds[side].revents & POLLIN)) continue;
      const ssize_t got = ::read(m_masters[side], buffer, sizeof buffer);
      if (got <= 0) continue;
      QByteArray burst(buffer, got);
      if (m_tamperer) burst = m_tamperer(burst, side);
      qsizetype written = 0;
      while (written < burst.size()) {
        const ssize_t put = ::write(m_masters[1 - side], burst.constData() + written, burst.size() - written);
        if (put <= 0) break;
        written += put;
      }
    }
  }
}

}  // namespace test
