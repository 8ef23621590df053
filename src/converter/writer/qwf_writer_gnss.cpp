/*
 * Writes satellite observations to the field book together with the equipment they depend on. A
 * point names its antenna by id and its base by name, so each observation first makes sure that
 * its base and rover antenna are written, then writes the point. Tables in m_tables remember which
 * receivers, antennas and bases have gone out and under which id, so that later observations reuse
 * them. Ids are handed out in writing order: the coming id is read just before the record that
 * will take it. In this code an id of 0 stands for not written.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "converter/vocabulary/exchange_values.h"
#include "converter/vocabulary/point_vocabulary.h"
#include "converter/writer/qwf_writer.h"
#include "converter/writer/writer_values.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/point_records.h"

namespace converter {
namespace {

constexpr int kHeightDecimals = 4;
// Used for precisions and vector components, which carry far more digits than the heights.
constexpr int kGnssDecimals = 11;
constexpr double kSameOffset = 1e-12;

/// Antennas of the receiver library's table that stand for an external antenna of no known make.
constexpr std::array<std::uint32_t, 13> kExternalAntennas{58, 59, 60, 142, 144, 154, 155, 156, 157, 180, 216, 393, 411};

bool IsExternalAntenna(const CSurveyFileRecordGpsAntenna& antenna) {
  return std::ranges::find(kExternalAntennas, antenna.m_IniIndex) != kExternalAntennas.end();
}

// Gives the height of the phase centre. A slant measurement is the long side of a right triangle
// whose base is the slant radius: 1.3 measured with a radius of 0.5 gives 1.2 upright, and an
// offset of 0.06 makes it 1.26. With no slant radius the measurement is already upright, so the
// result is 1.3 + 0.06 = 1.36.
double ReducedHeight(const CSurveyFileRecordGpsAntenna& antenna) {
  if (!IsSet(antenna.m_Measured) || !IsSet(antenna.m_PhaseCenterOffset)) return kUnset;
  if (!IsSet(antenna.m_SlantRadius)) return antenna.m_Measured + antenna.m_PhaseCenterOffset;
  return std::sqrt(antenna.m_Measured * antenna.m_Measured - antenna.m_SlantRadius * antenna.m_SlantRadius) +
         antenna.m_PhaseCenterOffset;
}

bool OffsetsDiffer(double first, double second) {
  return std::abs(first - second) >= kSameOffset;
}

// Decides two things below: whether a position is written as WGS84 or ECEF, and whether one
// without a rover antenna is written at all.
bool IsAutonomous(const GnssObservationRecord& observation) {
  return observation.m_SurveyMethod == GnssSurveyMethod::Autonomous ||
         observation.m_SurveyMethod == GnssSurveyMethod::AutonomousBase;
}

}  // namespace

// Writes the equipment record, or finds one to share, and then the antenna record that refers to
// it. The id of the antenna record is returned through antennaId and also kept in the table, which
// is how WriteGnssBase and EnsureRoverAntenna avoid writing the same antenna twice.
bool CQwfJobWriter::WriteAntennaRecord(const Element& fieldBook, const CSurveyFileRecordGpsAntenna& antenna,
                                       std::uint32_t& antennaId) {
  std::uint32_t equipmentId = 0;
  // Antennas of one receiver that agree in all but their height share the receiver's equipment record.
  if (!antenna.m_GpsInstrument.IsNone() && antenna.m_MeasureType == AntennaMeasureType::Raw) {
    // The entry holds the antenna last written with this receiver, not every earlier one. With
    // antennas A, B and A again, B replaces A in the entry, so the second A differs from it and
    // gets a new equipment record.
    const GnssEquipmentEntry* entry = m_tables.m_gnssEquipmentByInstrument.Find(antenna.m_GpsInstrument.GetNumber());
    if (entry && !AntennaDiffers(entry->m_antennaRecord, antenna)) {
      equipmentId = entry->m_equipmentId;
    } else if (!WriteReceiverEquipment(fieldBook, antenna, equipmentId)) {
      return false;
    }
  } else {
    // Reached without a receiver, or when the height is not a raw measurement. The equipment is
    // then described by the antenna alone and is not shared with an earlier record.
    WriteAntennaOnlyEquipment(fieldBook, antenna, equipmentId);
  }

  // Must be read after the equipment is dealt with, since writing that may use up an id. If the
  // coming id was 12 and an equipment record is written, that record is 12 and the antenna 13.
  antennaId = ComingId();
  m_tables.m_equipmentIds.Insert(antenna.GetId().GetNumber(), antennaId);
  const CQwfElement element(*this, fieldBook, "AntennaRecord", NewId(), TimeText(antenna));
  const double reduced = ReducedHeight(antenna);
  // For antennas with index 0 or on the external list, the reduced height also goes out as the
  // measured one. With the measurement of 1.3 and reduction of 1.26, such an antenna shows 1.26
  // twice, while another shows 1.3 and 1.26.
  const bool reduceMeasured = antenna.m_IniIndex == 0 || IsExternalAntenna(antenna);
  WriteNumber(element, "MeasuredHeight", reduceMeasured ? reduced : antenna.m_Measured, kHeightDecimals);
  WriteText(element, "MeasurementType", AntennaMeasurementTypeText(antenna));
  WriteText(element, "GPSEquipmentID", equipmentId != 0 ? FormatExchangeId(equipmentId) : QString());
  WriteNumber(element, "ReducedHeight", reduced, kHeightDecimals);
  return WriteNotesOf(element, {&antenna});
}

// Describes the receiver together with the antenna that is on it. Returns false if the receiver's
// record cannot be found, before an id is read or the table is changed.
bool CQwfJobWriter::WriteReceiverEquipment(const Element& fieldBook, const CSurveyFileRecordGpsAntenna& antenna,
                                           std::uint32_t& equipmentId) {
  const auto* receiver = Lookup<CSurveyFileRecordGpsInstrument>(antenna.m_GpsInstrument);
  if (!receiver) return false;
  equipmentId = ComingId();
  // Replaces the entry instead of adding to it, so that the next antenna of this receiver is
  // compared with this one.
  m_tables.m_gnssEquipmentByInstrument.Replace(antenna.m_GpsInstrument.GetNumber(),
                                               {antenna.GetId().GetNumber(), equipmentId});
  const CQwfElement element(*this, fieldBook, "GPSEquipmentRecord", NewId(), TimeText(*receiver));
  WriteText(element, "ReceiverType", receiver->m_Model);
  WriteText(element, "ReceiverSerialNumber", receiver->m_SerialNumber);
  WriteText(element, "ReceiverFirmwareVersion", receiver->m_Firmware);
  WriteEquipmentAntenna(element, antenna);
  return WriteNotesOf(element, {receiver});
}

// Looks up no receiver and so has no failure to report. The receiver's type and serial number stay
// empty and its firmware reads 0, which keeps the elements the same as in a record with a
// receiver.
void CQwfJobWriter::WriteAntennaOnlyEquipment(const Element& fieldBook, const CSurveyFileRecordGpsAntenna& antenna,
                                              std::uint32_t& equipmentId) {
  equipmentId = ComingId();
  m_tables.m_gnssEquipmentByInstrument.Replace(antenna.m_GpsInstrument.GetNumber(),
                                               {antenna.GetId().GetNumber(), equipmentId});
  const CQwfElement element(*this, fieldBook, "GPSEquipmentRecord", NewId(), TimeText(antenna));
  WriteText(element, "ReceiverType", {});
  WriteText(element, "ReceiverSerialNumber", {});
  WriteText(element, "ReceiverFirmwareVersion", "0");
  WriteEquipmentAntenna(element, antenna);
}

// An external antenna is written under a general name with number and method 0, whatever its own
// record says. Index 0 also forces the method to 0 but keeps the antenna's own type name.
void CQwfJobWriter::WriteEquipmentAntenna(const Element& equipment, const CSurveyFileRecordGpsAntenna& antenna) {
  const bool external = IsExternalAntenna(antenna);
  WriteText(equipment, "AntennaType", external ? "Unknown External" : antenna.m_IniType);
  WriteText(equipment, "AntennaSerialNumber", antenna.m_SerialNumber);
  WriteText(equipment, "AntennaNumber", external ? "0" : QString::number(antenna.m_IniIndex));
  WriteText(equipment, "AntennaMeasurementMethod", {});
  WriteText(equipment, "AntennaMethod",
            external || antenna.m_IniIndex == 0 ? "0" : FormatInteger(antenna.m_MeasureMethod));
  WriteText(equipment, "AntennaTapeAdjustment", "0.000000");
  // An unset radius is written as 0 here, although AntennaDiffers tells an unset radius from one
  // of 0.
  WriteNumber(equipment, "AntennaHorizontalOffset", OrZero(antenna.m_SlantRadius), kHeightDecimals);
  WriteNumber(equipment, "AntennaVerticalOffset", OrZero(antenna.m_PhaseCenterOffset), kHeightDecimals);
}

// Compares everything that goes into the equipment record's antenna part. The measured height is
// left out on purpose of sharing: it belongs to the antenna record, so a change of height alone
// does not call for new equipment.
bool CQwfJobWriter::AntennaDiffers(std::uint32_t previousAntenna, const CSurveyFileRecordGpsAntenna& antenna) const {
  const auto* previous = Lookup<CSurveyFileRecordGpsAntenna>(CDbId(previousAntenna));
  // With nothing to compare against, the antenna counts as different, which leads to a new record
  // rather than a wrong share.
  if (!previous) return true;
  if (previous->m_IniType != antenna.m_IniType || previous->m_IniIndex != antenna.m_IniIndex ||
      previous->m_SerialNumber != antenna.m_SerialNumber || previous->m_MeasureMethod != antenna.m_MeasureMethod ||
      OffsetsDiffer(previous->m_PhaseCenterOffset, antenna.m_PhaseCenterOffset)) {
    return true;
  }
  // One radius set and the other not is a difference in itself. Past this test both are set or
  // both unset, so the last line compares numbers only when there are two.
  if (IsSet(previous->m_SlantRadius) != IsSet(antenna.m_SlantRadius)) return true;
  return IsSet(antenna.m_SlantRadius) && OffsetsDiffer(previous->m_SlantRadius, antenna.m_SlantRadius);
}

// A base that does not use the service gives true with nothing written; a null base gives false.
bool CQwfJobWriter::WriteNtripDataSource(const Element& fieldBook, const CSurveyFileRecordGpsBase* base) {
  if (!base) return false;
  if (!base->m_BaseFlags.testFlag(GpsBaseFlag::NtripService)) return true;
  const CQwfElement element(*this, fieldBook, "NTRIPDataSourceRecord", NewId(), TimeText(*base));
  WriteText(element, "MountPoint", base->m_NtripMountPoint);
  WriteText(element, "DataFormat", base->m_Corrections);
  WriteText(element, "Solution", base->m_BaseFlags.testFlag(GpsBaseFlag::NetworkSolution) ? "Network" : "Single base");
  WriteText(element, "IPAdress", base->m_IpAddress);
  // The marker for no port becomes an empty text, so that its number is not read as a port.
  WriteText(element, "IPPort",
            base->m_IpPort == CSurveyFileRecordGpsBase::kNoPort ? QString() : FormatInteger(base->m_IpPort));
  return true;
}

// Writes what a base needs in order of dependence: its antenna, its data source, where needed its
// point, and last the ReferenceRecord that names the point and the antenna's id. The antenna,
// point and reduction lookups each report their own failure.
bool CQwfJobWriter::WriteGnssBase(const Element& fieldBook, const CSurveyFileRecordGpsBase& base,
                                  std::uint32_t& baseId) {
  const auto* antenna = Lookup<CSurveyFileRecordGpsAntenna>(base.m_BaseAntenna);
  if (!antenna) return ReportRecordError("Unable to find antenna record for GPS Base", base);
  // An antenna already written, by a rover for example, is reused. The value 0 leads to writing it
  // now, which fills in the id.
  std::uint32_t antennaId = m_tables.m_equipmentIds.Get(antenna->GetId().GetNumber()).value_or(0);
  if (antennaId == 0 && !WriteAntennaRecord(fieldBook, *antenna, antennaId)) return false;
  const auto* point = Lookup<CSurveyFileRecordPointMetaData>(base.m_BasePoint);
  if (!point) return ReportRecordError("Unable to find gps base point meta data", base);
  const auto* reduction = LookupReduction(*point);
  if (!reduction) return ReportRecordError("Unable to find reduction for gps point.", *point);
  // False only where the record has none of these values; a lost line fails the export at its end.
  (void)WriteNtripDataSource(fieldBook, &base);

  // Only a point whose reduction is not flagged as geodetic in source gets this extra record,
  // which states the base's position as latitude, longitude and height.
  if (!reduction->m_pointFlags.testFlag(PointFlag::GeodeticSource)) {
    const CQwfElement element(*this, fieldBook, "PointRecord", NewId(), TimeText(base));
    WriteText(element, "Name", point->m_pointName);
    WriteText(element, "Code", {});
    WriteDescription(element, point->m_pointDescription);
    WriteText(element, "Method", "FromBase");
    WriteText(element, "SurveyMethod", "Fix");
    WriteText(element, "Classification", "Check");
    WriteText(element, "Deleted", "false");
    const Element wgs84(element.GetFile(), &element, "WGS84");
    WriteLatitudeLongitudeHeight(wgs84, reduction->m_currentLatitude, reduction->m_currentLongitude,
                                 reduction->m_currentHeight);
  }

  // Read only now, because the antenna and point records above may each have used up ids. The
  // table entry then lets EnsureBase find this base for later observations.
  baseId = ComingId();
  m_tables.m_gnssBaseIds.Insert(base.GetId().GetNumber(), baseId);
  const CQwfElement element(*this, fieldBook, "ReferenceRecord", NewId(), TimeText(*point));
  WriteText(element, "PointName", point->m_pointName);
  WriteExchangeId(element, "AntennaID", antennaId);
  return true;
}

// Leaves baseId and basePoint untouched when the observation has no base, so callers must set them
// to 0 and null beforehand. That case is a success, not an error.
bool CQwfJobWriter::EnsureBase(const Element& fieldBook, const CSurveyFileRecordGpsObservation& observation,
                               std::uint32_t& baseId, const CSurveyFileRecordPointMetaData*& basePoint) {
  if (observation.m_GpsBase.IsNone()) return true;
  const auto* base = Lookup<CSurveyFileRecordGpsBase>(observation.m_GpsBase);
  if (!base) return ReportRecordError("Unable to find base record for GPS observation", observation);
  // Resolved even if the base is already written, because the caller needs the point's name for
  // every observation and not just the first.
  basePoint = Lookup<CSurveyFileRecordPointMetaData>(base->m_BasePoint);
  if (!basePoint) return ReportRecordError("Unable to find base point record for GPS observation", *base);
  if (const std::uint32_t written = m_tables.m_gnssBaseIds.Get(base->GetId().GetNumber()).value_or(0); written != 0) {
    baseId = written;
    return true;
  }
  return WriteGnssBase(fieldBook, *base, baseId);
}

// Like EnsureBase, succeeds with the id unchanged when the observation names no antenna; the point
// is then written without an AntennaID.
bool CQwfJobWriter::EnsureRoverAntenna(const Element& fieldBook, const GnssObservationRecord& observation,
                                       std::uint32_t& antennaId) {
  if (observation.m_RoverAntenna.IsNone()) return true;
  const auto* antenna = Lookup<CSurveyFileRecordGpsAntenna>(observation.m_RoverAntenna);
  if (!antenna) return ReportRecordError("Unable to find antenna record for GPS Observation Coordinates", observation);
  if (const std::uint32_t written = m_tables.m_equipmentIds.Get(antenna->GetId().GetNumber()).value_or(0);
      written != 0) {
    antennaId = written;
    return true;
  }
  return WriteAntennaRecord(fieldBook, *antenna, antennaId);
}

bool CQwfJobWriter::EnsureBaseAndAntenna(const Element& fieldBook, const CSurveyFileRecordGpsObservation& observation,
                                         std::uint32_t& antennaId, std::uint32_t& baseId) {
  const CSurveyFileRecordPointMetaData* basePoint = nullptr;
  // The base goes first, and a failure there skips the rover antenna. The base point is dropped,
  // as this form gives back only the two ids.
  return EnsureBase(fieldBook, observation, baseId, basePoint) && EnsureRoverAntenna(fieldBook, observation, antennaId);
}

void CQwfJobWriter::WriteGnssMethods(const Element& point, const GnssObservationRecord& observation,
                                     const CSurveyFileRecordPointMetaData* metadata) {
  const QString solution = GnssSolutionToText(observation.m_SurveyMethod);
  const QString classification = GnssClassificationToText(observation.m_Classification);
  WriteText(point, "Method", GnssObservationKindToText(observation.m_SurveyMethod));
  WriteText(point, "SurveyMethod", solution);
  WriteText(point, "Classification", classification);
  // Keeps the same two texts that were just written, under the point's id. Without metadata there
  // is no id to keep them under.
  if (metadata) StorePointMethod(metadata->GetId(), solution, classification);
}

void CQwfJobWriter::WritePrecision(const Element& point, const GnssObservationRecord& observation) {
  const Element precision(point.GetFile(), &point, "Precision");
  WriteNumber(precision, "Horizontal", observation.m_HorizontalPrecision, kGnssDecimals);
  WriteNumber(precision, "Vertical", observation.m_VerticalPrecision, kGnssDecimals);
}

// Both forms start from the same latitude, longitude and height; the flag chooses whether they are
// written as they are or turned into earth-centred coordinates.
void CQwfJobWriter::WriteGnssPosition(const Element& point,
                                      const CSurveyFileRecordGpsObservationCoordinate& observation, bool geodetic) {
  const Element element(point.GetFile(), &point, geodetic ? "WGS84" : "ECEF");
  if (geodetic) {
    WriteLatitudeLongitudeHeight(element, observation.m_Latitude, observation.m_Longitude, observation.m_Height);
  } else {
    WriteEarthCentredXyz(element, observation.m_Latitude, observation.m_Longitude, observation.m_Height);
  }
}

void CQwfJobWriter::WriteGnssVector(const Element& point, const CSurveyFileRecordGpsObservation& observation) {
  const Element deltas(point.GetFile(), &point, "ECEFDeltas");
  WriteNumber(deltas, "DeltaX", observation.m_DeltaX, kGnssDecimals);
  WriteNumber(deltas, "DeltaY", observation.m_DeltaY, kGnssDecimals);
  WriteNumber(deltas, "DeltaZ", observation.m_DeltaZ, kGnssDecimals);
}

void CQwfJobWriter::WriteTilt(const Element& point, const GnssObservationRecord& observation) {
  // Both tilts are needed, as one alone does not give an attitude. The Y tilt is passed ahead of
  // the X tilt, and the third value stays unset.
  if (IsSet(observation.m_LevelTiltX) && IsSet(observation.m_LevelTiltY)) {
    WriteAttitude(point, observation.m_LevelTiltY, observation.m_LevelTiltX, kUnset, "Local");
  }
}

// Writes the point for both kinds of observation, vector and coordinate. Lookups and the source
// check come before the record is opened, so a failure among them leaves no partial point. The
// antenna must already be written, since only its id is passed in.
bool CQwfJobWriter::WriteGnssPointRecord(const Element& fieldBook, const GnssObservationRecord& observation,
                                         std::uint32_t antennaId, const QString& baseName) {
  const auto* metadata = Lookup<CSurveyFileRecordPointMetaData>(observation.m_PointMetaData);
  if (!metadata) return ReportRecordError("Unable to find gps observation coordinate point meta data", observation);
  const auto* reduction = LookupReduction(*metadata);
  if (!reduction) return ReportRecordError("No point reduction for GPS observation", observation);
  bool superseded = false;
  if (!CheckPointSource(*reduction, observation, *metadata, superseded)) return false;

  const CQwfElement element(*this, fieldBook, "PointRecord", NewId(), TimeText(observation));
  WriteText(element, "Name", metadata->m_pointName);
  if (!WriteCode(element, observation)) return false;
  WriteDescription(element, metadata->m_pointDescription);
  WriteGnssMethods(element, observation, metadata);
  // One reason is enough: a deleted point, an observation that CheckPointSource found superseded,
  // or a deleted observation. The record is still written and merely marked.
  WriteText(element, "Deleted", BoolToText(metadata->IsDeleted() || superseded || observation.IsDeleted()));
  // Tells the two kinds apart. Whatever is not a vector is cast to a coordinate record below
  // without a further check, which holds because the two callers here pass just these kinds; a new
  // caller with a third kind would break it.
  const auto* vector = RecordCast<CSurveyFileRecordGpsObservation>(&observation);
  if (vector) {
    WriteGnssVector(element, *vector);
  } else {
    // An autonomous position stays geodetic; any other solution is written as a position in space.
    WriteGnssPosition(element, static_cast<const CSurveyFileRecordGpsObservationCoordinate&>(observation),
                      IsAutonomous(observation));
  }
  WritePrecision(element, observation);
  // A block whose values are missing is left out; the point is written all the same.
  if (vector || IsSet(observation.m_MaximumPdop)) (void)WriteQualityControl1(element, observation);
  // The second block takes values that only a vector record is asked for, whereas the first is
  // also tried for a coordinate that has a maximum PDOP.
  if (vector) (void)WriteQualityControl2(element, *vector);
  // An id of 0 means the observation named no antenna, so the reference is left out rather than
  // pointing at nothing.
  if (antennaId != 0) WriteExchangeId(element, "AntennaID", antennaId);
  if (vector && !vector->m_GpsBase.IsNone()) WriteText(element, "RTK_Base", baseName);
  WriteTilt(element, observation);
  if (!WriteFeatures(element, observation)) return false;
  return WriteNotesOf(element, {&observation});
}

bool CQwfJobWriter::WriteGnssObservationCoordinate(const Element& fieldBook,
                                                   const CSurveyFileRecordGpsObservationCoordinate& observation) {
  // A position that is not autonomous and names no rover antenna is passed over. This returns
  // true, so the export goes on without a point for it.
  if (observation.m_RoverAntenna.IsNone() && !IsAutonomous(observation)) return true;
  std::uint32_t antennaId = 0;
  return EnsureRoverAntenna(fieldBook, observation, antennaId) &&
         WriteGnssPointRecord(fieldBook, observation, antennaId, {});
}

bool CQwfJobWriter::WriteGnssObservation(const Element& fieldBook, const CSurveyFileRecordGpsObservation& observation) {
  std::uint32_t baseId = 0;
  std::uint32_t antennaId = 0;
  const CSurveyFileRecordPointMetaData* basePoint = nullptr;
  // The base and then the rover antenna go out ahead of the point that refers to them. If both use
  // the same antenna, the base writes it and the rover finds its id in the table.
  if (!EnsureBase(fieldBook, observation, baseId, basePoint)) return false;
  if (!EnsureRoverAntenna(fieldBook, observation, antennaId)) return false;
  // The point refers to its base by name, not by baseId, which is needed here only to satisfy
  // EnsureBase. Without a base the name is empty and the RTK_Base element is left out.
  return WriteGnssPointRecord(fieldBook, observation, antennaId, basePoint ? basePoint->m_pointName : QString());
}

}  // namespace converter
