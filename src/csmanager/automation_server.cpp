#include "csmanager/automation_server.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace csmanager {
namespace {

constexpr auto kUnknownCall = static_cast<std::int32_t>(0x80020003);  // no such member
constexpr auto kWrongArguments = static_cast<std::int32_t>(0x8002000E);

/// The number of arguments that each call takes.
int ArgumentsOf(tEditorCall call) {
  switch (call) {
    case tEditorCall::EditFile:
      return 1;
    case tEditorCall::EditFileAndWait:
      return 3;
  }
  return -1;
}

}  // namespace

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
    const auto request = DecodeEditorRequest(*body);
    std::int32_t result = kWrongArguments;
    if (request && ArgumentsOf(request->m_Call) < 0) {
      result = kUnknownCall;
    } else if (request && static_cast<int>(request->m_Arguments.size()) == ArgumentsOf(request->m_Call)) {
      result = m_Handler(*request);
    }
    if (!m_Client) return;
    m_Client->write(EncodeEditorReply(result));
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
