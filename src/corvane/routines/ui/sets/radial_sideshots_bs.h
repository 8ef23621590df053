#pragma once

#include <memory>

#include <QString>

#include "corvane/routines/ui/solution_input.h"
#include "corvane/setup/smart_target_store.h"
#include "instruments/shot_data.h"

namespace corvane {

class CRadialSideshots;
class CResultListControl;
class CSmartTarget;
struct CRadialSideshotSetList;

/// One backsight pointing of an angle-set run: face 1 at the start of a set or face 2 at its end. Measures it, reduces
/// it against the other face and the earlier sets, stores it as a reading of the set and shows how it agrees. On the
/// first pointing of the run the surveyor also chooses how many sets to measure.
class CRadialSideshots_BS : public CSolutionInput {
 public:
  /// `face` is 0 or 1, `setNumber` counts from 1. `setCount` and `distanceMode` belong to the run and outlive the page;
  /// `target` is the backsight target of set 1 that later pointings must use, or null.
  CRadialSideshots_BS(int face, CRadialSideshotSetList& sets, int setNumber, int& setCount, int& distanceMode,
                      const CSmartTarget* target, CRadialSideshots& routine);
  ~CRadialSideshots_BS() override;

  [[nodiscard]] QString GetTitle() const override;
  [[nodiscard]] PagePlace<CPreviewMapCtrl> GetOwnMapCtrl() override { return PagePlace<CPreviewMapCtrl>::Tab(); }
  [[nodiscard]] bool QueryCancel() override;

  /// Measures, reduces and stores one pointing. Then `raw` holds the pointing and `mean` the mean of the stored
  /// backsight sets, reduced with the setup. False when the surveyor stopped, or the target differs from set 1's.
  [[nodiscard]] bool MeasurePointing(CShotData& raw, CShotData& mean);

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  [[nodiscard]] bool IsFace2() const { return m_face == 1; }
  [[nodiscard]] bool IsFirstPointing() const { return !IsFace2() && m_setNumber == 1; }
  [[nodiscard]] bool IsLastSet() const { return m_setNumber == *m_setCount; }
  [[nodiscard]] int ShotFlags() const;
  void ShowDistanceModeChoice(bool choosable);
  void ShowAcceptText();
  void OnMeasure();
  void OnAccept();
  void OnSettings();
  void ShowPointing(const CShotData& raw, const CShotData& mean);
  void ShowOnMap(const CShotData& raw);

  int m_face;
  CRadialSideshotSetList* m_sets;
  int m_setNumber;
  int* m_setCount;
  int* m_distanceModeVariable;
  int m_distanceMode;
  const CSmartTarget* m_target;
  SmartTargetEditingHold m_targetsHeld;
  CRadialSideshots* m_routine;
  QString m_title;
  QString m_setupText;
  bool m_observationStored = false;
  bool m_measured = false;
  std::unique_ptr<CResultListControl> m_pointingList;
};

}  // namespace corvane
