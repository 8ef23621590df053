#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "corvane/core/location.h"
#include "corvane/jobdata/point_index_places.h"
#include "corvane/jobdata/record.h"

namespace jobfile {
class CSurveyFileRecord;
struct CSurveyFileRecordPointMetaData;
struct CSurveyFileRecordPointReduction;
enum class RecordType : std::uint32_t;
}  // namespace jobfile

namespace corvane {

class CStillPictureBuffer;
class QuickAccessMap;

/// The kind of coordinates in which a point's position was given or measured.
enum class CoordinateKind { Unknown = -1, Grid = 1, Geodetic = 2, LocalGeodetic = 3 };

/// A point stored in the job. It holds only record ids: name and description are read from its metadata record,
/// position, layer and marks from its reduction record, so it never falls behind the job file.
class CPointRecord : public CRecord {
 public:
  CPointRecord(CJobFileDoc& document, CDbId metaDataId);
  CPointRecord(const CPointRecord&) = delete;
  CPointRecord& operator=(const CPointRecord&) = delete;

  [[nodiscard]] bool IsValid() const override;
  void AddToExtents(PlanExtents& extents) const override;
  [[nodiscard]] bool IsInsideRect(double left, double top, double right, double bottom, bool flag) const override;
  [[nodiscard]] RecordHeader& GetRecordHeader() const override { return m_header; }
  [[nodiscard]] CDbId GetLayerId() const override;

  [[nodiscard]] virtual QString GetName() const;
  [[nodiscard]] virtual QString GetDescription() const;
  /// Easting, northing and elevation; unset where the point has none.
  [[nodiscard]] virtual CLocation GetGridLocation() const;
  /// Latitude, longitude and ellipsoidal height; unset where the point has none.
  [[nodiscard]] virtual CLocation GetGeodeticPosition() const;
  /// Whether the geodetic position is the given one, from which the grid location was computed.
  [[nodiscard]] virtual bool IsPositionGeodetic() const;
  [[nodiscard]] virtual CoordinateKind GetSourceCode() const;
  [[nodiscard]] virtual bool IsDesignPoint() const;
  [[nodiscard]] virtual bool IsStaked() const;
  /// True for points that are not stored in the job, those of a reference file included.
  [[nodiscard]] virtual bool IsTemporary() const { return false; }
  [[nodiscard]] virtual bool IsExternalReference() const { return false; }
  [[nodiscard]] bool IsDeleted() const;
  [[nodiscard]] bool IsOnControlLayer() const;

  // Position.
  [[nodiscard]] double GetEasting() const { return GetGridLocation().x; }
  [[nodiscard]] double GetNorthing() const { return GetGridLocation().y; }
  [[nodiscard]] double GetElevation() const { return GetGridLocation().z; }
  [[nodiscard]] double GetLatitude() const { return GetGeodeticPosition().x; }
  [[nodiscard]] double GetLongitude() const { return GetGeodeticPosition().y; }
  [[nodiscard]] double GetGeodeticHeight() const { return GetGeodeticPosition().z; }
  [[nodiscard]] bool HasHorizontal() const { return GetGridLocation().HasPosition(); }
  [[nodiscard]] bool HasElevation() const { return GetGridLocation().HasElevation(); }
  [[nodiscard]] bool Has3DPosition() const { return GetGridLocation().HasPosition3D(); }
  [[nodiscard]] bool IsHorizontalOnly() const { return HasHorizontal() && !HasElevation(); }
  [[nodiscard]] bool HasGeodeticPosition() const { return GetGeodeticPosition().HasGeodeticPosition(); }
  /// Whether the point lies within `tolerance` metres of a geodetic position, height included.
  [[nodiscard]] bool IsAt(const CLocation& geodeticPosition, double tolerance) const;

  // The job records behind the point. The metadata id is the id by which the job knows the point.
  [[nodiscard]] CDbId GetMetaDataId() const { return m_metaDataId; }
  [[nodiscard]] CDbId GetHorizontalSourceId() const { return m_horizontalSourceId; }
  /// Set only while a record of its own, such as a reduced level, governs the elevation.
  [[nodiscard]] CDbId GetVerticalSourceId() const { return m_verticalSourceId; }
  void SetMetaDataId(CDbId id);
  void SetHorizontalSourceId(CDbId id) { m_horizontalSourceId = id; }
  void SetVerticalSourceId(CDbId id) { m_verticalSourceId = id; }
  [[nodiscard]] CSurveyFileRecordPointMetaData* GetMetaDataRecord() const;
  [[nodiscard]] CSurveyFileRecordPointReduction* GetReductionRecord() const;
  [[nodiscard]] CSurveyFileRecord* GetHorizontalSourceRecord() const;
  [[nodiscard]] CSurveyFileRecord* GetVerticalSourceRecord() const;
  [[nodiscard]] std::optional<RecordType> GetHorizontalSourceType() const;
  [[nodiscard]] std::optional<RecordType> GetVerticalSourceType() const;

