#pragma once

#include "framework/ui/easy_tab.h"
#include "rtk/namespace.h"
#include "rtk/receiver_error.h"

namespace rtk {

class CRtkReceiver;
class CSettingsDlg;

/// The receiver's two reset commands and a button that turns it off. Each acts at once, after the surveyor agrees.
class CSettingsReset : public CEasyTabPage {
 public:
  CSettingsReset(const QString& receiverName, CSettingsDlg& dialog);

 private:
  struct ResetCommand;

  [[nodiscard]] CRtkReceiver* Receiver() const;
  void Reset(const ResetCommand& command);
  void TurnReceiverOff();

  QString m_name;
  CSettingsDlg& m_dialog;
};

}  // namespace rtk
