#include "cscore/document/editor_link.h"

#include <algorithm>
#include <type_traits>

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
// A call names files and keys, or carries a block or a list of names: far less than this.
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

/// The kinds of value, as the messages name them.
enum class tValueKind : std::uint8_t { Empty, Null, Boolean, Integer, Real, Text, Texts, Bytes };

void WriteText(platform::ByteWriter& writer, const QString& text) {
  writer.Write<std::uint32_t>(text.isNull() ? kAbsentArgument : static_cast<std::uint32_t>(text.size()));
  if (!text.isNull()) writer.WriteUtf16(text);
}

std::optional<QString> ReadText(platform::ByteReader& reader) {
  const auto length = reader.Read<std::uint32_t>();
  if (!reader.Ok()) return std::nullopt;
  if (length == kAbsentArgument) return QString();
  if (length > static_cast<std::uint32_t>(reader.Remaining() / 2)) return std::nullopt;
  return reader.ReadUtf16(length);
}

/// False for a value that cannot cross, a record object.
bool WriteValue(platform::ByteWriter& writer, const tDispatchValue& value) {
  const auto kind = [&writer](tValueKind written) { writer.Write<std::uint8_t>(static_cast<std::uint8_t>(written)); };
  return std::visit(
      [&](const auto& held) {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          kind(tValueKind::Empty);
        } else if constexpr (std::is_same_v<T, tDispatchNull>) {
          kind(tValueKind::Null);
        } else if constexpr (std::is_same_v<T, bool>) {
          kind(tValueKind::Boolean);
          writer.Write<std::uint8_t>(held ? 1 : 0);
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
          kind(tValueKind::Integer);
          writer.Write<std::int32_t>(held);
        } else if constexpr (std::is_same_v<T, double>) {
          kind(tValueKind::Real);
          writer.Write<double>(held);
        } else if constexpr (std::is_same_v<T, QString>) {
          kind(tValueKind::Text);
          WriteText(writer, held);
        } else if constexpr (std::is_same_v<T, QStringList>) {
          kind(tValueKind::Texts);
          writer.Write<std::uint32_t>(static_cast<std::uint32_t>(held.size()));
          for (const QString& text : held) WriteText(writer, text);
        } else if constexpr (std::is_same_v<T, QByteArray>) {
          kind(tValueKind::Bytes);
          writer.Write<std::uint32_t>(static_cast<std::uint32_t>(held.size()));
          writer.WriteBytes(held);
        } else {
          return false;
        }
        return true;
      },
      value);
}

bool WriteValues(platform::ByteWriter& writer, const std::vector<tDispatchValue>& values) {
  writer.Write<std::uint16_t>(static_cast<std::uint16_t>(values.size()));
  return std::ranges::all_of(values, [&writer](const tDispatchValue& value) { return WriteValue(writer, value); });
}

std::optional<tDispatchValue> ReadValue(platform::ByteReader& reader) {
  const auto kind = static_cast<tValueKind>(reader.Read<std::uint8_t>());
  if (!reader.Ok()) return std::nullopt;
  switch (kind) {
    case tValueKind::Empty:
      return tDispatchValue();
    case tValueKind::Null:
      return tDispatchNull{};
    case tValueKind::Boolean:
      return tDispatchValue(reader.Read<std::uint8_t>() != 0);
    case tValueKind::Integer:
      return tDispatchValue(reader.Read<std::int32_t>());
    case tValueKind::Real:
      return tDispatchValue(reader.Read<double>());
    case tValueKind::Text:
      if (auto text = ReadText(reader)) return tDispatchValue(std::move(*text));
      return std::nullopt;
    case tValueKind::Texts: {
      const auto count = reader.Read<std::uint32_t>();
      // Each text takes at least its length.
      if (!reader.Ok() || count > static_cast<std::uint32_t>(reader.Remaining() / kLengthField)) return std::nullopt;
      QStringList texts;
      for (std::uint32_t index = 0; index < count; ++index) {
        auto text = ReadText(reader);
        if (!text) return std::nullopt;
        texts.append(std::move(*text));
      }
      return tDispatchValue(std::move(texts));
    }
    case tValueKind::Bytes: {
      const auto length = reader.Read<std::uint32_t>();
      if (!reader.Ok() || length > static_cast<std::uint32_t>(reader.Remaining())) return std::nullopt;
      return tDispatchValue(reader.ReadBytes(length).toByteArray());
    }
  }
  return std::nullopt;
}

