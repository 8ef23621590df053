#include "framework/ui/control_logger.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTime>

#include "framework/files/file_operations.h"
#include "framework/settings/ini_file.h"
#include "framework/system/host_device.h"
#include "framework/ui/dialog_messages.h"
#include "framework/ui/dialog_shared.h"
#include "platform/text/code_pages.h"
#include "platform/text/format.h"

namespace framework {
namespace {

constexpr char kSwitchesFile[] = "Logger.ini";

std::unique_ptr<CControlLogger> g_logger;

/// The dialog that the window shows its text in, with the module of the screen round it.
DialogId DialogIdOf(Window& window) {
  const Param own = window.SendMessage(kMsgGetTemplateId);
  ResourceModule module = ResourceModule::Program;
  for (const Window* around = &window; around; around = around->GetParent()) {
    if (const auto* dialog = dynamic_cast<const CDialogCEShared*>(around)) {
      module = dialog->GetLayoutId().module;
      break;
    }
  }
  return DialogId((own ? own : window.SendToParent(kMsgGetTemplateId)).As<unsigned>(), module);
}

}  // namespace

CControlLogger* GetControlLogger() {
  if (!g_logger) g_logger = std::make_unique<CControlLogger>();
  return g_logger.get();
}

void DestroyControlLogger() {
  g_logger.reset();
}

void StartControlTraceIfSwitchedOn(const QString& name, ResourceModule module) {
  CIniFile switches(kSwitchesFile);
  if (!FileExists(switches.GetPath()) || !switches.Open()) return;
  if (switches.GetInt("Controls", "All", 0) == 1) GetControlLogger()->Start(name, module);
}

void CControlLogger::Start(const QString& name, ResourceModule module) {
  const std::scoped_lock lock(m_lock);
  m_names[module] = name;
  if (m_file.isOpen()) return;
  QDir().mkpath(GetDefaultJobFolder());
  m_file.setFileName(GetDefaultJobFolder() + "ControlLogger.txt");
  // Each line is one appending write, so lines of several processes do not mix.
  m_file.open(QIODevice::Append | QIODevice::Unbuffered);
}

void CControlLogger::Stop(ResourceModule module) {
  const std::scoped_lock lock(m_lock);
  m_names.erase(module);
  if (m_names.empty()) m_file.close();
}

void CControlLogger::Stop() {
  const std::scoped_lock lock(m_lock);
  m_names.clear();
  m_file.close();
}

void CControlLogger::LogWindow(Window& window) {
  if (!m_file.isOpen()) return;
  if (const auto needed = SizeNeededIfCut(window)) {
    LogMisfit(window.Kind() == WindowKind::Static ? "Static" : "Button", DialogIdOf(window), window.GetDlgCtrlID(),
              window.Widget().size(), *needed, window.GetWindowText());
  }
}

void CControlLogger::LogCompoundControl(unsigned dialogId, ControlId control, QSize size, QSize needed,
                                        const QString& text) {
  if (size.expandedTo(needed) != size) LogMisfit("Compound Control", DialogId(dialogId), control, size, needed, text);
}

void CControlLogger::LogDialog(DialogId dialog, DialogTrace kind) {
  if (!dialog || !m_file.isOpen()) return;
  const char* const what = kind == DialogTrace::Begin ? "Begin Dialog" : kind == DialogTrace::End ? "End Dialog" : "";
  Write(dialog.module, "Dialog", Format("%d\t%s", dialog.number, what));
}

void CControlLogger::LogComment(unsigned id, const QString& text) {
  if (id != 0) Write(ResourceModule::Program, "Comment", Format("%d\t%s", id, text));
}

void CControlLogger::LogMisfit(const QString& what, DialogId dialog, ControlId control, QSize size, QSize needed,
                               const QString& text) {
  const QSize overflow = needed - size;
  Write(dialog.module, what,
        Format("%d\t%d\t%d,%d\t%s\t%d,%d\t%d\t%d\t%d", dialog.number, control, size.width(), size.height(), text,
               needed.width(), needed.height(), overflow.width(), overflow.height(),
               std::max(overflow.width(), overflow.height())));
}

void CControlLogger::Write(ResourceModule module, const QString& what, const QString& fields) {
  const std::scoped_lock lock(m_lock);
  const auto name = m_names.find(module);
  if (!m_file.isOpen() || name == m_names.end()) return;
  m_file.write(
      EncodeText(Format("%s\t%s\t%s\t%s\r\n", what, QTime::currentTime().toString("HH:mm:ss"), name->second, fields)));
}

std::optional<QSize> SizeNeededIfCut(const Window& window) {
  const QWidget& widget = window.Widget();
  const bool showsText = qobject_cast<const QLabel*>(&widget) || qobject_cast<const QAbstractButton*>(&widget);
  if (!showsText || !widget.isVisible() || window.GetWindowText().isEmpty()) return std::nullopt;
  QSize needed = widget.minimumSizeHint();
  if (widget.hasHeightForWidth()) needed.setHeight(widget.heightForWidth(std::max(widget.width(), needed.width())));
  return widget.size().expandedTo(needed) == widget.size() ? std::nullopt : std::optional(needed);
}

void SetWindowTextLogged(Window& window, const QString& text) {
  window.SetWindowText(text);
  // Measured once the layout has made room.
  if (GetControlLogger()->IsStarted()) window.Defer([&window] { GetControlLogger()->LogWindow(window); });
}

}  // namespace framework
