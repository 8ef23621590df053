/*
 * Moves values between a dialog's controls and variables, in the direction that the exchange
 * object holds. Each helper first prepares its control, which records it as the one to focus on
 * failure, and then reads or writes it. Fail uses that record and throws, which ends the pass.
 * Values already saved by earlier helpers stay changed, since they are written straight into the
 * caller's variables.
 */
#include "framework/ui/data_exchange.h"

#include <algorithm>

#include "framework/ui/controls/combo_box.h"
#include "framework/ui/dialog_messages.h"
#include "platform/ui/controls.h"

namespace framework {
namespace {

template <typename Control>
Control& Prepare(CDataExchange& dx, ControlId id) {
  dx.PrepareCtrl(id);
  return dx.Dialog().Item<Control>(id);
}

// Drops the buttons of the group that come before the given one, so positions count from it. If
// the group does not contain it, the result is empty.
std::vector<RadioButton*> RadiosFrom(RadioButton& first) {
  std::vector<RadioButton*> group = first.Group();
  group.erase(group.begin(), std::ranges::find(group, &first));
  return group;
}

void ExchangeRadioChoice(bool saving, RadioButton& first, int& value) {
  int position = 0;
  for (RadioButton* radio : RadiosFrom(first)) {
    // The argument of value_or is evaluated even when the button has a value, so position advances
    // for each button. Three buttons of which only the second has a value, 7, therefore mean 0, 7
    // and 2.
    const int meaning = radio->Value().value_or(position++);
    if (!saving) radio->SetCheck(meaning == value);
    if (saving && radio->GetCheck()) value = meaning;
  }
}

void ExchangeComboChoice(bool saving, CCustomComboBox& combo, int& value) {
  const auto meaning = [&](int index) { return combo.HasItemData(index) ? combo.GetItemData(index).As<int>() : index; };
  if (saving) {
    if (combo.GetCurSel() >= 0) value = meaning(combo.GetCurSel());
    return;
  }
  // Searches from the end, so the last of several entries with the same meaning is selected, and
  // no match leaves -1, which clears the selection. Entries with data 5, none and 9 mean 5, 1 and
  // 9: value 1 selects index 1, and value 3 selects nothing.
  int index = combo.GetCount() - 1;
  while (index >= 0 && meaning(index) != value) --index;
  combo.SetCurSel(index);
}

}  // namespace

bool CDataExchange::IsQuiet() const {
  return m_dialog.SendMessage(kMsgIsValidating).As<bool>();
}

Window& CDataExchange::PrepareCtrl(ControlId id) {
  Window& control = m_dialog.Item(id);
  m_lastControl = control.GetHandle();
  m_lastIsEdit = false;
  return control;
}

Window& CDataExchange::PrepareEditCtrl(ControlId id) {
  Window& control = PrepareCtrl(id);
  // Must follow PrepareCtrl, which clears the flag.
  m_lastIsEdit = true;
  return control;
}

void CDataExchange::LimitText(int characters) {
  if (auto* edit = dynamic_cast<EditControl*>(Window::FromHandle(m_lastControl))) edit->SetLimitText(characters);
}

void CDataExchange::Fail() {
  Window* control = Window::FromHandle(m_lastControl);
  // A failure while loading, or in a quiet exchange, throws without moving the focus. The handle
  // is resolved again here, and a control no longer found is skipped.
  if (control && m_saving && !IsQuiet()) {
    control->SetFocus();
    if (auto* edit = dynamic_cast<EditControl*>(control); edit && m_lastIsEdit) edit->SelectAll();
  }
  throw DataExchangeFailure{};
}

void DDX_Control(CDataExchange& dx, ControlId id, Window& control) {
  // Later passes find the member already attached and do nothing. A successful attachment does not
  // record the control, so a Fail straight afterwards still refers to the one prepared before.
  if (!control.IsWindow() && !control.SubclassDlgItem(id, dx.Dialog())) dx.PrepareCtrl(id);  // Reports the bad id.
}

void DDX_Text(CDataExchange& dx, ControlId id, QString& text) {
  Window& control = dx.PrepareEditCtrl(id);
  if (dx.IsSaving()) {
    text = control.GetWindowText();
  } else {
    control.SetWindowText(text);
  }
}

void DDX_Check(CDataExchange& dx, ControlId id, bool& checked) {
  auto& button = Prepare<QAbstractButton>(dx, id);
  if (dx.IsSaving()) {
    checked = button.isChecked();
  } else {
    button.setChecked(checked);
  }
}

void DDX_Radio(CDataExchange& dx, ControlId first, int& index) {
  const std::vector<RadioButton*> radios = RadiosFrom(Prepare<RadioButton>(dx, first));
  // Reset first, so that a group with no button chosen saves -1. Unlike the choice exchange, this
  // one ignores the buttons' own values and counts positions only.
  if (dx.IsSaving()) index = -1;
  for (int position = 0; position < std::ssize(radios); ++position) {
    if (dx.IsLoading()) radios[position]->SetCheck(position == index);
    if (dx.IsSaving() && radios[position]->GetCheck()) index = position;
  }
}

void DDX_ComboIndex(CDataExchange& dx, ControlId id, int& index) {
  auto& combo = Prepare<CCustomComboBox>(dx, id);
  if (dx.IsSaving()) {
    index = combo.GetCurSel();
  } else {
    combo.SetCurSel(index);
  }
}

void DDX_ComboStringExact(CDataExchange& dx, ControlId id, QString& text) {
  auto& combo = Prepare<CCustomComboBox>(dx, id);
  if (dx.IsSaving()) {
    text = combo.GetLBText(combo.GetCurSel());
  } else if (const int index = combo.FindStringExact(-1, text); index >= 0) {
    combo.SetCurSel(index);
  }
}

void detail::ExchangeItemData(CDataExchange& dx, ControlId id, Param& data) {
  auto& combo = Prepare<CCustomComboBox>(dx, id);
  if (dx.IsSaving()) {
    data = combo.GetItemData(combo.GetCurSel());
  } else {
    // An unmatched value gives a negative index, which is raised to 0, the first entry.
    combo.SetCurSel(std::max(0, combo.FindItemData(data)));
  }
}

void detail::ExchangeChoice(CDataExchange& dx, ControlId id, int& value) {
  // The control's actual type picks the path, so one call serves both radio groups and combo
  // boxes. It is prepared here already, so the combo branch only fetches it again with its type.
  if (auto* radio = dynamic_cast<RadioButton*>(&dx.PrepareCtrl(id))) {
    ExchangeRadioChoice(dx.IsSaving(), *radio, value);
  } else {
    ExchangeComboChoice(dx.IsSaving(), dx.Dialog().Item<CCustomComboBox>(id), value);
  }
}

}  // namespace framework
