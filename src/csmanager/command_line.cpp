/*
 * Sorts the program's words into switches and plain words and keeps the outcome in the object's
 * public fields. ParseCommandLine takes off the lead character of a switch and hands each word to
 * ParseParam, which picks out the manager's own switches and leaves the rest to
 * ParseFrameworkParam.
 */
#include "csmanager/command_line.h"

namespace csmanager {
namespace {

constexpr QLatin1StringView kSetup{"SETUP"};
constexpr QLatin1StringView kUpgrade{"UPGRADE"};
constexpr QLatin1StringView kData{"DATA="};
constexpr QLatin1StringView kEmbedding{"Embedding"};
constexpr QLatin1StringView kAutomation{"Automation"};

bool IsWord(const QString& word, QLatin1StringView expected) {
  return word.compare(expected, Qt::CaseInsensitive) == 0;
}

}  // namespace

void CVarnuCommandLineInfo::ParseParam(const QString& word, bool isSwitch, bool /*isLast*/) {
  if (isSwitch && IsWord(word, kSetup)) {
    m_Setup = true;
  } else if (isSwitch && word.startsWith(kData, Qt::CaseInsensitive)) {
    // The folder keeps its case; "DATA=" with nothing after it leaves the field empty, as without
    // the switch.
    m_DataDirectory = word.mid(kData.size());
  } else if (isSwitch && IsWord(word, kUpgrade)) {
    m_Upgrade = true;
  } else {
    ParseFrameworkParam(word, isSwitch);
  }
}

void CVarnuCommandLineInfo::ParseFrameworkParam(const QString& word, bool isSwitch) {
  if (isSwitch) {
    // Printing, DDE and unregistering have no meaning here; only the automation start is told apart.
    if (IsWord(word, kEmbedding)) m_RunEmbedded = true;
    if (IsWord(word, kAutomation)) m_RunAutomated = true;
    // An unknown switch ends here without a message, so it is never taken for the file name.
    return;
  }
  // The first plain word wins; later ones are ignored.
  if (m_FileName.isEmpty()) {
    m_FileName = word;
    m_ShellCommand = tShellCommand::FileOpen;
  }
}

bool CVarnuCommandLineInfo::IsSwitch(const QString& word) {
  // A lone "-" or "/" is a plain word. "/DATA=/srv/cs" is a switch, since only "DATA" is searched
  // for "/".
  if (word.size() < 2) return false;
  if (word.front() == '-') return true;
  // A path of this system begins with "/" too: a switch has no other "/" before its "=".
  return word.front() == '/' && !word.section('=', 0, 0).mid(1).contains('/');
}

void CVarnuCommandLineInfo::ParseCommandLine(const QStringList& words) {
  for (qsizetype index = 0; index < words.size(); ++index) {
    const QString& word = words[index];
    const bool isSwitch = IsSwitch(word);
    ParseParam(isSwitch ? word.mid(1) : word, isSwitch, index + 1 == words.size());
  }
}

}  // namespace csmanager
