#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "cscore/document/dispatch.h"

class QLocalSocket;

namespace cscore {

/// The manager's automation methods that other programs call, by their dispatch ids.
enum class tEditorCall : std::uint16_t {
  EditFile = static_cast<std::uint16_t>(tDispatchId::EditFile),
  EditFileAndWait = static_cast<std::uint16_t>(tDispatchId::EditFileAndWait),
};

/// One call of the manager's automation methods, with its text arguments; an argument may be absent, as EditFile
/// without a file asks for a new database.
struct tEditorRequest {
  tEditorCall m_Call = tEditorCall::EditFile;
  std::vector<std::optional<QString>> m_Arguments;
};

// The messages between a client and the manager that serves it. Each is its 32-bit length and then its body, all
// little-endian. A request's body is the call's id (16 bits), the number of arguments (16 bits) and each argument as
// its length in UTF-16 units (32 bits; 0xFFFFFFFF for an absent one) and its units. A reply's body is the call's
// 32-bit result code.
QByteArray EncodeEditorRequest(const tEditorRequest& request);
QByteArray EncodeEditorReply(std::int32_t code);
/// The body of the first whole message in `buffer`, which loses it; none while the buffer holds less. `malformed`
/// says that the buffer can never hold one, as when the length is past what any call needs.
std::optional<QByteArray> TakeEditorMessage(QByteArray& buffer, bool& malformed);
std::optional<tEditorRequest> DecodeEditorRequest(QByteArrayView body);
std::optional<std::int32_t> DecodeEditorReply(QByteArrayView body);

/// Where the manager process of that id serves its client: a socket in the user's own runtime folder, which no other
/// user can enter. Empty when the user has no such folder.
QString EditorSocketPath(std::int64_t processId);

/// A manager process started for one client, as the editor's class is found in the registry: each client gets a
/// manager of its own, which serves nobody else and lives until the client has let go of it and the surveyor has
/// finished the edit that the client asked for.
class CEditorConnection {
 public:
  /// The codes of a manager that cannot be reached.
  static constexpr std::int32_t kNoRegisteredEditor = static_cast<std::int32_t>(0x800401F3);
  static constexpr std::int32_t kEditorDidNotStart = static_cast<std::int32_t>(0x80080005);
  static constexpr std::int32_t kEditorDisconnected = static_cast<std::int32_t>(0x80010108);

  ~CEditorConnection();

  /// Starts the program that the registry names for the editor's current class and connects to it; 0, or the code
  /// of what failed.
  [[nodiscard]] static std::int32_t Start(std::unique_ptr<CEditorConnection>& connection);
  /// Sends the call and waits, as long as the manager takes, for its result.
  [[nodiscard]] std::int32_t Call(const tEditorRequest& request);

 private:
  explicit CEditorConnection(std::unique_ptr<QLocalSocket> socket);
  std::unique_ptr<QLocalSocket> m_Socket;
};

/// The program that the registry names as the local server of the editor's current class; empty when none is named.
QString FindRegisteredEditor();

}  // namespace cscore
