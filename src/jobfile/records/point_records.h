#pragma once

// A point is a family of records: its metadata (the name), its reduction (the current position) and the source records
// from which that position is computed. Other records name a point by the id of its metadata record.

#include <vector>

#include <QString>

#include "jobfile/record.h"

namespace jobfile {

struct CSurveyFileRecordPointMetaData final : TypedRecord<CSurveyFileRecordPointMetaData, RecordType::PointMetaData> {
  QString m_pointName;
  QString m_pointDescription;
  CDbId m_reduction;
};

enum class PointFlag : std::uint16_t {
  Control = 0x01,         ///< Imported as a control point.
  GnssMark = 0x02,        ///< Set by the GNSS routines; keeps the point out of the search for calibration candidates.
  HasGeodetic = 0x04,     ///< Latitude, longitude and height are filled.
  GeodeticSource = 0x08,  ///< The geodetic position was measured or keyed in, not converted from the grid.
  Design = 0x10,
  Staked = 0x20,
};
using PointFlags = QFlags<PointFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(PointFlags)

/// A point's current position. The only record that is written over its old place, so its size never changes.
struct CSurveyFileRecordPointReduction final
    : TypedRecord<CSurveyFileRecordPointReduction, RecordType::PointReduction> {
  double m_currentNorth = kUnset;
  double m_currentEast = kUnset;
  double m_currentElevation = kUnset;
  PointFlags m_pointFlags;
  CDbId m_horizontalSource;
  CDbId m_verticalSource;  ///< Only while a record that gives nothing but an elevation governs it.
  CDbId m_layer;
  double m_currentLatitude = kUnset;
  double m_currentLongitude = kUnset;
  double m_currentHeight = kUnset;
};

enum class KeyinSourceType : std::int32_t { None = -1, Grid = 1, Wgs84 = 2, LocalGeodetic = 3 };

enum class PointClassification : std::int32_t {
  None = -1,
  Control = 0,
  Averaged = 1,
  NetworkAdjusted = 2,
  Normal = 3,
  Construction = 4,
  FromBase = 5,
};

/// A keyed-in, averaged or adjusted position, on the grid or geodetic.
///
/// The accessors serve only the meaning that m_sourceType gives the three values: the others read as unset and store
/// nothing. So set the source type first.
struct CSurveyFileRecordKeyinPoint final : TypedRecord<CSurveyFileRecordKeyinPoint, RecordType::KeyinPoint> {
  [[nodiscard]] bool IsGrid() const { return m_sourceType == KeyinSourceType::Grid; }

  [[nodiscard]] double GetNorth() const { return IsGrid() ? m_sourceA : kUnset; }
  [[nodiscard]] double GetEast() const { return IsGrid() ? m_sourceB : kUnset; }
  [[nodiscard]] double GetElevation() const { return IsGrid() ? m_sourceC : kUnset; }
  [[nodiscard]] double GetLatitude() const { return IsGrid() ? kUnset : m_sourceA; }
  [[nodiscard]] double GetLongitude() const { return IsGrid() ? kUnset : m_sourceB; }
  [[nodiscard]] double GetHeight() const { return IsGrid() ? kUnset : m_sourceC; }

  void SetGridPosition(double north, double east, double elevation);
  void SetGeodeticPosition(double latitude, double longitude, double height);

  CDbId m_sourceProjection;
  KeyinSourceType m_sourceType = KeyinSourceType::None;
  CDbId m_metaData;
  PointClassification m_classification = PointClassification::None;
  CDbId m_residuals;  ///< The residual record of an averaged point.
  double m_sourceA = kUnset;
  double m_sourceB = kUnset;
  double m_sourceC = kUnset;
};

/// A keyed-in or adjusted elevation.
struct CSurveyFileRecordVerticalKeyinPoint final
    : TypedRecord<CSurveyFileRecordVerticalKeyinPoint, RecordType::VerticalKeyinPoint> {
  double m_Elevation = kUnset;
  CDbId m_metaData;
  PointClassification m_classification = PointClassification::None;
};

enum class PointInDirectionFlag : std::uint16_t {
  IsElevation = 0x1,  ///< m_VdElevation is the new point's elevation, not a vertical distance.
};
using PointInDirectionFlags = QFlags<PointInDirectionFlag>;

/// A point computed from another by direction and distance.
struct CSurveyFileRecordPointInDirection final
    : TypedRecord<CSurveyFileRecordPointInDirection, RecordType::PointInDirection> {
  CDbId m_Source;         ///< The point measured from.
  CDbId m_PointMetaData;  ///< The new point.
  PointInDirectionFlags m_PointInDirectionFlags;
  double m_Azimuth = kUnset;
  double m_Hd = kUnset;
  double m_VdElevation = kUnset;
};

enum class ResidualType : std::int32_t { Coordinates = 0 };

/// How far one measurement lies from the solution: north, east and height of the solution minus its own.
struct CSurveyFileResidual {
  CDbId m_linkedRecord;
  double m_deltaA = kUnset;
  double m_deltaB = kUnset;
  double m_deltaC = kUnset;
};

/// The quality of an averaged point or a resection.
struct CSurveyFileRecordResidual final : TypedRecord<CSurveyFileRecordResidual, RecordType::Residual> {
  ResidualType m_type = ResidualType::Coordinates;
  double m_finalDeltaA = kUnset;  ///< Standard deviations north, east and in height.
  double m_finalDeltaB = kUnset;
  double m_finalDeltaC = kUnset;
  std::vector<CSurveyFileResidual> m_residuals;
};

enum class AttributeType : std::int32_t {
  Real = 0,
  Integer = 1,
  Text = 2,
  Date = 3,
  Time = 4,
  List = 5,
  File = 6,
  Photo = 7,
};

struct CSurveyFileAttribute {
  AttributeType m_attributeType = AttributeType::Text;
  QString m_attributeName;
  QString m_attributeValue;
};

/// One feature code of a point, with its attributes.
struct CSurveyFileRecordFeature final : TypedRecord<CSurveyFileRecordFeature, RecordType::Feature> {
  CDbId m_pointMetadata;
  QString m_featureNameDefined;  ///< The feature's name in the library.
  QString m_autolineCode;        ///< The linework control code.
  QString m_userCodeName;        ///< The code as the surveyor gave it.
  std::vector<CSurveyFileAttribute> m_attributes;
};

}  // namespace jobfile
