#pragma once

#include <optional>
#include <type_traits>

#include <QString>

#include "framework/namespace.h"
#include "platform/ui/window.h"

namespace framework {

/// What abandons an exchange. `UpdateData` catches it.
struct DataExchangeFailure {};

/// One pass over a dialog's fields: loading the controls from the members, or saving them back with checks.
class CDataExchange {
 public:
  CDataExchange(Window& dialog, bool saving) : m_dialog(dialog), m_saving(saving) {}

  [[nodiscard]] bool IsSaving() const { return m_saving; }
  [[nodiscard]] bool IsLoading() const { return !m_saving; }
  [[nodiscard]] Window& Dialog() const { return m_dialog; }
  /// A quiet exchange stops at the first bad field without a message.
  [[nodiscard]] bool IsQuiet() const;

  /// The control, which the layout must have. A failure from now on gives it the focus.
  Window& PrepareCtrl(ControlId id);
  /// The same, and a failure also selects its text.
  Window& PrepareEditCtrl(ControlId id);
  /// Limits what can be typed into the control prepared last, if that is an edit.
  void LimitText(int characters);

  /// Abandons the exchange. Unless that is quiet, the focus goes to the control prepared last.
  [[noreturn]] void Fail();

 private:
  Window& m_dialog;
  bool m_saving;
  WindowHandle m_lastControl = WindowHandle::None;
  bool m_lastIsEdit = false;
};

/// Puts a member in the place of the layout's control, the first time round.
void DDX_Control(CDataExchange& dx, ControlId id, Window& control);

/// The text of an edit, a label or any other control, as it stands.
void DDX_Text(CDataExchange& dx, ControlId id, QString& text);

void DDX_Check(CDataExchange& dx, ControlId id, bool& checked);

/// The position of the chosen radio button in its group, counted from `first`; -1 for none.
void DDX_Radio(CDataExchange& dx, ControlId first, int& index);

/// The selected entry of a combo box; -1 for none.
void DDX_ComboIndex(CDataExchange& dx, ControlId id, int& index);

/// The text of the selected entry. Loading a text that no entry has leaves the selection alone.
void DDX_ComboStringExact(CDataExchange& dx, ControlId id, QString& text);

namespace detail {

void ExchangeItemData(CDataExchange& dx, ControlId id, Param& data);
void ExchangeChoice(CDataExchange& dx, ControlId id, int& value);

}  // namespace detail

/// The data of the selected entry; -1 for none. Loading a value that no entry has selects the first entry.
template <typename Data>
void DDX_ComboItemData(CDataExchange& dx, ControlId id, Data& data) {
  Param exchanged = data;
  detail::ExchangeItemData(dx, id, exchanged);
  if (!dx.IsSaving()) return;
  if constexpr (std::is_pointer_v<Data>) {
    data = exchanged == Param(-1) ? nullptr : exchanged.As<Data>();
  } else {
    data = exchanged.As<Data>();
  }
}

/// An enumerator, number or bool shown by a combo box, or by the radio group that starts at `id`. Each entry stands for
/// its value (its item data, or `value` in the layout) or, without one, for its position. With nothing chosen, saving
/// leaves the member alone.
template <typename Choice>
void DDX_Choice(CDataExchange& dx, ControlId id, Choice& choice) {
  int value = static_cast<int>(choice);
  detail::ExchangeChoice(dx, id, value);
  choice = static_cast<Choice>(value);
}

}  // namespace framework
