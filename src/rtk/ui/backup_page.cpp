/*
 * Edits a rover's backup link: a setup type, a modem type and the settings tab that belongs to
 * that modem. A change in either list leads to UpdatePage, which reads the controls, shows what
 * applies and sets the chosen modem type on the receiver at once. Because of that, OnInitDialog
 * records the initial type and modem settings first, and RestoreOnCancel puts them back. Apply
 * stores the setup type and then validates and applies the active tab.
 */
#include "rtk/ui/backup_page.h"

#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "platform/ui/controls.h"
#include "rtk/datalink/data_modem.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/ui/settings_dialog.h"
#include "rtk/ui/tabs/modem_tab.h"
#include "rtk/ui/tabs/modem_tab_set.h"

namespace rtk {
namespace {

constexpr DialogId kLayout{21339};
constexpr ControlId kOnlyForRovers{1229};
constexpr ControlId kSetupTypeIcon{1191};
constexpr ControlId kSetupType{1186};
constexpr ControlId kModemType{1043};
constexpr ControlId kModemIcon{3450};
constexpr ControlId kTabs{1128};
constexpr unsigned kHelpId = 32824;

constexpr TextId kNoBackup{1707};
constexpr TextId kNetworkRover{1600};
constexpr TextId kCorrectionService{1694};
constexpr TextId kRoversOnly{1711};
constexpr TextId kLinkStillConnected{1457};

constexpr IconId kNetworkIcon{15067};
constexpr IconId kNoBackupIcon{15082};

/// What a receiver that tells nothing of itself is taken to offer, and the bits that offer the backup's setup types.
constexpr unsigned kDefaultCapabilities = 0x16B;
constexpr unsigned kNetworkRoverBit = 0x8;
constexpr unsigned kCorrectionServiceBit = 0x20;
/// A backup link serves a network rover.
constexpr int kBackupSurveyMode = 2;

}  // namespace

CSettingsBackupRtk::CSettingsBackupRtk(const QString& receiverName, bool /*wizard*/, CSettingsDlg& dialog)
    : CSettingsModemBase(kLayout), m_name(receiverName), m_dialog(dialog) {
  SetHelpId(kHelpId);
  // Without a receiver the setup type stays at its initial -1.
  if (const CRtkReceiver* receiver = Receiver()) {
    m_block = receiver->GetBackupRtkSettings();
    m_setupType = static_cast<int>(m_block.m_setupType);
  }
  m_hosted = MakeBackupPageTabs(receiverName, *this);
  m_tabs.SetValidateOnPageChange(TabValidation::OnPageChange);
  OnSelect(kSetupType, [this] { UpdatePage(); });
  OnSelect(kModemType, [this] { ChooseModem(); });
}

CSettingsBackupRtk::~CSettingsBackupRtk() = default;

// The receiver is looked up by name at each use and no pointer is kept, so callers must handle
// null.
CRtkReceiver* CSettingsBackupRtk::Receiver() const {
  return ReceiverLibrary().FindReceiver(m_name);
}

bool CSettingsBackupRtk::IsReceiverConnected() const {
  return m_dialog.IsConnected();
}

int CSettingsBackupRtk::GetSurveyMode() const {
  return kBackupSurveyMode;
}

rtkReceiverError CSettingsBackupRtk::ActivateModemType(int type) {
  CRtkReceiver* receiver = Receiver();
  if (!receiver) return rtkReceiverError::NoReceiver;
  receiver->SetBackupModemType(type);
  return rtkReceiverError::Ok;
}

CRtkDataModem* CSettingsBackupRtk::GetModem() const {
  CRtkReceiver* receiver = Receiver();
  return receiver ? receiver->GetBackupModem() : nullptr;
}

void CSettingsBackupRtk::DoDataExchange(CDataExchange& dx) {
  CSettingsModemBase::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_tabs);
  DDX_ComboItemData(dx, kSetupType, m_setupType);
  DDX_ComboItemData(dx, kModemType, m_modemType);
}

