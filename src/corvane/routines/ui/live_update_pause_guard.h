#pragma once

#include "corvane/namespace.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Pauses a dialog's live updates for as long as it lives, and starts them again unless they already run by then.
class CLiveUpdatePauseGuard {
 public:
  explicit CLiveUpdatePauseGuard(CDialogCE* dialog) : m_dialog(dialog) {
    if (!m_dialog || !m_dialog->IsUpdating()) return;
    m_dialog->StopUpdates();
    m_stopped = true;
  }
  CLiveUpdatePauseGuard(const CLiveUpdatePauseGuard&) = delete;
  CLiveUpdatePauseGuard& operator=(const CLiveUpdatePauseGuard&) = delete;
  ~CLiveUpdatePauseGuard() {
    if (m_stopped && !m_dialog->IsUpdating()) m_dialog->StartUpdates();
  }

 private:
  CDialogCE* m_dialog;
  bool m_stopped = false;
};

}  // namespace corvane
