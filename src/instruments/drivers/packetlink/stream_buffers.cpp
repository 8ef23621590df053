#include "instruments/drivers/packetlink/stream_buffers.h"

#include <algorithm>
#include <cstring>

#include "instruments/logs.h"

namespace instruments {

InBuffer::InBuffer() : m_data(kStreamBufferCapacity), m_staging(kStreamBufferCapacity) {}

void InBuffer::Reset() {
  const std::scoped_lock lock(m_dataLock);
  m_count = 0;
}

std::uint32_t InBuffer::Pop(char* destination, std::uint32_t n) {
  if (n == 0) return 0;
  const std::scoped_lock lock(m_dataLock);
  n = std::min(n, m_count.load());
  std::memcpy(destination, m_data.data(), n);
  if (n < m_count) {
    std::memmove(m_data.data(), m_data.data() + n, m_count - n);
    m_count -= n;
  } else {
    m_count = 0;
  }
  return n;
}

std::optional<std::uint32_t> InBuffer::StartRead(const DeviceRead& read) {
  const std::scoped_lock lock(m_dataLock);
  const std::optional<std::uint32_t> got = read({m_staging.data(), Free()});
  if (!got) return {};
  return std::min(*got, Free());
}

void InBuffer::AppendStaged(std::uint32_t n) {
  n = std::min(n, Free());
  std::memcpy(m_data.data() + m_count, m_staging.data(), n);
  m_count += n;
}

void InBuffer::ReadCompleted(std::uint32_t n) {
  if (n == 0) return;
  const std::scoped_lock lock(m_dataLock);
  AppendStaged(n);
}

std::uint32_t InBuffer::Append(QByteArrayView bytes) {
  const std::scoped_lock lock(m_dataLock);
  const auto taken = static_cast<std::uint32_t>(std::min<qsizetype>(bytes.size(), Free()));
  std::memcpy(m_data.data() + m_count, bytes.data(), taken);
  m_count += taken;
  return taken;
}

bool InBuffer::Receive(const DeviceWaiting& waiting, const DeviceRead& read) {
  const std::scoped_lock lock(m_dataLock);
  const std::optional<std::uint32_t> held = waiting();
  const std::uint32_t wanted = std::min(held.value_or(0), Free());
  if (wanted == 0) return held.has_value();
  const std::optional<std::uint32_t> got = read({m_staging.data(), wanted});
  if (!got) return false;
  AppendStaged(*got);
  return held.has_value();
}

OutBuffer::OutBuffer() : m_data(kStreamBufferCapacity) {}

void OutBuffer::Reset() {
  const std::scoped_lock lock(m_deviceLock, m_dataLock);
  m_count = 0;
  m_WritePending = false;
}

std::uint32_t OutBuffer::Append(QByteArrayView source) {
  if (source.isEmpty()) return 0;
  const std::scoped_lock lock(m_dataLock);
  // What does not fit is refused; the caller sees that fewer bytes were taken than it gave.
  const auto taken = static_cast<std::uint32_t>(
      std::min<qsizetype>(source.size(), static_cast<qsizetype>(kStreamBufferCapacity - m_count)));
  std::memcpy(m_data.data() + m_count, source.data(), taken);
  m_count += taken;
  return taken;
}

std::optional<std::uint32_t> OutBuffer::OverlappedWrite(const DeviceWrite& write) {
  if (m_count == 0) return 0;
  const std::scoped_lock device(m_deviceLock);
  std::uint32_t held = 0;
  {
    const std::scoped_lock lock(m_dataLock);
    if (!write) {
      WriteTrafficLog("OutBuffer::OverlappedWrite: no port\n");
      return {};
    }
    // Bytes appended while a write is being finished go out with the next one.
    if (m_WritePending) return 0;
    m_WritePending = true;
    held = m_count;
  }
  const std::optional<std::uint32_t> written = write({m_data.data(), held});
  if (!written) m_WritePending = false;
  return written ? std::min(*written, held) : written;
}

void OutBuffer::RemoveFront(std::uint32_t n) {
  if (n < m_count) {
    std::memmove(m_data.data(), m_data.data() + n, m_count - n);
    m_count -= n;
  } else {
    m_count = 0;
  }
}

bool OutBuffer::WriteCompleted(std::uint32_t n) {
  const std::scoped_lock lock(m_dataLock);
  m_WritePending = false;
  RemoveFront(n);
  return m_count == 0;
}

bool OutBuffer::Send(const DeviceWrite& send) {
  if (m_count == 0) return true;
  const std::scoped_lock device(m_deviceLock);
  const std::uint32_t held = m_count;
  const std::optional<std::uint32_t> sent = send({m_data.data(), held});
  if (!sent || *sent == 0) return false;
  const std::scoped_lock lock(m_dataLock);
  RemoveFront(std::min(*sent, held));
  return true;
}

void StreamBuffers::Prepare() {
  if (m_input) {
    m_input->Reset();
    m_output->Reset();
    return;
  }
  m_input = std::make_unique<InBuffer>();
  m_output = std::make_unique<OutBuffer>();
}

std::optional<QByteArray> StreamBuffers::Read(std::uint32_t n) {
  if (!m_input || n == 0) return {};
  QByteArray bytes(n, '\0');
  bytes.truncate(m_input->Pop(bytes.data(), n));
  return bytes;
}

std::uint32_t StreamBuffers::Waiting() const {
  return m_input ? m_input->Count() : 0;
}

bool StreamBuffers::Write(QByteArrayView bytes) {
  if (!m_output) return false;
  return m_output->Append(bytes) == bytes.size();
}

std::optional<std::uint32_t> StreamBuffers::Fill(const DeviceRead& read) {
  const std::optional<std::uint32_t> got = m_input->StartRead(read);
  if (got) m_input->ReadCompleted(*got);
  return got;
}

bool StreamBuffers::Drain(const DeviceWrite& write) {
  const std::optional<std::uint32_t> written = m_output->OverlappedWrite(write);
  if (!written) return false;
  // Bytes that the device has not taken yet stay in the buffer for the next drain.
  std::ignore = m_output->WriteCompleted(*written);
  return true;
}

}  // namespace instruments
