#pragma once

#include <optional>

#include <QString>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/document/job_handle.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/routines/ui/solution_input.h"
#include "corvane/setup/rep_set.h"
#include "corvane/setup/smart_target.h"

namespace corvane {

/// The mean of the sets that count for one component, and the set that lies furthest from it.
struct RepetitionComponent {
  double mean = 0;
  int count = 0;
  double worstResidual = 0;
  std::optional<std::size_t> worst;  ///< Known from three sets on, and only when some set differs from the mean.
};

/// The means of the kept sets of a repetition, by component. Directions are averaged across north.
struct RepetitionStatistics {
  RepetitionComponent horizontal;
  RepetitionComponent zenith;
  RepetitionComponent distance;

  [[nodiscard]] static RepetitionStatistics Of(const CRepSetList& sets);
  /// By how much the set differs from the mean of the component.
  [[nodiscard]] double ResidualOf(const CRepSet& set, RepetitionFlag component) const;
  [[nodiscard]] bool IsComplete() const { return horizontal.count > 0 && zenith.count > 0 && distance.count > 0; }
};

/// One foresight measured in sets, all three components or one at a time. The surveyor sees each component's mean with
/// its largest residual, drops bad sets or bad components, and stores the point from the mean of what remains, as a
/// sideshot or as the next traverse station.
class CRepetitionShots : public CSolutionInput {
 public:
  CRepetitionShots(const JobHandle& job, const QString& pointName);
  ~CRepetitionShots() override;

  [[nodiscard]] QString GetTitle() const override;
  [[nodiscard]] PagePlace<CPreviewMapCtrl> GetOwnMapCtrl() override { return PagePlace<CPreviewMapCtrl>::Tab(); }
  [[nodiscard]] bool QueryCancel() override;
  bool CanCloseAll(bool opening) override;

  void RefreshStatistics();
  /// Stores the point from the kept sets; with `traverse` as the next station. False, with the sets kept, when the
  /// surveyor cancels or the store fails.
  [[nodiscard]] bool StorePoint(bool traverse);
  [[nodiscard]] DialogResult AskExcludeSet(const CRepSet& set);
  void ClearSets();
  /// Passes when the sets need not be measured by hand, or the surveyor agrees to measure them so.
  [[nodiscard]] bool CheckAutomaticRepetition();
  void StoreNewSets();
  /// False, with the sets cleared and the surveyor told, when the setup has changed since the first set.
  [[nodiscard]] bool IsSetupUnchanged();

  [[nodiscard]] const CRepSetList& GetSets() const { return m_sets; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  void OnMeasure(RepetitionFlags components);
  void OnDropWorst(RepetitionFlag component);
  void OnStore(bool traverse);
  void MoveSetupTo(const QString& pointName);
  void OnStationSetup();
  void OnSettings();
  void RememberSetupAndTarget();
  [[nodiscard]] bool IsTargetUnchanged() const;
  void RedrawTraverse();

  JobHandle m_job;
  int m_setCount;
  QString m_pointName;
  ExistingPointAction m_pointDecision = ExistingPointAction::None;
  CRepSetList m_sets;
  RepetitionStatistics m_statistics;
  std::optional<CSmartTarget> m_rememberedTarget;
  CDbId m_rememberedSetup;
  bool m_validateName = true;
  QString m_setupText;
  CCompoundForesightControl m_pointRow;
  CCompoundSmartTargetsCtrl m_targetRow;
};

}  // namespace corvane
