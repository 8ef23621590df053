#pragma once

#include "csmanager/editor_document.h"

namespace csmanager {

/// The editor document's questions, asked in the program's dialogs, and the dialogs that the application's own
/// commands open.
class CManagerPrompts : public tEditorPrompts {
 public:
  bool ConfirmDependants(const tDependents& pairs, TextId caption, TextId warning, int helpId) override;
  CVARNURecordPtr DuplicateRecord(CVARNUDoc2& document, CVARNURecord& entry, CVARNURecordArray& list) override;
  bool RenameRecord(CVARNUDoc2& document, CVARNURecord& entry, CVARNURecordArray& list) override;
  bool ResolveNameConflict(CVARNUDoc2& document, CVARNURecord& pasted, CVARNURecord& existing,
                           CVARNURecordArray& list) override;
  CVARNURecordPtr ChooseSiteDatum(CVARNUDoc2& document, const QString& siteName) override;
};

}  // namespace csmanager
