#include "csmanager/automation_server.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace csmanager {

CAutomationServer::CAutomationServer(tHandler handler, std::function<void()> clientGone)
    : m_Handler(std::move(handler)), m_ClientGone(std::move(clientGone)) {}

CAutomationServer::~CAutomationServer() {
  if (m_Client) QObject::disconnect(m_Client, nullptr, nullptr, nullptr);
}

bool CAutomationServer::Listen(const QString& path) {
  if (path.isEmpty()) return false;
  m_Server = std::make_unique<QLocalServer>();
  m_Server->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(path);
  if (!m_Server->listen(path)) return false;
  QObject::connect(m_Server.get(), &QLocalServer::newConnection, [this] { Accept(); });
  return true;
}

void CAutomationServer::Accept() {
  QLocalSocket* socket = m_Server->nextPendingConnection();
  if (!socket || m_Client) {
    delete socket;
    return;
  }
  m_Client = socket;
  socket->setParent(m_Server.get());
  // Nobody else may reach this process: the name goes with the first client.
  m_Server->close();
  QObject::connect(socket, &QLocalSocket::readyRead, [this] { Read(); });
  QObject::connect(socket, &QLocalSocket::disconnected, [this] { Drop(); });
}

void CAutomationServer::Read() {
  m_Received += m_Client->readAll();
  bool malformed = false;
  while (const auto body = TakeEditorMessage(m_Received, malformed)) {
    // A call that cannot be read has the wrong arguments.
    const auto request = DecodeEditorRequest(*body);
    const tEditorReply reply =
        request ? m_Handler(*request) : tEditorReply{.m_Reply = {.m_Status = tDispatchReply::kBadParameterCount}};
    if (!m_Client) return;
    // What cannot be written back, such as a record object, is refused as the wrong type.
    const auto message = EncodeEditorReply(reply);
    m_Client->write(message ? *message : *EncodeEditorReply({.m_Reply = {.m_Status = tDispatchReply::kTypeMismatch}}));
    m_Client->flush();
  }
  if (malformed) m_Client->disconnectFromServer();
}

void CAutomationServer::Drop() {
  if (!m_Client) return;
  m_Client->deleteLater();
  m_Client = nullptr;
  m_Received.clear();
  if (m_ClientGone) m_ClientGone();
}

}  // namespace csmanager
