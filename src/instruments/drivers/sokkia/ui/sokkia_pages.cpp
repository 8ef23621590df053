/*
 * Shows the Sokkia settings as dialog pages and stores what the surveyor changes in the
 * instrument. CSokkia::AddSettingsPages picks the pages by model; a page exchanges its controls
 * with m_settings and, on Save, copies just its own fields over the instrument's current settings.
 * That lets the general and the search page of a motorised instrument be saved one after the other
 * without undoing each other. The guide light buttons stand outside this cycle and act on the
 * instrument at once.
 */
#include "instruments/drivers/sokkia/ui/sokkia_pages.h"

#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "instruments/drivers/sokkia/sokkia.h"
#include "instruments/ui/field_exchange.h"

namespace instruments {
namespace {

constexpr TextId kGeneralTab{1146};
constexpr TextId kSearchTab{1165};

constexpr DialogId kGeneralLayout{20153};
constexpr ControlId kMotorsChecksummed{5074};
constexpr ControlId kMotorsPlain{5071};
constexpr ControlId kNoMotors{5070};
constexpr ControlId kLinkNote{5072};
constexpr ControlId kEdmMode{5012};
constexpr ControlId kUpdateRate{5113};
constexpr ControlId kUpdateRateUnit{5210};
constexpr ControlId kGuideLightOn{5069};
constexpr ControlId kGuideLightOff{5068};
// The position in this list is the stored m_edmMode, so the names must stay in the order "Xa",
// "Xc", "Xe".
constexpr TextId kEdmModeNames[] = {TextId{1352}, TextId{1353}, TextId{1354}};
constexpr int kUpdateRates[] = {3, 5, 10, 15, 20, 30};

constexpr DialogId kSearchLayout{20182};
constexpr ControlId kHorizontalSpeed{5115};
constexpr ControlId kVerticalSpeed{5114};
// The position in this list is the stored speed. CSokkia::Turn adds 11 to it, so the first name
// gives code 11 and the sixth 16; a name inserted in the middle would shift the speeds already
// stored.
constexpr TextId kSpeedNames[] = {TextId{1361}, TextId{1362}, TextId{1363}, TextId{1364}, TextId{1365}, TextId{1366}};

constexpr DialogId kSimpleLayout{20239};
constexpr ControlId kLeaveCircleAlone{5320};

constexpr TextId kGuideLightFailed{1009};

void SwitchGuideLight(CSokkia& instrument, bool on) {
  bool switched = false;
  {
    // The lock is let go before the message: held while it is up, it would stop the shots and the worker behind it.
    const CInstrumentLock lock(instrument);
    instrument.ClearCancel();
    switched = instrument.SwitchGuideLight(on);
  }
  if (!switched) MessageBoxByIdType(kGuideLightFailed, MessageStyle::Error);
}

}  // namespace

CSettingsSokkia::CSettingsSokkia(CSokkia& instrument) : DriverSettingsPage(kGeneralLayout, instrument) {
  // Both choices that use the motors show the note. OnInitDialog sets the same state for the
  // stored choice, before any click.
  OnClick(kMotorsChecksummed, [this] { ShowDlgItem(kLinkNote); });
  OnClick(kMotorsPlain, [this] { ShowDlgItem(kLinkNote); });
  OnClick(kNoMotors, [this] { ShowDlgItem(kLinkNote, false); });
  OnClick(kGuideLightOn, [this] { SwitchGuideLight(m_instrument, true); });
  OnClick(kGuideLightOff, [this] { SwitchGuideLight(m_instrument, false); });
}

void CSettingsSokkia::DoDataExchange(CDataExchange& dx) {
  // m_motors is the index of the chosen radio button and is cast to and from SokkiaMotors, so the
  // buttons must keep the order of the enum: checksummed 0, plain 1, none 2.
  DDX_Radio(dx, kMotorsChecksummed, m_motors);
  DDX_ComboIndex(dx, kEdmMode, m_settings.m_edmMode);
  // Exchanged as the number itself, not as a list index like the mode above: 10 seconds is stored
  // as 10, though it stands third in the list.
  ExchangeIntField(dx, kUpdateRate, m_settings.m_updateRateSeconds);
}

void CSettingsSokkia::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  auto& rates = Item<CCustomComboBox>(kUpdateRate);
  rates.ResetContent();
  for (const int rate : kUpdateRates) rates.AddString(QString::number(rate));
  auto& modes = Item<CCustomComboBox>(kEdmMode);
  modes.ResetContent();
  for (const TextId name : kEdmModeNames) modes.AddString(name);

