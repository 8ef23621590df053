/*
 * Runs a COM port for callers that poll it, and records when it was last read, written and heard
 * from. The text, array and response reads are built on ReadBurst, which waits for a first byte
 * and then collects until a 10 ms silence or a full buffer; the byte-wise waits go through
 * NextByte. Reads report their outcome through FinishRead, so a failed one still counts as an
 * attempt but not as data received.
 */
#include "framework/comm/serial_port.h"

#include "framework/text/text_copy.h"
#include "platform/system/clock.h"
#include "platform/text/code_pages.h"

namespace framework {
namespace {

using namespace std::chrono_literals;

constexpr auto kSettleTime = 10ms;
/// A silence of this length ends a burst.
constexpr auto kBurstGap = 10ms;
constexpr qsizetype kResponseChunkSize = 409;

}  // namespace

void CSerialPort::SetBaudRate(int baudRate) {
  // A refused rate leaves the old one in place, which is then configured again.
  if (baudRate > 0) m_line.baudRate = baudRate;
  m_device.Configure(m_line);
}

void CSerialPort::SetParity(Parity parity) {
  m_line.parity = parity;
  m_device.Configure(m_line);
}

void CSerialPort::SetStopBits(StopBits stopBits) {
  m_line.stopBits = stopBits;
  m_device.Configure(m_line);
}

void CSerialPort::SetDataBits(int dataBits) {
  m_line.dataBits = dataBits;
  m_device.Configure(m_line);
}

void CSerialPort::SetFlowControl(FlowControl flowControl) {
  m_line.flowControl = flowControl;
  m_device.Configure(m_line);
}

bool CSerialPort::Open() {
  if (IsOpen()) return true;
  m_deviceName = QString("COM%1:").arg(m_portNumber);
  if (!m_device.Open(m_portNumber, m_line)) return false;
  Clock::Sleep(kSettleTime);
  Purge();
  return true;
}

bool CSerialPort::Close() {
  m_deviceName.clear();
  return m_device.IsOpen() && m_device.Close();
}

bool CSerialPort::Purge() {
  // A purge counts as a write and as a read attempt, but leaves the time of the last received data
  // alone.
  m_activity.NoteWrite();
  m_activity.NoteRead(false);
  return m_device.DiscardInput();
}

bool CSerialPort::Write(QByteArrayView bytes) {
  const auto written = m_device.Write(bytes);
  // A partial write is noted as activity too, although the caller gets false.
  if (written) m_activity.NoteWrite();
  return written == bytes.size();
}

bool CSerialPort::WriteArray(const QByteArray& bytes) {
  return bytes.size() <= kMaxWriteSize && Write(bytes);
}
bool CSerialPort::WriteText(const QString& text) {
  return text.size() <= kMaxWriteSize && Write(EncodeText(text));
}

bool CSerialPort::Read(std::span<char> buffer, qsizetype& got) {
  got = m_device.Read(buffer, m_timeout).value_or(0);
  // An empty buffer succeeds without being noted as a read attempt.
  return buffer.empty() || FinishRead(got > 0);
}

bool CSerialPort::ReadByte(std::uint8_t& byte) {
  char received = 0;
  const bool came = m_device.Read({&received, 1}, kBurstGap) == 1;
  if (came) byte = static_cast<std::uint8_t>(received);
  return FinishRead(came);
}

bool CSerialPort::ReadText(QString& text) {
  const QByteArray bytes = ReadBurst(kTextReadSize, m_timeout);
  text = ConvertFromCodePage(bytes, kCodePageWestern);
  return FinishRead(!bytes.isEmpty());
}

bool CSerialPort::ReadArray(QByteArray& bytes) {
  // The first byte may take the whole time-out; after it, only gaps of up to 10 ms are bridged.
  // Asking for one byte first lets the two waits differ.
  bytes = ReadBurst(1, m_timeout);
  if (!bytes.isEmpty()) bytes += ReadBurst(kTextReadSize, kBurstGap);
  return FinishRead(!bytes.isEmpty());
}

bool CSerialPort::ReadUntil(char wanted, std::chrono::milliseconds timeout) {
  return FinishRead(SkipThroughByte([this] { return NextByte(); }, wanted, timeout));
}

int CSerialPort::GetBytes(char stop, std::chrono::milliseconds timeout) {
  const int first =
      TakeFirstByte([this] { return GetBytesAvailable() > 0 ? NextByte() : std::nullopt; }, stop, timeout);
  FinishRead(first > 0);
  return first;
}

bool CSerialPort::ReadResponse(QString& text, const QString& terminators, const QString& marker,
                               const QString& otherMarker) {
  if (marker.isEmpty()) return ReadToAnyChar(text, terminators);

  const Stopwatch watch;
  // Latin-1 makes one character of each byte, so a chunk boundary cannot split a character.
  text = QString::fromLatin1(ReadBurst(1, m_timeout));
  if (text.isEmpty()) return FinishRead(false);

  const MarkedReply reply{terminators, marker, otherMarker};
  do {
    text += QString::fromLatin1(ReadBurst(kResponseChunkSize, kBurstGap));
  } while (!reply.IsComplete(text) && watch.Elapsed() <= m_timeout + kResponseAllowance);
  return FinishRead(reply.IsMarked(text));
}

bool CSerialPort::ReadToAnyChar(QString& text, const QString& terminators) {
  const Stopwatch watch;
  text = QString::fromLatin1(ReadBurst(1, m_timeout));
  if (text.isEmpty()) return FinishRead(false);

  // Bytes are taken singly so that whatever follows the terminator stays in the port for the next
  // read.
  while (!terminators.contains(text.back())) {
    const QByteArray next = ReadBurst(1, kBurstGap);
    text += QString::fromLatin1(next);
    // A pause fails the read only once the time-out has passed since the start. A stream without
    // pauses is stopped by its size alone.
    if ((next.isEmpty() && watch.Elapsed() > m_timeout) || text.size() > kMaxReplySize) return FinishRead(false);
  }
  return FinishRead(true);
}

QByteArray CSerialPort::ReadBurst(qsizetype maxSize, std::chrono::milliseconds timeout) {
  QByteArray bytes(maxSize, '\0');
  const auto count = m_device.Read(bytes, timeout, kBurstGap);
  // The pause keeps those loops from spinning until their time is up.
  if (!count) Clock::Sleep(kBurstGap);  // a port that has gone fails at once, and our callers loop
  bytes.truncate(count.value_or(0));
  return bytes;
}

std::optional<std::uint8_t> CSerialPort::NextByte() {
  std::uint8_t byte = 0;
  if (!ReadByte(byte)) return std::nullopt;
  return byte;
}

bool CSerialPort::FinishRead(bool succeeded) {
  m_activity.NoteRead(succeeded);
  return succeeded;
}

}  // namespace framework
