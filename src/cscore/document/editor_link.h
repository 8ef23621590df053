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

/// One call of the manager's automation members, by its dispatch id, with its arguments in the member's order.
struct tEditorRequest {
  tDispatchId m_Id = tDispatchId::EditFile;
  tDispatchCall m_Call = tDispatchCall::Method;
  std::vector<tDispatchValue> m_Arguments;
};

/// What a call answers: the reply, and the arguments as the member left them, which carry what it gives back.
struct tEditorReply {
  tDispatchReply m_Reply;
  std::vector<tDispatchValue> m_Arguments;
};

// The messages between a client and the manager that serves it. Each is its 32-bit length and then its body, all
// little-endian. A request's body is the member's id (16 bits), how it is called (8 bits), the number of arguments
// (16 bits) and each argument as a value. A reply's body is the call's status and exception code (32 bits each), the
// result as a value, the number of arguments (16 bits) and each argument as a value. A value is its kind (8 bits) and
// then its contents: nothing for empty and null, a byte for a Boolean, 32 bits for an integer, 64 for a double, a
// text as its length in UTF-16 units (32 bits; 0xFFFFFFFF for a null text) and its units, an array of texts as
// their count (32 bits) and each text, an array of bytes as its length (32 bits) and its bytes. Record objects do
// not cross: a message that would carry one is not made.
[[nodiscard]] std::optional<QByteArray> EncodeEditorRequest(const tEditorRequest& request);
[[nodiscard]] std::optional<QByteArray> EncodeEditorReply(const tEditorReply& reply);
/// The body of the first whole message in `buffer`, which loses it; none while the buffer holds less. `malformed`
/// says that the buffer can never hold one, as when the length is past what any call needs.
std::optional<QByteArray> TakeEditorMessage(QByteArray& buffer, bool& malformed);
std::optional<tEditorRequest> DecodeEditorRequest(QByteArrayView body);
std::optional<tEditorReply> DecodeEditorReply(QByteArrayView body);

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
  /// Sends the call and waits, as long as the manager takes, for its answer; a lost manager answers
  /// `kEditorDisconnected` as the call's status.
  [[nodiscard]] tEditorReply Call(const tEditorRequest& request);

 private:
  explicit CEditorConnection(std::unique_ptr<QLocalSocket> socket);
  std::unique_ptr<QLocalSocket> m_Socket;
};

/// The program that the registry names as the local server of the editor's current class; empty when none is named.
QString FindRegisteredEditor();

}  // namespace cscore
