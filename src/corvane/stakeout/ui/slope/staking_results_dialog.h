#pragma once

#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CStakeWizardBaseClass;

/// A read-only summary of what a stake wizard staked: the design and the staked elevations and the cut or fill to
/// each design reference. Subclasses list the values of their own routines.
class CStakingResultsDlg : public CDialogCE {
 public:
  explicit CStakingResultsDlg(Window* owner = nullptr);

  /// Borrowed; the dialog closes at once without one.
  CStakeWizardBaseClass* m_pResultSource = nullptr;
  TextId m_nTitleId{3996};

  [[nodiscard]] CResultListControl& GetResultList() { return m_resultList; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

  virtual void AddSummaryLines();
  virtual void AddTemplateCutFillLines() {}
  virtual void AddOffsetCutFillLines() {}
  [[nodiscard]] virtual bool IsRoadStake() const;

  /// The staked elevation less a reference elevation, labelled cut or fill; nothing when the difference is unset.
  void AddCutFillLine(const QString& label, double difference);

  CResultListControl m_resultList;
};

}  // namespace corvane
