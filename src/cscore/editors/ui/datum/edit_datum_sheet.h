#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

#include "cscore/editors/ui/sheet_support.h"
#include "cscore/ui/name_edits.h"
#include "cscore/ui/property_sheet.h"

namespace cscore {

class CEditDatumPage;
class CVARNUDatumMethodRecord;

/// Edits one method of a datum transformation in the one page that its method has. A method without a page, and the
/// WGS 1984 method, which has nothing to edit, are shown read-only. The document and the entry are borrowed.
class CEditDatumSheet : public CVARNUPropertySheet {
 public:
  CEditDatumSheet(CVARNUDoc& document, CVARNUDatumMethodRecord& entry, bool readOnly, Window* parent = nullptr);
  ~CEditDatumSheet() override;

  CVARNUDatumMethodRecord& GetMethod() const;

 private:
  std::unique_ptr<CEditDatumPage> m_Page;
};

/// What every datum transformation page edits: the names, for a new datum only, and the ellipsoid.
class CEditDatumPage : public CVARNUPropertyPage {
 public:
  CEditDatumPage(DialogId layout, CEditDatumSheet& sheet);

  void StorePage() override;
  bool ValidatePage() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

  CEditDatumSheet& Sheet() const { return m_DatumSheet; }
  CVARNUDatumMethodRecord& Method() const { return m_DatumSheet.GetMethod(); }
  bool IsReadOnly() const { return m_DatumSheet.IsReadOnly(); }
  /// Whether the opening found what the page needs; when not, the sheet is being cancelled.
  bool IsOpen() const { return m_Open; }
  /// The page has nothing to offer: the sheet is cancelled.
  void CloseSheet();
  /// Adds the unit labels to the labels of the three translations.
  void AddTranslationUnits();

 private:
  void FillEllipsoids();
  void OnViewEllipsoid();

  CEditDatumSheet& m_DatumSheet;
  CExportNameEdit m_ExportNameEdit;
  CUnicodeEdit m_NameEdit;
  QString m_Name;
  QByteArray m_ExportName;
  bool m_NewDatum = false;
  bool m_Open = true;
  std::unique_ptr<tEntryList> m_Ellipsoids;
};

}  // namespace cscore
