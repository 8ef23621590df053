/*
 * Shows and edits the Rangemark settings on up to four pages, chosen by the instrument's model.
 * Each page works on its own m_settings: opening it fills the lists and then the controls,
 * DoDataExchange carries values between controls and m_settings, and TakeValues copies just that
 * page's fields onto the instrument's current settings. Because of this the pages can be used or
 * saved one after another without undoing each other's values. Buttons that talk to the instrument
 * read the screen first where the settings matter, and run their command with the port open.
 */
#include "instruments/drivers/rangemark/ui/rangemark_pages.h"

#include <algorithm>
#include <limits>

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "instruments/drivers/rangemark/rangemark.h"
#include "instruments/ui/field_exchange.h"
#include "platform/text/format.h"

namespace instruments {
namespace {

constexpr TextId kGeneralTab{1146};
constexpr TextId kSearchTab{1165};
constexpr TextId kRadioTab{1166};
constexpr TextId kDirectReflexTab{1316};

constexpr DialogId kGeneralLayout{20155};
constexpr ControlId kTrackLight{1073};
constexpr ControlId kTrackLightLabel{5058};
constexpr ControlId kEdmMode{5012};
constexpr ControlId kEdmModeHint{5061};
constexpr ControlId kPrismDrMode{5096};
constexpr ControlId kPrismDrModeLabel{5059};
constexpr ControlId kTurnMotor{1191};
constexpr ControlId kCompensator{1192};
constexpr ControlId kSendSettings{5038};
constexpr ControlId kSwitchOff{1085};
// The position in the list is the stored value, so the order is fixed: the fourth name belongs to
// 3, kAutomaticTrackLight.
constexpr std::array kTrackLightNames{TextId{1332}, TextId{1330}, TextId{1331}, TextId{1329}};
// Stored by position, 0 to 3. The direct-reflex mode is appended behind these as 4, so adding a
// name here would shift it.
constexpr std::array kParameterModeNames{TextId{1155}, TextId{1156}, TextId{1157}, TextId{1158}};
constexpr TextId kDirectReflexModeName{1315};
constexpr std::array kLabelModeNames{TextId{1084}, TextId{1085}};
constexpr std::array kTargetNames{TextId{1320}, TextId{1321}};
constexpr TextId kStandardModeHint{1350};
constexpr TextId kTrackingModeHint{1351};
constexpr TextId kSettingsSent{1138};
constexpr TextId kSettingsNotSent{1139};
constexpr TextId kSwitchOffQuestion{1135};

constexpr DialogId kSearchLayout{20154};
constexpr ControlId kHorzRange{5000};
constexpr ControlId kVertRange{5001};
constexpr ControlId kTurnStep{1081};
constexpr ControlId kTurnStepLabel{5009};
constexpr ControlId kTurnStepUnit{5010};
constexpr ControlId kSearchAfter1{5111};
constexpr ControlId kSearchAfter0{5112};
// Unlike the mode lists, these are stored as the degrees themselves and not as a position. The
// default ranges of 2 and the default step of 10 both occur in their lists, and a changed default
// should too.
constexpr std::array kSearchRanges{2, 5, 10, 15, 30, 60, 90};
constexpr std::array kTurnSteps{2, 5, 10, 20};

constexpr DialogId kRadioLayout{20157};
constexpr ControlId kChannelNumber{5034};
constexpr ControlId kStationAddress{5035};
constexpr ControlId kRemoteAddress{5036};
// The list shows 1 to 12, while m_channelNumber holds the index 0 to 11.
constexpr int kChannels = 12;
// Also stored as an index: the default m_remoteAddress1 of 1 selects the second entry, shown as 2.
constexpr int kRemoteAddresses = 9;

constexpr DialogId kDirectReflexLayout{20162};
constexpr ControlId kStandardDeviation{5056};
constexpr ControlId kDrMinSearchRange{5037};
constexpr ControlId kDrMaxSearchRange{1084};
constexpr ControlId kLightContinuous{5050};
constexpr ControlId kLightFlashing{5065};
constexpr ControlId kLightOff{5049};
constexpr ControlId kLightBrighter{5052};
constexpr ControlId kLightDimmer{1087};
// Limits in metres, as the settings hold them: a deviation from 1 mm to 999 mm, and search ranges
// from 2 m to 5000 m. The default minimum range of 2.0 lies exactly on the lower limit.
constexpr double kLeastDeviation = 0.001;
constexpr double kMostDeviation = 0.999;
constexpr double kLeastRange = 2;
constexpr double kMostRange = 5000;

// Empties the list first, so a list can be filled again without doubling its entries. This drops
// the selection as well, which the caller has to set again.
template <class Names>
void Fill(CCustomComboBox& combo, const Names& names) {
  combo.ResetContent();
  for (const TextId name : names) combo.AddString(name);
}

template <class Numbers>
void FillNumbers(CCustomComboBox& combo, const Numbers& numbers) {
  combo.ResetContent();
  for (const int number : numbers) combo.AddString(QString::number(number));
}

// Entry index n shows n + 1, so a count of 12 gives 1 to 12 at indexes 0 to 11. A count of 0
// leaves the list empty.
void FillCount(CCustomComboBox& combo, int count) {
  combo.ResetContent();
  for (int number = 1; number <= count; ++number) combo.AddString(Format("%d", number));
}

}  // namespace

// Starts from the instrument's present settings and not from m_settings, whose fields for the
// other pages may be out of date. TakeValues then overlays what this page edits.
void RangemarkSettingsPage::Use() {
  RangemarkSettings settings = m_instrument.Settings();
  TakeValues(settings);
  m_instrument.UseSettings(settings);
}

// Merges as Use does, but hands the result to StoreSettings.
void RangemarkSettingsPage::Save() {
  RangemarkSettings settings = m_instrument.Settings();
  TakeValues(settings);
  m_instrument.StoreSettings(settings);
}

// The general page.

CSettingsRangemark::CSettingsRangemark(CRangemark& instrument) : RangemarkSettingsPage(kGeneralLayout, instrument) {
  OnClick(kSendSettings, [this] { OnSendSettingsClicked(); });
  OnClick(kSwitchOff, [this] { OnSwitchOffClicked(); });
  OnSelect(kEdmMode, [this] { OnEdmModeChanged(); });
  OnSelect(kPrismDrMode, [this] { OnPrismDrModeChanged(); });
}

int CSettingsRangemark::Model() const {
  return m_instrument.GetInstModel();
}

void CSettingsRangemark::DoDataExchange(CDataExchange& dx) {
  DDX_ComboIndex(dx, kTrackLight, m_settings.m_trackLight);
  DDX_ComboIndex(dx, kEdmMode, m_settings.m_edmMode2);
  DDX_ComboIndex(dx, kPrismDrMode, m_settings.m_prismDRMode2);
  DDX_Check(dx, kTurnMotor, m_settings.m_turnMotor);
  DDX_Check(dx, kCompensator, m_settings.m_compensator);
}

// Rebuilds the list with four modes, or five with direct reflex at index 4. The selection is lost,
// so it is followed by LoadControls or SetCurSel.
void CSettingsRangemark::FillEdmModes(bool withDirectReflex) {
  auto& modes = Item<CCustomComboBox>(kEdmMode);
  Fill(modes, kParameterModeNames);
  if (withDirectReflex) modes.AddString(kDirectReflexModeName);
}

// Any mode other than 0 or 1 leaves the hint text as it stands.
void CSettingsRangemark::ShowEdmModeHint(int mode) {
  if (mode == 0) SetDlgItemText(kEdmModeHint, kStandardModeHint);
  if (mode == 1) SetDlgItemText(kEdmModeHint, kTrackingModeHint);
}

// The two buttons exclude each other: an instrument that is on offers switching off, one that is
// not offers sending the settings. The hidden one is disabled as well.
void CSettingsRangemark::ShowPowerButtons(bool on) {
  EnableDlgItem(kSendSettings, !on);
  ShowDlgItem(kSendSettings, !on);
  EnableDlgItem(kSwitchOff, on);
  ShowDlgItem(kSwitchOff, on);
}

// The order matters: the mode list has to be filled for the model before the stored mode can be
// checked against its length, and all lists before LoadControls selects entries in them.
void CSettingsRangemark::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  const int model = Model();
  Fill(Item<CCustomComboBox>(kPrismDrMode), kTargetNames);
  ShowEdmModeHint(m_settings.m_edmMode2);

