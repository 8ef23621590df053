#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "framework/ui/dialog_result.h"

namespace framework {
class CDialogCE;
}

namespace corvane {

class CNewTrssPoint;

/// Hands the distance meter to its switch-off timer when it leaves its scope, once it has been armed.
class AutoStopEdmByDestruct {
 public:
  AutoStopEdmByDestruct() = default;
  AutoStopEdmByDestruct(const AutoStopEdmByDestruct&) = delete;
  AutoStopEdmByDestruct& operator=(const AutoStopEdmByDestruct&) = delete;
  ~AutoStopEdmByDestruct();

  void Arm() { ++m_armed; }

 private:
  int m_armed = 0;
};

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
  /// The title of the remote control, which measures the shot of a robotic instrument operated from the target.
  QString caption;
};

}  // namespace corvane
