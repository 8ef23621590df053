#pragma once

#include <vector>

// Servers of the tests' own on the loopback address.
namespace rtk::test {

/// A socket that listens on the loopback address, at a port that the system chose.
struct LoopbackListener {
  int descriptor = -1;
  int port = 0;
};

[[nodiscard]] LoopbackListener ListenOnLoopback(int backlog);
/// A port on the loopback address that nothing listens on just now.
[[nodiscard]] int FreeLoopbackPort();

/// A loopback port whose listener's queue is full and never served, so that the system drops every further request to
/// connect, as a host does that drops the packets: a connection to it is never made, and never refused.
class UnansweringLoopbackPort {
 public:
  UnansweringLoopbackPort();
  ~UnansweringLoopbackPort();
  UnansweringLoopbackPort(const UnansweringLoopbackPort&) = delete;
  UnansweringLoopbackPort& operator=(const UnansweringLoopbackPort&) = delete;

  [[nodiscard]] int Port() const { return m_listener.port; }

 private:
  LoopbackListener m_listener;
  std::vector<int> m_fillers;
};

}  // namespace rtk::test
