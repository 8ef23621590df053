/*
 * Runs the settings page on which the user picks a receiver's data link. The combo box holds the
 * link types that suit the survey mode, and SelectModem turns a choice into the receiver's current
 * link, its port settings, an icon and one of the hosted tabs. The tabs call back into the page
 * through CSettingsModemBase. OnInitDialog takes a snapshot of the stored link settings before the
 * first selection changes anything, and RestoreOnCancel writes it back; Apply validates and stores
 * instead.
 */
#include "rtk/ui/modem_page.h"

#include <array>

#include "framework/settings/ini_file.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "platform/ui/controls.h"
#include "rtk/datalink/data_modem.h"
#include "rtk/datalink/modem_catalogue.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/ui/settings_dialog.h"
#include "rtk/ui/tabs/definition_tabs.h"
#include "rtk/ui/tabs/modem_tab.h"
#include "rtk/ui/tabs/modem_tab_set.h"

namespace rtk {
namespace {

constexpr DialogId kLayout{1053};
constexpr ControlId kModemType{1043};
constexpr ControlId kModemIcon{3450};
constexpr ControlId kTabs{1128};
constexpr unsigned kHelpId = 2160;

constexpr TextId kLinkStillConnected{1457};
constexpr TextId kLinkChanged{1598};
constexpr TextId kChooseDefinition{1307};

constexpr auto kModemKeys = "Data Modem";

namespace usage = modem_usage;

/// The usage bit that each setup type needs of a link, from setup type 0 on.
constexpr std::array kUsageOfSetupType{usage::kRover, usage::kBase, usage::kNetworkRover, usage::kNetworkBase,
                                       usage::kCorrectionService};

constexpr IconId kNetworkIcon{15047};
constexpr IconId kTwoWayIcon{15053};
constexpr IconId kSendingIcon{15052};
constexpr IconId kReceivingIcon{15051};
constexpr IconId kNoLinkIcon{15050};

bool IsExternalIpModemTab(const CGpsModemTabBase* tab) {
  const auto* external = dynamic_cast<const CGpsModemTabExternalModem*>(tab);
  return external && external->IsModemList();
}

}  // namespace

IconId ModemIconOf(unsigned bits) {
  // Network use is tested first and wins: a link with both kBase and kNetworkRover gets the
  // network icon, not the sending one.
  if (bits & (usage::kNetworkRover | usage::kNetworkBase | usage::kCorrectionService)) return kNetworkIcon;
  const bool base = bits & usage::kBase;
  const bool rover = bits & usage::kRover;
  if (base && rover) return kTwoWayIcon;
  if (base) return kSendingIcon;
  if (rover) return kReceivingIcon;
  return kNoLinkIcon;
}

bool ModemSuitsSetupType(unsigned bits, int setupType) {
  // Types 0 to 4 index the table, so type 1 asks for kBase. Type -1 or 5 lies outside it and must
  // return here before the array is read.
  if (setupType < 0 || setupType >= static_cast<int>(kUsageOfSetupType.size())) return true;
  return (bits & kUsageOfSetupType[setupType]) != 0;
}

std::map<QString, QString> SnapshotModemSettings(const CRtkReceiver& receiver) {
  std::map<QString, QString> snapshot;
  const CIniFile* file = receiver.GetHeaderIni();
  if (!file) return snapshot;
  const auto entries = file->GetSectionEntries(CInstHeader::SectionName(receiver.GetUserAssignedName()), kModemKeys);
  // A section that cannot be read gives an empty snapshot, and restoring that writes nothing.
  for (const auto& entry : entries.value_or(std::vector<CSectionObject::Entry>{})) snapshot[entry.key] = entry.value;
  return snapshot;
}

void RestoreModemSettings(const CRtkReceiver& receiver, const std::map<QString, QString>& snapshot) {
  CIniFile* file = receiver.GetHeaderIni();
  if (!file) return;
  const QString section = CInstHeader::SectionName(receiver.GetUserAssignedName());
  // Back into the file's memory as it was when the page opened; nothing reaches the disk on Cancel.
  for (const auto& [key, value] : snapshot) std::ignore = file->WriteString(section, key, value);
}

CSettingsModem::CSettingsModem(const QString& receiverName, bool wizard, CSettingsDlg& dialog)
    : CSettingsModemBase(kLayout), m_name(receiverName), m_wizard(wizard), m_dialog(dialog) {
  SetHelpId(kHelpId);
  // The tabs get this page as their host while it is still being constructed; m_hosted owns them
  // from here on.
  m_hosted = MakeModemPageTabs(receiverName, *this);
  m_tabs.SetValidateOnPageChange(TabValidation::SelectedPage);
  OnSelect(kModemType, [this] { SelectModem(); });
}

// Defined here because the header only declares CGpsModemTabBase, and destroying the unique_ptrs
// in m_hosted needs the complete type.
CSettingsModem::~CSettingsModem() = default;

// The receiver is looked up by name on each call and no pointer is kept, so callers have to expect
// null.
CRtkReceiver* CSettingsModem::Receiver() const {
  return ReceiverLibrary().FindReceiver(m_name);
}

bool CSettingsModem::IsReceiverConnected() const {
  return m_dialog.IsConnected();
}

int CSettingsModem::GetSurveyMode() const {
  return m_dialog.GetSurveyType();
}

rtkReceiverError CSettingsModem::ActivateModemType(int type) {
  CRtkReceiver* receiver = Receiver();
  return receiver ? receiver->ChangeCurrentModem(type) : rtkReceiverError::NoReceiver;
}

CRtkDataModem* CSettingsModem::GetModem() const {
  const CRtkReceiver* receiver = Receiver();
  return receiver ? receiver->GetDataModem() : nullptr;
}

bool CSettingsModem::LoadModemPortSettings() {
  CRtkReceiver* receiver = Receiver();
  return receiver && receiver->LoadModemCommSettings(m_selectedType);
}

void CSettingsModem::DoDataExchange(CDataExchange& dx) {
  CSettingsModemBase::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_tabs);
  DDX_ComboItemData(dx, kModemType, m_selectedType);
}

