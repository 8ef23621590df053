/*
 * Shows the Pentax settings in two combo boxes and a check box, and adds that page to the settings
 * screen ahead of the correction and precision pages. The exchange moves values between the
 * controls and m_settings, and Save hands the whole struct to the instrument, which keeps and
 * stores it.
 */
#include "instruments/drivers/pentax/ui/pentax_page.h"

#include "framework/ui/controls/combo_box.h"
#include "instruments/drivers/pentax/pentax.h"

namespace instruments {
namespace {

constexpr TextId kGeneralTab{1146};
constexpr DialogId kLayout{20152};
constexpr ControlId kAveraging{1136};
constexpr ControlId kEdmMode{1070};
constexpr ControlId kLeaveCircleAlone{5320};

constexpr TextId kSingle{1180};
constexpr TextId kAveraged{1181};
constexpr TextId kMeasure{1159};
constexpr TextId kTracking{1156};

}  // namespace

CSettingsPentax::CSettingsPentax(CPentax& instrument) : DriverSettingsPage(kLayout, instrument) {}

void CSettingsPentax::DoDataExchange(CDataExchange& dx) {
  DDX_ComboIndex(dx, kAveraging, m_settings.m_averaging);
  DDX_ComboIndex(dx, kEdmMode, m_settings.m_edmMode);
  DDX_Check(dx, kLeaveCircleAlone, m_settings.m_leaveCircleAlone);
}

void CSettingsPentax::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  // The index of an entry is the stored value, so the order matters: choosing kTracking, the
  // second entry, gives m_edmMode 1. LoadControls comes after the filling, since an empty list has
  // no entry to select.
  for (const auto& [id, entries] :
       {std::pair(kAveraging, std::pair(kSingle, kAveraged)), std::pair(kEdmMode, std::pair(kMeasure, kTracking))}) {
    auto& combo = Item<CCustomComboBox>(id);
    combo.ResetContent();
    combo.AddString(entries.first);
    combo.AddString(entries.second);
  }
  ShowDlgItem(kLeaveCircleAlone, m_instrument.GetInstModel() == CPentax::kPtsIii);
  LoadControls();
}

void CSettingsPentax::Save() {
  m_instrument.StoreSettings(m_settings);
}

bool CPentax::AddSettingsPages(CSettings& screen) {
  screen.AddPage<CSettingsPentax>(kGeneralTab, *this);
  screen.AddCorrectionPage();
  screen.AddPrecisionPage();
  return true;
}

}  // namespace instruments
