/*
 * Writes a traverse leg from its final shot and the repetition sets that go with it.
 * WriteShootFromTwoEnds resolves the records, has the setup written, passes the sets to
 * WriteTwoEndSets, and finishes with the heights line, the TR line and any notes on the shot. The
 * order matters because the readings and the leg belong to the setup written before them.
 */
#include "converter/document/survey_file_document.h"
#include "converter/geometry/observation_reduction.h"
#include "converter/raw/raw_writer.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"
#include "platform/text/format.h"

// A traverse leg measured from both its ends: the sets read before the move, then the leg as a TR line.
namespace converter {
namespace {

// Any shot type other than the two face 1 types gives V, including types that are neither
// backsight nor foresight. The switch in WriteTwoEndSets writes nothing for those, so the letter
// is not used there.
QChar FaceLetter(RepetitionShotType shot) {
  return shot == RepetitionShotType::BacksightFace1 || shot == RepetitionShotType::ForesightFace1 ? u'D' : u'V';
}

}  // namespace

bool CRawWriter::WriteShootFromTwoEnds(const CSurveyFileRecordShootFromTwoEnds& twoEnds) {
  const auto* shot = LookupRecord<CSurveyFileRecordConventionalObservation>(twoEnds.m_finalShot);
  const auto* point = shot ? LookupRecord<CSurveyFileRecordPointMetaData>(shot->m_pointMetadata) : nullptr;
  const auto* reduction = point ? LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction) : nullptr;
  const auto* target = shot ? LookupRecord<Target>(shot->m_targetRecord) : nullptr;
  const auto* setup = LookupRecord<Setup>(twoEnds.m_setup);
  const auto* station = setup ? LookupRecord<CSurveyFileRecordPointMetaData>(setup->m_occupyPoint) : nullptr;
  // Three tests cover the whole chain: a reduction implies that the shot and its point were found,
  // and a station implies the setup.
  if (!reduction || !target || !station) return false;
  if (!WriteSetupForObservation(*shot))
    return ReportError("Wrong observation record for OC+BK+LS before shootFrom2Ends", *shot);
  if (!WriteTwoEndSets(*setup, false, twoEnds.m_PreTraverseSets)) return false;

  CObservationReduction reduced;
  reduced.m_rawHorizontalAngle = shot->m_angleRight;
  reduced.m_rawZenithAngle = shot->m_zenithAngle;
  reduced.m_rawSlopeDistance = shot->m_slopeDistance;
  ReduceObservation(reduced, *target, *setup);
  // The angles are reduced with the setup named by the two-ends record, while the heights line
  // uses the setup the shot itself refers to.
  const auto* shotSetup = LookupRecord<Setup>(shot->m_setupRecord);
  if (!shotSetup) return ReportError("No station record for observation", *shot);
  if (!WriteHeightsLine(target, shotSetup)) return false;
  const QString line =
      Format("%sTR,OP%s,FP%s,AR%s,ZE%s,SD%s,--", DeletionPrefix(*point), GetRawPointName(station),
             GetRawPointName(point), m_format.FormatAngle(reduced.m_horizontalAngle, 6),
             m_format.FormatAngle(reduced.m_zenithAngle, 6), m_format.FormatDistance6(reduced.m_slopeDistance));
  // Already a traverse line, so it is not remembered as a sideshot.
  if (!WritePointLine(*point, line, QStringLiteral("--"))) return false;
  return !HasPendingNotes(*shot) || WriteNotes(*shot);
}

// An empty list succeeds without output. With skipForesightAngles only the F lines are dropped;
// zenith angles and distances are still written.
bool CRawWriter::WriteTwoEndSets(const Setup& setup, bool skipForesightAngles, const jobfile::DbIdList& sets) {
  int position = 0;
  for (const CDbId& number : sets) {
    // Numbering starts at 1 and counts sets, not readings, so all readings of a set share a
    // number. A face 1 foresight in the second set gives FD 2, ZD 2 and, if a distance was
    // measured, SD 2.
    ++position;
    const auto* set = LookupRecord<CSurveyFileRecordRepetitionSet>(number);
    if (!set) return false;
    const QString prefix = set->m_repetitionFlags.toInt() == 0 ? QStringLiteral("--") : QString();
    for (const CDbId& readingNumber : set->m_observationList) {
      const auto* reading = LookupRecord<CSurveyFileRecordRepetitionObservation>(readingNumber);
      if (!reading) return ReportError("No repetition observation for repSet of ShootFrom2Ends", *set);
      const auto* target = LookupRecord<Target>(reading->m_targetRecord);
      if (!target) return ReportError("No target for observation", *reading);
      const QChar face = FaceLetter(reading->m_shotType);
      QString lines;
      switch (reading->m_shotType) {
        case RepetitionShotType::BacksightFace1:
        case RepetitionShotType::BacksightFace2:
          lines = Format("%sRD,B%c %d:%s\n", prefix, face, position, m_format.FormatAngle(reading->m_angleRight, 6));
          break;
        case RepetitionShotType::ForesightFace1:
        case RepetitionShotType::ForesightFace2: {
          if (!skipForesightAngles)
            lines = Format("%sRD,F%c %d:%s\n", prefix, face, position, m_format.FormatAngle(reading->m_angleRight, 6));
          // The angle right is written as read; only the zenith angle and slope distance come from
          // the reduction, so backsights need none.
          CObservationReduction reduced;
          reduced.m_rawHorizontalAngle = reading->m_angleRight;
          reduced.m_rawZenithAngle = reading->m_zenithAngle;
          reduced.m_rawSlopeDistance = reading->m_slopeDistance;
          ReduceObservation(reduced, *target, setup);
          lines += Format("%sRD,Z%c %d:%s\n", prefix, face, position, m_format.FormatAngle(reduced.m_zenithAngle, 6));
          if (IsSet(reading->m_slopeDistance))
            lines += Format("%sMD,SD %d:%s\n", prefix, position, m_format.FormatDistance6(reduced.m_slopeDistance));
          break;
        }
        default:
          break;
      }
      if (!lines.isEmpty() && !WriteLine(lines)) return false;
    }
  }
  return true;
}

}  // namespace converter
