#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

#include "cscore/base/vector3.h"
#include "cscore/editors/ui/sheet_support.h"
#include "cscore/ui/name_edits.h"
#include "cscore/ui/property_sheet.h"

namespace cscore {

class CEditGeoidPage;
class IGridFileWrapper;

/// Edits one geoid model in the page of its kind: a grid file, or a site-calibrated geoid. The shared no-geoid
/// record has no page and is shown read-only. The document and the entry are borrowed.
class CEditGeoidSheet : public CVARNUPropertySheet {
 public:
  CEditGeoidSheet(CVARNUDoc& document, CVARNURecord& entry, bool readOnly, Window* parent = nullptr);
  ~CEditGeoidSheet() override;

 private:
  std::unique_ptr<CEditGeoidPage> m_Page;
};

/// The names of a geoid model, which no other model may have.
class CEditGeoidPage : public CVARNUPropertyPage {
 public:
  CEditGeoidPage(DialogId layout, CVARNUPropertySheet& sheet, bool linkNames);

  void StorePage() override;
  bool ValidatePage() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

  CVARNUPropertySheet& Sheet() const { return m_GeoidSheet; }
  CVARNURecord& Entry() const { return *m_GeoidSheet.GetEntry(); }
  bool IsReadOnly() const { return m_GeoidSheet.IsReadOnly(); }

  QByteArray m_ExportName;

 private:
  CVARNUPropertySheet& m_GeoidSheet;
  CExportNameEdit m_ExportNameEdit;
  CUnicodeEdit m_NameEdit;
  QString m_Name;
  bool m_LinkNames;
  bool m_NewRecord = false;
};

/// A geoid grid: a ".ggf" file of the resource directory, whose own text becomes the export name.
class CEditGeoidGrid : public CEditGeoidPage {
 public:
  explicit CEditGeoidGrid(CVARNUPropertySheet& sheet);
  ~CEditGeoidGrid() override;

  void StorePage() override;
  bool ValidatePage() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void OnFileChosen();
  QString FilePath() const;

  QString m_FileName;
  QString m_Directory;
  std::shared_ptr<IGridFileWrapper> m_Component;
};

/// A geoid worked out in a site calibration: an origin, a vertical shift, two tilts and a scale.
class CEditSiteCalibratedGeoid : public CEditGeoidPage {
 public:
  explicit CEditSiteCalibratedGeoid(CVARNUPropertySheet& sheet);

  void StorePage() override;
  bool ValidatePage() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  tVector3 m_Origin;
  double m_TranslationZ = 0;
  double m_RotationX = 0;
  double m_RotationY = 0;
  double m_Scale = 0;
};

}  // namespace cscore
