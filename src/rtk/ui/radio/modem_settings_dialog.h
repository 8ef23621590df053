#pragma once

#include "framework/ui/controls/field_list.h"
#include "framework/ui/dialog_shared.h"
#include "rtk/namespace.h"

namespace rtk {

class CRtkDataModem;
class CRtkReceiver;

/// The rows of a link's options: a choice for each option it supports, and its radio's serial settings.
class CModemSettingsFields : public CDynamicPositionCtrlsListCtrl {
 public:
  explicit CModemSettingsFields(Window* parent = nullptr);

  /// The options of the link, with the text of the radio's serial settings; false, after telling why, when a choice
  /// list cannot be had.
  [[nodiscard]] bool Fill(const CRtkDataModem& modem, const QString& serialSettings);
  void ResetFields() override {}
  /// Hands each chosen value and its text to the link; false at the first that it refuses.
  bool ApplyFields() override;
  void SetModem(CRtkDataModem* modem) { m_modem = modem; }

 private:
  CRtkDataModem* m_modem = nullptr;
};

/// A link's options, one choice each, built from what the current link offers; for every link that has its own
/// settings. Ends with "nothing shown" at once without a receiver, or when its radio cannot be read.
class CBaseclassModemSettingsDlg : public CDialogCEShared {
 public:
  static constexpr auto kNothingShown = DialogResult{3};

  CBaseclassModemSettingsDlg(CRtkReceiver* receiver, bool connected, Window* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;
  void OnOK() override;

 private:
  [[nodiscard]] QString ReadSerialSettings();

  CRtkReceiver* m_receiver;
  bool m_connected;
  bool m_failed = false;
  CModemSettingsFields m_fields;
};

/// The channel and sensitivity of a Seacliff radio, read from the radio through the receiver and written back.
class CSeacliffRadioSettingsDlg : public CDialogCEShared {
 public:
  CSeacliffRadioSettingsDlg(CRtkReceiver* receiver, bool connected, Window* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;

 private:
  void ReadRadio();
  void ProgramRadio();
  void ShowCurrent();

  CRtkReceiver* m_receiver;
  bool m_connected;
  int m_channel = 1;
  int m_sensitivity = 0;
  /// Offline the sensitivity shown is the program's own.
  bool m_sensitivityKnown = true;
  bool m_failed = false;
};

}  // namespace rtk
