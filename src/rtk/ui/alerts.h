#pragma once

#include <vector>

#include "framework/ui/controls/info_bar_control.h"
#include "framework/ui/dialog_shared.h"
#include "framework/ui/easy_tab.h"
#include "rtk/namespace.h"
#include "rtk/records/alerts.h"

// The alerts that a receiver sends by its own modem: the level, the contacts and the mail account. Contacts and the
// account reach the receiver the moment their dialog is confirmed; only the level waits for the settings' OK.
namespace rtk {

class CRtkReceiver;
class CSettingsDlg;

/// The receiver's contacts, one row each with its kind, address and what it is sent, and a row that adds one.
class CContactsControl : public CInfoBarControl {
 public:
  CContactsControl(Window& parent, const QString& receiverName);

  /// Reads the contacts from the receiver and rebuilds the rows.
  void Refresh();
  [[nodiscard]] const std::vector<CAlertsContact>& GetContacts() const { return m_contacts; }

 protected:
  void OnBarNotify(CInfoBar& bar, int command) override;

 private:
  [[nodiscard]] CRtkReceiver* Receiver() const;
  [[nodiscard]] std::unique_ptr<CInfoBar> MakeRow(const CAlertsContact& contact);
  [[nodiscard]] CAlertsContact* FindContact(const CInfoBar& bar);
  void ShowMenu(CInfoBar& bar);
  void Edit(CInfoBar& bar);
  void Test(const CAlertsContact& contact);
  void Delete(CInfoBar& bar);
  void Add();

  QString m_name;
  std::vector<CAlertsContact> m_contacts;
};

/// One contact: its kind (set once), its address and whether it is sent alerts and anti-theft alarms.
class CEditAlertsContact : public CDialogCEShared {
 public:
  /// A new contact.
  CEditAlertsContact(CRtkReceiver& receiver, Window* parent);
  CEditAlertsContact(CRtkReceiver& receiver, const CAlertsContact& contact, Window* parent);

  [[nodiscard]] const CAlertsContact& GetContact() const { return m_contact; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void ShowType();

  CRtkReceiver& m_receiver;
  CAlertsContact m_contact;
  bool m_new;
  int m_type = 0;
};

/// The account from which the receiver sends its mail.
class CEmailSettingsDialog : public CDialogCEShared {
 public:
  CEmailSettingsDialog(CRtkReceiver& receiver, Window* parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;

 private:
  CRtkReceiver& m_receiver;
  CEmailSettings m_settings;
};

/// The settings page of the receiver's alerts.
class CSettingsAlerts : public CEasyTabPage {
 public:
  CSettingsAlerts(const QString& receiverName, CSettingsDlg& dialog);

  /// Stores the alert level; false keeps the page.
  [[nodiscard]] bool Apply();
  void OnActivate(bool active) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  [[nodiscard]] CRtkReceiver* Receiver() const;

  QString m_name;
  int m_level = 0;
  CContactsControl m_contacts;
};

}  // namespace rtk
