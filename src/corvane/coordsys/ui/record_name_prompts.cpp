#include "corvane/coordsys/ui/record_name_prompts.h"

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/records/record_objects.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/data_exchange.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kSaveLayout{2152};
constexpr ControlId kRecordName{1596};
constexpr ControlId kZoneGroups{1597};
constexpr ControlId kNewGroupName{1594};
constexpr ControlId kNewGroup{1592};
constexpr ControlId kRecordLabel{1676};
constexpr ControlId kFixedGroup{1684};

constexpr DialogId kNameLayout{2168};
constexpr ControlId kName{1719};
constexpr ControlId kNameLabel{1608};
constexpr ControlId kNameExplanation{984};

constexpr TextId kSiteName{2102};
constexpr TextId kZoneName{1431};
constexpr TextId kNameMissing{3502};
constexpr TextId kInvalidName{2308};
constexpr TextId kZoneExists{1442};
constexpr TextId kSiteExists{1430};

struct NameTexts {
  TextId title;
  TextId label;
  TextId explanation;
  TextId taken;
};
constexpr NameTexts kDatumTexts{TextId{3749}, TextId{3702}, TextId{3750}, TextId{3754}};
constexpr NameTexts kEllipsoidTexts{TextId{3752}, TextId{3713}, TextId{3753}, TextId{3755}};

CCoordinateSystemSelect& Database() {
  return CCoordinateSystemSelect::Instance();
}

/// Refuses an empty or invalid name with the messages of the save prompt, and puts the focus where it is to be mended.
bool IsAcceptableName(CDialogCE& dialog, const QString& name, ControlId field) {
  if (name.isEmpty()) {
    MessageBoxById(kNameMissing);
    dialog.FocusDlgItem(field);
    return false;
  }
  if (!IsValidRecordName(name)) {
    MessageBoxByIdType(kInvalidName, MessageStyle::Error);
    dialog.FocusDlgItem(field);
    return false;
  }
  return true;
}

}  // namespace

CProjectionSaveRecordPrompt::CProjectionSaveRecordPrompt(Window* owner) : CDialogCE(kSaveLayout, owner) {
  ShowOkCancelButtons();
  OnClick(kNewGroup, &CProjectionSaveRecordPrompt::OnNewGroupClicked);
}

void CProjectionSaveRecordPrompt::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Text(dx, kRecordName, m_recordName);
  DDX_Check(dx, kNewGroup, m_newGroup);
  DDX_Text(dx, kNewGroupName, m_newGroupName);
  if (dx.IsSaving() && m_chooseGroup) m_chosenGroup = Item<CCustomComboBox>(kZoneGroups).GetWindowText();
}

void CProjectionSaveRecordPrompt::OnInitDialog() {
  CDialogCE::OnInitDialog();
  if (!Database().GetDatabase()) {
    EndDialog(DialogResult::Cancel);
    return;
  }
  auto& groups = Item<CCustomComboBox>(kZoneGroups);
  if (m_chooseGroup) {
    ShowDlgItem(kFixedGroup, false);
    Database().FillZoneGroupCombo(groups);
  } else {
    ShowDlgItems({kZoneGroups, kNewGroupName, kNewGroup}, false);
    SetDlgItemText(kFixedGroup, m_presetZoneGroup);
    m_newGroupName = m_chosenGroup = m_presetZoneGroup;
  }
  if (groups.GetCount() > 0) {
    const int preset = groups.FindStringExact(-1, m_presetZoneGroup);
    groups.SetCurSel(preset < 0 ? 0 : preset);
  }
  m_newGroup = !m_chooseGroup && m_allowNewGroup;
  SetDlgItemText(kRecordLabel, m_isSite ? kSiteName : kZoneName);
  ShowDlgItem(kNewGroup, m_chooseGroup && m_allowNewGroup);
  ShowDlgItem(kNewGroupName, m_chooseGroup && m_allowNewGroup);
  LoadControls();
  EnableGroupControls();
}

void CProjectionSaveRecordPrompt::EnableGroupControls() {
  EnableDlgItem(kNewGroupName, m_newGroup);
  EnableDlgItem(kZoneGroups, m_chooseGroup && !m_newGroup);
}

void CProjectionSaveRecordPrompt::OnNewGroupClicked() {
  m_newGroup = IsDlgButtonChecked(kNewGroup);
  EnableGroupControls();
}

CProjectionSaveRecordPrompt::Names CProjectionSaveRecordPrompt::GetNames() const {
  return {.record = m_recordName, .zoneGroup = m_newGroup ? m_newGroupName : m_chosenGroup};
}

void CProjectionSaveRecordPrompt::OnOK() {
  if (!UpdateData()) return;
  m_recordName = m_recordName.trimmed();
  const QString group = GetNames().zoneGroup.trimmed();
  if (m_recordName.isEmpty() || group.isEmpty()) {
    MessageBoxById(kNameMissing);
    return;
  }
  if (m_newGroup && !IsAcceptableName(*this, group, kNewGroupName)) return;
  if (!IsAcceptableName(*this, m_recordName, kRecordName)) return;
  if (!m_isSite && Database().ZoneInGroupExists(group, m_recordName)) {
    MessageBoxById(kZoneExists);
    return;
  }
  if (m_isSite && Database().SiteExists(m_recordName)) {
    MessageBoxById(kSiteExists);
    return;
  }
  EndDialog(DialogResult::Ok);
}

CProjectionDatumEllipseNamePrompt::CProjectionDatumEllipseNamePrompt(Kind kind, Window* owner)
    : CDialogCE(kNameLayout, owner), m_kind(kind) {
  ShowOkCancelButtons();
}

void CProjectionDatumEllipseNamePrompt::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  DDX_Text(dx, kName, m_name);
}

void CProjectionDatumEllipseNamePrompt::OnInitDialog() {
  CDialogCE::OnInitDialog();
  if (!Database().GetDatabase()) {
    EndDialog(DialogResult::Cancel);
    return;
  }
  const NameTexts& texts = m_kind == Kind::Datum ? kDatumTexts : kEllipsoidTexts;
  SetWindowText(LoadResourceString(texts.title));
  SetDlgItemText(kNameLabel, texts.label);
  SetDlgItemText(kNameExplanation, texts.explanation);
}

void CProjectionDatumEllipseNamePrompt::OnOK() {
  if (!UpdateData()) return;
  m_name = m_name.trimmed();
  if (!IsAcceptableName(*this, m_name, kName)) return;
  const bool taken =
      m_kind == Kind::Datum ? Database().DatumNameExists(m_name) : Database().EllipsoidNameExists(m_name);
  if (taken) {
    MessageBoxById(m_kind == Kind::Datum ? kDatumTexts.taken : kEllipsoidTexts.taken);
    return;
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
