/*
 * Carries a driver's writes, reads and waits to the instrument's port and logs what passes. Each
 * call asks the instrument for its port again, so a port that has gone shows up as a failed call.
 * The port's time-out is state shared between calls: SetPortTimeout and PurgePort leave theirs in
 * force for later reads, while ReadFromPort puts the earlier one back.
 */
#include "instruments/port_io.h"

#include "framework/comm/com_provider.h"
#include "instruments/instrument.h"
#include "instruments/logs.h"
#include "platform/system/clock.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr auto kShortestTimeout = 10ms;
constexpr auto kAmpleTimeout = 3000ms;
constexpr int kBluetoothTimeoutFactor = 5;
/// How soon a pause notices that the port has closed.
constexpr auto kPauseSlice = 250ms;

// A closed port is treated like a missing one. The shared pointer keeps the port object alive
// while the caller works with it.
std::shared_ptr<CComProvider> OpenPortOf(const CInstrument& instrument) {
  const auto port = instrument.Port();
  return port && port->IsPortOpen() ? port : nullptr;
}

void Log(const CInstrument& instrument, const QString& text, LogKind kind) {
  LogCommTraffic(instrument.IsCommLogging(), text, kind);
}

void LogBytes(const CInstrument& instrument, QByteArrayView bytes, LogKind kind) {
  // The log gets the bytes up to the first zero byte only: 41 00 42 is logged as "A". The port
  // itself gets the whole buffer.
  Log(instrument, QString::fromLatin1(QByteArrayView(bytes.begin(), std::ranges::find(bytes, '\0'))), kind);
}

void LogWait(const CInstrument& instrument, const char* name, char awaited, std::chrono::milliseconds timeout,
             bool arrived) {
  const QString line =
      Format("Port %s(%s,%lu) %s\n", name, QChar::fromLatin1(awaited), timeout.count(), arrived ? "done." : "timeout!");
  Log(instrument, line, LogKind::In);
}

}  // namespace

bool WriteToPort(const CInstrument& instrument, const QString& text) {
  const auto port = OpenPortOf(instrument);
  if (!port) return false;
  Log(instrument, text, LogKind::Out);
  return port->WriteText(text) == ComResult::Ok;
}

bool WriteToPortMasked(const CInstrument& instrument, const QString& text, const QString& logged) {
  const auto port = OpenPortOf(instrument);
  if (!port) return false;
  Log(instrument, logged, LogKind::Out);
  return port->WriteText(text) == ComResult::Ok;
}

bool WritePortChar(const CInstrument& instrument, char character) {
  const auto port = instrument.Port();
  if (!port) return false;
  Log(instrument, QChar::fromLatin1(character), LogKind::Out);
  return port->WriteByte(character) == ComResult::Ok;
}

bool WritePortBuffer(const CInstrument& instrument, QByteArrayView bytes) {
  const auto port = instrument.Port();
  if (!port) return false;
  LogBytes(instrument, bytes, LogKind::Out);
  return port->Write(bytes) == ComResult::Ok;
}

void SetPortTimeout(const CInstrument& instrument, std::chrono::milliseconds timeout) {
  const auto port = instrument.Port();
  if (!port) return;
  // Short times are stretched on every link that is not serial: 500 ms becomes 2500 ms, and 0
  // becomes 50 ms by way of the shortest time-out. From 3000 ms up the time is taken as given.
  if (port->GetMethodKind() != ComMethodKind::Serial && timeout < kAmpleTimeout) {
    timeout = (timeout == 0ms ? kShortestTimeout : timeout) * kBluetoothTimeoutFactor;
  }
  port->SetTimeout(timeout);
}

bool PurgePort(const CInstrument& instrument) {
  const auto port = instrument.Port();
  if (!port) return false;

  // Set on the port directly, so the 10 ms are not stretched on a link that is not serial. A
  // driver that expects a reply after a purge has to set its time-out again first.
  port->SetTimeout(kShortestTimeout);
  QString discarded;
  const bool hadInput = port->ReadText(discarded) == ComResult::Ok;
  Log(instrument, Format("Port purge : [%s]", discarded), LogKind::Note);
  return hadInput;
}

PortReply ReadFromPort(const CInstrument& instrument, const QString& terminator, std::chrono::milliseconds timeout) {
  const auto port = OpenPortOf(instrument);
  if (!port) return {};

  // The caller's time-out holds for this read only and is not stretched as in SetPortTimeout.
  const auto usualTimeout = port->GetTimeout();
  port->SetTimeout(timeout);
  // ReadPortText does not log, so the reply is logged once, below, after the time-out has been
  // restored.
  const PortReply reply = ReadPortText(instrument, terminator);
  port->SetTimeout(usualTimeout);
  Log(instrument, reply.m_text, LogKind::In);
  return reply;
}

