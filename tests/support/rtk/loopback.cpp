/*
 * Opens listening sockets on the loopback address at ports that the system picks. ListenOnLoopback
 * does the work for FreeLoopbackPort, which closes its socket again, and for
 * UnansweringLoopbackPort, which keeps its socket and fills the queue.
 */
#include "support/rtk/loopback.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/test_kit.h"

namespace rtk::test {

LoopbackListener ListenOnLoopback(int backlog) {
  LoopbackListener listener{::socket(AF_INET, SOCK_STREAM, 0)};
  // The port stays zero, which asks the system for a free one; getsockname then reads back which
  // it was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  EXPECT_EQ(::bind(listener.descriptor, reinterpret_cast<sockaddr*>(&address), length), 0);
  EXPECT_EQ(::listen(listener.descriptor, backlog), 0);
  ::getsockname(listener.descriptor, reinterpret_cast<sockaddr*>(&address), &length);
  listener.port = ntohs(address.sin_port);
  return listener;
}

int FreeLoopbackPort() {
  const LoopbackListener probe = ListenOnLoopback(1);
  ::close(probe.descriptor);
  return probe.port;
}

UnansweringLoopbackPort::UnansweringLoopbackPort() : m_listener(ListenOnLoopback(0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(m_listener.port));
  // The first takes the queue's one place; the second is left waiting, as every later one is.
  for (int i = 0; i < 2; ++i) {
    // A blocking connect would hold the constructor up on the second filler, which finds no place
    // in the queue.
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    std::ignore = ::connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    m_fillers.push_back(filler);
  }
  constexpr useconds_t kUntilQueued = 100'000;
  ::usleep(kUntilQueued);
}

UnansweringLoopbackPort::~UnansweringLoopbackPort() {
  // The fillers stay open until here, since they keep the queue full.
  for (const int filler : m_fillers) ::close(filler);
  ::close(m_listener.descriptor);
}

}  // namespace rtk::test
