/*
 * Binds the settings of the two Aspect drivers to dialog controls and hands them back to the
 * driver on Save. OnInitDialog fills the lists and shows or hides controls by instrument model
 * before it calls LoadControls, because the combo boxes are exchanged by index or item data and
 * need their entries first. DoDataExchange carries the values between the controls and m_settings.
 * The laser pointer stands apart: a click switches it at once over the port, and its state is kept
 * in m_laserPointer, not in m_settings.
 */
#include "instruments/drivers/aspect/ui/aspect_pages.h"

#include <limits>

#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "instruments/drivers/aspect/aspect10.h"
#include "instruments/drivers/aspect/aspect4.h"
#include "instruments/drivers/aspect/aspect_common.h"
#include "instruments/ui/field_exchange.h"

namespace instruments {
namespace {

constexpr TextId kGeneralTab{1146};

// The layout is the one that the Nikon page shares.
constexpr DialogId kAspect4Layout{20144};
constexpr ControlId kDistAverage{1136};
constexpr ControlId kDistMeasMode{1070};
constexpr ControlId kTarget{1071};
constexpr ControlId kTargetLabel{5118};
constexpr ControlId kSendStakeout{5183};
constexpr ControlId kLumiGuide{1189};
constexpr ControlId kLaserPointer{5146};
constexpr ControlId kShotAverage{5285};
constexpr ControlId kShotAverageLabel{5286};
constexpr TextId kSingleReading{1180};
constexpr TextId kAveragedReadings{1181};
constexpr TextId kStandardMeasure{1381};
constexpr TextId kTrackingMeasure{1162};
constexpr TextId kPrism{1320};
constexpr TextId kNoPrism{1382};

constexpr DialogId kAspect10Layout{20199};
constexpr ControlId kEdmMode{5012};
constexpr ControlId kEdmModeHint{5061};
constexpr ControlId kTurnMotor{1191};
constexpr TextId kStandardMode{1084};
constexpr TextId kTrackingMode{1085};
constexpr TextId kStandardModeHint{1350};
constexpr TextId kTrackingModeHint{1351};

}  // namespace

CSettingsAspect4::CSettingsAspect4(CAspect4& instrument) : DriverSettingsPage(kAspect4Layout, instrument) {
  OnClick(kLaserPointer, [this] { OnLaserPointerClicked(); });
  OnSelect(kTarget, [this] { OnTargetSelected(); });
  OnSelect(kDistAverage, [this] { OnDistAverageSelected(); });
}

int CSettingsAspect4::Model() const {
  return m_instrument.GetInstModel();
}

void CSettingsAspect4::DoDataExchange(CDataExchange& dx) {
  DDX_ComboIndex(dx, kDistAverage, m_settings.m_distAverage);
  DDX_ComboIndex(dx, kDistMeasMode, m_settings.m_distMeasMode);
  DDX_ComboItemData(dx, kTarget, m_settings.m_target);
  // A negative target matches neither entry of the list and is saved as 0, the prism.
  if (dx.IsSaving() && m_settings.m_target < 0) m_settings.m_target = 0;
  DDX_Check(dx, kSendStakeout, m_settings.m_sendStakeout);
  DDX_Check(dx, kLumiGuide, m_settings.m_lumiGuide);
  DDX_Check(dx, kLaserPointer, m_laserPointer);
  // Only the model that is told how many readings to average needs a count it can take.
  if (Model() == aspect::kAspect9 && m_settings.m_distAverage == 1) {
    ExchangeWholeNumber(dx, kShotAverage, m_settings.m_shotAverage, Aspect4Settings::kFewestReadings,
                        Aspect4Settings::kMostReadings);
  } else {
    // The count is not used for averaging here, so the whole int range is let through and a
    // leftover number is not held to the limits above.
    ExchangeWholeNumber(dx, kShotAverage, m_settings.m_shotAverage, std::numeric_limits<int>::min(),
                        std::numeric_limits<int>::max());
  }
}

void CSettingsAspect4::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  const int model = Model();
  const bool simple = model == aspect::kAspect3;

  auto& averaging = Item<CCustomComboBox>(kDistAverage);
  averaging.ResetContent();
  averaging.AddString(kSingleReading);
  if (!simple) averaging.AddString(kAveragedReadings);
  // This model's list has a single entry, so a stored index of 1 would point past its end. The
  // reset has to come before ShowAveragingCount and LoadControls use the index.
  if (simple) m_settings.m_distAverage = 0;
  ShowDlgItems({kTargetLabel, kTarget, kSendStakeout}, !simple);

  auto& modes = Item<CCustomComboBox>(kDistMeasMode);
  modes.ResetContent();
  modes.AddString(kStandardMeasure);
  modes.AddString(kTrackingMeasure);
  auto& targets = Item<CCustomComboBox>(kTarget);
  targets.ResetContent();
  // The item data is what m_target keeps: 0 for a prism, 1 for none. The laser pointer box is
  // enabled or disabled by comparing with these numbers, so they must change together.
  targets.AddStringWithData(kPrism, Param(0));
  targets.AddStringWithData(kNoPrism, Param(1));

