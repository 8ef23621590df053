#pragma once

class QString;

namespace corvane {

class CCorvaneDoc;
class CHvnLocalizer;
class CPointRecord;

/// Replaces the calibration's pairs by the job's active calibration pairs: the GNSS point's WGS 1984 position with the
/// grid point's coordinates and use, though none is used vertically while the job keeps
/// ellipsoidal heights. The job's origin pair comes first and names the calibration's origin point. With the
/// calibration's pair source on, the NMEA navigator's pairs are taken in place of the others.
void FillCalibrationPairs(const CCorvaneDoc& document, CHvnLocalizer& calibration);

/// Replaces the calibration's pairs by the one pair that the point makes with its partner, when both are in the job.
/// False when there is no such pair.
bool SetSinglePointPair(CHvnLocalizer& calibration, const CPointRecord& point, bool horizontal, bool vertical);

/// The first point of the job, in name order, whose active pair is marked as the calibration's origin; empty when none.
[[nodiscard]] QString GetCalibrationOriginPoint(const CCorvaneDoc& document);
/// Names the calibration's origin point, and marks its pair in the job as the origin and no other pair. An empty name
/// takes the centroid, and clears every mark. False when a mark could not be written.
[[nodiscard]] bool SetCalibrationOriginPoint(CCorvaneDoc& document, CHvnLocalizer& calibration, const QString& name);

}  // namespace corvane
