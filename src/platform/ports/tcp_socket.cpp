#include "platform/ports/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {
namespace {

constexpr std::uint32_t kNoAddress = 0xFFFFFFFF;
constexpr auto kBroadcast = "255.255.255.255";
/// A connection that is still under way is looked at again this often, so that a sped-up clock ends it soon.
constexpr Clock::duration kConnectSlice = std::chrono::milliseconds(100);

bool SetBlocking(int descriptor, bool blocking) {
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0) return false;
  return ::fcntl(descriptor, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK) == 0;
}

/// Waits for a connection under way on a socket that does not block: 0 once it is made, else why it failed, with
/// ETIMEDOUT when the time is up.
int AwaitConnection(int descriptor, Clock::duration limit) {
  const Deadline deadline(limit);
  for (;;) {
    pollfd watched{.fd = descriptor, .events = POLLOUT, .revents = 0};
    const auto slice = std::min(deadline.Remaining(), kConnectSlice);
    const int ready = ::poll(
        &watched, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(Clock::RealTime(slice)).count()));
    if (ready < 0 && errno != EINTR) return errno;
    if (ready > 0) {
      int error = 0;
      socklen_t size = sizeof error;
      if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
      return error;
    }
    if (deadline.HasPassed()) return ETIMEDOUT;
  }
}

}  // namespace

std::uint32_t TcpSocket::ResolveAddress(const QString& host) {
  if (host.isEmpty() || host == QLatin1String(kBroadcast)) return kNoAddress;
  const QByteArray name = host.toLatin1();
  in_addr dotted{};
  if (::inet_aton(name.constData(), &dotted) != 0) return ntohl(dotted.s_addr);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name.constData(), nullptr, &hints, &found) != 0 || !found) return kNoAddress;
  const std::uint32_t address = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  ::freeaddrinfo(found);
  return address;
}

bool TcpSocket::Connect(const QString& host, int port, Clock::duration limit) {
  m_refused = false;
  const std::uint32_t address = ResolveAddress(host);
  if (address == kNoAddress || port <= 0 || port > 0xFFFF) return false;
  // Without a limit of its own, a server that drops the packets would hold the caller for the system's retries.
  const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (descriptor < 0) return false;
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<std::uint16_t>(port));
  server.sin_addr.s_addr = htonl(address);
  int failure = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0 ? 0 : errno;
  if (failure == EINPROGRESS) failure = AwaitConnection(descriptor, limit);
  m_refused = failure == ECONNREFUSED;
  const bool connected = failure == 0;
  // Reads and writes wait as the channel tells them.
  if (!connected || !SetBlocking(descriptor, true)) {
    ::close(descriptor);
    return false;
  }
  // Corrections and GGA sentences are small and should leave at once.
  const int noDelay = 1;
  ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
  Adopt(descriptor, Kind::Socket);
  return true;
}

bool TcpSocket::Disconnect() {
  if (!IsOpen()) return false;
  ::shutdown(Handle(), SHUT_RDWR);
  return Close();
}

bool IsNetworkConnected(QString* interfaceName) {
  ifaddrs* interfaces = nullptr;
  if (::getifaddrs(&interfaces) != 0) return false;
  bool connected = false;
  for (const ifaddrs* each = interfaces; each && !connected; each = each->ifa_next) {
    const unsigned flags = each->ifa_flags;
    const bool up = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0;
    const bool addressed =
        each->ifa_addr && (each->ifa_addr->sa_family == AF_INET || each->ifa_addr->sa_family == AF_INET6);
    if (!up || !addressed) continue;
    connected = true;
    if (interfaceName) *interfaceName = QString::fromLocal8Bit(each->ifa_name);
  }
  ::freeifaddrs(interfaces);
  if (!connected && interfaceName) interfaceName->clear();
  return connected;
}

}  // namespace platform
