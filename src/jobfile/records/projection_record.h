#pragma once

#include <QString>

#include "jobfile/record.h"

namespace jobfile {

enum class HorizontalProjectionMode : std::int32_t { Localization = 0, MapProjection = 1 };
enum class VerticalProjectionMode : std::int32_t { GeoidOrCalibration = 0, EllipsoidHeights = 1 };

enum class ZoneType : std::uint16_t {
  ScaleOnly = 0,
  AlbersEqualAreaConic = 2049,
  CassiniSoldner = 2050,
  Krovak = 2051,
  Lambert1Parallel = 2052,
  Mercator = 2053,
  NewZealandMapGrid = 2054,
  ObliqueConformalCylindrical = 2055,
  ObliqueMercatorAngle = 2056,
  ObliqueStereographic = 2057,
  Plane = 2058,
  PolarStereographic = 2059,
  RdStereographic = 2060,
  TransverseMercator = 2062,
  UnitedKingdomNationalGrid = 2063,
  Denmark = 2064,
  HungarianEov = 2065,
  Lambert2Parallel = 2066,
  StereographicDouble = 2068,
  ProjectionGrid = 2069,
};

enum class DatumType : std::uint16_t {
  None = 0,
  ThreeParameter = 513,
  MultipleRegression = 514,
  SevenParameter = 515,
  Grid = 516,
  NoDatum = 517,
  RtcmGrid = 518,
};

// The options of the oblique Mercator and Danish projections. Note that the first two number their choices oppositely.
enum class OriginAt : std::int16_t { Unset = -2, Equator = 0, ProjectionCentre = 1 };
enum class AzimuthAt : std::int16_t { Unset = -2, ProjectionCentre = 0, Equator = 1 };
enum class Rectify : std::int16_t { Unset = -2, No = 0, Yes = 1 };
enum class DenmarkArea : std::int16_t { Unset = -2, None = 0, Zeeland = 1, Jutland = 2, Bornholm = 3 };

/// The directions in which the grid's coordinates increase.
enum class GridOrientation { NorthEast = 0, NorthWest = 1, SouthEast = 2, SouthWest = 3 };

/// How ground distances are brought to the grid.
enum class ScaleMode { None = 0, Fixed = 1, FixedWithElevation = 2, Projection = 3 };

enum class ProjectionFlag : std::uint16_t {
  SouthAzimuth = 0x01,
  SouthGrid = 0x02,
  WestGrid = 0x04,
  GroundScaleComputed = 0x08,
  DatabaseRecordFlag = 0x10,         ///< Carried for the coordinate-system database.
  ScaleModeMask = 0x60,              ///< Two bits that hold a ScaleMode.
  GroundWithoutProjectPoint = 0x80,  ///< The ground system has a scale and offsets, but no project location.
};
using ProjectionFlags = QFlags<ProjectionFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(ProjectionFlags)

/// The job's coordinate system, complete in itself. The newest such record is the one in force.
struct CSurveyFileRecordProjection final : TypedRecord<CSurveyFileRecordProjection, RecordType::Projection> {
  // m_projectionType is the kind of the database record: one of these two, or the number of a ZoneType.
  static constexpr std::uint16_t kNoProjection = 0;
  static constexpr std::uint16_t kZoneBasedSite = 0x2001;
  /// Set in the number of every projected ZoneType.
  static constexpr std::uint16_t kZoneKindBit = 0x0800;
  static constexpr std::int16_t kNoOption = -2;

  [[nodiscard]] bool IsSouthAzimuth() const;
  void SetSouthAzimuth(bool south);
  [[nodiscard]] GridOrientation GetGridOrientationCode() const;
  void SetGridOrientationCode(GridOrientation orientation);
  void SetGridOrientation(bool southGrid, bool westGrid);
  [[nodiscard]] ScaleMode GetScaleMode() const;
  void SetScaleMode(ScaleMode mode);
  [[nodiscard]] bool IsGroundScaleComputed() const;
  void SetGroundScaleComputed(bool computed);
  [[nodiscard]] bool HasGroundWithoutProjectPoint() const;
  /// Whether m_ukFileTwo names a shift grid. The British grid uses that field for a grid of its own.
  [[nodiscard]] bool HasShiftGridFile() const;

  HorizontalProjectionMode m_horizontalProjectionMode = HorizontalProjectionMode::Localization;
  VerticalProjectionMode m_verticalProjectionMode = VerticalProjectionMode::GeoidOrCalibration;
  std::uint16_t m_projectionType = kNoProjection;
  std::int16_t m_option = kNoOption;  ///< Carried for the coordinate-system database.
  double m_surveyScaleFactor = kUnset;
  QString m_zoneGroupName;
  QString m_recordName;
  QString m_zoneName;
  QString m_datumName;
  QString m_ellipseName;
  QString m_geoidName;

  // The zone.
  ZoneType m_zoneType = ZoneType::ScaleOnly;
  double m_originLatitude = kUnset;
  double m_originLongitude = kUnset;
  double m_originHeight = kUnset;
  double m_originNorth = kUnset;
  double m_originEast = kUnset;
  double m_originElevation = kUnset;
  double m_scaleFactor = kUnset;
  double m_orientationOne = kUnset;  ///< First standard parallel, azimuth or Ferro constant, by zone type.
  double m_orientationTwo = kUnset;
  OriginAt m_originCenter = OriginAt::Unset;
  AzimuthAt m_azimuthFormat = AzimuthAt::Unset;
  Rectify m_rectify = Rectify::Unset;
  DenmarkArea m_projecitonArea = DenmarkArea::Unset;
  QString m_ukFileOne;
  QString m_ukFileTwo;
  ProjectionFlags m_flags;

  // The ground system.
  double m_groundProjectLatitude = kUnset;
  double m_groundProjectLongitude = kUnset;
  double m_groundProjectHeight = kUnset;
  double m_groundScale = 1;
  double m_groundFalseNorthOffset = 0;
  double m_groundFalseEastOffset = 0;

  // The datum.
  DatumType m_datumType = DatumType::None;
  double m_ellipseA = kUnset;
  double m_ellipse1f = kUnset;  ///< Inverse flattening.
  double m_rotateX = 0;
  double m_rotateY = 0;
  double m_rotateZ = 0;
  double m_translateX = kUnset;
  double m_translateY = kUnset;
  double m_translateZ = kUnset;
  double m_scalePpm = 0;  ///< The factor 1 + ppm / 10^6; 0 or unset reads as 1.
  QString m_datumLatitudeFile;
  QString m_datumLongitudeFile;
  QString m_datumVerticalFile;

  // The site calibration.
  double m_horizontalOriginNorth = kUnset;
  double m_horizontalOriginEast = kUnset;
  double m_horizontalTranslationNorth = kUnset;
  double m_horizontalTranslationEast = kUnset;
  double m_horizontalRotation = kUnset;
  double m_horizontalScale = kUnset;
  double m_verticalOriginNorth = kUnset;
  double m_verticalOriginEast = kUnset;
  double m_verticalConstant = kUnset;
  double m_verticalSlopeNorth = kUnset;
  double m_verticalSlopeEast = kUnset;

  QString m_geoidFileName;
};

}  // namespace jobfile
