#include "support/rtk/loopback.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/test_kit.h"

namespace rtk::test {

LoopbackListener ListenOnLoopback(int backlog) {
  LoopbackListener listener{::socket(AF_INET, SOCK_STREAM, 0)};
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

}  // namespace rtk::test