PortReply ReadPortText(const CInstrument& instrument, const QString& terminator) {
  PortReply reply;
  const auto port = OpenPortOf(instrument);
  reply.m_complete = port && port->ReadToTerminator(reply.m_text, terminator) == ComResult::Ok;
  return reply;
}

PortReply ReadMarkedReply(const CInstrument& instrument, const QString& terminators, const QString& marker,
                          const QString& otherMarker) {
  PortReply reply;
  const auto port = instrument.Port();
  reply.m_complete = port && port->ReadResponse(reply.m_text, terminators, marker, otherMarker) == ComResult::Ok;
  // Logged whether or not the reply is complete, so a fragment shows in the log. Without a port
  // the text is empty, and LogCommTraffic skips it.
  Log(instrument, reply.m_text, LogKind::In);
  return reply;
}

qsizetype PortBytesAvailable(const CInstrument& instrument) {
  const auto port = OpenPortOf(instrument);
  return port ? port->GetBytesAvailable() : 0;
}

bool PortClosedUnder(const CInstrument& instrument) {
  const auto port = instrument.Port();
  // An instrument that has no port at all is not reported as having lost one.
  if (!port) return false;
  // Asking what has come is what finds a hung-up line and closes its port.
  std::ignore = PortBytesAvailable(instrument);
  return !port->IsPortOpen();
}

bool PauseWhilePortOpen(const CInstrument& instrument, std::chrono::milliseconds pause) {
  const Deadline deadline(pause);
  while (!deadline.HasPassed()) {
    // Asking what has come is what finds a hung-up line and closes its port.
    std::ignore = PortBytesAvailable(instrument);
    if (!instrument.IsPortOpen()) return false;
    // Sleeps in slices so that a closed port is noticed early: a pause of 600 ms takes about 250,
    // 250 and 100 ms. Rounding up keeps a remainder below 1 ms from becoming a sleep of 0, which
    // would make the loop spin.
    Clock::Sleep(std::min(kPauseSlice, std::chrono::ceil<std::chrono::milliseconds>(deadline.Remaining())));
  }
  return true;
}

PortReply ReadPendingText(const CInstrument& instrument) {
  PortReply reply;
  const auto port = OpenPortOf(instrument);
  reply.m_complete = port && port->ReadText(reply.m_text) == ComResult::Ok;
  Log(instrument, reply.m_text, LogKind::In);
  return reply;
}

std::optional<char> ReadPortByte(const CInstrument& instrument) {
  const auto port = instrument.Port();
  std::uint8_t byte = 0;
  // An empty result means that nothing was read; a received zero byte is still a value.
  if (!port || port->ReadByte(byte) != ComResult::Ok) return {};
  Log(instrument, QChar(byte), LogKind::In);
  return static_cast<char>(byte);
}

std::optional<QByteArray> ReadPortBuffer(const CInstrument& instrument, qsizetype capacity) {
  const auto port = instrument.Port();
  if (!port) return {};

  QByteArray bytes(capacity, '\0');
  qsizetype received = 0;
  // A socket reports a time-out for a buffer that it could only partly fill, but what it read is gone from the port.
  const bool read = port->Read(bytes, received) == ComResult::Ok || received > 0;
  // Cuts the buffer to what came. With a capacity of 10, a time-out after 4 bytes returns those 4,
  // and a time-out after none returns no value.
  bytes.truncate(received);
  LogBytes(instrument, bytes, LogKind::In);
  return read ? std::optional(bytes) : std::nullopt;
}

bool ReadPortUntil(const CInstrument& instrument, char wanted, std::chrono::milliseconds timeout) {
  const auto port = instrument.Port();
  if (!port) return false;
  // The time goes to the port as given, without the stretching of SetPortTimeout. Only the outcome
  // of the wait is logged here, not the bytes dropped on the way.
  const bool arrived = port->ReadUntil(wanted, timeout) == ComResult::Ok;
  LogWait(instrument, "ReadUntil", wanted, timeout, arrived);
  return arrived;
}

std::optional<char> ReadPortBytes(const CInstrument& instrument, char stop, std::chrono::milliseconds timeout) {
  const auto port = instrument.Port();
  if (!port) return {};
  // A result of 0 stands for no byte, so it is turned into an empty optional and logged as a
  // time-out.
  const int first = port->GetBytes(stop, timeout);
  LogWait(instrument, "GetBytes", stop, timeout, first != 0);
  return first == 0 ? std::nullopt : std::optional(static_cast<char>(first));
}

}  // namespace instruments
