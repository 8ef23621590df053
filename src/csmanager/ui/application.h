#pragma once

#include <memory>

#include <QStringList>

#include "cscore/document/editor_link.h"
#include "csmanager/command_line.h"
#include "framework/ui/application_base.h"

namespace csmanager {

class CAutomationServer;
class CMainFrame;
class CManagerPrompts;
class CVARNUDoc2;

/// The manager program: its start from the command line to the window with a database loaded, the setup and
/// upgrade runs that write a file and end, the registration of its automation class, and the About and Options
/// commands. One per process.
class CVARNUApp : public framework::CWinAppCE {
 public:
  /// The exit codes of a DATA= switch that names no folder.
  static constexpr int kNoSuchDirectory = 2;
  static constexpr int kNotADirectory = 20;

  explicit CVARNUApp(QStringList arguments);
  ~CVARNUApp() override;

  [[nodiscard]] bool InitInstance() override;
  /// The code that a DATA= switch stored, or else the one the message loop ended with.
  int ExitInstance() override;
  /// The whole run: the start, the message loop when the start succeeded, and the exit. The process's exit code.
  int Run();
  /// DATA=, SETUP and UPGRADE, then a new document or the named file. False ends the program.
  bool ProcessShellCommand(const CVarnuCommandLineInfo& info);
  /// What follows the window's appearance: its layout, and the Options sheet when no resource directory is set.
  void FinishStartup();

  bool IsUpgradeMode() const { return m_UpgradeMode; }
  bool IsStartedAsEditor() const { return m_StartedAsEditor; }
  int GetExitCode() const { return m_ExitCode; }
  CVARNUDoc2* GetDocument() const { return m_Document.get(); }
  CMainFrame* GetMainFrame() const { return m_Frame.get(); }
  CManagerPrompts& GetPrompts() const { return *m_Prompts; }

  /// A remote edit has ended with the window out of sight; a process that serves nobody then ends.
  void OnRemoteEditEnded();

  /// The About box and the Options sheet, over the main window.
  void OnAppAbout();
  void OnToolsOptions();

 protected:
  [[nodiscard]] std::optional<ResourceModule> GetResourceModuleName() const override {
    return ResourceModule::CsManager;
  }

 private:
  bool ApplyDataDirectory(const QString& directory);
  bool RunSetup(const CVarnuCommandLineInfo& info);
  bool RunUpgrade(const CVarnuCommandLineInfo& info);
  bool OpenOrCreate(const CVarnuCommandLineInfo& info);
  void CreateEditor();
  /// An automation start: the editor with its window hidden, serving the program that started it.
  bool ServeAutomation();
  cscore::tEditorReply HandleAutomationCall(const cscore::tEditorRequest& request);
  /// A process of an automation start lives while its client holds it or the surveyor edits for it.
  void EndIfUnused();

  QStringList m_Arguments;
  bool m_UpgradeMode = false;
  bool m_StartedAsEditor = false;
  int m_ExitCode = 0;
  int m_LoopResult = 0;
  std::unique_ptr<CManagerPrompts> m_Prompts;
  std::unique_ptr<CVARNUDoc2> m_Document;
  std::unique_ptr<CMainFrame> m_Frame;
  std::unique_ptr<CAutomationServer> m_Server;
};

}  // namespace csmanager
