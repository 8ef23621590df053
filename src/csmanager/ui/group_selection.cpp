/*
 * Lets the surveyor pick a datum group, a zone group, or a datum together with one of its methods.
 * The two Selectable functions filter the document's groups by visibility and version, and each
 * dialog shows the result sorted by display name. The group dialogs hand back a name, while the
 * site datum dialog hands back the method record itself. In that dialog control runs in a chain:
 * choosing a datum refills the methods, and choosing a method sets m_Method and enables OK.
 */
#include "csmanager/ui/group_selection.h"

#include "cscore/entries/group_entries.h"
#include "csmanager/editor_document.h"
#include "csmanager/warnings.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/list_box.h"
#include "framework/ui/message_box.h"
#include "platform/resources.h"

namespace csmanager {
namespace {

constexpr DialogId kDatumGroupLayout{2176};
constexpr DialogId kZoneGroupLayout{2175};
constexpr DialogId kSiteDatumLayout{1097};
constexpr ControlId kZoneGroups{2227};
constexpr ControlId kDatumGroups{2228};
constexpr ControlId kCreateNew{2229};
constexpr ControlId kSiteName{2162};
constexpr ControlId kMethods{2164};
constexpr ControlId kDatums{2165};
constexpr ControlId kViewMethod{2223};

constexpr TextId kNoDatumNameChosen{167};
constexpr TextId kNoZoneGroupChosen{216};
constexpr TextId kMethodInGroup{289};
constexpr TextId kNoMethodChosen{294};
constexpr TextId kViewMethodTip{303};
constexpr TextId kNoGroupChosen{307};
constexpr TextId kNoDatumToChoose{313};

/// Where a name goes in a list sorted without regard to case.
template <class List>
int SortedIndex(const List& list, int count, const QString& name, QString (List::*text)(int) const) {
  // Walks past each entry that sorts before the name or equals it, so equal names keep their order
  // of insertion. With "Alpha", "beta", "Gamma" in the list, "Beta" passes the first two and gets
  // index 2. The result is right only if the list is already sorted. The text getter is a
  // parameter because list boxes and combo boxes name theirs differently.
  int index = 0;
  while (index < count && (list.*text)(index).compare(name, Qt::CaseInsensitive) <= 0) ++index;
  return index;
}

// Only names are stored here, so a dialog filled this way gets back the chosen text and not the
// record.
void FillSorted(framework::CEasyListBox& list, const CVARNURecordArray& groups) {
  for (const auto& group : groups) {
    const QString name = group->GetDisplayName();
    list.InsertString(SortedIndex(list, list.GetCount(), name, &framework::CEasyListBox::GetText), name);
  }
}

}  // namespace

CVARNURecordArray SelectableDatumGroups(CVARNUDoc2& document) {
  CVARNURecordArray groups;
  for (const auto& entry : document.GetDatumGroups()) {
    // The cast is unchecked and relies on the document's datum group list holding nothing but
    // datum group records.
    auto& group = static_cast<CVARNUDatumGroupRecord&>(*entry);
    (void)group.SetCSIBVersion(document.GetCSIBVersion());
    // The group has been given the document's version just above, before it is asked whether it
    // supports that version. That update changes the group, which is why this function takes a
    // non-const document and the zone version does not.
    if (!group.IsHidden() && group.IsSupportedByVersion(document.GetCSIBVersion())) groups.Add(entry);
  }
  return groups;
}

CVARNURecordArray SelectableZoneGroups(const CVARNUDoc2& document) {
  CVARNURecordArray groups;
  for (const auto& group : document.GetZoneGroups()) {
    if (!group->IsHidden() && group->IsSupportedByVersion(document.GetCSIBVersion())) groups.Add(group);
  }
  return groups;
}

CSelectDatumGroup::CSelectDatumGroup(CVARNUDoc2& document, tEntryKind methodKind, Window* parent)
    : CDialogCEShared(kDatumGroupLayout, parent), m_Document(document), m_MethodKind(methodKind) {
  ShowOkCancelButtons();
  OnClick(kCreateNew, [this](const Command&) {
    // The check box must be read into m_CreateNew first, since the list is then enabled or
    // disabled from that member.
    UpdateData(true);
    EnableDlgItem(kDatumGroups, !m_CreateNew);
  });
}

void CSelectDatumGroup::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_Check(dx, kCreateNew, m_CreateNew);
}

void CSelectDatumGroup::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  FillSorted(Item<framework::CEasyListBox>(kDatumGroups), SelectableDatumGroups(m_Document));
}

void CSelectDatumGroup::OnOK() {
  if (!UpdateData(true)) return;
  if (m_CreateNew) {
    // Ok with an empty name stands for a new group, so a name left from an earlier refused attempt
    // has to be cleared.
    m_GroupName.clear();
    EndDialog(framework::DialogResult::Ok);
    return;
  }
  const auto& list = Item<framework::CEasyListBox>(kDatumGroups);
  if (list.GetCurSel() < 0) {
    ShowWarning(kNoGroupChosen);
    FocusDlgItem(kDatumGroups);
    return;
  }
  m_GroupName = list.GetText(list.GetCurSel());
  // A group may not receive a second method of the same kind. The dialog then stays open so that
  // another group can be chosen; a name that finds no group passes this test.
  if (const CVARNUDatumGroupRecord* group = m_Document.FindDatumGroupByName(m_GroupName);
      group && group->FindMethodOfKind(m_MethodKind)) {
    ShowWarning(kMethodInGroup);
    FocusDlgItem(kDatumGroups);
    return;
  }
  EndDialog(framework::DialogResult::Ok);
}

