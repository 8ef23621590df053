/*
 * Manages named GSM modem definitions with a list dialog, an editor for one definition and a
 * prompt for its name. Adding runs the editor first and the prompt second, then gives both results
 * to the GSM manager; editing and deleting work on the name selected in the list. Each change goes
 * to the manager at once, so the list dialog has no OK. The prompt takes its test for used names
 * as a function, which lets another kind of modem reuse it.
 */
#include "rtk/ui/gsm_modem_dialogs.h"

#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_box.h"
#include "framework/ui/message_box.h"
#include "platform/files/paths.h"
#include "rtk/library/receiver_library.h"

namespace rtk {
namespace {

constexpr DialogId kListLayout{20895};
constexpr ControlId kList{3492};
constexpr ControlId kNew{3489};
constexpr ControlId kEdit{3490};
constexpr ControlId kDelete{3493};
constexpr TextId kChooseFirst{3796};
constexpr TextId kDeleteQuestion{6128};

constexpr DialogId kDefinitionLayout{20896};
struct DefinitionField {
  ControlId control;
  const char* valueName;
};
constexpr std::array kDefinitionFields{
    DefinitionField{ControlId{3494}, CGsmModem::kAutoAnswer},  DefinitionField{ControlId{3524}, CGsmModem::kBasePin},
    DefinitionField{ControlId{3526}, CGsmModem::kDialCommand}, DefinitionField{ControlId{3525}, CGsmModem::kHangUp},
    DefinitionField{ControlId{3527}, CGsmModem::kRoverPin},
};

constexpr DialogId kNameLayout{1013};
constexpr ControlId kName{1100};
constexpr TextId kTitle{1218};
constexpr TextId kModem{1222};
constexpr TextId kEnterName{1223};
constexpr TextId kNameTaken{1224};
/// A definition is kept in a file of its name.
constexpr TextId kNotAFileName{15242};

void ShowError(GsmModemResult result) {
  MessageBoxTextType(CGsmManager::GetErrorText(result), MessageStyle::Error);
}

}  // namespace

CGsmModemManagerDisplay::CGsmModemManagerDisplay(Window* parent) : CDialogCEShared(kListLayout, parent) {
  ShowCancelButtonOnly();
  OnClick(kNew, [this] { AddDefinition(); });
  OnClick(kEdit, [this] { EditDefinition(); });
  OnClick(kDelete, [this] { DeleteDefinition(); });
}

void CGsmModemManagerDisplay::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  auto& list = Item<CEasyListBox>(kList);
  if (dx.IsSaving()) {
    // No selection becomes an empty name, which DeleteDefinition tests for.
    m_selected = list.GetCurSel() >= 0 ? list.GetText(list.GetCurSel()) : QString();
    return;
  }
  int selected = -1;
  for (int index = 0; index < list.GetCount(); ++index) {
    if (list.GetText(index) == m_selected) selected = index;
  }
  // A name that is no longer in the list falls back to the first row, and an empty list keeps -1,
  // which means no selection.
  if (selected < 0 && list.GetCount() > 0) selected = 0;
  list.SetCurSel(selected);
}

void CGsmModemManagerDisplay::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  FillList();
}

void CGsmModemManagerDisplay::FillList() {
  auto& list = Item<CEasyListBox>(kList);
  list.ResetContent();
  for (const QString& name : GetGsmManager().GetNames()) list.AddString(name);
  // This selects m_selected again, so callers set that name before they call FillList.
  LoadControls();
}

void CGsmModemManagerDisplay::AddDefinition() {
  CGsmModem modem;
  // The editor writes into this local modem, so leaving either dialog without OK discards the
  // definition before the manager sees it.
  CGsmModemDisplay editor(modem, false, this);
  if (editor.DoModal() != DialogResult::Ok) return;
  while (true) {
    CModemNamePrompt prompt(this);
    if (prompt.DoModal() != DialogResult::Ok) return;
    const GsmModemResult added = GetGsmManager().Add(prompt.GetName(), modem.GetValues());
    // The manager can still refuse a name as taken after the prompt's own test. Only the name is
    // then asked for again; the values entered stay in modem.
    if (added == GsmModemResult::NameTaken) continue;
    if (added != GsmModemResult::Ok) return ShowError(added);
    m_selected = prompt.GetName();
    FillList();
    SetModified();
    return;
  }
}

