#pragma once

#include "corvane/controls/rows/point_or_direction_row.h"
#include "framework/ui/controls/menu_button.h"

namespace corvane {

/// What a station setup sights back to: a point of the job, an azimuth or a new point. When the surveyor chooses
/// another kind, the screen is sent that kind's command.
class CCompoundBacksightControl : public PointOrDirectionRow {
 public:
  static constexpr ControlId kChooseAzimuth{57327};
  static constexpr ControlId kChoosePoint{57328};
  static constexpr ControlId kChooseNewPoint{57329};

  CCompoundBacksightControl();

  /// Direction, Point, NewPoint, or None for an empty row.
  void SetKind(ScrollItemType kind);
  ScrollItemType GetValueKind() const override { return m_kind; }

 protected:
  void OnInitDialog() override;
  void ExchangeState(RowState& state) override;

 private:
  CDescriptiveMenuButton m_kindSelector;
  ScrollItemType m_kind = ScrollItemType::Direction;
};

void DDX_BacksightControl(CDataExchange& dx, ControlId id, CCompoundBacksightControl& row, QString& pointName,
                          double& direction);

}  // namespace corvane
