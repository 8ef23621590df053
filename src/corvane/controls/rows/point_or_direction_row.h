#pragma once

#include "corvane/controls/clever_edit.h"
#include "corvane/controls/option_buttons.h"
#include "corvane/controls/rows/compound_exchange.h"

namespace corvane {

/// A row with one edit for a point of the job and another for an azimuth. Only the one in use is read.
class PointOrDirectionRow : public CCompoundControl {
 public:
  static constexpr ControlId kPointEdit{538};
  static constexpr ControlId kDirectionEdit{395};

  void SetPointName(const QString& name) override;
  QString GetPointName() const override { return m_editPointName.GetWindowText(); }
  void SetDirection(double direction) override { ShowValue(direction); }

 protected:
  PointOrDirectionRow();

  void DoDataExchange(CDataExchange& dx) override;
  /// Shows the edit and the menu of a point or a direction; of any other kind, nothing.
  void OnOptionChanged(ScrollItemType option) override;
  void ExchangeState(RowState& state) override;
  ControlId GetEditId() const override;

 private:
  CCleverEditPointName m_editPointName;
};

/// The direction to a point, which the screen works out, or an azimuth. Its option button is its caption.
class CCompoundPointOrDirectionControl : public PointOrDirectionRow {
 public:
  CCompoundPointOrDirectionControl() { UseOptionButton(m_btnOption); }

 private:
  CPointOrDirectionScroll m_btnOption;
};

void DDX_CompoundTextValue(CDataExchange& dx, ControlId id, CCompoundPointOrDirectionControl& row, QString& pointName,
                           double& direction, bool& isPoint);

/// Both values, whichever of them is in use.
void ExchangePointAndDirection(CDataExchange& dx, ControlId id, PointOrDirectionRow& row, QString& pointName,
                               double& direction);

}  // namespace corvane
