#pragma once

#include "framework/ui/dialog_shared.h"
#include "rtk/namespace.h"

namespace rtk {

class CRtkReceiver;

/// The channel of a Caldris radio, from the list of channels that the radio gives, read from it and written back.
class CCaldrisRadioSettingsDlg : public CDialogCEShared {
 public:
  CCaldrisRadioSettingsDlg(CRtkReceiver* receiver, bool connected, Window* parent = nullptr);

 protected:
  /// With the sensitivity of a Seacliff radio inside a Caldris receiver.
  CCaldrisRadioSettingsDlg(DialogId layout, CRtkReceiver* receiver, bool connected, Window* parent, bool sensitivity);
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;

 private:
  void ReadRadio();
  void ProgramRadio();
  void ShowCurrent();

  CRtkReceiver* m_receiver;
  bool m_connected;
  bool m_hasSensitivity;
  int m_channel = 1;
  int m_sensitivity = 0;
  bool m_failed = false;
};

/// The channel and sensitivity of a Seacliff radio inside a Caldris receiver.
class CCaldrisSeacliffRadioSettingsDlg : public CCaldrisRadioSettingsDlg {
 public:
  CCaldrisSeacliffRadioSettingsDlg(CRtkReceiver* receiver, bool connected, Window* parent = nullptr);
};

}  // namespace rtk
