#include "instruments/drivers/nikon/ui/nikon_page.h"

#include <limits>

#include "framework/ui/controls/combo_box.h"
#include "instruments/drivers/nikon/nikon.h"
#include "instruments/ui/driver_settings_page.h"
#include "instruments/ui/field_exchange.h"

namespace instruments {
namespace {

constexpr TextId kGeneralTab{1146};
constexpr DialogId kLayout{20144};
constexpr ControlId kAveraging{1136};
constexpr ControlId kEdmMode{1070};
constexpr ControlId kGuideLight{1189};
constexpr ControlId kTarget{1071};
constexpr ControlId kStakeout{5183};
constexpr ControlId kShotAverage{5285};
constexpr ControlId kLaserPointer{5146};

constexpr TextId kSingle{1180};
constexpr TextId kAveraged{1181};
constexpr TextId kMeasure{1381};
constexpr TextId kTracking{1162};
constexpr TextId kPrism{1320};
constexpr TextId kNonPrism{1382};
constexpr TextId kReflectiveTarget{1383};
constexpr int kFewestShots = 1;
constexpr int kMostShots = 99;

}  // namespace

CSettingsNikon::CSettingsNikon(CNikon& instrument)
    : InstrumentSettingsPage(kLayout),
      m_instrument(instrument),
      m_settings(instrument.Settings()),
      m_laserPointer(instrument.IsLaserPointerOn()),
      m_averaging(m_settings.m_averageDistances ? 1 : 0) {
  OnSelect(kAveraging, [this] { ShowShotAverage(); });
  OnSelect(kTarget, [this] { OnTargetChosen(); });
  OnClick(kLaserPointer, [this] { OnLaserPointerClicked(); });
}

void CSettingsNikon::DoDataExchange(CDataExchange& dx) {
  // The controls are filled once before their entries exist: only the choice read back from the combo changes the
  // averaging.
  DDX_ComboIndex(dx, kAveraging, m_averaging);
  if (dx.IsSaving()) m_settings.m_averageDistances = m_averaging == 1;
  DDX_ComboIndex(dx, kEdmMode, m_settings.m_edmMode);
  DDX_Check(dx, kGuideLight, m_settings.m_guideLight);
  // A target that the model has no entry for is shown, and kept, as the first entry: the prism.
  DDX_ComboItemData(dx, kTarget, m_settings.m_target);
  DDX_Check(dx, kStakeout, m_settings.m_sendStakeout);
  DDX_Check(dx, kLaserPointer, m_laserPointer);
  // The count is shown, and so checked, only while the Nivo averages; otherwise it is kept as it stands.
  const bool counted = m_settings.m_averageDistances && m_instrument.GetInstModel() == CNikon::kNivo;
  if (counted) {
    ExchangeWholeNumber(dx, kShotAverage, m_settings.m_shotAverage, kFewestShots, kMostShots);
  } else {
    ExchangeWholeNumber(dx, kShotAverage, m_settings.m_shotAverage, std::numeric_limits<int>::min(),
                        std::numeric_limits<int>::max());
  }
}

void CSettingsNikon::OnInitDialog() {
  InstrumentSettingsPage::OnInitDialog();
  auto& averaging = Item<CCustomComboBox>(kAveraging);
  averaging.ResetContent();
  averaging.AddString(kSingle);
  averaging.AddString(kAveraged);
  auto& modes = Item<CCustomComboBox>(kEdmMode);
  modes.ResetContent();
  modes.AddString(kMeasure);
  modes.AddString(kTracking);

  const int model = m_instrument.GetInstModel();
  const bool targets = model >= CNikon::kReflectiveTarget;
  auto& target = Item<CCustomComboBox>(kTarget);
  target.ResetContent();
  target.AddStringWithData(kPrism, static_cast<int>(NikonTarget::Prism));
  if (model == CNikon::kReflectiveTarget) {
    target.AddStringWithData(kReflectiveTarget, static_cast<int>(NikonTarget::ReflectiveTarget));
  } else {
    target.AddStringWithData(kNonPrism, static_cast<int>(NikonTarget::NonPrism));
  }
  ShowDlgItems({kTarget, kStakeout}, targets);
  ShowDlgItem(kGuideLight, model != CNikon::kLaserPointerModel);
  ShowDlgItem(kLaserPointer, m_instrument.ModelHasLaserPointer());
  // Only the model that reports its pointer keeps it off a prism; the other model with a pointer has it for any target.
  if (m_instrument.Has(InstCaps::LaserPointer)) {
    EnableDlgItem(kLaserPointer, m_settings.m_target != NikonTarget::Prism);
  }
  ShowDlgItem(kShotAverage, model == CNikon::kNivo && m_settings.m_averageDistances);
  LoadControls();
}

void CSettingsNikon::ShowShotAverage() {
  const bool averaging = Item<CCustomComboBox>(kAveraging).GetCurSel() == 1;
  ShowDlgItem(kShotAverage, m_instrument.GetInstModel() == CNikon::kNivo && averaging);
}

void CSettingsNikon::OnTargetChosen() {
  if (!m_instrument.Has(InstCaps::LaserPointer)) return;
  UpdateDataWithMode(false);
  const bool prism = m_settings.m_target == NikonTarget::Prism;
  if (prism && m_laserPointer) {
    std::ignore = SwitchLaserPointer(false);
    m_laserPointer = m_instrument.IsLaserPointerOn();
    LoadControls();
  }
  EnableDlgItem(kLaserPointer, !prism);
}

void CSettingsNikon::OnLaserPointerClicked() {
  const bool on = IsDlgButtonChecked(kLaserPointer);
  // A pointer that could not be switched is shown as it still is.
  if (!SwitchLaserPointer(on)) {
    m_laserPointer = m_instrument.IsLaserPointerOn();
    CheckDlgButton(kLaserPointer, m_laserPointer);
  }
}

bool CSettingsNikon::SwitchLaserPointer(bool on) {
  bool switched = false;
  RunWithPortOpen(m_instrument,
                  [&] { switched = m_instrument.LaserPointer(on ? ICLaserPointer::On : ICLaserPointer::Off); });
  return switched;
}

void CSettingsNikon::Save() {
  m_instrument.StoreSettings(m_settings);
}

bool CNikon::AddSettingsPages(CSettings& screen) {
  screen.AddPage<CSettingsNikon>(kGeneralTab, *this);
  screen.AddCorrectionPage();
  screen.AddPrecisionPage();
  return true;
}

}  // namespace instruments