  const bool withLaser = model == aspect::kAspect7 || model == aspect::kAspect9;
  ShowDlgItems({kLumiGuide, kLaserPointer}, withLaser);
  m_laserPointer = m_instrument.GetLaserPointerState() == ICLaserPointer::On;
  if (m_instrument.Has(InstCaps::LaserPointer)) EnableDlgItem(kLaserPointer, m_settings.m_target == 1);
  ShowAveragingCount(m_settings.m_distAverage);
  LoadControls();
}

// Shows the count only for index 1, and only on the one model that takes a count. On that model an
// index other than 0 or 1, such as -1, leaves both controls as they are.
void CSettingsAspect4::ShowAveragingCount(int distAverage) {
  if (Model() != aspect::kAspect9) {
    ShowDlgItems({kShotAverageLabel, kShotAverage}, false);
  } else if (distAverage == 0 || distAverage == 1) {
    ShowDlgItems({kShotAverageLabel, kShotAverage}, distAverage == 1);
  }
}

// Takes the wanted state from the check box, so a caller sets the box first. If the driver call
// fails or is not reached, switched stays false and the driver is asked for the present state: a
// box ticked in vain while the laser is off is cleared again.
void CSettingsAspect4::OnLaserPointerClicked() {
  const bool on = IsDlgButtonChecked(kLaserPointer);
  bool switched = false;
  RunWithPortOpen(m_instrument,
                  [&] { switched = m_instrument.LaserPointer(on ? ICLaserPointer::On : ICLaserPointer::Off); });
  // A laser that could not be switched is shown as it still is.
  m_laserPointer = switched ? on : m_instrument.GetLaserPointerState() == ICLaserPointer::On;
  if (!switched) CheckDlgButton(kLaserPointer, m_laserPointer);
}

void CSettingsAspect4::OnTargetSelected() {
  if (!m_instrument.Has(InstCaps::LaserPointer)) return;
  const int target = Item<CCustomComboBox>(kTarget).GetItemData(Item<CCustomComboBox>(kTarget).GetCurSel()).As<int>();
  m_settings.m_target = target;
  if (target == 0) {
    // OnLaserPointerClicked reads the box, so it is cleared first to make that call send Off. The
    // box is then disabled, as the pointer is offered only for the target without a prism.
    CheckDlgButton(kLaserPointer, false);
    OnLaserPointerClicked();
    EnableDlgItem(kLaserPointer, false);
  } else if (target == 1) {
    EnableDlgItem(kLaserPointer);
  }
}

void CSettingsAspect4::OnDistAverageSelected() {
  // The index comes from the control because m_settings.m_distAverage keeps the old one until the
  // next data exchange.
  ShowAveragingCount(Item<CCustomComboBox>(kDistAverage).GetCurSel());
}

void CSettingsAspect4::Save() {
  m_instrument.StoreSettings(m_settings);
}

CSettingsAspect10::CSettingsAspect10(CAspect10& instrument) : DriverSettingsPage(kAspect10Layout, instrument) {
  OnSelect(kEdmMode, [this] { ShowEdmModeHint(Item<CCustomComboBox>(kEdmMode).GetCurSel()); });
}

void CSettingsAspect10::DoDataExchange(CDataExchange& dx) {
  DDX_ComboIndex(dx, kEdmMode, m_settings.m_edmMode);
  DDX_Check(dx, kTurnMotor, m_settings.m_turnMotor);
}

void CSettingsAspect10::ShowEdmModeHint(int mode) {
  if (mode == 0) SetDlgItemText(kEdmModeHint, LoadResourceString(kStandardModeHint));
  if (mode == 1) SetDlgItemText(kEdmModeHint, LoadResourceString(kTrackingModeHint));
}

void CSettingsAspect10::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  auto& modes = Item<CCustomComboBox>(kEdmMode);
  modes.ResetContent();
  const bool motorised = m_instrument.GetInstModel() == aspect::kMotorised;
  ShowDlgItem(kEdmModeHint, motorised);
  if (motorised) {
    modes.AddString(kStandardMode);
    modes.AddString(kTrackingMode);
    ShowEdmModeHint(m_settings.m_edmMode);
  }
  // A model that is not motorised has an empty list, so GetCount is 0 and every stored index
  // becomes 0. With the two motorised entries, 0 and 1 stay and 2 becomes 0. This needs the filled
  // list and must precede LoadControls.
  if (m_settings.m_edmMode < 0 || m_settings.m_edmMode >= modes.GetCount()) m_settings.m_edmMode = 0;
  LoadControls();
}

void CSettingsAspect10::Save() {
  m_instrument.StoreSettings(m_settings);
}

// The driver table makes a CAspect4 for four brands, so this one page serves them all and adapts
// to the model when it opens.
bool CAspect4::AddSettingsPages(CSettings& screen) {
  screen.AddPage<CSettingsAspect4>(kGeneralTab, *this);
  screen.AddCorrectionPage();
  screen.AddPrecisionPage();
  return true;
}

bool CAspect10::AddSettingsPages(CSettings& screen) {
  screen.AddPage<CSettingsAspect10>(kGeneralTab, *this);
  screen.AddCorrectionPage();
  screen.AddPrecisionPage();
  return true;
}

}  // namespace instruments
