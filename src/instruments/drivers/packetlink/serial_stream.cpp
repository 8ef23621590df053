/*
 * Runs a serial port on one worker thread, with buffers between that thread and its callers.
 * Callers read and write only the buffers and wake the thread; each pass of the thread reports
 * changed modem lines, drains the output, then waits for activity and fills the input. The sink
 * hears of the connection, data, line changes and a failed port on the worker thread. Open must
 * succeed before any of this runs, and Close ends the thread before the device.
 */
#include "instruments/drivers/packetlink/serial_stream.h"

#include "instruments/logs.h"
#include "platform/text/numbers.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr int kLinkBaudRate = 115'200;
/// A read after the port said that input waits takes what is there.
constexpr auto kReadWhatWaits = 0ms;

// "COM12:" and "12" both give 12; text that is no whole number, zero and negative numbers give
// nothing.
std::optional<int> PortNumber(const QString& portName) {
  QString number = portName.trimmed();
  if (number.startsWith("COM", Qt::CaseInsensitive)) number.remove(0, 3);
  // A device's name may end in a colon, as "COM1:".
  if (number.endsWith(':')) number.chop(1);
  const std::optional<std::int64_t> value = platform::ReadWholeInteger(number);
  if (!value || *value <= 0) return {};
  return static_cast<int>(*value);
}

}  // namespace

// The mask tells only that the carrier line changed, so its present level is read to tell a rise
// from a drop. Lines that cannot be read do not count as a drop.
bool CarrierDropped(std::uint32_t eventMask, const SimpleSerialStream& stream) {
  if ((eventMask & line_event::kCarrierDetect) == 0) return false;
  const std::optional<platform::ModemLines> lines = stream.GetModemStatus();
  if (!lines) return false;
  if (lines->carrierDetect) {
    WriteTrafficLog("SNP Internal: CARRIER up\n");
    return false;
  }
  WriteTrafficLog("SNP Internal: CARRIER dropped!\n");
  return true;
}

OverlappedSerialStream::OverlappedSerialStream() {
  WriteTrafficLog("OverlappedSerialStream created\n");
}

OverlappedSerialStream::~OverlappedSerialStream() {
  Close();
  WriteTrafficLog("OverlappedSerialStream destroyed\n");
}

bool OverlappedSerialStream::Open(const QString& portName) {
  if (m_device.IsOpen()) m_device.Close();
  const std::optional<int> number = PortNumber(portName);
  if (!number || !m_device.Open(*number, configurePort())) {
    WriteTrafficLog("OverlappedSerialStream: %s could not be opened\n", portName);
    return false;
  }
  m_buffers.Prepare();
  WriteTrafficLog("OverlappedSerialStream: %s opened\n", portName);
  // The first reading is the baseline for watchModemLines. It is taken before the thread starts,
  // as the thread then updates m_lines itself.
  m_lines = m_device.ReadModemLines();
  return startThisThread();
}

void OverlappedSerialStream::Close() {
  // The thread uses the device, so it must end first. After a port failure the thread may already
  // be dead with the device still open, hence the separate test below.
  if (!isDead()) stopAndWait();
  if (m_device.IsOpen()) {
    m_device.Close();
    WriteTrafficLog("OverlappedSerialStream closed\n");
  }
}

int OverlappedSerialStream::getHandle() const {
  return m_device.IsOpen() ? m_device.Handle() : platform::Channel::kNoHandle;
}

std::optional<platform::ModemLines> OverlappedSerialStream::GetModemStatus() const {
  return m_device.ReadModemLines();
}

std::optional<QByteArray> OverlappedSerialStream::read(std::uint32_t n) {
  std::optional<QByteArray> bytes = m_buffers.Read(n);
  // A full input stops the thread from reading the port, and a look before this read may be stale by the time it
  // takes the bytes, so any read that made room wakes the thread.
  if (bytes && !bytes->isEmpty()) m_device.Wake();
  return bytes;
}

std::uint32_t OverlappedSerialStream::GetLengthInReadBuffer() const {
  return m_buffers.Waiting();
}

// True means that the buffers took the bytes, not that the port has sent them. The wake gets the
// thread out of its wait, which may have begun when there was no output to watch for.
bool OverlappedSerialStream::writeBlock(QByteArrayView bytes) {
  const bool taken = m_buffers.Write(bytes);
  m_device.Wake();
  return taken;
}

