#pragma once

#include <array>
#include <memory>

#include <QString>

#include "corvane/controls/scroll_button.h"
#include "corvane/stakeout/slope/point_slope_solution.h"
#include "framework/ui/wizard.h"

namespace corvane {

class CMiniPreviewMapCtrl;

/// The names of the section, plan and values views of the slope staking measuring pages. The receiver's values view
/// shows the rod's coordinates and is named after them, in the surveyor's order.
[[nodiscard]] std::array<QString, 3> SlopeViewNames(bool gnss);

/// What every point slope measuring page shows alike: the readouts of the catch-point solution, a section and a plan
/// view of the hinge and the rod, and the selectors of the view and of the slope side. The page that mixes it in
/// supplies its measurement through the hooks.
class CPointSlopeStakingBaseClass {
 public:
  enum class View { Section = 0, Plan = 1, Values = 2 };

  explicit CPointSlopeStakingBaseClass(CWizardCEPage& page);
  virtual ~CPointSlopeStakingBaseClass();
  CPointSlopeStakingBaseClass(const CPointSlopeStakingBaseClass&) = delete;
  CPointSlopeStakingBaseClass& operator=(const CPointSlopeStakingBaseClass&) = delete;

  /// Solves the current position, shows the readouts and redraws the view.
  virtual void SolveCatchPoint();
  [[nodiscard]] virtual CPointSlopeStakingBaseData& GetData() = 0;

  [[nodiscard]] const PointSlopeReadouts& GetReadouts() const { return m_readouts; }
  [[nodiscard]] PointSlopeSideChoice GetSideMode() const { return m_sideMode; }
  [[nodiscard]] View GetView() const { return m_view; }

 protected:
  virtual void ExchangeDisplayControls(CDataExchange& dx);
  virtual void ResetDisplay() { ResetReadouts(); }
  virtual void UpdateMeasurementReadout() {}
  virtual void ShowMeasurementReadout() {}
  virtual void RefreshView();
  virtual void DrawPlanView();
  virtual void DrawPlanExtras(CMiniPreviewMapCtrl& /*map*/) {}
  virtual void DrawSectionView();
  /// The symbol of a tracked rod position; none draws no tracked position.
  [[nodiscard]] virtual IconId GetTrackedSymbol() const { return {}; }
  virtual void ShowView(View view);

  void ShowCurrentView() { ShowView(m_view); }
  void ResetReadouts();
  void ShowReadouts();
  /// A live rod position, drawn but not solved.
  void TakeTrackedPosition(const CLocation& position);
  /// The selectors' notification: a new view is shown, a new side solved again. False for another control.
  bool OnSelectorChanged(int item, ControlId control);

  CWizardCEPage& m_page;
  bool m_controlsBound = false;

 private:
  void ResetAndUpdateMeasurement();
  void ShowReadoutsAndMeasurement();

  PointSlopeSideChoice m_sideMode = PointSlopeSideChoice::Automatic;
  View m_view = View::Section;
  CSimpleScrollButton m_viewSelector;
  CSimpleScrollButton m_sideSelector;
  std::unique_ptr<CMiniPreviewMapCtrl> m_sectionMap;
  std::unique_ptr<CMiniPreviewMapCtrl> m_planMap;
  PointSlopeReadouts m_readouts;
};

}  // namespace corvane
