/*
 * Moves bytes between the stream's buffers and two bulk pipes. Open configures the device and
 * starts threadMain, which writes queued output and starts a second thread, ReadInput, for the
 * incoming transfers. Both threads use the device without its lock, so it has to outlive them:
 * Close waits for the stream's thread, which joins the reader, before it lets the device go. Two
 * events wake the sleepers, one for queued output and one for room in the input.
 */
#include "instruments/drivers/packetlink/usb_stream.h"

#include "instruments/logs.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kConfigurationDescriptor = 2;
constexpr int kConfigurationArea = 2047;
constexpr int kMaximumTransfer = 65'535;
constexpr int kPipesOfAnInstrument = 2;
/// The address fields of the two endpoint descriptors that follow the configuration and the interface descriptor.
constexpr qsizetype kFirstEndpointAt = 20;
// The configuration and interface descriptors take 9 bytes each and an endpoint's address is its
// third byte: 9 + 9 + 2 = 20. An endpoint descriptor is 7 bytes long, which puts the second
// address at 27.
constexpr qsizetype kSecondEndpointAt = 27;
constexpr std::uint8_t kDirectionIn = 0x80;
constexpr auto kWriteWait = 1000ms;

}  // namespace

USBStream::~USBStream() {
  Close();
}

bool USBStream::Fail(const char* trace) {
  WriteTrafficLog(trace);
  const std::scoped_lock lock(m_deviceLock);
  m_device.reset();
  return false;
}

bool USBStream::Open(const QString& deviceName) {
  Close();
  std::unique_ptr<platform::UsbDevice> device = platform::Usb().Open(deviceName);
  if (!device) return Fail("USBStream::Open CreateFile failed.\n");
  {
    const std::scoped_lock lock(m_deviceLock);
    m_device = std::move(device);
  }
  const std::optional<QByteArray> configuration =
      m_device->ReadDescriptor(kConfigurationDescriptor, 0, 0, kConfigurationArea);
  // Byte 27 is read below, so at least 28 bytes are needed.
  if (!configuration || configuration->size() <= kSecondEndpointAt) {
    return Fail("USBStream::Open      Get config failed.\n");
  }
  if (!m_device->SetConfiguration(0, 0, 0)) return Fail("USBStream::Open      SetDeviceConfig failed.\n");
  if (m_device->PipeCount() != kPipesOfAnInstrument) {
    return Fail("USBStream::Open      GetConfigurationInfo failed.\n");
  }
  const auto first = static_cast<std::uint8_t>((*configuration)[kFirstEndpointAt]);
  const auto second = static_cast<std::uint8_t>((*configuration)[kSecondEndpointAt]);
  // The top bit of an endpoint address marks the direction in. With 0x81 first and 0x02 second,
  // 0x81 becomes the in pipe and 0x02 the out pipe; only the first address is tested, and the
  // second gets the other role.
  const bool firstIsIn = (first & kDirectionIn) != 0;
  m_inEndpoint = firstIsIn ? first : second;
  m_outEndpoint = firstIsIn ? second : first;

  // The buffers, the flag and the events are made ready before the thread starts, since it uses
  // them at once and they may still carry the state of the last connection.
  m_buffers.Prepare();
  m_pipeFailed = false;
  m_outputQueued.reset();
  m_roomMade.reset();
  const bool started = startThisThread();
  Flush();
  return started;
}

void USBStream::Close() {
  // A thread that waited for its own end would never return. The id stays set while the sink is
  // told of a drop, so a Close from there takes this branch.
  if (std::this_thread::get_id() == m_threadId.load()) {
    stop();
    return;
  }
  if (!isDead()) stopAndWait();
  const std::scoped_lock lock(m_deviceLock);
  m_device.reset();
}

void USBStream::Flush() {
  WriteTrafficLog("USBStream::Flush\n");
}

