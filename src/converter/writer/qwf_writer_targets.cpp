/*
 * Writes the targets that observations were measured to, and decides which station, target and
 * point records an observation still needs. EnsureTarget finds an observation's target and writes
 * it once per kind, with one id table for plain targets and one each for horizontal and vertical
 * offsets. WriteStationForObservation does the same for setups by running the station, backsight
 * and bearing steps. CheckHorizontalSource compares an observation with the point's reduction to
 * see whether it gives the point its position. The id tables in m_tables are the shared state: an
 * entry there means that the record need not be written again.
 */
#include "converter/vocabulary/exchange_values.h"
#include "converter/vocabulary/point_vocabulary.h"
#include "converter/writer/qwf_writer.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"

namespace converter {
namespace {

constexpr int kHeightDecimals = 4;
constexpr int kTiltDecimals = 14;
constexpr const char* kNoTargetRecord = "No target record for observation";

/// The target that a record of one of the observing kinds was measured to; none for other kinds.
std::optional<CDbId> TargetOf(const CSurveyFileRecord& record) {
  // A matching record returns its id as stored, even if that id is none. An empty optional
  // therefore means only that the record is of another kind.
  if (const auto* shot = RecordCast<CSurveyFileRecordConventionalObservation>(&record)) return shot->m_targetRecord;
  if (const auto* shot = RecordCast<CSurveyFileRecordRepetitionObservation>(&record)) return shot->m_targetRecord;
  if (const auto* shot = RecordCast<CSurveyFileRecordLevelingObservation>(&record)) return shot->m_Target;
  if (const auto* setup = RecordCast<CSurveyFileRecordStationSetup>(&record)) return setup->m_FixedTargetId;
  if (const auto* offset = RecordCast<ConventionalOffsetRecord>(&record)) return offset->m_TargetRecord;
  return std::nullopt;
}

// A record outside these three kinds gives an empty optional, which WriteStationForObservation
// reports as an error.
std::optional<CDbId> SetupOf(const CSurveyFileRecord& record) {
  if (const auto* shot = RecordCast<CSurveyFileRecordConventionalObservation>(&record)) return shot->m_setupRecord;
  if (const auto* offset = RecordCast<ConventionalOffsetRecord>(&record)) return offset->m_Setup;
  if (const auto* prisms = RecordCast<CSurveyFileRecordConventionalDualPrismOffset>(&record)) return prisms->m_setup;
  return std::nullopt;
}

}  // namespace

// May be called for each observation: a target already in the table for its kind is not written
// again. True means that the plain target has an entry, or that its record was written just now.
bool CQwfJobWriter::EnsureTarget(const Element& fieldBook, const Record& record) {
  const std::optional<CDbId> targetId = TargetOf(record);
  if (!targetId) return ReportRecordError("Wrong record type in write target", record);
  const auto* target = Lookup<CSurveyFileRecordConventionalTarget>(*targetId);
  if (!target) return ReportRecordError(kNoTargetRecord, record);
  const std::uint32_t number = target->GetId().GetNumber();

  // An offset's point is seen through a target of its own, written before the plain one.
  if (RecordCast<CSurveyFileRecordConventionalOffsetDist>(&record)) {
    // The table is asked first, so the write runs only when there is no entry. Of two distance
    // offsets to target 12, the first writes an offset target and, if still missing, the plain
    // one; the second writes neither.
    if (!m_tables.m_horizontalOffsetTargetIds.Has(number) && !WriteHorizontalOffsetTarget(fieldBook, *target)) {
      return ReportRecordError("Unable to add target for horizontal offset", record);
    }
  } else if (const auto* angle = RecordCast<CSurveyFileRecordConventionalOffsetAngle>(&record)) {
    // Only an angle offset with a zenith angle alone gets the vertical kind. One with both angles
    // or with neither is reported and then goes on as horizontal.
    if (IsVerticalAngleOffset(*angle)) {
      if (!m_tables.m_verticalOffsetTargetIds.Has(number) && !WriteVerticalOffsetTarget(fieldBook, *target)) {
        return ReportRecordError("Unable to add target for vertical offset", record);
      }
    } else if (!m_tables.m_horizontalOffsetTargetIds.Has(number) && !WriteHorizontalOffsetTarget(fieldBook, *target)) {
      return ReportRecordError("Unable to add target for horizontal offset", record);
    }
  }
  // Offsets reach this line too, so their plain target is also written. WriteBackBearing and
  // others can then rely on m_equipmentIds after a successful call.
  return m_tables.m_equipmentIds.Has(number) || WriteTargetRecord(fieldBook, *target);
}

// This and the next two methods differ only in the kind they pass on, which selects the id table
// and the values that are written.
bool CQwfJobWriter::WriteTargetRecord(const Element& fieldBook, const CSurveyFileRecordConventionalTarget& target) {
  return WriteTargetOfKind(fieldBook, target, TargetKind::Plain);
}

bool CQwfJobWriter::WriteHorizontalOffsetTarget(const Element& fieldBook,
                                                const CSurveyFileRecordConventionalTarget& target) {
  return WriteTargetOfKind(fieldBook, target, TargetKind::HorizontalOffset);
}

bool CQwfJobWriter::WriteVerticalOffsetTarget(const Element& fieldBook,
                                              const CSurveyFileRecordConventionalTarget& target) {
  return WriteTargetOfKind(fieldBook, target, TargetKind::VerticalOffset);
}

// The three kinds share one record layout. A horizontal offset keeps the target's height but not
// its prism, a vertical offset keeps neither, and a plain target keeps both.
bool CQwfJobWriter::WriteTargetOfKind(const Element& fieldBook, const CSurveyFileRecordConventionalTarget& target,
                                      TargetKind kind) {
  // A target that the writer made itself has no number, and so no entry.
  if (const std::uint32_t number = target.GetId().GetNumber(); number != 0) {
    WriterTable<std::uint32_t>& table = kind == TargetKind::Plain              ? m_tables.m_equipmentIds
                                        : kind == TargetKind::HorizontalOffset ? m_tables.m_horizontalOffsetTargetIds
                                                                               : m_tables.m_verticalOffsetTargetIds;
    // Stored before the element below takes the id. After NewId, ComingId would no longer give the
    // id of this record.
    table.Insert(number, ComingId());
  }
  const CQwfElement element(*this, fieldBook, "TargetRecord", NewId(), TimeText(target));
  const bool plain = kind == TargetKind::Plain;
  // The stored prism describes the plain target only, so both offset kinds get an unknown type and
  // a constant of zero.
  WriteText(element, "PrismType", plain ? PrismTypeToText(target.m_prismType, target.m_targetType) : "UnknownPrism");
  WriteNumber(element, "PrismConstant", plain ? target.m_prismConstant : 0.0, kHeightDecimals);
  if (kind == TargetKind::VerticalOffset) {
    // The offset is read to the point itself, which has no height above it.
    WriteText(element, "TargetHeight", "0");
    const Element raw(element.GetFile(), &element, "RawTargetHeight");
    // Zeros are passed, not unset values, so the raw height agrees with the written height of
    // zero. The measure mark is still the target's own.
    WriteAntennaHeight(raw, static_cast<std::int32_t>(target.m_measureMark), 0, 0, 0);
  } else {
    WriteNumber(element, "TargetHeight", TargetHeight(target), kHeightDecimals);
    const Element raw(element.GetFile(), &element, "RawTargetHeight");
    // The raw height is the rod plus the entered vertical offset: 1.80 and 0.05 give 1.85. If
    // either is unset the sum would mean nothing, so the whole raw height counts as unset.
    const double rod = IsSet(target.m_userHeightOfRod) && IsSet(target.m_userEnteredVerticalOffset)
                           ? target.m_userHeightOfRod + target.m_userEnteredVerticalOffset
                           : kUnset;
    WriteAntennaHeight(raw, static_cast<std::int32_t>(target.m_measureMark), rod, target.m_slantRadius,
                       target.m_slantVerticalOffset);
  }
  return WriteNotesOf(element, {&target});
}

// Exactly one of the two angles is expected. Both or neither is reported but does not stop the
// export; the result is then false, so the caller treats the offset as horizontal.
bool CQwfJobWriter::IsVerticalAngleOffset(const CSurveyFileRecordConventionalOffsetAngle& offset) {
  const bool zenith = IsSet(offset.m_OffsetZenithAngle);
  const bool horizontal = IsSet(offset.m_OffsetHorizAngle);
  if (zenith && horizontal) {
    ReportRecordError("Angle offset contains values for both vertical and horizontal offsets", offset);
  } else if (!zenith && !horizontal) {
    ReportRecordError("Angle offset contains no values for vertical or horizontal offsets", offset);
  }
  return zenith && !horizontal;
}

// Replace lets the latest method for a point win over one stored before.
void CQwfJobWriter::StorePointMethod(const CDbId& metadata, const QString& surveyMethod,
                                     const QString& classification) {
  m_tables.m_pointMethodsByMetadata.Replace(metadata.GetNumber(), {surveyMethod, classification});
}

// The horizontal source decides. With horizontal source 40 and vertical source 41, record 40
// passes and 41 does not; 41 passes only if there is no horizontal source.
bool PlacesThePointAlone(const jobfile::CSurveyFileRecordPointReduction& reduction,
                         const jobfile::CSurveyFileRecord& record) {
  return reduction.m_horizontalSource == record.GetId() ||
         (reduction.m_horizontalSource.IsNone() && reduction.m_verticalSource == record.GetId());
}

// The result tells whether the check could be made, not whether the point is superseded. When the
// observation itself places the point, superseded is left as the caller set it, so the caller must
// give it a value first.
bool CQwfJobWriter::CheckHorizontalSource(const CSurveyFileRecordPointReduction& reduction, const Record& observation,
                                          const CSurveyFileRecordPointMetaData& metadata, bool& superseded) {
  if (PlacesThePointAlone(reduction, observation)) {
    // The caller opens its PointRecord next, so that record will carry the point's position.
    m_tables.m_recordExchangeIds.Replace(metadata.GetId().GetNumber(), ComingId());
    return true;
  }
  superseded = false;
  // Without a horizontal source nothing can replace the observation, and there is no record to
  // look up.
  if (reduction.m_horizontalSource.IsNone()) return true;
  const Record* source = Lookup(reduction.m_horizontalSource);
  if (!source) return ReportRecordError("Failed to find horizontal source for point reduction", reduction);
  const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(source);
  // Only a keyed-in point from a network adjustment supersedes the observation. Any other source,
  // such as another shot, leaves superseded false.
  superseded = keyin && keyin->m_classification == PointClassification::NetworkAdjusted;
  return true;
}

// Does the same check and also reports the reduction as failed when the check could not be made.
bool CQwfJobWriter::CheckPointSource(const CSurveyFileRecordPointReduction& reduction, const Record& observation,
                                     const CSurveyFileRecordPointMetaData& metadata, bool& superseded) {
  return CheckHorizontalSource(reduction, observation, metadata, superseded) || ReportRecordFailed(reduction);
}

// The angles go one level deeper than the azimuth type, in an Attitude group of their own.
void CQwfJobWriter::WriteAttitude(const Element& parent, double pitch, double roll, double yaw,
                                  const QString& azimuthType) {
  const Element orientation(parent.GetFile(), &parent, "DeviceAxisOrientation");
  WriteText(orientation, "AzimuthType", azimuthType);
  const Element attitude(orientation.GetFile(), &orientation, "Attitude");
  WriteNumber(attitude, "Pitch", pitch, kTiltDecimals);
  WriteNumber(attitude, "Roll", roll, kTiltDecimals);
  WriteNumber(attitude, "Yaw", yaw, kTiltDecimals);
}

// Call this before writing an observation, so that the station and bearing ids it refers to exist.
bool CQwfJobWriter::WriteStationForObservation(const Element& fieldBook, const Record& observation) {
  const std::optional<CDbId> setupId = SetupOf(observation);
  if (!setupId) return ReportRecordError("Wrong record type in write target", observation);
  const auto* setup = Lookup<CSurveyFileRecordStationSetup>(*setupId);
  if (!setup) return false;
  // A mean of both ends has no curvature and refraction, so its station is written again without them.
  const auto* shot = RecordCast<CSurveyFileRecordConventionalObservation>(&observation);
  const bool correctionsOff = shot && shot->m_classification == ObservationClassification::MeanOfTwoEnds;
  const bool written = m_tables.m_stationEntries.Has(setup->GetId().GetNumber());
  // A written setup is reused unless a mean of both ends meets a setup with curvature switched on.
  // If the setup has curvature off, the mean uses the station already there.
  if (written && !(correctionsOff && setup->m_setupFlags.testFlag(SetupFlag::EarthCurvature))) return true;
  std::uint32_t stationId = 0;
  // Each step needs what the one before it stored, and && stops at the first failure. Passing
  // false for resection makes WriteStationRecord store an entry on both paths, which the other two
  // steps look up.
  return WriteStationRecord(fieldBook, *setup, stationId, false, correctionsOff) &&
         WriteBacksightPoint(fieldBook, *setup) && WriteBackBearing(fieldBook, *setup);
}

void CQwfJobWriter::WriteDefaultTarget(const Element& fieldBook) {
  // The pointer owns the target and also marks it as written, so later calls leave
  // m_defaultTargetId as it is.
  if (m_defaultTarget) return;
  m_defaultTarget = std::make_unique<CSurveyFileRecordConventionalTarget>();
  m_defaultTarget->m_prismConstant = 0.0;
  m_defaultTarget->m_measureMark = HeightMethod::TrueHeight;
  // Read before the record is written, since writing takes the id. This member is the only place
  // that keeps it, because a target without a number gets no table entry.
  m_defaultTargetId = ComingId();
  // False only where the record has none of these values; a lost line fails the export at its end.
  (void)WriteTargetRecord(fieldBook, *m_defaultTarget);
}

}  // namespace converter
