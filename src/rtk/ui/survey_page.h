#pragma once

#include <vector>

#include "framework/ui/easy_tab.h"
#include "rtk/namespace.h"
#include "rtk/records/survey_settings.h"

namespace rtk {

class CRtkReceiver;
class CSettingsDlg;

/// The receiver's survey set-up: setup type, correction format, station index, elevation cut-off and, for a
/// correction-service rover, the service's datum; and a button that turns the receiver off.
class CSettingsSurvey : public CEasyTabPage {
 public:
  CSettingsSurvey(const QString& receiverName, bool wizard, CSettingsDlg& dialog);

  /// Stores what the page shows in the receiver; false keeps the page.
  [[nodiscard]] bool Apply();
  /// The setup type, format or station index differ from those the receiver had.
  [[nodiscard]] bool DiffersFromReceiver() const;
  [[nodiscard]] int GetSetupType() const { return m_setupType; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  [[nodiscard]] CRtkReceiver* Receiver() const;
  void FillLists();
  void UpdateControls();
  [[nodiscard]] bool UsesCorrectionFormat() const;
  [[nodiscard]] bool SupportsStationIndex() const;
  void TurnReceiverOff();

  QString m_name;
  bool m_wizard;
  CSettingsDlg& m_dialog;
  CSurveySettingsBlock m_block;
  int m_setupType = -1;
  int m_cutoff = -1;
  int m_format = 1;
  bool m_useStationIndex = false;
  int m_stationIndex = -1;
  int m_datum = -1;
  unsigned m_capabilities = 0;
  bool m_defaultCapabilities = false;
};

}  // namespace rtk
