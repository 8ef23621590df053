/*
 * Runs the main window, which shows the report in a read-only view and carries out the menu
 * commands. The constructor connects the commands, builds the menus and posts a refresh, so the
 * first collection starts from the event loop. OnRefresh stores the collected text in
 * m_reportText, and saving, printing and mailing all work from that copy. Printing and mailing
 * first write it to a temporary file for the outside program to read.
 */
#include "diagreport/ui/report_frame.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QStatusBar>

#include "diagreport/report_text.h"
#include "diagreport/ui/about_dialog.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"
#include "platform/resources.h"
#include "platform/text/format.h"

namespace diagreport {
namespace {

constexpr MenuId kMenu{128};
constexpr TextId kTitle{128};
constexpr TextId kSaveFailed{130};
constexpr TextId kCreateFailed{131};
constexpr TextId kWriteFailed{132};
constexpr TextId kPrintFailed{133};
constexpr TextId kNoMailProgram{135};
constexpr TextId kMailFailed{136};

constexpr ControlId kRefresh{32772};
constexpr ControlId kSaveAs{57604};
constexpr ControlId kPrint{57607};
constexpr ControlId kSend{32776};
constexpr ControlId kExit{57665};
constexpr ControlId kStandard{32774};
constexpr ControlId kDetailed{32775};
constexpr ControlId kAbout{32777};

/// The report's columns line up in a fixed-pitch face of 9 points.
constexpr int kViewPoints = 9;
constexpr QSize kStartSize{900, 700};

/// The programs that print a file and that hand mail with an attachment to the user's mail client.
constexpr char kPrintProgram[] = "lp";
constexpr char kMailProgram[] = "xdg-email";

/// The text of a prompt, before its line feed.
QString PromptOf(ControlId command) {
  // The command's number is also the number of its text resource. Without such a resource the
  // prompt is empty.
  return FindResource(TextId{static_cast<unsigned>(command)}).value_or(QString()).section('\n', 0, 0);
}

}  // namespace

CReportFrame::CReportFrame() : Window(this), m_view(new QPlainTextEdit) {
  Attach();
  setWindowTitle(LoadResource(kTitle));
  m_view->setReadOnly(true);
  m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(kViewPoints);
  m_view->setFont(font);
  setCentralWidget(m_view);
  // Focus given to the window goes to the view, so the keys scroll the report at once.
  setFocusProxy(m_view);
  statusBar()->setSizeGripEnabled(true);
  // Looked up once per window; OnSend starts the program at this path.
  m_mailProgram = QStandardPaths::findExecutable(kMailProgram);

  OnClick(kRefresh, [this] { OnRefresh(); });
  OnClick(kSaveAs, [this] { OnSaveAs(); });
  OnClick(kPrint, [this] { OnPrint(); });
  OnClick(kSend, [this] { OnSend(); });
  OnClick(kExit, [this] { OnExit(); });
  OnClick(kStandard, [this] { OnStandard(); });
  OnClick(kDetailed, [this] { OnDetailed(); });
  OnClick(kAbout, [this] { OnAbout(); });
  BuildMenus();
  resize(kStartSize);
  std::ignore = framework::SetMainWindow(GetHandle());
  // The first report is collected as soon as the window runs.
  PostCommand(kRefresh);
}

CReportFrame::~CReportFrame() {
  // Takes back the handle that the constructor registered, so the framework does not keep one for
  // a window that is gone.
  std::ignore = framework::SetMainWindow(WindowHandle::None);
}

void CReportFrame::BuildMenus() {
  m_menuItems.LoadMenu(kMenu);
  for (QAction* item : m_menuItems.Items()) item->setStatusTip(PromptOf(platform::Menu::CommandOf(*item)));
  for (QAction* action : m_menuItems.actions()) {
    auto* submenu = dynamic_cast<platform::Menu*>(action->menu());
    if (!submenu) continue;
    menuBar()->addMenu(submenu);
    // Check marks and availability are brought up to date each time a menu is about to open.
    QObject::connect(submenu, &QMenu::aboutToShow, submenu, [this, submenu] { UpdateMenu(*submenu); });
    QObject::connect(submenu, &QMenu::triggered, submenu, [this](QAction* item) {
      // An item without a command number in its data sends nothing.
      if (item->data().isValid()) SendCommand(platform::Menu::CommandOf(*item));
    });
  }
  UpdateMenu(m_menuItems);
}

void CReportFrame::UpdateMenu(platform::Menu& menu) const {
  menu.CheckItem(kStandard, m_mode == ReportMode::Standard);
  menu.CheckItem(kDetailed, m_mode == ReportMode::Detailed);
  menu.EnableItem(kSend, CanSendMail());
}

void CReportFrame::OnRefresh() {
  setCursor(Qt::WaitCursor);
  m_view->clear();
  // Paints the emptied view now instead of at the next turn of the event loop, so the old report
  // is gone before the collection begins.
  repaint();
  // Returns when the collection has ended or was cancelled. The text is empty if the progress
  // dialog could not be created.
  m_reportText = CReportBuilder::Collect(this, m_mode);
  // This system's view holds a report of any length.
  m_view->setPlainText(m_reportText);
  unsetCursor();
}

void CReportFrame::SetMode(ReportMode mode) {
  // Choosing the current mode again does not start another collection.
  if (mode == m_mode) return;
  // Must be set before the calls below, since the check marks and the new report both depend on
  // it.
  m_mode = mode;
  UpdateMenu(m_menuItems);
  OnRefresh();
}

void CReportFrame::OnAbout() {
  CAboutDialog about(this);
  std::ignore = about.DoModal();  // the screen keeps or drops its own work either way
}

void CReportFrame::closeEvent(QCloseEvent* event) {
  event->accept();
  QMainWindow::closeEvent(event);
}

void CReportFrame::ShowErrorBox(TextId text, HResult code) {
  // The text for a failed mail has a place for the program's exit code; the other texts get the
  // description of the error on a line of their own.
  const QString message = text == kMailFailed ? Format(LoadResource(text), static_cast<int>(code))
                                              : LoadResource(text) + '\n' + FormatErrorText(code);
  // A warning with OK alone, whose answer says nothing.
  std::ignore = framework::ShowMessageBoxCE(message, LoadResource(kTitle), framework::MessageStyle::Warning, nullptr);
}

void CReportFrame::OnSaveAs() {
  QFileDialog chooser(this);
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  chooser.setNameFilters({"Text Files (*.txt)", "All Files (*.*)"});
  // Added when the user types a name without an extension, so "report" is saved as "report.txt".
  chooser.setDefaultSuffix("txt");
  chooser.setWindowTitle(LoadResource(kTitle));
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
  if (const HResult result = WriteReportFile(chooser.selectedFiles().front(), m_reportText); Failed(result)) {
    ShowErrorBox(kSaveFailed, result);
  }
}

// An empty result means that the failure has already been shown, so callers simply return.
std::optional<QString> CReportFrame::MakeTemporaryFile(ReportEncoding encoding) {
  const auto made = MakeTemporaryReportFile(m_reportText, m_serial.Next(), encoding);
  if (const auto* failure = std::get_if<TemporaryFileFailure>(&made)) {
    ShowErrorBox(failure->step == TemporaryFileStep::Create ? kCreateFailed : kWriteFailed, failure->code);
    return std::nullopt;
  }
  return std::get<QString>(made);
}

void CReportFrame::OnPrint() {
  const auto file = MakeTemporaryFile(ReportEncoding::Utf8);
  if (!file) return;
  const QString printer = QStandardPaths::findExecutable(kPrintProgram);
  // The print program runs on its own and may read the file after this call, so the file is not
  // removed here. Only a failure to find or start the program is noticed.
  if (printer.isEmpty() || !QProcess::startDetached(printer, {*file})) ShowErrorBox(kPrintFailed, kFileNotFound);
}

void CReportFrame::OnSend() {
  const auto file = MakeTemporaryFile(ReportEncoding::Utf16LittleEndian);
  if (!file) return;
  if (!CanSendMail()) {
    ShowErrorBox(kNoMailProgram, kFileNotFound);
    return;
  }
  // The mail client opens its compose window with the recipient and the attachment; the user sends from there.
  auto* mail = new QProcess(this);
  // With the window as the context object, the connection ends if the window is destroyed first.
  QObject::connect(mail, &QProcess::finished, this, [this, mail](int exitCode, QProcess::ExitStatus status) {
    // Deletion waits for the event loop, because the process object is still sending this signal.
    mail->deleteLater();
    if (status == QProcess::NormalExit && exitCode != 0) ShowErrorBox(kMailFailed, static_cast<HResult>(exitCode));
  });
  // The arguments are passed as a list and not through a shell, so a path with blanks needs no
  // quoting.
  mail->start(m_mailProgram, {"--utf8", "--attach", *file, SupportMailRecipient().address});
}

}  // namespace diagreport
