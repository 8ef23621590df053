/*
 * Builds the settings pages for this driver: one for measuring, tracking and motors, and one for
 * the radio, which can also program the modem. Edits stay in each page's m_settings until Save
 * lays that page's fields over the instrument's current settings and hands them to StoreSettings.
 * The instrument's model decides which pages, lists and controls are offered. Programming the
 * modem uses the values on screen and does not store them; that remains the work of Save.
 */
#include "instruments/drivers/zeiss/ui/zeiss_pages.h"

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/zeiss/zeiss.h"
#include "instruments/library_settings.h"
#include "instruments/ui/driver_settings_page.h"
#include "instruments/ui/field_exchange.h"
#include "platform/text/format.h"

namespace instruments {
namespace {

constexpr TextId kGeneralTab{1146};
constexpr TextId kRadioTab{1166};

constexpr DialogId kGeneralLayout{20150};
constexpr ControlId kEdmMode{5012};
constexpr ControlId kFineLock{5030};
constexpr ControlId kTrackMode{5029};
constexpr ControlId kRemoteControl{5032};
constexpr ControlId kMotorTurning{1191};
constexpr ControlId kFineLockNote{1086};
constexpr ControlId kTrackingNote{5039};
constexpr TextId kFineLockNoteText{1207};
constexpr TextId kTrackingNoteText{1208};
// The position is the stored m_edmMode. The entry that some models lack stands last, so a shorter
// list keeps the same numbering.
constexpr TextId kEdmNames[] = {TextId{1155}, TextId{1160}, TextId{1354}};
constexpr TextId kFineLockNames[] = {TextId{1143}, TextId{1161}};
// List positions are not the numbers sent to the instrument: SendTrackMode turns 0 into $DTRK1, 1
// into $DTRK0 and 2 into $DTRK2. Reordering the names would change what a stored choice does.
constexpr TextId kTrackModeNames[] = {TextId{1162}, TextId{1144}, TextId{1183}};

constexpr DialogId kRadioLayout{20160};
constexpr ControlId kBuiltInRadio{1839};
constexpr ControlId kSeparateModem{5051};
constexpr ControlId kChannel{5034};
constexpr ControlId kAddress{5036};
constexpr ControlId kConfigure{1083};
constexpr TextId kAskConfigure{1292};
constexpr TextId kConfiguring{1291};
constexpr TextId kChannelNotAllowed{1310};

// Clears the list first, so that filling it again does not double the entries and shift the
// indexes.
void Fill(CCustomComboBox& combo, std::span<const TextId> names) {
  combo.ResetContent();
  for (const TextId name : names) combo.AddString(name);
}

}  // namespace

CSettingsZeiss::CSettingsZeiss(CZeiss& instrument) : DriverSettingsPage(kGeneralLayout, instrument) {}

void CSettingsZeiss::DoDataExchange(CDataExchange& dx) {
  DDX_ComboIndex(dx, kEdmMode, m_settings.m_edmMode);
  DDX_ComboIndex(dx, kFineLock, m_settings.m_fineLock);
  DDX_ComboIndex(dx, kTrackMode, m_settings.m_trackMode);
  DDX_Check(dx, kRemoteControl, m_settings.m_remoteControl);
  DDX_Check(dx, kMotorTurning, m_settings.m_motorTurning);
}

void CSettingsZeiss::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  const int model = m_instrument.GetInstModel();
  const bool elta = model == CZeiss::kRobotic || model == CZeiss::kManualStation;
  // Three modes for the robotic and manual stations, two for the others.
  Fill(Item<CCustomComboBox>(kEdmMode), std::span(kEdmNames).first(elta ? 3 : 2));
  Fill(Item<CCustomComboBox>(kFineLock), kFineLockNames);
  Fill(Item<CCustomComboBox>(kTrackMode), kTrackModeNames);
  SetDlgItemText(kFineLockNote, LoadResourceString(kFineLockNoteText));
  SetDlgItemText(kTrackingNote, LoadResourceString(kTrackingNoteText));
  // The controls are hidden, not skipped: their lists are filled above for each model, because
  // DoDataExchange goes through them whatever the model.
  if (model != CZeiss::kRobotic) {
    ShowDlgItems({kTrackingNote, kFineLockNote, kFineLock, kTrackMode, kRemoteControl, kMotorTurning}, false);
  }
  // With remote control switched off for the whole library, the page's copy is cleared before the
  // controls are loaded, so the box shows unticked and a later Save stores false.
  if (!GetLibrarySettings().m_remoteControl) {
    m_settings.m_remoteControl = false;
    EnableDlgItem(kRemoteControl, false);
  }
  LoadControls();
}

