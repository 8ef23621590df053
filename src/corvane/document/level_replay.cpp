/*
 * Builds a job's level loops a second time from its stored records, and enters one newly reduced
 * observation into a loop while the surveyor works. Both ways first make a reading set in the loop
 * and then pass it to the same step, which checks it, turns it into a shot and carries the height
 * forward. The rebuild walks the openings, sets, closes, peg tests and keyed-in elevations in
 * index order, since each builds on the state that earlier ones left in the run. Its messages are
 * collected in the run, and a grave one ends the walk; the live entry shows a message box and
 * returns null.
 */
#include "corvane/document/level_replay.h"

#include <cmath>
#include <deque>
#include <map>
#include <optional>

#include "corvane/document/job_document.h"
#include "corvane/document/peg_test.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_run.h"
#include "corvane/setup/loop_totals.h"
#include "corvane/setup/reading_reduction.h"
#include "corvane/setup/smart_target.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

using platform::IsSet;
using OpenRecord = CSurveyFileRecordLeveling_LL_LevelOpenLoop;
using CloseRecord = CSurveyFileRecordLeveling_LC_LevelCloseLoop;
using ReducedRecord = CSurveyFileRecordLevelingReduced;
using PegTestRecord = CSurveyFileRecordLeveling_LP_LevelPegTest;
using ReadingRecord = CSurveyFileRecordLevelingObservation;
using ElevationKeyin = CSurveyFileRecordVerticalKeyinPoint;

/// Elevations closer than this are the same: a level adjustment tells a changed point by it.
constexpr double kSameElevation = 1e-11;
// The replay and the live entry report the same trouble with different texts, so a new check in
// the shared step needs one of each.
constexpr TextId kLoopExists{4052};
constexpr TextId kNoSuchLoop{4057};
constexpr TextId kLoopOpenMissing{4490};
constexpr TextId kClosingPointMissing{4064};
constexpr TextId kClosedLoop{4545};
constexpr TextId kLiveClosedLoop{4547};
constexpr TextId kLiveNoSuchLoop{4548};
constexpr TextId kLiveAmbiguous{4549};
constexpr TextId kLiveEmptyLoop{4550};
constexpr TextId kBadSet{4551};
constexpr TextId kLivePegTest{4552};
constexpr TextId kLiveSideshotAsBacksight{4553};
constexpr TextId kBenchmarkMissing{4561};
constexpr TextId kBenchmarkWithoutElevation{4562};
constexpr TextId kReadingOfClosedLoop{4566};
constexpr TextId kAmbiguous{4567};
constexpr TextId kNoLoopName{4570};
constexpr TextId kEmptyLoop{4571};
constexpr TextId kBadReplayedSet{4572};
constexpr TextId kPegTestInLoop{4573};
constexpr TextId kSideshotAsBacksight{4574};
constexpr TextId kCloseWithoutEntries{4578};
constexpr TextId kNoOpenPegTest{4559};
constexpr TextId kPegTestsOpen{4560};
constexpr TextId kPegTestStillOpen{4564};
constexpr TextId kPegHolders{4568};
constexpr TextId kPegHolderWithOpen{4575};
constexpr TextId kLoopNameOfPegTest{4565};
constexpr TextId kCloseAfterTooLittle{4583};
constexpr TextId kAfterNothing{4579};
constexpr TextId kAfterPegTestSet{4580};
constexpr TextId kAfterRawReading{4581};
constexpr TextId kAfterPegTestReading{4582};
constexpr TextId kPegHolderEmpty{4576};
constexpr TextId kNoPendingPegTest{4577};

// QString::left cuts a longer description to its first 16 characters and leaves a shorter one
// whole.
constexpr int kLoopOpenDescriptionLength = 16;

// Loop names match without regard to case: "Main" and "MAIN" are one loop here, and two open loops
// named so count as ambiguous.
bool SameName(const QString& left, const QString& right) {
  return left.compare(right, Qt::CaseInsensitive) == 0;
}

// The shots that pass the height on from one setup of the level to the next. Side shots and
// stakeouts hang off the run and must change neither its elevation nor its distance sums.
bool CarriesTheRun(LevelShotType type) {
  return type == LevelShotType::TurningPoint || type == LevelShotType::BenchMark ||
         type == LevelShotType::ControlBenchMark;
}

// The result points into the loop itself, so it must not outlive it. It is null for a type that
// has no name list, such as a peg test, and callers have to test for that.
LevelNameList* NamesOf(CLevelLoopObject& loop, LevelShotType type) {
  switch (type) {
    case LevelShotType::TurningPoint:
      return &loop.m_turningPoints;
    case LevelShotType::BenchMark:
      return &loop.m_benchmarks;
    case LevelShotType::ControlBenchMark:
      return &loop.m_controlBenchmarks;
    case LevelShotType::SideShot:
      return &loop.m_sideshots;
    case LevelShotType::Stakeout:
      return &loop.m_stakeouts;
    default:
      return nullptr;
  }
}

