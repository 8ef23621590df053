/*
 * Writes a station that was found by resection. WriteResectionSetup walks from the setup to its
 * known points, their sets and the single readings, and has WriteResectionObservation write a line
 * for each reading. WriteResectionFinalPoint comes last and writes the station's coordinates and
 * notes. A record missing among the readings ends the walk early, while a missing station only
 * costs the final part.
 */
#include "converter/document/survey_file_document.h"
#include "converter/geometry/observation_reduction.h"
#include "converter/raw/raw_writer.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"
#include "platform/text/format.h"

// Resections: an RS line for every reading to a known point, then the SP line of the station found.
namespace converter {

bool CRawWriter::WriteResectionSetup(const Setup& setup) {
  for (const CDbId& number : setup.m_resectionPoints) {
    const auto* known = LookupRecord<CSurveyFileRecordResectionPoint>(number);
    if (!known) return false;
    const auto* point = LookupRecord<CSurveyFileRecordPointMetaData>(known->m_Point);
    for (const CDbId& setNumber : known->m_Sets) {
      const auto* set = LookupRecord<CSurveyFileRecordRepetitionSet>(setNumber);
      // The known point is tested here, inside the loop, so a missing one fails the setup only if
      // it has sets to write. Lines already written stay in the output.
      if (!point || !set) return false;
      for (const CDbId& readingNumber : set->m_observationList) {
        const auto* reading = LookupRecord<CSurveyFileRecordRepetitionObservation>(readingNumber);
        if (!reading || !WriteResectionObservation(setup, *point, *set, *reading)) return false;
      }
    }
  }
  // Without its station the setup only lacks its SP line; the message stays as a warning.
  (void)WriteResectionFinalPoint(setup);
  // The result of the final point is dropped, so this flag is what still carries a failed write
  // out to the caller.
  return !m_writeFailed;
}

bool CRawWriter::WriteResectionObservation(const Setup& setup, const CSurveyFileRecordPointMetaData& point,
                                           const CSurveyFileRecordRepetitionSet& set,
                                           const CSurveyFileRecordRepetitionObservation& reading) {
  const auto* target = LookupRecord<Target>(reading.m_targetRecord);
  if (!target) return ReportError("No target record for observation", reading);
  const auto* instrument = LookupRecord<Instrument>(setup.m_instrument);
  if (!instrument) return ReportError("No instrument record for observation", setup);
  const RepetitionFlags used = set.m_repetitionFlags;
  // A reading whose set uses nothing is kept as a comment, and its three value fields are then
  // unset as well.
  const QString prefix = used.toInt() == 0 ? QStringLiteral("--") : QString();
  CObservationReduction reduced;
  reduced.m_rawHorizontalAngle = reading.m_angleRight;
  reduced.m_rawZenithAngle = reading.m_zenithAngle;
  reduced.m_rawSlopeDistance = reading.m_slopeDistance;
  // The reduction gets all three raw values, even those that the set does not use. The flags are
  // applied to its results afterwards, so an excluded reading can still take part in reducing the
  // others.
  ReduceObservation(reduced, *target, setup);
  const bool flat = setup.m_setupFlags.testFlag(SetupFlag::HorizontalOnly);
  if (!WriteTargetComment(flat ? TargetCommentMode::TwoDimensional : TargetCommentMode::Normal, *target, instrument))
    return false;
  // Each field is blanked on its own: a set that uses only the two angles passes CR and ZE as
  // reduced values and SD as unset.
  const double circle = used.testFlag(RepetitionFlag::HorizontalAngles) ? reduced.m_horizontalAngle : kUnset;
  const double zenith = used.testFlag(RepetitionFlag::ZenithAngles) ? reduced.m_zenithAngle : kUnset;
  const double distance = used.testFlag(RepetitionFlag::Distances) ? reduced.m_slopeDistance : kUnset;
  return WriteLine(Format("%sRS,PN%s,CR%s,ZE%s,SD%s\n", prefix, GetRawPointName(&point),
                          m_format.FormatAngle(circle, 6), m_format.FormatAngle(zenith, 6),
                          m_format.FormatDistance6(distance))) &&
         (!HasPendingNotes(reading) || WriteNotes(reading));
}

// Reports a missing station or reduction before anything is written. The SP line becomes a comment
// if either the station or the setup is deleted.
bool CRawWriter::WriteResectionFinalPoint(const Setup& setup) {
  const auto* station = LookupRecord<CSurveyFileRecordPointMetaData>(setup.m_occupyPoint);
  if (!station) return ReportError("No final point for resection record", setup);
  const auto* reduction = LookupRecord<CSurveyFileRecordPointReduction>(station->m_reduction);
  if (!reduction) return ReportError("Failed to get reduction for resection final point", *station);
  const QString prefix = station->IsDeleted() || setup.IsDeleted() ? QStringLiteral("--") : QString();
  if (!WriteLine(Format(
          "%sSP,PN%s,N %s,E %s,EL%s,--%s\n", prefix, GetRawPointName(station),
          m_format.FormatDistance6(reduction->m_currentNorth), m_format.FormatDistance6(reduction->m_currentEast),
          m_format.FormatDistance6(reduction->m_currentElevation), CommentText(station->m_pointDescription))))
    return false;
  // The casts give the three pointers one common type, which the braced list needs. Notes follow
  // the SP line in this order: setup, station, reduction.
  for (const Record* owner : {static_cast<const Record*>(&setup), static_cast<const Record*>(station),
                              static_cast<const Record*>(reduction)}) {
    if (HasPendingNotes(*owner) && !WriteNotes(*owner)) return false;
  }
  return true;
}

}  // namespace converter
