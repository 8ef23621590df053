#pragma once

#include <list>
#include <map>
#include <mutex>
#include <optional>

#include <QDateTime>
#include <QString>

#include "framework/namespace.h"
#include "platform/system/clock.h"

namespace framework {

using UsageData = std::map<QString, QString>;

/// A dialog that was open, a message that was answered, or a named event. The log owns it.
class CTumblerEvent {
 public:
  enum class Kind { Dialog, Message, Named };

  Kind kind = Kind::Named;
  unsigned id = 0;
  QString name;
  UsageData data;
  QDateTime entered = QDateTime::currentDateTime();
  Clock::time_point start = Clock::now();
  std::optional<Clock::time_point> end;
};

/// Usage logging is switched off in this product: nothing is recorded and no file is written.
[[nodiscard]] bool IsTumblerLogEnabled();

/// Records how the program is used, and writes it in batches to Logs/Log<n>.tumb. While it is disabled, every call does
/// nothing and no event is handed out. Any thread may use it.
class CTumblerLog {
 public:
  using EnableTest = bool (*)();

  explicit CTumblerLog(EnableTest isEnabled = IsTumblerLogEnabled) : m_isEnabled(isEnabled) {}

  /// False when logging is off, an argument is empty, or the log is in use already.
  bool Initialize(const QString& module, const QString& version, const QString& application, const QString& device,
                  const QString& language);

  CTumblerEvent* BeginDialog(unsigned id, UsageData data = {});
  CTumblerEvent* BeginEvent(const QString& name, UsageData data = {});
  void EndEvent(CTumblerEvent* event);
  void LogMessage(unsigned id, UsageData data = {});
  void LogEvent(const QString& name, UsageData data = {});

  /// Writes the finished events. After a failure they are kept for the next time.
  bool Flush();

 private:
  CTumblerEvent* Begin(CTumblerEvent event);
  bool WriteFinished();

  EnableTest m_isEnabled;
  std::mutex m_lock;
  bool m_enabled = false;
  QString m_installation;
  QString m_moduleTag;
  std::list<CTumblerEvent> m_events;
};

[[nodiscard]] CTumblerLog* GetTumblerLog();
void ShutdownTumblerLog();

}  // namespace framework
