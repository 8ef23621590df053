#pragma once

#include <cstdint>

#include <QString>

#include "corvane/namespace.h"
#include "jobfile/records/projection_record.h"

namespace corvane {

/// The job's coordinate system as a plain value, which the screens edit and the document compares. It refers to
/// nothing in the coordinate-system database. Radians and metres.
class CCvanProjectionRecord {
 public:
  /// In the high byte of the option: the record flag of the map projection, and that of the localization.
  static constexpr std::uint16_t kMapRecordFlag = 0x100;
  static constexpr std::uint16_t kLocalizationRecordFlag = 0x200;

  void SetDefaults() { *this = {}; }

  /// Within the tolerances of coordinate systems. Names that are only shown, the option and the tags do not count.
  [[nodiscard]] bool operator==(const CCvanProjectionRecord& other) const;

  [[nodiscard]] bool HasGroundScaleOrOffset() const;
  [[nodiscard]] bool HasMapProjection() const;
  [[nodiscard]] bool HasLocalization() const;
  /// Whether m_strUkFileTwo names a shift grid. The British grid uses that field for a grid of its own.
  [[nodiscard]] bool HasShiftGridFile() const;

  /// Makes a site a plain zone.
  void ClearSiteParameters();
  void ClearLocalization();
  // The first field of each of these blocks marks it as present.
  void ClearLocalBase();
  void ClearLocalHorizontalAdjustment() { m_dLocalHOriginNorth = kUnset; }
  void ClearLocalVerticalAdjustment() { m_dLocalVOriginNorth = kUnset; }

  [[nodiscard]] std::uint16_t GetOption() const { return m_wOption; }
  void SetOption(std::uint16_t option) { m_wOption = option; }
  [[nodiscard]] std::uint8_t GetOptionLowByte() const { return static_cast<std::uint8_t>(m_wOption); }
  void SetOptionLowByte(std::uint8_t lowByte);

  HorizontalProjectionMode m_wHvnProjectionH = HorizontalProjectionMode::Localization;
  VerticalProjectionMode m_wHvnProjectionV = VerticalProjectionMode::GeoidOrCalibration;
  /// As m_projectionType of the job file's record: none, a zone-based site, or the number of a ZoneType.
  std::uint16_t m_wProjectionRecordType = CSurveyFileRecordProjection::kNoProjection;
  std::uint16_t m_wOption = 4;
  QString m_strZoneGroupName;
  QString m_strRecordName;
  QString m_strZoneName;
  QString m_strDatumName;
  QString m_strEllipseName;
  QString m_strGeoidName;

  // The zone.
  ZoneType m_wZoneType = ZoneType::ScaleOnly;
  double m_dOriginLat = kUnset;
  double m_dOriginLng = kUnset;
  double m_dOriginHeight = kUnset;
  double m_dOriginNorth = kUnset;
  double m_dOriginEast = kUnset;
  double m_dOriginElevation = kUnset;
  double m_dScaleFactor = kUnset;
  double m_dOrientationOne = kUnset;  ///< Northern parallel, azimuth, Ferro constant or rotation, by zone type.
  double m_dOrientationTwo = kUnset;  ///< Southern parallel.
  OriginAt m_wOriginCenter = OriginAt::Unset;
  AzimuthAt m_wAzimuthFormat = AzimuthAt::Unset;
  Rectify m_wRectify = Rectify::Unset;
  DenmarkArea m_wProjectionArea = DenmarkArea::Unset;
  QString m_strUkFileOne;  ///< The British grid's first file, or a combined projection grid.
  QString m_strUkFileTwo;  ///< The British grid's second file, or a shift grid.
  bool m_bSouthAzimuth = false;
  bool m_bSouthGrid = false;
  bool m_bWestGrid = false;

  // Ground coordinates.
  bool m_bGroundComputedScale = false;
  double m_dGroundProjectLat = kUnset;
  double m_dGroundProjectLng = kUnset;
  double m_dGroundProjectHeight = 0;
  double m_dGroundScale = 1;
  double m_dGroundFalseNorthOffset = 0;
  double m_dGroundFalseEastOffset = 0;

  // The datum, from WGS 84 to local.
  DatumType m_wDatumType = DatumType::None;
  double m_dEllipseA = kUnset;
  double m_dEllipse1F = kUnset;
  double m_dRotateX = 0;
  double m_dRotateY = 0;
  double m_dRotateZ = 0;
  double m_dTranslateX = kUnset;
  double m_dTranslateY = kUnset;
  double m_dTranslateZ = kUnset;
  double m_dScalePpm = 0;  ///< The factor 1 + ppm / 10^6; 0 or unset reads as 1.
  QString m_strLatFile;
  QString m_strLngFile;
  QString m_strVertFile;

  // The site calibration.
  std::int32_t m_nSiteAdjustmentTag = 0;
  double m_dHorizOriginNorth = kUnset;
  double m_dHorizOriginEast = kUnset;
  double m_dHorizTranslationNorth = kUnset;
  double m_dHorizTranslationEast = kUnset;
  double m_dHorizRotation = kUnset;
  double m_dHorizScale = kUnset;
  double m_dVertOriginNorth = kUnset;
  double m_dVertOriginEast = kUnset;
  double m_dVertConstant = kUnset;
  double m_dVertSlopeNorth = kUnset;
  double m_dVertSlopeEast = kUnset;
  QString m_strGeoidFileName;

  // The localization: a calibration without a map projection.
  QString m_strLocalizeRecordName;
  std::int32_t m_nLocalAdjustmentTag = 0;
  double m_dLocalBaseLat = kUnset;
  double m_dLocalBaseLng = kUnset;
  double m_dLocalBaseHt = kUnset;
  double m_dLocalHOriginNorth = kUnset;
  double m_dLocalHOriginEast = kUnset;
  double m_dLocalHTranslationNorth = kUnset;
  double m_dLocalHTranslationEast = kUnset;
  double m_dLocalHRotation = kUnset;
  double m_dLocalHScale = kUnset;
  double m_dLocalVOriginNorth = kUnset;
  double m_dLocalVOriginEast = kUnset;
  double m_dLocalVConstant = kUnset;
  double m_dLocalVSlopeNorth = kUnset;
  double m_dLocalVSlopeEast = kUnset;
};

/// Copy the names, the zone with its orientation, the ground setup, the datum, the calibration and the geoid between
/// the two forms. The modes, the option, the localization and the survey scale stay as they are.
void CopyCoordinateSystem(const CSurveyFileRecordProjection& from, CCvanProjectionRecord& to);
void CopyCoordinateSystem(const CCvanProjectionRecord& from, CSurveyFileRecordProjection& to);

}  // namespace corvane
