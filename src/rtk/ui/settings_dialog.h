#pragma once

#include <memory>

#include "framework/ui/dialog_shared.h"
#include "framework/ui/easy_tab.h"
#include "rtk/namespace.h"
#include "rtk/rtk.h"
#include "rtk/ui/alerts.h"
#include "rtk/ui/anti_theft.h"
#include "rtk/ui/backup_page.h"
#include "rtk/ui/general_page.h"
#include "rtk/ui/modem_page.h"
#include "rtk/ui/reset_page.h"
#include "rtk/ui/survey_page.h"

namespace rtk {

class CRtkReceiver;
class ReceiverEventClaim;

/// Whether a receiver's settings screens can talk to it.
enum class ConnectionCheck { Connected, Offline, Leave };

/// Opens the receiver's port and reads its identity. When that fails, the surveyor chooses between going on
/// without the receiver and leaving; the choice to leave is told why first, unless the receiver says nothing then.
[[nodiscard]] ConnectionCheck CheckReceiverConnection(CRtkReceiver* receiver);
/// Writes the receivers' settings file at a dialog's OK; when it cannot be written, tells the surveyor and is false,
/// so that the dialog stays open.
[[nodiscard]] bool StoreReceiverSettings();

/// The settings of one registered receiver, a page for each kind: its survey set-up, its data link, its own
/// options, its reset commands and, where the receiver has them, its alerts, its protection and its backup link.
/// Every page is read and checked at OK, and the pages are applied in a fixed order that stops at the first that
/// fails. The receiver is looked up by name whenever it is needed. Runs on the program's thread.
class CSettingsDlg : public CDialogCEShared {
 public:
  CSettingsDlg(const QString& receiverName, bool wizard, UserSettingsPage page, Window* parent = nullptr);
  ~CSettingsDlg() override;

  /// Checks the connection first; Cancel without showing anything when the surveyor chooses to leave.
  DialogResult DoModal() override;

  /// Only the alerts and anti-theft pages; set before the run.
  void SetRestricted(bool restricted) { m_restricted = restricted; }
  [[nodiscard]] bool IsRestricted() const { return m_restricted; }
  [[nodiscard]] bool IsConnected() const { return m_connected; }
  [[nodiscard]] bool IsWizard() const { return m_wizard; }
  /// Whether anything was changed while the dialog was open, also when it ended with Cancel.
  [[nodiscard]] bool HasChanged() const { return m_changed; }
  void MarkChanged() { m_changed = true; }

  /// The setup type that the survey page has chosen.
  [[nodiscard]] int GetSurveyType() const { return m_surveyType; }
  /// Lets the modem page offer the data links of a new setup type.
  void SetSurveyType(int type);
  [[nodiscard]] CRtkReceiver* GetReceiver() const;
  [[nodiscard]] const QString& GetReceiverName() const { return m_name; }
  /// Turns a page to the front, if the dialog has it.
  void SelectPage(const CEasyTabPage& page) { m_tabs.SelectPage(page); }
  /// Ends the dialog with Cancel, as after a reset that restarts the receiver.
  void EndWithCancel() { EndDialog(DialogResult::Cancel); }

  [[nodiscard]] unsigned GetHelpId() const override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;

 private:
  void AddPages();
  void SelectInitialPage();
  [[nodiscard]] bool Has(rtkReceiverCaps capability) const;
  [[nodiscard]] bool DetectChanges() const;
  [[nodiscard]] bool ApplyPages();

  QString m_name;
  bool m_wizard;
  UserSettingsPage m_initialPage;
  bool m_connected = false;
  bool m_changed = false;
  bool m_restricted = false;
  int m_surveyType = -1;
  std::array<int, CSettingsGeneral::kRowCount> m_generalValues{};
  std::unique_ptr<ReceiverEventClaim> m_eventClaim;

  CEasyTab m_tabs;
  CSettingsSurvey m_survey;
  CSettingsModem m_modem;
  CSettingsGeneral m_general;
  CSettingsReset m_reset;
  CSettingsAlerts m_alerts;
  CSettingsAntiTheft m_antiTheft;
  CSettingsBackupRtk m_backup;
};

}  // namespace rtk
