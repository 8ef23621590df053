/*
 * Shows a rangefinder's rules for missing values and its declination, and adds that page and the
 * precision page to the settings screen. The exchange moves values between the controls and
 * m_settings, and Save passes the struct to the instrument, which keeps and stores it.
 */
#include "instruments/drivers/rangefinder/ui/rangefinder_page.h"

#include "instruments/drivers/rangefinder/rangefinder.h"
#include "instruments/ui/field_exchange.h"
#include "instruments/value_format.h"

namespace instruments {
namespace {

constexpr TextId kGeneralTab{1146};
constexpr DialogId kLayout{20161};
constexpr ControlId kRejectWithoutDistance{1077};
constexpr ControlId kRejectWithoutZenith{5053};
constexpr ControlId kRejectWithoutHorizontalAngle{1075};
constexpr ControlId kUseDeclination{1194};
constexpr ControlId kDeclination{1036};
constexpr ControlId kAutoTrigger{1196};
constexpr ControlId kConfigure{5054};

}  // namespace

CSettingsLaser::CSettingsLaser(CLaserRangefinder& instrument) : DriverSettingsPage(kLayout, instrument) {}

void CSettingsLaser::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, kRejectWithoutDistance, m_settings.m_rejectWithoutDistance);
  DDX_Check(dx, kRejectWithoutZenith, m_settings.m_rejectWithoutZenith);
  DDX_Check(dx, kRejectWithoutHorizontalAngle, m_settings.m_rejectWithoutHorizontalAngle);
  DDX_Check(dx, kUseDeclination, m_settings.m_useDeclination);
  ExchangeDoubleField(dx, kDeclination, m_settings.m_declination);
  DDX_Check(dx, kAutoTrigger, m_settings.m_autoTrigger);
  // Rounded after the exchange, so that a typed declination is held at the precision displayed.
  m_settings.m_declination = RoundAngleForDisplay(m_settings.m_declination);
}

void CSettingsLaser::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  ShowDlgItems({kConfigure, kAutoTrigger}, false);
  // Cleared before LoadControls so that the hidden check box starts unticked; otherwise a stored
  // true would come back through the exchange. Saving this page therefore stores the trigger flag
  // as false.
  m_settings.m_autoTrigger = false;
  LoadControls();
}

void CSettingsLaser::Save() {
  m_instrument.StoreSettings(m_settings);
}

bool CLaserRangefinder::AddSettingsPages(CSettings& screen) {
  screen.AddPage<CSettingsLaser>(kGeneralTab, *this);
  screen.AddPrecisionPage();
  return true;
}

}  // namespace instruments
