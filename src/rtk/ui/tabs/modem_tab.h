#pragma once

#include "framework/ui/easy_tab.h"
#include "rtk/namespace.h"
#include "rtk/ui/modem_page.h"

namespace rtk {

class CRtkDataModem;
class CRtkReceiver;

/// A settings tab of one kind of data link, hosted by a page that says which link it works on. Shown, it reads
/// what it shows afresh; at OK the host asks it to validate and then to apply.
class CGpsModemTabBase : public CEasyTabPage {
 public:
  CGpsModemTabBase(DialogId layout, const QString& receiverName, CSettingsModemBase& host);

  /// False keeps the settings dialog open.
  [[nodiscard]] virtual bool Validate() { return true; }
  /// Writes the tab's entries to the link; other than 0 makes the host's save fail.
  [[nodiscard]] virtual int Apply() { return 0; }
  /// The settings dialog's window exists.
  virtual void OnDialogCreated() {}

 protected:
  [[nodiscard]] CRtkReceiver* Receiver() const;
  [[nodiscard]] CSettingsModemBase& Host() const { return m_host; }
  /// Tells that the receiver is not registered; true when there is one.
  [[nodiscard]] bool HaveReceiver() const;

  /// The receiver port, baud rate and parity of the link, in controls 1130, 1205 and 1004.
  void ShowPortSettings(bool portButtonByCapability = false);
  /// Lets the surveyor choose the port, baud rate and parity of a type of link.
  void ChoosePortSettings(int type);
  /// The link's channel and sensitivity in controls 1009 and 1010.
  void ShowChannelAndSensitivity();

 private:
  QString m_name;
  CSettingsModemBase& m_host;
};

}  // namespace rtk
