/*
 * Turns a set of level readings into an elevation, residuals, display texts, stored records and
 * entries in the level loop and its book. UpdateResultFields works out the residuals and texts;
 * the Reject methods mark the worst reading, take the means again and call it once more. The Store
 * methods write the raw readings first and then a reduced record for each side that lists their
 * ids, with the residuals that the last update left. EnterObservationIntoLoop brings the same set
 * into the loop and the book. A set holds its readings as a list for each side or in groups of
 * backsights and foresights.
 */
#include "corvane/levelling/level_result.h"

#include <cmath>

#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_level_records.h"
#include "corvane/document/level_replay.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/format_settings.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/settings/globals.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/last_level_reading.h"
#include "corvane/setup/level_loop_book.h"
#include "corvane/setup/level_run.h"
#include "corvane/setup/reading_reduction.h"
#include "corvane/setup/reading_set.h"
#include "corvane/stakeout/wizard/stake_memory.h"
#include "framework/text/resource_strings.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

using platform::IsSet;
using platform::kUnset;
using Reduced = CSurveyFileRecordLevelingReduced;
using Observation = CSurveyFileRecordLevelingObservation;

constexpr TextId kTurningPointDescription{4482};
const QString kNoResidual = QStringLiteral("---.---");
const QString kNoValue = QStringLiteral("---");

// A missing term is left out: an unset value and 1.5 give 1.5. Only two unset values give an unset
// sum.
double Sum(double first, double second) {
  if (!IsSet(first)) return second;
  if (!IsSet(second)) return first;
  return first + second;
}

// As in Sum, a missing term is left out, so an unset first value less 1.2 gives -1.2. Two unset
// values stay unset.
double Difference(double first, double second) {
  if (!IsSet(first)) return IsSet(second) ? -second : kUnset;
  if (!IsSet(second)) return first;
  return first - second;
}

/// Below this part of the job's last decimal a value is taken to lie on it.
constexpr double kOnTheDecimal = 1e-6;

QString MeanText(double value, int count) {
  return IsSet(value) ? platform::Format("%s(%d)", FormatElevation(value), count) : kNoResidual;
}

/// A mean of readings taken to the job's decimals often falls between them (1.8745 of 1.874 and 1.875), and so does
/// the height of instrument that it gives.
QString ReadingMeanText(double value, int count) {
  return IsSet(value) ? platform::Format("%s(%d)", FormatLevelHeight(value), count) : kNoResidual;
}

/// The ten values in which the loop takes a raw reading.
LevelReadingValues RawValues(const LEV_Residual_Raw_Observation_Node& reading) {
  // Places 0 to 3 take the four slots of a three-wire reading, 4 the reading, 5 the distance, and
  // 6 to 9 slots 2 to 5 of a trigonometric one. What a method does not supply stays unset.
  LevelReadingValues values;
  values.fill(kUnset);
  switch (reading.Method()) {
    case LevelMethod::ThreeWire:
      for (int slot = 1; slot <= 4; ++slot) values[slot - 1] = reading.Slot(slot);
      break;
    case LevelMethod::SingleWire:
      // The single slot goes to place 1, where a three-wire reading has its slot 2, and not to
      // place 0.
      values[1] = reading.Slot(1);
      break;
    default:
      break;
  }
  values[4] = reading.Reading();
  values[5] = reading.Distance();
  if (reading.IsTrigonometric()) {
    for (int slot = 2; slot <= 5; ++slot) values[slot + 4] = reading.Slot(slot);
  }
  return values;
}

}  // namespace

QString FormatLevelHeight(double metres) {
  return FormatLevelHeight(metres, GetFormatSettings().m_elevation);
}

QString FormatLevelHeight(double metres, int decimals) {
  // An unset value goes straight to the formatter, before it can enter the arithmetic below.
  if (!IsSet(metres)) return FormatLength(metres, decimals);
  // The value is scaled so that the last decimal becomes the unit. With metres on display and
  // three decimals, 1.8745 becomes 1874.5, which is 0.5 off a whole number and gets a fourth
  // decimal; 1.875 becomes 1875 and keeps three. The small margin absorbs floating-point error.
  const double lastDecimals = MetersToDisplayDistance(metres) * std::pow(10.0, decimals);
  const bool between = std::abs(lastDecimals - std::round(lastDecimals)) > kOnTheDecimal;
  return FormatLength(metres, between ? decimals + 1 : decimals);
}

