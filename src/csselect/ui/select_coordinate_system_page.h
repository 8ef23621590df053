#pragma once

#include "cscore/ui/record_list_ctrl.h"
#include "csselect/ui/selection_page.h"

namespace csselect {

/// Chooses a coordinate system: a group on the left, one of its zones on the right. Each group remembers the zone
/// last finished with in it.
class CSelectCoordinateSystemPage : public CLoadGeodeticSystemBasePage {
 public:
  explicit CSelectCoordinateSystemPage(CLoadGeodeticSystemSheet& sheet);
  ~CSelectCoordinateSystemPage() override;

  void SaveData() override;
  bool ValidateData() override;

 protected:
  void OnInitDialog() override;
  void OnSetActive() override;
  void OnDestroy() override;

 private:
  void OnGroupSelected();
  /// Fills the zone list with the group's zones that may be shown and selects `preselect`, else the first.
  void FillZones(const CVARNURecord& group, const CVARNURecord* preselect);
  void TakeZoneRow();
  CVARNURecord* SelectedZone() const;
  CVARNURecord* SelectedGroup() const;

  CVARNUListCtrl m_GroupList;
  CVARNUListCtrl m_ZoneList;
  bool m_Suppress = true;
  bool m_Initialised = false;
};

}  // namespace csselect
