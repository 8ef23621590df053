#include "rtk/ui/alerts.h"

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/info_bar.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "platform/ui/controls.h"
#include "platform/ui/icons.h"
#include "platform/ui/menu.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/ui/anti_theft_modem_dialog.h"
#include "rtk/ui/field_exchange.h"
#include "rtk/ui/settings_dialog.h"

namespace rtk {
namespace {

// The contact list.
constexpr IconId kEmailIcon{1067};
constexpr IconId kTextMessageIcon{1068};
constexpr IconId kAlertsIcon{1065};
constexpr IconId kAntiTheftIcon{1066};
constexpr IconId kOffIcon{15079};
constexpr IconId kNewContactIcon{15054};
constexpr TextId kNewContact{1660};
constexpr TextId kEditContact{1661};
constexpr TextId kTestContact{1662};
constexpr TextId kDeleteContact{1663};
constexpr TextId kDeleteQuestion{1664};
constexpr TextId kTesting{1665};
constexpr TextId kTestFailed{1666};
constexpr TextId kDeleteFailed{1667};
constexpr int kRowHeight = 20;
constexpr QSize kIconCell{24, 24};
constexpr int kGap = 4;

enum RowAction { kSelect = 1, kMenu = 2, kAdd = 3, kEdit = 4 };
constexpr ControlId kEditCommand{4};
constexpr ControlId kTestCommand{5};
constexpr ControlId kDeleteCommand{6};

// The contact editor.
constexpr DialogId kContactLayout{21333};
constexpr ControlId kTypeIcon{1032};
constexpr ControlId kTypeChoice{1222};
constexpr ControlId kTypeShown{1223};
constexpr ControlId kAddressLabel{1225};
constexpr ControlId kAddress{1126};
constexpr ControlId kAlerts{1226};
constexpr ControlId kAntiTheft{1227};
constexpr TextId kEmail{1668};
constexpr TextId kTextMessage{1669};
constexpr TextId kEnterEmail{1670};
constexpr TextId kEnterPhone{1671};
constexpr TextId kEmailLabel{1672};
constexpr TextId kPhoneLabel{1673};
constexpr unsigned kContactHelpId = 32824;

// The mail account.
constexpr DialogId kEmailLayout{21334};
constexpr ControlId kServer{1126};
constexpr ControlId kPort{1127};
constexpr ControlId kUser{1128};
constexpr ControlId kPassword{1209};
constexpr ControlId kSender{1130};
constexpr TextId kAccountRefused{1680};
constexpr int kHighestPort = 65535;

// The page.
constexpr DialogId kPageLayout{21332};
constexpr ControlId kLevel{1217};
constexpr ControlId kContactsPlace{1213};
constexpr ControlId kProtectionOn{1242};
constexpr ControlId kMailAccount{1215};
constexpr ControlId kReceiverModem{1250};
constexpr std::array kLevelTexts{TextId{1207}, TextId{1674}, TextId{1675}};
constexpr unsigned kPageHelpId = 2170;

void ShowReceiverError(rtkReceiverError error) {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxTextType(rtkGetErrorString(error), MessageStyle::Error);
}

}  // namespace

CContactsControl::CContactsControl(Window& parent, const QString& receiverName)
    : CInfoBarControl(parent), m_name(receiverName) {}

CRtkReceiver* CContactsControl::Receiver() const {
  return ReceiverLibrary().FindReceiver(m_name);
}

std::unique_ptr<CInfoBar> CContactsControl::MakeRow(const CAlertsContact& contact) {
  auto row = std::make_unique<CInfoBar>(*this, QString::number(contact.m_slot), GetBarSize(), 2, kSelect, kMenu);
  row->AddIcon({}, kIconCell, kGap, LoadIcon(contact.m_type == ContactType::Email ? kEmailIcon : kTextMessageIcon));
  row->AddText(contact.m_address, {0, kIconCell.height()}, kGap, false, false, kEdit);
  row->AddIcon({}, kIconCell, kGap, LoadIcon(contact.m_onAlertList ? kAlertsIcon : kOffIcon));
  row->AddIcon({}, kIconCell, kGap, LoadIcon(contact.m_onSecondList ? kAntiTheftIcon : kOffIcon));
  return row;
}

void CContactsControl::Refresh() {
  DestroyAllBars();
  m_contacts.clear();
  std::vector<CAlertsContact> contacts;
  if (CRtkReceiver* receiver = Receiver(); receiver && receiver->GetAlertsContacts(contacts) == rtkReceiverError::Ok) {
    for (const CAlertsContact& contact : contacts) {
      if (contact.IsEmpty()) continue;
      m_contacts.push_back(contact);
      AddBar(MakeRow(contact));
    }
  }
  auto add = std::make_unique<CInfoBar>(*this, QString(), GetBarSize(), 2, kAdd);
  add->AddIcon({}, kIconCell, kGap, LoadIcon(kNewContactIcon));
  add->AddText(LoadResourceString(kNewContact) + "...", {0, kIconCell.height()}, kGap, false);
  AddBar(std::move(add));
}

CAlertsContact* CContactsControl::FindContact(const CInfoBar& bar) {
  const auto found = std::ranges::find_if(
      m_contacts, [&](const CAlertsContact& contact) { return QString::number(contact.m_slot) == bar.GetText(); });
  return found == m_contacts.end() ? nullptr : &*found;
}

void CContactsControl::OnBarNotify(CInfoBar& bar, int command) {
  switch (command) {
    case kSelect:
      SelectBar(FindBarPosition(&bar));
      break;
    case kMenu:
      ShowMenu(bar);
      break;
    case kAdd:
      Add();
      break;
    case kEdit:
      Edit(bar);
      break;
    default:
      break;
  }
}

void CContactsControl::ShowMenu(CInfoBar& bar) {
  const CAlertsContact* contact = FindContact(bar);
  if (!contact) return;
  Menu menu;
  menu.AppendItem(kEditCommand, LoadResourceString(kEditContact) + "...");
  menu.AppendItem(kTestCommand, LoadResourceString(kTestContact));
  menu.AppendItem(kDeleteCommand, LoadResourceString(kDeleteContact));
  const std::optional<ControlId> choice = menu.Choose(bar.GetContextMenuPoint());
  if (choice == kEditCommand) Edit(bar);
  if (choice == kTestCommand) Test(*contact);
  if (choice == kDeleteCommand) Delete(bar);
}

void CContactsControl::Edit(CInfoBar& bar) {
  CAlertsContact* contact = FindContact(bar);
  CRtkReceiver* receiver = Receiver();
  if (!contact || !receiver) return;
  CEditAlertsContact editor(*receiver, *contact, this);
  if (editor.DoModal() != DialogResult::Ok) return;
  *contact = editor.GetContact();
  std::ignore = ReplaceBar(MakeRow(*contact), FindBarPosition(&bar));
}

void CContactsControl::Test(const CAlertsContact& contact) {
  CRtkReceiver* receiver = Receiver();
  if (!receiver) return;
  rtkReceiverError result = rtkReceiverError::Ok;
  {
    const CWaitDialog wait(FormatResourceStringValue(kTesting, contact.m_address));
    result = receiver->TestAlertContact(contact);
  }
  if (result != rtkReceiverError::Ok) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kTestFailed, MessageStyle::Error);
    return;
  }
  PlayFeedbackSound(FeedbackSound::Success);
}