// The record stores its time as seconds since the epoch; the result is in local time, as Qt gives
// it.
QDateTime TimeOf(const CSurveyFileRecord& record) {
  return QDateTime::fromSecsSinceEpoch(record.GetTimeStamp());
}

/// How the entry of a reduced observation differs between a live store and the rebuild at job open.
struct EntryRules {
  // Chooses the replay's texts and its own running heights, and lets the entry advance counters
  // and suggested names, which a live entry leaves alone here.
  bool replay = false;
  // `error` and `stop` matter to the replay, where they set the severity and end the walk. The
  // live entry ignores both and shows every text as an error.
  std::function<void(TextId, bool error, bool stop)> complain;
};

/// Steps shared by the live entry and the rebuild, once the set is made and appended. False when the shot is not
/// entered.
const LEV_Shot_Record* EnterShot(CCorvaneDoc& job, const LevelComplaints& complaints, CLevelLoopObject& loop,
                                 LEV_Records_Other_Than_LL_node& setEntry, const CDbId& recordId,
                                 const EntryRules& rules) {
  auto& set = *setEntry.As<LEV_LF_Reduced_Observation_Record_node>();
  const bool backsight = set.sight == LevelSight::Backsight;
  // An unset distance is left out, as adding the marker value would spoil the whole sum.
  // Backsights and foresights are summed apart so that their lengths can be compared.
  if (CarriesTheRun(set.shotType) && IsSet(set.Distance())) {
    (backsight ? loop.m_backsightDistanceSum : loop.m_foresightDistanceSum) += set.Distance();
  }
  // A backsight has to stand on a point of the run, because it gives the height of instrument for
  // the shots after it. A side shot or stakeout cannot serve for that.
  if (backsight && (set.shotType == LevelShotType::SideShot || set.shotType == LevelShotType::Stakeout)) {
    rules.complain(rules.replay ? kSideshotAsBacksight : kLiveSideshotAsBacksight, true, true);
    return nullptr;
  }
  // Peg test sets are gathered by a holder of their own and never become shots of a loop.
  if (set.shotType == LevelShotType::PegTest) {
    rules.complain(rules.replay ? kPegTestInLoop : kLivePegTest, true, true);
    return nullptr;
  }
  // In the replay the backsight's own type settles what the run last stood on. For a turning point
  // the stored name is replaced: the foresight took the next number and then advanced it, so with
  // foresight number 3 the counter is at 4 and the backsight gets 4 - 1 = 3, the same point.
  if (backsight && CarriesTheRun(set.shotType) && rules.replay) {
    loop.m_lastForesightShotType = static_cast<int>(set.shotType);
    if (set.shotType == LevelShotType::TurningPoint)
      set.pointName = MakeTurningPointName(loop.m_nextTurningPointNumber - 1);
  } else if (backsight && loop.m_lastForesightShotType == static_cast<int>(LevelShotType::TurningPoint) &&
             set.pointName.isEmpty()) {
    // Here a name that came with the set stands, and only an empty one is filled in from the
    // turning point before.
    set.pointName = MakeTurningPointName(loop.m_nextTurningPointNumber - 1);
  }
  // A turning point is no point of the job, so its foresight names none; it is named from the loop's count below.
  if (!backsight && CarriesTheRun(set.shotType) && set.shotType != LevelShotType::TurningPoint &&
      set.pointName.isEmpty()) {
    rules.complain(rules.replay ? kBadReplayedSet : kBadSet, true, true);
    return nullptr;
  }

  // The replay works on a pair of heights of its own. The pair of the live entry is still brought
  // up to date below in both cases, so that work can go on where the records end.
  double& heightOfInstrument = rules.replay ? loop.m_replayHeightOfInstrument : loop.m_heightOfInstrument;
  double& elevation = rules.replay ? loop.m_replayElevation : loop.m_currentElevation;
  LEV_Records_Other_Than_LL_node* shotEntry = MakeShotRecord(complaints, loop, recordId, heightOfInstrument, elevation);
  if (!shotEntry) return nullptr;
  LEV_Shot_Record& shot = *shotEntry->As<LEV_Shot_Record>();
  // For a backsight `shot.height` is the height of instrument, for a foresight the elevation of
  // the point; the two branches store it in different fields for that reason.
  if (CarriesTheRun(set.shotType) && backsight) {
    shot.pointName = set.pointName;
    loop.m_backsightTaken = true;
    loop.m_backsightReading = shot.reading;
    loop.m_backsightDistance = shot.distance;
    loop.m_heightOfInstrument = shot.height;
  } else if (CarriesTheRun(set.shotType)) {
    loop.m_foresightTaken = true;
    loop.m_lastForesightShotType = static_cast<int>(set.shotType);
    if (set.shotType == LevelShotType::TurningPoint) {
      // The name is made before the counter moves, as the backsight that follows counts back by
      // one to find the same point.
      set.pointName = MakeTurningPointName(loop.m_nextTurningPointNumber);
      if (rules.replay) ++loop.m_nextTurningPointNumber;
    }
    shot.pointName = set.pointName;
    loop.m_currentPointName = set.pointName;
    loop.m_currentElevation = shot.height;
    // In the replay a foresight that carries the run completes the setup at once: both flags fall,
    // so that the next backsight opens a new one, and the turn is counted. A live entry leaves the
    // two flags raised.
    if (rules.replay) {
      loop.m_backsightTaken = loop.m_foresightTaken = false;
      loop.m_lastTurnKind = static_cast<int>(set.shotType);
      ++loop.m_turningPointTurns;
    }
  }
  // Comes after the branches above because they may have renamed the point; a turning point has
  // its final name only now.
  if (LevelNameList* names = NamesOf(loop, set.shotType)) names->AddLevelName(shot.pointName);
  if (rules.replay) {
    // Leaves the loop with the names and descriptions to suggest when work goes on. Benchmarks,
    // side shots and stakeouts each keep their own, so a side shot does not disturb the numbering
    // of the benchmarks. A turning point has no such suggestion, being numbered by the loop's
    // counter.
    const QString next = job.GetNextPointName(job.IncrementPointName(shot.pointName, true));
    switch (set.shotType) {
      case LevelShotType::BenchMark:
        loop.m_nextBenchmarkName = next;
        loop.m_benchmarkDescription = shot.description;
        break;
      case LevelShotType::SideShot:
        loop.m_nextSideshotName = next;
        loop.m_sideshotDescription = shot.description;
        break;
      case LevelShotType::Stakeout:
        loop.m_nextStakeoutName = next;
        loop.m_stakeoutDescription = shot.description;
        break;
      default:
        break;
    }
    loop.m_backsightOnControlBenchmark = false;
  }
  // Points into the loop's own entry; the caller does not own it.
  return &shot;
}

