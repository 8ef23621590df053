#pragma once

#include "cscore/ui/record_list_ctrl.h"
#include "csselect/ui/selection_page.h"

namespace csselect {

/// Completes a system with no geoid model, a geoid model of the database whose file can be read, or a constant
/// separation between WGS 84 and the local datum.
class CSelectGeoidModel : public CLoadGeodeticSystemBasePage {
 public:
  enum class tChoice : int { None = 0, Model = 1, Constant = 2 };

  explicit CSelectGeoidModel(CLoadGeodeticSystemSheet& sheet);
  ~CSelectGeoidModel() override;

  void SaveData() override;
  bool ValidateData() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnSetActive() override;
  void OnDestroy() override;

 private:
  tChoice GetChoice() const { return static_cast<tChoice>(m_Choice); }
  void EnableByChoice();
  void UpdateButtons();
  CVARNURecord* SelectedGeoid() const;

  double m_Separation = 0.0;
  int m_Choice = static_cast<int>(tChoice::None);
  CVARNUListCtrl m_GeoidList;
  bool m_Suppress = false;
  bool m_Initialised = false;
};

}  // namespace csselect
