#include "rtk/ui/anti_theft.h"

#include <algorithm>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "rtk/library/receiver_library.h"
#include "rtk/receiver/rtk_receiver.h"
#include "rtk/ui/settings_dialog.h"

namespace rtk {
namespace {

// The switch dialog and the protection dialog share these.
constexpr ControlId kTitle{1239};
constexpr ControlId kExplanation{1229};
constexpr ControlId kPasswordEntry{1209};
constexpr ControlId kPasswordShown{1241};
constexpr ControlId kSettingsButton{1250};
constexpr ControlId kYes{1236};
constexpr ControlId kNo{1237};

constexpr DialogId kAntiTheftLayout{1071};
struct ModeTexts {
  TextId title;
  TextId explanation;
};
constexpr std::array kModeTexts{ModeTexts{TextId{1652}, TextId{1656}}, ModeTexts{TextId{1653}, TextId{1655}},
                                ModeTexts{TextId{1654}, TextId{1655}}};
constexpr TextId kNotSwitchedOn{1657};
constexpr TextId kEnterPassword{1658};
constexpr TextId kNotSwitchedOff{1659};

constexpr DialogId kPasswordLayout{21335};
constexpr ControlId kNewPassword{1126};
constexpr ControlId kRepeatedPassword{1127};
constexpr TextId kPasswordsDiffer{1646};
constexpr TextId kPasswordTooShort{1647};
constexpr TextId kPasswordTooLong{1648};
constexpr TextId kPasswordRule{1649};
constexpr TextId kPasswordCharacters{1650};
constexpr TextId kPasswordRefused{1651};
constexpr int kShortestPassword = 6;
constexpr int kLongestPassword = 64;

constexpr DialogId kProtectionLayout{21338};
constexpr TextId kStateUnknown{1210};
constexpr TextId kProtectionTitle{15243};
constexpr std::array kProtectionTexts{ModeTexts{TextId{1652}, TextId{1697}}, ModeTexts{TextId{1653}, TextId{1698}},
                                      ModeTexts{TextId{1700}, TextId{1699}}};
constexpr std::array kProtectionFailures{TextId{1703}, TextId{1702}, TextId{1701}};
constexpr int kProtectionOff = 0;
constexpr int kProtectionArmed = 1;
constexpr int kProtectionLocked = 2;

constexpr DialogId kPageLayout{21337};
constexpr ControlId kChangePassword{1221};
constexpr ControlId kProtectionDivider{1215};
constexpr ControlId kProtectionHeading{1216};
constexpr ControlId kSwitch{1222};
constexpr ControlId kSwitchHeading{1218};
constexpr ControlId kProtection{1223};
constexpr ControlId kTest{1219};
constexpr ControlId kAutomatic{1220};
constexpr TextId kSwitchOffCaption{1373};
constexpr TextId kSwitchOnCaption{1450};
constexpr TextId kTestFailed{1676};
constexpr unsigned kPageHelpId = 2171;

void Refuse(TextId text) {
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxByIdType(text, MessageStyle::Error);
}

}  // namespace

std::optional<QString> CheckAntiTheftPassword(const QString& password) {
  const QString rule = LoadResourceString(kPasswordRule);
  if (password.size() < kShortestPassword) return LoadResourceString(kPasswordTooShort) + "  " + rule;
  if (password.size() > kLongestPassword) return LoadResourceString(kPasswordTooLong) + "  " + rule;
  const auto allowed = [](QChar c) { return c.isDigit() || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!std::ranges::all_of(password, allowed)) return LoadResourceString(kPasswordCharacters);
  return std::nullopt;
}

CAntiTheftDialog::CAntiTheftDialog(Mode mode, bool hideSettings, Window* parent)
    : CDialogCEShared(kAntiTheftLayout, parent),
      m_receiver(ReceiverLibrary().FindReceiver({})),
      m_mode(mode),
      m_hideSettings(hideSettings) {
  HideToolBar();
  OnClick(kYes, [this] { Confirm(); });
  OnClick(kNo, [this] { EndDialog(DialogResult::No); });
  OnClick(kSettingsButton, [this] { OpenSettings(); });
}

void CAntiTheftDialog::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  if (m_mode != Mode::SwitchOn) DDX_Text(dx, kPasswordEntry, m_password);
}

void CAntiTheftDialog::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  const ModeTexts& texts = kModeTexts[static_cast<int>(m_mode)];
  SetWindowText(LoadResourceString(texts.title));
  SetDlgItemText(kTitle, LoadResourceString(texts.title));
  SetDlgItemText(kExplanation, LoadResourceString(texts.explanation));
  const bool shows = m_mode == Mode::SwitchOn;
  ShowDlgItem(kPasswordEntry, !shows);
  ShowDlgItem(kPasswordShown, shows);
  ShowDlgItem(kSettingsButton, !m_hideSettings && m_mode != Mode::SwitchOff);
  if (shows) ShowPassword();
}

