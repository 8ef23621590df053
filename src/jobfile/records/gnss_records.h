#pragma once

// GNSS equipment, bases, measurements and site-calibration pairs.

#include <vector>

#include <QString>

#include "jobfile/record.h"

namespace jobfile {

struct CSurveyFileRecordGpsInstrument final : TypedRecord<CSurveyFileRecordGpsInstrument, RecordType::GpsInstrument> {
  QString m_ProfileName;
  QString m_Brand;
  QString m_Model;
  QString m_SerialNumber;
  QString m_Firmware;
  QString m_Option1Tag;
  QString m_Option1;
  QString m_Option2Tag;
  QString m_Option2;
};

enum class AntennaMeasureType : std::int32_t {
  Unknown = 0,
  Raw = 1,        ///< As taped: to be reduced with the radius and the phase-centre offset.
  Corrected = 2,  ///< Already the height of the phase centre.
};

struct CSurveyFileRecordGpsAntenna final : TypedRecord<CSurveyFileRecordGpsAntenna, RecordType::GpsAntenna> {
  CDbId m_GpsInstrument;
  QString m_IniType;             ///< The name of the antenna type.
  std::uint32_t m_IniIndex = 0;  ///< Its number in the antenna table; 0 when the type is not known.
  QString m_SerialNumber;
  std::int32_t m_MeasureMethod = 0;  ///< Which of the type's measuring marks was used.
  double m_Measured = kUnset;
  double m_PhaseCenterOffset = kUnset;
  double m_SlantRadius = kUnset;  ///< Unset for a vertical height.
  AntennaMeasureType m_MeasureType = AntennaMeasureType::Unknown;
};

enum class GpsBaseFlag : std::uint16_t {
  FromReceiver = 0x01,  ///< The base's position was got from the receiver.
  Internet = 0x02,      ///< The address and port are filled.
  NetworkSolution = 0x04,
  NtripService = 0x08,
  VirtualBase = 0x10,
  KeepVirtualBase = 0x20,  ///< A virtual base is otherwise left out of the list of reference stations.
};
using GpsBaseFlags = QFlags<GpsBaseFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(GpsBaseFlags)

struct CSurveyFileRecordGpsBase final : TypedRecord<CSurveyFileRecordGpsBase, RecordType::GpsBase> {
  static constexpr std::int32_t kNoPort = -1;

  CDbId m_BasePoint;
  CDbId m_BaseAntenna;
  GpsBaseFlags m_BaseFlags;
  QString m_Corrections;  ///< The format of the corrections.
  std::int32_t m_StationIndex = 0;
  QString m_IpAddress;
  std::int32_t m_IpPort = kNoPort;
  QString m_NtripMountPoint;
};

enum class GnssSurveyMethod : std::int32_t {
  None = -1,
  Autonomous = 0,
  Float = 1,
  Fixed = 2,
  Code = 3,
  Waas = 4,
  NetworkFloat = 5,
  NetworkFixed = 6,
  AutonomousBase = 7,  ///< An autonomous position that a base was set up on, and that therefore counts as fixed.
  Nvq = 8,
};

enum class GnssClassification : std::int32_t { None = -1, Normal = 0, Stakeout = 1, Check = 2 };

/// What a GNSS vector and a GNSS position share: the rover, the point and the quality of the measurement.
struct GnssObservationRecord : CSurveyFileRecord {
  static constexpr std::int32_t kNoPositionCount = -1;

  [[nodiscard]] static constexpr bool Includes(RecordType type) {
    return type == RecordType::GpsObservation || type == RecordType::GpsObservationCoordinate;
  }