/// The rebuild of a job's loops from its records.
class LevelReplay {
 public:
  LevelReplay(CCorvaneDoc& job, LevelRun& run) : m_job(job), m_run(run) {}

  // Raw readings are not walked on their own: they are reached through the observation list of
  // their reduced set. The stop flag is tested before each record, so the handler that raised it
  // still ran to its own return, and nothing after it is replayed.
  void Run() {
    const auto& index = m_job.GetRecordIndex();
    for (const CSurveyFileRecord& record :
         index.From<OpenRecord, ReducedRecord, CloseRecord, PegTestRecord, ElevationKeyin>({})) {
      if (m_stop) return;
      if (record.IsDeleted()) continue;
      if (const auto* open = RecordCast<OpenRecord>(&record))
        ReplayLevelLoopOpen(*open);
      else if (const auto* reduced = RecordCast<ReducedRecord>(&record))
        ReplayReduced(*reduced);
      else if (const auto* close = RecordCast<CloseRecord>(&record))
        ReplayLevelLoopClose(*close);
      else if (const auto* test = RecordCast<PegTestRecord>(&record))
        ReplayLevelPegTest(*test);
      else if (const auto* keyin = RecordCast<ElevationKeyin>(&record))
        ReplayLevelAdjustment(*keyin);
    }
  }

 private:
  // `error` and `stop` are independent: a set whose loop is not found is an error, yet the walk
  // goes on. The stop flag is not taken back once raised.
  void Push(const QString& source, const QString& text, bool error, bool stop) {
    m_run.Messages().PushLevelMessage(source, text,
                                      error ? framework::MessageStyle::Error : framework::MessageStyle::Warning,
                                      error ? LevelSeverity::Error : LevelSeverity::Warning);
    if (stop) m_stop = true;
  }

  /// The name of the loop that the id names; nothing for a loop whose opening was deleted, which is skipped.
  std::optional<QString> LoopNameOf(const CDbId& loopId) const {
    // Callers must tell three results apart: no value for a deleted opening, an empty string when
    // the id is null or its record is not found, and otherwise the stored name. A reduced set with
    // the empty string is taken for one of a peg test.
    const auto* open = loopId ? m_job.FindRecord<OpenRecord>(loopId) : nullptr;
    if (open && open->IsDeleted()) return std::nullopt;
    return open ? open->m_NA_LoopName : QString();
  }

  // Empty when the id names no point, which callers test instead of a null pointer.
  QString PointNameOf(const CDbId& id) const {
    const CPointRecord* point = m_job.GetPointDatabase().FindPointById(id);
    return point ? point->GetName() : QString();
  }

