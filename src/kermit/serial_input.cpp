/*
 * Hands out a block of port bytes one at a time and reads the next block only when none are left;
 * the unread bytes lie from m_position up to m_count.
 */
#include "kermit/serial_input.h"

#include "framework/comm/serial_port.h"
#include "platform/system/clock.h"

namespace kermit {
namespace {

using namespace std::chrono_literals;

constexpr auto kReadTimeout = 10ms;
constexpr auto kDrainPause = 10ms;

}  // namespace

bool SerialInput::DataWaiting() {
  if (m_position < m_count) return true;
  m_port.SetTimeout(kReadTimeout);
  qsizetype got = 0;
  m_count = 0;
  m_position = 0;
  // A failed read leaves m_count at 0, so the caller sees it as a quiet line.
  if (m_port.Read(m_buffer, got)) m_count = got;
  return m_count > 0;
}

std::uint8_t SerialInput::ReadByte() {
  return static_cast<std::uint8_t>(m_buffer[m_position++]);
}

void SerialInput::Purge() {
  // Bytes that stay behind fail the next packet's check, which asks for it again.
  std::ignore = m_port.Purge();
  m_count = 0;
  m_position = 0;
}

void SerialInput::Drain() {
  platform::Clock::Sleep(kDrainPause);
  Purge();
}

bool SerialInput::Write(QByteArrayView bytes) {
  return m_port.Write(bytes);
}

}  // namespace kermit
