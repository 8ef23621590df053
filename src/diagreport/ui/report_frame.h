#pragma once

#include <QMainWindow>

#include "diagreport/report_builder.h"
#include "diagreport/report_output.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"

class QPlainTextEdit;

namespace diagreport {

/// The program's window: the last report in a read-only view, the menu with its prompts in the status bar, the choice
/// of a standard or a detailed report, and the commands that collect the report again, save, print and mail it.
class CReportFrame : public QMainWindow, public Window {
 public:
  CReportFrame();
  ~CReportFrame() override;

  [[nodiscard]] const QString& ReportText() const { return m_reportText; }
  [[nodiscard]] ReportMode Mode() const { return m_mode; }
  [[nodiscard]] QPlainTextEdit& View() const { return *m_view; }
  /// Whether Send can be offered: the system has a way to hand mail to the mail client.
  [[nodiscard]] bool CanSendMail() const { return !m_mailProgram.isEmpty(); }

  void OnRefresh();
  void OnStandard() { SetMode(ReportMode::Standard); }
  void OnDetailed() { SetMode(ReportMode::Detailed); }
  void OnExit() { close(); }
  void OnAbout();
  void SetMode(ReportMode mode);
  void OnSaveAs();
  void OnPrint();
  void OnSend();
  void ShowErrorBox(TextId text, HResult code);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void UpdateMenu(platform::Menu& menu) const;
  /// The temporary file of a print or mail, or nothing after its failure was shown.
  std::optional<QString> MakeTemporaryFile(ReportEncoding encoding);

  platform::Menu m_menuItems;
  QPlainTextEdit* m_view;
  QString m_reportText;
  ReportMode m_mode = ReportMode::Detailed;
  QString m_mailProgram;
  TemporaryFileSerial m_serial;
};

}  // namespace diagreport