  /// Remembers the elevation that the walk has reached for a point of the loops, against which a later level
  /// adjustment's key-in of the point is told changed or not.
  void NoteLevelledElevation(const QString& name, double elevation, bool keepEarlier = false) {
    // Keys are in lower case, in keeping with the comparison of names elsewhere. With
    // `keepEarlier` a height already noted wins: a point levelled to 100.250 keeps that even if
    // the job now holds 100.262.
    if (name.isEmpty() || !IsSet(elevation)) return;
    if (keepEarlier && m_levelledElevations.contains(name.toLower())) return;
    m_levelledElevations[name.toLower()] = elevation;
  }

  /// A point that a level adjustment gave a new elevation is marked changed in the loops, as the adjustment marked
  /// it when it ran; one that it keyed in at the elevation it had stays as it was.
  void ReplayLevelAdjustment(const ElevationKeyin& keyin) {
    // Elevations keyed in for other reasons are no adjustment and change no loop.
    if (keyin.m_classification != PointClassification::NetworkAdjusted) return;
    const QString name = PointNameOf(keyin.m_metaData);
    const auto before = m_levelledElevations.find(name.toLower());
    // A point that the walk has not levelled so far has nothing to be compared with and is passed
    // over.
    if (before == m_levelledElevations.end()) return;
    // Written as a negated "less than" so that a difference that is not a number also counts as
    // changed. From 100.250 to 100.252 the difference of 0.002 is far above the limit, and the
    // point is marked.
    if (!(std::abs(keyin.m_Elevation - before->second) < kSameElevation)) m_run.MarkLevelPointChanged(name);
    // The adjusted height becomes the base for the next adjustment; otherwise a second one that
    // keyed in the same value would mark the point again.
    before->second = keyin.m_Elevation;
  }

  // Starts a loop on its benchmark. All checks come before the loop is made, so a refused opening
  // adds none to the run. A missing benchmark or a name already taken ends the walk, because the
  // sets that follow could not be placed.
  void ReplayLevelLoopOpen(const OpenRecord& record) {
    const QString& name = record.m_NA_LoopName;
    m_run.m_currentLoopName = name;
    const QString benchmarkName = PointNameOf(record.m_PN_LoopOpen_CBM_Id);
    const CPointRecord* benchmark =
        benchmarkName.isEmpty() ? nullptr : m_job.GetPointDatabase().FindPointByName(benchmarkName);
    if (!benchmark) {
      Push(name, framework::FormatResourceStringValue(kBenchmarkMissing, benchmarkName, name), true, true);
      return;
    }
    // Only a warning: the loop is still built, with whatever elevation the point record gives.
    if (!benchmark->HasElevation()) {
      Push(name, framework::FormatResourceStringValue(kBenchmarkWithoutElevation, benchmarkName, name), false, false);
    }
    // The job knows only the benchmark's present elevation; one that the walk has levelled keeps that height.
    NoteLevelledElevation(benchmarkName, benchmark->GetElevation(), /*keepEarlier=*/true);
    // Has to be asked before the new loop is added, which would otherwise be found under its own
    // name.
    if (m_run.FindLevelLoopByName(name)) {
      Push(name, framework::FormatResourceStringValue(kLoopExists, name), true, true);
      return;
    }
    // The opening is a new record on the benchmark, as it was when it was stored.
    m_run.MarkLevelPointChanged(benchmark->GetName());
    auto made = std::make_unique<CLevelLoopObject>();
    made->m_open = std::make_unique<LEV_LL_Loop_Open_Record>(LEV_LL_Loop_Open_Record{
        name, record.m_PN_LoopOpen_CBM_Id, benchmark->GetNorthing(), benchmark->GetEasting(), benchmark->GetElevation(),
        TimeOf(record), record.m_Description.left(kLoopOpenDescriptionLength)});
    made->m_loopId = record.GetId();
    // The run takes ownership here; `made` is empty afterwards, and the loop is reached through
    // the reference.
    CLevelLoopObject& loop = m_run.AddLoop(std::move(made));
    loop.m_loopNumber = m_run.CountLiveLevelLoops();

    MakeLoopOpenEntry(loop, benchmark->GetName());
    loop.m_replayStadiaFactor = platform::kUnset;
    m_lastCode = 0;
  }

  /// The one live loop of that name; null, with its message, otherwise.
  CLevelLoopObject* FindLoop(const QString& name, bool closedStops, TextId closedText) {
    // A closed loop of the name ends the search at once, even if an open one was met before it. No
    // match is an error that lets the walk go on, while several matches stop it, as the set could
    // belong to any of them.
    CLevelLoopObject* found = nullptr;
    int matches = 0;
    for (const auto& loop : m_run.Loops()) {
      if (!loop->IsLevelLoop() || !SameName(loop->GetLoopName(), name)) continue;
      if (loop->m_closed) {
        Push(name, framework::FormatResourceStringValue(closedText, name), true, closedStops);
        return nullptr;
      }
      ++matches;
      found = loop.get();
    }
    if (matches == 0) {
      Push(name, framework::FormatResourceStringValue(kNoSuchLoop, name), true, false);
      return nullptr;
    }
    if (matches > 1) {
      Push(name, framework::FormatResourceStringValue(kAmbiguous, name, matches), true, true);
      return nullptr;
    }
    return found;
  }