  if (model == CRangemark::kDirectReflexModel || model == CRangemark::kParameterModel) {
    // The fifth mode is offered only if the model has direct reflex and the stored target is 1.
    // OnPrismDrModeChanged keeps to the same rule when the target changes.
    const bool directReflex = model == CRangemark::kDirectReflexModel && m_settings.m_prismDRMode2 == 1;
    FillEdmModes(directReflex);
    ShowDlgItems({kEdmModeHint, kTurnMotor}, false);
    if (model == CRangemark::kParameterModel) ShowDlgItems({kPrismDrMode, kPrismDrModeLabel}, false);
    // The check box is hidden for these models, so the value is forced here. TakeValues later
    // passes it on, replacing a stored false.
    m_settings.m_turnMotor = true;
    bool on = false;
    // Asking the instrument needs the open port. Unless the test reports power, on stays false and
    // the button for sending is offered.
    RunWithPortOpen(m_instrument, [&] { on = m_instrument.TestPowerOn(); });
    ShowPowerButtons(on);
  } else {
    Fill(Item<CCustomComboBox>(kEdmMode), kLabelModeNames);
    ShowDlgItems(
        {kTrackLight, kTrackLightLabel, kCompensator, kSendSettings, kSwitchOff, kPrismDrModeLabel, kPrismDrMode},
        false);
    ShowDlgItem(kEdmModeHint);
    // Among the models of this branch, only 2 and kLabelModel keep the check box for the turn
    // motor.
    if (model != 2 && model != CRangemark::kLabelModel) ShowDlgItem(kTurnMotor, false);
  }
  // The list has two, four or five entries by now, so a mode chosen under another model may not
  // exist. A stored 3 is valid among four modes, but with the two label modes 3 >= 2 and it
  // becomes 0.
  if (m_settings.m_edmMode2 < 0 || m_settings.m_edmMode2 >= Item<CCustomComboBox>(kEdmMode).GetCount()) {
    m_settings.m_edmMode2 = 0;
  }
  Fill(Item<CCustomComboBox>(kTrackLight), kTrackLightNames);
  LoadControls();
}

