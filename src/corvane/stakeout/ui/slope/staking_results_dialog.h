#pragma once

#include "corvane/setup/results/ui/result_list.h"
#include "framework/ui/dialog.h"

namespace corvane {

class COffsetStakingWizardBaseClass;
class CStakeRoadWizard;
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
  /// The cut or fill to every point of the road's templates at the station.
  virtual void AddTemplateCutFillLines();
  /// The cut or fill to the edges, curb backs and line point of an offset section.
  virtual void AddOffsetCutFillLines();
  [[nodiscard]] virtual bool IsRoadStake() const;

  /// The staked elevation less a reference elevation, labelled cut or fill; nothing when the difference is unset.
  void AddCutFillLine(const QString& label, double difference);

  CResultListControl m_resultList;

 private:
  void AddOffsetSummaryLines(const COffsetStakingWizardBaseClass& wizard);
  void AddRoadSummaryLines(const CStakeRoadWizard& wizard);
  /// A horizontal offset and a vertical offset, each when it is on and at least a millimetre.
  void AddOffsetLines(const QString& horizontalLabel, bool horizontalOn, double horizontal, bool verticalOn,
                      double vertical);
};

}  // namespace corvane

namespace corvane {

/// The results of a slope stake: the side and the slopes, the design and staked stations and elevations, and the
/// rod against the hinge, the line, and on a line's section the edge and the curb back, or on a road every point of
/// the staked side's template.
class CSlopeStakingResultsDlg : public CStakingResultsDlg {
 public:
  explicit CSlopeStakingResultsDlg(Window* owner = nullptr);

 protected:
  void AddSummaryLines() override;
  void AddTemplateCutFillLines() override;
  void AddOffsetCutFillLines() override;
  [[nodiscard]] bool IsRoadStake() const override;

 private:
  /// A heading, the horizontal distance from a reference and the rod's cut or fill against it.
  void AddReferenceLines(TextId heading, double distance, double height);
};

/// After a stored point: the results of an offset or road stake, when the wizard and the surveyor's setting want them.
void ShowStakingResultsAfterStore(CStakeWizardBaseClass& wizard, Window* owner);

}  // namespace corvane
