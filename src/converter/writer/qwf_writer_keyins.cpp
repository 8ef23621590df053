/*
 * Writes PointRecord elements for points that were typed in or derived from typed values. The
 * public writers fill a KeyedPoint with the texts and two callbacks that differ per record type,
 * and WriteKeyedPoint runs the shared sequence of lookups, source check, common fields,
 * coordinates, features and notes. The callbacks hold references to the record and are called
 * before the writer returns, so nothing outlives its source. A failure before the element is
 * opened leaves no output, while a later one gives false with part of the point already written.
 */
#include <cmath>
#include <functional>
#include <numbers>

#include "converter/vocabulary/exchange_values.h"
#include "converter/vocabulary/point_vocabulary.h"
#include "converter/writer/qwf_writer.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"

namespace converter {
namespace {

// These two messages are the defaults in KeyedPoint; a writer with its own wording replaces them.
constexpr const char* kKeyinMetadataMissing = "Failed to get meta data for key in record";
constexpr const char* kKeyinReductionMissing = "Failed to get reduction for key in record metadata";
constexpr int kDirectionDecimals = 6;
constexpr int kDistanceDecimals = 4;

/// A direction, counter-clockwise from east, as a clockwise azimuth from grid north or south.
QString DirectionToAzimuthDegrees(double direction, bool southAzimuth, int decimals) {
  // An unset direction becomes an empty text, so the marker value never reaches the arithmetic.
  if (!IsSet(direction)) return {};
  const double turn = 2 * std::numbers::pi;
  // Subtracting from a quarter turn swaps both the zero axis and the sense of rotation; a south
  // azimuth starts half a turn further on. West, a direction of 180 degrees, gives -90 from north
  // and 90 from south.
  double azimuth = std::fmod((southAzimuth ? 1.5 : 0.5) * std::numbers::pi - direction, turn);
  // The remainder from fmod keeps the sign of its input, so a negative azimuth needs one full
  // turn: -90 becomes 270.
  if (azimuth < 0) azimuth += turn;
  return RadiansToDegreesText(azimuth, decimals);
}

}  // namespace

/// One typed-in point: where its coordinates come from, and the texts it is written with.
struct CQwfJobWriter::KeyedPoint {
  // Held by reference, so the record must outlive this object. It also makes the struct impossible
  // to create without a record.
  const Record& record;
  CDbId metadata;
  const char* metadataMissing = kKeyinMetadataMissing;
  const char* reductionMissing = kKeyinReductionMissing;
  QString method;
  QString classification;
  /// Decides Deleted from the records, the point's reduction and whether another record superseded this one.
  std::function<bool(const CSurveyFileRecordPointMetaData&, const CSurveyFileRecordPointReduction&, bool)> deleted;
  /// Writes the coordinates; false when the record holds none that can be written.
  std::function<bool(const Element&, const CSurveyFileRecordPointReduction&)> coordinates;
};

// Both callbacks must be set by the caller, since calling an empty std::function throws.
bool CQwfJobWriter::WriteKeyedPoint(const Element& fieldBook, const KeyedPoint& point) {
  const auto* metadata = Lookup<CSurveyFileRecordPointMetaData>(point.metadata);
  if (!metadata) return ReportRecordError(point.metadataMissing, point.record);
  const auto* reduction = LookupReduction(*metadata);
  if (!reduction) return ReportRecordError(point.reductionMissing, *metadata);
  bool superseded = false;
  // Fills superseded, which the deleted callback receives further down, and stops before the
  // element is opened when the check fails.
  if (!CheckPointSource(*reduction, point.record, *metadata, superseded)) return false;

  const CQwfElement element(*this, fieldBook, "PointRecord", NewId(), TimeText(point.record));
  WriteText(element, "Name", metadata->m_pointName);
  if (!WriteCode(element, point.record)) return false;
  WriteDescription(element, metadata->m_pointDescription);
  WriteText(element, "Method", point.method);
  WriteText(element, "SurveyMethod", "KeyedIn");
  WriteText(element, "Classification", point.classification);
  StorePointMethod(metadata->GetId(), "KeyedIn", point.classification);
  // Each record type has its own rule for deletion, so the decision is left to the callback and
  // given all it may need.
  WriteText(element, "Deleted", BoolToText(point.deleted(*metadata, *reduction, superseded)));
  // The coordinates follow the descriptive fields and precede the features and notes; a false
  // result skips both of these.
  if (!point.coordinates(element, *reduction)) return false;
  if (!WriteFeatures(element, point.record)) return false;
  return WriteNotesOf(element, {metadata, &point.record, reduction});
}

bool CQwfJobWriter::WriteKeyinPointRecord(const Element& fieldBook, const CSurveyFileRecordKeyinPoint& keyin) {
  KeyedPoint point{keyin, keyin.m_metaData};
  point.method = PointMethodToText(keyin.m_classification);
  point.classification = PointClassificationToText(keyin.m_classification);
  // Ignores the superseded argument and compares the horizontal source instead: the point stays
  // live only while its reduction takes the position from this record.
  point.deleted = [&keyin](const auto& metadata, const auto& reduction, bool) {
    return metadata.IsDeleted() || keyin.IsDeleted() || reduction.m_horizontalSource != keyin.GetId();
  };
  point.coordinates = [this, &keyin](const Element& element, const auto&) {
    switch (keyin.m_sourceType) {
      case KeyinSourceType::Grid: {
        // The elevation of a point whose height comes from another record is that record's to give.
        const bool elevationElsewhere = m_tables.m_keyinVerticalSources.Has(keyin.GetId().GetNumber());
        const Element grid(element.GetFile(), &element, "Grid");
        // The three source values change meaning with the type: north, east and elevation here,
        // but latitude, longitude and height in the geodetic case.
        WriteNorthEastElevation(grid, keyin.m_sourceA, keyin.m_sourceB, elevationElsewhere ? kUnset : keyin.m_sourceC);
        return true;
      }
      case KeyinSourceType::Wgs84:
      case KeyinSourceType::LocalGeodetic: {
        const Element geodetic(element.GetFile(), &element,
                               keyin.m_sourceType == KeyinSourceType::Wgs84 ? "WGS84" : "Local");
        WriteLatitudeLongitudeHeight(geodetic, keyin.m_sourceA, keyin.m_sourceB, keyin.m_sourceC);
        return true;
      }
      // The test before WriteKeyedPoint keeps such types out, so the branch only completes the
      // switch.
      default:
        return false;
    }
  };
  // A source type that names no coordinates ends the record before anything is written.
  const bool known = keyin.m_sourceType == KeyinSourceType::Grid || keyin.m_sourceType == KeyinSourceType::Wgs84 ||
                     keyin.m_sourceType == KeyinSourceType::LocalGeodetic;
  // The left side is evaluated first, so an unknown type gives false without a lookup or a
  // reported error.
  return known && WriteKeyedPoint(fieldBook, point);
}

bool CQwfJobWriter::WriteVerticalKeyinPointRecord(const Element& fieldBook,
                                                  const CSurveyFileRecordVerticalKeyinPoint& keyin) {
  KeyedPoint point{keyin, keyin.m_metaData};
  point.method = PointMethodToText(keyin.m_classification);
  point.classification = PointClassificationToText(keyin.m_classification);
  // The record supplies a height and no position, so the horizontal source says nothing about it,
  // and the superseded flag decides instead.
  point.deleted = [](const auto& metadata, const auto&, bool superseded) { return metadata.IsDeleted() || superseded; };
  point.coordinates = [this, &keyin](const Element& element, const auto&) {
    const Element grid(element.GetFile(), &element, "Grid");
    // North and east are passed as unset because the record holds an elevation alone.
    WriteNorthEastElevation(grid, kUnset, kUnset, keyin.m_Elevation);
    return true;
  };
  return WriteKeyedPoint(fieldBook, point);
}

bool CQwfJobWriter::WriteRemoteElevationRecord(const Element& fieldBook,
                                               const CSurveyFileRecordRemoteElevation& remote) {
  KeyedPoint point{remote, remote.m_Metadata};
  // Method and classification are fixed texts here, as no classification is read from the record.
  point.method = "Coordinates";
  point.classification = "Normal";
  point.deleted = [](const auto& metadata, const auto&, bool superseded) { return metadata.IsDeleted() || superseded; };
  point.coordinates = [this, &remote](const Element& element, const auto&) {
    const Element grid(element.GetFile(), &element, "Grid");
    WriteNorthEastElevation(grid, kUnset, kUnset, remote.m_FinalElevation);
    return true;
  };
  return WriteKeyedPoint(fieldBook, point);
}

bool CQwfJobWriter::WritePointInDirectionRecord(const Element& fieldBook,
                                                const CSurveyFileRecordPointInDirection& record) {
  // WriteKeyedPoint looks this up again; checking first means that absent metadata is reported
  // ahead of an absent source point.
  if (!Lookup<CSurveyFileRecordPointMetaData>(record.m_PointMetaData)) {
    return ReportRecordError("Failed to get meta data for point in direction record", record);
  }
  const auto* source = Lookup<CSurveyFileRecordPointMetaData>(record.m_Source);
  if (!source) return ReportRecordError("Failed to get source meta data for point in direction record", record);

  KeyedPoint point{record, record.m_PointMetaData};
  point.metadataMissing = "Failed to get meta data for point in direction record";
  point.reductionMissing = "Failed to get reduction for point in direction record metadata";
  point.method = "BearingAndDistanceFromAPoint";
  point.classification = "Construction";
  point.deleted = [](const auto& metadata, const auto&, bool superseded) { return metadata.IsDeleted() || superseded; };
  // The source pointer is captured by value and the record by reference; both are used before this
  // method returns.
  point.coordinates = [this, &record, source](const Element& element,
                                              const CSurveyFileRecordPointReduction& reduction) {
    {
      const Element grid(element.GetFile(), &element, "Grid");
      // The resulting position comes from the reduction, while Polar below gives the direction and
      // distances it was keyed in with.
      WriteNorthEastElevation(grid, reduction.m_currentNorth, reduction.m_currentEast, reduction.m_currentElevation);
    }
    WriteText(element, "SourcePoint", source->m_pointName);
    {
      const Element polar(element.GetFile(), &element, "Polar");
      // Stored as a direction counter-clockwise from east, like every direction of the job.
      WriteText(polar, "Azimuth", DirectionToAzimuthDegrees(record.m_Azimuth, IsSouthAzimuth(), kDirectionDecimals));
      WriteNumber(polar, "HorizontalDistance", record.m_Hd, kDistanceDecimals);
      // Goes out as a vertical distance, although the field name also mentions an elevation.
      WriteNumber(polar, "VerticalDistance", record.m_VdElevation, kDistanceDecimals);
    }
    WriteText(element, "AzimuthType", "Grid");
    WriteText(element, "DistanceType", "Grid");
    return true;
  };
  return WriteKeyedPoint(fieldBook, point);
}

}  // namespace converter
