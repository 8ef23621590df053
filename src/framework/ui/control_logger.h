#pragma once

#include <map>
#include <mutex>
#include <optional>

#include <QFile>
#include <QSize>

#include "framework/namespace.h"
#include "platform/ui/window.h"

namespace framework {

enum class DialogTrace { Begin = 0, End = 1, Other = 2 };

/// The control trace: a diagnostic file, Jobs/ControlLogger.txt, that lists the texts which do not fit their controls.
/// The program and each library with a resource module of its own start their trace under a name of their own, which
/// goes into the lines of their screens, as their dialog numbers overlap. While no trace is started, every call
/// returns at once; the screens of a module whose trace is not started write no lines.
class CControlLogger {
 public:
  void Start(const QString& name, ResourceModule module = ResourceModule::Program);
  /// The file closes with the last module's trace.
  void Stop(ResourceModule module);
  void Stop();
  [[nodiscard]] bool IsStarted() const { return m_file.isOpen(); }

  /// Each writes a line only for something that does not fit.
  void LogWindow(Window& window);
  void LogCompoundControl(unsigned dialogId, ControlId control, QSize size, QSize needed, const QString& text);
  void LogDialog(DialogId dialog, DialogTrace kind);
  void LogComment(unsigned id, const QString& text);

 private:
  void LogMisfit(const QString& what, DialogId dialog, ControlId control, QSize size, QSize needed,
                 const QString& text);
  void Write(ResourceModule module, const QString& what, const QString& fields);

  std::mutex m_lock;
  QFile m_file;
  std::map<ResourceModule, QString> m_names;
};

[[nodiscard]] CControlLogger* GetControlLogger();
void DestroyControlLogger();
/// Starts the module's trace when "Logger.ini" in the home switches the traces on ("All" of "Controls" is 1).
void StartControlTraceIfSwitchedOn(const QString& name, ResourceModule module = ResourceModule::Program);

/// The size that a visible label or button needs for its text, if it has less.
[[nodiscard]] std::optional<QSize> SizeNeededIfCut(const Window& window);

void SetWindowTextLogged(Window& window, const QString& text);

}  // namespace framework
