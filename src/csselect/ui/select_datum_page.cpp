/*
 * A list of datum groups leads to one transformation method, and that method is what the sheet
 * receives. Selecting a row or returning to the page runs TakeRow, which picks a method of the
 * group and stores it in the sheet; a modal dialog can then replace it with another of the same
 * group. Saving and showing properties work on the method held by the sheet, not on the selected
 * row. Both windows empty their lists on destruction.
 */
#include "csselect/ui/select_datum_page.h"

#include "cscore/document/document.h"
#include "cscore/entries/database_entries.h"
#include "cscore/entries/group_entries.h"
#include "csselect/profile.h"
#include "csselect/ui/load_geodetic_system_sheet.h"
#include "platform/resources.h"

namespace csselect {
namespace {

constexpr DialogId kLayout{109};
constexpr DialogId kMethodLayout{224};
constexpr ControlId kDatums{2178};
constexpr ControlId kChangeMethod{2242};
constexpr ControlId kMethodName{2243};
// The number equals that of kDatums without a clash, since each control belongs to a different
// dialog layout.
constexpr ControlId kMethods{2178};
constexpr TextId kDatumHeading{244};
constexpr char kDatumValue[] = "Datum";
constexpr cscore::MenuId kRecordMenu{179};  // Properties

bool IsDatumMethod(const CVARNURecord* entry) {
  return entry && entry->GetKindGroup() == tKindGroup::DatumMethod;
}

/// The methods that may be chosen: not hidden unless the document shows hidden records, and of its block version.
bool IsOffered(const CVARNUDoc& document, const CVARNURecord& method) {
  return (!method.IsHidden() || document.GetShowHidden()) && method.IsSupportedByVersion(document.GetCSIBVersion());
}

}  // namespace

CSelectDatumPage::CSelectDatumPage(CLoadGeodeticSystemSheet& sheet) : CLoadGeodeticSystemBasePage(kLayout, sheet) {
  OnSelect(kDatums, [this](const Command&) {
    if (!m_Suppress) TakeRow();
  });
  OnClick(kChangeMethod, [this](const Command&) { OnChangeMethod(); });
}

CSelectDatumPage::~CSelectDatumPage() = default;

CVARNURecord* CSelectDatumPage::InitialDatum() const {
  const CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  // A datum named separately comes first. Failing that, the caller's system counts if it is itself
  // a datum method; a zone or site gives null.
  if (sheet.GetInitialDatum()) return sheet.GetInitialDatum();
  return IsDatumMethod(sheet.GetInitialSystem()) ? sheet.GetInitialSystem() : nullptr;
}

void CSelectDatumPage::OnInitDialog() {
  CLoadGeodeticSystemBasePage::OnInitDialog();
  m_DatumList.SubclassDlgItem(kDatums, *this);
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  CVARNUDoc& document = sheet.GetDocument();
  m_DatumList.AddColumn(platform::LoadResource(kDatumHeading));
  m_DatumList.AddDatumGroups(document, kRecordMenu);
  // Selection events raised while the list was being filled are ignored up to here. TakeRow is
  // called explicitly at the end, once a row has been selected.
  m_Suppress = false;
  m_Initialised = true;

  const CVARNURecord* preselect = InitialDatum();
  if (!preselect) {
    const auto section = sheet.GetSection();
    const QString key = section ? tLibraryProfile::GetString(*section, kDatumValue) : QString();
    // The remembered key is that of a method, as SaveData writes it, whereas the rows are groups.
    // The loop below therefore looks for the group containing the method, and without a match row
    // 0 stays selected.
    preselect = key.isEmpty() ? nullptr : document.FindRecordByKey(key.toLatin1());
  }
  int row = 0;
  for (int index = 0; preselect && index < m_DatumList.GetItemCount(); ++index) {
    const auto* group = dynamic_cast<const CVARNUDatumGroupRecord*>(m_DatumList.GetItemRecord(index));
    if (group && group->ContainsMethod(*preselect)) {
      row = index;
      break;
    }
  }
  if (m_DatumList.GetItemCount() > 0) {
    m_DatumList.SelectItem(row);
    m_DatumList.EnsureVisible(row);
  }
  TakeRow();
}

void CSelectDatumPage::OnSetActive() {
  if (m_Initialised) TakeRow();
}

CVARNUDatumGroupRecord* CSelectDatumPage::SelectedGroup() const {
  const std::vector<int> rows = m_DatumList.GetSelectedItems();
  // The dynamic cast turns a row that is not a datum group into null, which TakeRow treats like no
  // selection.
  return rows.size() == 1 ? dynamic_cast<CVARNUDatumGroupRecord*>(m_DatumList.GetItemRecord(rows.front())) : nullptr;
}

void CSelectDatumPage::TakeRow() {
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  const CVARNUDoc& document = sheet.GetDocument();
  CVARNUDatumGroupRecord* group = SelectedGroup();
  CVARNURecord* method = nullptr;
  bool severalMethods = false;
  if (group) {
    method = group->GetDefaultMethod(document.GetCSIBVersion());
    const auto& members = group->GetMembers();
    // Counts by the same test that fills the method dialog, so the button is enabled just when
    // there is something to choose between. With hidden records not shown, a group of three
    // supported methods with one hidden offers two and enables it; with two hidden it stays
    // disabled.
    const auto offered =
        std::ranges::count_if(members, [&](const CVARNURecordPtr& member) { return IsOffered(document, *member); });
    severalMethods = members.GetSize() > 1 && offered > 1;
    // In a group of several methods the caller's own method takes precedence over the default. In
    // a group of one the default stands.
    if (CVARNURecord* initial = InitialDatum(); members.GetSize() > 1 && initial && group->ContainsMethod(*initial)) {
      method = initial;
    }
  }
  EnableDlgItem(kChangeMethod, severalMethods);
  sheet.SetChosenDatum(method);
  SetDlgItemText(kMethodName, method ? method->GetDisplayName() : QString());
  SetChoiceButtons(group != nullptr);
}

void CSelectDatumPage::OnChangeMethod() {
  CVARNUDatumGroupRecord* group = SelectedGroup();
  if (!group) return;
  CSelectDatumMethod dialog(GetSelectionSheet().GetDocument(), *group, this);
  // Cancelling leaves the sheet and the displayed name as they were. OK without a selected row
  // passes null to the sheet and empties the name.
  if (dialog.DoModal() != framework::DialogResult::Ok) return;
  GetSelectionSheet().SetChosenDatum(dialog.GetChosenMethod());
  SetDlgItemText(kMethodName, dialog.GetChosenMethod() ? dialog.GetChosenMethod()->GetDisplayName() : QString());
}

void CSelectDatumPage::SaveData() {
  const auto section = GetSelectionSheet().GetSection();
  const CVARNURecord* datum = GetSelectionSheet().GetChosenDatum().get();
  if (section && datum) {
    // Remembered choices only; the selection stands without them.
    (void)tLibraryProfile::WriteString(*section, kDatumValue, QString::fromLatin1(datum->BuildKey()));
  }
}

void CSelectDatumPage::ShowProperties() {
  CLoadGeodeticSystemSheet& sheet = GetSelectionSheet();
  // Opens the method rather than the group, so a method picked in the dialog is the one shown.
  // Nothing happens while no datum is chosen.
  if (CVARNURecord* datum = sheet.GetChosenDatum().get()) (void)sheet.GetDocument().EditRecord(*datum, true);
}

void CSelectDatumPage::OnDestroy() {
  if (m_Initialised && !m_Suppress) {
    m_Suppress = true;
    m_DatumList.DeleteAllRecordItems();
  }
  CLoadGeodeticSystemBasePage::OnDestroy();
}

CSelectDatumMethod::CSelectDatumMethod(CVARNUDoc& document, CVARNUDatumGroupRecord& group, Window* owner)
    : CDialogCE(kMethodLayout, owner), m_Document(document), m_Group(group) {
  ShowOkCancelButtons();
}

CSelectDatumMethod::~CSelectDatumMethod() = default;

void CSelectDatumMethod::OnInitDialog() {
  CDialogCE::OnInitDialog();
  m_MethodList.SubclassDlgItem(kMethods, *this);
  m_MethodList.AddColumn(platform::LoadResource(kDatumHeading));
  CVARNURecordArray methods;
  for (const auto& member : m_Group.GetMembers()) {
    if (IsOffered(m_Document, *member)) methods.Add(member);
  }
  m_MethodList.AddRecordList(methods, m_Document, kRecordMenu);
  const CVARNURecord* preferred = m_Group.GetDefaultMethod(m_Document.GetCSIBVersion());
  // Row 0 is the fallback for a default method that is null or was not offered in the list.
  int row = 0;
  for (int index = 0; index < m_MethodList.GetItemCount(); ++index) {
    if (m_MethodList.GetItemRecord(index) == preferred) row = index;
  }
  if (m_MethodList.GetItemCount() > 0) {
    m_MethodList.SelectItem(row);
    m_MethodList.EnsureVisible(row);
  }
}

void CSelectDatumMethod::OnOK() {
  const std::vector<int> rows = m_MethodList.GetSelectedItems();
  CVARNURecord* method = rows.size() == 1 ? m_MethodList.GetItemRecord(rows.front()) : nullptr;
  // Takes a share in the record, so the pointer from GetChosenMethod stays valid for as long as
  // the dialog object exists, even after OnDestroy has emptied the list.
  m_Chosen = method ? method->shared_from_this() : nullptr;
  EndDialog(framework::DialogResult::Ok);
}

void CSelectDatumMethod::OnDestroy() {
  m_MethodList.DeleteAllRecordItems();
  CDialogCE::OnDestroy();
}

}  // namespace csselect
