#include "corvane/gnss/ui/survey/gps_status_page.h"

#include "framework/ui/dialog.h"
#include "framework/ui/message_box.h"
#include "rtk/rtk.h"

namespace corvane {

CGpsStatusPage::CGpsStatusPage(DialogId layout, Window* owner) : CEasyTabPage(layout, owner) {}

bool CGpsStatusPage::Pause(bool pause) {
  if (pause) {
    StopUpdates();
  } else {
    StartUpdates();
  }
  return true;
}

void CGpsStatusPage::CloseOnReceiverError(bool showMessage, TextId message) {
  StopUpdates();
  if (showMessage) MessageBoxById(message);
  rtkCloseCom(rtkGetInstrument({}));
  if (auto* dialog = dynamic_cast<CDialogCE*>(GetScreen())) dialog->CloseDialog(DialogResult::Cancel);
}

}  // namespace corvane
