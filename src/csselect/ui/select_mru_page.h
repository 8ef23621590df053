#pragma once

#include "csselect/recent_systems.h"
#include "csselect/ui/selection_page.h"
#include "csselect/ui/spin_button.h"

namespace framework {
class CEasyListCtrl;
}

namespace csselect {

/// The wizard's first page while the caller's section holds usable recent systems: the user pages through them and
/// finishes at once, or chooses a new system and goes on to the system type.
class CSelectMRUPage : public CLoadGeodeticSystemBasePage {
 public:
  enum class tChoice : int { NewSystem = 0, RecentSystem = 1 };

  explicit CSelectMRUPage(CLoadGeodeticSystemSheet& sheet);

  tChoice GetChoice() const { return static_cast<tChoice>(m_Choice); }
  int GetPosition() const { return m_Position; }
  /// Shows the slot in the details list; the sheet's choice follows what is shown.
  void ShowRecentSystem(int index);

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;
  bool PreTranslateMessage(const KeyEvent& key) override;

 private:
  void ApplyChoice();
  void OnChoiceClicked();
  void MoveTo(int position);
  void TakePosition();
  void SelectFirstRow();
  std::vector<QString> SystemRows(const RecentSystem& slot, std::vector<QString>& values) const;

  int m_Choice = static_cast<int>(tChoice::RecentSystem);
  bool m_Initialising = false;
  int m_Position = 1;
  CSpinButtonCtrl m_Spin;
};

}  // namespace csselect
