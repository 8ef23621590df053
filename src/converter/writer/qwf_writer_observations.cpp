/*
 * Writes a total station shot as a point record: the head with name, code and method, then the
 * circle readings, the references to station and target, and last the features and notes.
 * OpenConventionalPoint and CloseConventionalPoint write the first and last part and also serve
 * the angle and distance offsets, which put their own elements between the two. The station and
 * the target must have their exchange IDs in the tables before a shot is written.
 */
#include "converter/vocabulary/exchange_values.h"
#include "converter/vocabulary/point_vocabulary.h"
#include "converter/writer/qwf_writer.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"

namespace converter {

// Returns the record still open, so that the caller can add to it; the element lives as long as
// the returned pointer. The result is null if the code could not be written, and callers must test
// it before use.
std::unique_ptr<CQwfElement> CQwfJobWriter::OpenConventionalPoint(const Element& fieldBook,
                                                                  const ConventionalPoint& point) {
  auto element = std::make_unique<CQwfElement>(*this, fieldBook, "PointRecord", NewId(), TimeText(point.observation));
  WriteText(*element, "Name", point.metadata.m_pointName);
  if (!WriteCode(*element, point.observation)) return nullptr;
  WriteDescription(*element, point.metadata.m_pointDescription);
  WriteText(*element, "Method", point.method);
  WriteText(*element, "SurveyMethod", "Fix");
  WriteText(*element, "Classification", point.classification);
  // Keeps the same method and classification for the point as are written into this record, so the
  // two must change together.
  StorePointMethod(point.metadata.GetId(), "Fix", point.classification);
  // A deleted shot stays in the file as deleted, as a deleted point of every other kind does.
  WriteText(*element, "Deleted",
            BoolToText(point.metadata.IsDeleted() || point.superseded || point.observation.IsDeleted()));
  return element;
}

// Writes the last children, features before notes. It doesn't end the element, which the caller's
// pointer still holds.
bool CQwfJobWriter::CloseConventionalPoint(const Element& point, const Record& observation) {
  return WriteFeatures(point, observation) && WriteNotesOf(point, {&observation});
}

bool CQwfJobWriter::WritePointObservation(const Element& fieldBook,
                                          const CSurveyFileRecordConventionalObservation& observation) {
  const CStationSetupIds* station = m_tables.m_stationEntries.Find(observation.m_setupRecord.GetNumber());
  if (!station) return ReportRecordError("No station setup QWF ID for observation", observation);
  const std::optional<std::uint32_t> targetId = m_tables.m_equipmentIds.Get(observation.m_targetRecord.GetNumber());
  if (!targetId) return ReportRecordError("No target QWF ID for observation", observation);
  const auto* target = Lookup<CSurveyFileRecordConventionalTarget>(observation.m_targetRecord);
  if (!target) return ReportRecordError("No target for observation", observation);
  const auto* metadata = Lookup<CSurveyFileRecordPointMetaData>(observation.m_pointMetadata);
  if (!metadata) return ReportRecordError("No point metadata for observation", observation);
  const auto* reduction = LookupReduction(*metadata);
  if (!reduction) return ReportRecordError("No point reduction for observation", observation);
  // Filled in by CheckPointSource and written as part of Deleted: a superseded shot stays in the
  // file, marked as deleted.
  bool superseded = false;
  if (!CheckPointSource(*reduction, observation, *metadata, superseded)) return false;

  // A shot without a slope distance is "AngleOnly" whatever its classification; otherwise the
  // classification decides the method.
  const QString method =
      IsSet(observation.m_slopeDistance) ? ObservationMethodToText(observation.m_classification) : "AngleOnly";
  // A copy of the table entry, so the references written at the end don't depend on the pointer
  // into m_stationEntries.
  const CStationSetupIds ids = *station;
  const auto element = OpenConventionalPoint(
      fieldBook,
      {observation, *metadata, method, ObservationClassificationToText(observation.m_classification), superseded});
  if (!element) return false;
  {
    InstrumentPrecisions precisions{};
    if (!GetInstrumentPrecisions(observation.m_setupRecord, precisions)) {
      return ReportRecordError("No instrument precision for point observation", observation);
    }
    const Element circle(element->GetFile(), element.get(), "Circle");
    // Zenith and distance are passed twice, the second time with the distance first. For a plain
    // shot both pairs are the raw readings; a distance offset passes the computed shot in the
    // first pair and the measured one in the second.
    WriteCircleObservation(
        circle, {observation.m_angleRight, observation.m_zenithAngle, observation.m_slopeDistance, 0,
                 static_cast<std::int32_t>(target->m_prismType), observation.m_slopeDistance, observation.m_zenithAngle,
                 precisions.horizontalAngle, precisions.verticalAngle,
                 EdmStandardError(observation.m_slopeDistance, precisions.distance, precisions.ppm)});
  }
  WriteObservationReferences(*element, ids, *targetId);
  return CloseConventionalPoint(*element, observation);
}

}  // namespace converter