bool USBStream::IsOpen() const {
  const std::scoped_lock lock(m_deviceLock);
  // After a dropped connection the device may still be held though the thread has ended, hence
  // both conditions.
  return m_device != nullptr && !isDead();
}

std::optional<QByteArray> USBStream::read(std::uint32_t n) {
  std::optional<QByteArray> bytes = m_buffers.Read(n);
  if (bytes && !bytes->isEmpty()) m_roomMade.set();
  return bytes;
}

std::uint32_t USBStream::GetLengthInReadBuffer() const {
  return m_buffers.Waiting();
}

bool USBStream::writeBlock(QByteArrayView bytes) {
  // A block over 65,535 bytes is refused whole, not split.
  if (bytes.size() > kMaximumTransfer || !m_buffers.Write(bytes)) return false;
  m_outputQueued.set();
  return true;
}

bool USBStream::startRead() {
  // The read waits outside the input's lock, so that the bytes already in can be taken meanwhile.
  QByteArray transfer(static_cast<qsizetype>(m_buffers.InputRoom()), '\0');
  const std::optional<qsizetype> read = m_device->BulkRead(m_inEndpoint, transfer, platform::kWaitWithoutLimit);
  if (!read) return false;
  if (*read == 0) return true;
  // The transfer was no larger than the input's room, and only this thread adds input, so the room
  // cannot have shrunk during the wait.
  std::ignore = m_buffers.Keep(QByteArrayView(transfer).first(*read));
  // Each transfer is one packet, which the sink takes at once.
  if (StreamEventSink* sink = m_sink) sink->onData(*this);
  return true;
}

bool USBStream::startWrite() {
  return m_buffers.Drain([this](std::span<const char> bytes) -> std::optional<std::uint32_t> {
    const std::optional<qsizetype> count =
        m_device->BulkWrite(m_outEndpoint, QByteArrayView(bytes.data(), std::ssize(bytes)), kWriteWait);
    if (!count) return {};
    return static_cast<std::uint32_t>(*count);
  });
}

void USBStream::PipeFailed(const char* trace) {
  // A stop interrupts the transfers under way, and their failure then is no dropped connection.
  if (isClosing()) return;
  WriteTrafficLog(trace);
  m_pipeFailed = true;
  stop();
}

void USBStream::threadMain() {
  m_threadId = std::this_thread::get_id();
  // The sink hears of the connection before the reader starts, and so before any data.
  if (StreamEventSink* sink = m_sink) sink->onConnection(*this);
  m_reader = std::thread([this] { ReadInput(); });
  while (!isClosing()) {
    // Output queued after this reset sets the event again, so the wait below sees it.
    m_outputQueued.reset();
    if (!startWrite()) {
      PipeFailed("USBStream: write start failed\n");
    } else if (!m_buffers.HasOutput()) {
      std::ignore = doWait(kNoLimit, &m_outputQueued);
    }
  }
  // With the reader ended, no onData can follow onConnDrop, and m_reader is free to be assigned at
  // the next Open.
  m_reader.join();
  if (StreamEventSink* sink = m_sink; sink && m_pipeFailed) sink->onConnDrop(*this);
  m_threadId = std::thread::id();
  // The device is released by Close, which waits for this thread first.
}

void USBStream::ReadInput() {
  while (!isClosing()) {
    if (m_buffers.InputRoom() == 0) {
      // Reset comes before the second look: a read in between either shows as room or sets the
      // event again, so the wait cannot miss it.
      m_roomMade.reset();
      // Bytes taken since the look above made room already.
      if (m_buffers.InputRoom() == 0) std::ignore = doWait(kNoLimit, &m_roomMade);
    } else if (!startRead()) {
      PipeFailed("USBStream: read start failed\n");
      stop();
    }
  }
}

void USBStream::wakeForStop() {
  // The lock keeps the device from being released while it is interrupted.
  const std::scoped_lock lock(m_deviceLock);
  if (m_device) m_device->Interrupt();
}

}  // namespace instruments
