#pragma once

#include "corvane/controls/clever_edit.h"
#include "corvane/controls/option_buttons.h"
#include "corvane/controls/rows/compound_exchange.h"

namespace corvane {

/// An elevation, keyed in or taken from a point of the job. Exchange it with DDX_CompoundDouble: in metres, unset for
/// an empty edit or a point without an elevation. `m_strText` holds the point's name.
class CCompoundElevationPointControl : public CCompoundControl {
 public:
  static constexpr ControlId kElevation{324};

  CCompoundElevationPointControl();

  [[nodiscard]] bool IsPointMode() const { return GetValueKind() == ScrollItemType::FromPoint; }
  void SetPointName(const QString& name) override;
  QString GetPointName() const override { return m_editPointName.GetWindowText(); }
  void SetElevation(double elevation) override;

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnOptionChanged(ScrollItemType option) override;
  void ExchangeState(RowState& state) override;
  [[nodiscard]] ControlId GetEditId() const override { return IsPointMode() ? kRowEdit : kElevation; }

 private:
  CElevationPointScroll m_btnOption;
  CCleverEditPointName m_editPointName;
};

}  // namespace corvane