// The receiver must exist, which OnInitDialog checks before calling. A negative current type means
// that none is set, and the default for the setup type is taken.
int CSettingsModem::InitialModemType() const {
  const CRtkReceiver* receiver = Receiver();
  const int current = receiver->GetCurrentModemType();
  return current >= 0 ? current : receiver->GetDefaultModem(receiver->GetSetupType());
}

void CSettingsModem::OnInitDialog() {
  CSettingsModemBase::OnInitDialog();
  CRtkReceiver* receiver = Receiver();
  if (!receiver) return;
  for (HostedModemTab& hosted : m_hosted) {
    m_tabs.AddPage({}, *hosted.tab);
    // The map holds plain pointers to tabs that m_hosted owns; one tab may stand under several
    // types.
    for (const int type : hosted.types) m_tabOfType[type] = hosted.tab.get();
  }
  m_selectedType = m_initialType = InitialModemType();
  // This has to come before SelectModem, which already saves a link type and may change the port
  // settings; a later snapshot would hold the new values.
  m_snapshot = SnapshotModemSettings(*receiver);
  std::ignore = receiver->LoadModemCommSettings(m_selectedType);
  FillModemList();
  m_selectedType = InitialModemType();
  std::ignore = receiver->LoadModemCommSettings(m_selectedType);
  // The list must be filled by now, since the exchange looks for the entry whose data is
  // m_selectedType. SelectModem then reads the selection back from the list.
  LoadControls();
  SelectModem();
}

void CSettingsModem::FillModemList() {
  const CRtkReceiver* receiver = Receiver();
  auto& list = Item<CCustomComboBox>(kModemType);
  list.ResetContent();
  if (!receiver) return;
  std::vector<CRtkOptionPair> types;
  receiver->FillModemTypeList(types);
  for (const CRtkOptionPair& entry : types) {
    const int type = entry.m_value.toInt();
    // The type number travels as the entry's data. Positions in the list say nothing about the
    // type, because unsuitable links are left out.
    if (ModemSuitsSetupType(receiver->GetModemCaps(type), GetSurveyMode())) list.AddStringWithData(entry.m_name, type);
  }
}