// Record ids of the grouped readings, held apart by their position in the group until they are
// joined for each side.
struct LevelResult::StoredSides {
  DbIdList firstBacksights;
  DbIdList firstForesights;
  DbIdList secondForesights;
  DbIdList secondBacksights;
};

LevelResult::LevelResult(CCorvaneDoc& job) : m_job(&job) {
  ForgetRememberedLevelPointings();
}

LevelRun* LevelResult::Run() const {
  CCorvaneDoc* job = Job();
  // The run is fetched from the current setup on each call, and is null when there is no job.
  return job ? &job->GetCurrentSetup().GetLevelLoops().GetLevelRun() : nullptr;
}

CLevelLoopObject* LevelResult::AttachLoop(const QString& loopName) {
  m_loopName = loopName;
  LevelRun* run = Run();
  // The loop belongs to the run and is only pointed to here. Without a run or a loop of that name
  // the pointer is null, while the name is kept all the same.
  m_levelLoop = run ? run->FindLevelLoopByName(loopName) : nullptr;
  return m_levelLoop;
}

double LevelResult::ComputeElevation() const {
  if (!m_levelLoop || !m_readingSet) return kUnset;
  const double foresight = m_readingSet->m_foresightReadingMeanForHeights;
  if (!IsSet(foresight)) return kUnset;
  // Once the loop has its backsight, its height of instrument is the starting point: 101.500 -
  // 1.200 = 100.300. Before that, the height is built from the current elevation and this set's
  // backsight: 100.000 + 1.500 - 1.200 = 100.300. A missing part makes the result unset.
  if (m_levelLoop->m_backsightTaken) {
    return IsSet(m_levelLoop->m_heightOfInstrument) ? m_levelLoop->m_heightOfInstrument - foresight : kUnset;
  }
  const double backsight = m_readingSet->m_backsightReadingMeanForHeights;
  if (!IsSet(m_levelLoop->m_currentElevation) || !IsSet(backsight)) return kUnset;
  return m_levelLoop->m_currentElevation + backsight - foresight;
}

bool LevelResult::UpdateResultFields() {
  // Cleared ahead of the test for a set, so that residuals of an earlier set cannot reach a stored
  // record.
  m_backsightWorstResidual = m_foresightWorstResidual = kUnset;
  if (!m_readingSet) return false;
  LEV_Residual_Set& set = *m_readingSet;

  m_texts.backsightResidual = m_texts.foresightResidual = kNoResidual;
  if (set.m_backsightReadingCount >= kReadingsForResidual) {
    set.m_worstBacksight = nullptr;
    const WorstReading worst = FindWorstReading(set, false);
    // The flag points at the mark of the worst reading, and RejectWorstBacksight writes true
    // through it. The deviation is kept as a number for the reduced record and as text for the
    // display.
    set.m_worstBacksight = worst.flag;
    m_backsightWorstResidual = worst.Deviation();
    if (IsSet(m_backsightWorstResidual)) m_texts.backsightResidual = FormatElevation(m_backsightWorstResidual);
  }
  if (set.m_foresightReadingCount >= 1) {
    set.m_worstForesight = nullptr;
    const WorstReading worst = FindWorstReading(set, true);
    set.m_worstForesight = worst.flag;
    // A group's foresight residual is kept even when it is too soon to show it.
    const bool fromList = !set.m_foresights.empty();
    if (!fromList || set.m_foresightReadingCount >= kReadingsForResidual) m_foresightWorstResidual = worst.Deviation();
    if (IsSet(m_foresightWorstResidual)) m_texts.foresightResidual = FormatElevation(m_foresightWorstResidual);
  }

  m_texts.backsightReading = ReadingMeanText(set.m_meanBacksightReading, set.m_backsightReadingCount);
  m_texts.backsightDistance = MeanText(set.m_meanBacksightDistance, set.m_backsightDistanceCount);
  m_texts.foresightReading = ReadingMeanText(set.m_meanForesightReading, set.m_foresightReadingCount);
  m_texts.foresightDistance = MeanText(set.m_meanForesightDistance, set.m_foresightDistanceCount);

  // Without a foresight mean neither height is shown, even if the backsight is there.
  if (!IsSet(set.m_foresightReadingMeanForHeights)) {
    m_texts.elevation = m_texts.heightOfInstrument = kNoValue;
  } else {
    m_texts.elevation = FormatElevation(ComputeElevation(), kWithUnit);
    const double current = m_levelLoop ? m_levelLoop->m_currentElevation : kUnset;
    m_texts.heightOfInstrument = FormatLevelHeight(Sum(current, set.m_backsightReadingMeanForHeights));
  }
  if (set.m_backsightReadingCount < kReadingsForResidual) m_texts.backsightResidual = kNoResidual;
  // A group's foresight residual may have been formatted above from too few readings. The text
  // goes back to dashes here, while the number stays for the reduced record.
  if (set.m_foresightReadingCount < kReadingsForResidual) m_texts.foresightResidual = kNoResidual;
  return true;
}

