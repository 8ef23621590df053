#pragma once

#include "corvane/controls/clever_edit.h"
#include "corvane/controls/option_buttons.h"
#include "corvane/controls/rows/compound_exchange.h"

namespace corvane {

/// A grid location, keyed in as coordinates or taken from a point of the job. The elevation may be left empty. Exchange
/// it with DDX_CompoundLocation, or with DDX_CompoundLocationPoint to learn of the point too.
class CCompoundLocationControl : public CCompoundControl {
 public:
  static constexpr ControlId kNorthing{387};
  static constexpr ControlId kEasting{392};
  static constexpr ControlId kElevation{324};

  CCompoundLocationControl();

  [[nodiscard]] bool IsPointMode() const { return GetValueKind() == ScrollItemType::FromPoint; }
  void SetPointName(const QString& name) override;
  QString GetPointName() const override { return m_editPointName.GetWindowText(); }

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOptionChanged(ScrollItemType option) override;
  void ExchangeState(RowState& state) override;
  [[nodiscard]] ControlId GetMapButtonCommand() const override;

 private:
  CLocationScroll m_btnOption;
  CCleverEditPointName m_editPointName;
};

using CCompoundLocationControl2 = CCompoundLocationControl;

/// Loading an empty name leaves the row its own.
void DDX_CompoundLocationPoint(CDataExchange& dx, ControlId id, CCompoundLocationControl& row, CLocation& location,
                               QString& pointName, bool& pointMode);

/// For a layout whose northing edit comes before its easting edit: where the surveyor lists the easting first, the two
/// trade ids and texts.
void ArrangeCoordinateEdits(Window& dialog, ControlId northing, ControlId easting);

}  // namespace corvane
