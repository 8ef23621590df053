#pragma once

#include <QString>
#include <QStringList>

#include "csmanager/namespace.h"

namespace csmanager {

/// What the manager's command line asks for. Besides a file name and the words of an automation start, the manager
/// knows three switches, introduced by "/" or "-": SETUP writes a new database to the file and ends; UPGRADE upgrades
/// the file and ends; DATA=<folder> makes the folder the resource directory first.
class CVarnuCommandLineInfo {
 public:
  enum class tShellCommand { FileNew, FileOpen };

  /// One word of the command line; a switch comes without its "/" or "-".
  void ParseParam(const QString& word, bool isSwitch, bool isLast);
  /// Every word in order, as the program gets them after its own name.
  void ParseCommandLine(const QStringList& words);
  /// "-" begins a switch; so does "/", unless the word is a path such as "/data/Europe.zcf".
  static bool IsSwitch(const QString& word);

  bool m_Setup = false;
  bool m_Upgrade = false;
  QString m_DataDirectory;
  tShellCommand m_ShellCommand = tShellCommand::FileNew;
  QString m_FileName;
  /// Started by the automation system rather than by the surveyor.
  bool m_RunEmbedded = false;
  bool m_RunAutomated = false;

 private:
  void ParseFrameworkParam(const QString& word, bool isSwitch);
};

}  // namespace csmanager