  // Replays one reduced set with its raw readings. A set of a deleted loop is dropped, one without
  // a loop name goes to the peg test, and any other enters its readings first and then itself, the
  // order in which the loop needs its entries.
  void ReplayReduced(const ReducedRecord& reduced) {
    const auto name = LoopNameOf(reduced.m_LoopIdObserved);
    if (!name) return;
    if (name->isEmpty()) {
      ReplayPegTestSet(reduced);
      return;
    }
    // The loops' entries of the point no longer stand for its elevation, as when the set was stored; the set's own
    // loop takes the name again below.
    m_run.MarkLevelPointChanged(PointNameOf(reduced.m_PointObserved));
    // Each raw reading finds its loop itself, and the set after them, whatever became of the readings.
    for (const CDbId& id : reduced.m_ObservationList) {
      const auto* reading = m_job.FindRecord<ReadingRecord>(id);
      // A reading whose record is not found is passed over; the set is still tried.
      if (!reading) continue;
      if (CLevelLoopObject* loop = FindLoopOfRawReading(*name)) ReplayLevelObservation(*loop, reduced, *reading);
    }
    if (m_pegTestPending) {
      // A loop's set while a peg test's readings wait for its figures.
      Push(*name, framework::LoadResourceString(kPegHolderWithOpen), true, true);
      return;
    }
    CLevelLoopObject* loop = FindLoop(*name, true, kClosedLoop);
    if (!loop) return;
    // A loop that was opened properly has its opening as first entry, so a set must find something
    // before it.
    if (loop->Entries().empty()) {
      Push(*name, framework::FormatResourceStringValue(kEmptyLoop, *name), true, true);
      return;
    }
    ReplayLevelReducedObservation(*loop, reduced);
  }

  /// The loop that a raw reading of that name goes into. A closed loop or a peg test's readings under the name take
  /// no reading, which is told but does not end the replay.
  CLevelLoopObject* FindLoopOfRawReading(const QString& name) {
    CLevelLoopObject* found = nullptr;
    int matches = 0;
    for (const auto& loop : m_run.Loops()) {
      // Asks for an opening record rather than a level loop, so the peg test and closed cases
      // below can be told with messages of their own.
      if (!loop || !loop->m_open || !SameName(loop->GetLoopName(), name)) continue;
      if (loop->m_pegTest) {
        Push(name, framework::FormatResourceStringValue(kLoopNameOfPegTest, name), true, false);
        return nullptr;
      }
      if (loop->m_closed) {
        Push(name, framework::FormatResourceStringValue(kReadingOfClosedLoop, name), true, false);
        return nullptr;
      }
      ++matches;
      found = loop.get();
    }
    // No match and several matches share one message, which carries the count: 0 for none, 2 for a
    // doubled name. Both end the walk, unlike a closed loop above.
    if (matches != 1) {
      Push(name, framework::FormatResourceStringValue(kAmbiguous, name, matches), true, true);
      return nullptr;
    }
    return found;
  }

  void ReplayLevelObservation(CLevelLoopObject& loop, const ReducedRecord& reduced, const ReadingRecord& reading,
                              LevelEntryKind kind = LevelEntryKind::RawReading) {
    // Spreads the record's generic source fields over ten slots, where each method has its place:
    // three-wire 0 to 3, electronic 4 and 5, trigonometric 6 to 9. A single-wire reading uses slot
    // 1, the one that three-wire fills from the same source field. Slots not used stay unset, so
    // that no reading is taken for a zero.
    LevelReadingValues values;
    values.fill(platform::kUnset);
    switch (reading.m_eMethod) {
      case LevelMethod::ThreeWire:
        values = {reading.m_SourceA, reading.m_SourceB, reading.m_SourceC, reading.m_SourceD, platform::kUnset,
                  platform::kUnset,  platform::kUnset,  platform::kUnset,  platform::kUnset,  platform::kUnset};
        break;
      case LevelMethod::SingleWire:
        values[1] = reading.m_SourceB;
        break;
      case LevelMethod::ElectronicLevel:
        values[4] = reading.m_SourceA;
        values[5] = reading.m_SourceB;
        break;
      case LevelMethod::Trigonometric:
      case LevelMethod::TrigonometricAlternating:
        values[6] = reading.m_SourceA;
        values[7] = reading.m_SourceB;
        values[8] = reading.m_SourceC;
        values[9] = reading.m_SourceD;
        break;
      // A reading of another method is left out without a message, and the last step stays as it
      // was.
      default:
        return;
    }
    auto raw = MakeRawReading(m_run.Complaints(true, loop.GetLoopName()), loop.GetLoopName(),
                              static_cast<int>(reduced.m_eBacksightOrForesight), static_cast<int>(reading.m_eMethod),
                              values, reading.m_Target);
    if (!raw) return;
    // A peg test has no setups of a run, so its readings leave the backsight and foresight flags
    // alone.
    if (kind == LevelEntryKind::PegTestReading) {
      loop.AppendEntry({kind, reading.GetId(), std::move(*raw)});
      m_lastCode = 6;
      return;
    }
    // A backsight reading begins a new setup. The flags are cleared before the entry is added, and
    // the set that follows raises the backsight flag again.
    if (reduced.m_eBacksightOrForesight == LevelSight::Backsight) loop.m_backsightTaken = loop.m_foresightTaken = false;
    loop.AppendEntry({LevelEntryKind::RawReading, reading.GetId(), std::move(*raw)});
    m_lastCode = 1;
  }

