/*
 * Two wizard pages write their results into the display parameters that the sheet holds for the
 * caller. The first settles what heights refer to and, on a click or on activation, adds or
 * removes the geoid page, so that the sheet's page list follows the choice before the user moves
 * on. The second fills two unit lists from the chosen system or from the caller's flags. In both,
 * a click reads the controls into the members and then acts on the members, and ValidateData hands
 * the outcome to the sheet.
 */
#include "csselect/ui/select_altitude_reference.h"

#include "cscore/entries/system_entries.h"
#include "csselect/profile.h"
#include "csselect/ui/load_geodetic_system_sheet.h"
#include "framework/ui/controls/combo_box.h"
#include "platform/resources.h"

namespace csselect {
namespace {

constexpr DialogId kAltitudeLayout{2180};
constexpr ControlId kAboveEllipsoid{2214};
constexpr ControlId kMeanSeaLevel{2213};
constexpr char kAltitudeValue[] = "Altitude Reference";

constexpr DialogId kUnitsLayout{1099};
constexpr ControlId kUseCurrent{2252};
constexpr ControlId kHorizontalUnits{2160};
constexpr ControlId kVerticalUnits{2161};
constexpr TextId kUnitNames{65534};
constexpr unsigned kHorizontalShift = 28;
constexpr unsigned kVerticalShift = 24;
constexpr std::uint32_t kUnitMask = 0xF;

}  // namespace

CSelectAltitudeReference::CSelectAltitudeReference(CLoadGeodeticSystemSheet& sheet)
    : CLoadGeodeticSystemBasePage(kAltitudeLayout, sheet) {
  for (const ControlId id : {kAboveEllipsoid, kMeanSeaLevel}) {
    OnClick(id, [this](const Command&) {
      UpdateData(true);
      TakeChoice();
    });
  }
}

void CSelectAltitudeReference::DoDataExchange(framework::CDataExchange& dx) {
  // The radio index is cast to tChoice, so the buttons must stay in the order of the enum, with
  // kAboveEllipsoid as 0.
  framework::DDX_Radio(dx, kAboveEllipsoid, m_Choice);
}

void CSelectAltitudeReference::OnInitDialog() {
  CLoadGeodeticSystemBasePage::OnInitDialog();
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  if (const auto section = sheet.GetSection()) {
    const std::int32_t stored =
        tLibraryProfile::GetInt(*section, kAltitudeValue, static_cast<std::int32_t>(tChoice::MeanSeaLevel));
    // Just a stored 0 selects the ellipsoid. A stray value such as 5 becomes MeanSeaLevel, so
    // m_Choice cannot leave the range of the two buttons.
    m_Choice =
        stored == static_cast<std::int32_t>(tChoice::AboveEllipsoid) ? stored : static_cast<int>(tChoice::MeanSeaLevel);
  }
  if (GetChoice() == tChoice::MeanSeaLevel && sheet.AsksGeoid()) {
    sheet.EnsureGeoidPage();
  } else {
    sheet.RemoveGeoidPage();
  }
  UpdateData(false);
}

void CSelectAltitudeReference::OnSetActive() {
  TakeChoice();
}

void CSelectAltitudeReference::TakeChoice() {
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  if (GetChoice() == tChoice::MeanSeaLevel) {
    sheet.EnsureGeoidPage();
  } else {
    sheet.RemoveGeoidPage();
  }
  SetChoiceButtons(true);
}

bool CSelectAltitudeReference::ValidateData() {
  GetSelectionSheet().GetUnits().SetHeightReference(
      GetChoice() == tChoice::MeanSeaLevel ? tAziParameters::kHeightAboveGeoid : tAziParameters::kHeightAboveEllipsoid);
  return true;
}

void CSelectAltitudeReference::SaveData() {
  if (const auto section = GetSelectionSheet().GetSection()) {
    // Remembered choices only; the selection stands without them.
    (void)tLibraryProfile::WriteInt(*section, kAltitudeValue, m_Choice);
  }
}

CSelectDisplayUnits::CSelectDisplayUnits(CLoadGeodeticSystemSheet& sheet)
    : CLoadGeodeticSystemBasePage(kUnitsLayout, sheet) {
  OnClick(kUseCurrent, [this](const Command&) {
    UpdateData(true);
    ShowUnits();
  });
}

void CSelectDisplayUnits::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_Check(dx, kUseCurrent, m_UseCurrent);
}

