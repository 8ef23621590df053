/*
 * Lets a TCP connection be used through the serial port interface. Connect stores the host and
 * port that Open later uses, and retries until the deadline. Reads and writes check IsOpen first
 * and report failure on a closed port, and a socket error while reading is treated like no data.
 */
#include "rtk/datalink/socket_port.h"

#include <algorithm>
#include <array>

#include "platform/system/clock.h"
#include "platform/text/code_pages.h"

namespace rtk {
namespace {

using namespace std::chrono_literals;

constexpr auto kConnectRetry = 250ms;
constexpr auto kReadLimit = 1000ms;
constexpr auto kEmptyReadPause = 1ms;
constexpr qsizetype kTextReadSize = 4096;

}  // namespace

CSocketPort::~CSocketPort() {
  Close();
}

std::uint32_t CSocketPort::ResolveAddress(const QString& host) {
  return platform::TcpSocket::ResolveAddress(host);
}

bool CSocketPort::Connect(const QString& host, int port) {
  Close();
  // Stored before the first attempt, so that Open can try the same server again even after this
  // call has failed.
  m_host = host;
  m_port = port;
  const Deadline deadline(kConnectTimeout);
  // Each attempt ends with the time left, so that a server that never answers is given up at the limit. A server
  // that refuses has nothing listening: trying again would only keep the surveyor waiting for the same answer.
  while (!m_socket.Connect(host, port, std::max(deadline.Remaining(), Clock::duration{1}))) {
    if (m_socket.WasRefused() || deadline.HasPassed()) return false;
    Clock::Sleep(kConnectRetry);
  }
  return true;
}

bool CSocketPort::Open() {
  return IsOpen() || Connect(m_host, m_port);
}

bool CSocketPort::Close() {
  return m_socket.Disconnect();
}

bool CSocketPort::Write(QByteArrayView bytes) {
  if (!IsOpen()) return false;
  const std::optional<qsizetype> sent = m_socket.Write(bytes);
  if (sent) m_activity.NoteWrite();
  // A partial write counts as activity but still returns false, and so does a failed one, since an
  // empty optional never equals a size.
  return sent == bytes.size();
}

bool CSocketPort::WriteText(const QString& text) {
  return Write(platform::EncodeText(text));
}

qsizetype CSocketPort::GetBytesAvailable() const {
  return IsOpen() ? m_socket.BytesAvailable() : 0;
}

bool CSocketPort::Read(std::span<char> buffer, qsizetype& got) {
  got = 0;
  if (!IsOpen()) return false;
  // An empty buffer is a success with nothing read, and returns before the socket could make the
  // caller wait.
  if (buffer.empty()) return true;
  got = m_socket.Read(buffer, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::RealTime(kReadLimit)))
            .value_or(0);
  if (got > 0) MarkDataReceived();
  return got > 0;
}

bool CSocketPort::ReadByte(std::uint8_t& byte) {
  char one = 0;
  qsizetype got = 0;
  if (!Read(std::span(&one, 1), got)) return false;
  byte = static_cast<std::uint8_t>(one);
  return true;
}

bool CSocketPort::ReadText(QString& text) {
  if (!IsOpen()) return false;
  std::array<char, kTextReadSize> buffer{};
  const qsizetype got = m_socket.Read(buffer, 0ms).value_or(0);
  text = platform::DecodeText(QByteArrayView(buffer.data(), got));
  return got > 0;
}

bool CSocketPort::ReadUntil(char wanted, std::chrono::milliseconds timeout) {
  if (!IsOpen()) return false;
  const Deadline deadline(timeout);
  while (!deadline.HasPassed()) {
    char one = 0;
    // Bytes before the wanted one are taken and dropped. Reading one at a time leaves whatever
    // follows it in the socket for the next read. The loop pauses only when nothing has come, so
    // waiting data is worked through without delay.
    if (m_socket.Read(std::span(&one, 1), 0ms).value_or(0) == 1) {
      if (one == wanted) return true;
      continue;
    }
    Clock::Sleep(kEmptyReadPause);
  }
  return false;
}

}  // namespace rtk
