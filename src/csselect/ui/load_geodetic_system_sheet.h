#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>

#include "cscore/base/azi_parameters.h"
#include "cscore/base/unset.h"
#include "cscore/ui/property_sheet.h"
#include "csselect/recent_systems.h"

namespace cscore {
class CVARNUTemporarySiteRecord;
}

namespace csselect {

class CLoadGeodeticSystemBasePage;
class CSelectAltitudeReference;
class CSelectCoordinateSystemPage;
class CSelectDatumPage;
class CSelectDisplayUnits;
class CSelectGeoidModel;
class CSelectMRUPage;
class CSelectPlaneProjection;
class CSelectPlaneProjectionAdvanced;
class CSelectSitePage;
class CSelectSystemTypePage;
class CSelectTMProjection;

/// The selection flags of the selection calls; the units of the caller lie in bits 24 to 31.
enum tSelectionFlag : std::uint32_t {
  kAsksGeoid = 0x1,
  kAltitudePage = 0x2,
  kExcludesGeographic = 0x4,
  kReturnsUnits = 0x8,
  kOffersCurrentUnits = 0x10,
  kExcludesPlane = 0x40,
  kNoConstantSeparation = 0x100,
  kAllZoneKinds = 0x200,
  kAllowsDefaultProjection = 0x400,
  kIgnoresGeoid = 0x1000,
};

/// The kinds of system that the system-type page offers.
enum class tSystemType : int {
  None = -1,
  Zone = 0,
  Site = 1,
  Plane = 2,
  DefaultProjection = 3,
  Geographic = 4,
};

/// The wizard in which the user of a calling program chooses a coordinate system: a zone of a group, a calibrated
/// site, a keyed-in plane or transverse Mercator system, or latitudes and longitudes on a datum transformation, each
/// perhaps with a geoid model or a constant separation, an altitude reference and display units. Of its eleven pages
/// it shows only those that the choices so far call for, and rebuilds what follows whenever a choice changes it. It
/// remembers the last ten systems finished with in the caller's section. Entries belong to the document; the sheet
/// holds shares of the ones it chose. User-interface thread only.
class CLoadGeodeticSystemSheet : public CVARNUPropertySheet {
 public:
  static constexpr int kRecentCapacity = tRecentSystemList::kCapacity;

  /// Starts from the caller's system, named by a system key or described by a block (neither when both are empty).
  CLoadGeodeticSystemSheet(CVARNUDoc& document, const QString& initialKey, const QByteArray& initialBlock,
                           std::uint32_t flags, Window* owner = nullptr);
  ~CLoadGeodeticSystemSheet() override;

  /// True when the user finished.
  bool RunWizard();

  // What the caller reads after Finish.
  const CVARNURecordPtr& GetChosenSystem() const { return m_ChosenSystem; }
  const CVARNURecordPtr& GetChosenDatum() const { return m_ChosenDatum; }
  const CVARNURecordPtr& GetChosenGeoid() const { return m_ChosenGeoid; }
  double GetChosenSeparation() const { return m_ChosenSeparation; }
  const tAziParameters& GetUnits() const { return m_Units; }
  tAziParameters& GetUnits() { return m_Units; }
  /// The chosen system's key, then "\n" and its datum's key when one was chosen, then "\n" and the geoid's key, the
  /// constant separation's or that of the record for no geoid model.
  QString BuildSystemKey() const;

  // What the pages call.
  std::uint32_t GetFlags() const { return m_Flags; }
  bool AsksGeoid() const { return m_Flags & kAsksGeoid; }
  bool ReturnsUnits() const { return m_Flags & kReturnsUnits; }
  bool IgnoresGeoid() const { return m_Flags & kIgnoresGeoid; }
  bool OffersCurrentUnits() const { return m_Flags & kOffersCurrentUnits; }
  bool ExcludesGeographic() const { return m_Flags & kExcludesGeographic; }
  bool ExcludesPlane() const { return m_Flags & kExcludesPlane; }
  bool ExcludesDefaultProjection() const { return !(m_Flags & kAllowsDefaultProjection); }
  bool HasNoConstantSeparation() const { return m_Flags & kNoConstantSeparation; }
  bool ListsAllZoneKinds() const { return m_Flags & kAllZoneKinds; }
  std::int32_t GetCallerHorizontalUnit() const;
  std::int32_t GetCallerVerticalUnit() const;
  /// The caller's section, where the wizard remembers its choices; none when the caller named none.
  std::optional<QString> GetSection() const;

