#pragma once

#include <vector>

#include "corvane/controls/rows/compound_exchange.h"

namespace corvane {

/// An entry of an action picker: what its menu and its button say, and the command that its screen receives. A
/// command of 0 is a separator; one that runs at once is sent when chosen instead of becoming current.
struct CActionPickerData {
  QString menuText;
  QString buttonText;
  int command = 0;
  bool runAtOnce = false;
};

/// What an action picker tells its screen with kMsgRowActionChanged.
struct ActionChange {
  int before;
  int now;
};

/// One large button that runs the current action, and a menu of the others, from which the surveyor makes another
/// current or runs one at once. Bind it with DDX_CompoundControl.
class CCompoundActionPickerControl : public CCompoundControl {
 public:
  static constexpr ControlId kActionButton{3894};
  /// Only the first eleven actions can be chosen from the menu.
  static constexpr int kMenuActions = 11;

  CCompoundActionPickerControl();

  void SetActions(const std::vector<CActionPickerData>& actions);
  void SetCurrent(const CActionPickerData& action);
  void ResetToFirst();
  /// Gives the action of that command new texts; false when there is none.
  bool UpdateAction(int command, const QString& menuText, const QString& buttonText);
  [[nodiscard]] int GetCurrentCommand() const { return m_currentCommand; }
  /// Shows the button as the screen's default one, or as a plain one.
  void SetDefaultLook(bool on);

 protected:
  void OnInitDialog() override;
  void PrepareMenu(Menu& menu) override;
  void ExchangeState(RowState& state) override;

 private:
  void RunCurrent();
  void ChooseFromMenu(int index);

  std::vector<CActionPickerData> m_actions;
  int m_currentCommand = 0;
};

}  // namespace corvane
