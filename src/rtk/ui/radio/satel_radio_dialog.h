#pragma once

#include "framework/ui/dialog_shared.h"
#include "rtk/namespace.h"

namespace rtk {

class CRtkReceiver;
class CSatelModem;

/// The frequency of a Satel radio, programmed through the receiver during a radio session.
class CSatelRadioSettingsDlg : public CDialogCEShared {
 public:
  CSatelRadioSettingsDlg(CRtkReceiver* receiver, bool connected, Window* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;
  void OnCancel() override;

 private:
  [[nodiscard]] CSatelModem* Modem() const;
  [[nodiscard]] bool Program();
  void ShowRadio();

  CRtkReceiver* m_receiver;
  bool m_connected;
  bool m_failed = false;
  bool m_inSession = false;
  QString m_frequency;
  QString m_current;
};

}  // namespace rtk
