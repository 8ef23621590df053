#pragma once

// What every conventional observation depends on: the station setup, the instrument and the target.

#include <QString>

#include "jobfile/record.h"

namespace jobfile {

/// How the height of an instrument or a target was taken.
enum class HeightMethod : std::int32_t {
  None = -1,
  TrueHeight = 0,
  BottomNotch = 1,  ///< A slant height, to be reduced with a radius and a vertical offset.
};

enum class SetupFlag : std::uint16_t {
  HorizontalOnly = 0x01,  ///< No elevations are carried from this setup.
  Resection = 0x02,
  EarthCurvature = 0x04,
  Refraction = 0x08,
  TrueAzimuth = 0x10,  ///< The circle was set to the backsight azimuth.
  ApplyPpm = 0x20,
  MultipleBacksights = 0x40,
};
using SetupFlags = QFlags<SetupFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(SetupFlags)

struct CSurveyFileRecordStationSetup final : TypedRecord<CSurveyFileRecordStationSetup, RecordType::StationSetup> {
  /// The circle reading on the backsight; for multiple backsights, with their face-1 orientation correction.
  [[nodiscard]] double GetCorrectedInstrumentCircle() const {
    const bool corrected = m_setupFlags.testFlag(SetupFlag::MultipleBacksights) && IsSet(m_face1OrientationCorrection);
    return corrected ? m_instrumentCircle + m_face1OrientationCorrection : m_instrumentCircle;
  }

  CDbId m_occupyPoint;
  CDbId m_instrument;
  SetupFlags m_setupFlags;
  double m_earthRefractionCorrectionFactor = kUnset;
  HeightMethod m_heightOfInstrumentMeasureMethod = HeightMethod::TrueHeight;
  double m_heightOfInstrumentMeasured = kUnset;
  double m_heightOfInstrumentInstrumentRadius = kUnset;
  double m_heightOfInstrumentInstrumentSlantOffset = kUnset;
  double m_backsightAzimuth = kUnset;  ///< Counter-clockwise from grid east; unset when the backsight is a point.
  CDbId m_backsightPoint;
  double m_ppmDryTemperature = kUnset;  ///< Degrees Celsius.
  double m_ppmWetTemperature = kUnset;
  double m_ppmAirPressure = kUnset;  ///< Millibars.
  double m_ppmHumidity = kUnset;
  double m_ppmFactor = kUnset;  ///< Parts per million.
  CDbId m_FixedTargetId;        ///< The target on the backsight, or none.
  DbIdList m_resectionPoints;   ///< Of a resection or of multiple backsights.
  CDbId m_resectionResidual;
  double m_face1OrientationCorrection = kUnset;
  double m_face2OrientationCorrection = kUnset;
  double m_instrumentCircle = kUnset;
};

enum class ResectionPointFlag : std::uint16_t { UseBoth = 0x1, UseHorizontally = 0x2, UseVertically = 0x4 };
using ResectionPointFlags = QFlags<ResectionPointFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(ResectionPointFlags)

/// One known point of a resection or of a setup on multiple backsights.
struct CSurveyFileRecordResectionPoint final
    : TypedRecord<CSurveyFileRecordResectionPoint, RecordType::ResectionPoint> {
  ResectionPointFlags m_PointFlags;  ///< None when the point was left out of the solution.
  CDbId m_Point;
  DbIdList m_Sets;  ///< Repetition sets.
};

struct CSurveyFileRecordConventionalInstrument final
    : TypedRecord<CSurveyFileRecordConventionalInstrument, RecordType::ConventionalInstrument> {
  QString m_brand;
  QString m_model;
  double m_HorizontalAnglePrecision = kUnset;
  double m_VerticalAnglePrecision = kUnset;
  double m_EdmPrecision = kUnset;
  double m_EdmPpm = kUnset;
  double m_CenteringError = kUnset;
  QString m_connectionMethod;
};

enum class TargetType : std::int32_t { None = -1, Prism = 0, Reflectorless = 1, LongRange = 2 };

/// Prisms whose readings need a correction of their own.
enum class PrismType : std::int32_t {
  Custom = 0,
  Prism360 = 1,
  Tracking = 2,         ///< As the surveyor chooses it; reduced as one of the next two.
  TrackingPassive = 3,  ///< Without its target identifier.
  TrackingActive = 4,   ///< With its target identifier in force.
};

struct CSurveyFileRecordConventionalTarget final
    : TypedRecord<CSurveyFileRecordConventionalTarget, RecordType::ConventionalTarget> {
  double m_userHeightOfRod = kUnset;
  double m_userEnteredVerticalOffset = kUnset;
  double m_prismConstant = kUnset;  ///< Metres, though the surveyor enters millimetres.
  HeightMethod m_measureMark = HeightMethod::None;
  double m_slantRadius = kUnset;
  double m_slantVerticalOffset = kUnset;
  TargetType m_targetType = TargetType::None;
  PrismType m_prismType = PrismType::Custom;
  QString m_userName;
};

}  // namespace jobfile
