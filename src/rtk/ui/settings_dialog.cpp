/*
 * Runs the tabbed settings of one receiver, from the connection check to the save. DoModal calls
 * CheckReceiverConnection first, which leads to a connected dialog, an offline one with only a
 * Cancel button, or none. OnInitDialog adds the pages that the receiver's capabilities call for
 * and copies the general values for later comparison. OnOK reads the controls, looks for changes,
 * applies the pages and saves the file, in that order. The pages are members that are handed this
 * dialog, and the receiver is found by name at each use.
 */
#include "rtk/ui/settings_dialog.h"

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "platform/system/clock.h"
#include "rtk/library/receiver_library.h"
#include "rtk/library/receiver_messages.h"
#include "rtk/receiver/rtk_receiver.h"

namespace rtk {
namespace {

constexpr DialogId kLayout{1000};
constexpr ControlId kTabs{1001};

constexpr TextId kSurveyTab{1597};
constexpr TextId kModemTab{1267};
constexpr TextId kGeneralTab{1209};
constexpr TextId kResetTab{1061};
constexpr TextId kAlertsTab{1642};
constexpr TextId kAntiTheftTab{1704};
constexpr TextId kBackupTab{1710};
constexpr TextId kWizardTitle{1603};
constexpr TextId kContinueOffline{1325};
constexpr TextId kNotReachable{1180};
constexpr TextId kSettingsNotSaved{6163};

constexpr int kBluetoothPort = 99;
/// A receiver that asks for it is given this long to settle after telling who it is.
constexpr auto kSettleDelay = std::chrono::milliseconds(1000);
/// General rows 0 to 3 count as changes; the fifth is the receiver's own business.
constexpr int kComparedGeneralRows = 4;

}  // namespace

// Tells the surveyor of a failed save itself, so a caller only has to stop on false.
bool StoreReceiverSettings() {
  if (SaveReceiverSettingsFile()) return true;
  PlayFeedbackSound(FeedbackSound::Error);
  MessageBoxById(kSettingsNotSaved);
  return false;
}

// Connected means that the port opened and the receiver identified itself; an open port alone is
// not enough. A null receiver goes straight to the offline question.
ConnectionCheck CheckReceiverConnection(CRtkReceiver* receiver) {
  bool connected = false;
  if (receiver) {
    const CWaitCursor wait;
    if (receiver->OpenPort(true) == rtkReceiverError::Ok) {
      CRtkReceiverInfo info;
      if (receiver->GetReceiverInfo(info) == rtkReceiverError::Ok) {
        if (receiver->NeedsPauseAfterIdentify()) platform::Clock::Sleep(kSettleDelay);
        connected = true;
      } else {
        // The surveyor is asked next whether to go on without the receiver, however the port ends.
        std::ignore = receiver->CloseCom();
      }
    }
  }
  if (connected) return ConnectionCheck::Connected;
  if (MessageBoxByIdType(kContinueOffline, MessageStyle::YesNo | MessageStyle::Question) == DialogResult::Yes) {
    return ConnectionCheck::Offline;
  }
  // Silences only the closing message, for port 99 or a receiver with that capability; the result
  // is Leave either way. A null receiver is not quiet, so the message appears.
  const bool quiet = receiver && (receiver->GetComPort() == kBluetoothPort ||
                                  receiver->GetCaps(rtkReceiverCaps::QuietWhenUnreachable) != 0);
  if (!quiet) MessageBoxById(kNotReachable);
  return ConnectionCheck::Leave;
}

// The pages receive *this while the dialog is still being built, so their constructors may keep
// the reference but must not rely on members initialised after them.
CSettingsDlg::CSettingsDlg(const QString& receiverName, bool wizard, UserSettingsPage page, Window* parent)
    : CDialogCEShared(kLayout, parent),
      m_name(receiverName),
      m_wizard(wizard),
      m_initialPage(page),
      m_survey(receiverName, wizard, *this),
      m_modem(receiverName, wizard, *this),
      m_general(receiverName, *this),
      m_reset(receiverName, *this),
      m_alerts(receiverName, *this),
      m_antiTheft(receiverName, *this),
      m_backup(receiverName, wizard, *this) {
  ShowOkCancelButtons();
  if (const CRtkReceiver* receiver = GetReceiver()) m_surveyType = static_cast<int>(receiver->GetSetupType());
  // Every page is read and checked at OK, none when the surveyor turns to another.
  m_tabs.SetValidateOnPageChange(TabValidation::AllPages);
  // An automatic receiver message marks the settings as changed even if the surveyor edits
  // nothing.
  OnMessage(framework::ReceiverAutoMessage(), [this] {
    m_changed = true;
    return true;
  });
}

CSettingsDlg::~CSettingsDlg() = default;

CRtkReceiver* CSettingsDlg::GetReceiver() const {
  return ReceiverLibrary().FindReceiver(m_name);
}

// A receiver that cannot be found has no capabilities, so callers need no null check of their own.
bool CSettingsDlg::Has(rtkReceiverCaps capability) const {
  const CRtkReceiver* receiver = GetReceiver();
  return receiver && receiver->GetCaps(capability) != 0;
}

// The check comes before any window is made, so Leave returns Cancel without the dialog appearing.
// Offline, m_connected is not set, and OnOK then writes nothing.
DialogResult CSettingsDlg::DoModal() {
  switch (CheckReceiverConnection(GetReceiver())) {
    case ConnectionCheck::Connected:
      m_connected = true;
      break;
    case ConnectionCheck::Offline:
      ShowCancelButtonOnly();
      break;
    case ConnectionCheck::Leave:
      return DialogResult::Cancel;
  }
  return CDialogCEShared::DoModal();
}

// Keeps the modem page in step with the survey type. An unchanged type returns early, and a modem
// page that has no window yet is not refreshed.
void CSettingsDlg::SetSurveyType(int type) {
  if (type == m_surveyType) return;
  m_surveyType = type;
  if (m_modem.IsWindow()) m_modem.RefreshForSurveyMode();
}

// Help follows the page in front and falls back to the dialog's own when no page is active.
unsigned CSettingsDlg::GetHelpId() const {
  const CEasyTabPage* page = m_tabs.GetActivePage();
  return page ? page->GetHelpId() : CDialogCEShared::GetHelpId();
}

void CSettingsDlg::DoDataExchange(CDataExchange& dx) {
  CDialogCEShared::DoDataExchange(dx);
  DDX_EasyTab(dx, kTabs, m_tabs);
}

void CSettingsDlg::AddPages() {
  const CRtkReceiver* receiver = GetReceiver();
  // Restricted mode offers at most the alerts and anti-theft pages, the latter in front when
  // present. OnOK and OnCancel test the same flag, so that they leave the absent pages alone.
  if (m_restricted) {
    if (Has(rtkReceiverCaps::Alerts)) m_tabs.AddPage(LoadResourceString(kAlertsTab), m_alerts);
    if (Has(rtkReceiverCaps::AntiTheft)) {
      m_tabs.AddPage(LoadResourceString(kAntiTheftTab), m_antiTheft);
      std::ignore = m_tabs.SelectPage(m_antiTheft);
    }
    return;
  }
  m_tabs.AddPage(LoadResourceString(kSurveyTab), m_survey);
  m_tabs.AddPage(LoadResourceString(kModemTab), m_modem);
  // The general page needs at least one of rows 0 to 3. A receiver that has only the fifth row
  // gets no such page.
  bool hasGeneralRow = false;
  for (int row = 0; receiver && row < kComparedGeneralRows; ++row)
    hasGeneralRow |= CSettingsGeneral::HasRow(*receiver, row);
  if (hasGeneralRow) m_tabs.AddPage(LoadResourceString(kGeneralTab), m_general);
  if (Has(rtkReceiverCaps::Alerts)) m_tabs.AddPage(LoadResourceString(kAlertsTab), m_alerts);
  if (Has(rtkReceiverCaps::AntiTheft)) m_tabs.AddPage(LoadResourceString(kAntiTheftTab), m_antiTheft);
  if (Has(rtkReceiverCaps::HasBackupLink)) m_tabs.AddPage(LoadResourceString(kBackupTab), m_backup);
  if (Has(rtkReceiverCaps::ResetCommands)) m_tabs.AddPage(LoadResourceString(kResetTab), m_reset);
}

void CSettingsDlg::SelectInitialPage() {
  const CEasyTabPage* first = &m_survey;
  switch (m_initialPage) {
    case UserSettingsPage::Modem:
      first = &m_modem;
      break;
    case UserSettingsPage::General:
      first = &m_general;
      break;
    case UserSettingsPage::Reset:
      first = &m_reset;
      break;
    case UserSettingsPage::Survey:
      break;
  }
  // A page that the receiver does not have is not in the tab control, so the survey page stays in front.
  std::ignore = m_tabs.SelectPage(*first);
}

void CSettingsDlg::OnInitDialog() {
  // The claim needs the window's handle, so it is made here and given up in OnDestroy.
  m_eventClaim = std::make_unique<ReceiverEventClaim>(GetHandle());
  if (m_wizard) {
    SetWindowText(LoadResourceString(kWizardTitle));
  } else {
    SetWindowText(m_name);
  }
  CDialogCEShared::OnInitDialog();
  AddPages();
  // A copy from before any edit, against which DetectChanges compares the general page.
  if (const CRtkReceiver* receiver = GetReceiver()) receiver->GetReceiverOptionValues(m_generalValues);
  LoadControls();
}

void CSettingsDlg::OnDialogShown() {
  // Turned to once the dialog is laid out, so that the page opens at its top.
  if (!m_restricted) SelectInitialPage();
}

// The survey page is compared with the receiver as it is now, the general rows with the copy taken
// at opening. With 1 copied for row 2 and 0 on the page, the result is true, but only if the
// receiver has row 2.
bool CSettingsDlg::DetectChanges() const {
  if (m_survey.DiffersFromReceiver()) return true;
  const CRtkReceiver* receiver = GetReceiver();
  if (!receiver) return false;
  for (int row = 0; row < kComparedGeneralRows; ++row) {
    if (CSettingsGeneral::HasRow(*receiver, row) && m_general.GetValues()[row] != m_generalValues[row]) return true;
  }
  return false;
}

// Stops at the first page that fails and brings it to the front. Pages before it stay applied: if
// anti-theft fails, survey, general, modem and alerts have already gone through, and the next OK
// applies them again. The general page gives no result to test.
bool CSettingsDlg::ApplyPages() {
  if (!m_survey.Apply()) {
    SelectPage(m_survey);
    return false;
  }
  m_general.Apply();
  if (!m_modem.Apply()) {
    SelectPage(m_modem);
    return false;
  }
  if (Has(rtkReceiverCaps::Alerts) && !m_alerts.Apply()) {
    SelectPage(m_alerts);
    return false;
  }
  if (Has(rtkReceiverCaps::AntiTheft) && !m_antiTheft.Apply()) {
    SelectPage(m_antiTheft);
    return false;
  }
  if (Has(rtkReceiverCaps::HasBackupLink) && !m_backup.Apply()) {
    SelectPage(m_backup);
    return false;
  }
  return true;
}

void CSettingsDlg::OnOK() {
  // A dialog without the receiver writes nothing.
  if (!m_connected) return EndDialog(DialogResult::Cancel);
  if (!UpdateData()) return;
  const CWaitCursor wait;
  // Must run before ApplyPages, since applying the survey page would remove the very difference
  // that is looked for. The flag is only ever raised here, so a change noted earlier, such as by a
  // receiver message, is kept.
  if (!m_restricted && !m_wizard && DetectChanges()) m_changed = true;
  if (m_restricted) {
    // Applies just the two pages that restricted mode can show, with the same stop at the first
    // failure as ApplyPages.
    if (Has(rtkReceiverCaps::Alerts) && !m_alerts.Apply()) return SelectPage(m_alerts);
    if (Has(rtkReceiverCaps::AntiTheft) && !m_antiTheft.Apply()) return SelectPage(m_antiTheft);
  } else if (!ApplyPages()) {
    return;
  }
  // When the save fails the dialog stays open with the pages applied, so OK can be tried again.
  if (!StoreReceiverSettings()) return;
  PlayFeedbackSound(FeedbackSound::Success);
  EndDialog(DialogResult::Ok);
}

void CSettingsDlg::OnCancel() {
  if (!m_restricted) {
    // The modem page can hold the dialog open; it is asked before anything is restored, so a
    // refusal leaves both pages as they were.
    if (!m_modem.CanCancel()) {
      SelectPage(m_modem);
      return;
    }
    m_modem.RestoreOnCancel();
    if (Has(rtkReceiverCaps::HasBackupLink)) m_backup.RestoreOnCancel();
  }
  EndDialog(DialogResult::Cancel);
}

void CSettingsDlg::OnDestroy() {
  // Released before the base class handles the destruction, while the window that made the claim
  // is still being taken down.
  m_eventClaim.reset();
  CDialogCEShared::OnDestroy();
}

}  // namespace rtk
