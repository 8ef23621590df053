#include "framework/comm/bluetooth_socket_method.h"

#include <array>

#include "framework/comm/device_text.h"
#include "platform/system/clock.h"

namespace framework {
namespace {

using namespace std::chrono_literals;

constexpr qsizetype kRingSize = 102'400;
constexpr std::size_t kChunkSize = 512;
constexpr auto kPollInterval = 15ms;

}  // namespace

CBluetoothSocketMethod::CBluetoothSocketMethod()
    : m_received(kRingSize, CCircularBuffer::WhenFull::OverwriteOldest),
      m_reader("CBluetoothSocketMethod", [this] { return PollSocket(); }) {
  m_reader.SetInterval(kPollInterval);
  m_reader.SetPriority(QThread::HighPriority);
}

ComResult CBluetoothSocketMethod::ApplySettings(const CComSettings& settings) {
  m_deviceText = settings.deviceText;
  return ComResult::Ok;
}

ComResult CBluetoothSocketMethod::Open() {
  if (IsOpen()) return ComResult::Ok;
  const auto endpoint = ParseBluetoothAddress(m_deviceText);
  if (!endpoint || !Bluetooth().IsRadioAvailable()) return ComResult::CannotOpen;

  m_reader.Stop();  // it may still be on its way out after a lost link
  for (int attempt = 0; attempt <= m_connectRetries; ++attempt) {
    if (!m_socket.Connect(endpoint->address)) continue;
    if (m_reader.Start() == ComResult::Ok) return ComResult::Ok;
    break;
  }
  Close();
  return ComResult::CannotOpen;
}

ComResult CBluetoothSocketMethod::Close() {
  m_reader.Stop();
  m_socket.Close();
  return ComResult::Ok;
}

ComResult CBluetoothSocketMethod::Purge() {
  m_received.Reset();
  return ComResult::Ok;
}

ComResult CBluetoothSocketMethod::Read(std::span<char> buffer, qsizetype& got) {
  got = 0;
  if (!IsOpen()) return ComResult::NotOpen;
  const Stopwatch watch;
  while (true) {
    const qsizetype wanted = std::min<qsizetype>(std::ssize(buffer) - got, kRingSize);
    got += m_received.Read({buffer.begin() + got, buffer.begin() + got + wanted}).value_or(0);
    if (got == std::ssize(buffer)) return ComResult::Ok;
    if (watch.Elapsed() > GetTimeout()) return ComResult::Timeout;
    Clock::Sleep(1ms);
  }
}

ComResult CBluetoothSocketMethod::Write(QByteArrayView bytes) {
  if (!IsOpen()) return ComResult::NotOpen;
  return m_socket.Write(bytes) == bytes.size() ? ComResult::Ok : ComResult::WriteFailed;
}

CPollingThread::Next CBluetoothSocketMethod::PollSocket() {
  std::array<char, kChunkSize> chunk{};
  const auto count = m_socket.Read(chunk, 0ms);
  if (count && m_received.Write(QByteArrayView(chunk).first(*count))) return CPollingThread::Next::GoOn;
  m_socket.Close();
  return CPollingThread::Next::Stop;
}

}  // namespace framework
