#pragma once

#include <memory>

#include <QString>

#include "corvane/controls/rows/point_rows.h"
#include "corvane/features/ui/description_rows.h"
#include "corvane/robotic/ui/smart_targets_row.h"
#include "corvane/routines/ui/solution_input.h"
#include "corvane/setup/smart_target_store.h"
#include "instruments/shot_data.h"

namespace corvane {

class CRadialSideshots;
class CResultListControl;
class CSmartTarget;
struct CRadialSideshotSetList;
enum class AngleSetState;

/// One sideshot pointing of an angle-set run: a new point on face 1 of set 1, where the surveyor names it and chooses
/// its target, or a point of the run again on either face of any set, where both are fixed.
class CRadialSideshots_SS : public CSolutionInput {
 public:
  /// `face` is 0 or 1; `setNumber` counts from 1; `pointIndex` is the point's place in measuring order and
  /// `pointCount` the number of points of the run. `distanceMode` belongs to the run. `pointTarget` is the target the
  /// point is measured with; `targetUsed` receives the target of each measurement. `resultOverride`, when set to
  /// other than None, stands for the dialog's result.
  CRadialSideshots_SS(int face, CRadialSideshotSetList& sets, int setNumber, int pointIndex, int pointCount,
                      int& distanceMode, const QString& heading, const CSmartTarget& pointTarget,
                      CSmartTarget& targetUsed, AngleSetState& resultOverride, CRadialSideshots& routine);
  ~CRadialSideshots_SS() override;

  [[nodiscard]] QString GetTitle() const override;
  [[nodiscard]] PagePlace<CPreviewMapCtrl> GetOwnMapCtrl() override { return PagePlace<CPreviewMapCtrl>::Tab(); }
  [[nodiscard]] bool QueryCancel() override;

  /// Measures, reduces and stores one pointing into the list's last set. Then `raw` holds the pointing and `mean` the
  /// mean of the point's stored sets. False when the surveyor stopped, there is no stored set to average, or
  /// `compareTarget` is set and the target differs from the point's.
  [[nodiscard]] bool MeasurePointing(CShotData& raw, CShotData& mean, bool compareTarget);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDestroy() override;
  bool OnInstrumentMessage(Param code, Param value) override;

 private:
  [[nodiscard]] bool IsFace2() const { return m_face == 1; }
  [[nodiscard]] bool IsNewPoint() const { return !IsFace2() && m_setNumber == 1; }
  [[nodiscard]] bool IsLastPoint() const { return m_pointCount == m_pointIndex + 1; }
  [[nodiscard]] bool EndsTheFace() const;
  [[nodiscard]] int ShotFlags() const;
  void ShowDistanceModeChoice(bool choosable);
  void UpdateControls();
  void ShowNextText();
  void ChooseDefaultButton();
  void OnMeasure();
  void OnNext();
  void OnEndNewPoints();
  /// On set 1: false when the target changed since the measurement and the surveyor does not want to go on.
  [[nodiscard]] bool ConfirmTargetKept();
  [[nodiscard]] bool RefuseDuplicate(const CShotData& raw);
  void FixDescription();
  [[nodiscard]] CShotData MakePreviewShot(const CShotData& raw) const;
  void ShowResults(const CShotData& raw, const CShotData& preview);
  void ShowOnMap(const CShotData& preview);

  int m_face;
  CRadialSideshotSetList* m_sets;
  int m_setNumber;
  int m_pointIndex;
  int m_pointCount;
  int* m_distanceModeVariable;
  int m_distanceMode = 0;
  QString m_heading;
  const CSmartTarget* m_pointTarget;
  CSmartTarget* m_targetUsed;
  AngleSetState* m_resultOverride;
  CRadialSideshots* m_routine;
  QString m_title;
  QString m_pointName;
  ExistingPointAction m_nameDecision = ExistingPointAction::None;
  QString m_description;
  CCompoundForesightControl m_pointRow;
  CCompoundSmartDescCtrl_Long m_descriptionRow;
  CCompoundSmartTargetsCtrl m_targetRow;
  SmartTargetEditingHold m_targetsHeld;
  bool m_observationStored = false;
  bool m_measured = false;
  std::unique_ptr<CResultListControl> m_pointingList;
};

}  // namespace corvane
