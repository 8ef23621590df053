#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>

#include "cscore/document/editor_link.h"
#include "csmanager/namespace.h"

class QLocalServer;
class QLocalSocket;

namespace csmanager {

/// Serves the manager's automation methods to the one program that started it, over a socket of the user's runtime
/// folder: each client has a manager process of its own, so the server takes the first connection and no other.
/// User-interface thread.
class CAutomationServer {
 public:
  /// The answer to a call.
  using tHandler = std::function<tEditorReply(const tEditorRequest&)>;

  /// `clientGone` is told when the client lets go, by closing the connection or by ending.
  CAutomationServer(tHandler handler, std::function<void()> clientGone);
  ~CAutomationServer();

  /// Listens at the path until the client connects; false when it cannot.
  [[nodiscard]] bool Listen(const QString& path);
  [[nodiscard]] bool HasClient() const { return m_Client != nullptr; }

 private:
  void Accept();
  void Read();
  void Drop();

  tHandler m_Handler;
  std::function<void()> m_ClientGone;
  std::unique_ptr<QLocalServer> m_Server;
  QLocalSocket* m_Client = nullptr;
  QByteArray m_Received;
};

}  // namespace csmanager
