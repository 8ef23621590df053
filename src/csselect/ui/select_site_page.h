#pragma once

#include "cscore/ui/record_list_ctrl.h"
#include "csselect/ui/selection_page.h"

namespace csselect {

/// Chooses a calibrated site of the database and shows what it is made of.
class CSelectSitePage : public CLoadGeodeticSystemBasePage {
 public:
  explicit CSelectSitePage(CLoadGeodeticSystemSheet& sheet);
  ~CSelectSitePage() override;

  void SaveData() override;
  bool ValidateData() override;

 protected:
  void OnInitDialog() override;
  void OnSetActive() override;
  void OnDestroy() override;

 private:
  void ShowSelectedRow();
  CVARNURecord* SelectedSite() const;

  CVARNUListCtrl m_SiteList;
  bool m_Suppress = true;
  bool m_Initialised = false;
};

}  // namespace csselect
