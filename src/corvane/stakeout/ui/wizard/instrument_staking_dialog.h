#pragma once

#include "corvane/robotic/ui/smart_targets_row.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// Hands one design point to a total station that shows the stakeout itself: shows the values to set out from the
/// station, sends them, and ends with OK when the surveyor is ready to measure.
class CInstrumentStakingDlg : public CDialogCE {
 public:
  explicit CInstrumentStakingDlg(const CLocation& design, Window* owner = nullptr);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void OnAccept();
  void OnResend();
  void Send();
  void FillTexts();

  CCompoundSmartTargetsCtrl m_targetRow;
  QString m_setupText;
  QString m_designLine;
  QString m_setOutLine;
  CLocation m_designLocation;
  double m_targetHeightAtSend = kUnset;
};

}  // namespace corvane