void CAntiTheftDialog::ShowPassword() {
  QString password;
  if (m_receiver) std::ignore = m_receiver->GetAntiTheftPassword(password);
  SetDlgItemText(kPasswordShown, password);
}

void CAntiTheftDialog::Confirm() {
  if (!m_receiver) return Refuse(m_mode == Mode::SwitchOn ? kNotSwitchedOn : kNotSwitchedOff);
  if (m_mode == Mode::SwitchOn) {
    if (m_receiver->EnableAntiTheft({}) != rtkReceiverError::Ok) return Refuse(kNotSwitchedOn);
    ShowDlgItem(kSettingsButton, false);
    PlayFeedbackSound(FeedbackSound::Success);
    return EndDialog(DialogResult::Yes);
  }
  if (!UpdateData()) return;
  if (m_password.isEmpty()) return Refuse(kEnterPassword);
  rtkReceiverError result = rtkReceiverError::Ok;
  {
    const CWaitCursor wait;
    result = m_receiver->DisableAntiTheft(m_password);
  }
  if (result != rtkReceiverError::Ok) return Refuse(kNotSwitchedOff);
  ShowDlgItem(kSettingsButton, !m_hideSettings);
  PlayFeedbackSound(FeedbackSound::Success);
  EndDialog(DialogResult::Yes);
}

void CAntiTheftDialog::OpenSettings() {
  bool on = true;
  if (!m_receiver || m_receiver->GetAntiTheftStatus(on) != rtkReceiverError::Ok || on) return;
  CSettingsDlg settings(m_receiver->GetUserAssignedName(), false, UserSettingsPage::General);
  settings.SetRestricted(true);
  std::ignore = settings.DoModal();  // the screen keeps or drops its own work either way
  if (m_receiver->GetAntiTheftStatus(on) == rtkReceiverError::Ok && !on) {
    ShowPassword();
    ShowDlgItem(kPasswordShown);
  }
}

CChangeAntiTheftPasswordDialog::CChangeAntiTheftPasswordDialog(CRtkReceiver& receiver, Window* parent)
    : CDialogCEShared(kPasswordLayout, parent), m_receiver(receiver) {
  ShowOkCancelButtons();
}

void CChangeAntiTheftPasswordDialog::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  DDX_Text(dx, kNewPassword, m_password);
  DDX_Text(dx, kRepeatedPassword, m_repeated);
}

void CChangeAntiTheftPasswordDialog::OnOK() {
  if (!UpdateData()) return;
  if (m_password != m_repeated) return Refuse(kPasswordsDiffer);
  if (const std::optional<QString> wrong = CheckAntiTheftPassword(m_password)) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxText(*wrong);
    return;
  }
  if (m_receiver.ChangeAntiTheftPassword(m_password) != rtkReceiverError::Ok) return Refuse(kPasswordRefused);
  PlayFeedbackSound(FeedbackSound::Success);
  EndDialog(DialogResult::Ok);
}

CPasswordProtectionDialog::CPasswordProtectionDialog(CRtkReceiver& receiver, Window* parent)
    : CDialogCEShared(kProtectionLayout, parent), m_receiver(receiver) {
  HideToolBar();
  OnClick(kYes, [this] { Confirm(); });
  OnClick(kNo, [this] { EndDialog(DialogResult::No); });
}

void CPasswordProtectionDialog::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  DDX_Text(dx, kPasswordEntry, m_password);
}

void CPasswordProtectionDialog::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  RTK_PASSWORD_PROTECTION_STATE state{};
  SetWindowText(LoadResourceString(kProtectionTitle));
  if (m_receiver.GetPasswordProtectionState(state) != rtkReceiverError::Ok) {
    SetDlgItemText(kTitle, LoadResourceString(kStateUnknown));
    ShowDlgItems({kPasswordEntry, kPasswordShown}, false);
    return;
  }
  m_state = std::clamp(static_cast<int>(state), kProtectionOff, kProtectionLocked);
  bool shows = m_state == kProtectionOff;
  if (shows) {
    QString password;
    shows = m_receiver.GetPasswordProtectionPassword(password) != rtkReceiverError::PasswordNotAvailable;
    m_password = shows ? password : QString();
    SetDlgItemText(kPasswordShown, m_password);
  }
  ShowDlgItem(kPasswordShown, shows);
  ShowDlgItem(kPasswordEntry, !shows);
  SetDlgItemText(kTitle, LoadResourceString(kProtectionTexts[m_state].title));
  SetDlgItemText(kExplanation, LoadResourceString(kProtectionTexts[m_state].explanation));
  LoadControls();
}

