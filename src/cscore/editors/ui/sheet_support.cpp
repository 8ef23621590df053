/*
 * Gives the record sheets their message boxes, their combo boxes of record entries and the checks
 * they have in common. tEntryList keeps the address of an entry as the data of its item, so a
 * selection leads straight back to the entry and the text is only for show. The fillers take
 * entries from the document or a group, put them in through Add or AddSorted, and leave clearing
 * the list to the caller. An index of -1 means no selection throughout.
 */
#include "cscore/editors/ui/sheet_support.h"

#include "cscore/document/app_manager.h"
#include "cscore/document/document.h"
#include "cscore/entries/group_entries.h"
#include "cscore/records/datum_records.h"
#include "cscore/records/geoid_records.h"
#include "cscore/ui/property_sheet.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/message_box.h"
#include "platform/resources.h"

namespace cscore {

void Warn(TextId text) {
  WarnText(platform::LoadResource(text));
}

void WarnText(const QString& text) {
  framework::MessageBoxTextType(text, framework::MessageStyle::Warning);
}

void ShowError(TextId text) {
  framework::MessageBoxTextType(platform::LoadResource(text), framework::MessageStyle::Error);
}

bool AskYesNo(TextId text) {
  return framework::MessageBoxTextType(platform::LoadResource(text),
                                       framework::MessageStyle::YesNo | framework::MessageStyle::Question) ==
         framework::DialogResult::Yes;
}

void CancelSheet(CPropertySheetEx2& sheet) {
  sheet.ShowWindow(false);
  // The closing is deferred because the page is still being opened. The lambda holds the sheet by
  // reference, so the sheet must still exist when it runs.
  sheet.Defer([&sheet] { sheet.EndDialog(framework::DialogResult::Cancel); });
}

void AppendUnitToLabel(Window& page, ControlId label, const QString& unitLabel) {
  // The label is read from the control and written back, so a second call would start from the
  // text that already has the unit.
  page.SetDlgItemText(label, CVARNUAppManager::AppendUnitLabel(page.GetDlgItemText(label), unitLabel));
}

void ViewRecord(CVARNUDoc& document, CVARNURecord& entry, Window& page) {
  (void)document.EditRecord(entry, true);
  page.SetFocus();
}

void tEntryList::Clear() {
  m_List.ResetContent();
}

int tEntryList::Add(const QString& text, CVARNURecord& entry) {
  // Only the address is stored: the entry must outlive its item.
  return m_List.AddStringWithData(text, Param(&entry));
}

int tEntryList::AddSorted(const QString& text, CVARNURecord& entry) {
  // Finds the first text greater than the new one. With "Bessel" and "Hayford" listed, "clarke"
  // passes the first, stops at the second and gets index 1. An equal text is passed too, so
  // duplicates keep the order in which they came. This needs a list that is sorted already; mixing
  // in Add would break it.
  int index = 0;
  while (index < m_List.GetCount() && m_List.GetLBText(index).compare(text, Qt::CaseInsensitive) <= 0) ++index;
  m_List.InsertString(index, text);
  m_List.SetItemData(index, Param(&entry));
  return index;
}

int tEntryList::GetCount() const {
  return m_List.GetCount();
}

CVARNURecord* tEntryList::GetAt(int index) const {
  // An index of -1, as GetCurSel gives without a selection, ends here as null, which GetSelected
  // relies on. An item added as bare text has no entry either.
  if (index < 0 || index >= m_List.GetCount() || !m_List.HasItemData(index)) return nullptr;
  return m_List.GetItemData(index).As<CVARNURecord*>();
}

CVARNURecord* tEntryList::GetSelected() const {
  return GetAt(m_List.GetCurSel());
}

int tEntryList::GetSelection() const {
  return m_List.GetCurSel();
}

void tEntryList::Select(int index) {
  m_List.SetCurSel(index);
}

int tEntryList::IndexOf(const CVARNURecord* entry) const {
  for (int index = 0; index < m_List.GetCount(); ++index) {
    // Without the test for null, a null entry would match an item that has no data.
    if (entry && GetAt(index) == entry) return index;
  }
  return -1;
}

int tEntryList::SelectRecord(const void* record) {
  for (int index = 0; index < m_List.GetCount(); ++index) {
    const CVARNURecord* entry = GetAt(index);
    // The comparison is of plain addresses, so the caller must pass the record through the same
    // base type that GetDatabaseRecord returns.
    if (record && entry && entry->GetDatabaseRecord() == record) {
      m_List.SetCurSel(index);
      return index;
    }
  }
  m_List.SetCurSel(-1);
  return -1;
}

int tEntryList::SelectPrefix(const QString& text) {
  for (int index = 0; index < m_List.GetCount(); ++index) {
    // An empty text is a prefix of everything and selects the first item.
    if (m_List.GetLBText(index).startsWith(text, Qt::CaseInsensitive)) {
      m_List.SetCurSel(index);
      return index;
    }
  }
  return -1;
}

int tEntryList::SelectExact(const QString& text) {
  for (int index = 0; index < m_List.GetCount(); ++index) {
    if (m_List.GetLBText(index) == text) {
      m_List.SetCurSel(index);
      return index;
    }
  }
  return -1;
}

int FillDatumGroups(tEntryList& groups, CVARNUDoc& document, const CVARNURecord& edited, bool sorted) {
  for (const auto& group : document.GetDatumGroups()) {
    (void)static_cast<CVARNUDatumGroupRecord&>(*group).SetCSIBVersion(document.GetCSIBVersion());
  }
  CVARNURecordArray visible;
  (void)document.GetVisibleRecords(document.GetDatumGroups(), visible, !edited.IsHidden());
  for (const auto& group : visible) {
    if (sorted) {
      groups.AddSorted(group->GetDisplayName(), *group);
    } else {
      groups.Add(group->GetDisplayName(), *group);
    }
  }
  // Counts what this call listed, not what the list holds; CEditSiteDatum closes its sheet on 0.
  return visible.GetSize();
}

int FillDatumMethods(tEntryList& methods, const CVARNURecord& group, const tGeolibDatabaseRecord* current,
                     bool sorted) {
  const auto& members = static_cast<const CVARNUDatumGroupRecord&>(group).GetMembers();
  for (const auto& member : members) {
    if (sorted) {
      methods.AddSorted(member->GetDisplayName(), *member);
    } else {
      methods.Add(member->GetDisplayName(), *member);
    }
  }
  // The method that is in use wins; until it is met, each method marked as the group's default is taken.
  const CVARNURecord* chosen = nullptr;
  // With A and C marked as default and B in use, A is taken first, then B, and the loop ends
  // before C. With none in use, C replaces A.
  for (const auto& member : members) {
    const auto* datum = static_cast<const CVARNUDatumMethodRecord&>(*member).GetDatumRecord();
    const bool isCurrent = current && datum == current;
    if (isCurrent || (datum && datum->IsDefaultMethod())) chosen = member.get();
    if (isCurrent) break;
  }
  if (members.GetSize() == 1) chosen = members.GetAt(0);
  // Looked up by entry, since a sorted list need not follow the order of the members. Without a
  // choice this gives -1 and clears the selection.
  const int index = methods.IndexOf(chosen);
  methods.Select(index);
  return index;
}

bool NamesAreUnique(CPropertyPageEx2& page, const CVARNURecordArray& entries, const CVARNURecord* edited,
                    const QString& name, const QByteArray& exportName, ControlId nameControl,
                    ControlId exportNameControl, TextId taken) {
  const auto has = [&](auto same) {
    // The edited entry is left out by address, so keeping its own name is no clash. Both names are
    // compared exactly, case included.
    return std::ranges::any_of(entries,
                               [&](const CVARNURecordPtr& entry) { return entry.get() != edited && same(*entry); });
  };
  if (has([&name](const CVARNURecord& entry) { return entry.GetDisplayName() == name; })) {
    page.ReportFieldError(nameControl, taken);
    return false;
  }
  if (has([&exportName](const CVARNURecord& entry) { return entry.GetExportName() == exportName; })) {
    page.ReportFieldError(exportNameControl, taken);
    return false;
  }
  return true;
}

void FillLengthUnits(framework::CCustomComboBox& list) {
  constexpr TextId kLengthUnitNames{65534};
  // The position in the list is the unit's number, so the items must stay in this order.
  for (int unit = 0; unit < CVARNUAppManager::kLengthUnitCount; ++unit) {
    list.AddString(CVARNUAppManager::LoadLabel(kLengthUnitNames, unit));
  }
}

void ViewDatumMethod(CVARNUDoc& document, bool datumChosen, const tEntryList& methods, Window& page) {
  constexpr TextId kDatumNotChosen{167};
  constexpr TextId kMethodNotChosen{294};
  if (!datumChosen) {
    Warn(kDatumNotChosen);
    return;
  }
  CVARNURecord* method = methods.GetSelected();
  if (!method) {
    Warn(kMethodNotChosen);
    return;
  }
  ViewRecord(document, *method, page);
}

bool IsOfGeoidMethod(const tGeolibDatabaseRecord* record, int method) {
  if (!record) return false;
  // typeid compares the exact class, so a class derived from the grid record would not count. The
  // test for null comes first because typeid of a dereferenced null pointer throws.
  if (method == kGridGeoidMethod) return typeid(*record) == typeid(tGeoidGridRecord);
  if (method == kSiteCalibratedMethod) return typeid(*record) == typeid(tSiteCalibrationGeoidRecord);
  return false;
}

void FillGeoidMethods(framework::CCustomComboBox& list, TextId noGeoid) {
  constexpr TextId kMethodNames[] = {TextId{196}, TextId{197}, TextId{198}, TextId{199}};
  for (const TextId name : kMethodNames) {
    // Only the text of the first item is replaced; its data stays the number of the usual name.
    // The position in the table is the tGeoidMethod value.
    list.AddStringWithData(platform::LoadResource(name == kMethodNames[kNoGeoidMethod] ? noGeoid : name), name.number);
  }
}

void ListGeoidModels(tEntryList& models, const CVARNUDoc& document, const CVARNURecord& edited, int method) {
  CVARNURecordArray visible;
  (void)document.GetVisibleRecords(document.GetGeoidModels(), visible, !edited.IsHidden());
  for (const auto& model : visible) {
    // For a method without models IsOfGeoidMethod is false throughout, so nothing is listed.
    if (IsOfGeoidMethod(model->GetDatabaseRecord(), method)) models.Add(model->GetDisplayName(), *model);
  }
}

QString GeoidFileName(const CVARNURecord* model) {
  const auto* grid = model ? dynamic_cast<const tGeoidGridRecord*>(model->GetDatabaseRecord()) : nullptr;
  return grid ? grid->GetFileName() : QString();
}

}  // namespace cscore
