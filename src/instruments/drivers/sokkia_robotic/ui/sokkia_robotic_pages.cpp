/*
 * Shows and stores the settings of the robotic instrument on two pages, and connects to the
 * instrument while showing progress. Each page works on a copy of the settings taken when it is
 * built: OnInitDialog fills the lists, corrects values outside them and loads the controls, and
 * DoDataExchange carries values both ways. Save lays only the page's own fields over the
 * instrument's current settings, so that neither page undoes what the other has stored.
 */
#include "instruments/drivers/sokkia_robotic/ui/sokkia_robotic_pages.h"

#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/wait_cursor.h"
#include "instruments/drivers/sokkia_robotic/sokkia_robotic.h"
#include "instruments/ui/field_exchange.h"
#include "platform/system/clock.h"
#include "platform/ui/controls.h"

namespace instruments {
namespace {

using namespace std::chrono_literals;

constexpr TextId kGeneralTab{1146};
constexpr TextId kSearchTab{1165};

constexpr DialogId kGeneralLayout{5079};
constexpr ControlId kEdmMode{5012};
constexpr ControlId kFromPrism{5227};
constexpr ControlId kTurnSpeed{5008};
constexpr ControlId kTurnSpeedText{5231};
constexpr ControlId kGuideLightOn{5069};
constexpr ControlId kGuideLightOff{5068};
constexpr int kFallbackTurnSpeed = 11;

constexpr DialogId kSearchLayout{5078};
constexpr ControlId kSearchMethod{5223};
constexpr ControlId kHorizontalRange{5226};
constexpr ControlId kVerticalRange{5001};
// The position in this list is the stored m_searchMethod: 0 shows text 1473, and 1, the default of
// the struct, shows text 1472.
constexpr TextId kMethodNames[] = {TextId{1473}, TextId{1472}};

constexpr TextId kConnectingTitle{1541};

// Serves the guide light buttons of both pages. The inner block releases the instrument lock
// before the sound is played, so the result has to be declared outside it.
void SwitchGuideLight(CSokkiaRobotic& instrument, bool on) {
  const CWaitCursor wait;
  bool switched = false;
  {
    const CInstrumentLock lock(instrument);
    instrument.ClearCancel();
    switched = instrument.SwitchGuideLight(on);
  }
  PlayFeedbackSound(switched ? FeedbackSound::Success : FeedbackSound::Error);
}

}  // namespace

CSettingsSokkiaRobotic::CSettingsSokkiaRobotic(CSokkiaRobotic& instrument)
    : InstrumentSettingsPage(kGeneralLayout), m_instrument(instrument), m_settings(instrument.Settings()) {
  // Moving the slider changes only the text beside it; m_settings takes the new speed at the next
  // saving exchange.
  OnSelect(kTurnSpeed, [this] { ShowSpeed(); });
  OnClick(kGuideLightOn, [this] { SwitchGuideLight(m_instrument, true); });
  OnClick(kGuideLightOff, [this] { SwitchGuideLight(m_instrument, false); });
}

void CSettingsSokkiaRobotic::DoDataExchange(CDataExchange& dx) {
  DDX_ComboIndex(dx, kEdmMode, m_settings.m_edmMode);
  // The value is the position within the radio group that starts at kFromPrism: 0 selects that
  // button, 1 the one after it, for an instrument worked from its side.
  DDX_Radio(dx, kFromPrism, m_settings.m_dcConnect);
  auto& slider = Item<Slider>(kTurnSpeed);
  if (dx.IsSaving()) {
    m_settings.m_turnSpeed = slider.value();
  } else {
    slider.setValue(m_settings.m_turnSpeed);
  }
  // By now m_settings and the slider agree in either direction, so the text is right after loading
  // and after saving.
  SetDlgItemText(kTurnSpeedText, QString::number(m_settings.m_turnSpeed));
}

void CSettingsSokkiaRobotic::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  auto& modes = Item<CCustomComboBox>(kEdmMode);
  modes.ResetContent();
  for (const CEdmMode& mode : m_instrument.GetEdmModes()) modes.AddString(mode.m_name);
  // Checked against the filled list, because the number of modes comes from the instrument: with
  // two modes, a stored 2 becomes 0.
  if (m_settings.m_edmMode < 0 || m_settings.m_edmMode >= modes.GetCount()) m_settings.m_edmMode = 0;
  Item<Slider>(kTurnSpeed).setRange(SokkiaRoboticSettings::kSlowestTurn, SokkiaRoboticSettings::kFastestTurn);
  // A speed outside 1 to 16 is replaced rather than moved to the nearer end: both 0 and 17 become
  // 11. The struct's default of 16 applies only where no speed was stored.
  if (m_settings.m_turnSpeed < SokkiaRoboticSettings::kSlowestTurn ||
      m_settings.m_turnSpeed > SokkiaRoboticSettings::kFastestTurn) {
    m_settings.m_turnSpeed = kFallbackTurnSpeed;
  }
  EnableDlgItems({kGuideLightOn, kGuideLightOff}, m_instrument.IsLinkAvailable());
  // Comes last: the lists must be filled, the slider must have its range and the values must be
  // corrected before the exchange selects by index.
  LoadControls();
}

