#pragma once

#include <QByteArray>
#include <QString>

#include "cscore/entries/record_array.h"
#include "cscore/ui/name_edits.h"
#include "csmanager/namespace.h"
#include "framework/ui/dialog_shared.h"

namespace csmanager {

class CVARNUDoc2;

/// Makes a user-defined copy of a record under new names, which must be unique in the record's list: both names
/// start empty. A datum group is copied with its transformations, a coordinate-system group with its coordinate
/// systems; a single transformation is not copied. The entry, list and document are borrowed.
class CCopyItemDialog : public framework::CDialogCEShared {
 public:
  CCopyItemDialog(CVARNURecord& entry, CVARNURecordArray& list, CVARNUDoc2& document, Window* parent = nullptr);

  /// The copy made on OK, in the list and the database; null before, and for a transformation.
  CVARNURecordPtr GetResult() const { return m_Result; }

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnOK() override;
  /// Whether the new names may be taken; tells why not and puts the focus on the name at fault.
  virtual bool ValidateNames();
  virtual void ApplyNames();
  /// Whether an entry of the list already has the name, not counting `self`.
  bool IsNameTaken(const CVARNURecord* self);

  CVARNURecord& m_Entry;
  CVARNURecordArray& m_List;
  CVARNUDoc2& m_Document;
  QString m_SourceName;
  QString m_NewName;
  QByteArray m_SourceExportName;
  QByteArray m_NewExportName;

 private:
  CExportNameEdit m_ExportNameEdit;
  CUnicodeEdit m_NameEdit;
  CVARNURecordPtr m_Result;
};

/// Gives a record new names, unique in its list; both start as the record's own, which it may keep.
class CRenameItemDialog : public CCopyItemDialog {
 public:
  CRenameItemDialog(CVARNURecord& entry, CVARNURecordArray& list, CVARNUDoc2& document, Window* parent = nullptr);

 protected:
  void OnInitDialog() override;
  bool ValidateNames() override;
  void ApplyNames() override;
};

/// Gives a pasted record names that do not clash with those of a record already in the list; only the names that
/// clash start empty. Cancel cancels the whole paste.
class CPasteNameConflictDialog : public CRenameItemDialog {
 public:
  CPasteNameConflictDialog(CVARNURecord& pasted, const CVARNURecord& existing, CVARNURecordArray& list,
                           CVARNUDoc2& document, Window* parent = nullptr);

 protected:
  void OnInitDialog() override;
  bool ValidateNames() override;
};

}  // namespace csmanager
