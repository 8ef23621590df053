#include "framework/ui/application_base.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QWidget>

#include "framework/system/main_window.h"
#include "platform/files/home.h"
#include "platform/files/paths.h"
#include "platform/resources.h"
#include "platform/ui/theme.h"
#include "platform/ui/wait_cursor.h"
#include "platform/ui/window.h"

namespace framework {
namespace {

constexpr int kRingTimeoutMs = 500;

const CWinAppCE* g_running = nullptr;

// The home's path may be too long for a socket's name.
QString DoorbellName(const QString& lockPath) {
  return "corvane-" + QCryptographicHash::hash(lockPath.toUtf8(), QCryptographicHash::Sha1).toHex();
}

void RaiseMainWindow() {
  const Window* mainWindow = Window::FromHandle(GetMainWindow());
  if (!mainWindow) return;
  QWidget* window = mainWindow->Widget().window();
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->raise();
  window->activateWindow();
}

}  // namespace

CWinAppCE::CWinAppCE(QString appName) : m_appName(std::move(appName)) {
  g_running = this;
}

CWinAppCE::~CWinAppCE() {
  if (g_running == this) g_running = nullptr;
}

const CWinAppCE* CWinAppCE::GetRunning() {
  return g_running;
}

bool CWinAppCE::InitInstance() {
  const auto module = GetResourceModuleName();
  if (!module || !LoadResourceModule(*module)) return false;
  InstallTheme();
  return true;
}

bool CWinAppCE::CheckSingleInstance() {
  if (m_instanceLockName.isEmpty() || m_instanceLock) return true;
  const QString path = HomePath(PlainFileName(m_instanceLockName) + ".lock");
  auto lock = std::make_unique<QLockFile>(path);
  lock->setStaleLockTime(0);  // Only the lock of a process that has died is stale.
  if (!lock->tryLock() && lock->error() == QLockFile::LockFailedError) {
    QLocalSocket bell;
    bell.connectToServer(DoorbellName(path));
    bell.waitForConnected(kRingTimeoutMs);
    return false;
  }

  m_instanceLock = std::move(lock);
  m_doorbell = std::make_unique<QLocalServer>();
  m_doorbell->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(DoorbellName(path));
  m_doorbell->listen(DoorbellName(path));
  QObject::connect(m_doorbell.get(), &QLocalServer::newConnection, [this] {
    delete m_doorbell->nextPendingConnection();
    RaiseMainWindow();
  });
  return true;
}

void CWinAppCE::DoWaitCursor(int delta) {
  AdjustWaitCursor(delta);
}

}  // namespace framework