void CSettingsSokkiaRobotic::ShowSpeed() {
  SetDlgItemText(kTurnSpeedText, QString::number(Item<Slider>(kTurnSpeed).value()));
}

void CSettingsSokkiaRobotic::Save() {
  // Read afresh rather than taken from m_settings, whose search fields date from when this page
  // was built and may since have been changed by the search page.
  SokkiaRoboticSettings settings = m_instrument.Settings();
  settings.m_edmMode = m_settings.m_edmMode;
  settings.m_dcConnect = m_settings.m_dcConnect;
  settings.m_turnSpeed = m_settings.m_turnSpeed;
  m_instrument.StoreSettings(settings);
}

CSettingsSokkiaRoboticSearch::CSettingsSokkiaRoboticSearch(CSokkiaRobotic& instrument)
    : InstrumentSettingsPage(kSearchLayout), m_instrument(instrument), m_settings(instrument.Settings()) {
  OnClick(kGuideLightOn, [this] { SwitchGuideLight(m_instrument, true); });
  OnClick(kGuideLightOff, [this] { SwitchGuideLight(m_instrument, false); });
}

void CSettingsSokkiaRoboticSearch::DoDataExchange(CDataExchange& dx) {
  DDX_ComboIndex(dx, kSearchMethod, m_settings.m_searchMethod);
  // The horizontal search may span a full circle, 1 to 360 degrees, the vertical one 1 to 90.
  ExchangeWholeNumber(dx, kHorizontalRange, m_settings.m_horizontalRangeDegrees, 1, 360);
  ExchangeWholeNumber(dx, kVerticalRange, m_settings.m_verticalRangeDegrees, 1, 90);
}

void CSettingsSokkiaRoboticSearch::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  EnableDlgItems({kGuideLightOn, kGuideLightOff}, m_instrument.IsLinkAvailable());
  auto& methods = Item<CCustomComboBox>(kSearchMethod);
  methods.ResetContent();
  for (const TextId name : kMethodNames) methods.AddString(name);
  // The list has two entries, so -1 or 2 becomes 0, not the default of 1 that a missing entry
  // gets.
  if (m_settings.m_searchMethod < 0 || m_settings.m_searchMethod >= methods.GetCount()) m_settings.m_searchMethod = 0;
  LoadControls();
}

void CSettingsSokkiaRoboticSearch::Save() {
  SokkiaRoboticSettings settings = m_instrument.Settings();
  settings.m_searchMethod = m_settings.m_searchMethod;
  settings.m_horizontalRangeDegrees = m_settings.m_horizontalRangeDegrees;
  settings.m_verticalRangeDegrees = m_settings.m_verticalRangeDegrees;
  m_instrument.StoreSettings(settings);
}

bool CSokkiaRobotic::AddSettingsPages(CSettings& screen) {
  screen.AddPage<CSettingsSokkiaRobotic>(kGeneralTab, *this);
  screen.AddPage<CSettingsSokkiaRoboticSearch>(kSearchTab, *this);
  screen.AddCorrectionPage();
  screen.AddPrecisionPage();
  return true;
}

bool CSokkiaRobotic::SmartConnect() {
  // An instrument that already answers is used as it is; the connection settings are applied only
  // when it does not.
  if (SmartDetect()) return true;
  ApplyConnectionSettings();
  if (!IsMainThread()) {
    // No box can be shown here: the worker waits for the connection, for a cancel, or for the port to be lost, its
    // cable pulled, through which no connection can come.
    while (IsConnectionThreadRunning() && !IsCancelled() && IsPortOpen()) Clock::Sleep(50ms);
    // The loop may have ended by a connection, a cancel or a lost port, so the result comes from
    // asking the instrument again, not from the reason for stopping.
    return SmartDetect();
  }
  CCancelDialog progress;
  progress.Create(LoadResourceString(kConnectingTitle), {});
  const auto showStatus = [&] { progress.SetStatusText("\n" + GetConnectionStatus()); };
  showStatus();
  // Closing the box ends the wait; the instrument goes on connecting in the background.
  while (IsConnectionThreadRunning()) {
    showStatus();
    // Also keeps the box responsive while the main thread waits here. A closed box returns at
    // once, without a last detection.
    if (progress.PumpAndCheckClosed()) return false;
    WarnChecksumErrors();
    Clock::Sleep(50ms);
  }
  // The end of the connection thread does not by itself mean success; the instrument has to
  // answer.
  return SmartDetect();
}

}  // namespace instruments
