#pragma once

#include "corvane/map/ui/track_map_ctrl.h"
#include "framework/ui/dialog.h"

namespace corvane {

/// The whole job on a map that fills the window. Tapping a point shows all that the job knows of it; the map's menu
/// adds, edits and measures.
class CViewMap : public CDialogCE {
 public:
  CViewMap();
  ~CViewMap() override;

  [[nodiscard]] CTrackMapCtrl& GetMap() { return m_map; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnMapNotify(const CMapCtrl::MapNotify& notify);

  void OnDestroy() override;

  // TODO(map): the survey row and the measure button of the map's survey mode, which store points from the map.
  CTrackMapCtrl m_map;
};

/// Opens the map screen, once the surveyor has read what it does.
void RunMapScreen();

}  // namespace corvane
