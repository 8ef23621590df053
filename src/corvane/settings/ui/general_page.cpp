/*
 * Edits copies of switches that belong to the settings, the open job and the globals, and puts
 * them back in one Apply. OnInitDialog ties the rows of the option list to the page's members,
 * while the two interval switches have a handler that also enables their fields. Once the values
 * are stored, Apply starts or ends the communication log and has the main frame update its two
 * timers. The button that resets messages acts at once and is not undone by cancelling.
 */
#include "corvane/settings/ui/general_page.h"

#include "corvane/document/job_document.h"
#include "corvane/format/ui/field_checks.h"
#include "corvane/format/ui/plain_fields.h"
#include "corvane/frame/application.h"
#include "corvane/frame/main_frame.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/settings/ui/option_rows.h"
#include "framework/system/main_window.h"
#include "framework/system/profile.h"
#include "instruments/instruments.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{1909};
constexpr ControlId kOptions{1514};
constexpr ControlId kTimeStamp{793};
constexpr ControlId kTimeStampInterval{300};
constexpr ControlId kBackup{795};
constexpr ControlId kBackupInterval{315};
constexpr ControlId kResetMessages{3500};

constexpr int kIntervalDigits = 3;
constexpr int kShortestInterval = 1;
constexpr int kLongestInterval = 999;

bool IsConventionalMode() {
  return IsListedIn(ListedIn::ConventionalModes, GetSettings().m_general.operatingMode);
}

bool JobAllowsAlphanumericNames() {
  const CCorvaneDoc* document = GetJobDocument();
  // Without a job the switch shows as on, and Apply then has nowhere to store it.
  return document ? document->m_alphanumericPointNames : true;
}

}  // namespace

CProgramSettingsGeneral::CProgramSettingsGeneral()
    : CProgramSettingsPage(kLayout),
      m_general(GetSettings().m_general),
      m_useOldBacksightSetup(GetSettings().m_surveying.useOldBacksightSetup),
      m_alphanumericPointNames(JobAllowsAlphanumericNames()),
      m_logCommunication(GetSettings().m_logInstrumentCommunication),
      m_housekeeping(GetGlobals().m_housekeeping) {
  // The flag is handed over by reference, so one handler serves both pairs of switch and field.
  OnClick(kTimeStamp, [this] { OnIntervalSwitch(kTimeStamp, kTimeStampInterval, m_housekeeping.autoTimeStamp); });
  OnClick(kBackup, [this] { OnIntervalSwitch(kBackup, kBackupInterval, m_housekeeping.autoBackup); });
  OnClick(kResetMessages, [this] { OnResetOptionalMessages(); });
}

void CProgramSettingsGeneral::DoDataExchange(CDataExchange& dx) {
  DDX_OptionList(dx, kOptions, m_options);
  DDX_Check(dx, kTimeStamp, m_housekeeping.autoTimeStamp);
  DDX_TextInt(dx, kTimeStampInterval, m_housekeeping.timeStampInterval);
  // LimitText names no control, so it has to come directly after the exchange of the field it is
  // for. Three digits are enough for the longest interval, 999.
  dx.LimitText(kIntervalDigits);
  DDX_Check(dx, kBackup, m_housekeeping.autoBackup);
  DDX_TextInt(dx, kBackupInterval, m_housekeeping.backupInterval);
  dx.LimitText(kIntervalDigits);
  // The range matters only while the switch is on, so an interval of 0 beside an unticked box does
  // not hold up the page.
  if (m_housekeeping.autoTimeStamp) {
    // The field exchanged last is the backup interval by now. Naming the field again ties a failed
    // check to the interval it concerns.
    dx.PrepareEditCtrl(kTimeStampInterval);
    DDV_MinMaxInt(dx, m_housekeeping.timeStampInterval, kShortestInterval, kLongestInterval);
  }
  if (m_housekeeping.autoBackup) {
    dx.PrepareEditCtrl(kBackupInterval);
    DDV_MinMaxInt(dx, m_housekeeping.backupInterval, kShortestInterval, kLongestInterval);
  }
}