void CGsmModemManagerDisplay::EditDefinition() {
  // Brings the name selected in the list into m_selected, which the lookup below needs.
  if (!UpdateData()) return;
  CGsmModem* modem = nullptr;
  if (const GsmModemResult found = GetGsmManager().Find(m_selected, modem); found != GsmModemResult::Ok) {
    return ShowError(found);
  }
  CGsmModemDisplay editor(*modem, false, this);
  // OK without a change leaves the modified flag unset, so nothing is updated.
  if (editor.DoModal() != DialogResult::Ok || !editor.IsModified()) return;
  if (const GsmModemResult updated = GetGsmManager().Update(m_selected, modem->GetValues());
      updated != GsmModemResult::Ok) {
    return ShowError(updated);
  }
  SetModified();
}

void CGsmModemManagerDisplay::DeleteDefinition() {
  if (!UpdateData()) return;
  if (m_selected.isEmpty()) {
    MessageBoxByIdType(kChooseFirst, MessageStyle::Error);
    return;
  }
  if (MessageBoxTextType(FormatResourceStringValue(kDeleteQuestion, m_selected),
                         MessageStyle::OkCancel | MessageStyle::Question) != DialogResult::Ok) {
    return;
  }
  if (const GsmModemResult removed = GetGsmManager().Remove(m_selected); removed != GsmModemResult::Ok) {
    return ShowError(removed);
  }
  // With the name cleared, FillList selects the first remaining row.
  m_selected.clear();
  SetModified();
  FillList();
}

void CGsmModemManagerDisplay::OnCancel() {
  // The caller reads the name chosen in the list.
  std::ignore = UpdateDataWithMode(false);
  // The result is Cancel even after definitions were changed; SetModified is what records the
  // changes.
  EndDialog(DialogResult::Cancel);
}

CGsmModemDisplay::CGsmModemDisplay(CGsmModem& modem, bool readOnly, Window* parent)
    : CDialogCEShared(kDefinitionLayout, parent), m_modem(modem), m_readOnly(readOnly), m_values(modem.GetValues()) {
  ShowOkCancelButtons();
}

void CGsmModemDisplay::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  for (const DefinitionField& field : kDefinitionFields) DDX_Text(dx, field.control, m_values[field.valueName]);
}

void CGsmModemDisplay::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  // Read-only mode only disables the fields. OK still closes the dialog, and with no values
  // changed it writes nothing.
  for (const DefinitionField& field : kDefinitionFields) EnableDlgItem(field.control, !m_readOnly);
}

void CGsmModemDisplay::OnOK() {
  // UpdateData overwrites m_values, so the old values must be copied first for the comparison to
  // show a change.
  const CGsmModem::Values before = m_values;
  if (!UpdateData()) return;
  if (m_values != before) {
    SetModified();
    for (const DefinitionField& field : kDefinitionFields) {
      std::ignore = m_modem.Set(field.valueName, m_values[field.valueName]);
    }
  }
  EndDialog(DialogResult::Ok);
}

// By default a name counts as taken when the GSM manager already has it.
CModemNamePrompt::CModemNamePrompt(Window* parent)
    : CModemNamePrompt([](const QString& name) { return GetGsmManager().NameExists(name); }, parent) {}

CModemNamePrompt::CModemNamePrompt(NameTaken taken, Window* parent)
    : CDialogCEShared(kNameLayout, parent), m_taken(std::move(taken)) {
  ShowOkCancelButtons();
}

void CModemNamePrompt::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  DDX_Text(dx, kName, m_name);
}

void CModemNamePrompt::OnInitDialog() {
  SetWindowText(FormatResourceStringValue(kTitle, LoadResourceString(kModem)));
  CDialogCEShared::OnInitDialog();
}

void CModemNamePrompt::OnOK() {
  if (!UpdateData()) return;
  // Trimming comes before the three tests, so they judge the name in the form in which it is kept.
  m_name = m_name.trimmed();
  if (m_name.isEmpty()) {
    MessageBoxById(kEnterName);
    return;
  }
  // Only a name that PlainFileName leaves unchanged is accepted, since it also has to serve as a
  // file name.
  if (platform::PlainFileName(m_name) != m_name) {
    MessageBoxById(kNotAFileName);
    return;
  }
  if (m_taken(m_name)) {
    MessageBoxById(kNameTaken);
    return;
  }
  EndDialog(DialogResult::Ok);
}

// Differs from the GSM prompt only in its test, which looks for the name among the receiver
// library's external IP modems.
CSaveNewModemDlg::CSaveNewModemDlg(Window* parent)
    : CModemNamePrompt(
          [](const QString& name) { return ReceiverLibrary().ExternalIpModems().ExternalIpModemExists(name); },
          parent) {}

}  // namespace rtk