  // Makes the set from the readings just entered and passes it to the shared step. Either may
  // refuse; then neither the setup's loop book nor the last step changes.
  void ReplayLevelReducedObservation(CLevelLoopObject& loop, const ReducedRecord& reduced) {
    const QString& name = loop.GetLoopName();
    const LevelComplaints complaints = m_run.Complaints(true, name);
    LEV_Records_Other_Than_LL_node* set = MakeReadingSet(
        complaints, loop, reduced.GetId(), reduced.m_eBacksightOrForesight, PointNameOf(reduced.m_PointObserved),
        reduced.m_eShotType, reduced.m_Description, loop.m_replayStadiaFactor, LevelTargetsOf(m_job));
    if (!set) return;
    // The lambda captures by reference, which holds because the rules are used only during the
    // call below.
    const EntryRules rules{true, [&](TextId text, bool error, bool stop) {
                             Push(name, framework::LoadResourceString(text), error, stop);
                           }};
    const LEV_Shot_Record* shot = EnterShot(m_job, complaints, loop, *set, reduced.GetId(), rules);
    if (!shot) return;
    LevelLoopBook& chain = m_job.GetCurrentSetup().GetLevelLoops();
    chain.AppendLevelObservation(reduced.GetId());
    const bool backsight = reduced.m_eBacksightOrForesight == LevelSight::Backsight;
    // A backsight's height is that of the instrument and not of the point, so noting it would make
    // a later adjustment see a change that never was.
    if (!backsight) NoteLevelledElevation(shot->pointName, shot->height);
    switch (reduced.m_eShotType) {
      case LevelShotType::SideShot:
        m_lastCode = 4;
        break;
      case LevelShotType::Stakeout:
        m_lastCode = 5;
        break;
      default:
        m_lastCode = backsight ? 2 : 3;
        break;
    }
  }

  // Checks the opening, the closing point and the loop in that order, then appends the close,
  // makes the summary and moves the closing point's name over to the control benchmarks.
  void ReplayLevelLoopClose(const CloseRecord& record) {
    const auto name = LoopNameOf(record.m_LoopIdClosed);
    if (!name) return;
    // Has to come before the test for an empty name, since a missing opening also yields an empty
    // name and would be reported as a nameless loop.
    if (!record.m_LoopIdClosed || !m_job.FindRecord<OpenRecord>(record.m_LoopIdClosed)) {
      Push(kPegTestSource, framework::LoadResourceString(kLoopOpenMissing), true, true);
      return;
    }
    const QString closingName = PointNameOf(record.m_ClosedOnPoint);
    if (closingName.isEmpty() || !m_job.GetPointDatabase().FindPointByName(closingName)) {
      Push(kPegTestSource, framework::LoadResourceString(kClosingPointMissing), true, true);
      return;
    }
    if (name->isEmpty()) {
      Push(kPegTestSource, framework::LoadResourceString(kNoLoopName), true, true);
      return;
    }
    CLevelLoopObject* loop = FindLoop(*name, true, kReadingOfClosedLoop);
    if (!loop) return;
    if (loop->Entries().empty()) {
      // The 1 is the number of loops found, as the search returns a loop only for exactly one
      // match.
      Push(*name, framework::FormatResourceStringValue(kCloseWithoutEntries, *name, 1), true, true);
      return;
    }
    loop->AppendEntry({LevelEntryKind::LoopClose, record.GetId(),
                       MakeLoopCloseRecord(*loop, record.m_ClosedOnPoint, record.m_ElevationOfKnownCBMatClose,
                                           TimeOf(record), record.m_Description)});
    // Set before the summary is made, so the loop takes no further sets even if the summary fails.
    loop->m_closed = true;
    if (!MakeLoopSummaryRecord(m_run.Complaints(true, *name), *loop, m_job.GetPointDatabase(), record.GetId())) return;
    // A point that the run had as an ordinary benchmark is a control benchmark once the loop
    // closes on it, and is listed under one kind only.
    loop->m_controlBenchmarks.AddLevelName(closingName);
    loop->m_benchmarks.RemoveLevelName(closingName);
    // The loop closes on the benchmark's known elevation, which an adjustment keeps.
    NoteLevelledElevation(closingName, m_job.GetPointDatabase().FindPointByName(closingName)->GetElevation());
    m_run.m_currentLoopName.clear();
    loop->m_replayStadiaFactor = platform::kUnset;
    // Looks at the step before this close, so it must run before the last step is overwritten. The
    // loop is closed by now; the message is told, the walk goes on, and the last step stays as it
    // was.
    if (const std::optional<TextId> before = TooLittleBeforeClose()) {
      Push(*name, framework::FormatResourceStringValue(kCloseAfterTooLittle, framework::LoadResourceString(*before)),
           true, false);
      return;
    }
    m_lastCode = 9;
  }