  // How the horizontal position was obtained.
  [[nodiscard]] bool IsKeyedIn() const;
  [[nodiscard]] bool IsKeyedInGeodetic() const;
  /// Keyed in by the program, as the average of several measurements.
  [[nodiscard]] bool IsKeyinClass1() const;
  [[nodiscard]] bool IsKeyinNonClass1() const { return IsKeyedIn() && !IsKeyinClass1(); }
  /// A further measurement can be averaged with the position: it was measured, or is already such an average. A
  /// position keyed in stands as it was given.
  [[nodiscard]] bool CanBeAveraged() const { return GetHorizontalSourceRecord() != nullptr && !IsKeyinNonClass1(); }
  [[nodiscard]] bool IsFromObservationWithoutDistance() const;
  [[nodiscard]] bool IsAutonomousGnss() const;
  /// The position is reduced from a GNSS observation.
  [[nodiscard]] bool HasReduction() const;
  /// A GNSS position corrected by the satellite correction service.
  [[nodiscard]] bool IsFromGnssMethod8Observation() const;
  [[nodiscard]] QString GetHorizontalMethodText() const;

  // How the elevation was obtained.
  /// Levelled as a benchmark or a control benchmark.
  [[nodiscard]] bool IsLevelShotType1Or5() const;
  /// Levelled as a sideshot.
  [[nodiscard]] bool IsLevelShotType2() const;
  /// Levelled while staking out.
  [[nodiscard]] bool IsLevelShotType4() const;
  [[nodiscard]] bool IsFromVerticalKeyin() const;
  /// Keyed in alone, or with grid coordinates.
  [[nodiscard]] bool IsKeyedElevationPoint() const;
  /// The vertical key-in that a level adjustment wrote for the point; none when the elevation has another source.
  [[nodiscard]] CDbId GetLevelAdjustmentRecordId() const;
  [[nodiscard]] bool IsElevationFromLevelAdjustment() const { return !GetLevelAdjustmentRecordId().IsNone(); }
  [[nodiscard]] QString GetVerticalMethodText() const;

  // The site calibration pair that the point belongs to, if any.
  [[nodiscard]] bool IsCalibrationPoint() const;
  /// Paired for navigation only; such a pair takes no part in the calibration.
  [[nodiscard]] bool IsNavigatorCalibrationPoint() const;
  [[nodiscard]] bool IsCalibrationHorizontal() const;
  [[nodiscard]] bool IsCalibrationVertical() const;
  /// The first point of the calibration.
  [[nodiscard]] bool HasControlMark8() const;
  /// The name of the pair's other point.
  [[nodiscard]] QString GetCalibrationPartnerText() const;

  /// The feature codes, each followed by its linework command. This searches the whole job: for many points collect
  /// the feature records once and use `GetCodesTextFromMap`.
  [[nodiscard]] QString GetCodesText() const;
  [[nodiscard]] QString GetCodesTextFromMap(const QuickAccessMap& featureRecords) const;

  /// The pictures that the job holds for this point.
  [[nodiscard]] CStillPictureBuffer GetPictures() const;

 protected:
  CPointRecord() = default;

 private:
  friend class CPointDatabase;
  friend class CSpatialPointList;

  mutable RecordHeader m_header{RecordKind::Point};
  CDbId m_metaDataId;
  CDbId m_horizontalSourceId;
  CDbId m_verticalSourceId;
  /// The indexes' own bookkeeping, which they keep up as well for a point that they are handed as constant.
  mutable PointIndexPlaces m_indexPlaces;
};

/// The record as a point; null when it is of another kind.
[[nodiscard]] inline CPointRecord* AsPoint(CRecord* record) {
  return dynamic_cast<CPointRecord*>(record);
}
[[nodiscard]] inline const CPointRecord* AsPoint(const CRecord* record) {
  return dynamic_cast<const CPointRecord*>(record);
}

}  // namespace corvane