  CVARNURecord* GetInitialSystem() const { return m_InitialSystem.get(); }
  CVARNURecord* GetInitialDatum() const { return m_InitialDatum.get(); }
  double GetInitialSeparation() const { return m_InitialSeparation; }
  CVARNUTemporarySiteRecord* GetTemporarySystem() const { return m_TemporarySystem.get(); }

  void SetSystemType(tSystemType type);
  void SelectSystemRecord(CVARNURecord* entry);
  void SetChosenDatum(CVARNURecord* entry);
  void SetChosenGeoid(CVARNURecord* geoid, double separation);
  void AddTrailingPages(bool askGeoid);
  void AddGeoidAndUnitsPages(bool askGeoid);
  void EnsureGeoidPage();
  void RemoveGeoidPage();
  void RestartWithNewSystem(bool append);
  void UseRecentSystem(int index);

  /// The geoid model that the chosen zone or site carries, or none with its constant separation in `separation`.
  CVARNURecord* SystemGeoid(double& separation) const;
  /// The datum transformation method that the chosen zone or site carries.
  CVARNURecord* SystemDatum() const;
  /// Every geoid but a grid whose file is missing from the resource directory or has no short name.
  static bool GeoidGridFileUsable(const CVARNURecord& geoid);

  void LoadRecentSystems();
  void SaveRecentSystems(const QString& key);
  int GetRecentCount() const { return m_RecentCount; }
  const RecentSystem& GetRecentSystem(int index) const { return m_RecentSystems.at(static_cast<std::size_t>(index)); }

  /// Whether the page is the last of those that the choices so far call for.
  bool IsLastPage(const CLoadGeodeticSystemBasePage& page) const;
  bool IsFirstPage(const CLoadGeodeticSystemBasePage& page) const;
  /// Each page's Back, Next and Finish; a button that may not be pressed is shown disabled.
  void SetPageButtons(bool back, bool next, bool finish) { SetWizardButtons(back, next, finish); }
  /// Ends the wizard as cancelled, once the present event is over.
  void CancelWizard();

  void ApplyPages() override;

 protected:
  void UpdateWizardButtons() override {}

 private:
  /// The page of that slot, created when it joins the sheet.
  template <class Page>
  Page& PageOf(std::unique_ptr<Page>& slot);
  template <class Page>
  void AppendPage(std::unique_ptr<Page>& slot);
  template <class Page>
  void RemovePageOf(std::unique_ptr<Page>& slot);
  template <class Page>
  bool HasPage(const std::unique_ptr<Page>& slot) const;
  /// Removes every page after `index`.
  void RemovePagesAfter(int index);
  int CurrentIndex() const;
  void FindInitialSystem(const QString& initialKey, const QByteArray& initialBlock);
  void FindInitialSystem(const QString& key);
  /// A keyed-in system of the kind, from the caller's block when there is one, else new on the default datum.
  void MakeTemporarySystem(bool plane);
  bool IsChosenSystemSite() const;
  /// Reads one stored value into the slot; whether it counts.
  bool LoadRecentSystem(const QString& text, RecentSystem& slot) const;

  std::unique_ptr<CSelectMRUPage> m_RecentPage;
  std::unique_ptr<CSelectSystemTypePage> m_SystemTypePage;
  std::unique_ptr<CSelectSitePage> m_SitePage;
  std::unique_ptr<CSelectCoordinateSystemPage> m_CoordinateSystemPage;
  std::unique_ptr<CSelectDatumPage> m_DatumPage;
  std::unique_ptr<CSelectGeoidModel> m_GeoidPage;
  std::unique_ptr<CSelectAltitudeReference> m_AltitudePage;
  std::unique_ptr<CSelectDisplayUnits> m_UnitsPage;
  std::unique_ptr<CSelectPlaneProjection> m_PlanePage;
  std::unique_ptr<CSelectPlaneProjectionAdvanced> m_PlaneAdvancedPage;
  std::unique_ptr<CSelectTMProjection> m_TMPage;

  CVARNURecordPtr m_ChosenSystem;
  CVARNURecordPtr m_ChosenDatum;
  CVARNURecordPtr m_ChosenGeoid;
  double m_ChosenSeparation = kUnset;
  CVARNURecordPtr m_InitialSystem;
  CVARNURecordPtr m_InitialDatum;
  CVARNURecordPtr m_InitialGeoid;
  double m_InitialSeparation = kUnset;
  std::uint32_t m_Flags;
  tAziParameters m_Units;
  int m_RecentCount = 0;
  std::shared_ptr<CVARNUTemporarySiteRecord> m_TemporarySystem;
  QByteArray m_CallerBlock;
  std::array<RecentSystem, kRecentCapacity> m_RecentSystems;
};

}  // namespace csselect
