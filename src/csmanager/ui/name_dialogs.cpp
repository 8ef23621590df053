/*
 * Runs one dialog flow for copying a record, renaming it and settling a name clash on paste. OnOK
 * reads the controls into the two new names, refuses empty ones, then calls the virtual
 * ValidateNames and, only if that passes, the virtual ApplyNames, so neither the record nor the
 * list is touched before both names are accepted. The copy dialog adds a new record to the list
 * and the database, while the other two change the names of the record they were given.
 */
#include "csmanager/ui/name_dialogs.h"

#include "cscore/document/app_manager.h"
#include "cscore/entries/database_entries.h"
#include "cscore/entries/group_entries.h"
#include "cscore/ui/field_exchange.h"
#include "csmanager/editor_document.h"
#include "csmanager/warnings.h"
#include "framework/ui/message_box.h"
#include "platform/resources.h"
#include "platform/text/format.h"

namespace csmanager {
namespace {

constexpr DialogId kLayout{130};
constexpr ControlId kNewName{1030};
constexpr ControlId kSourceName{1033};
constexpr ControlId kNewExportName{1036};
constexpr ControlId kSourceExportName{1040};

constexpr TextId kNameMissing{143};
constexpr TextId kNameTaken{168};
constexpr TextId kRenameCaption{171};
constexpr TextId kConflictCaption{288};

constexpr unsigned kDuplicateHelp = 32820;
constexpr unsigned kRenameHelp = 32789;

/// The kind labels of the conflict dialog's caption, by kind group.
TextId KindLabel(tKindGroup group) {
  // The group of transformations and a single one share a label. A record of no kind gives an
  // empty id, which the conflict dialog's caption turns into an empty string.
  switch (group) {
    case tKindGroup::Ellipsoid:
      return TextId{242};
    case tKindGroup::Geoid:
      return TextId{243};
    case tKindGroup::DatumGroup:
    case tKindGroup::DatumMethod:
      return TextId{244};
    case tKindGroup::ZoneGroup:
      return TextId{246};
    case tKindGroup::Zone:
      return TextId{245};
    case tKindGroup::Site:
      return TextId{247};
    case tKindGroup::None:
      break;
  }
  return {};
}

/// The name that a transformation is known by is that of its datum.
QString NameOf(const CVARNURecord& entry) {
  if (const auto* method = dynamic_cast<const CVARNUDatumMethodRecord*>(&entry)) return method->GetRecordName();
  return entry.GetDisplayName();
}

}  // namespace

CCopyItemDialog::CCopyItemDialog(CVARNURecord& entry, CVARNURecordArray& list, CVARNUDoc2& document, Window* parent)
    : CDialogCEShared(kLayout, parent),
      m_Entry(entry),
      m_List(list),
      m_Document(document),
      m_SourceName(NameOf(entry)),
      m_SourceExportName(entry.GetExportName()) {
  ShowOkCancelButtons();
  SetHelpId(kDuplicateHelp);
}

void CCopyItemDialog::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_Control(dx, kNewExportName, m_ExportNameEdit);
  AttachUnicodeEdit(dx, kNewName, m_NameEdit, &m_ExportNameEdit);
  // The source names are only shown, so they are written when the controls are loaded and never
  // read back.
  if (!dx.IsSaving()) {
    SetDlgItemText(kSourceName, m_SourceName);
    SetDlgItemText(kSourceExportName, QString::fromLatin1(m_SourceExportName));
  }
  ExchangeName(dx, kNewName, m_NewName);
  ExchangeExportName(dx, kNewExportName, m_NewExportName);
}

void CCopyItemDialog::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  const auto& manager = GetAppManager();
  // The display font goes to every child first; the ASCII font must follow, or the two export name
  // fields would lose it again.
  if (const auto& font = manager.GetDisplayFont()) {
    for (QWidget* child : Widget().findChildren<QWidget*>()) child->setFont(*font);
  }
  if (const auto& font = manager.GetAsciiFont()) {
    m_ExportNameEdit.setFont(*font);
    if (Window* source = GetDlgItem(kSourceExportName)) source->Widget().setFont(*font);
  }
}

void CCopyItemDialog::OnOK() {
  // Each early return leaves the dialog open with what was typed. When both names are empty, the
  // focus goes to the first one.
  if (!UpdateData(true)) return;
  if (m_NewName.isEmpty() || m_NewExportName.isEmpty()) {
    ShowWarning(kNameMissing);
    FocusDlgItem(m_NewName.isEmpty() ? kNewName : kNewExportName);
    return;
  }
  if (!ValidateNames()) return;
  ApplyNames();
  EndDialog(framework::DialogResult::Ok);
}

