/*
 * Has two data link tabs on which the surveyor picks a modem definition by name: external IP
 * modems from the receiver library's list, and dial-up modems from the GSM manager. In both,
 * m_selected holds the name, the combo box is filled before it is loaded, and Validate insists on
 * a choice before Apply uses it. The first tab records just the name, in the registration file and
 * the receiver; the second copies the definition's commands into the host's modem.
 */
#include "rtk/ui/tabs/definition_tabs.h"

#include "framework/settings/ini_file.h"
#include "framework/system/main_window.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "platform/text/format.h"
#include "rtk/datalink/data_modem.h"
#include "rtk/datalink/external_ip_modem.h"
#include "rtk/datalink/gsm_modems.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/ui/gsm_modem_dialogs.h"
#include "rtk/ui/radio/ip_modem_settings_dialog.h"

namespace rtk {
namespace {

using Feature = enumRtkDataModemFeature;

constexpr DialogId kExternalModemLayout{1029};
constexpr DialogId kAtModemLayout{1049};
constexpr ControlId kPortButton{1131};
constexpr ControlId kDefinition{1134};
constexpr ControlId kNewModem{1135};
constexpr ControlId kEditModem{1136};
constexpr ControlId kDeleteModem{1137};
constexpr ControlId kNumberToDial{1126};
constexpr ControlId kManage{1182};

constexpr TextId kChooseOne{1307};
constexpr TextId kEnterNumber{1306};
constexpr TextId kDefinitionsNotSaved{6165};

// Follows the key of a modem type, so each type remembers its own name within the receiver's
// section.
constexpr auto kIpModemNameKey = "IP Modem Name";
constexpr int kAtModemType = 38;
constexpr int kNoModem = -1;

// Used after a list is filled, when the stored name is not in it. The selection is read back at
// once, so that m_selected agrees with what is shown; an empty list is left alone and the name
// stays empty.
void SelectFirstIfNone(CDialogCEShared& tab, ControlId id) {
  auto& combo = tab.Item<CCustomComboBox>(id);
  if (combo.GetCurSel() >= 0 || combo.GetCount() == 0) return;
  combo.SetCurSel(0);
  std::ignore = tab.UpdateDataWithMode(false);  // quiet: OK or Next says which field is bad
}

void ReportDefinitionsNotSaved() {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxByIdType(kDefinitionsNotSaved, MessageStyle::Error);
}

// Gives empty text when there is no receiver, no registration file or no such key, so the
// constructor needs no checks of its own.
QString StoredText(const CRtkReceiver* receiver, const QString& key) {
  if (!receiver || !receiver->GetHeaderIni()) return {};
  return receiver->GetHeaderIni()->GetString(CInstHeader::SectionName(receiver->GetUserAssignedName()), key, {});
}

}  // namespace

CGpsModemTabExternalModem::CGpsModemTabExternalModem(const QString& receiverName, bool modemList,
                                                     CSettingsModemBase& host)
    : CGpsModemTabBase(kExternalModemLayout, receiverName, host), m_modemList(modemList) {
  if (const CRtkReceiver* receiver = Receiver()) {
    // The flag decides which of the receiver's two IP modem names the tab starts from, the current
    // or the second.
    m_selected = modemList ? receiver->GetCurrentIpModemName() : receiver->GetSecondIpModemName();
  }
  OnClick(kPortButton, [this] { ChoosePortSettings(Host().GetModemType()); });
  OnClick(kNewModem, [this] { AddIpModem(); });
  OnClick(kEditModem, [this] { EditIpModem(); });
  OnClick(kDeleteModem, [this] { DeleteIpModem(); });
}

void CGpsModemTabExternalModem::DoDataExchange(CDataExchange& dx) {
  CGpsModemTabBase::DoDataExchange(dx);
  DDX_ComboStringExact(dx, kDefinition, m_selected);
}

void CGpsModemTabExternalModem::OnInitDialog() {
  CGpsModemTabBase::OnInitDialog();
  FillIpModemList();
  SelectFirstIfNone(*this, kDefinition);
}

void CGpsModemTabExternalModem::FillIpModemList() {
  auto& combo = Item<CCustomComboBox>(kDefinition);
  if (const CRtkReceiver* receiver = Receiver()) {
    // The definitions are loaded before each filling, so the combo box is filled from the
    // library's list as it then stands.
    std::ignore = ReceiverLibrary().ExternalIpModems().LoadExternalIpModems();
    receiver->FillExternalIpModemCombo(CExternalIpModem::kType, combo);
  }
  LoadControls();
}

void CGpsModemTabExternalModem::OnActivate(bool active) {
  CGpsModemTabBase::OnActivate(active);
  if (active) ShowPortSettings();
}

bool CGpsModemTabExternalModem::Validate() {
  if (!UpdateData()) return false;
  if (!m_selected.isEmpty()) return true;
  MessageBoxById(kChooseOne);
  return false;
}

// Does not read the controls itself but uses m_selected as last exchanged, normally by Validate.
int CGpsModemTabExternalModem::Apply() {
  CRtkReceiver* receiver = Receiver();
  if (!receiver) return 0;
  const int type = Host().GetModemType();
  if (CIniFile* file = receiver->GetHeaderIni()) {
    // Into the registration file's memory; the settings dialog's OK saves it and says when it cannot.
    std::ignore = file->WriteString(CInstHeader::SectionName(receiver->GetUserAssignedName()),
                                    CRtkReceiver::GetModemKey(type) + kIpModemNameKey, m_selected);
  }
  // The name has to be in the receiver before the modem type is activated, so that the activation
  // finds the new choice.
  receiver->SetCurrentIpModemName(m_selected);
  std::ignore = Host().ActivateModemType(type);
  return 0;
}

void CGpsModemTabExternalModem::AddIpModem() {
  if (!HaveReceiver()) return;
  // Owned here until it is handed to the list; cancelling either dialog simply discards it.
  auto modem = std::make_unique<CExternalIpModem>(Receiver());
  CIpModemSettingsDlg commands(*modem, true, this);
  if (commands.DoModal() != DialogResult::Ok) return;
  CSaveNewModemDlg name(this);
  if (name.DoModal() != DialogResult::Ok) return;
  modem->SetName(name.GetName());
  // A definition that the file does not keep is still listed, and used, for this run.
  if (!ReceiverLibrary().ExternalIpModems().AddExternalIpModem(std::move(modem))) ReportDefinitionsNotSaved();
  // Taken from the dialog, because the modem was moved away above and may no longer be used.
  m_selected = name.GetName();
  FillIpModemList();
}

void CGpsModemTabExternalModem::EditIpModem() {
  if (!HaveReceiver() || !UpdateData() || m_selected.isEmpty()) return;
  CExternalIpModemList& list = ReceiverLibrary().ExternalIpModems();
  // The list keeps ownership. The object that the dialog was opened on is the one saved
  // afterwards, and a name the list does not know ends the edit without a message.
  CExternalIpModem* modem = list.FindExternalIpModem(m_selected);
  if (!modem) return;
  CIpModemSettingsDlg commands(*modem, false, this);
  if (commands.DoModal() == DialogResult::Ok && !list.SaveExternalIpModem(*modem)) ReportDefinitionsNotSaved();
}

void CGpsModemTabExternalModem::DeleteIpModem() {
  if (!HaveReceiver() || !UpdateData() || m_selected.isEmpty()) return;
  if (MessageBoxTextType(Format("Delete %s?", m_selected), MessageStyle::YesNo | MessageStyle::Question) !=
      DialogResult::Yes) {
    return;
  }
  // When this reports a failure, the steps below are skipped and the receiver keeps its modem
  // name.
  if (!ReceiverLibrary().ExternalIpModems().DeleteExternalIpModem(m_selected)) return ReportDefinitionsNotSaved();
  CRtkReceiver* receiver = Receiver();
  // The name goes from the keys of both kinds of external IP modem link, so that neither names a deleted modem.
  if (CIniFile* file = receiver->GetHeaderIni()) {
    for (const int type : {CExternalIpModem::kType, CExternalIpNtripModem::kType}) {
      const QString key = CRtkReceiver::GetModemKey(type) + kIpModemNameKey;
      const QString section = CInstHeader::SectionName(receiver->GetUserAssignedName());
      // Into the file's memory, saved at the settings dialog's OK.
      if (file->GetString(section, key, {}) == m_selected) std::ignore = file->WriteString(section, key, {});
    }
  }
  receiver->SetCurrentIpModemName({});
  // The receiver is left with no active modem, even though the first remaining definition is
  // selected next. That one is put to use only by Apply.
  std::ignore = Host().ActivateModemType(kNoModem);
  m_selected.clear();
  FillIpModemList();
  SelectFirstIfNone(*this, kDefinition);
}

// The type argument is not used: the stored name and number are read under the fixed type's key,
// such as that key followed by "NumberToDial".
CGpsModemTabATModem::CGpsModemTabATModem(const QString& receiverName, int /*type*/, CSettingsModemBase& host)
    : CGpsModemTabBase(kAtModemLayout, receiverName, host) {
  const CRtkReceiver* receiver = Receiver();
  const QString prefix = CRtkReceiver::GetModemKey(kAtModemType);
  m_selected = StoredText(receiver, prefix + "Name");
  m_numberToDial = StoredText(receiver, prefix + "NumberToDial");
  OnClick(kPortButton, [this] { ChoosePortSettings(Host().GetModemType()); });
  OnClick(kManage, [this] { ManageDefinitions(); });
  OnClick(kEditModem, [this] { EditDefinition(); });
}

void CGpsModemTabATModem::DoDataExchange(CDataExchange& dx) {
  CGpsModemTabBase::DoDataExchange(dx);
  DDX_ComboStringExact(dx, kDefinition, m_selected);
  DDX_Text(dx, kNumberToDial, m_numberToDial);
}

void CGpsModemTabATModem::OnInitDialog() {
  CGpsModemTabBase::OnInitDialog();
  FillModemList();
  SelectFirstIfNone(*this, kDefinition);
}

// Also run after the manager screen, which may have added, renamed or removed definitions, so the
// old names are cleared first. LoadControls then selects m_selected again.
void CGpsModemTabATModem::FillModemList() {
  auto& combo = Item<CCustomComboBox>(kDefinition);
  combo.ResetContent();
  for (const QString& name : GetGsmManager().GetNames()) combo.AddString(name);
  LoadControls();
}

void CGpsModemTabATModem::OnActivate(bool active) {
  CGpsModemTabBase::OnActivate(active);
  if (active) ShowPortSettings();
}

// Checks the definition before the number and stops at the first that is empty, so only one
// message appears at a time.
bool CGpsModemTabATModem::Validate() {
  if (!UpdateData()) return false;
  if (m_selected.isEmpty()) {
    MessageBoxById(kChooseOne);
    return false;
  }
  if (m_numberToDial.isEmpty()) {
    MessageBoxById(kEnterNumber);
    return false;
  }
  return true;
}

// Returns 0 when saved, 1 when a field cannot be read or saving fails, and the ModemUnavailable
// code when the definition is not found or the host has no modem.
int CGpsModemTabATModem::Apply() {
  if (!UpdateData()) return 1;
  CGsmModem* definition = nullptr;
  CRtkDataModem* modem = Host().GetModem();
  if (GetGsmManager().Find(m_selected, definition) != GsmModemResult::Ok || !modem) {
    return static_cast<int>(rtkReceiverError::ModemUnavailable);
  }
  // Reads one text of the definition by its name. The result code is not looked at; the text
  // starts out empty.
  const auto value = [definition](const char* name) {
    QString text;
    std::ignore = definition->Get(name, text);
    return text;
  };
  // From here the modem receives its own copies of the definition's texts, so a definition edited
  // later reaches the modem only with the next Apply.
  std::ignore = modem->SetFeatureText(Feature::DefinitionName, m_selected);    // cannot fail: it only keeps the value
  std::ignore = modem->SetFeatureText(Feature::NumberToDial, m_numberToDial);  // cannot fail: it only keeps the value
  // Cannot fail: it only keeps the value in the modem's settings.
  std::ignore = modem->SetFeatureText(Feature::AutoAnswer, value(CGsmModem::kAutoAnswer));
  // Cannot fail: it only keeps the value in the modem's settings.
  std::ignore = modem->SetFeatureText(Feature::HangUp, value(CGsmModem::kHangUp));
  // Cannot fail: it only keeps the value in the modem's settings.
  std::ignore = modem->SetFeatureText(Feature::DialCommand, value(CGsmModem::kDialCommand));
  // Cannot fail: it only keeps the value in the modem's settings.
  std::ignore = modem->SetFeatureText(Feature::BasePin, value(CGsmModem::kBasePin));
  // Cannot fail: it only keeps the value in the modem's settings.
  std::ignore = modem->SetFeatureText(Feature::RoverPin, value(CGsmModem::kRoverPin));
  // Copied only after all the features are set; a copy taken earlier would save the former values.
  const CRtkDataModemParams copy = modem->GetParams();
  return modem->SaveSettings(copy) ? 0 : 1;
}

void CGpsModemTabATModem::ManageDefinitions() {
  // Reads the combo box first, so that the manager opens on the definition now selected.
  if (!UpdateData()) return;
  CGsmModemManagerDisplay manager(this);
  manager.SetSelectedName(m_selected);
  std::ignore = manager.DoModal();  // the screen keeps or drops its own work either way
  // Taken after Cancel as well, and before the list is filled, because filling it ends by
  // selecting this name.
  m_selected = manager.GetSelectedName();
  FillModemList();
}

void CGpsModemTabATModem::EditDefinition() {
  if (!UpdateData()) return;
  CGsmModem* definition = nullptr;
  if (const GsmModemResult found = GetGsmManager().Find(m_selected, definition); found != GsmModemResult::Ok) {
    MessageBoxTextType(CGsmManager::GetErrorText(found), MessageStyle::Error);
    return;
  }
  CGsmModemDisplay editor(*definition, false, this);
  // An editor closed with OK but without changes also stops here, so nothing is written for it.
  if (editor.DoModal() != DialogResult::Ok || !editor.IsModified()) return;
  // Hands the edited values to the manager under the selected name; if it refuses them, its reason
  // is shown.
  if (const GsmModemResult updated = GetGsmManager().Update(m_selected, definition->GetValues());
      updated != GsmModemResult::Ok) {
    MessageBoxTextType(CGsmManager::GetErrorText(updated), MessageStyle::Error);
    return;
  }
  // Reached only when a changed definition has been stored; Cancel, no change and a failed update
  // all return earlier.
  SetModified();
}

}  // namespace rtk
