/*
 * Turns each conventional observation into an SS or OB line, preceded where needed by setup lines
 * and an LS line with the heights in force. WriteObservationRecord settles the setup first, then
 * hands the shot to WriteConventionalObservation, which picks how much to write, reduces the
 * readings with ReduceObservation and passes the finished line to WritePointLine. The heights last
 * written are kept in m_lastHeightsText, which the offset code also changes, so LS lines depend on
 * the order in which records are written. A failed write shows in m_writeFailed, which is checked
 * apart from errors in the records themselves.
 */
#include "converter/document/survey_file_document.h"
#include "converter/geometry/observation_reduction.h"
#include "converter/raw/raw_writer.h"
#include "framework/angles.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"
#include "platform/text/format.h"

// Conventional observations as SS and OB lines, with the LS line that states the heights in force.
namespace converter {
namespace {

using Classification = ObservationClassification;

}  // namespace

CRawWriter::RecordOutcome CRawWriter::WriteObservationRecord(const CSurveyFileRecordConventionalObservation& shot) {
  // The counter rises at the first observation after a setup, so that each setup's sideshots have their own list.
  if (m_setupMet) {
    // Cleared at once, so that further observations from the same setup leave the counter alone.
    m_setupMet = false;
    ++m_setupCounter;
  }
  // This test stands after the counter step, so a mean turned angle can open a new sideshot list
  // although it writes nothing here.
  if (shot.m_classification == Classification::MeanTurnedAngle) return RecordOutcome::Written;
  if (!WriteSetupForObservation(shot)) {
    // When the output itself failed, the record is not to blame, so no message about it is added.
    if (!m_writeFailed) ReportError("Wrong observation record for OC+BK+LS", shot);
    return RecordOutcome::Reported;
  }
  // A stakeout shot still gets its setup lines above, but no observation line of its own.
  if (shot.m_classification == Classification::Stakeout) return RecordOutcome::Written;
  if (!WriteConventionalObservation(shot)) {
    if (!m_writeFailed) ReportError("Wrong observation record", shot);
    return RecordOutcome::Reported;
  }
  return RecordOutcome::Written;
}

// Expects the raw readings to be filled in already and replaces the results in place. Reduced
// angles are put back into the face in which the shot was read, because the written line should
// match the surveyor's reading.
void CRawWriter::ReduceObservation(CObservationReduction& reduction, const Target& target, const Setup& setup) const {
  // Taken from the raw zenith before Reduce runs, since the reduced one may no longer show the
  // face.
  const bool faceTwo = IsSet(reduction.m_rawZenithAngle) && reduction.m_rawZenithAngle > kPi;
  reduction.m_prismConstant = target.m_prismConstant;
  reduction.m_targetKind = target.m_prismType;
  if (setup.m_setupFlags.testFlag(SetupFlag::ApplyPpm)) reduction.m_ppm = setup.m_ppmFactor;
  reduction.m_curvatureAndRefraction = setup.m_setupFlags.testFlag(SetupFlag::EarthCurvature);
  reduction.m_refractionCoefficient = setup.m_earthRefractionCorrectionFactor;
  reduction.Reduce();
  // For a face-two zenith of 275 degrees reduced to 85, the zenith goes back to 360 - 85 = 275,
  // and a reduced horizontal angle of 10 becomes 190. A zenith that Reduce left above 180 degrees
  // is not turned again.
  if (faceTwo && IsSet(reduction.m_zenithAngle) && reduction.m_zenithAngle < kPi) {
    reduction.m_horizontalAngle = NormalizeRadians(reduction.m_horizontalAngle + kPi);
    reduction.m_zenithAngle = NormalizeRadians(kTwoPi - reduction.m_zenithAngle);
  }
}

// A true result means that nothing failed, not that a line was written: several kinds of shot are
// passed over without a message.
bool CRawWriter::WriteConventionalObservation(const CSurveyFileRecordConventionalObservation& shot) {
  if (shot.m_classification == Classification::MeanOfTwoEnds) return true;
  const auto* setup = LookupRecord<Setup>(shot.m_setupRecord);
  if (!setup) return ReportError("No station setup for observation", shot);
  const auto* station = LookupStationPoint(*setup);
  if (!station) return false;
  const auto* target = LookupRecord<Target>(shot.m_targetRecord);
  if (!target) return ReportError("No target for observation", shot);
  const auto* point = LookupRecord<CSurveyFileRecordPointMetaData>(shot.m_pointMetadata);
  if (!point) return ReportError("No point metadata for observation", shot);
  const auto* reduction = LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction);
  if (!reduction) return ReportError("No point reduction for observation", shot);
  // Angles alone make no line. The test follows the lookups, so a broken link is reported even for
  // such a shot.
  if (!IsSet(shot.m_slopeDistance)) return true;