void LevelResult::RejectWorstBacksight() {
  // Needs a worst reading found by an earlier UpdateResultFields; without one the call does
  // nothing.
  if (!m_readingSet || !m_readingSet->m_worstBacksight) return;
  LEV_Residual_Set& set = *m_readingSet;
  --set.m_backsightReadingCount;
  --set.m_backsightDistanceCount;
  *set.m_worstBacksight = true;
  // The means fail only on a reading of no known method, which the set's first means met already; the worst
  // backsight is offered only among three or more, so two are always left to take the mean of.
  if (!set.m_readingOrder.empty()) {
    std::ignore = set.ComputeBFFBMeans();
    std::ignore = set.ComputeBFFBReadingMeans();  // the same: it cannot fail here
  } else {
    std::ignore = set.ComputeBMeans();        // as the groups' means above: it cannot fail here
    std::ignore = set.ComputeBReadingMean();  // the same: it cannot fail here
  }
  // The update looks for the worst reading among those left, so that a further call can reject the
  // next one.
  UpdateResultFields();
}

void LevelResult::RejectWorstForesight() {
  if (!m_readingSet || !m_readingSet->m_worstForesight) return;
  LEV_Residual_Set& set = *m_readingSet;
  // Only the foresight's counts and means change here; the backsight's stay as they are.
  --set.m_foresightReadingCount;
  --set.m_foresightDistanceCount;
  *set.m_worstForesight = true;
  // The means fail only on a reading of no known method, which the set's first means met already; with no foresight
  // left they are unset, and the results show none.
  std::ignore = set.ComputeFMeans();
  std::ignore = set.ComputeFReadingMean();  // the same: it cannot fail here
  UpdateResultFields();
}

void LevelResult::RejectWorstForesightWithBS() {
  // A set without groups is handled as a plain foresight. With groups, the means of both sides are
  // taken again, although only the foresight's counts are lowered.
  if (!m_readingSet || m_readingSet->m_readingOrder.empty()) return RejectWorstForesight();
  LEV_Residual_Set& set = *m_readingSet;
  if (!set.m_worstForesight) return;
  --set.m_foresightReadingCount;
  --set.m_foresightDistanceCount;
  *set.m_worstForesight = true;
  // As for a foresight alone: they cannot fail here, and a side with no reading left shows none.
  std::ignore = set.ComputeBFFBMeans();
  std::ignore = set.ComputeBFFBReadingMeans();  // the same: it cannot fail here
  UpdateResultFields();
}

QString LevelResult::GetForesightDescription() const {
  // A turning point has a fixed text; the other kinds take theirs from the loop, and get an empty
  // one when no loop is attached.
  switch (m_foresightShotType) {
    case LevelShotType::TurningPoint:
      return framework::LoadResourceString(kTurningPointDescription);
    case LevelShotType::BenchMark:
    case LevelShotType::ControlBenchMark:
      return m_levelLoop ? m_levelLoop->m_benchmarkDescription : QString();
    case LevelShotType::SideShot:
      return m_levelLoop ? m_levelLoop->m_sideshotDescription : QString();
    case LevelShotType::Stakeout:
      return m_levelLoop ? m_levelLoop->m_stakeoutDescription : QString();
    default:
      return {};
  }
}

void LevelResult::BeginNextSetup(TurnKind kind) {
  if (!m_levelLoop) return;
  // With the backsight no longer taken, ComputeElevation starts again from the loop's current
  // elevation and the next set's backsight, not from the old height of instrument.
  m_levelLoop->m_backsightTaken = m_levelLoop->m_foresightTaken = false;
  m_levelLoop->m_lastTurnKind = static_cast<int>(kind);
  m_levelLoop->m_backsightOnControlBenchmark = false;
  if (kind == TurnKind::TurningPoint) ++m_levelLoop->m_turningPointTurns;
}