void CSettingsBackupRtk::OnInitDialog() {
  CSettingsModemBase::OnInitDialog();
  CRtkReceiver* receiver = Receiver();
  if (!receiver) return;
  const unsigned capabilities =
      m_dialog.IsConnected() ? static_cast<unsigned>(receiver->GetStoredCapabilities()) : kDefaultCapabilities;
  auto& setupTypes = Item<CCustomComboBox>(kSetupType);
  setupTypes.AddStringWithData(kNoBackup, static_cast<int>(rtkSetupType::Unset));
  if (capabilities & kNetworkRoverBit) setupTypes.AddStringWithData(kNetworkRover, kBackupSurveyMode);
  if (capabilities & kCorrectionServiceBit) {
    setupTypes.AddStringWithData(kCorrectionService, static_cast<int>(rtkSetupType::CorrectionServiceRover));
  }
  for (HostedModemTab& hosted : m_hosted) {
    m_tabs.AddPage({}, *hosted.tab);
    // One tab can serve several modem types. The map holds plain pointers to tabs that m_hosted
    // owns, so m_hosted must stay unchanged while the map is in use.
    for (const int type : hosted.types) m_tabOfType[type] = hosted.tab.get();
  }
  // Both records must be made before UpdatePage below, which can already set another modem type on
  // the receiver.
  m_modemType = m_initialModemType = receiver->GetBackupModemType();
  m_snapshot = SnapshotModemSettings(*receiver);
  // The list must have its entries before LoadControls can select the one whose data is
  // m_modemType.
  FillModemList();
  SetDlgItemText(kOnlyForRovers, LoadResourceString(kRoversOnly));
  LoadControls();
  UpdatePage();
}

void CSettingsBackupRtk::FillModemList() {
  const CRtkReceiver* receiver = Receiver();
  auto& list = Item<CCustomComboBox>(kModemType);
  list.ResetContent();
  std::vector<CRtkOptionPair> types;
  // The receiver is not tested here; OnInitDialog calls this only after it has found one.
  receiver->FillModemTypeList(types);
  for (const CRtkOptionPair& entry : types) {
    const int type = entry.m_value.toInt();
    if (ModemSuitsSetupType(receiver->GetModemCaps(type), kBackupSurveyMode))
      list.AddStringWithData(entry.m_name, type);
  }
}

void CSettingsBackupRtk::UpdatePage() {
  CRtkReceiver* receiver = Receiver();
  // The members must hold the current choices before the decisions below. If they cannot be read,
  // the page stays as it is.
  if (!receiver || !UpdateDataWithMode(false)) return;
  const bool rover = static_cast<rtkSetupType>(m_dialog.GetSurveyType()) == rtkSetupType::Rover;
  ShowDlgItem(kOnlyForRovers, !rover);
  ShowDlgItems({kSetupTypeIcon, kSetupType}, rover);
  // The controls appear in two stages: a rover gets the setup type, and only a setup type other
  // than Unset also brings up the modem list and its tab.
  const bool backup = rover && m_setupType != static_cast<int>(rtkSetupType::Unset);
  ShowDlgItems({kModemIcon, kModemType, kTabs}, backup);
  if (!rover) return;
  Item<StaticIcon>(kSetupTypeIcon).SetIcon(m_setupType < 0 ? kNoBackupIcon : kNetworkIcon);
  if (!backup) return;
  auto& list = Item<CCustomComboBox>(kModemType);
  if (list.GetCount() == 0) return;
  // With nothing selected, GetCurSel is negative and max(-1, 0) picks entry 0. The receiver thus
  // gets a type that is in the list.
  const int entry = std::max(list.GetCurSel(), 0);
  list.SetCurSel(entry);
  m_modemType = list.GetItemData(entry).As<int>();
  receiver->SetBackupModemType(m_modemType);
  // The modem is fetched after the type has been set, so that the icon belongs to the new choice.
  const CRtkDataModem* modem = receiver->GetBackupModem();
  ShowDlgItem(kModemIcon, modem != nullptr);
  if (modem) Item<StaticIcon>(kModemIcon).SetIcon(ModemIconOf(receiver->GetModemCaps(modem->GetModemType())));
  ShowTabOf(m_modemType);
}

