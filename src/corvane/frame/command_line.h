#pragma once

#include <QStringList>

#include "corvane/namespace.h"

namespace corvane {

/// What the program was started with: `corvane [-cleanrun] [job file]`.
struct CCorvaneCommandLine {
  /// Without the program's own name.
  explicit CCorvaneCommandLine(const QStringList& parameters) {
    bool lastWasSwitch = true;
    for (const QString& parameter : parameters) lastWasSwitch = ParseParam(parameter, lastWasSwitch);
  }

  bool cleanRun = false;  ///< Forget all settings first.
  QString fileName;

 private:
  /// True for a switch. Words that follow one another are a path with blanks that was given without quotes.
  bool ParseParam(const QString& parameter, bool lastWasSwitch) {
    const bool isCleanRun =
        QStringList{"-cleanrun", "--cleanrun", "/cleanrun"}.contains(parameter, Qt::CaseInsensitive);
    cleanRun |= isCleanRun;
    if (isCleanRun || (parameter.startsWith('-') && parameter.size() > 1)) return true;
    fileName = lastWasSwitch ? parameter : fileName + ' ' + parameter;
    return false;
  }
};

}  // namespace corvane
