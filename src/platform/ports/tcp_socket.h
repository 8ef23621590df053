#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "platform/ports/channel.h"
#include "platform/system/clock.h"

namespace platform {

/// A TCP connection to a server, as a byte stream. Reads never wait longer than they are told.
class TcpSocket : public Channel {
 public:
  /// The IPv4 address of a dotted text or, failing that, the first of the host name's; host byte order. All ones
  /// for an empty text, for "255.255.255.255" and for a name that cannot be looked up.
  [[nodiscard]] static std::uint32_t ResolveAddress(const QString& host);

  /// How long a connection is waited for unless the caller says otherwise.
  static constexpr Clock::duration kConnectLimit = std::chrono::seconds(10);

  /// One attempt at a connection; false when the address is unknown, the server refuses, or it has not answered
  /// within the limit. It waits, so a caller with a window to serve makes it on another thread.
  [[nodiscard]] bool Connect(const QString& host, int port, Clock::duration limit = kConnectLimit);
  /// Whether the last attempt failed because the server refused it: nothing listens there.
  [[nodiscard]] bool WasRefused() const { return m_refused; }
  /// Shuts the connection down both ways and closes it. False when it was not open.
  bool Disconnect();

 private:
  bool m_refused = false;
};

/// Whether the system has a network connection other than to itself, and the name of the interface that gives it.
[[nodiscard]] bool IsNetworkConnected(QString* interfaceName = nullptr);

}  // namespace platform