// Makes the list's selection the receiver's link. It runs when the user picks an entry, when the
// page opens, when the survey mode changes the choice and when a tab calls ReselectModem, so it
// must also work for a type that is already current.
void CSettingsModem::SelectModem() {
  CRtkReceiver* receiver = Receiver();
  if (!receiver) return;
  const auto& list = Item<CCustomComboBox>(kModemType);
  // Without a selection the first entry is taken: GetCurSel gives -1, which becomes 0. In an empty
  // list 0 >= 0 holds, and the link stays as it is.
  const int entry = std::max(list.GetCurSel(), 0);
  if (entry >= list.GetCount()) return;
  const int type = list.GetItemData(entry).As<int>();
  CRtkDataModem* modem = receiver->GetDataModem();
  if (type != m_selectedType && modem && modem->IsConnected()) {
    if (MessageBoxByIdType(kLinkStillConnected, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes) {
      // m_selectedType still holds the old type here, so loading the controls puts the list back
      // to it after a refusal.
      LoadControls();
      return;
    }
    std::ignore = modem->Disconnect();
  }
  // Worked out before ChangeCurrentModem below, after which the receiver's modem would no longer
  // show what the link was before.
  const bool changed = !modem || modem->GetModemType() != type;
  m_selectedType = type;
  receiver->SaveCurrentDataModem(type);
  // Only a new type in the wizard starts from the defaults. In every other case the stored
  // settings of the type are loaded, so that reselecting a link keeps what was set for it.
  if (m_wizard && changed) {
    // The three values start as the receiver's present ones, so whatever GetModemCommDefaults
    // leaves alone stays unchanged. The whole ModemSettings is read and written back to keep its
    // other fields.
    int port = receiver->GetModemPort();
    int baudRate = receiver->GetModemBaudRate();
    int parity = receiver->GetModemParity();
    receiver->GetModemCommDefaults(type, port, baudRate, parity);
    ModemSettings settings = receiver->GetModemSettings();
    settings.m_port = port;
    settings.m_baudRate = baudRate;
    settings.m_parity = parity;
    receiver->SetModemSettings(settings);
  } else {
    std::ignore = receiver->LoadModemCommSettings(type);
  }
  std::ignore = receiver->ChangeCurrentModem(type);
  // The icon is drawn from the receiver's current link, so it must follow ChangeCurrentModem.
  ShowModemIcon();
  ShowTabOf(type);
}

void CSettingsModem::ShowModemIcon() {
  const CRtkReceiver* receiver = Receiver();
  if (receiver) Item<StaticIcon>(kModemIcon).SetIcon(ModemIconOf(receiver->GetCurrentModemCaps()));
}

void CSettingsModem::ShowTabOf(int type) {
  const auto found = m_tabOfType.find(type);
  // A type without a tab leaves the tab that is shown.
  if (found == m_tabOfType.end()) return;
  CGpsModemTabBase* tab = found->second;
  if (m_tabs.GetActivePage() == tab) {
    // When two types share a tab the page does not change, so the tab is told by hand to show the
    // new link.
    tab->OnActivate(true);
  } else {
    std::ignore = m_tabs.SelectPage(*tab);
  }
}

CGpsModemTabBase* CSettingsModem::ActiveTab() const {
  return dynamic_cast<CGpsModemTabBase*>(m_tabs.GetActivePage());
}

void CSettingsModem::OnActivate(bool active) {
  CSettingsModemBase::OnActivate(active);
  if (!active) return;
  m_activated = true;
  if (CGpsModemTabBase* tab = ActiveTab()) tab->OnActivate(true);
}

// Refills the list for the new survey mode. If the old type is still offered, the active tab is
// just refreshed; otherwise the first entry becomes the link through SelectModem, and the user is
// told.
void CSettingsModem::RefreshForSurveyMode() {
  if (!UpdateDataWithMode(false)) return;
  const int previous = m_selectedType;
  FillModemList();
  LoadControls();
  auto& list = Item<CCustomComboBox>(kModemType);
  if (list.GetCurSel() < 0 && list.GetCount() > 0) list.SetCurSel(0);
  if (!UpdateDataWithMode(false)) return;
  const int chosen = list.GetCurSel() >= 0 ? list.GetItemData(list.GetCurSel()).As<int>() : -1;
  if (chosen == previous) {
    if (CGpsModemTabBase* tab = ActiveTab()) tab->OnActivate(true);
    return;
  }
  SelectModem();
  // In the wizard, a page that has not yet been opened changes its link without a message.
  if (!m_activated && m_wizard) return;
  PlayFeedbackSound(FeedbackSound::Warning);
  MessageBoxTextType(Format(LoadResourceString(kLinkChanged), list.GetLBText(list.GetCurSel())),
                     MessageStyle::Information);
}

// Returns false as soon as a step fails. The tab is validated before it applies anything, its
// Apply answers 0 for success, and the port settings are saved last. Without a receiver there is
// nothing to store, and the dialog may close.
bool CSettingsModem::Apply() {
  CRtkReceiver* receiver = Receiver();
  if (!receiver) return true;
  receiver->SaveCurrentDataModem(m_selectedType);
  CGpsModemTabBase* tab = ActiveTab();
  if (tab && !tab->Validate()) return false;
  std::ignore = receiver->ChangeCurrentModem(m_selectedType);
  if (tab && tab->Apply() != 0) return false;
  return receiver->SaveModemCommSettings(m_selectedType);
}

bool CSettingsModem::CanCancel() {
  CGpsModemTabBase* tab = ActiveTab();
  if (!IsExternalIpModemType(m_selectedType) || !IsExternalIpModemTab(tab)) return true;
  // The cast relies on IsExternalIpModemTab above, which has already found the tab to be of this
  // class and not null.
  if (!static_cast<CGpsModemTabExternalModem*>(tab)->GetSelectedName().isEmpty()) return true;
  MessageBoxById(kChooseDefinition);
  return false;
}

void CSettingsModem::RestoreOnCancel() {
  CRtkReceiver* receiver = Receiver();
  if (!receiver) return;
  receiver->SaveCurrentDataModem(m_initialType);
  RestoreModemSettings(*receiver, m_snapshot);
  // Loading comes after the snapshot is written back, so the receiver gets the restored port
  // settings and not the edited ones.
  std::ignore = receiver->LoadModemCommSettings(m_initialType);
}

}  // namespace rtk