// The display name is looked up before the export name, so if both clash only the first is
// reported. With a null `self`, any entry found counts as a clash.
bool CCopyItemDialog::IsNameTaken(const CVARNURecord* self) {
  const CVARNURecord* sameName = m_List.FindByName(m_NewName);
  if (sameName && sameName != self) {
    ShowWarning(kNameTaken);
    FocusDlgItem(kNewName);
    return true;
  }
  const CVARNURecord* sameExportName = m_List.FindByExportName(m_NewExportName);
  if (sameExportName && sameExportName != self) {
    ShowWarning(kNameTaken);
    FocusDlgItem(kNewExportName);
    return true;
  }
  return false;
}

bool CCopyItemDialog::ValidateNames() {
  return !IsNameTaken(nullptr);
}

void CCopyItemDialog::ApplyNames() {
  const tKindGroup group = m_Entry.GetKindGroup();
  // A single transformation is not copied: the result stays null although the dialog still closes
  // with OK.
  if (group == tKindGroup::DatumMethod || group == tKindGroup::None) return;
  CVARNURecordPtr copy = m_Entry.CreateEmpty();
  copy->Assign(m_Entry);
  // The new names replace those of the source before the copy joins the list and the database, so
  // both receive it under names that were checked.
  copy->SetNames(m_NewName, m_NewExportName);
  m_List.Add(copy);
  // A datum group goes into the database only through its members, a zone group as itself and its
  // members. With three members, the first makes three AddToDatabase calls and the second four.
  if (auto* datumGroup = dynamic_cast<CVARNUDatumGroupRecord*>(copy.get())) {
    for (const auto& member : datumGroup->GetMembers()) m_Document.AddToDatabase(*member);
  } else {
    m_Document.AddToDatabase(*copy);
    if (auto* zoneGroup = dynamic_cast<CVARNUZoneGroupRecord*>(copy.get())) {
      for (const auto& member : zoneGroup->GetMembers()) m_Document.AddToDatabase(*member);
    }
  }
  m_Result = std::move(copy);
}

// The base constructor leaves the new names empty and sets the help of the copy dialog; both are
// replaced here, before the first data exchange shows the names.
CRenameItemDialog::CRenameItemDialog(CVARNURecord& entry, CVARNURecordArray& list, CVARNUDoc2& document, Window* parent)
    : CCopyItemDialog(entry, list, document, parent) {
  m_NewName = entry.GetDisplayName();
  m_NewExportName = entry.GetExportName();
  SetHelpId(kRenameHelp);
}

void CRenameItemDialog::OnInitDialog() {
  CCopyItemDialog::OnInitDialog();
  SetWindowText(platform::LoadResource(kRenameCaption));
}

bool CRenameItemDialog::ValidateNames() {
  // Looking up an unchanged name finds the record itself, which must not count as a clash. This
  // lets the surveyor change one name and keep the other.
  return !IsNameTaken(&m_Entry);
}

void CRenameItemDialog::ApplyNames() {
  // A datum group's names are those of its transformations; a single transformation keeps its datum's.
  if (m_Entry.GetKindGroup() == tKindGroup::DatumMethod) return;
  m_Entry.SetNames(m_NewName, m_NewExportName);
}

// The rename constructor has already filled in the names of the pasted record, and those that
// clash are cleared here. If both records are called "A" but have the export names "A1" and "A2",
// the name starts empty and "A1" stays. An existing transformation is compared by the name of its
// datum.
CPasteNameConflictDialog::CPasteNameConflictDialog(CVARNURecord& pasted, const CVARNURecord& existing,
                                                   CVARNURecordArray& list, CVARNUDoc2& document, Window* parent)
    : CRenameItemDialog(pasted, list, document, parent) {
  const bool sameName = existing.GetKindGroup() == tKindGroup::DatumMethod
                            ? NameOf(existing) == NameOf(pasted)
                            : existing.GetDisplayName() == pasted.GetDisplayName();
  if (sameName) m_NewName.clear();
  if (existing.GetExportName() == pasted.GetExportName()) m_NewExportName.clear();
}

void CPasteNameConflictDialog::OnInitDialog() {
  CRenameItemDialog::OnInitDialog();
  const TextId kind = KindLabel(m_Entry.GetKindGroup());
  SetWindowText(Format(platform::LoadResource(kConflictCaption), kind ? platform::LoadResource(kind) : QString()));
  Widget().raise();
  Widget().activateWindow();
  // Typing starts in the export name only when that alone has to be replaced.
  if (m_NewExportName.isEmpty() && !m_NewName.isEmpty()) SetStartControl(kNewExportName);
}

// Undoes the exception that renaming makes for the record itself: here a name found on any entry
// of the list is refused. ApplyNames stays that of the rename dialog, so no copy is made.
bool CPasteNameConflictDialog::ValidateNames() {
  return !IsNameTaken(nullptr);
}

}  // namespace csmanager