void CPasswordProtectionDialog::Confirm() {
  if (m_state < 0) return;
  const Window* entry = GetDlgItem(kPasswordEntry);
  if (entry && entry->IsShown() && !UpdateData()) return;
  if (m_password.isEmpty()) return Refuse(kEnterPassword);
  const int target = m_state == kProtectionArmed ? kProtectionOff : kProtectionArmed;
  if (m_receiver.SetPasswordProtection(m_password, static_cast<RTK_PASSWORD_PROTECTION_STATE>(target)) !=
      rtkReceiverError::Ok) {
    return Refuse(kProtectionFailures[m_state]);
  }
  EndDialog(DialogResult::Ok);
}

CSettingsAntiTheft::CSettingsAntiTheft(const QString& receiverName, CSettingsDlg& dialog)
    : CEasyTabPage(kPageLayout), m_name(receiverName), m_dialog(dialog) {
  SetHelpId(kPageHelpId);
  OnClick(kChangePassword, [this] { ChangePassword(); });
  OnClick(kSwitch, [this] { SwitchProtection(); });
  OnClick(kProtection, [this] { ChangePasswordProtection(); });
  OnClick(kTest, [this] { TestAlarm(); });
}

CRtkReceiver* CSettingsAntiTheft::Receiver() const {
  return ReceiverLibrary().FindReceiver(m_name);
}

void CSettingsAntiTheft::DoDataExchange(CDataExchange& dx) {
  CEasyTabPage::DoDataExchange(dx);
  DDX_Check(dx, kAutomatic, m_automatic);
}

void CSettingsAntiTheft::OnInitDialog() {
  if (const CRtkReceiver* receiver = Receiver()) m_automatic = receiver->GetAntiTheftAuto();
  CEasyTabPage::OnInitDialog();
  const CRtkReceiver* receiver = Receiver();
  ShowDlgItem(kTest, receiver && receiver->GetCaps(rtkReceiverCaps::Alerts) != 0);
  Refresh();
}

void CSettingsAntiTheft::OnActivate(bool active) {
  CEasyTabPage::OnActivate(active);
  if (active) Refresh();
}

void CSettingsAntiTheft::Refresh() {
  CRtkReceiver* receiver = Receiver();
  if (!receiver) return;
  const bool protection = receiver->GetCaps(rtkReceiverCaps::PasswordProtection) != 0;
  // A state that cannot be read keeps the last one.
  std::ignore = receiver->GetAntiTheftStatus(m_on);
  if (protection) {
    RTK_PASSWORD_PROTECTION_STATE state{};
    if (receiver->GetPasswordProtectionState(state) == rtkReceiverError::Ok)
      m_protectionState = static_cast<int>(state);
  }
  // The receiver gives its password out only while nothing guards it.
  EnableDlgItem(kChangePassword, !m_on && (!protection || m_protectionState == kProtectionOff));
  ShowDlgItems({kSwitch, kSwitchHeading}, !m_dialog.IsRestricted());
  SetDlgItemText(kSwitch, LoadResourceString(m_on ? kSwitchOffCaption : kSwitchOnCaption));
  ShowDlgItems({kProtection, kProtectionDivider, kProtectionHeading}, protection);
  SetDlgItemText(kProtection,
                 LoadResourceString(m_protectionState != kProtectionOff ? kSwitchOffCaption : kSwitchOnCaption));
}

bool CSettingsAntiTheft::Apply() {
  if (!UpdateData()) return false;
  if (CRtkReceiver* receiver = Receiver()) receiver->SetAntiTheftAuto(m_automatic);
  return true;
}

void CSettingsAntiTheft::ChangePassword() {
  if (CRtkReceiver* receiver = Receiver()) {
    CChangeAntiTheftPasswordDialog dialog(*receiver, this);
    std::ignore = dialog.DoModal();  // the screen keeps or drops its own work either way
  }
  Refresh();
}

void CSettingsAntiTheft::SwitchProtection() {
  // From this page the dialog offers no settings, so that the two cannot open each other without end.
  CAntiTheftDialog dialog(m_on ? CAntiTheftDialog::Mode::SwitchOff : CAntiTheftDialog::Mode::SwitchOn, true, this);
  std::ignore = dialog.DoModal();  // the screen keeps or drops its own work either way
  Refresh();
}

void CSettingsAntiTheft::ChangePasswordProtection() {
  if (CRtkReceiver* receiver = Receiver()) {
    CPasswordProtectionDialog dialog(*receiver, this);
    std::ignore = dialog.DoModal();  // the screen keeps or drops its own work either way
  }
  Refresh();
}

void CSettingsAntiTheft::TestAlarm() {
  CRtkReceiver* receiver = Receiver();
  if (!receiver || receiver->GetCaps(rtkReceiverCaps::Alerts) == 0) return;
  rtkReceiverError result = rtkReceiverError::Ok;
  {
    const CWaitCursor wait;
    result = receiver->TestAntiTheft();
  }
  if (result != rtkReceiverError::Ok) {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxById(kTestFailed);
  }
  Refresh();
}

}  // namespace rtk
