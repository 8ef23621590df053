#include "instruments/drivers/packetlink/bt_socket_stream.h"

#include "instruments/logs.h"
#include "platform/ports/bluetooth_search.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

/// A read after the socket said that input waits takes what is there.
constexpr auto kReadWhatWaits = 0ms;

}  // namespace

BTSocketStream::~BTSocketStream() {
  Close();
}

bool BTSocketStream::Open(platform::BluetoothAddress address, const QString& pin) {
  const std::scoped_lock lock(m_bufferLock);
  m_btAddress = address;
  if (m_socket.IsOpen()) return false;
  // A device that is paired already is paired again at once. The PIN is a secret: the trace names only the device.
  if (!platform::GetBluetoothSearch().Pair(address, pin)) {
    WriteTrafficLog("BTSocketStream: %012llx refused the pairing\n", static_cast<unsigned long long>(address));
    return false;
  }
  if (!m_socket.Connect(address)) {
    WriteTrafficLog("BTSocketStream: no connection to %012llx\n", static_cast<unsigned long long>(address));
    return false;
  }
  m_pInBuffer = std::make_unique<InBuffer>();
  m_pOutBuffer = std::make_unique<OutBuffer>();
  return startThisThread();
}

void BTSocketStream::Close() {
  if (!isDead()) stopAndWait();
  const std::scoped_lock lock(m_bufferLock);
  m_socket.Close();
  m_pInBuffer.reset();
  m_pOutBuffer.reset();
}

bool BTSocketStream::IsConnected() const {
  return m_socket.IsOpen() && !isDead();
}

void BTSocketStream::setEventSink(StreamEventSink* sink) {
  const std::scoped_lock lock(m_sinkLock);
  m_sink = sink;
}

template <class Call>
void BTSocketStream::TellSink(Call&& call) {
  const std::scoped_lock lock(m_sinkLock);
  if (m_sink) call(*m_sink);
}

std::optional<QByteArray> BTSocketStream::read(std::uint32_t n) {
  const std::scoped_lock lock(m_bufferLock);
  if (!m_pInBuffer) {
    WriteTrafficLog("BTSocketStream::read: the stream is closed\n");
    return {};
  }
  QByteArray bytes(n, '\0');
  bytes.truncate(m_pInBuffer->Pop(bytes.data(), n));
  return bytes;
}

std::uint32_t BTSocketStream::GetLengthInReadBuffer() const {
  const std::scoped_lock lock(m_bufferLock);
  return m_pInBuffer ? m_pInBuffer->Count() : 0;
}

bool BTSocketStream::writeBlock(QByteArrayView bytes) {
  {
    const std::scoped_lock lock(m_bufferLock);
    if (!m_pOutBuffer) {
      WriteTrafficLog("BTSocketStream::writeBlock: the stream is closed\n");
      return false;
    }
    if (m_pOutBuffer->Append(bytes) != bytes.size()) return false;
  }
  m_writeRequest.set();
  m_socket.Wake();
  return true;
}

// Receive and Send run on the stream's own thread only, while the buffers stand: they are made before the thread starts
// and dropped after it has ended. They take no stream lock, so that a write from another thread is not kept waiting
// through one read after another.
bool BTSocketStream::Receive() {
  if (!m_pInBuffer) return false;
  std::optional<qsizetype> got = 0;
  const bool received = m_pInBuffer->Receive([] { return std::optional<std::uint32_t>(kStreamBufferCapacity); },
                                             [&](std::span<char> into) -> std::optional<std::uint32_t> {
                                               got = m_socket.Read(into, kReadWhatWaits);
                                               if (!got) return {};
                                               return static_cast<std::uint32_t>(*got);
                                             });
  return received && got.has_value();
}

bool BTSocketStream::Send() {
  if (!m_pOutBuffer) return false;
  if (m_pOutBuffer->Count() == 0) return true;
  bool refused = false;
  // A socket that takes nothing now takes the rest on a later pass; one that refuses the bytes has lost its device,
  // which the refusal below says.
  std::ignore = m_pOutBuffer->Send([&](std::span<const char> bytes) -> std::optional<std::uint32_t> {
    const std::optional<qsizetype> sent = m_socket.Write(QByteArrayView(bytes.data(), std::ssize(bytes)));
    if (!sent) {
      refused = true;
      return {};
    }
    return static_cast<std::uint32_t>(*sent);
  });
  return !refused && m_socket.IsOpen();
}

void BTSocketStream::threadMain() {
  TellSink([this](StreamEventSink& sink) { sink.onConnection(*this); });
  while (!isClosing()) {
    if (m_writeRequest.isSet()) {
      m_writeRequest.reset();
      if (!Send()) {
        WriteTrafficLog("BTSocketStream: the send failed\n");
        // Nothing may come to say that the device has gone: its link is lost all the same.
        TellSink([this](StreamEventSink& sink) { sink.onConnDrop(*this); });
        stop();
        break;
      }
    }
    // The thread sleeps until the socket has input, takes output that is left, or a write or a stop wakes it.
    const bool outputLeft = m_pOutBuffer && m_pOutBuffer->Count() > 0;
    const std::optional<platform::Channel::Activity> activity = m_socket.WaitForActivity(true, outputLeft);
    if (isClosing()) break;
    if (activity && activity->writable) m_writeRequest.set();
    if (activity && !activity->readable) continue;
    const std::uint32_t before = GetLengthInReadBuffer();
    if (!activity || !Receive()) {
      // The device closed the connection, or went out of range.
      TellSink([this](StreamEventSink& sink) { sink.onConnDrop(*this); });
      stop();
      break;
    }
    if (GetLengthInReadBuffer() > before) TellSink([this](StreamEventSink& sink) { sink.onData(*this); });
  }
}

}  // namespace instruments
