#include "framework/comm/com_provider.h"

#include <algorithm>

#include "framework/comm/bluetooth_socket_method.h"
#include "framework/comm/serial_method.h"
#include "framework/text/text_copy.h"
#include "platform/system/clock.h"
#include "platform/text/code_pages.h"

namespace framework {
namespace {

using namespace std::chrono_literals;

constexpr int kWriteAttempts = 5;
constexpr int kReopenRetries = 4;

std::shared_ptr<CComMethod> MakeMethod(ComMethodKind kind) {
  switch (kind) {
    case ComMethodKind::Serial:
      return std::make_shared<CSerialMethod>();
    case ComMethodKind::BluetoothComPort:
      return std::make_shared<CBluetoothComPortMethod>();
    case ComMethodKind::BluetoothSocket:
      return std::make_shared<CBluetoothSocketMethod>();
    default:
      return nullptr;
  }
}

}  // namespace

CComProvider::CComProvider() = default;
CComProvider::~CComProvider() = default;

std::shared_ptr<CComMethod> CComProvider::Method() const {
  const std::scoped_lock lock(m_stateLock);
  return m_method;
}

void CComProvider::ReplaceMethod(ComMethodKind kind, std::shared_ptr<CComMethod> method) {
  if (const auto old = Method()) old->Close();
  const std::scoped_lock lock(m_stateLock);
  m_kind = method ? kind : ComMethodKind::None;
  m_method = std::move(method);
}

template <typename Value>
void CComProvider::Store(Value CComSettings::*setting, const Value& value) {
  const std::scoped_lock lock(m_stateLock);
  m_settings.*setting = value;
}

ComResult CComProvider::SelectMethod(ComMethodKind kind) {
  const auto lock = Lock();
  if (kind != m_kind) ReplaceMethod(kind, MakeMethod(kind));
  return Method() ? ComResult::Ok : ComResult::NoMethod;
}

ComResult CComProvider::ReleaseMethod() {
  SelectMethod(ComMethodKind::None);
  return ComResult::Ok;
}

ComResult CComProvider::ConfigureSerial(int portNumber, int baudRate, Parity parity, int dataBits) {
  const auto lock = Lock();
  SelectMethod(ComMethodKind::Serial);
  SetPortNumber(portNumber);
  SetDataBits(dataBits);
  Store(&CComSettings::baudRate, baudRate);
  Store(&CComSettings::parity, parity);
  return ApplySettings();
}

ComResult CComProvider::ConfigureBluetoothComPort(const QString& deviceText, const QString& serviceText) {
  return ConfigureBluetooth(ComMethodKind::BluetoothComPort, deviceText, serviceText);
}

ComResult CComProvider::ConfigureBluetoothSocket(const QString& deviceText, const QString& serviceText) {
  return ConfigureBluetooth(ComMethodKind::BluetoothSocket, deviceText, serviceText);
}

ComResult CComProvider::ConfigureBluetooth(ComMethodKind kind, const QString& deviceText, const QString& serviceText) {
  const auto lock = Lock();
  SelectMethod(kind);
  SetBluetoothAddress(deviceText, serviceText);
  return ApplySettings();
}

void CComProvider::SetBaudRate(int baudRate) {
  Store(&CComSettings::baudRate, baudRate);
  ApplySettings();
}

void CComProvider::SetParity(Parity parity) {
  Store(&CComSettings::parity, parity);
  ApplySettings();
}

void CComProvider::SetPortNumber(int portNumber) {
  Store(&CComSettings::portNumber, portNumber);
}
void CComProvider::SetDataBits(int dataBits) {
  Store(&CComSettings::dataBits, dataBits);
}

void CComProvider::SetBluetoothAddress(const QString& deviceText, const QString& serviceText) {
  const std::scoped_lock lock(m_stateLock);
  m_settings.deviceText = deviceText;
  m_settings.serviceText = serviceText;
}

ComResult CComProvider::ApplySettings() {
  const auto lock = Lock();
  const auto method = Method();
  return method ? method->ApplySettings(GetSettings()) : ComResult::NoMethod;
}

CComSettings CComProvider::GetSettings() const {
  const std::scoped_lock lock(m_stateLock);
  return m_settings;
}

void CComProvider::SetStopBits(StopBits stopBits) {
  const auto lock = Lock();
  if (const auto method = Method()) method->SetStopBits(stopBits);
}

void CComProvider::SetFlowControl(FlowControl flowControl) {
  const auto lock = Lock();
  if (const auto method = Method()) method->SetFlowControl(flowControl);
}

void CComProvider::SetTimeout(std::chrono::milliseconds timeout) {
  const auto lock = Lock();
  if (const auto method = Method()) method->SetTimeout(timeout);
}

std::chrono::milliseconds CComProvider::GetTimeout() const {
  const auto method = Method();
  return method ? method->GetTimeout() : kDefaultReadTimeout;
}

void CComProvider::SetAutoReopen(bool on) {
  if (const auto method = Method()) method->SetAutoReopen(on);
}

bool CComProvider::WasReopened(bool clear) {
  const auto method = Method();
  return method && method->WasReopened(clear);
}

void CComProvider::SetCloseOnHangUp(bool on) {
  if (const auto method = Method()) method->SetCloseOnHangUp(on);
}

void CComProvider::SetShowWaitCursor(bool show) {
  if (const auto method = Method()) method->SetShowWaitCursor(show);
}

bool CComProvider::GetShowWaitCursor() const {
  const auto method = Method();
  return method && method->GetShowWaitCursor();
}

bool CComProvider::IsOpen() const {
  return Method() != nullptr;
}

bool CComProvider::IsPortOpen() const {
  const auto method = Method();
  return method && method->IsOpen();
}

ComResult CComProvider::Open() {
  if (IsPortOpen()) return ComResult::Ok;
  const auto lock = Lock();
  const auto method = Method();
  const ComResult result = method ? method->Open() : ComResult::NoMethod;
  if (result == ComResult::Ok) {
    m_activity.NoteWrite();
    m_activity.NoteRead(false);
  }
  return result;
}

ComResult CComProvider::Close() {
  const auto lock = Lock();
  const auto method = Method();
  return method ? method->Close() : ComResult::NoMethod;
}

ComResult CComProvider::Reopen() {
  const auto lock = Lock();
  if (const ComResult closed = Close(); closed != ComResult::Ok) return closed;
  const auto method = Method();
  const int usualRetries = method->GetOpenRetries();
  method->SetOpenRetries(kReopenRetries);
  const ComResult result = Open();
  method->SetOpenRetries(usualRetries);
  return result;
}

ComResult CComProvider::EnsureOpen() {
  const auto method = Method();
  if (!method) return ComResult::NoMethod;
  if (method->IsOpen()) return ComResult::Ok;
  return m_autoOpen ? Open() : ComResult::CannotOpen;
}

bool CComProvider::SupportsBreak() const {
  const auto method = Method();
  return method && method->SupportsBreak();
}

ComResult CComProvider::SetBreak() {
  const auto lock = Lock();
  const ComResult open = EnsureOpen();
  return open == ComResult::Ok ? Method()->SetBreak() : open;
}

ComResult CComProvider::ClearBreak() {
  const auto lock = Lock();
  const ComResult open = EnsureOpen();
  return open == ComResult::Ok ? Method()->ClearBreak() : open;
}

ComResult CComProvider::Purge() {
  const auto lock = Lock();
  if (const ComResult open = EnsureOpen(); open != ComResult::Ok) return open;
  m_activity.NoteWrite();
  m_activity.NoteRead(false);
  return Method()->Purge();
}

ComResult CComProvider::Write(QByteArrayView bytes) {
  const auto lock = Lock();
  ComResult result = EnsureOpen();
  if (result != ComResult::Ok) return result;

  for (int attempt = 1; attempt <= kWriteAttempts; ++attempt) {
    if (attempt == kWriteAttempts) {
      if (const ComResult reopened = Reopen(); reopened != ComResult::Ok) return reopened;
    }
    result = Method()->Write(bytes);
    if (result == ComResult::Ok) {
      m_activity.NoteWrite();
      break;
    }
  }
  return result;
}

ComResult CComProvider::WriteByte(std::uint8_t byte) {
  return Write(QByteArrayView(&byte, 1));
}
ComResult CComProvider::WriteText(const QString& text) {
  return Write(EncodeText(text));
}

qsizetype CComProvider::GetBytesAvailable() const {
  const auto lock = Lock();
  const auto method = Method();
  return method ? method->GetBytesAvailable() : 0;
}

ComResult CComProvider::Read(std::span<char> buffer, qsizetype& got) {
  got = 0;
  const auto lock = Lock();
  if (const ComResult open = EnsureOpen(); open != ComResult::Ok) return open;
  const ComResult result = Method()->Read(buffer, got);
  m_activity.NoteRead(result == ComResult::Ok);
  return result;
}

ComResult CComProvider::ReadByte(std::uint8_t& byte) {
  char received = 0;
  qsizetype got = 0;
  const ComResult result = Read({&received, 1}, got);
  if (result == ComResult::Ok) byte = static_cast<std::uint8_t>(received);
  return result;
}

std::optional<std::uint8_t> CComProvider::NextByte() {
  std::uint8_t byte = 0;
  if (ReadByte(byte) != ComResult::Ok) return std::nullopt;
  return byte;
}

ComResult CComProvider::ReadAvailable(QByteArray& bytes) {
  const auto lock = Lock();
  if (!IsOpen()) return ComResult::NoMethod;
  const qsizetype available = GetBytesAvailable();
  if (available == 0) return ComResult::Timeout;
  bytes.truncate(available);
  qsizetype got = 0;
  const ComResult result = Read(bytes, got);
  bytes.truncate(got);
  return result;
}

ComResult CComProvider::ReadText(QString& text) {
  const auto method = Method();
  if (!method) return ComResult::NoMethod;
  QByteArray bytes(kTextReadSize, '\0');
  qsizetype got = 0;
  // A socket calls a buffer that did not fill a time-out; here only the count matters.
  std::ignore = method->Read(bytes, got);
  text = ConvertFromCodePage(bytes, kCodePageWestern);
  return got > 0 ? ComResult::Ok : ComResult::Timeout;
}

ComResult CComProvider::ReadTerminated(QString& text, const QStringList& terminators) {
  text.clear();
  const auto method = Method();
  if (!method) return ComResult::NoMethod;

  while (std::ranges::none_of(terminators, [&](const QString& end) { return end.isEmpty() || text.endsWith(end); })) {
    if (text.size() >= kMaxReplySize) return ComResult::Timeout;
    char byte = 0;
    qsizetype got = 0;
    if (const ComResult result = method->Read({&byte, 1}, got); result != ComResult::Ok) return result;
    text += QLatin1Char(byte);
  }
  return ComResult::Ok;
}

ComResult CComProvider::ReadToTerminator(QString& text, const QString& terminator) {
  return ReadTerminated(text, {terminator});
}

ComResult CComProvider::ReadToAnyTerminator(QString& text, const QStringList& terminators) {
  const ComResult result = ReadTerminated(text, terminators);
  if (result == ComResult::Ok) m_activity.NoteRead(true);
  return result;
}

ComResult CComProvider::ReadUntil(char wanted, std::chrono::milliseconds timeout) {
  if (!IsOpen()) return ComResult::NoData;
  // A port whose line hung up is closed by the read that finds it so, and brings nothing more.
  const auto isOpen = [this] { return IsPortOpen(); };
  return SkipThroughByte([this] { return NextByte(); }, wanted, timeout, isOpen) ? ComResult::Ok : ComResult::Timeout;
}

int CComProvider::GetBytes(char stop, std::chrono::milliseconds timeout) {
  if (!IsOpen()) return 0;
  const auto isOpen = [this] { return IsPortOpen(); };
  const int first =
      TakeFirstByte([this] { return GetBytesAvailable() > 0 ? NextByte() : std::nullopt; }, stop, timeout, isOpen);
  m_activity.NoteRead(first > 0);
  return first;
}

ComResult CComProvider::ReadResponse(QString& text, const QString& terminators, const QString& marker,
                                     const QString& otherMarker) {
  if (!IsOpen()) return ComResult::NoData;
  if (marker.isEmpty()) return ReadToTerminator(text, terminators);

  text.clear();
  const MarkedReply reply{terminators, marker, otherMarker};
  const Stopwatch watch;
  do {
    // A byte is read only once it has come: the method's own read would block for a whole port time-out, and the
    // reply is allowed only the time-out and its allowance in all.
    if (GetBytesAvailable() > 0) {
      if (const auto byte = NextByte()) text += QChar(*byte);
    } else if (!IsPortOpen()) {
      break;  // its line hung up: the rest of the reply cannot come
    } else {
      Clock::Sleep(1ms);
    }
  } while (!reply.IsComplete(text) && watch.Elapsed() <= GetTimeout() + kResponseAllowance);

  const bool marked = reply.IsMarked(text);
  m_activity.NoteRead(marked);
  return marked ? ComResult::Ok : ComResult::Timeout;
}

}  // namespace framework