  m_motors = static_cast<int>(m_settings.m_motors);
  ShowDlgItem(kLinkNote, m_settings.m_motors != SokkiaMotors::Off);
  // The mode serves as a list index: with three names, a stored 3 or -1 falls back to the first.
  if (m_settings.m_edmMode < 0 || m_settings.m_edmMode >= modes.GetCount()) m_settings.m_edmMode = 0;

  const bool basic = m_instrument.GetInstModel() == CSokkia::kBasic;
  // A motorised instrument has its guide light buttons on the search page instead.
  ShowDlgItems({kGuideLightOn, kGuideLightOff}, basic);
  EnableDlgItems({kGuideLightOn, kGuideLightOff}, m_instrument.IsPortOpen());
  ShowDlgItems({kUpdateRate, kUpdateRateUnit}, !basic);
  // Comes last, as the lists must be filled and the mode be in range before an entry can be
  // selected.
  LoadControls();
}

void CSettingsSokkia::Save() {
  SokkiaSettings settings = m_instrument.Settings();
  settings.m_motors = static_cast<SokkiaMotors>(m_motors);
  settings.m_edmMode = m_settings.m_edmMode;
  settings.m_updateRateSeconds = m_settings.m_updateRateSeconds;
  m_instrument.StoreSettings(settings);
}

CSettingsSokkiaSearch::CSettingsSokkiaSearch(CSokkia& instrument) : DriverSettingsPage(kSearchLayout, instrument) {
  OnClick(kGuideLightOn, [this] { SwitchGuideLight(m_instrument, true); });
  OnClick(kGuideLightOff, [this] { SwitchGuideLight(m_instrument, false); });
}

void CSettingsSokkiaSearch::DoDataExchange(CDataExchange& dx) {
  DDX_ComboIndex(dx, kHorizontalSpeed, m_settings.m_horizontalSpeed);
  DDX_ComboIndex(dx, kVerticalSpeed, m_settings.m_verticalSpeed);
}

void CSettingsSokkiaSearch::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  for (const ControlId id : {kHorizontalSpeed, kVerticalSpeed}) {
    auto& speeds = Item<CCustomComboBox>(id);
    speeds.ResetContent();
    for (const TextId name : kSpeedNames) speeds.AddString(name);
  }
  EnableDlgItems({kGuideLightOn, kGuideLightOff}, m_instrument.IsPortOpen());
  LoadControls();
}

void CSettingsSokkiaSearch::Save() {
  SokkiaSettings settings = m_instrument.Settings();
  settings.m_horizontalSpeed = m_settings.m_horizontalSpeed;
  settings.m_verticalSpeed = m_settings.m_verticalSpeed;
  m_instrument.StoreSettings(settings);
}

CSettingsSokkia_Simple::CSettingsSokkia_Simple(CSokkia& instrument) : DriverSettingsPage(kSimpleLayout, instrument) {}

void CSettingsSokkia_Simple::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, kLeaveCircleAlone, m_settings.m_leaveCircleAlone);
}

void CSettingsSokkia_Simple::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  const int model = m_instrument.GetInstModel();
  ShowDlgItem(kLeaveCircleAlone, model == CSokkia::kSet || model == CSokkia::kEa);
}

void CSettingsSokkia_Simple::Save() {
  SokkiaSettings settings = m_instrument.Settings();
  settings.m_leaveCircleAlone = m_settings.m_leaveCircleAlone;
  m_instrument.StoreSettings(settings);
}

bool CSokkia::AddSettingsPages(CSettings& screen) {
  switch (GetInstModel()) {
    case kBasic:
      screen.AddPage<CSettingsSokkia>(kGeneralTab, *this);
      break;
    case kMotorised:
      screen.AddPage<CSettingsSokkia>(kGeneralTab, *this);
      screen.AddPage<CSettingsSokkiaSearch>(kSearchTab, *this);
      break;
    case kSet:
    case kEa:
      screen.AddPage<CSettingsSokkia_Simple>(kGeneralTab, *this);
      break;
    // The laser module gets no page at all: it returns before the correction and precision pages,
    // which every other model gets, even one that the switch does not name.
    case kLaserModule:
      return true;
    default:
      break;
  }
  screen.AddCorrectionPage();
  screen.AddPrecisionPage();
  return true;
}

}  // namespace instruments
