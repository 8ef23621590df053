#pragma once

#include <array>
#include <optional>
#include <string>

#include <QByteArray>
#include <QString>

#include "cscore/base/azi_parameters.h"
#include "cscore/base/site_adjustment_parameters.h"
#include "cscore/base/site_transformation_parameters.h"
#include "cscore/base/unset.h"
#include "geodesy/definition.h"

namespace cscore {

/// The datum transformations of a parameter set.
enum class tCsibDatumKind {
  NotChosen = 0,
  Grid = 1,
  Molodensky = 2,
  MultipleRegression = 3,
  SevenParameter = 4,
  Wgs84 = 5
};

/// The projections of a parameter set: the oblique Mercator has one kind for each way its line is given and whether
/// its grid is rectified, and the Lambert one for each number of parallels.
enum class tCsibProjectionKind {
  None = 0,
  Albers = 1,
  Cassini = 2,
  Krovak = 3,
  LambertOneParallel = 4,
  LambertTwoParallels = 5,
  Mercator = 6,
  NewZealand = 7,
  ObliqueCylindrical = 8,
  ObliqueMercatorAzimuthAtCentre = 9,
  ObliqueMercatorAzimuthAtEquator = 10,
  ObliqueMercatorTwoPoints = 11,
  ObliqueStereographic = 12,
  Plane = 13,
  PolarStereographic = 14,
  RdStereographic = 15,
  ObliqueMercatorTwoPointsRectified = 16,
  ObliqueMercatorAzimuthAtCentreRectified = 17,
  ObliqueMercatorAzimuthAtEquatorRectified = 18,
  DirectCalibration = 19,
  TransverseMercator = 20,
  UnitedKingdom = 21,
  Denmark = 22,
  Hungarian = 23,
  DoubleStereographic = 24,
};

enum class tCsibGeoidKind { None = 0, Grid = 1, SiteCalibrated = 2, Constant = 3 };

/// How `AddTransformation` takes a direct site calibration: as the system's projection, as its geoid, or as both.
enum class tTransformationUse { Projection = 1, Geoid = 2, ProjectionAndGeoid = 3 };

/// One whole coordinate system as the engine sees it, in the terms of the database's records: names, ellipsoid,
/// datum, projection, geoid, site adjustments, extent and display settings. Every number starts unset (kUnset) and
/// every text empty, so that `IsComplete` can tell a system that lacks a value from one whose value is zero; a set
/// that is complete becomes a block, and an opened block becomes a set again. Angles are radians, lengths metres.
class tCsibParameters {
 public:
  virtual ~tCsibParameters() = default;

  /// Every value that the kinds need is set, the extent is whole or absent, and an adjustment that is not the
  /// identity has a projection to adjust.
  [[nodiscard]] bool IsComplete() const;

  /// Takes a direct site calibration, unless its origin is wholly unset. As the projection it puts the system on
  /// WGS 84.
  void AddTransformation(const tSiteTransformationParameters& transformation, tTransformationUse use);

  /// What the engine is made from; empty when the set is not complete.
  [[nodiscard]] std::optional<geodesy::tCsibDefinition> ToDefinition() const;
  /// The block of the set, naming its files, which are looked for in `searchDirectory`; empty when the set is not
  /// complete or the engine refuses it.
  [[nodiscard]] std::optional<QByteArray> CreateBlock(const std::string& searchDirectory) const;

  /// The set that an opened system describes; the default set, which is never complete, for one that a set cannot
  /// hold.
  [[nodiscard]] static tCsibParameters FromDefinition(const geodesy::tCsibDefinition& definition);

  geodesy::ItemTexts m_ZoneGroup;
  geodesy::ItemTexts m_Zone;
  geodesy::ItemTexts m_Site;
  /// South, west, north and east; all set, or none.
  std::array<double, 4> m_Extent{kUnset, kUnset, kUnset, kUnset};

  std::string m_DatumExtraAuxText;
  geodesy::ItemTexts m_Datum;
  geodesy::ItemTexts m_Ellipsoid;
  tCsibDatumKind m_DatumKind = tCsibDatumKind::NotChosen;
  double m_SemiMajorAxis = kUnset;
  double m_SemiMinorAxis = kUnset;
  std::string m_LatitudeGridFile;
  std::string m_LongitudeGridFile;
  std::string m_RegressionFile;
  /// Translations X, Y and Z, rotations X, Y and Z, and the scale factor, towards WGS 84; a Molodensky datum has the
  /// first three.
  std::array<double, 7> m_DatumValues{kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};

  std::string m_ProjectionExtraAuxText;
  tCsibProjectionKind m_ProjectionKind = tCsibProjectionKind::None;
  double m_OriginLatitude = kUnset;
  double m_OriginLongitude = kUnset;
  double m_HeightAboveEllipsoid = kUnset;
  double m_HeightAboveGeoid = kUnset;
  double m_FalseNorthing = kUnset;
  double m_FalseEasting = kUnset;
  double m_ScaleFactor = kUnset;
  int m_DenmarkArea = 1;
  double m_Parallel1 = kUnset;
  double m_Parallel2 = kUnset;
  double m_AzimuthAtCentre = kUnset;
  double m_AzimuthAtEquator = kUnset;
  double m_PlaneRotation = kUnset;
  std::string m_NorthGridFile;
  std::string m_EastGridFile;
  double m_Point1Latitude = kUnset;
  double m_Point1Longitude = kUnset;
  double m_Point2Latitude = kUnset;
  double m_Point2Longitude = kUnset;
  bool m_OriginAtEquator = true;

  tSiteAdjustmentParameters m_Adjustment;
  tSiteTransformationParameters m_Transformation;
  tAziParameters m_Display;
  std::optional<geodesy::LocalHelmert> m_LocalHelmert;

  std::string m_GeoidExtraAuxText;
  geodesy::ItemTexts m_GeoidModel;
  tCsibGeoidKind m_GeoidKind = tCsibGeoidKind::None;
  std::string m_GeoidGridFile;
  double m_GeoidSeparation = kUnset;

 protected:
  /// The block of a definition, naming its files, which are looked for in `searchDirectory`.
  [[nodiscard]] static std::optional<QByteArray> WriteBlock(const geodesy::tCsibDefinition& definition,
                                                            const std::string& searchDirectory);

 private:
  [[nodiscard]] bool IsDatumComplete() const;
  [[nodiscard]] bool IsProjectionComplete() const;
  [[nodiscard]] bool AreAdjustmentsComplete() const;
  [[nodiscard]] std::optional<geodesy::ProjectionParameters> ToProjection() const;
};

}  // namespace cscore