std::optional<std::vector<tDispatchValue>> ReadValues(platform::ByteReader& reader) {
  const auto count = reader.Read<std::uint16_t>();
  if (!reader.Ok()) return std::nullopt;
  std::vector<tDispatchValue> values;
  for (std::uint16_t index = 0; index < count; ++index) {
    auto value = ReadValue(reader);
    if (!value) return std::nullopt;
    values.push_back(std::move(*value));
  }
  return values;
}

/// A value of the classes root: the user's entries before the machine's.
std::optional<QString> ClassesValue(const QString& key) {
  for (platform::Registry* root : {&platform::Registry::User(), &platform::Registry::Machine()}) {
    if (auto value = root->GetText(kClassesKey + key, QString()); value && !value->isEmpty()) return value;
  }
  return std::nullopt;
}

}  // namespace

std::optional<QByteArray> EncodeEditorRequest(const tEditorRequest& request) {
  platform::ByteWriter writer;
  writer.Write<std::uint16_t>(static_cast<std::uint16_t>(request.m_Id));
  writer.Write<std::uint8_t>(static_cast<std::uint8_t>(request.m_Call));
  if (!WriteValues(writer, request.m_Arguments)) return std::nullopt;
  return Framed(writer.Bytes());
}

std::optional<QByteArray> EncodeEditorReply(const tEditorReply& reply) {
  platform::ByteWriter writer;
  writer.Write<std::int32_t>(reply.m_Reply.m_Status);
  writer.Write<std::int32_t>(reply.m_Reply.m_ExceptionCode);
  if (!WriteValue(writer, reply.m_Reply.m_Result) || !WriteValues(writer, reply.m_Arguments)) return std::nullopt;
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
  request.m_Id = static_cast<tDispatchId>(reader.Read<std::uint16_t>());
  const auto call = reader.Read<std::uint8_t>();
  if (call > static_cast<std::uint8_t>(tDispatchCall::PropertyPut)) reader.Fail();
  request.m_Call = static_cast<tDispatchCall>(call);
  auto arguments = ReadValues(reader);
  if (!arguments || !reader.Ok() || !reader.AtEnd()) return std::nullopt;
  request.m_Arguments = std::move(*arguments);
  return request;
}

std::optional<tEditorReply> DecodeEditorReply(QByteArrayView body) {
  platform::ByteReader reader(body);
  tEditorReply reply;
  reply.m_Reply.m_Status = reader.Read<std::int32_t>();
  reply.m_Reply.m_ExceptionCode = reader.Read<std::int32_t>();
  auto result = ReadValue(reader);
  auto arguments = ReadValues(reader);
  if (!result || !arguments || !reader.Ok() || !reader.AtEnd()) return std::nullopt;
  reply.m_Reply.m_Result = std::move(*result);
  reply.m_Arguments = std::move(*arguments);
  return reply;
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

tEditorReply CEditorConnection::Call(const tEditorRequest& request) {
  const tEditorReply lost{.m_Reply = {.m_Status = kEditorDisconnected}};
  const auto message = EncodeEditorRequest(request);
  if (!message) return {.m_Reply = {.m_Status = tDispatchReply::kTypeMismatch}};
  m_Socket->write(*message);
  QByteArray received;
  while (m_Socket->state() == QLocalSocket::ConnectedState || m_Socket->bytesAvailable() > 0) {
    if (!m_Socket->bytesToWrite() && !m_Socket->bytesAvailable()) (void)m_Socket->waitForReadyRead(-1);
    if (m_Socket->bytesToWrite()) (void)m_Socket->waitForBytesWritten(-1);
    received += m_Socket->readAll();
    bool malformed = false;
    if (const auto body = TakeEditorMessage(received, malformed)) return DecodeEditorReply(*body).value_or(lost);
    if (malformed) break;
  }
  return lost;
}

}  // namespace cscore
