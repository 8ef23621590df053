#pragma once

#include <mutex>
#include <optional>

#include <QFile>
#include <QSize>

#include "framework/namespace.h"
#include "platform/ui/window.h"

namespace framework {

enum class DialogTrace { Begin = 0, End = 1, Other = 2 };

/// The control trace: a diagnostic file, Jobs/ControlLogger.txt, that lists the texts which do not fit their controls.
/// While it is not started, every call returns at once.
class CControlLogger {
 public:
  /// `name` goes into every line.
  void Start(const QString& name);
  void Stop();
  [[nodiscard]] bool IsStarted() const { return m_file.isOpen(); }

  /// Each writes a line only for something that does not fit.
  void LogWindow(Window& window);
  void LogCompoundControl(unsigned dialogId, ControlId control, QSize size, QSize needed, const QString& text);
  void LogDialog(unsigned dialogId, DialogTrace kind);
  void LogComment(unsigned id, const QString& text);

 private:
  void LogMisfit(const QString& what, unsigned dialogId, ControlId control, QSize size, QSize needed,
                 const QString& text);
  void Write(const QString& what, const QString& fields);

  std::mutex m_lock;
  QFile m_file;
  QString m_name;
};

[[nodiscard]] CControlLogger* GetControlLogger();
void DestroyControlLogger();

/// The size that a visible label or button needs for its text, if it has less.
[[nodiscard]] std::optional<QSize> SizeNeededIfCut(const Window& window);

void SetWindowTextLogged(Window& window, const QString& text);

}  // namespace framework