// The hint is hidden for the two models that return early, so only the others need it to follow
// the selection.
void CSettingsRangemark::OnEdmModeChanged() {
  if (Model() == CRangemark::kDirectReflexModel || Model() == CRangemark::kParameterModel) return;
  ShowEdmModeHint(Item<CCustomComboBox>(kEdmMode).GetCurSel());
}

void CSettingsRangemark::OnPrismDrModeChanged() {
  if (Model() != CRangemark::kDirectReflexModel) return;
  const int target = Item<CCustomComboBox>(kPrismDrMode).GetCurSel();
  // With nothing selected the index is negative, and the mode list is left alone.
  if (target != 0 && target != 1) return;
  auto& modes = Item<CCustomComboBox>(kEdmMode);
  // Read before FillEdmModes, which empties the list and its selection with it.
  const int chosen = modes.GetCurSel();
  FillEdmModes(target == 1);
  // The first four modes exist for both targets and survive the change: 2 stays 2. Direct reflex,
  // index 4, is not below the size of 4, so leaving that target falls back to 0.
  modes.SetCurSel(chosen >= 0 && chosen < static_cast<int>(kParameterModeNames.size()) ? chosen : 0);
}

// With use set, the whole screen's pages are put to use; otherwise the screen's data is only
// updated. False means there is no settings screen or the call failed, and the button handlers
// then stop before they touch the port.
bool CSettingsRangemark::ReadScreen(bool use) {
  // The page is always one of the settings screen's.
  auto* screen = dynamic_cast<CSettings*>(GetScreen());
  return screen && (use ? screen->UsePages() : screen->UpdateData());
}

// Goes from the screen to the instrument and back: all pages are used first, then the settings are
// sent with the port open, and at the end the page takes over what the instrument now holds.
void CSettingsRangemark::OnSendSettingsClicked() {
  // The radio page's channel and addresses reach the instrument, and the direct-reflex page's values go to it.
  if (!ReadScreen(true)) return;
  bool sent = false;
  RunWithPortOpen(m_instrument, [&] { sent = m_instrument.ConnectAndSendSettings(true); });
  if (sent) {
    PlayFeedbackSound(FeedbackSound::Success);
    MessageBoxById(kSettingsSent);
    ShowPowerButtons(true);
  } else {
    PlayFeedbackSound(FeedbackSound::Error);
    MessageBoxByIdType(kSettingsNotSent, MessageStyle::Error);
    // After a failure the button is left enabled for another try, and the one for switching off is
    // not brought up.
    EnableDlgItem(kSendSettings);
  }
  // Sending may have chosen another distance-meter mode.
  m_settings = m_instrument.Settings();
  // Without taking over the settings and showing them again, the next Use or Save would write the
  // page's old mode over the one chosen while sending.
  LoadControls();
}

