#include "cscore/document/editor_link.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>

#include "platform/files/bytes.h"
#include "platform/files/paths.h"
#include "platform/system/named_mutex.h"
#include "platform/system/registry.h"

namespace cscore {
namespace {

constexpr std::uint32_t kAbsentArgument = 0xFFFFFFFF;
// A call names a file, a mutex and a client: far less than this.
constexpr std::uint32_t kLongestMessage = 1U << 20;
constexpr qsizetype kLengthField = sizeof(std::uint32_t);

// The manager's start takes real time, whatever the program's clock says.
constexpr int kEditorStartMs = 30000;
constexpr int kConnectTryMs = 100;
constexpr unsigned long kBetweenTriesMs = 50;

constexpr char kClassesKey[] = "Software\\Classes\\";
constexpr char kEditorCurrentVersion[] = "Morwick.VARNUEditor\\CurVer";
constexpr char kAutomationSwitch[] = "-Automation";
constexpr char kSocketPrefix[] = "varnu-editor-";

QByteArray Framed(const QByteArray& body) {
  platform::ByteWriter writer;
  writer.Write<std::uint32_t>(static_cast<std::uint32_t>(body.size()));
  writer.WriteBytes(body);
  return writer.Bytes();
}

/// A value of the classes root: the user's entries before the machine's.
std::optional<QString> ClassesValue(const QString& key) {
  for (platform::Registry* root : {&platform::Registry::User(), &platform::Registry::Machine()}) {
    if (auto value = root->GetText(kClassesKey + key, QString()); value && !value->isEmpty()) return value;
  }
  return std::nullopt;
}

}  // namespace

QByteArray EncodeEditorRequest(const tEditorRequest& request) {
  platform::ByteWriter writer;
  writer.Write<std::uint16_t>(static_cast<std::uint16_t>(request.m_Call));
  writer.Write<std::uint16_t>(static_cast<std::uint16_t>(request.m_Arguments.size()));
  for (const auto& argument : request.m_Arguments) {
    writer.Write<std::uint32_t>(argument ? static_cast<std::uint32_t>(argument->size()) : kAbsentArgument);
    if (argument) writer.WriteUtf16(*argument);
  }
  return Framed(writer.Bytes());
}

QByteArray EncodeEditorReply(std::int32_t code) {
  platform::ByteWriter writer;
  writer.Write<std::int32_t>(code);
  return Framed(writer.Bytes());
}

std::optional<QByteArray> TakeEditorMessage(QByteArray& buffer, bool& malformed) {
  malformed = false;
  platform::ByteReader reader(buffer);
  const auto length = reader.Read<std::uint32_t>();
  if (!reader.Ok()) return std::nullopt;
  if (length > kLongestMessage) {
    malformed = true;
    return std::nullopt;
  }
  if (reader.Remaining() < length) return std::nullopt;
  QByteArray body = buffer.mid(kLengthField, length);
  buffer.remove(0, kLengthField + length);
  return body;
}

std::optional<tEditorRequest> DecodeEditorRequest(QByteArrayView body) {
  platform::ByteReader reader(body);
  tEditorRequest request;
  request.m_Call = static_cast<tEditorCall>(reader.Read<std::uint16_t>());
  const auto count = reader.Read<std::uint16_t>();
  for (std::uint16_t index = 0; index < count && reader.Ok(); ++index) {
    const auto length = reader.Read<std::uint32_t>();
    if (length == kAbsentArgument) {
      request.m_Arguments.emplace_back();
    } else if (length <= static_cast<std::uint32_t>(reader.Remaining() / 2)) {
      request.m_Arguments.emplace_back(reader.ReadUtf16(length));
    } else {
      reader.Fail();
    }
  }
  if (!reader.Ok() || !reader.AtEnd()) return std::nullopt;
  return request;
}

std::optional<std::int32_t> DecodeEditorReply(QByteArrayView body) {
  platform::ByteReader reader(body);
  const auto code = reader.Read<std::int32_t>();
  if (!reader.Ok() || !reader.AtEnd()) return std::nullopt;
  return code;
}

QString EditorSocketPath(std::int64_t processId) {
  const QString folder = platform::UserRuntimeFolder();
  return folder.isEmpty() ? QString() : platform::JoinPath(folder, kSocketPrefix + QString::number(processId));
}

QString FindRegisteredEditor() {
  const auto programId = ClassesValue(kEditorCurrentVersion);
  if (!programId) return {};
  const auto classId = ClassesValue(*programId + "\\CLSID");
  if (!classId) return {};
  return ClassesValue("CLSID\\" + *classId + "\\LocalServer32").value_or(QString());
}

CEditorConnection::CEditorConnection(std::unique_ptr<QLocalSocket> socket) : m_Socket(std::move(socket)) {}

CEditorConnection::~CEditorConnection() = default;

std::int32_t CEditorConnection::Start(std::unique_ptr<CEditorConnection>& connection) {
  connection.reset();
  const QString program = FindRegisteredEditor();
  if (program.isEmpty()) return kNoRegisteredEditor;
  // The manager must outlive this program when the surveyor is still editing.
  qint64 processId = 0;
  if (!QProcess::startDetached(program, {kAutomationSwitch}, QString(), &processId)) return kEditorDidNotStart;
  const QString path = EditorSocketPath(processId);
  if (path.isEmpty()) return kEditorDidNotStart;

  auto socket = std::make_unique<QLocalSocket>();
  const QDeadlineTimer deadline(kEditorStartMs);
  while (!deadline.hasExpired()) {
    socket->connectToServer(path);
    if (socket->waitForConnected(kConnectTryMs)) {
      connection.reset(new CEditorConnection(std::move(socket)));
      return 0;
    }
    socket->abort();
    QThread::msleep(kBetweenTriesMs);
  }
  return kEditorDidNotStart;
}

std::int32_t CEditorConnection::Call(const tEditorRequest& request) {
  m_Socket->write(EncodeEditorRequest(request));
  QByteArray received;
  while (m_Socket->state() == QLocalSocket::ConnectedState || m_Socket->bytesAvailable() > 0) {
    if (!m_Socket->bytesToWrite() && !m_Socket->bytesAvailable()) (void)m_Socket->waitForReadyRead(-1);
    if (m_Socket->bytesToWrite()) (void)m_Socket->waitForBytesWritten(-1);
    received += m_Socket->readAll();
    bool malformed = false;
    if (const auto body = TakeEditorMessage(received, malformed)) {
      return DecodeEditorReply(*body).value_or(kEditorDisconnected);
    }
    if (malformed) break;
  }
  return kEditorDisconnected;
}

}  // namespace cscore