void CSettingsBackupRtk::ChooseModem() {
  CRtkReceiver* receiver = Receiver();
  if (!receiver) return;
  // The list already shows the new choice, but m_modemType still holds the old one until
  // UpdatePage reads the controls. Comparing the two reveals a real change.
  const int previous = m_modemType;
  const auto& list = Item<CCustomComboBox>(kModemType);
  const int chosen = list.GetCurSel() >= 0 ? list.GetItemData(list.GetCurSel()).As<int>() : previous;
  CRtkDataModem* modem = receiver->GetBackupModem();
  if (chosen != previous && modem && modem->IsConnected()) {
    if (MessageBoxByIdType(kLinkStillConnected, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes) {
      // Writes the old m_modemType back to the list, which undoes the choice on the screen.
      LoadControls();
      return;
    }
    // The old link is closed while its type is still set on the receiver; UpdatePage switches the
    // type afterwards.
    std::ignore = modem->Disconnect();
  }
  UpdatePage();
}

void CSettingsBackupRtk::ShowTabOf(int type) {
  const auto found = m_tabOfType.find(type);
  if (found == m_tabOfType.end()) return;
  // Two types can share a tab, so a new type may leave the page unchanged. The tab is then
  // activated again directly to take up the new modem. A type without a tab leaves the current
  // page showing.
  if (m_tabs.GetActivePage() == found->second) {
    found->second->OnActivate(true);
  } else {
    std::ignore = m_tabs.SelectPage(*found->second);
  }
}

void CSettingsBackupRtk::OnActivate(bool active) {
  CSettingsModemBase::OnActivate(active);
  if (!active) return;
  if (auto* tab = dynamic_cast<CGpsModemTabBase*>(m_tabs.GetActivePage())) tab->OnActivate(true);
  UpdatePage();
}

bool CSettingsBackupRtk::Apply() {
  CRtkReceiver* receiver = Receiver();
  if (!receiver) return true;
  if (static_cast<rtkSetupType>(m_dialog.GetSurveyType()) != rtkSetupType::Rover) {
    // Only a rover keeps a backup link.
    m_block.m_setupType = rtkSetupType::Unset;
    std::ignore = receiver->SetBackupRtkSettings(m_block);
    return true;
  }
  if (!UpdateData()) return false;
  m_block.m_setupType = static_cast<rtkSetupType>(m_setupType);
  std::ignore = receiver->SetBackupRtkSettings(m_block);
  receiver->SetBackupModemType(m_modemType);
  // Without a backup there is no link to set up, so the tab is neither validated nor applied.
  if (m_block.m_setupType == rtkSetupType::Unset) return true;
  auto* tab = dynamic_cast<CGpsModemTabBase*>(m_tabs.GetActivePage());
  if (!tab || !tab->Validate()) return false;
  // Sets the page's type once more after validation, so that the tab's Apply starts from
  // m_modemType whatever Validate did.
  receiver->SetBackupModemType(m_modemType);
  return tab->Apply() == 0;
}

void CSettingsBackupRtk::RestoreOnCancel() {
  CRtkReceiver* receiver = Receiver();
  if (!receiver) return;
  // UpdatePage and ChooseModem set the type as soon as it is chosen, so cancelling has to undo it
  // here, before the modem settings are put back.
  receiver->SetBackupModemType(m_initialModemType);
  RestoreModemSettings(*receiver, m_snapshot);
}

}  // namespace rtk