// Needs no settings in the instrument, so the pages are read but not used. The command goes out
// only after an explicit yes.
void CSettingsRangemark::OnSwitchOffClicked() {
  if (!ReadScreen(false)) return;
  PlayFeedbackSound(FeedbackSound::SecondError);
  if (MessageBoxByIdType(kSwitchOffQuestion, MessageStyle::YesNo | MessageStyle::Question) != DialogResult::Yes) {
    EnableDlgItem(kSwitchOff);
    return;
  }
  bool off = false;
  RunWithPortOpen(m_instrument, [&] { off = m_instrument.SwitchOff(); });
  // Disabled only once the instrument has accepted the command; after a failure it can be tried
  // again.
  if (off) EnableDlgItem(kSwitchOff, false);
}

// A field added to this page has to be named here as well as in DoDataExchange, or the edited
// value never leaves the page.
void CSettingsRangemark::TakeValues(RangemarkSettings& settings) const {
  settings.m_trackLight = m_settings.m_trackLight;
  settings.m_edmMode2 = m_settings.m_edmMode2;
  settings.m_prismDRMode2 = m_settings.m_prismDRMode2;
  settings.m_turnMotor = m_settings.m_turnMotor;
  settings.m_compensator = m_settings.m_compensator;
}

// The search page.

CSettingsRangemarkSearch::CSettingsRangemarkSearch(CRangemark& instrument)
    : RangemarkSettingsPage(kSearchLayout, instrument) {
  OnClick(kSearchAfter0, [this] { OnSearchAfterClicked(); });
}

void CSettingsRangemarkSearch::OnSearchAfterClicked() {
  // The check box governs the seconds field. Disabling the field does not clear it, so the number
  // is still there when the box is ticked again.
  EnableDlgItem(kSearchAfter1, IsDlgButtonChecked(kSearchAfter0));
}

void CSettingsRangemarkSearch::DoDataExchange(CDataExchange& dx) {
  ExchangeIntField(dx, kHorzRange, m_settings.m_horzRange);
  ExchangeIntField(dx, kVertRange, m_settings.m_vertRange);
  ExchangeIntField(dx, kTurnStep, m_settings.m_turnStep);
  DDX_Check(dx, kSearchAfter0, m_settings.m_searchAfter0);
  // Accepts 3 to 999 seconds. The exchange takes place whether or not the box above is ticked, so
  // the number is kept while the search is off.
  ExchangeWholeNumber(dx, kSearchAfter1, m_settings.m_searchAfter1, RangemarkSettings::kFewestSearchSeconds,
                      RangemarkSettings::kMostSearchSeconds);
}

void CSettingsRangemarkSearch::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  FillNumbers(Item<CCustomComboBox>(kHorzRange), kSearchRanges);
  FillNumbers(Item<CCustomComboBox>(kVertRange), kSearchRanges);
  FillNumbers(Item<CCustomComboBox>(kTurnStep), kTurnSteps);
  ShowDlgItems({kTurnStep, kTurnStepLabel, kTurnStepUnit}, m_instrument.IsParameterModel());
  // No click has happened yet, so the rule of OnSearchAfterClicked is applied here from the stored
  // flag.
  EnableDlgItem(kSearchAfter1, m_settings.m_searchAfter0);
  LoadControls();
}

void CSettingsRangemarkSearch::TakeValues(RangemarkSettings& settings) const {
  settings.m_horzRange = m_settings.m_horzRange;
  settings.m_vertRange = m_settings.m_vertRange;
  settings.m_turnStep = m_settings.m_turnStep;
  settings.m_searchAfter1 = m_settings.m_searchAfter1;
  settings.m_searchAfter0 = m_settings.m_searchAfter0;
}

// The radio page.

CSettingsRangemarkRadio::CSettingsRangemarkRadio(CRangemark& instrument)
    : RangemarkSettingsPage(kRadioLayout, instrument) {}

// Channel and remote address travel as list indexes, the station address as the number typed.
void CSettingsRangemarkRadio::DoDataExchange(CDataExchange& dx) {
  DDX_ComboIndex(dx, kChannelNumber, m_settings.m_channelNumber);
  // The limits are those of int itself, so the page sets no narrower range for the address: even
  // -5 is within them.
  ExchangeWholeNumber(dx, kStationAddress, m_settings.m_stationAddress2, std::numeric_limits<int>::min(),
                      std::numeric_limits<int>::max());
  DDX_ComboIndex(dx, kRemoteAddress, m_settings.m_remoteAddress1);
}

