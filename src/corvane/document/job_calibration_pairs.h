#pragma once

#include <cstdint>

#include <QString>

#include "corvane/namespace.h"

namespace jobfile {
struct CSurveyFileRecordGpsControl;
enum class GpsControlFlag : std::uint32_t;
}  // namespace jobfile

namespace corvane {

class CCorvaneDoc;
class CHvnLocalizer;

/// The job's site calibration pairs: the GNSS control records that pair a grid point with a GNSS point, which the
/// current setup finds by the names of their points, and the pairs that a calibration is solved from. Made with the
/// job for the calls at hand; it keeps nothing of its own. A name without a pair changes nothing.
class JobCalibrationPairs {
 public:
  explicit JobCalibrationPairs(CCorvaneDoc& job) : m_job(job) {}

  /// Pairs two points of the job, in the place of the pairs that either has with another point; a pair of the two
  /// that is already kept, or not, as asked stays as it is. False when a point is missing or a write failed.
  [[nodiscard]] bool AddCalibrationPair(const QString& gridName, const QString& gnssName, bool notUsed);
  /// Marks the point's pair deleted in the job file, and forgets it for both its points.
  [[nodiscard]] bool RemoveCalibrationPoint(const QString& pointName);
  /// These write the pair of the point again with its use flag set or cleared.
  [[nodiscard]] bool SetCalibrationHorizontal(const QString& pointName, bool on);
  [[nodiscard]] bool SetCalibrationVertical(const QString& pointName, bool on);
  [[nodiscard]] bool SetCalibrationControlBit8(const QString& pointName, bool on);

  /// Replaces the calibration's pairs by the job's active calibration pairs: the GNSS point's WGS 1984 position with
  /// the grid point's coordinates and use, though none is used vertically while the job keeps ellipsoidal heights.
  /// The job's origin pair comes first and names the calibration's origin point. With the calibration's pair source
  /// on, the NMEA navigator's pairs are taken in place of the others.
  void FillCalibrationPairs(CHvnLocalizer& calibration) const;
  /// The first point of the job, in name order, whose active pair is marked as the calibration's origin; empty when
  /// none.
  [[nodiscard]] QString GetCalibrationOriginPoint() const;
  /// Names the calibration's origin point, and marks its pair in the job as the origin and no other pair. An empty
  /// name takes the centroid, and clears every mark. False when a mark could not be written.
  [[nodiscard]] bool SetCalibrationOriginPoint(CHvnLocalizer& calibration, const QString& name);

 private:
  [[nodiscard]] CSurveyFileRecordGpsControl* FindCalibrationPairRecord(const QString& pointName) const;
  [[nodiscard]] bool SetCalibrationControlFlag(const QString& pointName, GpsControlFlag flag, bool on);

  CCorvaneDoc& m_job;
};

}  // namespace corvane