double LevelResult::HeightWithBacksight() const {
  // This starts from the elevation of the backsight point, not from the loop's current elevation:
  // 100.000 and a reading of 1.500 give 101.500. If one of the two is unset, the other is returned
  // alone.
  return Sum(m_backsightElevation, m_readingSet ? m_readingSet->m_backsightReadingMeanForHeights : kUnset);
}

bool LevelResult::StoreReading(const LEV_Residual_Raw_Observation_Node* reading, bool excluded, DbIdList& ids,
                               CDbId& targetId) {
  // On failure nothing is added to `ids`. The excluded mark is passed on to storage, so a rejected
  // reading is still recorded.
  if (!reading || !reading->HasValidMethod()) return false;
  CCorvaneDoc* job = Job();
  if (!job) return false;
  Observation record;
  record.m_eMethod = reading->Method();
  switch (reading->Method()) {
    case LevelMethod::ThreeWire:
      record.SetThreeWireReading(reading->Slot(1), reading->Slot(2), reading->Slot(3), reading->Slot(4));
      break;
    case LevelMethod::SingleWire:
      record.SetSingleWireReading(reading->Slot(1));
      break;
    case LevelMethod::ElectronicLevel:
      record.SetElectronicReading(reading->Slot(1), reading->Slot(2));
      break;
    default:
      record.SetTrigonometricReading(reading->Slot(2), reading->Slot(3), reading->Slot(4), reading->Slot(5));
      break;
  }
  // Cleared for each reading, so after several the caller holds the target of the last one, and an
  // empty id if that one was not trigonometric.
  targetId = {};
  const CSmartTarget* target = reading->IsTrigonometric() ? job->GetCurrentSetup().GetCurrentTarget() : nullptr;
  const CDbId id = JobLevelRecords(*job).StoreLevelingObservation(record, target, excluded);
  if (!id) return false;
  if (target) {
    // The target's id is read back from the stored record, because the local one was filled
    // without it.
    if (const auto* stored = RecordCast<Observation>(job->FindRecord(id))) targetId = stored->m_Target;
  }
  ids.push_back(id);
  return true;
}

CDbId LevelResult::StoreReduced(LevelSight sight, const CDbId& point, const QString& description, LevelShotType type,
                                const DbIdList& ids) {
  CCorvaneDoc* job = Job();
  if (!job || !m_readingSet) return {};
  const LEV_Residual_Set& set = *m_readingSet;
  const bool backsight = sight == LevelSight::Backsight;
  Reduced record;
  if (LevelRun* run = Run()) {
    // The loop is found by the name in the reading set, not through the attached loop. If none is
    // found, the record keeps its default loop id.
    if (const CLevelLoopObject* loop = run->FindLevelLoopByName(set.m_strLoopName))
      record.m_LoopIdObserved = loop->m_loopId;
  }
  record.m_eBacksightOrForesight = sight;
  record.m_PointObserved = point;
  record.m_eShotType = type;
  record.m_ObservationList = ids;
  // The `description` parameter serves the backsight only. A foresight takes its text from the
  // member shot type, even where `type` says that it was stored as a control benchmark.
  if (backsight) {
    record.m_Description = description;
    record.m_ComputedWorstResidual = m_backsightWorstResidual;
    record.m_VD = set.m_backsightReadingMeanForHeights;
    record.m_BSEL = m_backsightElevation;
    record.m_ComputedHeightOfInstrument = HeightWithBacksight();
    record.m_HD_BS = set.m_meanBacksightDistance;
  } else {
    record.m_Description = GetForesightDescription();
    record.m_ComputedWorstResidual = m_foresightWorstResidual;
    record.m_VD = set.m_foresightReadingMeanForHeights;
    // With a backsight of its own the setup gives the height of instrument; otherwise the loop's
    // height from an earlier backsight is used, and without a loop it is unset.
    record.m_ComputedHeightOfInstrument =
        m_hasBacksight ? HeightWithBacksight() : (m_levelLoop ? m_levelLoop->m_heightOfInstrument : kUnset);
    // A height of instrument of 101.500 and a foresight of 1.200 give an elevation of 100.300.
    record.m_FSEL = Difference(record.m_ComputedHeightOfInstrument, set.m_foresightReadingMeanForHeights);
    record.m_HD_FS = set.m_meanForesightDistance;
  }
  return JobLevelRecords(*job).StoreLevelingReduced(std::move(record));
}

