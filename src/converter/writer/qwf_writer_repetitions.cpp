/*
 * Writes a repetition measurement as numbered rounds between a start and an end record, followed
 * by the final shot of each store. A store holds the sets of one point, and the i-th set of each
 * store belongs to round i, so a round is gathered across the stores. For each round the back
 * bearing is written first, since it fills the RoundState with the backsight name, the record id
 * and the observing order that the shots then need. The walk over the stores uses that order to
 * put the shots in sequence and to choose where the backsight goes.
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

/// The round's entry of a store's sets: the i-th set is round i.
const CDbId* SetOfRound(const CSurveyFileRecordRepetitionStore& store, int round) {
  // Rounds count from 1, so round 3 reads index 2. A round of 0 would wrap to a huge index and
  // give null, as a round past the end does.
  const auto index = static_cast<std::size_t>(round - 1);
  return index < store.m_setList.size() ? &store.m_setList[index] : nullptr;
}

/// Where a round's walk over the stores stands: face 1 from the first store to the last, then face 2 either the same
/// way or back from the last to the first, as the face-2 backsight was observed before or after the foresights.
struct StoreWalk {
  // The phase is also the face being written, 1 or 2. The first and last fields are the ends of
  // the list in the present walking direction, so they change places when face 2 runs backwards.
  int phase = 1;
  std::ptrdiff_t current = 0;
  std::ptrdiff_t first = 0;
  std::ptrdiff_t last = 0;
};

/// Moves the walk on; false once it has run off the list in face 2.
bool AdvanceRepetitionStore(std::ptrdiff_t count, bool face2BacksightFirst, StoreWalk& walk) {
  // With three stores and the face-2 backsight after the foresights, the indexes run 0, 1, 2, 2,
  // 1, 0. With that backsight first they run 0, 1, 2, 0, 1, 2.
  const bool backwards = walk.phase == 2 && !face2BacksightFirst;
  walk.current += backwards ? -1 : 1;
  if (walk.current >= 0 && walk.current < count) return true;
  // Running off the list in face 1 starts face 2; running off it in face 2 ends the round.
  if (walk.phase == 2) return false;
  walk.phase = 2;
  if (face2BacksightFirst) {
    walk.current = walk.first;
  } else {
    walk.current = walk.last;
    // After the swap the last field holds index 0. The caller looks there for a backsight that
    // closes face 2, which is the store where the round began.
    std::swap(walk.first, walk.last);
  }
  return true;
}

}  // namespace

bool CQwfJobWriter::WriteRepetitionRounds(const Element& fieldBook, const CSurveyFileRecordRepetitionRadial& radial) {
  // An empty store list takes the same error path as a first store that cannot be found.
  const auto* firstStore =
      radial.m_storeList.empty() ? nullptr : Lookup<CSurveyFileRecordRepetitionStore>(radial.m_storeList.front());
  if (!firstStore) return ReportRecordError("No store record for repetition record", radial);
  // Without sets there is nothing to number, and the method succeeds before writing anything,
  // final shots included.
  if (firstStore->m_setList.empty()) return true;
  const auto* finalShot = Lookup<CSurveyFileRecordConventionalObservation>(firstStore->m_finalShot);
  if (!finalShot) return ReportRecordError("No observation record for repetition store record", *firstStore);
  // This has to come before the search in the station entries, because the shots refer to the
  // station by the id found there.
  if (!WriteStationForObservation(fieldBook, *finalShot)) return false;
  const CStationSetupIds* station = m_tables.m_stationEntries.Find(finalShot->m_setupRecord.GetNumber());
  if (!station) return ReportRecordError("Failed to get qwf station id for repetition observation", *finalShot);
  const std::uint32_t stationId = station->m_stationId;

  // The first store alone decides how many rounds there are.
  const auto rounds = static_cast<int>(firstStore->m_setList.size());
  // The counts are checked before the first round record is written. If the first store has 3 sets
  // and another has 2, the method fails here; with UnequalSets the shorter store is simply absent
  // from round 3.
  if (radial.m_repetitionType != RepetitionType::UnequalSets) {
    for (std::size_t index = 1; index < radial.m_storeList.size(); ++index) {
      const auto* store = Lookup<CSurveyFileRecordRepetitionStore>(radial.m_storeList[index]);
      if (!store) return ReportRecordError("Unable to get store record to process repetition", radial);
      if (static_cast<int>(store->m_setList.size()) != rounds) {
        return ReportRecordError("Mis match number of observations for a store in a repetition shot", *store);
      }
    }
  }

  { const CQwfElement start(*this, fieldBook, "StartRoundsRecord", NewId(), TimeText(radial)); }
  // Two counters run side by side: round picks the sets, roundNumber is what gets written. If the
  // second of three sets is empty, rounds 1 and 3 are written as 1 and 2.
  int roundNumber = 1;
  for (int round = 1; round <= rounds; ++round) {
    // A round whose first set is empty was not observed, and takes no number.
    if (!HasRepetitionSet(*firstStore, round)) continue;
    // Declared inside the loop so that no backsight order or id carries over from the round
    // before.
    RoundState state;
    if (!WriteRoundBackBearing(fieldBook, *firstStore, round, state)) return false;
    {
      // The inner block ends the start record before the shots are written, as they are its
      // siblings under the field book and not its children.
      const CQwfElement start(*this, fieldBook, "StartRoundRecord", NewId(), TimeText(*firstStore));
      WriteText(start, "Round", FormatInteger(roundNumber++));
    }
    if (!WriteRoundObservations(fieldBook, radial, round, stationId, state)) return false;
    const CQwfElement end(*this, fieldBook, "EndRoundRecord", NewId(), TimeText(*firstStore));
  }
  { const CQwfElement end(*this, fieldBook, "EndRoundsRecord", NewId(), TimeText(radial)); }
  return WriteFinalShots(fieldBook, radial);
}

// Writes the final shots in store order as ordinary point observations. It runs after all rounds
// are closed, and a store missing from some rounds still has its final shot written.
bool CQwfJobWriter::WriteFinalShots(const Element& fieldBook, const CSurveyFileRecordRepetitionRadial& radial) {
  for (const CDbId& storeId : radial.m_storeList) {
    const auto* store = Lookup<CSurveyFileRecordRepetitionStore>(storeId);
    if (!store) return ReportRecordError("No repetition store record for repetition", radial);
    const auto* finalShot = Lookup<CSurveyFileRecordConventionalObservation>(store->m_finalShot);
    if (!finalShot) return ReportRecordError("No final shot record for repetition store", *store);
    // The mean of the rounds may have been given a target that no round used.
    if (!WriteStationForObservation(fieldBook, *finalShot) || !EnsureTarget(fieldBook, *finalShot)) return false;
    if (!WritePointObservation(fieldBook, *finalShot)) return false;
  }
  return true;
}

// False covers a missing position, a set that cannot be found and a set without observations. The
// first two are also reported.
bool CQwfJobWriter::HasRepetitionSet(const CSurveyFileRecordRepetitionStore& store, int round) {
  const CDbId* setId = SetOfRound(store, round);
  if (!setId) return ReportRecordError("No set position for this repetition store", store);
  const auto* set = Lookup<CSurveyFileRecordRepetitionSet>(*setId);
  if (!set) return ReportRecordError("No set for this repetition store", store);
  return !set->m_observationList.empty();
}

// Reads the first store's set for this round in a single pass, picking up the backsights of both
// faces and the order in which they were observed, and then writes the back bearing from them.
bool CQwfJobWriter::WriteRoundBackBearing(const Element& fieldBook, const CSurveyFileRecordRepetitionStore& store,
                                          int round, RoundState& state) {
  const CDbId* setId = SetOfRound(store, round);
  if (!setId) return ReportRecordError("Unable to find set position for repetition store record!", store);
  const auto* set = Lookup<CSurveyFileRecordRepetitionSet>(*setId);
  if (!set) return ReportRecordError("Unable to find set for repetition store record", store);
  // An empty set is a success that writes no record and leaves the state as it was passed in.
  if (set->m_observationList.empty()) return true;

  const CSurveyFileRecordRepetitionObservation* face1Backsight = nullptr;
  const CSurveyFileRecordRepetitionObservation* face2Backsight = nullptr;
  for (const CDbId& id : set->m_observationList) {
    const auto* shot = Lookup<CSurveyFileRecordRepetitionObservation>(id);
    if (!shot) return ReportRecordError("No repetition observation for backbearing of set", *set);
    switch (shot->m_shotType) {
      case RepetitionShotType::BacksightFace1:
        face1Backsight = shot;
        break;
      case RepetitionShotType::BacksightFace2:
        face2Backsight = shot;
        break;
      case RepetitionShotType::ForesightFace1:
        // The flag depends on what has been seen so far, so the loop must keep the set's order.
        // For BacksightFace1, ForesightFace1, ForesightFace2, BacksightFace2 it gives true for
        // face 1 and false for face 2. If a face has several foresights, the last one decides.
        state.face1BacksightFirst = face1Backsight != nullptr;
        break;
      case RepetitionShotType::ForesightFace2:
        state.face2BacksightFirst = face2Backsight != nullptr;
        break;
      default:
        break;
    }
  }

  const CStationSetupIds* station = m_tables.m_stationEntries.Find(store.m_setup.GetNumber());
  if (!station) return ReportRecordError("Unable to find the station ID for repetition store", store);
  state.backsightName = station->m_backsightName;
  const std::uint32_t stationId = station->m_stationId;
  const auto* setup = Lookup<CSurveyFileRecordStationSetup>(store.m_setup);
  if (!setup) return ReportRecordError("Unable to get station record for repetition store", store);
  const CSurveyFileRecordPointMetaData* occupied = GetStationMetaData(*setup);
  if (!occupied) return false;

  // The id is read just before NewId() takes it. Nothing that uses up an id may come between the
  // two, or the shots of the round would refer to the wrong back bearing.
  state.backBearingId = ComingId();
  const CQwfElement element(*this, fieldBook, "BackBearingRecord", NewId(), TimeText(*set));
  WriteExchangeId(element, "StationRecordID", stationId);
  WriteText(element, "Station", occupied->m_pointName);
  WriteText(element, "BackSight", state.backsightName);
  // A face without a backsight is passed as kUnset, so a round observed in one face still gets its
  // record.
  WriteDegrees(element, "Face1HorizontalCircle", face1Backsight ? face1Backsight->m_angleRight : kUnset,
               kCircleDecimals);
  WriteDegrees(element, "Face2HorizontalCircle", face2Backsight ? face2Backsight->m_angleRight : kUnset,
               kCircleDecimals);
  WriteText(element, "OrientationCorrection", {});
  WriteText(element, "OrientationCorrectionStandardError", {});
  return true;
}

bool CQwfJobWriter::WriteRoundObservations(const Element& fieldBook, const CSurveyFileRecordRepetitionRadial& radial,
                                           int round, std::uint32_t stationId, const RoundState& state) {
  const auto count = static_cast<std::ptrdiff_t>(radial.m_storeList.size());
  // The loop below reads a store before it tests the range, so the list must not be empty. The
  // caller has already found a first store in it.
  StoreWalk walk{1, 0, 0, count - 1};
  // Several stores may hold a backsight of the same face. These flags allow one per face in a
  // round.
  bool face1BacksightWritten = false;
  bool face2BacksightWritten = false;
  do {
    const auto* store = Lookup<CSurveyFileRecordRepetitionStore>(radial.m_storeList[walk.current]);
    if (!store) return ReportRecordError("No store list for repetition record", radial);
    const auto* finalShot = Lookup<CSurveyFileRecordConventionalObservation>(store->m_finalShot);
    if (!finalShot) return ReportRecordError("No final shot for repetition observation", *store);
    const auto* point = Lookup<CSurveyFileRecordPointMetaData>(finalShot->m_pointMetadata);
    if (!point) return ReportRecordError("No point metadata for repetition observation", *finalShot);
    // A store that has no set for this round contributes nothing to it.
    if (const CDbId* setId = SetOfRound(*store, round)) {
      const auto* set = Lookup<CSurveyFileRecordRepetitionSet>(*setId);
      if (!set) return ReportRecordError("No set for this repetition store", *store);
      const bool face1 = walk.phase == 1;
      const RepetitionShotType backsightType =
          face1 ? RepetitionShotType::BacksightFace1 : RepetitionShotType::BacksightFace2;
      const RepetitionShotType foresightType =
          face1 ? RepetitionShotType::ForesightFace1 : RepetitionShotType::ForesightFace2;
      // The order was taken from the first store's set and is applied to all stores of the round.
      const bool backsightFirst = face1 ? state.face1BacksightFirst : state.face2BacksightFirst;
      bool& backsightWritten = face1 ? face1BacksightWritten : face2BacksightWritten;
      for (const CDbId& id : set->m_observationList) {
        const auto* shot = Lookup<CSurveyFileRecordRepetitionObservation>(id);
        if (!shot) return ReportRecordError("No observation for repetition set", *set);
        const RepetitionShot repetition{*set, *shot, *point, *finalShot, stationId, state};
        // With three stores, a face-1 backsight is taken from store 0 if it came first and from
        // store 2 if it came last. In a backwards face 2 the ends are swapped, so the closing
        // backsight comes from store 0.
        const bool atBacksightEnd = backsightFirst ? walk.current == walk.first : walk.current == walk.last;
        // Within a set the shots come out in the order of its list. Shots of the other face match
        // no branch and are left for the other phase, and so are backsights met away from the
        // expected end.
        if (!backsightWritten && atBacksightEnd && shot->m_shotType == backsightType && backsightFirst) {
          if (!WriteRepetitionBacksight(fieldBook, repetition)) return false;
          backsightWritten = true;
        } else if (shot->m_shotType == foresightType) {
          if (!WriteRepetitionForesight(fieldBook, repetition)) return false;
        } else if (!backsightWritten && atBacksightEnd && shot->m_shotType == backsightType && !backsightFirst) {
          if (!WriteRepetitionBacksight(fieldBook, repetition)) return false;
          backsightWritten = true;
        }
      }
    }
  } while (AdvanceRepetitionStore(count, state.face2BacksightFirst, walk));
  return true;
}

bool CQwfJobWriter::WriteRepetitionForesight(const Element& fieldBook, const RepetitionShot& shot) {
  return WriteRepetitionShot(fieldBook, shot, false);
}

bool CQwfJobWriter::WriteRepetitionBacksight(const Element& fieldBook, const RepetitionShot& shot) {
  return WriteRepetitionShot(fieldBook, shot, true);
}

// Backsights and foresights share this body. The backsight argument changes the name, code,
// classification and features, and makes the measured values complete whatever the set's flags
// say.
bool CQwfJobWriter::WriteRepetitionShot(const Element& fieldBook, const RepetitionShot& shot, bool backsight) {
  const CSurveyFileRecordRepetitionObservation& observation = shot.observation;
  // The target comes first because its id is looked up next, and because it is given the field
  // book to write to, which must happen before the PointRecord is opened there.
  if (!EnsureTarget(fieldBook, observation)) return false;
  const std::optional<std::uint32_t> targetId = m_tables.m_equipmentIds.Get(observation.m_targetRecord.GetNumber());
  if (!targetId) return ReportRecordError("No target QWF ID for observation", observation);
  const auto* target = Lookup<CSurveyFileRecordConventionalTarget>(observation.m_targetRecord);
  if (!target) return ReportRecordError("No target record for observation", observation);
  InstrumentPrecisions precisions{};
  // The precisions are found through the setup of the final shot.
  if (!GetInstrumentPrecisions(shot.finalShot.m_setupRecord, precisions)) {
    return ReportRecordError("No instrument precision for repetition observation", observation);
  }

  // A rejected set is kept whole, as deleted; otherwise only the values that the set used are given.
  const RepetitionFlags flags = shot.set.m_repetitionFlags;
  // A set with no flags at all counts as rejected. With HorizontalAngles alone, a foresight gives
  // its angle and leaves zenith and distance at kUnset; with no flags it gives all three and is
  // marked deleted.
  const bool deleted = shot.point.IsDeleted() || flags == RepetitionFlags();
  const bool whole = backsight || deleted;
  const double horizontal =
      whole || flags.testFlag(RepetitionFlag::HorizontalAngles) ? observation.m_angleRight : kUnset;
  const double zenith = whole || flags.testFlag(RepetitionFlag::ZenithAngles) ? observation.m_zenithAngle : kUnset;
  const double distance = whole || flags.testFlag(RepetitionFlag::Distances) ? observation.m_slopeDistance : kUnset;
  const bool face1 = observation.m_shotType == RepetitionShotType::ForesightFace1 ||
                     (backsight && observation.m_shotType == RepetitionShotType::BacksightFace1);

  const CQwfElement element(*this, fieldBook, "PointRecord", NewId(), TimeText(observation));
  // The point of the shot is the store's foresight point, so a backsight has to take its name from
  // the round.
  WriteText(element, "Name", backsight ? shot.round.backsightName : shot.point.m_pointName);
  if (!(backsight ? WriteCode(element, observation) : WriteRepetitionCode(element, observation))) return false;
  WriteText(element, "Method", RepetitionMethodToText(shot.set, &observation));
  WriteText(element, "SurveyMethod", "Fix");
  WriteText(element, "Classification",
            backsight ? "BackSight" : ObservationClassificationToText(shot.finalShot.m_classification));
  WriteText(element, "Deleted", BoolToText(deleted));
  {
    const Element circle(element.GetFile(), &element, "Circle");
    // The distance standard error is worked out from the measured slope distance, even where the
    // distance itself is held back as kUnset.
    WriteCircleObservation(
        circle, {horizontal, zenith, distance, face1 ? 1 : 2, static_cast<std::int32_t>(target->m_prismType), distance,
                 zenith, precisions.horizontalAngle, precisions.verticalAngle,
                 EdmStandardError(observation.m_slopeDistance, precisions.distance, precisions.ppm)});
  }
  WriteExchangeId(element, "StationID", shot.stationId);
  WriteExchangeId(element, "BackBearingID", shot.round.backBearingId);
  WriteExchangeId(element, "TargetID", *targetId);
  // Features go with foresights; the scan of the repetition stores files them under a face-1
  // foresight and never under a backsight.
  if (!backsight && !WriteRepetitionFeatures(element, observation)) return false;
  return WriteNotesOf(element, {&observation});
}

}  // namespace converter
