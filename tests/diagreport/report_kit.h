#pragma once

#include <atomic>
#include <map>
#include <mutex>

#include <QString>

#include "diagreport/report_builder.h"
#include "platform/system/registry.h"

namespace diagreport::test {

/// The progress dialog as the worker sees it, without a window: it remembers what it was shown, and asks for cancel
/// once a status text shows `cancelAt`.
class RecordingRows : public ProgressRows {
 public:
  explicit RecordingRows(QString cancelAt = {}) : m_cancelAt(std::move(cancelAt)) {}

  void SetStatusText(StatusText field, const QString& text) override {
    const std::scoped_lock lock(m_mutex);
    m_shown[field] += text.isEmpty() ? QStringLiteral("|") : text + ';';
    if (!m_cancelAt.isEmpty() && text == m_cancelAt) m_cancel = true;
  }
  void SetRowIcon(ProgressRow row, RowIcon icon) override {
    const std::scoped_lock lock(m_mutex);
    m_icons[row] = icon;
  }
  [[nodiscard]] bool IsCancelRequested() const override { return m_cancel; }

  void Cancel() { m_cancel = true; }
  [[nodiscard]] RowIcon IconOf(ProgressRow row) {
    const std::scoped_lock lock(m_mutex);
    return m_icons.contains(row) ? m_icons[row] : RowIcon::None;
  }
  [[nodiscard]] QString Shown(StatusText field) {
    const std::scoped_lock lock(m_mutex);
    return m_shown[field];
  }

 private:
  QString m_cancelAt;
  std::atomic<bool> m_cancel = false;
  std::mutex m_mutex;
  std::map<ProgressRow, RowIcon> m_icons;
  std::map<StatusText, QString> m_shown;
};

/// Registers an in-process class under the classes root as the system's components do.
inline void RegisterClass(const QString& progId, const QString& classId, const QString& server) {
  auto& machine = platform::Registry::Machine();
  const QString classes = QStringLiteral("Software\\Classes\\");
  std::ignore = machine.Set(classes + progId + "\\CLSID", QString(), classId);
  std::ignore = machine.Set(classes + "CLSID\\" + classId + "\\InprocServer32", QString(), server);
}

}  // namespace diagreport::test