bool LevelResult::StoreObservation(const CDbId& foresightPoint, LevelShotType foresightType, bool rememberStake,
                                   CDbId& backsightId, CDbId& foresightId, CDbId& targetId) {
  if (!m_readingSet || !Job()) return false;
  LEV_Residual_Set& set = *m_readingSet;
  // A name that no point has still gives a backsight record, with an empty point id and
  // description.
  const CPointRecord* backsightPoint = Job()->GetPointDatabase().FindPointByName(m_backsightName);
  const LevelShotType backsightType =
      m_levelLoop && m_levelLoop->m_backsightOnControlBenchmark ? LevelShotType::ControlBenchMark : m_backsightShotType;
  bool success = true;
  // Runs after the raw readings of its side are stored, because the reduced record lists their
  // ids. An empty id marks the whole call as failed.
  const auto storeSide = [&](LevelSight sight, const DbIdList& ids, CDbId& id) {
    const bool backsight = sight == LevelSight::Backsight;
    id = backsight ? StoreReduced(sight, backsightPoint ? backsightPoint->GetMetaDataId() : CDbId(),
                                  backsightPoint ? backsightPoint->GetDescription() : QString(), backsightType, ids)
                   : StoreReduced(sight, foresightPoint, {}, foresightType, ids);
    if (!id) success = false;
  };

  if (!set.m_backsights.empty()) {
    DbIdList ids;
    for (const auto& node : set.m_backsights) {
      // A failed reading ends the loop, but the reduced record is still written with the ids
      // gathered so far, and the method returns false. Callers therefore cannot take false to mean
      // that nothing was stored.
      if (!node || !StoreReading(node->reading.get(), node->excluded, ids, targetId)) {
        success = false;
        break;
      }
    }
    storeSide(LevelSight::Backsight, ids, backsightId);
  }
  if (!set.m_foresights.empty()) {
    DbIdList ids;
    for (const auto& node : set.m_foresights) {
      if (!node || !StoreReading(node->reading.get(), node->excluded, ids, targetId)) {
        success = false;
        break;
      }
    }
    if (rememberStake) RememberStakedPoint(m_foresightName);
    storeSide(LevelSight::Foresight, ids, foresightId);
  }
  if (!set.m_readingOrder.empty()) {
    StoredSides sides;
    for (const auto& group : set.m_readingOrder) {
      if (!success) break;
      if (!group) {
        success = false;
        break;
      }
      // The readings are stored in the order of the group: backsight, foresight, foresight,
      // backsight. Their ids go to four lists, so that each side can be put together afterwards.
      const std::array<std::pair<LEV_Residual_BFFB_Node::Position, DbIdList*>, 4> order{
          {{LEV_Residual_BFFB_Node::FirstBacksight, &sides.firstBacksights},
           {LEV_Residual_BFFB_Node::FirstForesight, &sides.firstForesights},
           {LEV_Residual_BFFB_Node::SecondForesight, &sides.secondForesights},
           {LEV_Residual_BFFB_Node::SecondBacksight, &sides.secondBacksights}}};
      for (const auto& [position, ids] : order) {
        const LEV_Residual_Raw_Observation_Node* reading = group->readings[position].get();
        // A position without a reading is passed over, whereas an empty entry in a plain list
        // counts as a failure. After a failure the rest of this group is still tried, but no
        // further group.
        if (reading && !StoreReading(reading, group->excluded[position], *ids, targetId)) success = false;
      }
    }
    // First backsights come before second ones across the groups: two groups give first of 1,
    // first of 2, second of 1, second of 2. The foresights are joined in the same way.
    DbIdList backsights = sides.firstBacksights;
    backsights.insert(backsights.end(), sides.secondBacksights.begin(), sides.secondBacksights.end());
    DbIdList foresights = sides.firstForesights;
    foresights.insert(foresights.end(), sides.secondForesights.begin(), sides.secondForesights.end());
    storeSide(LevelSight::Backsight, backsights, backsightId);
    if (rememberStake) RememberStakedPoint(m_foresightName);
    storeSide(LevelSight::Foresight, foresights, foresightId);
  }
  return success;
}

