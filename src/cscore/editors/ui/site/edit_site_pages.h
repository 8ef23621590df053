#pragma once

#include <span>
#include <vector>

#include "cscore/base/vector3.h"
#include "cscore/editors/ui/site/edit_site_sheet.h"
#include "cscore/entries/field_routines.h"
#include "cscore/records/range_result.h"

namespace cscore {

class tDatumConversionRecord;
class tGeoidConversionRecord;
class tZoneBasedSiteRecord;
class tZoneRecord;

/// The datum transformation of a site, or, on a coordinate system that has one, that system's datum by default.
class CEditSiteDatum : public CSitePropertyPage {
 public:
  explicit CEditSiteDatum(CEditSiteSheet& sheet);
  ~CEditSiteDatum() override;

  void StorePage() override;
  bool ValidatePage() override;
  void OnActivate(bool active) override;

  /// For the location page's computation: whether the site uses its system's datum, and else the chosen one.
  bool UsesDefaults() const { return m_UseDefaults; }
  const tDatumConversionRecord* ChosenDatum() const;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  tZoneBasedSiteRecord* ZoneBasedSite() const;
  const tZoneRecord* ChosenZone() const;
  void SetUseDefaultsState();
  void ShowSelection();
  void FillMethods();
  void OnUseDefaults();
  void OnViewDatum();

  bool m_UseDefaults = true;
  int m_MethodIndex = -1;
  CVARNURecord* m_ChosenMethod = nullptr;
  std::unique_ptr<tEntryList> m_Groups;
  std::unique_ptr<tEntryList> m_Methods;
};

/// The geoid of a site: none, a grid model, a constant separation or a site-calibrated geoid; by default its
/// coordinate system's, and for a direct calibration the one that its projection parameters give.
class CEditSiteGeoid : public CSitePropertyPage {
 public:
  explicit CEditSiteGeoid(CEditSiteSheet& sheet);
  ~CEditSiteGeoid() override;

  void StorePage() override;
  bool ValidatePage() override;
  void OnActivate(bool active) override;

  /// For the location page's computation: whether the site uses its system's geoid, and else the chosen one.
  bool UsesDefaults() const { return m_UseDefaults; }
  const tGeoidConversionRecord* ChosenGeoid() const;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  bool IsZoneBased() const;
  bool IsDirectCalibration() const;
  const tZoneRecord* ChosenZone() const;
  void ShowCurrentState();
  void ShowMethodOf(const tGeolibDatabaseRecord* geoid);
  void FillModels(const tGeolibDatabaseRecord* current);
  void OnMethodChosen();
  void OnModelChosen();
  void OnUseDefaults();
  void OnViewModel();
  [[nodiscard]] bool ChangesCalibration() const;
  /// Tells of a method or model missing from the surveyor's own choice.
  [[nodiscard]] bool ChoiceIsComplete();

  bool m_UseDefaults = true;
  double m_Separation;
  int m_Method = -1;
  int m_Model = -1;
  CVARNURecord* m_ChosenModel = nullptr;
  CVARNURecord* m_SavedModel = nullptr;
  double m_SavedSeparation;
  std::unique_ptr<tEntryList> m_Models;
};

/// How a field of an adjustment page is shown and read.
enum class tAdjustmentKind { Distance, Height, Angle, Number };

/// One value of an adjustment page: its edit, its kind and, for the no-adjustment state, what it shows then.
struct tAdjustmentField {
  ControlId m_Control;
  tAdjustmentKind m_Kind;
  double* m_Value;
  double m_Identity;
};

/// A page of numbers that may be switched off as "No adjustment": then it shows the identity and keeps what was
/// typed, which comes back when the box is cleared.
class CAdjustmentPage : public CSitePropertyPage {
 public:
  bool ValidatePage() override;

 protected:
  /// With `canBeOff`, the page has the no-adjustment box; otherwise the box is hidden.
  CAdjustmentPage(DialogId layout, CEditSiteSheet& sheet, bool canBeOff);

  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;
  /// The record's values, before the page opens.
  virtual void ReadRecord() = 0;
  virtual tRangeResult Check() const = 0;