  /// What a close should not follow straight away: nothing at all, or a reading without its set.
  [[nodiscard]] std::optional<TextId> TooLittleBeforeClose() const {
    switch (m_lastCode) {
      case -1:
        return kAfterNothing;
      case 1:
        return kAfterRawReading;
      case 6:
        return kAfterPegTestReading;
      // A set of a peg test without its test record is just as unfinished; once the record has
      // been replayed the step is 8, which passes.
      case 7:
        return kAfterPegTestSet;
      default:
        return std::nullopt;
    }
  }

  /// The peg-test holders that wait for their LevelPegTest record.
  [[nodiscard]] std::vector<CLevelLoopObject*> OpenPegHolders() const {
    // The pointers are borrowed from the run, which owns the loops.
    std::vector<CLevelLoopObject*> holders;
    for (const auto& loop : m_run.Loops()) {
      if (loop && loop->m_pegTest && !loop->m_closed) holders.push_back(loop.get());
    }
    return holders;
  }

  /// The readings and the reduced set of a peg test, which belong to no loop: a holder gathers them.
  void ReplayPegTestSet(const ReducedRecord& reduced) {
    // Two facts decide: whether a test is pending, and how many holders are open. The first set
    // finds neither and makes a holder; the second finds a pending test with one holder and joins
    // it. Every other combination means that the records do not fit together, and ends the walk.
    std::vector<CLevelLoopObject*> holders = OpenPegHolders();
    CLevelLoopObject* holder = nullptr;
    if (m_pegTestPending && holders.size() == 1) {
      holder = holders.front();
    } else if (m_pegTestPending) {
      Push({},
           holders.empty() ? framework::LoadResourceString(kNoOpenPegTest)
                           : framework::FormatResourceStringValue(kPegTestsOpen, holders.size()),
           true, true);
      return;
    } else if (!holders.empty()) {
      Push({}, framework::LoadResourceString(kPegTestStillOpen), true, true);
      m_pegTestPending = true;
      return;
    } else {
      auto made = std::make_unique<CLevelLoopObject>();
      made->m_pegTest = true;
      holder = &m_run.AddLoop(std::move(made));
    }
    for (const CDbId& id : reduced.m_ObservationList) {
      if (const auto* reading = m_job.FindRecord<ReadingRecord>(id)) {
        ReplayLevelObservation(*holder, reduced, *reading, LevelEntryKind::PegTestReading);
      }
    }
    // Raised before the set is made, so the test counts as waiting even if its set is refused.
    m_pegTestPending = true;
    // The sets of a peg test name no point: a backsight was read on peg A, a foresight on peg B.
    QString peg = PointNameOf(reduced.m_PointObserved);
    if (!m_job.GetPointDatabase().FindPointById(reduced.m_PointObserved)) {
      peg = reduced.m_eBacksightOrForesight == LevelSight::Foresight ? QStringLiteral("B") : QStringLiteral("A");
    }
    const LevelComplaints complaints = m_run.Complaints(true, kPegTestSource);
    if (MakeReadingSet(complaints, *holder, reduced.GetId(), reduced.m_eBacksightOrForesight, peg,
                       LevelShotType::PegTest, reduced.m_Description, holder->m_replayStadiaFactor,
                       LevelTargetsOf(m_job))) {
      m_lastCode = 7;
    }
  }

