#pragma once

#include <QString>

#include "framework/comm/serial_port.h"
#include "platform/ports/tcp_socket.h"
#include "rtk/namespace.h"

namespace rtk {

/// A TCP connection to a correction server that the links use as if it were a serial port. Its reads never wait
/// longer than a second, or the time given; what a serial line has and a socket lacks succeeds and does nothing, and
/// the reads that need a terminal's replies are not offered. Its owner serialises its use.
class CSocketPort : public framework::CSerialPort {
 public:
  static constexpr auto kConnectTimeout = std::chrono::milliseconds(29999);

  ~CSocketPort() override;

  /// Connects, trying again every quarter of a second for up to 30 seconds while the server does not answer; a server
  /// that refuses is given up at once. The host and port stay for Open.
  [[nodiscard]] bool Connect(const QString& host, int port);
  /// The IPv4 address of a dotted text or a host name, in host byte order; all ones when there is none.
  [[nodiscard]] static std::uint32_t ResolveAddress(const QString& host);
  [[nodiscard]] const QString& GetHost() const { return m_host; }
  [[nodiscard]] int GetPort() const { return m_port; }

  [[nodiscard]] bool IsOpen() const override { return m_socket.IsOpen(); }
  /// Connects again to the host and port of the last connection.
  [[nodiscard]] bool Open() override;
  bool Close() override;
  bool Purge() override { return true; }
  bool SetBreak() override { return true; }
  bool ClearBreak() override { return true; }

  [[nodiscard]] bool Write(QByteArrayView bytes) override;
  [[nodiscard]] bool WriteArray(const QByteArray& bytes) override { return Write(bytes); }
  [[nodiscard]] bool WriteText(const QString& text) override;

  [[nodiscard]] qsizetype GetBytesAvailable() const override;
  /// Until the buffer is full or a second has passed; true when anything came.
  [[nodiscard]] bool Read(std::span<char> buffer, qsizetype& got) override;
  /// Waits a second at most.
  [[nodiscard]] bool ReadByte(std::uint8_t& byte) override;
  /// What has come, up to 4,096 bytes; true when anything had.
  [[nodiscard]] bool ReadText(QString& text) override;
  [[nodiscard]] bool ReadArray(QByteArray& /*bytes*/) override { return false; }
  [[nodiscard]] bool ReadUntil(char wanted, std::chrono::milliseconds timeout) override;
  int GetBytes(char /*stop*/, std::chrono::milliseconds /*timeout*/) override { return -1; }
  [[nodiscard]] bool ReadResponse(QString& /*text*/, const QString& /*terminators*/, const QString& /*marker*/,
                                  const QString& /*otherMarker*/) override {
    return false;
  }
  [[nodiscard]] bool ReadToAnyChar(QString& /*text*/, const QString& /*terminators*/) override { return false; }

 private:
  platform::TcpSocket m_socket;
  QString m_host;
  int m_port = 0;
};

}  // namespace rtk
