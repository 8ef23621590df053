#pragma once

#include <functional>
#include <span>
#include <vector>

#include "cscore/editors/ui/zone/edit_projection.h"
#include "cscore/records/range_result.h"
#include "cscore/records/zone_kinds.h"

namespace cscore {

/// How a projection parameter is shown and read.
enum class tParameterKind { Latitude, Longitude, Angle, Distance, Height, Scale };

/// A projection whose parameters are numbers of its record. The page edits a copy of them and writes them back only
/// when the sheet stores its pages; the record's check tells of the first value out of range.
template <class ZoneKind>
class CProjectionParameterPage : public CEditProjection {
 public:
  struct tParameter {
    ControlId m_Control;
    tParameterKind m_Kind;
    double ZoneKind::*m_Value;
  };
  /// The failing index is the parameter's place in the list.
  using tCheck = std::function<tRangeResult(const ZoneKind&)>;
  /// A label and the kind of value whose unit it names.
  struct tUnitLabel {
    ControlId m_Label;
    tParameterKind m_Kind;
  };

  /// What a projection's page shows and checks.
  struct tSpec {
    DialogId m_Layout;
    TextId m_Name;
    std::vector<tParameter> m_Parameters;
    tCheck m_Check;
    std::vector<tUnitLabel> m_UnitLabels;
  };

  CProjectionParameterPage(CEditZoneSheet& sheet, tSpec spec);

  void StorePage() override;
  bool ValidatePage() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;
  ZoneKind* Record() const { return dynamic_cast<ZoneKind*>(Zone()); }
  /// The controls of the page's own choices, which a read-only sheet disables.
  void AddChoiceControls(std::initializer_list<ControlId> controls) { m_Choices.insert(m_Choices.end(), controls); }

  /// A copy of the record, whose parameters the page edits.
  std::unique_ptr<ZoneKind> m_Values = std::make_unique<ZoneKind>();

 private:
  std::vector<tParameter> m_Parameters;
  tCheck m_Check;
  std::vector<tUnitLabel> m_UnitLabels;
  std::vector<ControlId> m_Choices;
};

class CEditPlaneZone : public CProjectionParameterPage<tPlaneZoneRecord> {
 public:
  explicit CEditPlaneZone(CEditZoneSheet& sheet);
};

class CEditMercator : public CProjectionParameterPage<tMercatorZoneRecord> {
 public:
  explicit CEditMercator(CEditZoneSheet& sheet);
};

class CEditTransverseMercator : public CProjectionParameterPage<tTransverseMercatorZoneRecord> {
 public:
  explicit CEditTransverseMercator(CEditZoneSheet& sheet);
};

class CEditLambert1Parallel : public CProjectionParameterPage<tLambertOneParallelZoneRecord> {
 public:
  explicit CEditLambert1Parallel(CEditZoneSheet& sheet);
};

class CEditLambert2Parallel : public CProjectionParameterPage<tLambertTwoParallelZoneRecord> {
 public:
  explicit CEditLambert2Parallel(CEditZoneSheet& sheet);
};

class CEditAlbers : public CProjectionParameterPage<tAlbersZoneRecord> {
 public:
  explicit CEditAlbers(CEditZoneSheet& sheet);
};

class CEditObliqueConformalCylindrical : public CProjectionParameterPage<tObliqueConformalCylindricalZoneRecord> {
 public:
  explicit CEditObliqueConformalCylindrical(CEditZoneSheet& sheet);
};

class CEditObliqueStereographic : public CProjectionParameterPage<tObliqueStereographicZoneRecord> {
 public:
  explicit CEditObliqueStereographic(CEditZoneSheet& sheet);
};

class CEditCassini : public CProjectionParameterPage<tCassiniZoneRecord> {
 public:
  explicit CEditCassini(CEditZoneSheet& sheet);
};

class CEditDoubleStereographic : public CProjectionParameterPage<tDoubleStereographicZoneRecord> {
 public:
  explicit CEditDoubleStereographic(CEditZoneSheet& sheet);
};

/// Oblique Mercator by the azimuth of its central line, with where that azimuth is given, where the coordinates
/// start and whether they are rectified.
class CEditObliqueMercatorAngle : public CProjectionParameterPage<tObliqueMercatorAngleZoneRecord> {
 public:
  explicit CEditObliqueMercatorAngle(CEditZoneSheet& sheet);

  void StorePage() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;

 private:
  void OnChoiceClicked(ControlId button);
};

/// Oblique Mercator by two points on its central line.
class CEditObliqueMercatorTwoPoints : public CProjectionParameterPage<tObliqueMercatorTwoPointsZoneRecord> {
 public:
  explicit CEditObliqueMercatorTwoPoints(CEditZoneSheet& sheet);

  void StorePage() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;

 private:
  void OnChoiceClicked(ControlId button);
};

/// Polar stereographic at the north or the south pole.
class CEditPolarStereographic : public CProjectionParameterPage<tPolarStereographicZoneRecord> {
 public:
  explicit CEditPolarStereographic(CEditZoneSheet& sheet);

  void StorePage() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  int m_Pole = 0;
};

/// Krovak, whose one parameter is the Ferro constant.
class CEditKrovak : public CProjectionParameterPage<tKrovakZoneRecord> {
 public:
  explicit CEditKrovak(CEditZoneSheet& sheet);

 protected:
  void OnInitDialog() override;
};

/// Denmark: one of its three areas.
class CEditDenmark : public CEditProjection {
 public:
  explicit CEditDenmark(CEditZoneSheet& sheet);

  void StorePage() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  int m_Area = 0;
};

/// The United Kingdom National Grid, by its two shift grids (".pgf") in the resource directory.
class CEditUKNationalGrid : public CEditProjection {
 public:
  explicit CEditUKNationalGrid(CEditZoneSheet& sheet);

  void StorePage() override;
  bool ValidatePage() override;

 protected:
  void DoDataExchange(framework::CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  QString m_Directory;
  QString m_NorthFile;
  QString m_EastFile;
};

// The projections that have nothing to set but the orientation.
class CEditRDStereographic : public CEditProjection {
 public:
  explicit CEditRDStereographic(CEditZoneSheet& sheet);
};

class CEditNZMapGrid : public CEditProjection {
 public:
  explicit CEditNZMapGrid(CEditZoneSheet& sheet);
};

class CEditLatLongZone : public CEditProjection {
 public:
  explicit CEditLatLongZone(CEditZoneSheet& sheet);
};

class CEditHungarian : public CEditProjection {
 public:
  explicit CEditHungarian(CEditZoneSheet& sheet);
};

}  // namespace cscore
