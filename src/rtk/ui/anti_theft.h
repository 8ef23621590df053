#pragma once

#include "framework/ui/dialog_shared.h"
#include "framework/ui/easy_tab.h"
#include "rtk/namespace.h"

// The receiver's anti-theft and password protection: the settings page and the dialogs that switch, release and
// change them. Every command acts on the receiver at once; nothing waits for the settings dialog's OK but the
// automatic switch-on.
namespace rtk {

class CRtkReceiver;
class CSettingsDlg;

/// Switches the active receiver's anti-theft protection on or off, or releases its alarm with the password.
class CAntiTheftDialog : public CDialogCEShared {
 public:
  enum class Mode { SwitchOn = 0, SwitchOff = 1, ReleaseAlarm = 2 };

  /// `hideSettings` leaves out the button that opens the receiver's alert and anti-theft settings.
  CAntiTheftDialog(Mode mode, bool hideSettings, Window* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void Confirm();
  void OpenSettings();
  void ShowPassword();

  CRtkReceiver* m_receiver;
  Mode m_mode;
  bool m_hideSettings;
  QString m_password;
};

/// A new anti-theft password, typed twice: 6 to 64 letters and digits.
class CChangeAntiTheftPasswordDialog : public CDialogCEShared {
 public:
  explicit CChangeAntiTheftPasswordDialog(CRtkReceiver& receiver, Window* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  CRtkReceiver& m_receiver;
  QString m_password;
  QString m_repeated;
};

/// Arms, disarms or unlocks the receiver's password protection with the anti-theft password.
class CPasswordProtectionDialog : public CDialogCEShared {
 public:
  explicit CPasswordProtectionDialog(CRtkReceiver& receiver, Window* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void Confirm();

  CRtkReceiver& m_receiver;
  int m_state = -1;
  QString m_password;
};

/// The settings page of the receiver's protection.
class CSettingsAntiTheft : public CEasyTabPage {
 public:
  CSettingsAntiTheft(const QString& receiverName, CSettingsDlg& dialog);

  /// Stores the automatic switch-on.
  [[nodiscard]] bool Apply();
  void OnActivate(bool active) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  [[nodiscard]] CRtkReceiver* Receiver() const;
  void Refresh();
  void ChangePassword();
  void SwitchProtection();
  void ChangePasswordProtection();
  void TestAlarm();

  QString m_name;
  CSettingsDlg& m_dialog;
  bool m_automatic = false;
  bool m_on = true;
  int m_protectionState = -1;
};

/// A valid anti-theft password: 6 to 64 letters A to Z and digits; else the text of what is wrong.
[[nodiscard]] std::optional<QString> CheckAntiTheftPassword(const QString& password);

}  // namespace rtk
