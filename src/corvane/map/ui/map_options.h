#pragma once

#include "corvane/jobdata/ui/layer_combo_box.h"
#include "corvane/map/map_display_options.h"
#include "framework/ui/dialog.h"

namespace corvane {

class CMapCtrl;

/// Chooses what a map draws, and perhaps makes the choice the job's default for the maps opened later.
class CMapOptions : public CDialogCE {
 public:
  explicit CMapOptions(CMapCtrl& map);

  MapDisplayOptions m_options;
  bool m_makeDefault = false;

 protected:
  void OnInitDialog() override;
  void DoDataExchange(CDataExchange& dx) override;
  void OnOK() override;

 private:
  void ApplyEnablingRules();
  /// Opens the job's layer manager, then lists the layers as they are now.
  void ManageLayers();

  CMapCtrl& m_map;
  CLayerComboBox m_layers;
};

}  // namespace corvane
