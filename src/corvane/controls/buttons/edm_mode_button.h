#pragma once

#include <vector>

#include "corvane/namespace.h"
#include "framework/ui/controls/menu_button.h"
#include "framework/ui/data_exchange.h"
#include "instruments/codes.h"
#include "instruments/records.h"

namespace corvane {

/// The button that shows the distance-meter mode of the active instrument and drops a menu of its modes. It never
/// changes the instrument: a mode chosen comes to the screen as kMsgEdmModeChanged, and the screen applies it. Bind
/// it to a <menubutton> with DDX_EdmModeButton.
class CEdmModeButton : public framework::CMenuButton {
 public:
  /// lParam points to the CEdmMode chosen, good only while the message is handled.
  static constexpr MessageId kMsgEdmModeChanged{0xFF9C};
  /// Only the first 21 modes can be chosen.
  static constexpr int kMenuModes = 21;

  CEdmModeButton();

  /// The mode shown, or an empty one without modes.
  [[nodiscard]] CEdmMode GetMode() const;
  /// Shows the mode of that name; with none such the text stays empty.
  void SetMode(const CEdmMode& mode);
  /// Takes the instrument's modes again, and falls back to the first when the one shown is gone.
  void RefreshModes();

 private:
  void LoadModes(std::vector<CEdmMode> modes);
  void Choose(int index);
  void Report();

  std::vector<CEdmMode> m_modes;
  int m_current = 0;
  bool m_matched = false;
  Menu m_menu;
};

void DDX_EdmModeButton(CDataExchange& dx, ControlId id, CEdmModeButton& button, CEdmMode& mode);

/// A prism is measured in the standard mode, not in the mode for measuring without one: with a prism for the target
/// and the reflectorless mode on the button, the instrument is set to the standard mode, which the button then shows.
/// When the instrument refuses, the error sound, and the button shows `previous`. The mode that the button shows.
CEdmMode TakeStandardModeForPrism(CEdmModeButton& button, TargetTypes target, const CEdmMode& previous);

}  // namespace corvane