bool LevelResult::StorePointObservation(const CDbId& foresightPoint, bool keepsElevation, CDbId& backsightId,
                                        CDbId& foresightId, CDbId& targetId) {
  // A point that keeps its elevation is recorded as a control benchmark in place of the current
  // shot type.
  return StoreObservation(foresightPoint, keepsElevation ? LevelShotType::ControlBenchMark : m_foresightShotType, false,
                          backsightId, foresightId, targetId);
}

bool LevelResult::StoreStakeoutObservation(const CDbId& stakedPoint, CDbId& backsightId, CDbId& foresightId,
                                           CDbId& targetId) {
  return StoreObservation(stakedPoint, m_foresightShotType, true, backsightId, foresightId, targetId);
}

bool LevelResult::StoreTurningPointObservation(CDbId& backsightId, CDbId& foresightId, CDbId& targetId) {
  // A turning point whose name is not in the database is stored with an empty point id.
  const CPointRecord* named = Job() ? Job()->GetPointDatabase().FindPointByName(m_foresightName) : nullptr;
  return StoreObservation(named ? named->GetMetaDataId() : CDbId(), m_foresightShotType, false, backsightId,
                          foresightId, targetId);
}

void LevelResult::RememberStakedPoint(const QString& name) {
  // The job is used without a test here; StoreObservation, which calls this, has already returned
  // if there is none.
  m_job->NextNames().currentPoint = name;
  StakeMemoryOfTheRun().lastStakedPointName = name;
}

bool LevelResult::AddRawReading(LevelSight sight, const LEV_Residual_Raw_Observation_Node& reading,
                                const CDbId& targetId, const CDbId& foresightId) {
  LevelRun* run = Run();
  if (!run || !reading.HasValidMethod()) return false;
  // The reading set is used untested, since EnterObservationIntoLoop checks it before calling.
  // Only a trigonometric reading carries the target's id; others get an empty one.
  return AddRawReadingToLoop(*run, m_readingSet->m_strLoopName, sight, reading.Method(), RawValues(reading),
                             foresightId, reading.IsTrigonometric() ? targetId : CDbId());
}

bool LevelResult::EnterBacksight(LevelBook& book, const CDbId& foresightId) {
  // The attached loop, the job, the run and the reading set must all exist here;
  // EnterObservationIntoLoop sees to that.
  const LevelShotType type =
      m_levelLoop->m_backsightOnControlBenchmark ? LevelShotType::ControlBenchMark : m_backsightShotType;
  const LEV_Shot_Record* shot = AddReducedObservationToLoop(
      *Job(), *Run(), m_readingSet->m_strLoopName, m_backsightName, LevelSight::Backsight, type, {}, foresightId);
  if (!shot) return false;
  const LEV_Residual_Set& set = *m_readingSet;
  const int row = book.AddBacksightRow({}, FormatVerticalDistance(set.m_backsightReadingMeanForHeights),
                                       FormatVerticalDistance(set.m_meanBacksightDistance),
                                       FormatElevation(HeightWithBacksight()), foresightId);
  // The row number is known only once the book has the row, so it is written into the loop's shot
  // afterwards, linking the two.
  const_cast<LEV_Shot_Record*>(shot)->index = row;
  return true;
}

