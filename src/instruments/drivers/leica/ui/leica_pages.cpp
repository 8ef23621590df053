#include "instruments/drivers/leica/ui/leica_pages.h"

#include "framework/ui/controls/combo_box.h"
#include "instruments/drivers/leica/leica.h"
#include "instruments/library_settings.h"
#include "instruments/ui/driver_settings_page.h"
#include "instruments/ui/field_exchange.h"

namespace instruments {
namespace {

constexpr TextId kGeneralTab{1146};
constexpr TextId kSearchTab{1165};

constexpr DialogId kGeneralLayout{20147};
constexpr ControlId kGeoCom{5117};
constexpr ControlId kGsi{5116};
constexpr ControlId kEdmMode{5012};
constexpr ControlId kGuideLight{1074};
constexpr ControlId kMotor{1191};
constexpr ControlId kPowerSearch{1192};
constexpr ControlId kAcknowledge{1079};
constexpr ControlId kRemote{1190};
constexpr ControlId kLaserOn{5048};
constexpr ControlId kLaserOff{5049};

constexpr DialogId kSearchLayout{20149};
constexpr ControlId kHorizontalRange{5000};
constexpr ControlId kVerticalRange{5001};
constexpr ControlId kSearchAfter{5112};
constexpr ControlId kTurnType{1082};
constexpr TextId kTurnInSteps{1295};
constexpr TextId kTurnBySpeed{1296};

constexpr int kRanges[] = {2, 5, 10, 15, 30, 60, 90};
constexpr int kSearchDelays[] = {3, 5, 10, 20, 40, 60, 999};

void FillNumbers(CCustomComboBox& combo, std::span<const int> numbers) {
  combo.ResetContent();
  for (const int number : numbers) combo.AddString(QString::number(number));
}

}  // namespace

CSettingsLeica::CSettingsLeica(CLeica& instrument)
    : InstrumentSettingsPage(kGeneralLayout), m_instrument(instrument), m_settings(instrument.Settings()) {
  OnClick(kLaserOn, [this] { SwitchLaserPointer(true); });
  OnClick(kLaserOff, [this] { SwitchLaserPointer(false); });
}

void CSettingsLeica::DoDataExchange(CDataExchange& dx) {
  DDX_Radio(dx, kGeoCom, m_protocol);
  DDX_ComboIndex(dx, kEdmMode, m_settings.m_edmMode);
  DDX_Check(dx, kGuideLight, m_settings.m_guideLight);
  DDX_Check(dx, kMotor, m_settings.m_motor);
  DDX_Check(dx, kPowerSearch, m_settings.m_powerSearch);
  DDX_Check(dx, kAcknowledge, m_settings.m_acknowledgeRecordMode);
  DDX_Check(dx, kRemote, m_settings.m_remote);
}

void CSettingsLeica::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  auto& modes = Item<CCustomComboBox>(kEdmMode);
  modes.ResetContent();
  for (const CEdmMode& mode : m_instrument.GetEdmModes()) modes.AddString(mode.m_name);
  const bool retired = m_instrument.GetInstModel() >= 1 && m_instrument.GetInstModel() <= 4;

  const bool remoteControl = GetLibrarySettings().m_remoteControl;
  if (retired) {
    ShowDlgItems({kRemote, kMotor, kPowerSearch, kAcknowledge, kLaserOn, kLaserOff}, false);
    if (!remoteControl) EnableDlgItems({kGeoCom, kGsi}, false);
  }
  if (m_settings.m_edmMode < 0 || m_settings.m_edmMode >= modes.GetCount()) m_settings.m_edmMode = 0;
  if (!remoteControl) {
    m_settings.m_remote = false;
    EnableDlgItem(kRemote, false);
  }
  m_protocol = static_cast<int>(m_settings.m_protocol);
  LoadControls();
}

void CSettingsLeica::Save() {
  LeicaSettings settings = m_instrument.Settings();
  settings.m_protocol = static_cast<LeicaProtocol>(m_protocol);
  settings.m_edmMode = m_settings.m_edmMode;
  settings.m_guideLight = m_settings.m_guideLight;
  settings.m_motor = m_settings.m_motor;
  settings.m_powerSearch = m_settings.m_powerSearch;
  settings.m_acknowledgeRecordMode = m_settings.m_acknowledgeRecordMode;
  settings.m_remote = m_settings.m_remote;
  m_instrument.StoreSettings(settings);
}

void CSettingsLeica::SwitchLaserPointer(bool on) {
  RunWithPortOpen(m_instrument, [&] { m_instrument.SwitchLaserPointer(on); });
}

CSettingsLeicaSearch::CSettingsLeicaSearch(CLeica& instrument)
    : InstrumentSettingsPage(kSearchLayout), m_instrument(instrument), m_settings(instrument.Settings()) {}

void CSettingsLeicaSearch::DoDataExchange(CDataExchange& dx) {
  ExchangeIntField(dx, kHorizontalRange, m_settings.m_horizontalRangeDegrees);
  ExchangeIntField(dx, kVerticalRange, m_settings.m_verticalRangeDegrees);
  ExchangeIntField(dx, kSearchAfter, m_settings.m_searchAfterSeconds);
  DDX_ComboIndex(dx, kTurnType, m_turnType);
}

void CSettingsLeicaSearch::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  FillNumbers(Item<CCustomComboBox>(kHorizontalRange), kRanges);
  FillNumbers(Item<CCustomComboBox>(kVerticalRange), kRanges);
  FillNumbers(Item<CCustomComboBox>(kSearchAfter), kSearchDelays);
  auto& turns = Item<CCustomComboBox>(kTurnType);
  turns.ResetContent();
  turns.AddString(kTurnInSteps);
  turns.AddString(kTurnBySpeed);
  m_turnType = static_cast<int>(m_settings.m_turnType);
  LoadControls();
}

void CSettingsLeicaSearch::Save() {
  LeicaSettings settings = m_instrument.Settings();
  settings.m_horizontalRangeDegrees = m_settings.m_horizontalRangeDegrees;
  settings.m_verticalRangeDegrees = m_settings.m_verticalRangeDegrees;
  settings.m_searchAfterSeconds = m_settings.m_searchAfterSeconds;
  settings.m_turnType = static_cast<LeicaTurnType>(m_turnType);
  m_instrument.StoreSettings(settings);
}

bool CLeica::AddSettingsPages(CSettings& screen) {
  if (GetInstModel() == kLevel) return true;
  screen.AddPage<CSettingsLeica>(kGeneralTab, *this);
  if (IsTotalStation()) screen.AddPage<CSettingsLeicaSearch>(kSearchTab, *this);
  screen.AddCorrectionPage();
  screen.AddPrecisionPage();
  return true;
}

}  // namespace instruments