void CSelectDisplayUnits::OnInitDialog() {
  CLoadGeodeticSystemBasePage::OnInitDialog();
  // One resource string holds the names, one per line. Their order matters, since list positions
  // serve directly as unit codes, both when a unit is shown and when it is read back.
  const QStringList names = platform::LoadResource(kUnitNames).split(u'\n');
  for (const ControlId id : {kHorizontalUnits, kVerticalUnits}) {
    auto& combo = Item<framework::CCustomComboBox>(id);
    for (const QString& name : names) combo.AddString(name);
  }
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  const CVARNURecord* system = sheet.GetChosenSystem().get();
  // A temporary site, another kind of system or no system at all leaves the word at 0, so both
  // defaults are index 0.
  std::uint32_t word = 0;
  if (const auto* zone = dynamic_cast<const CVARNUZoneRecord*>(system)) {
    word = static_cast<std::uint32_t>(zone->GetUnits());
  } else if (const auto* site = dynamic_cast<const CVARNUSiteRecord*>(system); site && !site->IsTemporary()) {
    word = static_cast<std::uint32_t>(site->GetUnits());
  }
  // Each unit is a four-bit field at the top of the word: horizontal in bits 28 to 31, vertical in
  // bits 24 to 27. A word of 0x21000000 gives horizontal 2 and vertical 1.
  m_DefaultHorizontalUnit = static_cast<std::int32_t>((word >> kHorizontalShift) & kUnitMask);
  m_DefaultVerticalUnit = static_cast<std::int32_t>((word >> kVerticalShift) & kUnitMask);
  ShowDlgItem(kUseCurrent, sheet.OffersCurrentUnits());
  EnableDlgItem(kUseCurrent, sheet.OffersCurrentUnits());
  UpdateData(false);
  ShowUnits();
}

// Sets the lists afresh from the caller's units or the system's defaults, so a unit picked by hand
// is lost when the box is clicked. The lists stay disabled while the caller's units apply.
void CSelectDisplayUnits::ShowUnits() {
  const CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  auto& horizontal = Item<framework::CCustomComboBox>(kHorizontalUnits);
  auto& vertical = Item<framework::CCustomComboBox>(kVerticalUnits);
  horizontal.SetCurSel(m_UseCurrent ? sheet.GetCallerHorizontalUnit() : m_DefaultHorizontalUnit);
  vertical.SetCurSel(m_UseCurrent ? sheet.GetCallerVerticalUnit() : m_DefaultVerticalUnit);
  EnableDlgItems({kHorizontalUnits, kVerticalUnits}, !m_UseCurrent);
}

bool CSelectDisplayUnits::ValidateData() {
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  std::int32_t horizontal = sheet.GetCallerHorizontalUnit();
  std::int32_t vertical = sheet.GetCallerVerticalUnit();
  if (!m_UseCurrent) {
    horizontal = Item<framework::CCustomComboBox>(kHorizontalUnits).GetCurSel();
    vertical = Item<framework::CCustomComboBox>(kVerticalUnits).GetCurSel();
    // A negative index means that nothing is selected. The page then refuses to be left and puts
    // the focus on the first list that lacks a choice.
    if (horizontal < 0 || vertical < 0) {
      FocusDlgItem(horizontal < 0 ? kHorizontalUnits : kVerticalUnits);
      return false;
    }
  }
  sheet.GetUnits().SetHorizontalUnit(horizontal);
  sheet.GetUnits().SetVerticalUnit(vertical);
  return true;
}

}  // namespace csselect
