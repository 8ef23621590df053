#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

#include "cscore/editors/ui/sheet_support.h"
#include "cscore/ui/name_edits.h"
#include "cscore/ui/property_sheet.h"

namespace cscore {

class CEditDirectCalSiteAdjustment;
class CEditSite;
class CEditSiteDatum;
class CEditSiteGeoid;
class CEditSiteGroundScaleFactor;
class CEditSiteHeightAdjustment;
class CEditSiteLLHAdjustment;
class CEditSiteOrigin;
class CEditSitePlaneAdjustment;
class CVARNUSiteRecord;
class tSiteRecord;

/// Edits one site in the pages of its kind: what it is built on (a coordinate system, a datum, a geoid) and how it
/// is calibrated. A new site (without a name) runs as a wizard. The document and the entry are borrowed.
class CEditSiteSheet : public CVARNUPropertySheet {
 public:
  CEditSiteSheet(CVARNUDoc& document, CVARNUSiteRecord& entry, bool readOnly, Window* parent = nullptr);
  ~CEditSiteSheet() override;

  CVARNUSiteRecord& GetSiteEntry() const;
  tSiteRecord* GetSite() const;
  bool IsNewSite() const { return m_NewSite; }
  /// The coordinate system that the site page has chosen; null for a site without one.
  CVARNURecord* GetChosenZone() const { return m_ChosenZone; }
  void SetChosenZone(CVARNURecord* zone) { m_ChosenZone = zone; }
  /// The datum and geoid pages, whose choices the location page computes with; null when the site has none.
  CEditSiteDatum* GetDatumPage() const { return m_Datum.get(); }
  CEditSiteGeoid* GetGeoidPage() const { return m_Geoid.get(); }

 private:
  CVARNURecord* m_ChosenZone = nullptr;
  std::unique_ptr<CEditSite> m_SitePage;
  std::unique_ptr<CEditSiteDatum> m_Datum;
  std::unique_ptr<CEditSiteGeoid> m_Geoid;
  std::unique_ptr<CEditSiteLLHAdjustment> m_Llh;
  std::unique_ptr<CEditSitePlaneAdjustment> m_Plane;
  std::unique_ptr<CEditSiteHeightAdjustment> m_Height;
  std::unique_ptr<CEditSiteOrigin> m_Origin;
  std::unique_ptr<CEditSiteGroundScaleFactor> m_GroundScale;
  bool m_NewSite;
};

/// A page of the site sheet.
class CSitePropertyPage : public CVARNUPropertyPage {
 public:
  CSitePropertyPage(DialogId layout, CEditSiteSheet& sheet) : CVARNUPropertyPage(layout, sheet), m_SiteSheet(sheet) {}

 protected:
  CEditSiteSheet& Sheet() const { return m_SiteSheet; }
  CVARNUSiteRecord& SiteEntry() const { return m_SiteSheet.GetSiteEntry(); }
  tSiteRecord* Site() const { return m_SiteSheet.GetSite(); }
  bool IsReadOnly() const { return m_SiteSheet.IsReadOnly(); }
  bool IsWizard() const { return m_SiteSheet.IsWizard(); }

 private:
  CEditSiteSheet& m_SiteSheet;
};

/// The names of a site, unique among the sites, and its display units.
class CEditSite : public CSitePropertyPage {
 public:
  explicit CEditSite(CEditSiteSheet& sheet);

  void StorePage() override;
  bool ValidatePage() override;

 protected:
  CEditSite(DialogId layout, CEditSiteSheet& sheet);

  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

  int m_HorizontalUnit = -1;
  int m_VerticalUnit = -1;

 private:
  CExportNameEdit m_ExportNameEdit;
  CUnicodeEdit m_NameEdit;
  QString m_Name;
  QByteArray m_ExportName;
};

/// A site on a coordinate system: the group and the system, whose units it takes by default.
class CEditZoneBasedSite : public CEditSite {
 public:
  explicit CEditZoneBasedSite(CEditSiteSheet& sheet);
  ~CEditZoneBasedSite() override;

  void StorePage() override;
  bool ValidatePage() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  void FillZones();
  void SelectSiteZone();
  void OnZoneChosen();
  void OnUseDefaults();
  void TakeZoneUnits();
  void EnableUnits();

  bool m_UseDefaults = false;
  std::unique_ptr<tEntryList> m_Groups;
  std::unique_ptr<tEntryList> m_Zones;
};

}  // namespace cscore
