/*
 * Runs the dialog for one zone group's names and default parameters. OnInitDialog copies the entry
 * and its record into members and fills the unit lists, and DoDataExchange carries values between
 * members and controls in both directions. OnOK reads the controls back, runs the two checks and
 * only then writes the record and the names. The members are therefore a working copy, with one
 * exception: a group without a name gets its default units written to the record as the dialog
 * opens.
 */
#include "cscore/editors/ui/edit_zone_group.h"

#include <array>

#include "cscore/document/app_manager.h"
#include "cscore/document/document.h"
#include "cscore/entries/record_array.h"
#include "cscore/entries/record_entry.h"
#include "cscore/records/zone_group_record.h"
#include "cscore/ui/field_exchange.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "platform/resources.h"

namespace cscore {
namespace {

constexpr DialogId kLayout{1087};
constexpr ControlId kHorizontalUnits{1003};
constexpr ControlId kVerticalUnits{1004};
constexpr ControlId kSouthAzimuth{1015};
constexpr ControlId kApplyDefaults{1018};
constexpr ControlId kName{1090};
constexpr ControlId kNorthPositive{1105};
constexpr ControlId kEastPositive{1107};
constexpr ControlId kExportName{2152};

constexpr TextId kNameMissing{143};
constexpr TextId kNameTaken{168};
constexpr TextId kCoordinateUnitsMissing{206};
constexpr TextId kAltitudeUnitsMissing{207};
constexpr TextId kReadOnlySuffix{224};
constexpr TextId kExportNameTip{301};
constexpr TextId kNameTip{302};
constexpr TextId kLengthUnitNames{65534};

// Disabled together in read-only mode; a control left out of this list would stay editable there.
constexpr std::array kEditable{kHorizontalUnits, kVerticalUnits, kSouthAzimuth, kNorthPositive,
                               kEastPositive,    kApplyDefaults, kName,         kExportName};

void Warn(TextId text) {
  framework::MessageBoxTextType(platform::LoadResource(text), framework::MessageStyle::Warning);
}

}  // namespace

// m_Group is null when the entry's record is missing or of another type, so each use of it is
// guarded; the names can still be edited then.
CEditZoneGroup::CEditZoneGroup(CVARNUDoc& document, CVARNURecord& entry, bool readOnly, Window* parent)
    : CDialogCEShared(kLayout, parent),
      m_Document(document),
      m_Entry(entry),
      m_Group(dynamic_cast<tZoneGroupRecord*>(entry.GetDatabaseRecord())),
      m_ReadOnly(readOnly) {
  ShowOkCancelButtons();
}

// The two name edits are attached before their texts are exchanged. Units travel as list
// positions, so the order of the list entries has to match the unit numbers.
void CEditZoneGroup::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_Control(dx, kExportName, m_ExportNameEdit);
  AttachUnicodeEdit(dx, kName, m_NameEdit, &m_ExportNameEdit);
  ExchangeName(dx, kName, m_Name);
  ExchangeExportName(dx, kExportName, m_ExportName);
  framework::DDX_Check(dx, kSouthAzimuth, m_SouthAzimuth);
  framework::DDX_Check(dx, kApplyDefaults, m_ApplyDefaults);
  framework::DDX_ComboIndex(dx, kHorizontalUnits, m_HorizontalUnit);
  framework::DDX_ComboIndex(dx, kVerticalUnits, m_VerticalUnit);
}

void CEditZoneGroup::OnInitDialog() {
  m_Name = m_Entry.GetDisplayName();
  m_ExportName = m_Entry.GetExportName();
  if (m_Group) m_Defaults = m_Group->GetDefaultParameters();
  // Any non-zero setting ticks the box, and OnOK stores it back as 0 or 1: a stored 2 would come
  // back as 1.
  m_SouthAzimuth = m_Defaults.GetSouthAzimuth() != 0;
  CDialogCEShared::OnInitDialog();
  const auto& manager = GetAppManager();
  if (const auto& font = manager.GetDisplayFont()) {
    for (QWidget* child : Widget().findChildren<QWidget*>()) child->setFont(*font);
  }
  if (const auto& font = manager.GetAsciiFont()) m_ExportNameEdit.setFont(*font);
  // The order matters from here on: the lists need their entries before an index can select one,
  // and a new group's units must be in m_Defaults before the two indexes are copied from it. The
  // closing LoadControls then shows the result.
  FillUnitLists();
  m_NewRecord = m_Name.isEmpty();
  if (m_NewRecord) TakeDefaultUnits();
  m_HorizontalUnit = m_Defaults.GetHorizontalUnit();
  m_VerticalUnit = m_Defaults.GetVerticalUnit();
  if (m_ReadOnly) {
    for (const ControlId control : kEditable) EnableDlgItem(control, false);
    SetWindowText(GetWindowText() + platform::LoadResource(kReadOnlySuffix));
  }
  m_NameEdit.setToolTip(platform::LoadResource(kNameTip));
  m_ExportNameEdit.setToolTip(platform::LoadResource(kExportNameTip));
  LoadControls();
}

