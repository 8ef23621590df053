#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "framework/namespace.h"
#include "platform/resource_ids.h"

class QLocalServer;
class QLockFile;

namespace framework {

/// The base of a program's application object: its resources, its look, and the gate against a second start. It is made
/// after Qt's QApplication. The program profile is in framework/system/profile.h.
class CWinAppCE {
 public:
  explicit CWinAppCE(QString appName);
  virtual ~CWinAppCE();

  /// False when the resource module cannot be loaded. Without it there is no text to say so in.
  [[nodiscard]] virtual bool InitInstance();
  /// The program's exit code.
  virtual int ExitInstance() { return 0; }
  [[nodiscard]] const QString& GetAppName() const { return m_appName; }
  /// The application object of the running program, or null before it is made.
  [[nodiscard]] static const CWinAppCE* GetRunning();

  /// False when the program already runs in this home, whose main window then comes to the front. Always true without
  /// a lock name.
  [[nodiscard]] bool CheckSingleInstance();
  /// +1 begins a wait and -1 ends one; CWaitCursor does both.
  static void DoWaitCursor(int delta);

 protected:
  [[nodiscard]] virtual std::optional<ResourceModule> GetResourceModuleName() const { return std::nullopt; }
  void SetInstanceLockName(const QString& name) { m_instanceLockName = name; }

 private:
  QString m_appName;
  QString m_instanceLockName;
  std::unique_ptr<QLockFile> m_instanceLock;
  std::unique_ptr<QLocalServer> m_doorbell;
};

}  // namespace framework