void CContactsControl::Delete(CInfoBar& bar) {
  CRtkReceiver* receiver = Receiver();
  const CAlertsContact* found = FindContact(bar);
  if (!receiver || !found) return;
  const CAlertsContact contact = *found;
  if (MessageBoxByIdType(kDeleteQuestion, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes) return;
  rtkReceiverError result = rtkReceiverError::Ok;
  {
    const CWaitCursor wait;
    result = receiver->DeleteAlertContact(contact);
  }
  if (result != rtkReceiverError::Ok) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxTextType(FormatResourceStringValue(kDeleteFailed, contact.m_address), MessageStyle::Error);
    return;
  }
  // The contact is gone; only its bar leaves the list.
  std::ignore = RemoveBar(FindBarPosition(&bar));
  // A contact listed twice goes once.
  if (const auto first = std::ranges::find(m_contacts, contact); first != m_contacts.end()) m_contacts.erase(first);
  PlayFeedbackSound(FeedbackSound::Success);
}

void CContactsControl::Add() {
  CRtkReceiver* receiver = Receiver();
  if (!receiver) return;
  CEditAlertsContact editor(*receiver, this);
  if (editor.DoModal() != DialogResult::Ok) return;
  const CWaitCursor wait;
  Refresh();
}

CEditAlertsContact::CEditAlertsContact(CRtkReceiver& receiver, Window* parent)
    : CDialogCEShared(kContactLayout, parent), m_receiver(receiver), m_new(true) {
  ShowOkCancelButtons();
  SetHelpId(kContactHelpId);
  m_contact.m_type = ContactType::Email;
  OnSelect(kTypeChoice, [this] { ShowType(); });
}

CEditAlertsContact::CEditAlertsContact(CRtkReceiver& receiver, const CAlertsContact& contact, Window* parent)
    : CDialogCEShared(kContactLayout, parent), m_receiver(receiver), m_contact(contact), m_new(false) {
  ShowOkCancelButtons();
  SetHelpId(kContactHelpId);
  m_type = contact.m_type == ContactType::Sms ? 1 : 0;
}

void CEditAlertsContact::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  if (m_new) DDX_ComboIndex(dx, kTypeChoice, m_type);
  DDX_Text(dx, kAddress, m_contact.m_address);
  DDX_Check(dx, kAlerts, m_contact.m_onAlertList);
  DDX_Check(dx, kAntiTheft, m_contact.m_onSecondList);
}

void CEditAlertsContact::OnInitDialog() {
  SetWindowText(LoadResourceString(m_new ? kNewContact : kEditContact));
  CDialogCEShared::OnInitDialog();
  auto& types = Item<CCustomComboBox>(kTypeChoice);
  types.AddString(kEmail);
  types.AddString(kTextMessage);
  ShowDlgItem(kTypeChoice, m_new);
  ShowDlgItem(kTypeShown, !m_new);
  SetDlgItemText(kTypeShown, LoadResourceString(m_type == 0 ? kEmail : kTextMessage));
  LoadControls();
  ShowType();
}

