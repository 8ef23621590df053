/*
 * Turns the document's questions into modal dialogs and their outcomes into plain return values.
 * Each dialog lives on the stack for one call, so its answer is taken before it goes, and whatever
 * closes it other than OK comes back as false or null.
 */
#include "csmanager/ui/manager_prompts.h"

#include "csmanager/ui/dependant_records.h"
#include "csmanager/ui/group_selection.h"
#include "csmanager/ui/name_dialogs.h"

namespace csmanager {

bool CManagerPrompts::ConfirmDependants(const tDependents& pairs, TextId caption, TextId warning, int helpId) {
  CDependantRecords dialog(pairs, caption, warning, helpId);
  return dialog.DoModal() == framework::DialogResult::Ok;
}

// Null does not always mean Cancel: for a single transformation the dialog can end with OK and
// still have made no copy.
CVARNURecordPtr CManagerPrompts::DuplicateRecord(CVARNUDoc2& document, CVARNURecord& entry, CVARNURecordArray& list) {
  CCopyItemDialog dialog(entry, list, document);
  return dialog.DoModal() == framework::DialogResult::Ok ? dialog.GetResult() : nullptr;
}

bool CManagerPrompts::RenameRecord(CVARNUDoc2& document, CVARNURecord& entry, CVARNURecordArray& list) {
  CRenameItemDialog dialog(entry, list, document);
  return dialog.DoModal() == framework::DialogResult::Ok;
}

// New names go to `pasted`; the dialog takes `existing` as const and only compares with it.
bool CManagerPrompts::ResolveNameConflict(CVARNUDoc2& document, CVARNURecord& pasted, CVARNURecord& existing,
                                          CVARNURecordArray& list) {
  CPasteNameConflictDialog dialog(pasted, existing, list, document);
  return dialog.DoModal() == framework::DialogResult::Ok;
}

CVARNURecordPtr CManagerPrompts::ChooseSiteDatum(CVARNUDoc2& document, const QString& siteName) {
  CSiteDatumDialog dialog(document, siteName);
  return dialog.DoModal() == framework::DialogResult::Ok ? dialog.GetSelectedMethod() : nullptr;
}

}  // namespace csmanager
