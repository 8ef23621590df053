#pragma once

#include <map>
#include <vector>

#include "rtk/namespace.h"
#include "rtk/records/survey_settings.h"
#include "rtk/ui/modem_page.h"

namespace rtk {

class CSettingsDlg;

/// The receiver's second correction link, which takes over when the first fails: its setup type, its data link and
/// that link's settings tab. Only a rover has one.
class CSettingsBackupRtk : public CSettingsModemBase {
 public:
  CSettingsBackupRtk(const QString& receiverName, bool wizard, CSettingsDlg& dialog);
  ~CSettingsBackupRtk() override;

  [[nodiscard]] bool Apply();
  /// Puts back the backup link the receiver had and the settings of its links.
  void RestoreOnCancel();

  [[nodiscard]] bool IsReceiverConnected() const override;
  [[nodiscard]] int GetSurveyMode() const override;
  [[nodiscard]] int GetModemType() const override { return m_modemType; }
  rtkReceiverError ActivateModemType(int type) override;
  [[nodiscard]] CRtkDataModem* GetModem() const override;
  bool LoadModemPortSettings() override { return true; }
  void ReselectModem() override { UpdatePage(); }

  void OnActivate(bool active) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  [[nodiscard]] CRtkReceiver* Receiver() const;
  void FillModemList();
  void UpdatePage();
  void ChooseModem();
  void ShowTabOf(int type);

  QString m_name;
  CSettingsDlg& m_dialog;
  CSurveySettingsBlock m_block;
  int m_setupType = -1;
  int m_modemType = -1;
  int m_initialModemType = -1;
  std::map<QString, QString> m_snapshot;
  CEasyTab m_tabs{TabPresentation::Invisible};
  std::vector<HostedModemTab> m_hosted;
  std::map<int, CGpsModemTabBase*> m_tabOfType;
};

}  // namespace rtk