// Zero bytes is a success without a call to the sink; only a failed device read gives false, which
// the thread treats as a lost port.
bool OverlappedSerialStream::startRead() {
  const std::optional<std::uint32_t> got = m_buffers.Fill([this](std::span<char> into) -> std::optional<std::uint32_t> {
    if (into.empty()) return 0;
    const std::optional<qsizetype> read = m_device.Read(into, kReadWhatWaits);
    if (!read) return {};
    return static_cast<std::uint32_t>(*read);
  });
  if (!got) return false;
  if (*got > 0) {
    if (StreamEventSink* sink = m_sink) sink->onData(*this);
  }
  return true;
}

bool OverlappedSerialStream::startWrite() {
  // Bytes that the port did not take yet stay held for the next pass.
  return m_buffers.Drain([this](std::span<const char> bytes) -> std::optional<std::uint32_t> {
    const std::optional<qsizetype> count = m_device.Write(QByteArrayView(bytes.data(), std::ssize(bytes)));
    if (!count) return {};
    return static_cast<std::uint32_t>(*count);
  });
}

void OverlappedSerialStream::watchModemLines() {
  const std::optional<platform::ModemLines> lines = m_device.ReadModemLines();
  if (!lines) return;
  // Without an earlier reading the lines are compared with themselves, so the first look reports
  // no change.
  const platform::ModemLines before = m_lines.value_or(*lines);
  m_lines = lines;
  std::uint32_t changed = 0;
  if (lines->carrierDetect != before.carrierDetect) changed |= line_event::kCarrierDetect;
  if (lines->clearToSend != before.clearToSend) changed |= line_event::kClearToSend;
  if (lines->dataSetReady != before.dataSetReady) changed |= line_event::kDataSetReady;
  if (changed == 0) return;
  if (StreamEventSink* sink = m_sink) sink->onEvent(changed);
}

bool OverlappedSerialStream::awaitActivity() {
  // Input is watched only while there is room for it and output only while some is held; otherwise
  // a full buffer or an idle port would end the wait at once, over and over.
  const std::optional<platform::SerialDevice::PortActivity> activity =
      m_device.WaitForActivity(m_buffers.HasRoom(), m_buffers.HasOutput());
  // A wait that fails while the stream is closing is an ordinary end, so it is not reported as a
  // port failure.
  if (!activity) return isClosing();
  return !activity->readable || startRead();
}

void OverlappedSerialStream::threadMain() {
  if (StreamEventSink* sink = m_sink) sink->onConnection(*this);
  while (!isClosing() && m_device.IsOpen()) {
    watchModemLines();
    // Output goes first, so that whatever the port leaves over is what the wait watches for. A
    // failed write skips the wait.
    if (!startWrite() || !awaitActivity()) {
      WriteTrafficLog("OverlappedSerialStream: the port failed\n");
      // A port that has gone, as a cable pulled or an adapter removed, is a dropped connection.
      if (StreamEventSink* sink = m_sink; sink && !isClosing()) sink->onConnDrop(*this);
      // Only asks for the end, as the thread cannot wait for itself. It comes after the sink is
      // told, because the stop sets the closing flag that would silence onConnDrop.
      stop();
    }
  }
}

OverlappedComStream::~OverlappedComStream() {
  // The thread must end while this class is still whole; the base destructor's own Close then
  // finds nothing left to stop.
  Close();
}

platform::LineSettings OverlappedComStream::configurePort() const {
  platform::LineSettings settings;
  settings.baudRate = kLinkBaudRate;
  settings.parity = platform::Parity::None;
  settings.dataBits = 8;
  settings.stopBits = platform::StopBits::One;
  return settings;
}

// Discards nothing: it raises DTR and queues one byte behind any output already held.
void OverlappedComStream::Flush() {
  if (getHandle() == platform::Channel::kNoHandle) return;
  Device().SetDataTerminalReady(true);
  // A port that fails shows as a dropped connection to the reader thread.
  std::ignore = writeBlock(QByteArray(1, static_cast<char>(0xC0)));
}

void BtComStream::Flush() {
  WriteTrafficLog("BtComStream::Flush\n");
  if (getHandle() == platform::Channel::kNoHandle) return;
  // Input waits in two places. The device is emptied first, since bytes left there could refill
  // the buffer after it was cleared.
  std::ignore = Device().DiscardInput();
  if (GetLengthInReadBuffer() > 0) std::ignore = read(GetLengthInReadBuffer());
}

}  // namespace instruments
