#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "framework/ui/dialog_result.h"

namespace framework {
class CDialogCE;
}

namespace corvane {

class CNewTrssPoint;

/// How one shot is taken by `CCorvaneApp::TakeShotCore`.
struct ShotOptions {
  CNewTrssPoint* point = nullptr;        ///< Its point prompt runs while the instrument measures.
  CDialogCE* callerDialog = nullptr;     ///< Runs modally while the instrument measures.
  DialogResult* callerResult = nullptr;  ///< Receives the caller dialog's result.
  bool showErrors = true;
  bool noRemote = false;
  bool variant = false;  ///< The second kind of measuring progress.
  bool remoteOption = true;
  QString pointName;
};

}  // namespace corvane
