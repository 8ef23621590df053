/*
 * Writes a stakeout as a PointRecord in the field book: first the observation that measured the
 * staked point, then the comparison with its design. WriteStakeoutRecord settles the observation,
 * the point, the antenna and the base before it opens the element. WriteStakeObservation then
 * picks the writer for a conventional, levelled, GNSS vector or GNSS coordinate observation. Ids
 * of setups, targets and level data come from m_tables, so their entries must exist by the time a
 * stake refers to them.
 */
#include "converter/vocabulary/exchange_values.h"
#include "converter/vocabulary/point_vocabulary.h"
#include "converter/writer/qwf_writer.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"
#include "jobfile/records/stakeout_records.h"

namespace converter {
namespace {

/// The point that the as-staked observation measured; none for a kind that names no point this way.
CDbId MeasuredPoint(const CSurveyFileRecord& observation) {
  if (const auto* shot = RecordCast<CSurveyFileRecordConventionalObservation>(&observation))
    return shot->m_pointMetadata;
  if (const auto* gnss = RecordCast<GnssObservationRecord>(&observation)) return gnss->m_PointMetaData;
  return {};
}

}  // namespace

// True means written or left out on purpose: a deleted point, a superseded point and a GNSS
// coordinate without an antenna all end in true. Callers cannot tell from the result whether a
// PointRecord was added.
bool CQwfJobWriter::WriteStakeoutRecord(const Element& fieldBook, const StakeoutRecord& stakeout) {
  const Record* observation = Lookup(stakeout.m_AsStakedObservation);
  if (!observation) return ReportRecordError("No target for stakeout point", stakeout);

  CDbId pointId;
  if (const auto* reduced = RecordCast<CSurveyFileRecordLevelingReduced>(observation)) {
    // Loop, point and reduction are all checked before WriteReducedLevelData is called, so a
    // broken reference ends the stake ahead of that call.
    const auto* loop = Lookup<CSurveyFileRecordLeveling_LL_LevelOpenLoop>(reduced->m_LoopIdObserved);
    if (!loop) return ReportRecordError("Failed to find level loop open for stake leveling reduced data", *reduced);
    const auto* point = Lookup<CSurveyFileRecordPointMetaData>(reduced->m_PointObserved);
    if (!point) return ReportRecordError("Failed to get metadata for stake leveling point", *reduced);
    if (!LookupReduction(*point))
      return ReportRecordError("Failed to get point reduction for stake leveling point", *point);
    std::uint32_t id = 0;
    // This call comes before the tests for deleted and superseded points, so it is made even for a
    // stake that those tests leave out. The returned id is not used further here;
    // WriteStakeLevelling finds it in m_reducedLevelIds by record number.
    if (!WriteReducedLevelData(fieldBook, *reduced, point, *loop, id)) return false;
    pointId = reduced->m_PointObserved;
  } else if (RecordCast<CSurveyFileRecordConventionalObservation>(observation) ||
             RecordCast<GnssObservationRecord>(observation)) {
    pointId = MeasuredPoint(*observation);
  } else {
    // Any other kind of observation is refused, and the last cast in WriteStakeObservation depends
    // on that.
    return false;
  }

  // Stays null when the observation names no point. The stake is then still written, with a name
  // from NewStakeName, without a description and without the checks on the point's source.
  const CSurveyFileRecordPointMetaData* metadata = nullptr;
  if (!pointId.IsNone()) {
    metadata = Lookup<CSurveyFileRecordPointMetaData>(pointId);
    if (!metadata) return ReportRecordError("No point metadata for stakeout point observation", *observation);
    // A stake of a deleted point is left out.
    if (metadata->IsDeleted()) return true;
  }

  // Zero stands for no id in both, and the GNSS writers leave out the matching elements on it.
  std::uint32_t antennaId = 0;
  std::uint32_t baseId = 0;
  QString baseName;
  if (const auto* vector = RecordCast<CSurveyFileRecordGpsObservation>(observation)) {
    // What this reports stays in the list, and the stake is written with the ids that it found.
    (void)EnsureBaseAndAntenna(fieldBook, *vector, antennaId, baseId);
    // A vector without a base is accepted and keeps an empty base name, but a base that is named
    // and cannot be found, or whose point cannot be found, is an error.
    if (!vector->m_GpsBase.IsNone()) {
      const auto* base = Lookup<CSurveyFileRecordGpsBase>(vector->m_GpsBase);
      if (!base) return ReportRecordError("Unable to find base record for GPS observation", *vector);
      const auto* basePoint = Lookup<CSurveyFileRecordPointMetaData>(base->m_BasePoint);
      if (!basePoint) return ReportRecordError("Unable to find base point record for GPS observation", *base);
      baseName = basePoint->m_pointName;
    }
  } else if (const auto* position = RecordCast<CSurveyFileRecordGpsObservationCoordinate>(observation)) {
    const bool found = EnsureRoverAntenna(fieldBook, *position, antennaId);
    // Stricter than for a vector: a coordinate without an antenna id is skipped as a success,
    // while a vector is written without its AntennaID.
    if (!found || antennaId == 0) return true;
  }

  if (metadata) {
    const auto* reduction = LookupReduction(*metadata);
    if (!reduction) return ReportRecordError("No point reduction for stakeout point observation", *metadata);
    bool superseded = false;
    // The return value and superseded answer different questions: false means that the check
    // failed, superseded that it worked and the stake is to be skipped.
    if (!CheckPointSource(*reduction, *observation, *metadata, superseded)) return false;
    // A stake whose point now comes from a network adjustment is left out.
    if (superseded) return true;
  }

  // Opened only after the checks above, so a stake that is skipped or refused there leaves no
  // PointRecord and takes no new id. The time is that of the observation, not of the stakeout
  // record.
  const CQwfElement element(*this, fieldBook, "PointRecord", NewId(), TimeText(*observation));
  WriteText(element, "Name", metadata ? metadata->m_pointName : NewStakeName());
  if (!WriteCode(element, *observation)) return false;
  if (metadata) WriteDescription(element, metadata->m_pointDescription);
  const StakedPoint staked{stakeout, metadata};
  if (!WriteStakeObservation(element, staked, *observation, antennaId, baseId, baseName)) return false;
  if (!WriteStakeoutElement(element, stakeout)) return ReportRecordError("Unable to write stakeout element", stakeout);
  if (!WriteFeatures(element, *observation)) return false;
  // The notes, like the code and the features, are those of the observation; none are taken from
  // the stakeout record.
  return WriteNotesOf(element, {observation});
}

bool CQwfJobWriter::WriteStakeObservation(const Element& point, const StakedPoint& staked, const Record& observation,
                                          std::uint32_t antennaId, std::uint32_t baseId, const QString& baseName) {
  if (const auto* shot = RecordCast<CSurveyFileRecordConventionalObservation>(&observation)) {
    return WriteStakeConventional(point, staked, *shot);
  }
  if (const auto* reduced = RecordCast<CSurveyFileRecordLevelingReduced>(&observation)) {
    return WriteStakeLevelling(point, staked, *reduced);
  }
  if (const auto* vector = RecordCast<CSurveyFileRecordGpsObservation>(&observation)) {
    return WriteStakeGnss(point, staked, *vector, antennaId, baseId, baseName);
  }
  // The cast works by elimination: WriteStakeoutRecord lets through only conventional, reduced
  // level and GNSS observations, and the first three kinds have returned above. A further kind of
  // GNSS observation needs its own branch before this line.
  return WriteStakeGnssCoordinate(
      point, staked, static_cast<const CSurveyFileRecordGpsObservationCoordinate&>(observation), antennaId);
}

bool CQwfJobWriter::WriteStakeConventional(const Element& point, const StakedPoint& staked,
                                           const CSurveyFileRecordConventionalObservation& observation) {
  // Station, target id and target record are all found before the first text is written. The
  // tables are keyed by record number and give the ids used in the exchange file.
  const std::optional<CStationSetupIds> station = m_tables.m_stationEntries.Get(observation.m_setupRecord.GetNumber());
  if (!station) return ReportRecordError("No station setup QWF ID for stakeout point observation", observation);
  const std::optional<std::uint32_t> targetId = m_tables.m_equipmentIds.Get(observation.m_targetRecord.GetNumber());
  if (!targetId) return ReportRecordError("No target QWF ID for stakeout point observation", observation);
  const auto* target = Lookup<CSurveyFileRecordConventionalTarget>(observation.m_targetRecord);
  if (!target) return ReportRecordError("No target for stakeout point observation", observation);

  const QString classification = ObservationClassificationToText(observation.m_classification);
  WriteText(point, "Method", ObservationMethodToText(observation.m_classification));
  WriteText(point, "SurveyMethod", "Fix");
  WriteText(point, "Classification", classification);
  // Stores the same method and classification that were just written, so the two must change
  // together. Without metadata there is no point to store them for.
  if (staked.metadata) StorePointMethod(staked.metadata->GetId(), "Fix", classification);
  // This is the state of the stakeout record itself; a stake whose point is deleted has already
  // been left out by WriteStakeoutRecord.
  WriteText(point, "Deleted", BoolToText(staked.stakeout.IsDeleted()));
  InstrumentPrecisions precisions{};
  if (!GetInstrumentPrecisions(observation.m_setupRecord, precisions)) {
    return ReportRecordError("No instrument precision for stakeout point observation", observation);
  }
  {
    // The block ends Circle before the references are written, because these belong to the point
    // and not to Circle.
    const Element circle(point.GetFile(), &point, "Circle");
    // The values are matched by position, and slope distance and zenith angle each fill two
    // places, so a changed order would still compile.
    WriteCircleObservation(
        circle, {observation.m_angleRight, observation.m_zenithAngle, observation.m_slopeDistance, 0,
                 static_cast<std::int32_t>(target->m_prismType), observation.m_slopeDistance, observation.m_zenithAngle,
                 precisions.horizontalAngle, precisions.verticalAngle,
                 EdmStandardError(observation.m_slopeDistance, precisions.distance, precisions.ppm)});
  }
  WriteObservationReferences(point, *station, *targetId);
  return true;
}

bool CQwfJobWriter::WriteStakeLevelling(const Element& point, const StakedPoint& staked,
                                        const CSurveyFileRecordLevelingReduced& reduced) {
  const std::optional<std::uint32_t> foresight = m_tables.m_reducedLevelIds.Get(reduced.GetId().GetNumber());
  if (!foresight) return ReportRecordError("No reduced level point data for stakeout point", reduced);
  const std::optional<std::uint32_t> loopId = m_tables.m_levelLoopIds.Get(reduced.m_LoopIdObserved.GetNumber());
  // The backsight takes two steps: the loop's record number gives its exchange id, and that id
  // gives the backsight. An unknown loop carries through as no backsight, so one test covers both.
  const std::optional<std::uint32_t> backsight = loopId ? m_tables.m_loopBacksightIds.Get(*loopId) : std::nullopt;
  if (!backsight) return false;
  WriteText(point, "Method", "ReducedLevelObservation");
  WriteText(point, "SurveyMethod", "Leveling");
  WriteText(point, "Classification", "Stakeout");
  if (staked.metadata) StorePointMethod(staked.metadata->GetId(), "Leveling", "Stakeout");
  WriteText(point, "Deleted", BoolToText(staked.stakeout.IsDeleted()));
  WriteLevelReferences(point, *backsight, *foresight);
  return true;
}

bool CQwfJobWriter::WriteStakeGnss(const Element& point, const StakedPoint& staked,
                                   const CSurveyFileRecordGpsObservation& observation, std::uint32_t antennaId,
                                   std::uint32_t baseId, const QString& baseName) {
  WriteGnssMethods(point, observation, staked.metadata);
  WriteText(point, "Deleted", BoolToText(staked.stakeout.IsDeleted()));
  WriteGnssVector(point, observation);
  WritePrecision(point, observation);
  // False only where the record has none of these values; a lost line fails the export at its end.
  (void)WriteQualityControl1(point, observation);
  (void)WriteQualityControl2(point, observation);
  if (antennaId != 0) WriteExchangeId(point, "AntennaID", antennaId);
  // Both parts are needed: the name is found even when no base id was obtained, and it is then not
  // written.
  if (baseId != 0 && !baseName.isEmpty()) WriteText(point, "RTK_Base", baseName);
  return true;
}

bool CQwfJobWriter::WriteStakeGnssCoordinate(const Element& point, const StakedPoint& staked,
                                             const CSurveyFileRecordGpsObservationCoordinate& observation,
                                             std::uint32_t antennaId) {
  // Compared with a vector, a coordinate has no base to name, and only the first group of quality
  // values is written.
  WriteGnssMethods(point, observation, staked.metadata);
  WriteText(point, "Deleted", BoolToText(staked.stakeout.IsDeleted()));
  // Only an autonomous position is written as latitude and longitude here.
  WriteGnssPosition(point, observation, observation.m_SurveyMethod == GnssSurveyMethod::Autonomous);
  WritePrecision(point, observation);
  // False only where the record has none of these values; a lost line fails the export at its end.
  (void)WriteQualityControl1(point, observation);
  // WriteStakeoutRecord has already skipped coordinates whose antenna id is 0, so a stake that
  // comes from there carries this element.
  if (antennaId != 0) WriteExchangeId(point, "AntennaID", antennaId);
  return true;
}

}  // namespace converter
