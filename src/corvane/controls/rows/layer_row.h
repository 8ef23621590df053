#pragma once

#include "corvane/controls/rows/compound_exchange.h"
#include "corvane/jobdata/ui/layer_combo_box.h"

namespace corvane {

/// A layer of the job.
class CCompoundLayerControl : public CCompoundControl {
 public:
  static constexpr ControlId kLayerCombo{1480};

  CCompoundLayerControl();

  /// An empty name stands for the fallback layer or, without that, the default one. A name that no layer has is
  /// offered too, with no id: the screen creates that layer when it stores something on it.
  void SelectLayerByName(const QString& name, const CDbId& fallback);
  [[nodiscard]] QString GetLayerName() const { return m_cboLayer.GetWindowText(); }

  CLayerComboBox m_cboLayer;
  CDbId m_layerId;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void ExchangeState(RowState& state) override { state.Exchange(m_layerId); }
  void PrepareMenu(Menu& menu) override;

 private:
  void ManageLayers();
  void AddLayer();
};

void DDX_CompoundDbId(CDataExchange& dx, ControlId id, CCompoundLayerControl& row, CDbId& layerId);

}  // namespace corvane
