#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>

#include "cscore/editors/ui/sheet_support.h"
#include "cscore/ui/name_edits.h"
#include "cscore/ui/property_sheet.h"

namespace cscore {

class CEditGeoidModel;
class CEditProjection;
class CEditShiftGrid;
class CEditZone;
class CVARNUZoneRecord;
class tZoneRecord;
struct tArea;

/// Edits one coordinate system: its names, datum and units, its geoid, its projection and its shift grid, in four
/// pages that share the one record. A new system (without a name) runs as a wizard. A system whose projection has
/// no page is shown read-only. The document and the entry are borrowed.
class CEditZoneSheet : public CVARNUPropertySheet {
 public:
  CEditZoneSheet(CVARNUDoc& document, CVARNUZoneRecord& entry, bool readOnly, Window* parent = nullptr);
  ~CEditZoneSheet() override;

  CVARNUZoneRecord& GetZoneEntry() const;
  tZoneRecord* GetZone() const;
  /// The projection page, for the shift grid's test of the orientation; null when there is none.
  CEditProjection* GetProjectionPage() const { return m_Projection.get(); }
  /// The coverage that a grid read on a page gives the system: its area, or none. It is held until the pages are
  /// stored, so that Cancel leaves the system's coverage as it was.
  void SetCoverage(const tArea& area);
  void ClearCoverage();
  /// Gives the record the coverage last read from a grid, when a grid was read.
  void StoreCoverage() const;

 private:
  std::optional<bool> m_CoverageDefined;
  std::unique_ptr<tArea> m_CoverageArea;
  std::unique_ptr<CEditZone> m_Zone;
  std::unique_ptr<CEditGeoidModel> m_Geoid;
  std::unique_ptr<CEditProjection> m_Projection;
  std::unique_ptr<CEditShiftGrid> m_ShiftGrid;
};

/// A page of the coordinate-system sheet.
class CZonePropertyPage : public CVARNUPropertyPage {
 public:
  CZonePropertyPage(DialogId layout, CEditZoneSheet& sheet) : CVARNUPropertyPage(layout, sheet), m_ZoneSheet(sheet) {}

 protected:
  CEditZoneSheet& Sheet() const { return m_ZoneSheet; }
  CVARNUZoneRecord& ZoneEntry() const { return m_ZoneSheet.GetZoneEntry(); }
  tZoneRecord* Zone() const { return m_ZoneSheet.GetZone(); }
  bool IsReadOnly() const { return m_ZoneSheet.IsReadOnly(); }
  bool IsWizard() const { return m_ZoneSheet.IsWizard(); }

 private:
  CEditZoneSheet& m_ZoneSheet;
};

/// The names of a coordinate system, unique in its group, its datum transformation and its display units.
class CEditZone : public CZonePropertyPage {
 public:
  explicit CEditZone(CEditZoneSheet& sheet);
  ~CEditZone() override;

  void StorePage() override;
  bool ValidatePage() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  bool FillDatums();
  void SelectDatum();
  void FillMethods();
  void OnViewDatum();
  [[nodiscard]] bool NamesAreUnique();
  /// The datum list shows a group, not "None" nor nothing.
  bool IsGroupChosen() const;

  CExportNameEdit m_ExportNameEdit;
  CUnicodeEdit m_NameEdit;
  QString m_Name;
  QByteArray m_ExportName;
  bool m_NewRecord = false;
  CVARNURecord* m_ChosenMethod = nullptr;
  int m_DatumIndex = -1;
  int m_MethodIndex = -1;
  int m_HorizontalUnit = -1;
  int m_VerticalUnit = -1;
  std::unique_ptr<tEntryList> m_Datums;
  std::unique_ptr<tEntryList> m_Methods;
};

/// How the heights of a coordinate system become heights above the geoid: none, a grid model, a constant
/// separation, or a site-calibrated geoid.
class CEditGeoidModel : public CZonePropertyPage {
 public:
  explicit CEditGeoidModel(CEditZoneSheet& sheet);
  ~CEditGeoidModel() override;

  void StorePage() override;
  bool ValidatePage() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void FillModels(const void* currentGeoid);
  void OnMethodChosen();
  void OnModelChosen();
  void OnViewModel();
  void ShowFileName();

  double m_Separation;
  int m_Method = -1;
  int m_Model = -1;
  CVARNURecord* m_ChosenModel = nullptr;
  std::unique_ptr<tEntryList> m_Models;
};

}  // namespace cscore
