#pragma once

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/jobdata/selection.h"

namespace corvane {

/// The row with which the surveyor gathers many points at once for the design points to stake: all, by layer, by a
/// typed list, on the map, within a radius, by description or code, or the vertices of a polyline. After each change
/// it tells its screen with kMsgRowPointChosen and no point; the screen takes the selected points and clears the
/// selection. A picked polyline comes as kMsgRowLinePicked. Bind it with DDX_CompoundControl.
class CCompoundSelectDesignPointsControl : public CCompoundControl {
 public:
  CCompoundSelectDesignPointsControl();

  [[nodiscard]] CSelection& GetSelection() { return m_selection; }

 protected:
  void OnInitDialog() override;
  void PrepareMenu(Menu& menu) override;

 private:
  void NotifyChanged();
  void PickPolyline();

  CSelection m_selection;
};

}  // namespace corvane
