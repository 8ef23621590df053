/*
 * Starts the manager process, picks its run from the command line, and owns the document, the main
 * window and the automation server. Run enters the message loop only when InitInstance returns
 * true; setup and upgrade runs do their work inside InitInstance and return false, as a failed
 * start does. An editor start loads a document and then shows the window. An automation start
 * builds the same pair with the window hidden and listens for requests, which HandleAutomationCall
 * passes to the document. Both go through CreateEditor, and m_StartedAsEditor must be set before
 * it because the document takes the flag at construction.
 */
#include "csmanager/ui/application.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include "cscore/document/app_manager.h"
#include "cscore/editors/ui/record_editors.h"
#include "csmanager/automation_server.h"
#include "csmanager/editor_document.h"
#include "csmanager/run_manager.h"
#include "csmanager/server_registration.h"
#include "csmanager/ui/about_dialog.h"
#include "csmanager/ui/main_frame.h"
#include "csmanager/ui/manager_prompts.h"
#include "csmanager/ui/options_sheet.h"
#include "framework/ui/message_box.h"
#include "platform/resources.h"
#include "platform/system/registry.h"

namespace csmanager {
namespace {

constexpr TextId kNotADirectoryText{158};
constexpr TextId kNoSuchDirectoryText{159};
constexpr ControlId kOptionsCommand{32786};
// A process that the automation system started and that no client reaches in this time ends.
constexpr int kFirstClientMs = 60000;

}  // namespace

CVARNUApp::CVARNUApp(QStringList arguments)
    : CWinAppCE("Varnu Manager"), m_Arguments(std::move(arguments)), m_Prompts(std::make_unique<CManagerPrompts>()) {}

// The server is destroyed first because its callbacks capture this object and reach the document
// and the window.
CVARNUApp::~CVARNUApp() {
  m_Server.reset();
  // The panes hold entries of the document.
  m_Frame.reset();
  m_Document.reset();
}

bool CVARNUApp::InitInstance() {
  if (!CWinAppCE::InitInstance()) return false;
  (void)GetAppManager().Initialise();
  InstallRecordEditors();

  CVarnuCommandLineInfo info;
  info.ParseCommandLine(m_Arguments);
  if (info.m_RunEmbedded || info.m_RunAutomated) {
    m_StartedAsEditor = false;
    return ServeAutomation();
  }
  (void)RegisterEditorServer(platform::Registry::User(), QCoreApplication::applicationFilePath());
  m_StartedAsEditor = true;
  // False here is not always a failure: a completed setup or upgrade also returns it, so that no
  // message loop starts.
  if (!ProcessShellCommand(info)) return false;
  FinishStartup();
  return true;
}

int CVARNUApp::ExitInstance() {
  // A code stored by ApplyDataDirectory wins over the loop's result. When the loop never ran and
  // no code was stored, both values are 0 and the process exits with 0.
  if (m_ExitCode == 0) m_ExitCode = m_LoopResult;
  return m_ExitCode;
}

int CVARNUApp::Run() {
  if (InitInstance()) m_LoopResult = QApplication::exec();
  return ExitInstance();
}

bool CVARNUApp::ApplyDataDirectory(const QString& directory) {
  const QFileInfo status(directory);
  // Existence is tested first because isDir() is also false for a missing path, which would then
  // be reported as "not a directory" with code 20 instead of 2.
  if (!status.exists()) {
    framework::MessageBoxTextType(platform::LoadResource(kNoSuchDirectoryText), framework::MessageStyle::Warning);
    m_ExitCode = kNoSuchDirectory;
    return false;
  }
  if (!status.isDir()) {
    framework::MessageBoxTextType(platform::LoadResource(kNotADirectoryText), framework::MessageStyle::Warning);
    m_ExitCode = kNotADirectory;
    return false;
  }
  GetAppManager().SetResourceDirectory(directory);
  return true;
}

bool CVARNUApp::ProcessShellCommand(const CVarnuCommandLineInfo& info) {
  // The directory is set before any document is created, so all three kinds of run work with it. A
  // bad directory ends the program before a file is touched. When both switches are given, setup
  // is taken and upgrade is ignored.
  if (!info.m_DataDirectory.isEmpty() && !ApplyDataDirectory(info.m_DataDirectory)) return false;
  if (info.m_Setup) return RunSetup(info);
  if (info.m_Upgrade) return RunUpgrade(info);
  return OpenOrCreate(info);
}

bool CVARNUApp::RunSetup(const CVarnuCommandLineInfo& info) {
  if (info.m_FileName.isEmpty()) return false;
  // A local document without prompts or a window serves this run; m_Document stays null.
  CVARNUDoc2 document(m_StartedAsEditor);
  // The run ends here, whatever the save said; the document tells of a failure.
  if (document.OnNewDocument()) (void)document.OnSaveDocument(info.m_FileName);
  return false;
}

bool CVARNUApp::RunUpgrade(const CVarnuCommandLineInfo& info) {
  m_UpgradeMode = true;
  if (info.m_FileName.isEmpty()) return false;
  CVARNUDoc2 document(m_StartedAsEditor);
  document.SetUpgradeRun(true);
  if (!document.OnOpenDocument(info.m_FileName)) return false;
  // Passed for both of Upgrade's confirmations, it answers yes whatever dependants it is given, so
  // the run needs nobody at the screen to agree.
  const auto agree = [](const tDependents&) { return true; };
  // The document tells of a failed save; the run ends here either way.
  if (document.Upgrade(agree, agree)) (void)document.OnSaveDocument(info.m_FileName);
  return false;
}

void CVARNUApp::CreateEditor() {
  // A repeated call keeps the existing pair. The document is made first because the frame takes a
  // reference to it; only then can the document be given the frame as its window.
  if (m_Document) return;
  m_Document = std::make_unique<CVARNUDoc2>(m_StartedAsEditor);
  m_Document->SetPrompts(m_Prompts.get());
  m_Frame = std::make_unique<CMainFrame>(*this, *m_Document);
  m_Document->SetWindow(m_Frame.get());
}

bool CVARNUApp::OpenOrCreate(const CVarnuCommandLineInfo& info) {
  CreateEditor();
  // Anything but FileOpen starts a new document. The window is shown only after loading succeeds,
  // so a failed start never displays an empty frame.
  const bool loaded = info.m_ShellCommand == CVarnuCommandLineInfo::tShellCommand::FileOpen
                          ? m_Document->OnOpenDocument(info.m_FileName)
                          : m_Document->OnNewDocument();
  if (!loaded) return false;
  m_Frame->show();
  return true;
}

bool CVARNUApp::ServeAutomation() {
  // The window appears with the first remote edit.
  CreateEditor();
  m_Server = std::make_unique<CAutomationServer>(
      [this](const cscore::tEditorRequest& request) { return HandleAutomationCall(request); },
      [this] { EndIfUnused(); });
  // The socket path is derived from this process's id, so each automation process listens at its
  // own.
  if (!m_Server->Listen(cscore::EditorSocketPath(QCoreApplication::applicationPid()))) return false;
  // The frame is the timer's context object, so the callback is dropped if the frame is destroyed
  // before the minute is over.
  QTimer::singleShot(kFirstClientMs, m_Frame.get(), [this] { EndIfUnused(); });
  return true;
}

cscore::tEditorReply CVARNUApp::HandleAutomationCall(const cscore::tEditorRequest& request) {
  using cscore::tDispatchId;
  // The editor's members are the first sixteen of the document's; those that hand out record objects stay in the
  // process, as the objects cannot follow their client.
  if (request.m_Id < tDispatchId::ResourceDirectory || request.m_Id > tDispatchId::GetGeoidNames) {
    return {.m_Reply = {.m_Status = cscore::tDispatchReply::kMemberNotFound}};
  }
  // Invoke works on the reply's copy of the arguments, so whatever it changes there travels back
  // to the client while the request stays as received.
  cscore::tEditorReply reply{.m_Arguments = request.m_Arguments};
  reply.m_Reply = cscore::Invoke(*m_Document, request.m_Id, request.m_Call, reply.m_Arguments);
  const bool edits = request.m_Id == tDispatchId::EditFile || request.m_Id == tDispatchId::EditFileAndWait;
  // Only an edit call with status 0 and result 0 completes the startup. This runs after each such
  // edit, not just the first, so the layout is restored again each time.
  if (edits && reply.m_Reply.m_Status == 0 && reply.m_Reply.m_Result == cscore::tDispatchValue(0)) FinishStartup();
  return reply;
}

void CVARNUApp::EndIfUnused() {
  // Quitting needs an automation start, a server without a client and a document in editing mode
  // None. If the client leaves during an edit, the process stays until OnRemoteEditEnded asks
  // again.
  if (m_StartedAsEditor || !m_Server || m_Server->HasClient()) return;
  if (m_Document && m_Document->GetEditingMode() != CVARNUDoc::tEditingMode::None) return;
  QCoreApplication::quit();
}

void CVARNUApp::OnRemoteEditEnded() {
  EndIfUnused();
}

void CVARNUApp::FinishStartup() {
  if (!m_Frame) return;
  if (const auto& font = GetAppManager().GetDisplayFont()) {
    // The font is set on the child widgets that exist at this moment; ones created later are not
    // reached by this loop.
    for (QWidget* child : m_Frame->findChildren<QWidget*>()) child->setFont(*font);
  }
  m_Frame->setAcceptDrops(true);
  m_Frame->RestoreLayout();
  if (GetAppManager().GetResourceDirectory().isEmpty()) m_Frame->PostCommand(kOptionsCommand);
}

void CVARNUApp::OnAppAbout() {
  CAboutDlg about(m_Document.get(), m_Frame.get());
  (void)about.DoModal();  // the screen keeps or drops its own work either way
}

void CVARNUApp::OnToolsOptions() {
  CToolsOptionsSheet options(m_Frame.get());
  (void)options.DoModal();  // the screen keeps or drops its own work either way
}

int RunManager(int argc, char** argv) {
  // Declared before the manager so that it exists before any widget and is destroyed after the
  // last one. The mid(1) below drops the program's own name from the arguments.
  const QApplication qt(argc, argv);
  CVARNUApp manager(QApplication::arguments().mid(1));
  return manager.Run();
}

}  // namespace csmanager