void CProgramSettingsGeneral::OnInitDialog() {
  CProgramSettingsPage::OnInitDialog();
  // The rows point at the page's own members, not at the settings, so a tick does not reach the
  // program before Apply. The last row is listed in conventional modes only, the same condition
  // under which Apply stores it.
  const OptionRow rows[] = {
      {TextId{3464}, &m_general.enterMoves},
      {TextId{1319}, &m_alphanumericPointNames},
      {TextId{1869}, &m_general.beepWhenStoringPoints},
      {TextId{1788}, &m_general.doBeeps},
      {TextId{5734}, &m_general.promptDesc},
      {TextId{5736}, &m_general.promptLayer},
      {TextId{5432}, &m_general.promptAttr},
      {TextId{5054}, &m_general.promptStillPicture},
      {TextId{5733}, &m_general.promptBackup},
      {TextId{4350}, &m_general.promptCogoElev},
      {TextId{1388}, &m_general.uppercaseEditFields},
      {TextId{4653}, &m_logCommunication, ListedIn::ConventionalModes},
  };
  AddOptionRows(m_options, rows);
  // The rows did not exist during the base class's OnInitDialog, so the controls are loaded again
  // to show their ticks.
  LoadControls();
  EnableDlgItem(kTimeStampInterval, m_housekeeping.autoTimeStamp);
  EnableDlgItem(kBackupInterval, m_housekeeping.autoBackup);
}

void CProgramSettingsGeneral::OnIntervalSwitch(ControlId check, ControlId interval, bool& flag) {
  flag = IsDlgButtonChecked(check);
  EnableDlgItem(interval, flag);
  // Ticking checks the whole page at once. With 0 in the interval the check fails and the focus
  // goes to that field, which has to be enabled by then. Unticking checks nothing.
  if (flag && !UpdateData(true)) FocusDlgItem(interval);
}

void CProgramSettingsGeneral::OnResetOptionalMessages() {
  // A section that is not there has nothing to bring back.
  std::ignore = ResetOptionalMessages();
  std::ignore = ResetOptionalDialogPrompts();
  PlayFeedbackSound(FeedbackSound::Success);
}

void CProgramSettingsGeneral::Apply() {
  CSettings& settings = GetSettings();
  // The operating mode is the main frame's, and may have changed while the dialog was open.
  m_general.operatingMode = settings.m_general.operatingMode;
  settings.m_general = m_general;
  settings.m_surveying.useOldBacksightSetup = m_useOldBacksightSetup;
  if (CCorvaneDoc* document = GetJobDocument()) document->m_alphanumericPointNames = m_alphanumericPointNames;
  // In other modes the switch is not listed, so neither the stored value nor a running log is
  // touched. The test goes by the mode as it is now, which was carried over above.
  if (IsConventionalMode()) {
    settings.m_logInstrumentCommunication = m_logCommunication;
    const InstrumentHandle instrument = iGetInstrument();
    std::ignore = m_logCommunication ? iStartCommLogging(instrument) : iEndCommLogging(instrument);
  }
  HousekeepingValues& housekeeping = GetGlobals().m_housekeeping;
  // The four values are copied one by one, so anything else in the group keeps its present value
  // instead of the one from when the page was built.
  housekeeping.autoTimeStamp = m_housekeeping.autoTimeStamp;
  housekeeping.timeStampInterval = m_housekeeping.timeStampInterval;
  housekeeping.autoBackup = m_housekeeping.autoBackup;
  housekeeping.backupInterval = m_housekeeping.backupInterval;
  // The two calls are given no values, so the new intervals must be in the globals before them.
  if (CCorvaneApp* app = GetApp()) {
    app->GetMainFrame().UpdateTimeStampNoteTimer();
    app->GetMainFrame().UpdateBackupReminderTimer();
  }
}

}  // namespace corvane
