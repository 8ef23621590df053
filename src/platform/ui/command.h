#pragma once

namespace platform {

class Window;

/// The id of a control within its dialog, or of a command: `constexpr ControlId kDistanceUnit{552};`.
enum class ControlId : int {};

/// What the surveyor did to a control. Controls never notify of what the program does to them.
enum class Notification {
  Clicked,            ///< A button, check box, radio button, menu entry or tool-bar button.
  Select,             ///< Another entry of a combo box, list or tab control, or another slider position.
  Change,             ///< Typing in an edit or an editable combo box.
  SetFocus,           ///< An edit or a combo box got the focus.
  KillFocus,          ///< An edit or a combo box lost the focus.
  DropDown,           ///< A combo box is about to open its list.
  ItemClick,          ///< A tap on a list's row, selected before or not.
  DoubleClick,        ///< A double tap on a list's row.
  ColumnClick,        ///< A tap on a list's heading.
  ItemCheck,          ///< A list row's check box.
  LabelEdit,          ///< A list row's first cell was edited.
  ContextMenu,        ///< A right click on a list.
  HardwareKey = 666,  ///< A command that the application sends for a released hardware key.
};

/// A notification of a control to its parent, or the choice of a menu entry.
struct Command {
  ControlId id;
  Notification code = Notification::Clicked;
  Window* control = nullptr;  ///< Null for menu entries and hardware keys.
  int row = -1;               ///< The entry of a list, combo box or tab control.
  int column = -1;
};

inline constexpr ControlId kIdOk{1};
inline constexpr ControlId kIdCancel{2};
inline constexpr ControlId kIdHelp{0xE146};

/// The innermost command that is being handled in the present event loop, or null.
[[nodiscard]] const Command* CurrentCommand();

/// Sets what `CurrentCommand` answers for as long as it lives.
class CommandScope {
 public:
  explicit CommandScope(const Command* command);
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;
  ~CommandScope();

 private:
  const Command* m_outer;
};

}  // namespace platform