  // Completes the pending peg test with the figures of its record. Closing the holder and lowering
  // the pending flag belong together: the next peg test set may start a new holder only when both
  // are done.
  void ReplayLevelPegTest(const PegTestRecord& record) {
    if (!m_pegTestPending) {
      Push(kPegTestSource, framework::LoadResourceString(kNoPendingPegTest), true, true);
      return;
    }
    const std::vector<CLevelLoopObject*> holders = OpenPegHolders();
    // Each holder is examined before their number is, so a damaged holder is reported as such and
    // not merely as one too many. The number in the message for an empty holder counts from 0.
    for (std::size_t count = 0; count < holders.size(); ++count) {
      if (holders[count]->m_open) {
        Push(kPegTestSource, framework::LoadResourceString(kPegHolderWithOpen), true, true);
        return;
      }
      if (holders[count]->Entries().empty()) {
        Push(kPegTestSource, framework::FormatResourceStringValue(kPegHolderEmpty, count), true, true);
        return;
      }
    }
    if (holders.size() != 1) {
      Push(kPegTestSource, framework::FormatResourceStringValue(kPegHolders, holders.size()), true, true);
      return;
    }
    CLevelLoopObject& holder = *holders.front();
    // The entry is built apart and appended only once the figures are accepted; after a failure
    // the holder stays open and the test pending.
    LEV_Records_Other_Than_LL_node entry{LevelEntryKind::PegTest, record.GetId(), {}};
    const PegTestFigures figures{record.m_A1, record.m_B1, record.m_A2, record.m_B2, record.m_HD, record.m_ER};
    if (!MakePegTestRecord(m_run.Messages(), true, holder, &entry, figures, {}, {})) return;
    holder.AppendEntry(std::move(entry));
    holder.m_closed = true;
    m_pegTestPending = false;
    m_lastCode = 8;
  }

  CCorvaneDoc& m_job;
  LevelRun& m_run;
  // Once true, the walk ends before the next record.
  bool m_stop = false;
  // True from the first set of a peg test until its test record is replayed; a loop's set that
  // arrives in between is refused.
  bool m_pegTestPending = false;
  // The last step replayed, as a close checks it: -1 nothing yet, 0 opening, 1 raw reading, 2
  // backsight, 3 foresight, 4 side shot, 5 stakeout, 6 peg test reading, 7 peg test set, 8 peg
  // test, 9 close.
  int m_lastCode = -1;
  std::map<QString, double> m_levelledElevations;  ///< By lower-case point name.
};

}  // namespace

// The live counterpart of the replay of a set. It wants exactly one open loop of the name that
// already has entries, and returns null after telling the surveyor when it finds none. It does not
// itself append the record to the setup's loop book, as the replay does.
const LEV_Shot_Record* AddReducedObservationToLoop(CCorvaneDoc& job, LevelRun& run, const QString& loopName,
                                                   const QString& pointName, LevelSight sight, LevelShotType shotType,
                                                   const QString& description, const CDbId& recordId) {
  // Returns a null pointer so that a check can tell its message and leave the function in one
  // statement.
  const auto fail = [](const QString& text) {
    framework::PlayFeedbackSound(framework::FeedbackSound::Error);
    framework::MessageBoxTextType(text, framework::MessageStyle::Error);
    return nullptr;
  };
  CLevelLoopObject* loop = nullptr;
  int matches = 0;
  for (const auto& candidate : run.Loops()) {
    if (!candidate->IsLevelLoop() || !SameName(candidate->GetLoopName(), loopName)) continue;
    if (candidate->m_closed) return fail(framework::FormatResourceStringValue(kLiveClosedLoop, loopName));
    ++matches;
    loop = candidate.get();
  }
  if (matches == 0) return fail(framework::FormatResourceStringValue(kLiveNoSuchLoop, loopName));
  if (matches > 1) return fail(framework::FormatResourceStringValue(kLiveAmbiguous, loopName, matches));
  if (loop->Entries().empty()) return fail(framework::FormatResourceStringValue(kLiveEmptyLoop, loopName, matches));

  const LevelComplaints complaints = run.Complaints(false, loopName);
  LEV_Records_Other_Than_LL_node* set = MakeReadingSet(complaints, *loop, recordId, sight, pointName, shotType,
                                                       description, loop->m_replayStadiaFactor, LevelTargetsOf(job));
  if (!set) return nullptr;
  // Drops both flags: there is no walk to stop, and a refusal reaches the caller as the null that
  // the shared step returns.
  const EntryRules rules{false, [&](TextId text, bool, bool) { fail(framework::LoadResourceString(text)); }};
  return EnterShot(job, complaints, *loop, *set, recordId, rules);
}

// The lookup hands out pointers, so the targets it makes must not move: a deque keeps its elements
// in place when it grows at the end, where a vector would not. Copies of the lookup share the
// deque, and the pointers hold as long as one copy lives. The job is captured by reference and
// must outlive them all. A null id or a missing record gives null.
LevelTargetLookup LevelTargetsOf(const CCorvaneDoc& job) {
  auto made = std::make_shared<std::deque<CSmartTarget>>();
  return [&job, made](const CDbId& id) -> const CSmartTarget* {
    const auto* record = id ? job.FindRecord<CSurveyFileRecordConventionalTarget>(id) : nullptr;
    return record ? &made->emplace_back(*record) : nullptr;
  };
}

// Marks the loops as built even when the walk stopped early; what was wrong is then found in the
// run's messages. Nothing here empties the run first, so a loop that it already holds would meet
// its own opening as a duplicate name.
void ReplayLevelRuns(CCorvaneDoc& job, LevelRun& run) {
  LevelReplay(job, run).Run();
  run.m_loopsBuilt = true;
}

}  // namespace corvane
