/*
 * Edits the resource directory and the display units on two pages of one sheet. Each page takes
 * the current settings from the application manager into its own members, exchanges those with its
 * controls, and writes them back only in StorePage, so an edit that is not stored changes no
 * setting. The directory page also checks its folder in ValidatePage, which must see the members
 * after the controls were read.
 */
#include "csmanager/ui/options_sheet.h"

#include <QDir>
#include <QFileInfo>

#include "cscore/document/app_manager.h"
#include "csmanager/warnings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "platform/resources.h"

namespace csmanager {
namespace {

constexpr TextId kCaption{157};
constexpr TextId kNotADirectory{158};
constexpr TextId kNoSuchDirectory{159};
constexpr TextId kBrowseTitle{161};
constexpr TextId kAngleUnitNames{271};
constexpr TextId kLengthUnitNames{65534};

constexpr DialogId kDirectoryLayout{133};
constexpr ControlId kDirectory{1056};
constexpr ControlId kBrowse{1057};
constexpr ControlId kNoDirectoryYet{1058};

constexpr DialogId kUnitsLayout{2171};
constexpr ControlId kDistanceUnits{2182};
constexpr ControlId kHeightUnits{2183};
constexpr ControlId kAngleUnits{2184};
constexpr ControlId kDegreesFormat{2185};
constexpr ControlId kLatLongFormat{2188};
constexpr ControlId kDegreesFormatBox{2209};
constexpr int kAngleUnitChoices = 4;
// This is a position in the combo box, not a unit of the manager; AngleUnitToIndex and
// AngleIndexToUnit convert between the two.
constexpr int kDegreesIndex = 0;
/// The radio buttons run from decimal degrees to seconds, the formats the other way.
constexpr int kLastFormat = 2;

}  // namespace

// The folder is read here, so it is already in the member when the page first fills its controls.
CEditDirectoryOptions::CEditDirectoryOptions(CPropertySheetEx2& sheet)
    : CPropertyPageEx2(kDirectoryLayout, sheet), m_Directory(GetAppManager().GetResourceDirectory()) {
  OnClick(kBrowse, [this](const Command&) { OnBrowse(); });
}

void CEditDirectoryOptions::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_Text(dx, kDirectory, m_Directory);
}

void CEditDirectoryOptions::OnInitDialog() {
  CPropertyPageEx2::OnInitDialog();
  // The sheet opens by itself at start when no folder is set; this says why.
  ShowDlgItem(kNoDirectoryYet, m_Directory.isEmpty());
}

void CEditDirectoryOptions::OnBrowse() {
  // Takes over what was typed so far, so that the chooser is given that folder and not the one
  // last read.
  UpdateData(true);
  framework::CFolderDialogCE chooser(m_Directory);
  chooser.m_strTitle = platform::LoadResource(kBrowseTitle);
  // On Cancel the typed folder stays as it is.
  if (chooser.DoModal() != framework::DialogResult::Ok) return;
  // The folder without its trailing separator, as the setting holds it.
  m_Directory = QDir::cleanPath(chooser.GetFolderPath());
  SetDlgItemText(kDirectory, m_Directory);
}

bool CEditDirectoryOptions::ValidatePage() {
  const QFileInfo status(m_Directory);
  // Existence is tested first because isDir is also false for a path that does not exist, which
  // would then bring up the wrong warning. An existing plain file gets past this test and is
  // refused by the next one.
  if (m_Directory.isEmpty() || !status.exists()) {
    ShowWarning(kNoSuchDirectory);
  } else if (!status.isDir()) {
    ShowWarning(kNotADirectory);
  } else {
    return true;
  }
  FocusDlgItem(kDirectory);
  return false;
}

void CEditDirectoryOptions::StorePage() {
  GetAppManager().SetResourceDirectory(m_Directory);
}

CToolsOptionsUnits::CToolsOptionsUnits(CPropertySheetEx2& sheet) : CPropertyPageEx2(kUnitsLayout, sheet) {
  OnSelect(kAngleUnits, [this](const Command&) { OnAngleUnitsChange(); });
}

