#pragma once

#include "corvane/namespace.h"
#include "framework/ui/easy_tab.h"

namespace corvane {

/// The base of the tab pages of the GNSS status dialog. Each page keeps its own live updates, which run while it is
/// not covered, and gives up the receiver in the one way that the measuring screens do.
class CGpsStatusPage : public CEasyTabPage {
 public:
  explicit CGpsStatusPage(DialogId layout, Window* owner = nullptr);

  bool Pause(bool pause);
  /// Each page starts and stops its own updates.
  void StartUpdates() override = 0;
  void StopUpdates() override = 0;

  /// Stops the updates, says why when asked, closes the receiver's port and cancels the status dialog.
  virtual void CloseOnReceiverError(bool showMessage, TextId message);
};

}  // namespace corvane