  /// In the order of the check's values.
  std::vector<tAdjustmentField> m_Fields;
  /// Labels that take the unit of a kind.
  std::vector<std::pair<ControlId, tAdjustmentKind>> m_UnitLabels;
  bool m_NoAdjustment = false;

 private:
  void OnNoAdjustment();
  void EnableFields();

  bool m_CanBeOff;
};

/// The seven-parameter adjustment of a site's latitudes, longitudes and heights.
class CEditSiteLLHAdjustment : public CAdjustmentPage {
 public:
  explicit CEditSiteLLHAdjustment(CEditSiteSheet& sheet);

  void StorePage() override;

 protected:
  CEditSiteLLHAdjustment(CEditSiteSheet& sheet, bool canBeOff);

  void ReadRecord() override;
  tRangeResult Check() const override;

  tVector3 m_Translation;
  tVector3 m_Rotation;
  double m_Scale = 1;
};

/// The seven projection parameters of a direct site calibration, which are always there.
class CEditDirectCalSiteAdjustment : public CEditSiteLLHAdjustment {
 public:
  explicit CEditDirectCalSiteAdjustment(CEditSiteSheet& sheet);

  void StorePage() override;

 protected:
  void ReadRecord() override;
  tRangeResult Check() const override;
};

/// A similarity of the grid coordinates about an origin.
class CEditSitePlaneAdjustment : public CAdjustmentPage {
 public:
  explicit CEditSitePlaneAdjustment(CEditSiteSheet& sheet);

  void StorePage() override;

 protected:
  void ReadRecord() override;
  tRangeResult Check() const override;

 private:
  double m_OriginNorth = 0;
  double m_OriginEast = 0;
  double m_Rotation = 0;
  double m_TranslationNorth = 0;
  double m_TranslationEast = 0;
  double m_Scale = 1;
};

/// An inclined plane added to the elevations.
class CEditSiteHeightAdjustment : public CAdjustmentPage {
 public:
  explicit CEditSiteHeightAdjustment(CEditSiteSheet& sheet);

  void StorePage() override;

 protected:
  void ReadRecord() override;
  tRangeResult Check() const override;

 private:
  double m_OriginNorth = 0;
  double m_OriginEast = 0;
  double m_Constant = 0;
  double m_SlopeNorth = 0;
  double m_SlopeEast = 0;
};

/// The earth-centred origin of a direct calibration and the orientation of its grid.
class CEditSiteOrigin : public CSitePropertyPage {
 public:
  explicit CEditSiteOrigin(CEditSiteSheet& sheet);

  void StorePage() override;
  bool ValidatePage() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  bool m_SouthAzimuth = false;
  int m_Northing = 0;
  int m_Easting = 0;
  tVector3 m_Origin;
};

/// The site's location and its ground coordinates: a ground scale factor, given or worked out at the location, and
/// false-origin offsets.
class CEditSiteGroundScaleFactor : public CSitePropertyPage {
 public:
  explicit CEditSiteGroundScaleFactor(CEditSiteSheet& sheet);

  void StorePage() override;
  bool ValidatePage() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  tZoneBasedSiteRecord* ZoneBasedSite() const;
  void ReadFields();
  void OnLocationOrGround();
  void OnCompute();
  void ApplyCompute();
  /// Whether the location is within range; tells of the first value that is not.
  bool LocationIsValid();
  /// Works the scale out at the location; false, leaving it, when that fails.
  [[nodiscard]] bool ComputeScale();
  void EnableControls();

  bool m_LocationDefined = false;
  bool m_UseGround = false;
  bool m_Compute = false;
  bool m_Computing = false;
  double m_Scale = 1;
  double m_Latitude = 0;
  double m_Longitude = 0;
  double m_Height = 0;
  double m_FalseNorthingOffset = 0;
  double m_FalseEastingOffset = 0;
  double m_SavedScale = 0;
};

}  // namespace cscore