void CToolsOptionsUnits::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_ComboIndex(dx, kDistanceUnits, m_DistanceUnit);
  framework::DDX_ComboIndex(dx, kHeightUnits, m_HeightUnit);
  framework::DDX_ComboIndex(dx, kAngleUnits, m_AngleUnit);
  framework::DDX_Radio(dx, kDegreesFormat, m_DegreesFormat);
  framework::DDX_Radio(dx, kLatLongFormat, m_LatLongFormat);
}

void CToolsOptionsUnits::OnInitDialog() {
  CPropertyPageEx2::OnInitDialog();
  // Both lists take their labels in the order of the unit numbers, so a unit number serves
  // directly as the index in the list.
  for (const ControlId list : {kDistanceUnits, kHeightUnits}) {
    auto& units = Item<framework::CCustomComboBox>(list);
    for (int unit = 0; unit < CVARNUAppManager::kLengthUnitCount; ++unit) {
      units.AddString(CVARNUAppManager::LoadLabel(kLengthUnitNames, unit));
    }
  }
  auto& angles = Item<framework::CCustomComboBox>(kAngleUnits);
  for (int index = 0; index < kAngleUnitChoices; ++index) {
    angles.AddString(CVARNUAppManager::LoadLabel(kAngleUnitNames, index));
  }
  auto& manager = GetAppManager();
  // The lists must be filled before LoadControls, since an index can only be selected once its
  // entry exists.
  m_DistanceUnit = manager.GetDistanceConverter().m_Unit;
  m_HeightUnit = manager.GetHeightConverter().m_Unit;
  m_AngleUnit = CVARNUAppManager::AngleUnitToIndex(manager.GetAngleConverter().GetFormat());
  // Turns the style into the position of its button: style 0 gives button 2, style 1 gives 1 and
  // style 2 gives 0. StorePage uses the same subtraction to get back.
  m_DegreesFormat = kLastFormat - manager.GetAngleConverter().m_DmsStyle;
  m_LatLongFormat = kLastFormat - manager.GetLatitudeConverter().m_DmsStyle;
  LoadControls();
  // The format buttons must fit the loaded unit before the surveyor has chosen anything.
  OnAngleUnitsChange();
}

void CToolsOptionsUnits::OnAngleUnitsChange() {
  // Asks the control itself, because m_AngleUnit keeps its old value until the next data exchange.
  // The latitude and longitude format is left alone, as it does not depend on this unit.
  const bool degrees = Item<framework::CCustomComboBox>(kAngleUnits).GetCurSel() == kDegreesIndex;
  EnableDlgItems({kDegreesFormatBox, kDegreesFormat, ControlId{2186}, ControlId{2187}}, degrees);
}

void CToolsOptionsUnits::OnActivate(bool active) {
  // Never cleared again, so leaving the page for the other one does not lose its changes.
  if (active) m_Opened = true;
  CPropertyPageEx2::OnActivate(active);
}

void CToolsOptionsUnits::StorePage() {
  // A page that was never opened may still hold its initial values; format index 0 would then be
  // stored as style 2 over the surveyor's own setting.
  if (!m_Opened) return;
  auto& manager = GetAppManager();
  // An index of -1 means that nothing is selected in the list, and the unit then stays as it was.
  if (m_DistanceUnit >= 0) manager.SetDistanceUnit(m_DistanceUnit, true);
  if (m_HeightUnit >= 0) manager.SetHeightUnit(m_HeightUnit, true);
  if (m_AngleUnit >= 0) manager.SetAngleUnit(CVARNUAppManager::AngleIndexToUnit(m_AngleUnit), true);
  manager.SetAngleFormat(kLastFormat - m_DegreesFormat, true);
  manager.SetLatLongFormat(kLastFormat - m_LatLongFormat, true);
}

// The pages are members that keep to the sheet's lifetime; its base part is complete before they
// receive the reference to it.
CToolsOptionsSheet::CToolsOptionsSheet(Window* parent)
    : CPropertySheetEx2(kCaption, false, parent), m_Directory(*this), m_Units(*this) {
  // Each page is named by its layout's title.
  AddPage(m_Directory);
  AddPage(m_Units);
}

}  // namespace csmanager
