/*
 * Writes the GNSS parts of a job export: quality blocks nested in a point that the caller has
 * already opened, and whole PointRecord elements for offset points. The offset writers first
 * resolve the metadata and reduction behind the record, then let CheckPointSource fill the
 * superseded flag, and open the element after that, so a failed lookup leaves no half-written
 * point. StorePointMethod receives the same method and classification texts that go into the
 * element. Unset values are tested or replaced before any arithmetic, because kUnset is a marker
 * and not a measurement.
 */
#include <cmath>
#include <numbers>

#include "converter/vocabulary/exchange_values.h"
#include "converter/vocabulary/point_vocabulary.h"
#include "converter/writer/qwf_writer.h"
#include "converter/writer/writer_values.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/point_records.h"

namespace converter {
namespace {

constexpr int kQualityDecimals = 11;
constexpr int kSecondsDecimals = 4;
constexpr int kErrorScaleDecimals = 9;
constexpr int kLengthDecimals = 4;
constexpr int kAngleDecimals = 6;
constexpr int kDeclinationDecimals = 11;

}  // namespace

// The result tells whether the record is a GNSS observation, not whether a block was written: an
// observation without usable values still gives true. The fixed false in the value list ends up as
// RelativeDOPs.
bool CQwfJobWriter::WriteQualityControl1(const Element& point, const Record& record) {
  const auto* observation = RecordCast<GnssObservationRecord>(&record);
  if (!observation) return false;
  // False only where the record has none of these values; a lost line fails the export at its end.
  (void)WriteQualityControl1Values(
      point, {observation->m_MinimumSvsTracked, false, observation->m_MaximumPdop, observation->m_MaximumHdop,
              observation->m_MaximumVdop, observation->m_ScalarRms, observation->m_PositionsInSolution,
              observation->m_GpsStartWeek, observation->m_GpsStartSecond, observation->m_GpsEndWeek,
              observation->m_GpsEndSecond});
  return true;
}

// The guards run before the element is created, so a false result leaves the point without an
// empty QualityControl1.
bool CQwfJobWriter::WriteQualityControl1Values(const Element& point, const QualityValues& values) {
  // One set DOP is enough to go on, and the missing ones are then written as zero. With a PDOP of
  // 2.1 and the other two unset, the block holds 2.1, 0 and 0.
  if (!IsSet(values.pdop) && !IsSet(values.hdop) && !IsSet(values.vdop)) return false;
  if (values.positions == GnssObservationRecord::kNoPositionCount) return false;
  // A time counts as absent when the week is 0 and the seconds are unset together. A nonzero week
  // with unset seconds passes and is written with zero seconds.
  if (values.startWeek == 0 && !IsSet(values.startSeconds)) return false;
  if (values.endWeek == 0 && !IsSet(values.endSeconds)) return false;

  const Element quality(point.GetFile(), &point, "QualityControl1");
  WriteText(quality, "NumberOfSatellites", FormatInteger(values.satellites));
  WriteText(quality, "RelativeDOPs", BoolToText(values.relativeDops));
  WriteNumber(quality, "PDOP", OrZero(values.pdop), kQualityDecimals);
  WriteNumber(quality, "HDOP", OrZero(values.hdop), kQualityDecimals);
  WriteNumber(quality, "VDOP", OrZero(values.vdop), kQualityDecimals);
  WriteNumber(quality, "RMS", values.rms, kQualityDecimals);
  WriteText(quality, "NumberOfPositionsUsed", FormatInteger(values.positions));
  WriteText(quality, "HorizontalStandardDeviation", {});
  WriteText(quality, "VerticalStandardDeviation", {});
  // The braced list needs tuples of one identical type, so the start and end weeks must share a
  // type, and so must the two seconds fields.
  for (const auto& [name, week, seconds] : {std::tuple{"StartTime", values.startWeek, values.startSeconds},
                                            std::tuple{"EndTime", values.endWeek, values.endSeconds}}) {
    const Element time(quality.GetFile(), &quality, name);
    WriteText(time, "GPSWeek", FormatInteger(week));
    WriteNumber(time, "Seconds", OrZero(seconds), kSecondsDecimals);
  }
  WriteText(quality, "MonitorStatus", "NotMonitored");
  return true;
}

bool CQwfJobWriter::WriteQualityControl2(const Element& point, const CSurveyFileRecordGpsObservation& observation) {
  // The order must match kNames below, because the loop pairs value and name by index: entry 3 is
  // VCVyy in both. The six values are the upper triangle of a symmetric 3 by 3 matrix.
  const std::array covariance{observation.m_VCVxx, observation.m_VCVxy, observation.m_VCVxz,
                              observation.m_VCVyy, observation.m_VCVyz, observation.m_VCVzz};
  // One unset term rejects the whole block, since a partly filled covariance matrix could not be
  // used.
  if (!std::ranges::all_of(covariance, [](double value) { return IsSet(value); })) return false;
  const Element quality(point.GetFile(), &point, "QualityControl2");
  WriteText(quality, "NumberOfSatellites", FormatInteger(observation.m_MinimumSvsTracked));
  WriteNumber(quality, "ErrorScale", OrZero(observation.m_ErrorScale), kErrorScaleDecimals);
  constexpr std::array<const char*, 6> kNames{"VCVxx", "VCVxy", "VCVxz", "VCVyy", "VCVyz", "VCVzz"};
  for (std::size_t index = 0; index < kNames.size(); ++index) {
    WriteNumber(quality, kNames[index], covariance[index], kQualityDecimals);
  }
  WriteText(quality, "UnitVariance", "0.0");
  return true;
}

bool CQwfJobWriter::WriteGnssOffset(const Element& fieldBook, const CSurveyFileRecordGpsOffset& offset) {
  // The reference point gives only its name to the output, but the record cannot be written
  // without it, so it is resolved before anything is opened.
  const auto* reference = Lookup<CSurveyFileRecordPointMetaData>(offset.m_ReferencePoint);
  if (!reference) return ReportRecordError("Unable to find the reference point for GPS offset record", offset);
  const auto* metadata = Lookup<CSurveyFileRecordPointMetaData>(offset.m_PointMetaData);
  if (!metadata) return ReportRecordError("Unable to find the point data for GPS offset record", offset);
  const auto* reduction = LookupReduction(*metadata);
  if (!reduction) return ReportRecordError("No point reduction for GPS offset observation", offset);
  bool superseded = false;
  // Sets superseded through the reference, so it has to run before Deleted is worked out below.
  if (!CheckPointSource(*reduction, offset, *metadata, superseded)) return false;

  // The first flag marks a laser offset, whose bearing the laser's compass gave.
  const bool laser = offset.m_Flags.testFlag(GpsOffsetFlag::MagneticBearing);
  const CQwfElement element(*this, fieldBook, "PointRecord", NewId(), TimeText(offset));
  WriteText(element, "Name", metadata->m_pointName);
  // A failure here comes after the element was opened and Name written, unlike the checks above.
  if (!WriteCode(element, offset)) return false;
  WriteDescription(element, metadata->m_pointDescription);
  WriteText(element, "Method", laser ? "LaserOffset" : "GpsContinuousOffsetPointOne");
  WriteText(element, "SurveyMethod", "Fix");
  WriteText(element, "Classification", "Normal");
  StorePointMethod(metadata->GetId(), "Fix", "Normal");
  // Any one of three reasons is enough: the point is deleted, another record has superseded this
  // one, or the offset itself is deleted.
  WriteText(element, "Deleted", BoolToText(metadata->IsDeleted() || superseded || offset.IsDeleted()));
  // Worked out once because both branches write it, the laser one inside LaserOffset and the other
  // inside Polar.
  const QString azimuth = DirectionToAzimuthText(offset.m_AngleRight, IsSouthAzimuth());
  // A laser offset is written as measured, with its angle, slope distance and heights; the other
  // kind is reduced to horizontal and vertical distances first.
  if (laser) {
    {
      const Element measured(element.GetFile(), &element, "LaserOffset");
      WriteText(measured, "Azimuth", azimuth);
      WriteDegrees(measured, "VerticalAngle", offset.m_ZenithAngle, kAngleDecimals);
      WriteNumber(measured, "SlopeDistance", offset.m_SlopeDistance, kLengthDecimals);
    }
    WriteText(element, "BasePoint", reference->m_pointName);
    WriteNumber(element, "LaserHeight", offset.m_HeightOfInstrument, kLengthDecimals);
    WriteNumber(element, "LaserTargetHeight", offset.m_HeightOfRod, kLengthDecimals);
    WriteText(element, "MagneticDeclination",
              IsSet(offset.m_MagneticDeclination)
                  ? RadiansToDegreesText(offset.m_MagneticDeclination, kDeclinationDecimals)
                  : "0");
    return true;
  }
  // Both inputs must be set before the sine and cosine are taken; otherwise the kUnset marker
  // would be computed with and come out as a plausible distance.
  const bool measured = IsSet(offset.m_SlopeDistance) && IsSet(offset.m_ZenithAngle);
  // The zenith angle counts from straight up, so the sine gives the horizontal part. A slope
  // distance of 10 at 60 degrees gives 8.6603.
  const double horizontal = measured ? offset.m_SlopeDistance * std::sin(offset.m_ZenithAngle) : kUnset;
  const double heights = OrZero(offset.m_HeightOfInstrument) - OrZero(offset.m_HeightOfRod);
  // The cosine part is the rise from instrument to target, and the height difference carries it
  // over to the ground marks. For 10 at 60 degrees, with an instrument height of 1.5 and a rod of
  // 2.0, this is 5 - 0.5 = 4.5. An unset height counts as zero.
  const double vertical = measured ? offset.m_SlopeDistance * std::cos(offset.m_ZenithAngle) + heights : kUnset;
  {
    const Element polar(element.GetFile(), &element, "Polar");
    WriteText(polar, "Azimuth", azimuth);
    WriteNumber(polar, "HorizontalDistance", horizontal, kLengthDecimals);
    WriteNumber(polar, "VerticalDistance", vertical, kLengthDecimals);
  }
  WriteText(element, "SourcePoint", reference->m_pointName);
  WriteText(element, "AzimuthType", "Grid");
  WriteText(element, "DistanceType", "Ground");
  return true;
}

bool CQwfJobWriter::WriteGnssDistDistOffset(const Element& fieldBook,
                                            const CSurveyFileRecordGpsDistDistOffset& offset) {
  const auto* metadata = Lookup<CSurveyFileRecordPointMetaData>(offset.m_PointMetaData);
  if (!metadata) return ReportRecordError("Failed to get meta data for gps dist-dist offset record", offset);
  const auto* reduction = LookupReduction(*metadata);
  // From here the error is reported against the metadata, since that is the record whose reduction
  // is absent.
  if (!reduction)
    return ReportRecordError("Failed to get reduction for gps dist-dist offset record metadata", *metadata);
  bool superseded = false;
  if (!CheckPointSource(*reduction, offset, *metadata, superseded)) return false;

  const CQwfElement element(*this, fieldBook, "PointRecord", NewId(), TimeText(offset));
  WriteText(element, "Name", metadata->m_pointName);
  if (!WriteCode(element, offset)) return false;
  WriteDescription(element, metadata->m_pointDescription);
  WriteText(element, "Method", PointMethodToText(PointClassification::Construction));
  WriteText(element, "SurveyMethod", "KeyedIn");
  const QString classification = PointClassificationToText(PointClassification::Construction);
  WriteText(element, "Classification", classification);
  StorePointMethod(metadata->GetId(), "KeyedIn", classification);
  // The point also counts as deleted when its reduction takes the horizontal position from another
  // record, so of several records for one point only the one in use stays live.
  WriteText(element, "Deleted",
            BoolToText(metadata->IsDeleted() || offset.IsDeleted() || reduction->m_horizontalSource != offset.GetId()));
  {
    const Element grid(element.GetFile(), &element, "Grid");
    // The coordinates come from the reduction, as the distances of the offset record are not
    // written here.
    WriteNorthEastElevation(grid, reduction->m_currentNorth, reduction->m_currentEast, reduction->m_currentElevation);
  }
  if (!WriteFeatures(element, offset)) return false;
  return WriteNotesOf(element, {metadata, &offset, reduction});
}

}  // namespace converter