void CSettingsRangemarkRadio::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  // Both lists need their entries before LoadControls, as an index cannot be selected in an empty
  // list.
  FillCount(Item<CCustomComboBox>(kChannelNumber), kChannels);
  FillCount(Item<CCustomComboBox>(kRemoteAddress), kRemoteAddresses);
  LoadControls();
}

void CSettingsRangemarkRadio::TakeValues(RangemarkSettings& settings) const {
  settings.m_channelNumber = m_settings.m_channelNumber;
  settings.m_stationAddress2 = m_settings.m_stationAddress2;
  settings.m_remoteAddress1 = m_settings.m_remoteAddress1;
}

// The direct-reflex page.

CSettingsRangemarkDR::CSettingsRangemarkDR(CRangemark& instrument)
    : RangemarkSettingsPage(kDirectReflexLayout, instrument) {
  // Marks the commands for brightness, which say nothing new about whether the light is on. Being
  // a compile-time constant passed by value, it needs no capture in the lambdas, which outlive
  // this constructor.
  constexpr int kUnchanged = -1;
  OnClick(kLightContinuous, [this] { SendLightCommand("PV,8=9", 1); });
  OnClick(kLightFlashing, [this] { SendLightCommand("PV,8=9", 2); });
  OnClick(kLightOff, [this] { SendLightCommand("PV,8=10", 0); });
  OnClick(kLightBrighter, [this] { SendLightCommand("PV,8=11", kUnchanged); });
  OnClick(kLightDimmer, [this] { SendLightCommand("PV,8=12", kUnchanged); });
}

void CSettingsRangemarkDR::DoDataExchange(CDataExchange& dx) {
  ExchangeDoubleInRange(dx, kStandardDeviation, m_settings.m_standardDeviation, kLeastDeviation, kMostDeviation);
  ExchangeDoubleInRange(dx, kDrMinSearchRange, m_settings.m_drMinSearchRange, kLeastRange, kMostRange);
  ExchangeDoubleInRange(dx, kDrMaxSearchRange, m_settings.m_drMaxSearchRange, kLeastRange, kMostRange);
  // Checked after both fields have been exchanged, since only then are both values known. An entry
  // of 300 to 50 becomes 50 to 300, so the minimum is not above the maximum when TakeValues hands
  // the pair on; equal values stay.
  if (m_settings.m_drMinSearchRange > m_settings.m_drMaxSearchRange) {
    std::swap(m_settings.m_drMinSearchRange, m_settings.m_drMaxSearchRange);
  }
}

// Adds the closing 0x04 to the command, so callers pass the text alone. A state of 0 or more is
// recorded after a successful send; a negative one leaves the recorded state as it was.
void CSettingsRangemarkDR::SendLightCommand(const char* command, int state) {
  bool sent = false;
  RunWithPortOpen(m_instrument,
                  // The command reports itself by its sound.
                  [&] { sent = m_instrument.SettingsSendCommand(QString::fromLatin1(command) + QChar(0x04), true); });
  // A command that never left the port, its cable pulled, left the light as it was, which is the state kept: a light
  // still on is switched off as the instrument is put away.
  if (sent && state >= 0) m_instrument.SetDrState(state);
}

// Relies on DoDataExchange having put the two ranges in order; they are not compared again here.
void CSettingsRangemarkDR::TakeValues(RangemarkSettings& settings) const {
  settings.m_standardDeviation = m_settings.m_standardDeviation;
  settings.m_drMinSearchRange = m_settings.m_drMinSearchRange;
  settings.m_drMaxSearchRange = m_settings.m_drMaxSearchRange;
}

// The order of the calls is the order of the pages. The general, correction and precision pages
// are added for every model; search and radio need a parameter model, and the direct-reflex page
// its own model. RangemarkSettings stores its blocks in this same order, so a new page with
// settings belongs at the matching place there.
bool CRangemark::AddSettingsPages(CSettings& screen) {
  screen.AddPage<CSettingsRangemark>(kGeneralTab, *this);
  if (IsParameterModel()) {
    screen.AddPage<CSettingsRangemarkSearch>(kSearchTab, *this);
    screen.AddPage<CSettingsRangemarkRadio>(kRadioTab, *this);
  }
  if (Model() == kDirectReflexModel) screen.AddPage<CSettingsRangemarkDR>(kDirectReflexTab, *this);
  screen.AddCorrectionPage();
  screen.AddPrecisionPage();
  return true;
}

}  // namespace instruments