CSelectZoneGroup::CSelectZoneGroup(CVARNUDoc2& document, Window* parent)
    : CDialogCEShared(kZoneGroupLayout, parent), m_Document(document) {
  ShowOkCancelButtons();
}

void CSelectZoneGroup::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  FillSorted(Item<framework::CEasyListBox>(kZoneGroups), SelectableZoneGroups(m_Document));
}

void CSelectZoneGroup::OnOK() {
  const auto& list = Item<framework::CEasyListBox>(kZoneGroups);
  // Without a selection the dialog stays open, since GetText needs a valid index.
  if (list.GetCurSel() < 0) {
    ShowWarning(kNoZoneGroupChosen);
    FocusDlgItem(kZoneGroups);
    return;
  }
  m_GroupName = list.GetText(list.GetCurSel());
  EndDialog(framework::DialogResult::Ok);
}

CSiteDatumDialog::CSiteDatumDialog(CVARNUDoc2& document, const QString& siteName, Window* parent)
    : CDialogCEShared(kSiteDatumLayout, parent), m_Document(document), m_SiteName(siteName) {
  ShowOkCancelButtons();
  OnSelect(kDatums, [this](const Command&) { OnDatumChosen(); });
  OnSelect(kMethods, [this](const Command&) { OnMethodChosen(); });
  OnClick(kViewMethod, [this](const Command&) { OnViewMethod(); });
}

void CSiteDatumDialog::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_Text(dx, kSiteName, m_SiteName);
}

void CSiteDatumDialog::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  m_Groups = SelectableDatumGroups(m_Document);
  // With no datum to offer, the dialog reports it and cancels itself before either combo box is
  // filled.
  if (m_Groups.IsEmpty()) {
    framework::MessageBoxTextType(platform::LoadResource(kNoDatumToChoose), framework::MessageStyle::Error);
    EndDialog(framework::DialogResult::Cancel);
    return;
  }
  auto& datums = Item<framework::CCustomComboBox>(kDatums);
  for (int index = 0; index < m_Groups.GetSize(); ++index) {
    const QString name = m_Groups.GetAt(index)->GetDisplayName();
    const int position = SortedIndex(datums, datums.GetCount(), name, &framework::CCustomComboBox::GetLBText);
    datums.InsertString(position, name);
    // The record is attached at the position just used for its name. It must happen before the
    // next insertion, which may shift this entry.
    datums.SetItemData(position, m_Groups.GetAt(index));
  }
  datums.SetCurSel(0);
  // Called directly so that the method list, m_Method and the OK button match the first datum from
  // the moment the dialog opens.
  OnDatumChosen();
  Item<Window>(kViewMethod).Widget().setToolTip(platform::LoadResource(kViewMethodTip));
}

void CSiteDatumDialog::OnDatumChosen() {
  auto& methods = Item<framework::CCustomComboBox>(kMethods);
  // The methods of the previous datum are removed before the selection is checked, so none of them
  // remain on offer when no datum is selected.
  methods.ResetContent();
  const auto& datums = Item<framework::CCustomComboBox>(kDatums);
  if (datums.GetCurSel() < 0) {
    EnableDlgItem(platform::kIdOk, false);
    return;
  }
  auto* group = datums.GetItemData(datums.GetCurSel()).As<CVARNUDatumGroupRecord*>();
  for (const auto& member : group->GetMembers()) {
    const QString name = member->GetDisplayName();
    const int position = SortedIndex(methods, methods.GetCount(), name, &framework::CCustomComboBox::GetLBText);
    methods.InsertString(position, name);
    // The item data is a plain pointer; ownership stays with the group's member list.
    methods.SetItemData(position, member.get());
  }
  methods.SetCurSel(0);
  OnMethodChosen();
}

void CSiteDatumDialog::OnMethodChosen() {
  const auto& methods = Item<framework::CCustomComboBox>(kMethods);
  const bool chosen = methods.GetCurSel() >= 0;
  // The combo box holds only a plain pointer, so shared_from_this is used to make m_Method an
  // owner that keeps the chosen record alive. Without a selection it becomes null and OK is
  // disabled, so the two change together.
  m_Method = chosen ? methods.GetItemData(methods.GetCurSel()).As<CVARNURecord*>()->shared_from_this() : nullptr;
  EnableDlgItem(platform::kIdOk, chosen);
}

void CSiteDatumDialog::OnViewMethod() {
  // The datum is checked before the method so that the warning names the first choice still to be
  // made.
  if (Item<framework::CCustomComboBox>(kDatums).GetCurSel() < 0) {
    ShowWarning(kNoDatumNameChosen);
    return;
  }
  const auto& methods = Item<framework::CCustomComboBox>(kMethods);
  if (methods.GetCurSel() < 0) {
    ShowWarning(kNoMethodChosen);
    return;
  }
  (void)m_Document.EditRecord(*methods.GetItemData(methods.GetCurSel()).As<CVARNURecord*>(), true);
  // Focus returns to this dialog once the record's editor call is over.
  SetFocus();
}

}  // namespace csmanager