  CDbId m_RoverAntenna;
  double m_HorizontalPrecision = kUnset;
  double m_VerticalPrecision = kUnset;
  GnssSurveyMethod m_SurveyMethod = GnssSurveyMethod::None;
  GnssClassification m_Classification = GnssClassification::None;
  CDbId m_PointMetaData;
  std::uint16_t m_MinimumSvsTracked = 0;
  double m_MaximumPdop = kUnset;
  double m_MaximumHdop = kUnset;
  double m_MaximumVdop = kUnset;
  double m_ScalarRms = kUnset;
  std::int32_t m_PositionsInSolution = kNoPositionCount;
  std::uint16_t m_GpsStartWeek = 0;
  double m_GpsStartSecond = kUnset;
  std::uint16_t m_GpsEndWeek = 0;
  double m_GpsEndSecond = kUnset;
  double m_LevelTiltX = kUnset;
  double m_LevelTiltY = kUnset;
};

enum class PostProcessFlag : std::uint16_t { PostProcess = 0x1 };
using PostProcessFlags = QFlags<PostProcessFlag>;

/// An earth-centred vector from the base to the rover, with its covariance.
struct CSurveyFileRecordGpsObservation final
    : TypedRecord<CSurveyFileRecordGpsObservation, RecordType::GpsObservation, GnssObservationRecord> {
  CDbId m_GpsBase;
  double m_DeltaX = kUnset;
  double m_DeltaY = kUnset;
  double m_DeltaZ = kUnset;
  PostProcessFlags m_PostProcessFlags;
  double m_ErrorScale = kUnset;
  double m_VCVxx = kUnset;
  double m_VCVyy = kUnset;
  double m_VCVzz = kUnset;
  double m_VCVxy = kUnset;
  double m_VCVxz = kUnset;
  double m_VCVyz = kUnset;
};

/// A geodetic position of the antenna: the height includes the antenna's own.
struct CSurveyFileRecordGpsObservationCoordinate final
    : TypedRecord<CSurveyFileRecordGpsObservationCoordinate, RecordType::GpsObservationCoordinate,
                  GnssObservationRecord> {
  double m_Latitude = kUnset;
  double m_Longitude = kUnset;
  double m_Height = kUnset;
};

enum class GpsOffsetFlag : std::uint16_t { MagneticBearing = 0x1 };
using GpsOffsetFlags = QFlags<GpsOffsetFlag>;

/// A point measured by direction and distance from a GNSS point.
struct CSurveyFileRecordGpsOffset final : TypedRecord<CSurveyFileRecordGpsOffset, RecordType::GpsOffset> {
  CDbId m_ReferencePoint;
  GpsOffsetFlags m_Flags;
  double m_AngleRight = kUnset;
  double m_ZenithAngle = kUnset;
  double m_SlopeDistance = kUnset;
  double m_HeightOfInstrument = kUnset;
  double m_HeightOfRod = kUnset;
  double m_MagneticDeclination = kUnset;
  CDbId m_PointMetaData;
};

/// A point measured by its distances from two GNSS points.
struct CSurveyFileRecordGpsDistDistOffset final
    : TypedRecord<CSurveyFileRecordGpsDistDistOffset, RecordType::GpsDistDistOffset> {
  CDbId m_ReferencePoint1;
  CDbId m_ReferencePoint2;
  double m_SlopeDistance1 = kUnset;
  double m_ZenithAngle1 = kUnset;
  double m_LaserHI1 = kUnset;
  double m_LaserHR1 = kUnset;
  double m_SlopeDistance2 = kUnset;
  double m_ZenithAngle2 = kUnset;
  double m_LaserHI2 = kUnset;
  double m_LaserHR2 = kUnset;
  std::uint8_t m_SolutionIndex = 0;  ///< Which of the two intersections was chosen, from 0.
  CDbId m_PointMetaData;
};

enum class GpsControlFlag : std::uint32_t {
  UseHorizontally = 0x1,
  UseVertically = 0x2,
  NotUsed = 0x4,  ///< The pair is kept, but is no part of the calibration.
  Origin = 0x8,   ///< The calibration's first point.
};
using GpsControlFlags = QFlags<GpsControlFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(GpsControlFlags)

/// A calibration pair: one mark, known on the grid and measured by GNSS.
struct CSurveyFileRecordGpsControl final : TypedRecord<CSurveyFileRecordGpsControl, RecordType::GpsControl> {
  GpsControlFlags m_ControlFlags;
  CDbId m_GridPoint;
  CDbId m_GpsPoint;
};

struct CGpsControlPointResidual {
  CDbId m_GridPoint;
  CDbId m_GnssPoint;
  GpsControlFlags m_ControlFlags;
  double m_ResidualNorth = kUnset;
  double m_ResidualEast = kUnset;
  double m_ResidualVertical = kUnset;
};

/// How well the pairs fitted the calibration of one projection record.
struct CSurveyFileRecordGpsCalibrationResiduals final
    : TypedRecord<CSurveyFileRecordGpsCalibrationResiduals, RecordType::GpsCalibrationResiduals> {
  CSurveyFileRecordGpsCalibrationResiduals() = default;
  explicit CSurveyFileRecordGpsCalibrationResiduals(const CDbId& projection) : m_ProjectionRecordId(projection) {}

  CDbId m_ProjectionRecordId;
  std::vector<CGpsControlPointResidual> m_residuals;
};

}  // namespace jobfile
