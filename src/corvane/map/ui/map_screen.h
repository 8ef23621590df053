#pragma once

#include "corvane/map/ui/map_ctrl.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// The whole job on a map that fills the window. Tapping a point shows all that the job knows of it; the map's menu
/// adds, edits and measures.
class CViewMap : public CDialogCE {
 public:
  CViewMap();
  ~CViewMap() override;

  [[nodiscard]] CMapCtrl& GetMap() { return m_map; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnMapNotify(const CMapCtrl::MapNotify& notify);

  // TODO(map): the tracking map, with the survey row and the measure button of the map's survey mode.
  CMapCtrl m_map;
};

/// Opens the map screen, once the surveyor has read what it does.
void RunMapScreen();

}  // namespace corvane
