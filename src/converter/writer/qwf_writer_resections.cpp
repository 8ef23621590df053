/*
 * Writes station setups that were oriented by several observed points, either as a resection or
 * with multiple backsights. Both kinds write the station, its back bearing, one PointRecord for
 * each observation and then the residuals; a resection also writes the solved point. The
 * observations are reached by going from the setup's points to their sets and on to the shots.
 * While they are written, a map collects the id of each PointRecord, and the residuals use it to
 * refer back, so they have to come last.
 */
#include "converter/vocabulary/exchange_values.h"
#include "converter/vocabulary/point_vocabulary.h"
#include "converter/writer/qwf_writer.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"

namespace converter {
namespace {

constexpr int kCircleDecimals = 6;

// UseBoth is a flag of its own, so it has to be tested next to the single direction. A point with
// UseBoth alone counts as used here and in the vertical test.
bool UsedHorizontally(ResectionPointFlags flags) {
  return flags.testAnyFlags(ResectionPointFlag::UseBoth | ResectionPointFlag::UseHorizontally);
}

bool UsedVertically(ResectionPointFlags flags) {
  return flags.testAnyFlags(ResectionPointFlag::UseBoth | ResectionPointFlag::UseVertically);
}

/// Backsights and foresights alike were read in face 1 or in face 2.
bool IsFace1(RepetitionShotType type) {
  // The caller writes face 2 for whatever gives false here.
  return type == RepetitionShotType::BacksightFace1 || type == RepetitionShotType::ForesightFace1;
}

// Setting both single flags gives the same text as UseBoth. A point with UseVertically alone gives
// VerticalOnly, and one with none of the three gives NotUsed.
QString UseText(ResectionPointFlags flags) {
  const bool horizontally = UsedHorizontally(flags);
  const bool vertically = UsedVertically(flags);
  if (horizontally && vertically) return "HorizontalAndVertical";
  if (horizontally) return "HorizontalOnly";
  return vertically ? "VerticalOnly" : "NotUsed";
}

}  // namespace

bool CQwfJobWriter::WriteResectionSetup(const Element& fieldBook, const CSurveyFileRecordStationSetup& setup) {
  std::uint32_t stationId = 0;
  std::uint32_t backBearingId = 0;
  // Fills in the station id that the back bearing and all observations of this setup refer to.
  if (!WriteStationRecord(fieldBook, setup, stationId, true, false)) return false;
  if (!WriteResectionBackBearing(fieldBook, setup, stationId, backBearingId)) return false;
  // The context passed below refers to this map and does not copy it, so the ids entered while the
  // points are written are there for the residuals.
  ObservationRecordIds observations;
  if (!WriteResectionPoints(fieldBook, {setup, stationId, backBearingId, observations})) return false;
  // The solved point and the residuals report their own problems, which do not stop the setup.
  (void)WriteResectionFinalPoint(fieldBook, setup);
  (void)WriteStationResiduals(fieldBook, setup, observations);
  return true;
}

bool CQwfJobWriter::WriteMultipleBacksightSetup(const Element& fieldBook, const CSurveyFileRecordStationSetup& setup) {
  std::uint32_t stationId = 0;
  if (!WriteStationRecord(fieldBook, setup, stationId, true, false)) return false;
  // The entry must exist once the station record is written. It points into the table and is used
  // until the observations are written, so nothing in between may remove or move it.
  CStationSetupIds* entry = m_tables.m_stationEntries.Find(setup.GetId().GetNumber());
  if (!entry) return ReportRecordError("No station setup QWF ID for multibacksight station setup", setup);
  const auto* backsight = Lookup<CSurveyFileRecordPointMetaData>(setup.m_backsightPoint);
  if (!backsight) return ReportRecordError("No backsight point record for station setup", setup);
  // Kept in the entry because repetition rounds measured later from this setup take their
  // backsight name from there.
  entry->m_backsightName = backsight->m_pointName;
  std::uint32_t backBearingId = 0;
  if (!WriteResectionBackBearing(fieldBook, setup, stationId, backBearingId)) return false;
  entry->m_backBearingId = backBearingId;
  ObservationRecordIds observations;
  if (!WriteResectionPoints(fieldBook, {setup, entry->m_stationId, entry->m_backBearingId, observations})) return false;
  // False only where the record has none of these values; a lost line fails the export at its end.
  (void)WriteStationResiduals(fieldBook, setup, observations);
  return true;
}

// Serves both kinds of setup and refuses any other. The id is handed back through the last
// argument so that the observations can refer to this record.
bool CQwfJobWriter::WriteResectionBackBearing(const Element& fieldBook, const CSurveyFileRecordStationSetup& setup,
                                              std::uint32_t stationId, std::uint32_t& backBearingId) {
  if (!IsResectionSetup(&setup) && !IsMultipleBacksightSetup(&setup)) return false;
  const CSurveyFileRecordPointMetaData* station = GetStationMetaData(setup);
  if (!station) return false;
  const auto* backsight = Lookup<CSurveyFileRecordPointMetaData>(setup.m_backsightPoint);
  if (!backsight) return ReportRecordError("Unable to get station metadata for resection station record", setup);
  // Must stay directly before the element that takes this id through NewId(). If the coming id is
  // 42, the record gets 42 and the observations refer to 42.
  backBearingId = ComingId();
  const CQwfElement element(*this, fieldBook, "BackBearingRecord", NewId(), TimeText(*station));
  WriteExchangeId(element, "StationRecordID", stationId);
  WriteText(element, "Station", station->m_pointName);
  WriteText(element, "BackSight", backsight->m_pointName);
  // The values come from the setup itself and not from single shots, as they do for a repetition
  // round. That leaves one circle reading, given as face 1, and an orientation correction that the
  // rounds do not have.
  WriteDegrees(element, "Face1HorizontalCircle", setup.m_instrumentCircle, kCircleDecimals);
  WriteText(element, "Face2HorizontalCircle", {});
  WriteDegrees(element, "OrientationCorrection", setup.m_face1OrientationCorrection, kCircleDecimals);
  WriteText(element, "OrientationCorrectionStandardError", {});
  return true;
}

// Accepts null, which counts as no resection.
bool CQwfJobWriter::IsResectionSetup(const CSurveyFileRecordStationSetup* setup) {
  return setup && setup->m_setupFlags.testFlag(SetupFlag::Resection);
}

// Accepts null in the same way. The two flags are tested separately, so neither test rules out the
// other.
bool CQwfJobWriter::IsMultipleBacksightSetup(const CSurveyFileRecordStationSetup* setup) {
  return setup && setup->m_setupFlags.testFlag(SetupFlag::MultipleBacksights);
}

// Every observation is written, also those of points and sets that the solution left out.
bool CQwfJobWriter::WriteResectionPoints(const Element& fieldBook, const ResectionContext& context) {
  // The first point that cannot be found or written ends the setup with false. The two levels
  // below, for sets and for observations, pass a failure up in the same way.
  for (const CDbId& pointId : context.setup.m_resectionPoints) {
    const auto* point = Lookup<CSurveyFileRecordResectionPoint>(pointId);
    if (!point || !WriteResectionPointObservations(fieldBook, context, *point)) return false;
  }
  return true;
}

bool CQwfJobWriter::WriteResectionPointObservations(const Element& fieldBook, const ResectionContext& context,
                                                    const CSurveyFileRecordResectionPoint& point) {
  // The sets are taken in the order of the point's list, including deleted ones, which are marked
  // as such further down.
  for (const CDbId& setId : point.m_Sets) {
    const auto* set = Lookup<CSurveyFileRecordRepetitionSet>(setId);
    if (!set || !WriteResectionSetObservations(fieldBook, context, point, *set)) return false;
  }
  return true;
}

bool CQwfJobWriter::WriteResectionSetObservations(const Element& fieldBook, const ResectionContext& context,
                                                  const CSurveyFileRecordResectionPoint& point,
                                                  const CSurveyFileRecordRepetitionSet& set) {
  for (const CDbId& observationId : set.m_observationList) {
    const auto* observation = Lookup<CSurveyFileRecordRepetitionObservation>(observationId);
    if (!observation || !WriteResectionObservation(fieldBook, context, point, set, *observation)) return false;
  }
  return true;
}

bool CQwfJobWriter::WriteResectionObservation(const Element& fieldBook, const ResectionContext& context,
                                              const CSurveyFileRecordResectionPoint& point,
                                              const CSurveyFileRecordRepetitionSet& set,
                                              const CSurveyFileRecordRepetitionObservation& observation) {
  // The target must be in place before its id is looked up, and before the PointRecord is opened
  // in the same field book.
  if (!EnsureTarget(fieldBook, observation)) return false;
  const std::optional<std::uint32_t> targetId = m_tables.m_equipmentIds.Get(observation.m_targetRecord.GetNumber());
  if (!targetId) return ReportRecordError("No target QWF ID for observation", observation);
  const auto* target = Lookup<CSurveyFileRecordConventionalTarget>(observation.m_targetRecord);
  if (!target) return ReportRecordError("No target record for observation", observation);
  // The name comes from the resection point, as the observation is reached through it; all shots
  // in the sets of one point therefore share a name.
  const auto* metadata = Lookup<CSurveyFileRecordPointMetaData>(point.m_Point);
  if (!metadata) return ReportRecordError("No point metadata for observation", observation);
  InstrumentPrecisions precisions{};
  if (!GetInstrumentPrecisions(context.setup.GetId(), precisions)) {
    return ReportRecordError("No instrument precision for resection point observation", observation);
  }

  // Noted after the target and the lookups, right before the record takes the id. Read any
  // earlier, it could be an id that went to another record, and the residuals would point there.
  context.observations[observation.GetId().GetNumber()] = ComingId();
  const CQwfElement element(*this, fieldBook, "PointRecord", NewId(), TimeText(observation));
  WriteText(element, "Name", metadata->m_pointName);
  if (!WriteRepetitionCode(element, observation)) return false;
  WriteText(element, "Method", ObservationMethodFromValues(&observation));
  WriteText(element, "SurveyMethod", "Fix");
  WriteText(element, "Classification", "BackSight");
  // A point used in just one direction is not deleted. With UseVertically alone the record stays
  // valid unless its set is deleted.
  const bool unused = !UsedHorizontally(point.m_PointFlags) && !UsedVertically(point.m_PointFlags);
  WriteText(element, "Deleted", BoolToText(unused || set.IsDeleted()));
  {
    const RepetitionFlags flags = set.m_repetitionFlags;
    const Element circle(element.GetFile(), &element, "Circle");
    // The first three values follow the set's flags, so an angle or distance that the set did not
    // use is passed as kUnset. The later slope distance and zenith angle are passed as measured,
    // whatever the flags say, and the standard error is based on that same distance.
    WriteCircleObservation(
        circle,
        {flags.testFlag(RepetitionFlag::HorizontalAngles) ? observation.m_angleRight : kUnset,
         flags.testFlag(RepetitionFlag::ZenithAngles) ? observation.m_zenithAngle : kUnset,
         flags.testFlag(RepetitionFlag::Distances) ? observation.m_slopeDistance : kUnset,
         IsFace1(observation.m_shotType) ? 1 : 2, static_cast<std::int32_t>(target->m_prismType),
         observation.m_slopeDistance, observation.m_zenithAngle, precisions.horizontalAngle, precisions.verticalAngle,
         EdmStandardError(observation.m_slopeDistance, precisions.distance, precisions.ppm)});
  }
  WriteExchangeId(element, "StationID", context.stationId);
  WriteExchangeId(element, "BackBearingID", context.backBearingId);
  WriteExchangeId(element, "TargetID", *targetId);
  return WriteNotesOf(element, {&observation});
}

// The solved point is the one the instrument stood on, so it is written from the occupied point's
// metadata and has no circle readings.
bool CQwfJobWriter::WriteResectionFinalPoint(const Element& fieldBook, const CSurveyFileRecordStationSetup& setup) {
  const auto* metadata = Lookup<CSurveyFileRecordPointMetaData>(setup.m_occupyPoint);
  if (!metadata) return false;
  const auto* reduction = LookupReduction(*metadata);
  if (!reduction) return ReportRecordError("Failed to get reduction for resection final point", *metadata);
  bool superseded = false;
  // The check hands back whether the point is superseded. Such a point is still written, but
  // marked as deleted below.
  if (!CheckPointSource(*reduction, setup, *metadata, superseded)) return false;

  const CQwfElement element(*this, fieldBook, "PointRecord", NewId(), TimeText(*metadata));
  WriteText(element, "Name", metadata->m_pointName);
  if (!WriteCode(element, *metadata)) return false;
  WriteDescription(element, metadata->m_pointDescription);
  WriteText(element, "Method", "Resection");
  WriteText(element, "SurveyMethod", "KeyedIn");
  WriteText(element, "Classification", "Construction");
  // Stores the same method and classification as the two lines above write. Change them together,
  // or the stored values will differ from the record.
  StorePointMethod(metadata->GetId(), "KeyedIn", "Construction");
  WriteText(element, "Deleted", BoolToText(metadata->IsDeleted() || superseded));
  if (!WriteFeatures(element, *metadata)) return false;
  // Notes are gathered for the point and for its reduction, since a note can be filed under either
  // number.
  return WriteNotesOf(element, {metadata, reduction});
}

bool CQwfJobWriter::WriteStationResiduals(const Element& fieldBook, const CSurveyFileRecordStationSetup& setup,
                                          const ObservationRecordIds& observations) {
  // The element is opened before the points are looked up. A failed lookup therefore leaves the
  // residuals written so far in place, and both callers carry on. A setup without resection points
  // gets the element with no records in it.
  const CQwfElement element(*this, fieldBook, "StationResiduals", NewId(), TimeText(setup));
  for (const CDbId& pointId : setup.m_resectionPoints) {
    const auto* point = Lookup<CSurveyFileRecordResectionPoint>(pointId);
    if (!point) return ReportRecordError("Failed to get resection point", setup);
    const auto* metadata = Lookup<CSurveyFileRecordPointMetaData>(point->m_Point);
    if (!metadata) return ReportRecordError("Failed to get resection point point", *point);
    for (const CDbId& setId : point->m_Sets) {
      const auto* set = Lookup<CSurveyFileRecordRepetitionSet>(setId);
      if (!set) return ReportRecordError("Failed to get resection set", *point);
      for (const CDbId& observationId : set->m_observationList) {
        // The observation is looked up just to make sure that it exists; its values are not used
        // here.
        if (!Lookup(observationId)) return ReportRecordError("Failed to get resection observation", *set);
        // An observation that has no entry in the map gets an empty id instead of stopping the
        // list.
        const auto written = observations.find(observationId.GetNumber());
        // There is one record per observation, not per point: two points with two sets of two
        // shots each give eight.
        const Element residuals(element.GetFile(), &element, "ResidualsRecord");
        WriteText(residuals, "ObservationID",
                  written == observations.end() ? QString() : FormatExchangeId(written->second));
        WriteText(residuals, "PointName", metadata->m_pointName);
        // The use belongs to the point, so all its observations repeat the same text.
        WriteText(residuals, "ObservationUsedInSolutionFor", UseText(point->m_PointFlags));
        {
          // The inner block ends this element before AngleResidual is opened beside it.
          const Element grid(residuals.GetFile(), &residuals, "GridResidual");
          WriteText(grid, "DeltaNorth", {});
          WriteText(grid, "DeltaEast", {});
          WriteText(grid, "DeltaElevation", {});
        }
        // Declared after the record that contains it, so it is destroyed first and the child ends
        // before its parent.
        const Element angles(residuals.GetFile(), &residuals, "AngleResidual");
        WriteText(angles, "HorizontalCircle", {});
        WriteText(angles, "VerticalCircle", {});
        WriteText(angles, "SlopeDistance", {});
      }
    }
  }
  return true;
}

}  // namespace converter