// Adds the labels from unit 0 upwards, so that position and unit number agree: unit 2 is the third
// entry.
void CEditZoneGroup::FillUnitLists() {
  for (const ControlId list : {kHorizontalUnits, kVerticalUnits}) {
    auto& units = Item<framework::CCustomComboBox>(list);
    for (int unit = 0; unit < CVARNUAppManager::kLengthUnitCount; ++unit) {
      units.AddString(CVARNUAppManager::LoadLabel(kLengthUnitNames, unit));
    }
  }
}

void CEditZoneGroup::TakeDefaultUnits() {
  auto& manager = GetAppManager();
  m_Defaults.SetHorizontalUnit(manager.GetDistanceConverter().m_Unit);
  m_Defaults.SetVerticalUnit(manager.GetHeightConverter().m_Unit);
  // Hands over the whole parameter set, which was read from this same group, so settings other
  // than the two units keep their values.
  if (m_Group) m_Group->SetDefaultParameters(m_Defaults);
  EnableDlgItem(kApplyDefaults, false);
}

// Refuses empty names and names that another group holds. The entry itself is skipped by address,
// so keeping its old names is no clash. The comparison is exact: names that differ only in case
// count as different.
bool CEditZoneGroup::NamesAreValid() {
  if (m_Name.isEmpty() || m_ExportName.isEmpty()) {
    Warn(kNameMissing);
    FocusDlgItem(m_Name.isEmpty() ? kName : kExportName);
    return false;
  }
  const auto isOther = [this](const CVARNURecordPtr& group) { return group.get() != &m_Entry; };
  for (const auto& group : m_Document.GetZoneGroups()) {
    if (isOther(group) && group->GetDisplayName() == m_Name) {
      Warn(kNameTaken);
      FocusDlgItem(kName);
      return false;
    }
  }
  // A second pass, so that a clash of display names anywhere in the list is reported before a
  // clash of export names.
  for (const auto& group : m_Document.GetZoneGroups()) {
    if (isOther(group) && group->GetExportName() == m_ExportName) {
      Warn(kNameTaken);
      FocusDlgItem(kExportName);
      return false;
    }
  }
  return true;
}

// A negative index means that nothing is selected. With both units missing, the horizontal one is
// reported first.
bool CEditZoneGroup::UnitsAreValid() {
  if (m_HorizontalUnit < 0 || m_VerticalUnit < 0) {
    const bool horizontal = m_HorizontalUnit < 0;
    Warn(horizontal ? kCoordinateUnitsMissing : kAltitudeUnitsMissing);
    FocusDlgItem(horizontal ? kHorizontalUnits : kVerticalUnits);
    return false;
  }
  return true;
}

void CEditZoneGroup::OnOK() {
  // UpdateData comes first because the checks look at the members, not at the controls. Any
  // failure leaves the dialog open with the record and the names unwritten.
  if (!UpdateData(true) || !NamesAreValid() || !UnitsAreValid()) return;
  // The orientation is not edited here: the group keeps the directions it had.
  m_Defaults.SetSouthAzimuth(m_SouthAzimuth ? 1 : 0);
  m_Defaults.SetHorizontalUnit(m_HorizontalUnit);
  m_Defaults.SetVerticalUnit(m_VerticalUnit);
  if (m_Group) m_Group->SetDefaultParameters(m_Defaults);
  m_Entry.SetNames(m_Name, m_ExportName);
  EndDialog(framework::DialogResult::Ok);
}

}  // namespace cscore