void CSettingsZeiss::Save() {
  // Starting from the current settings keeps the radio's kind, channel and address, which belong
  // to the other page.
  ZeissSettings settings = m_instrument.Settings();
  settings.m_edmMode = m_settings.m_edmMode;
  settings.m_fineLock = m_settings.m_fineLock;
  settings.m_trackMode = m_settings.m_trackMode;
  settings.m_remoteControl = m_settings.m_remoteControl;
  settings.m_motorTurning = m_settings.m_motorTurning;
  m_instrument.StoreSettings(settings);
}

CSettingsZeissRadio::CSettingsZeissRadio(CZeiss& instrument) : DriverSettingsPage(kRadioLayout, instrument) {
  OnClick(kBuiltInRadio, [this] { OnRadioKind(); });
  OnClick(kSeparateModem, [this] { OnRadioKind(); });
  OnClick(kConfigure, [this] { OnConfigureRadio(); });
}

void CSettingsZeissRadio::DoDataExchange(CDataExchange& dx) {
  DDX_Radio(dx, kBuiltInRadio, m_settings.m_radioKind);
  // The exchange accepts the whole range of int for channel and address; ClampRadio sets the
  // limits later, before the values are used or stored.
  ExchangeWholeNumber(dx, kChannel, m_settings.m_channel, std::numeric_limits<int>::min(),
                      std::numeric_limits<int>::max());
  ExchangeWholeNumber(dx, kAddress, m_settings.m_remoteAddress, std::numeric_limits<int>::min(),
                      std::numeric_limits<int>::max());
}

void CSettingsZeissRadio::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  // At opening the stored kind decides; after a click OnRadioKind asks the button instead, as
  // m_settings learns of the choice only at the next saving exchange.
  EnableDlgItems({kChannel, kAddress, kConfigure}, m_settings.UsesSecondRadioKind());
}

void CSettingsZeissRadio::OnRadioKind() {
  EnableDlgItems({kChannel, kAddress, kConfigure}, !IsDlgButtonChecked(kBuiltInRadio));
}

void CSettingsZeissRadio::OnConfigureRadio() {
  // Brings the fields into m_settings; input that the exchange rejects ends here with the error
  // sound, before anything is asked or sent.
  if (!UpdateData()) {
    PlayFeedbackSound(FeedbackSound::Error);
    return;
  }
  // Limited and shown again before the question, so that the channel the user confirms is the one
  // that is sent.
  m_settings.ClampRadio();
  LoadControls();
  const QString question = Format(LoadResourceString(kAskConfigure), m_settings.m_channel);
  if (MessageBoxTextType(question, MessageStyle::OkCancel) != DialogResult::Ok) return;

  const CWaitDialog wait(kConfiguring);
  // Stands as the result if the port cannot be opened and the call below never runs.
  CZeiss::RadioSetup outcome = CZeiss::RadioSetup::Failed;
  ZeissSettings settings = m_settings;
  // The page has no field for the password, so the instrument's current one is used instead of the
  // copy from when the page was built.
  settings.m_radioPassword = m_instrument.Settings().m_radioPassword;
  RunWithPortOpen(m_instrument, [&] { outcome = m_instrument.ConfigureRadio(settings); });
  switch (outcome) {
    case CZeiss::RadioSetup::Configured:
      PlayFeedbackSound(FeedbackSound::Success);
      break;
    case CZeiss::RadioSetup::ChannelNotAllowed:
      PlayFeedbackSound(FeedbackSound::Error);
      MessageBoxByIdType(kChannelNotAllowed, MessageStyle::Error);
      break;
    case CZeiss::RadioSetup::Failed:
      PlayFeedbackSound(FeedbackSound::Error);
      break;
    // Neither success nor failure is known, so no sound or message is given here.
    case CZeiss::RadioSetup::Unconfirmed:
      break;
  }
}

void CSettingsZeissRadio::Save() {
  ZeissSettings settings = m_instrument.Settings();
  settings.m_radioKind = m_settings.m_radioKind;
  settings.m_channel = m_settings.m_channel;
  settings.m_remoteAddress = m_settings.m_remoteAddress;
  // Needed here too, since the user may save without having pressed the configure button, and the
  // exchange sets no limits.
  settings.ClampRadio();
  m_instrument.StoreSettings(settings);
}

bool CZeiss::AddSettingsPages(CSettings& screen) {
  // A level gets no pages, not even the correction and precision ones, yet this counts as success;
  // GetCaps reports SettingsUnavailable for the same model.
  if (GetInstModel() == kLevel) return true;
  screen.AddPage<CSettingsZeiss>(kGeneralTab, *this);
  // Radio control exists only for the robotic model: IsRemote is false for the others whatever
  // their settings hold.
  if (GetInstModel() == kRobotic) screen.AddPage<CSettingsZeissRadio>(kRadioTab, *this);
  screen.AddCorrectionPage();
  screen.AddPrecisionPage();
  return true;
}

}  // namespace instruments