bool LevelResult::EnterForesight(int foresightKind, LevelBook& book, bool onControlBenchmark, double height,
                                 const CDbId& foresightId) {
  const LevelShotType type = onControlBenchmark ? LevelShotType::ControlBenchMark : m_foresightShotType;
  const QString description = GetForesightDescription();
  const LEV_Shot_Record* shot =
      AddReducedObservationToLoop(*Job(), *Run(), m_readingSet->m_strLoopName, m_foresightName, LevelSight::Foresight,
                                  type, description, foresightId);
  if (!shot) return false;
  const LEV_Residual_Set& set = *m_readingSet;
  // The caller chooses the height, since it may come from this setup's backsight or from the loop.
  const double elevation = Difference(height, set.m_foresightReadingMeanForHeights);
  const QString reading = FormatVerticalDistance(set.m_foresightReadingMeanForHeights);
  const QString distance = FormatVerticalDistance(set.m_meanForesightDistance);
  int row = -1;
  // `foresightKind` decides the row in the book, while the shot in the loop gets its type from the
  // benchmark flag and the member shot type.
  switch (foresightKind) {
    case static_cast<int>(LevelShotType::TurningPoint):
      // A turning point is listed under the name that its shot has in the loop and without a
      // description; the other kinds use the foresight name.
      row = book.AddForesightRow(shot->pointName, reading, distance, FormatElevation(elevation), {}, foresightId);
      break;
    case static_cast<int>(LevelShotType::BenchMark):
      row = book.AddForesightRow(m_foresightName, reading, distance, FormatElevation(elevation), description,
                                 foresightId);
      break;
    case static_cast<int>(LevelShotType::SideShot):
    case static_cast<int>(LevelShotType::Stakeout):
      row =
          book.AddSideshotRow(m_foresightName, reading, distance, FormatElevation(elevation), description, foresightId);
      break;
    // A kind outside these four has no row in the book and counts as a failure.
    default:
      return false;
  }
  const_cast<LEV_Shot_Record*>(shot)->index = row;
  return true;
}

bool LevelResult::EnterObservationIntoLoop(int foresightKind, const CDbId& targetId, LevelBook* book,
                                           bool foresightOnControlBenchmark, const CDbId& foresightId) {
  if (!m_levelLoop || !book || !m_readingSet || !Job() || !Run()) return false;
  LEV_Residual_Set& set = *m_readingSet;
  bool success = true;
  // The loop's height of instrument before this setup's own backsight moves it on.
  const double loopHeight = m_levelLoop->m_heightOfInstrument;

  // Serves both plain lists and stops at the first failure. Rejected readings are left out of the
  // loop, although StoreObservation records them with their mark, but a node with no reading at
  // all is a failure.
  const auto addReadings = [&](LevelSight sight, const auto& list) {
    for (const auto& node : list) {
      if (!success) return;
      if (!node || !node->reading) {
        success = false;
        return;
      }
      if (!node->excluded && !AddRawReading(sight, *node->reading, targetId, foresightId)) success = false;
    }
  };
  if (!set.m_backsights.empty()) {
    addReadings(LevelSight::Backsight, set.m_backsights);
    // The backsight goes in before the foresight, and its reduced shot only if its raw readings
    // all went in.
    if (success && !EnterBacksight(*book, foresightId)) success = false;
  }
  if (!set.m_foresights.empty()) {
    addReadings(LevelSight::Foresight, set.m_foresights);
    // A setup without its own backsight uses the height saved at the start: with 101.500 there, a
    // side shot reading 1.200 lies at 100.300.
    const double height = m_hasBacksight ? HeightWithBacksight() : loopHeight;
    if (success && !EnterForesight(foresightKind, *book, foresightOnControlBenchmark, height, foresightId)) {
      success = false;
    }
  }
  if (!set.m_readingOrder.empty()) {
    bool groups = true;
    for (const auto& group : set.m_readingOrder) {
      if (!group) {
        groups = false;
        break;
      }
      constexpr std::array order{LEV_Residual_BFFB_Node::FirstBacksight, LEV_Residual_BFFB_Node::FirstForesight,
                                 LEV_Residual_BFFB_Node::SecondForesight, LEV_Residual_BFFB_Node::SecondBacksight};
      for (const auto position : order) {
        const LEV_Residual_Raw_Observation_Node* reading = group->readings[position].get();
        // Missing and rejected readings in a group are skipped without counting as a failure.
        if (!reading || group->excluded[position]) continue;
        const bool backsight =
            position == LEV_Residual_BFFB_Node::FirstBacksight || position == LEV_Residual_BFFB_Node::SecondBacksight;
        if (!AddRawReading(backsight ? LevelSight::Backsight : LevelSight::Foresight, *reading, targetId,
                           foresightId)) {
          // The remaining readings are still tried, but the reduced shots and book rows below are
          // then left out.
          groups = false;
        }
      }
    }
    // The chain runs from left to right and stops at the first failure, so the foresight gets a
    // row only after the backsight has one. Groups hold backsights of their own, so the height
    // comes from them and not from the loop.
    groups = groups && EnterBacksight(*book, foresightId) &&
             EnterForesight(foresightKind, *book, foresightOnControlBenchmark, HeightWithBacksight(), foresightId);
    success = success && groups;
  }
  return success;
}

}  // namespace corvane
