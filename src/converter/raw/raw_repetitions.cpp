/*
 * Writes repetition measurements: a radial holds stores, one for each point measured, a store
 * holds sets, and a set holds the single readings. WriteRepetitionRadial makes sure the setup
 * lines are out, then goes through the stores, writing the readings of each and then its final
 * shot. The first store decides how many set positions are visited and which setup applies to all
 * stores. Pure repetitions write their backsights among the foresights, while the other types
 * write them through WriteRepetitionSets. The two reading writers share
 * ReadingTargetAndInstrument, which brings heights and target comment up to date before each
 * reading.
 */
#include "converter/document/survey_file_document.h"
#include "converter/geometry/observation_reduction.h"
#include "converter/raw/raw_writer.h"
#include "converter/vocabulary/point_vocabulary.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"
#include "platform/text/format.h"

// Angles measured in sets: the RD readings, the MD distance and RF foresight of each set, then each store's mean shot.
namespace converter {
namespace {

using Radial = CSurveyFileRecordRepetitionRadial;
using Store = CSurveyFileRecordRepetitionStore;
using Set = CSurveyFileRecordRepetitionSet;
using Reading = CSurveyFileRecordRepetitionObservation;

// Face 1 is written as D and face 2 as V, for backsights and foresights alike.
QChar FaceLetter(RepetitionShotType shot) {
  return shot == RepetitionShotType::BacksightFace1 || shot == RepetitionShotType::ForesightFace1 ? u'D' : u'V';
}

// A set with no flag left contributes nothing to the result, so its lines are kept as comments.
QString SetPrefix(const Set& set, bool commented = false) {
  return commented || set.m_repetitionFlags.toInt() == 0 ? QStringLiteral("--") : QString();
}

}  // namespace

bool CRawWriter::WriteRepetitionRadial(const Radial& radial) {
  // Nothing to write is a success here, whereas a store that is listed but cannot be found is an
  // error.
  if (radial.m_storeList.empty()) return true;
  const auto* first = LookupRecord<Store>(radial.m_storeList.front());
  if (!first) return ReportError("No store record for repetition record", radial);
  if (first->m_setList.empty()) return true;
  const auto* firstShot = LookupRecord<CSurveyFileRecordConventionalObservation>(first->m_finalShot);
  if (!firstShot) return ReportError("No observation record for repetition store record", *first);
  // The setup lines come before the readings.
  (void)WriteSetupForObservation(*firstShot);
  const auto positions = static_cast<int>(first->m_setList.size());
  for (std::size_t index = 0; index < radial.m_storeList.size(); ++index) {
    const auto* store = LookupRecord<Store>(radial.m_storeList[index]);
    if (!store) return ReportError("No repetition store record for repetition", radial);
    const auto* shot = LookupRecord<CSurveyFileRecordConventionalObservation>(store->m_finalShot);
    // The final shot is looked up before the sets are written, so a store without one adds no
    // readings to the output.
    if (!shot) return ReportError("No final shot record for repetition store", *store);
    // A store whose sets cannot be written leaves out its mean shot; its messages stay.
    if (WriteRepetitionStoreSets(radial, *first, positions, index) && !WriteConventionalObservation(*shot))
      return false;
    // A false result from the sets alone does not stop the loop, but a failed write does, since
    // nothing after it could be written reliably.
    if (m_writeFailed) return false;
  }
  return true;
}

// Positions count from 1, so position 1 reads m_setList[0]. A position out of range or a missing
// set is reported, while an empty set gives false without a message.
bool CRawWriter::HasRepetitionSetAt(const Store& store, int position) {
  if (position < 1 || position > static_cast<int>(store.m_setList.size()))
    return ReportError("No set position for this repetition store", store);
  const auto* set = LookupRecord<Set>(store.m_setList[position - 1]);
  if (!set) return ReportError("No set for this repetition store", store);
  return !set->m_observationList.empty();
}

bool CRawWriter::WriteRepetitionStoreSets(const Radial& radial, const Store& first, int positions, std::size_t index) {
  for (int position = 1; position <= positions; ++position) {
    // The first store is asked for every store, so a position whose set is empty there is left out
    // for the others as well.
    if (!HasRepetitionSetAt(first, position)) continue;
    const auto* setup = LookupRecord<Setup>(first.m_setup);
    if (!setup) return ReportError("Unable to get station record for repetition store", first);
    // True for every type except pure repetition. It decides both where the backsights are written
    // and whether a foresight gets an RF line.
    const bool angleSets = radial.m_repetitionType != RepetitionType::Repetition;
    // A failed line sets m_writeFailed, which the export reports at its end.
    if (angleSets && position == 1 && index == 0) (void)WriteRepetitionSets(first, *setup);
    const auto* store = LookupRecord<Store>(radial.m_storeList[index]);
    if (!store) return ReportError("No store list for repetition record", radial);
    const auto* shot = LookupRecord<CSurveyFileRecordConventionalObservation>(store->m_finalShot);
    if (!shot) return ReportError("No final shot for repetition observation", *store);
    const auto* point = LookupRecord<CSurveyFileRecordPointMetaData>(shot->m_pointMetadata);
    if (!point) return ReportError("No point metadata for repetition observation", *shot);
    // A store may have fewer sets than the first one. With three positions and two sets, position
    // 3 is passed over without a message.
    if (position > static_cast<int>(store->m_setList.size())) continue;
    const auto* set = LookupRecord<Set>(store->m_setList[position - 1]);
    if (!set) return ReportError("No set for this repetition store", *store);
    for (const CDbId& number : set->m_observationList) {
      const auto* reading = LookupRecord<Reading>(number);
      if (!reading) return ReportError("No observation for repetition set", *set);
      switch (reading->m_shotType) {
        case RepetitionShotType::ForesightFace1:
        case RepetitionShotType::ForesightFace2:
          if (!WriteForesightReadings(!angleSets, *set, *reading, *point, *setup, position)) return false;
          break;
        case RepetitionShotType::BacksightFace1:
        case RepetitionShotType::BacksightFace2:
          // With angle sets the backsights are left to WriteRepetitionSets, so they are skipped
          // here but still count as handled. Otherwise they become comments when the foresight
          // point is deleted.
          if (!angleSets && !WriteBacksightReading(*set, *reading, *setup, position, point->IsDeleted())) return false;
          break;
        default:
          return false;
      }
    }
  }
  return true;
}

// Angle sets read their backsight once for all stores: every backsight reading of the first store's sets.
bool CRawWriter::WriteRepetitionSets(const Store& first, const Setup& setup) {
  int position = 0;
  for (const CDbId& number : first.m_setList) {
    // Raised for every set, including those without a backsight, so the number printed in an RD
    // line is the set's place in the store.
    ++position;
    const auto* set = LookupRecord<Set>(number);
    if (!set) return ReportError("No set for this repetition store", first);
    for (const CDbId& readingNumber : set->m_observationList) {
      const auto* reading = LookupRecord<Reading>(readingNumber);
      if (!reading) return ReportError("No observation for repetition set", *set);
      const bool backsight = reading->m_shotType == RepetitionShotType::BacksightFace1 ||
                             reading->m_shotType == RepetitionShotType::BacksightFace2;
      if (backsight && !WriteBacksightReading(*set, *reading, setup, position, set->m_repetitionFlags.toInt() == 0))
        return false;
    }
  }
  return true;
}

// Writes the heights line and the target comment that a reading relies on, and hands the target
// back through the reference. A null result means failure, and `target` is then not to be used.
// The callers test the instrument pointer only as a sign of success.
const CSurveyFileRecordConventionalInstrument* CRawWriter::ReadingTargetAndInstrument(const Reading& reading,
                                                                                      const Setup& setup,
                                                                                      const Target*& target) {
  if (!WriteHeightsLine(LookupRecord<Target>(reading.m_targetRecord), &setup)) return nullptr;
  target = LookupRecord<Target>(reading.m_targetRecord);
  if (!target) {
    ReportError("No target record for observation", reading);
    return nullptr;
  }
  // The station is not used further, but a setup without one is reported and its reading is not
  // written.
  if (!LookupStationPoint(setup)) return nullptr;
  const auto* instrument = LookupRecord<Instrument>(setup.m_instrument);
  if (!instrument) {
    ReportError("No instrument record for observation", setup);
    return nullptr;
  }
  const bool flat = setup.m_setupFlags.testFlag(SetupFlag::HorizontalOnly);
  if (!WriteTargetComment(flat ? TargetCommentMode::TwoDimensional : TargetCommentMode::Normal, *target, instrument))
    return nullptr;
  return instrument;
}

bool CRawWriter::WriteForesightReadings(bool withForesight, const Set& set, const Reading& reading,
                                        const CSurveyFileRecordPointMetaData& point, const Setup& setup, int position) {
  const Target* target = nullptr;
  if (!ReadingTargetAndInstrument(reading, setup, target)) return false;
  const QString prefix = SetPrefix(set);
  const QChar face = FaceLetter(reading.m_shotType);
  // The RD lines carry the angles as read, before any reduction. A face 2 reading at position 3
  // gives "RD,FV 3:" and "RD,ZV 3:" with their values.
  QString lines =
      Format("%sRD,F%c %d:%s\n%sRD,Z%c %d:%s\n", prefix, face, position, m_format.FormatAngle(reading.m_angleRight, 6),
             prefix, face, position, m_format.FormatAngle(reading.m_zenithAngle, 6));
  // A reading without a distance ends after its two RD lines, as both MD and RF state a distance.
  if (IsSet(reading.m_slopeDistance)) {
    CObservationReduction reduced;
    reduced.m_rawHorizontalAngle = reading.m_angleRight;
    reduced.m_rawZenithAngle = reading.m_zenithAngle;
    reduced.m_rawSlopeDistance = reading.m_slopeDistance;
    ReduceObservation(reduced, *target, setup);
    lines += Format("%sMD,SD %d:%s\n", prefix, position, m_format.FormatDistance6(reduced.m_slopeDistance));
    if (withForesight) {
      const auto* station = LookupRecord<CSurveyFileRecordPointMetaData>(setup.m_occupyPoint);
      lines += Format("%sRF,OP%s,FP%s,AR%s,ZE%s,SD%s,HR%s,--%s\n", prefix, GetRawPointName(station),
                      GetRawPointName(&point), m_format.FormatAngle(reduced.m_horizontalAngle, 6),
                      m_format.FormatAngle(reduced.m_zenithAngle, 6), m_format.FormatDistance6(reduced.m_slopeDistance),
                      m_format.FormatDistance(TargetHeight(*target), 3), CommentText(point.m_pointDescription));
    }
  }
  // All lines of one reading go out in a single call, and its notes follow only if that succeeded.
  return WriteLine(lines) && (!HasPendingNotes(reading) || WriteNotes(reading));
}

bool CRawWriter::WriteBacksightReading(const Set& set, const Reading& reading, const Setup& setup, int position,
                                       bool commented) {
  const Target* target = nullptr;
  if (!ReadingTargetAndInstrument(reading, setup, target)) return false;
  // A comment prefix appears if the caller asks for it or if the set has no flags. Backsights give
  // one RD line with the horizontal angle, and no zenith or distance.
  return WriteLine(Format("%sRD,B%c %d:%s\n", SetPrefix(set, commented), FaceLetter(reading.m_shotType), position,
                          m_format.FormatAngle(reading.m_angleRight, 6))) &&
         (!HasPendingNotes(reading) || WriteNotes(reading));
}

}  // namespace converter