void CEditAlertsContact::ShowType() {
  std::ignore = UpdateDataWithMode(false);  // quiet: OK or Next says which field is bad
  Item<StaticIcon>(kTypeIcon).SetIcon(m_type == 0 ? kEmailIcon : kTextMessageIcon);
  SetDlgItemText(kAddressLabel, LoadResourceString(m_type == 0 ? kEmailLabel : kPhoneLabel));
}

void CEditAlertsContact::OnOK() {
  if (!UpdateData()) return;
  m_contact.m_type = m_type == 0 ? ContactType::Email : ContactType::Sms;
  m_contact.m_address = m_contact.m_address.trimmed();
  if (m_contact.m_address.isEmpty()) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(m_type == 0 ? kEnterEmail : kEnterPhone, MessageStyle::Error);
    return;
  }
  if (const rtkReceiverError result = m_receiver.SaveAlertsContact(m_contact); result != rtkReceiverError::Ok) {
    return ShowReceiverError(result);
  }
  PlayFeedbackSound(FeedbackSound::Success);
  EndDialog(DialogResult::Ok);
}

CEmailSettingsDialog::CEmailSettingsDialog(CRtkReceiver& receiver, Window* parent)
    : CDialogCEShared(kEmailLayout, parent), m_receiver(receiver) {
  ShowOkCancelButtons();
  SetHelpId(kContactHelpId);
}

void CEmailSettingsDialog::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  DDX_Text(dx, kServer, m_settings.m_smtpServer);
  ExchangeWholeNumber(dx, kPort, m_settings.m_port, 0, kHighestPort);
  DDX_Text(dx, kUser, m_settings.m_userName);
  DDX_Text(dx, kPassword, m_settings.m_password);
  DDX_Text(dx, kSender, m_settings.m_sender);
}

void CEmailSettingsDialog::OnInitDialog() {
  CEmailSettings read;
  if (m_receiver.GetEmailSettings(read) == rtkReceiverError::Ok) m_settings = read;
  CDialogCEShared::OnInitDialog();
}

void CEmailSettingsDialog::OnOK() {
  if (!UpdateData()) return;
  if (m_receiver.SetEmailSettings(m_settings) != rtkReceiverError::Ok) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kAccountRefused, MessageStyle::Error);
    return;
  }
  PlayFeedbackSound(FeedbackSound::Success);
  EndDialog(DialogResult::Ok);
}

CSettingsAlerts::CSettingsAlerts(const QString& receiverName, CSettingsDlg& /*dialog*/)
    : CEasyTabPage(kPageLayout), m_name(receiverName), m_contacts(*this, receiverName) {
  SetHelpId(kPageHelpId);
  OnClick(kMailAccount, [this] {
    if (CRtkReceiver* receiver = Receiver()) {
      CEmailSettingsDialog dialog(*receiver, this);
      std::ignore = dialog.DoModal();  // the screen keeps or drops its own work either way
    }
  });
  OnClick(kReceiverModem, [this] {
    if (CRtkReceiver* receiver = Receiver()) {
      CAntiTheftModemSettingsDlg dialog(*receiver, this);
      std::ignore = dialog.DoModal();  // the screen keeps or drops its own work either way
    }
  });
}

CRtkReceiver* CSettingsAlerts::Receiver() const {
  return ReceiverLibrary().FindReceiver(m_name);
}

void CSettingsAlerts::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_ComboIndex(dx, kLevel, m_level);
}

void CSettingsAlerts::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  // Fails only on a place missing from the layout, which the page's tests find.
  std::ignore = m_contacts.CreateInPlaceOf(kContactsPlace, kRowHeight * 2);
  auto& levels = Item<CCustomComboBox>(kLevel);
  for (const TextId text : kLevelTexts) levels.AddString(text);
  if (const CRtkReceiver* receiver = Receiver()) m_level = std::max(receiver->GetAlertLevel(), 0);
  LoadControls();
}

void CSettingsAlerts::OnActivate(bool active) {
  CEasyTabPage::OnActivate(active);
  if (!active) return;
  bool on = true;
  if (CRtkReceiver* receiver = Receiver()) std::ignore = receiver->GetAntiTheftStatus(on);
  // While the receiver guards itself, its alerts are not to be changed.
  ShowDlgItems({kLevel, kMailAccount, kReceiverModem}, !on);
  m_contacts.ShowWindow(!on);
  ShowDlgItem(kProtectionOn, on);
  if (!on) m_contacts.Refresh();
}

bool CSettingsAlerts::Apply() {
  if (!UpdateData()) return false;
  CRtkReceiver* receiver = Receiver();
  if (!receiver) return true;
  if (const rtkReceiverError result = receiver->SaveAlertLevel(m_level); result != rtkReceiverError::Ok) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxText(rtkGetErrorString(result));
    return false;
  }
  return true;
}

}  // namespace rtk