  const bool isSource = reduction->m_horizontalSource == shot.GetId();
  // A traverse adjustment gives each point it moves a key-in of its own, which positions the point from then on;
  // the legs measured to it are the surveyor's observations still, written as observations that position nothing.
  const bool isAdjustedLeg = shot.m_classification == Classification::Normal && !isSource &&
                             m_traverseAdjustedKeyins.contains(reduction->m_horizontalSource.GetNumber());
  // Full writes heights, point line and notes; Short writes the point line alone; NotesOnly writes
  // just the notes.
  enum class Form { None, Short, Full, NotesOnly };
  Form form = Form::Short;
  switch (shot.m_classification) {
    case Classification::Normal:
      // A normal shot that neither positions its point nor is an adjusted leg is dropped here, and
      // its notes are not written by this method.
      form = isSource || isAdjustedLeg ? Form::Full : Form::None;
      break;
    case Classification::Check:
      form = Form::Full;
      break;
    case Classification::MeanTurnedAngle:
      form = isSource ? Form::Full : Form::Short;
      break;
    default:
      form = isSource ? Form::NotesOnly : Form::Short;
      break;
  }
  if (form == Form::None) return true;
  if (form == Form::NotesOnly) {
    // A failed line sets m_writeFailed, which the export reports at its end.
    (void)WriteNotes(shot);
    return !m_writeFailed;
  }

  CObservationReduction reduced;
  reduced.m_rawHorizontalAngle = shot.m_angleRight;
  reduced.m_rawZenithAngle = shot.m_zenithAngle;
  reduced.m_rawSlopeDistance = shot.m_slopeDistance;
  ReduceObservation(reduced, *target, *setup);
  // The heights must precede the shot, as an LS line governs the lines after it.
  if (form == Form::Full && !WriteHeightsLine(target, setup)) return false;
  const QString prefix = DeletionPrefix(*point);
  const bool isObservedOnly = shot.m_classification == Classification::Check || isAdjustedLeg;
  const QString code = isObservedOnly ? QStringLiteral("OB") : QStringLiteral("SS");
  const QString line =
      Format("%s%s,OP%s,FP%s,AR%s,ZE%s,SD%s,--", prefix, code, GetRawPointName(station), GetRawPointName(point),
             m_format.FormatAngle(reduced.m_horizontalAngle, 6), m_format.FormatAngle(reduced.m_zenithAngle, 6),
             m_format.FormatDistance6(reduced.m_slopeDistance));
  if (!WritePointLine(*point, line, prefix)) return false;
  // A failed line sets m_writeFailed, which the export reports at its end.
  if (form == Form::Full) (void)WriteNotes(shot);
  return !m_writeFailed;
}

bool CRawWriter::WriteHeightsLine(const Target* target, const Setup* setup) {
  if (!setup || !target || target->IsDeleted()) return true;
  // Setups still waiting to be written go out before the heights that belong to them.
  WritePendingStationSetups(setup);
  const auto* instrument = LookupRecord<Instrument>(setup->m_instrument);
  // A setup may name no instrument at all, but a link that leads to no record is an error.
  if (!setup->m_instrument.IsNone() && !instrument) return ReportError("No instrument record for observation", *setup);
  const QString heights = HeightsText(*setup, *target);
  const bool flat = setup->m_setupFlags.testFlag(SetupFlag::HorizontalOnly);
  if (!WriteTargetComment(flat ? TargetCommentMode::TwoDimensional : TargetCommentMode::Normal, *target, instrument))
    return false;
  // The comparison is on the formatted text, so heights that differ only beyond what the text
  // shows do not repeat the line. The target comment is handled before this point and so does not
  // depend on a change of heights.
  if (heights == m_lastHeightsText) return true;
  m_lastHeightsText = heights;
  return WriteLine(heights + u'\n');
}

}  // namespace converter
