/*
 * Turns the levelling records of a job into field book records: loop open, sights, levelled
 * points, loop close and peg test. A loop open stores its exchange ID under the loop's record
 * number, and the sights and the loop close look it up there, so the open has to be written first.
 * WriteLevelPointRecord handles one sight: it writes the reduced data with its readings and, for a
 * foresight, a point record that refers to the loop's latest backsight and to the foresight. The
 * ID tables and the turning point counter last between calls, so the order of the sights matters.
 */
#include "converter/vocabulary/exchange_values.h"
#include "converter/vocabulary/point_vocabulary.h"
#include "converter/writer/qwf_writer.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/point_records.h"

namespace converter {
namespace {

constexpr int kLevelDecimals = 10;

// Counts every sight other than Backsight as a foresight, so a value added to LevelSight would
// take the foresight branches below.
bool IsForesight(const CSurveyFileRecordLevelingReduced& reduced) {
  return reduced.m_eBacksightOrForesight != LevelSight::Backsight;
}

}  // namespace

// Gives the same name until the counter moves on: at 3 it is "$TP_3" for the foresight, for its
// point record and for the backsight that follows.
QString CQwfJobWriter::TurningPointName() const {
  return "$TP_" + QString::number(m_turningPointCounter);
}

bool CQwfJobWriter::WriteLevelLoopOpen(const Element& fieldBook,
                                       const CSurveyFileRecordLeveling_LL_LevelOpenLoop& loop) {
  const auto* start = Lookup<CSurveyFileRecordPointMetaData>(loop.m_PN_LoopOpen_CBM_Id);
  if (!start) return ReportRecordError("Failed to get meta data for open level loop start point", loop);
  const auto* reduction = LookupReduction(*start);
  if (!reduction) return ReportRecordError("Failed to get a reduction for open level loop start point", *start);

  // ComingId is read just before NewId takes the number, so the table holds the ID this very
  // record gets. Anything that used up an ID between the two would make later LoopID values refer
  // to another record.
  m_tables.m_levelLoopIds.Insert(loop.GetId().GetNumber(), ComingId());
  const CQwfElement element(*this, fieldBook, "LevelLoopOpenRecord", NewId(), TimeText(loop));
  WriteText(element, "LoopName", loop.m_NA_LoopName);
  if (!WriteCode(element, loop)) return false;
  {
    const Element point(element.GetFile(), &element, "StartPoint");
    WriteText(point, "Name", start->m_pointName);
    WriteText(point, "ID", {});
    WriteNumber(point, "Elevation", reduction->m_currentElevation, kLevelDecimals);
  }
  return WriteNotesOf(element, {&loop});
}

// Goes through the observations ahead of the record that will hold them, so that each target has
// its entry in the field book first. Deleted observations are passed over, as
// WriteReducedLevelData does not write them either.
bool CQwfJobWriter::WriteTrigLevelTargets(const Element& fieldBook, const CSurveyFileRecordLevelingReduced& reduced) {
  for (const CDbId& id : reduced.m_ObservationList) {
    const auto* observation = Lookup<CSurveyFileRecordLevelingObservation>(id);
    if (!observation) return false;
    if (observation->IsDeleted() || !observation->IsTrigonometric()) continue;
    if (!EnsureTarget(fieldBook, *observation)) return false;
  }
  return true;
}

// Writes one sight; point is null for an unstored turning point. The exchange ID of the record
// comes back in id, which WriteLevelPointRecord uses as the foresight reference.
bool CQwfJobWriter::WriteReducedLevelData(const Element& fieldBook, const CSurveyFileRecordLevelingReduced& reduced,
                                          const CSurveyFileRecordPointMetaData* point,
                                          const CSurveyFileRecordLeveling_LL_LevelOpenLoop& loop, std::uint32_t& id) {
  // Has to come before ComingId is read and before the element opens: a target written later could
  // take the number meant for this record or end up inside it.
  if (!WriteTrigLevelTargets(fieldBook, reduced)) return false;
  const std::optional<std::uint32_t> loopId = m_tables.m_levelLoopIds.Get(loop.GetId().GetNumber());
  if (!loopId) return false;

  id = ComingId();
  // Only the latest backsight of a loop is kept, so a foresight refers to the one written last
  // before it. With backsight 20, foresight 21 and its point record 22, the next backsight 23
  // replaces 20, and foresight 24 then refers to 23.
  if (!IsForesight(reduced)) m_tables.m_loopBacksightIds.Replace(*loopId, id);
  m_tables.m_reducedLevelIds.Replace(reduced.GetId().GetNumber(), id);

  const CQwfElement element(*this, fieldBook, "ReducedLevelDataRecord", NewId(), TimeText(reduced));
  WriteExchangeId(element, "LoopID", *loopId);
  // An unstored turning point is named when the foresight reaches it, and the next backsight takes the same name.
  if (!point && reduced.m_eBacksightOrForesight == LevelSight::Foresight) NextTurningPointNumber();
  WriteText(element, "PointObserved", point ? point->m_pointName : TurningPointName());
  WriteText(element, "SightType", IsForesight(reduced) ? "ForeSight" : "BackSight");
  WriteText(element, "PointType", LevelPointTypeToText(reduced.m_eShotType));
  WriteNumber(element, "VerticalReading", reduced.m_VD, kLevelDecimals);
  WriteNumber(element, "InstrumentAxisElevation", reduced.m_ComputedHeightOfInstrument, kLevelDecimals);
  // Both branches write HorizontalDistance, each from the field of its own sight; the elevation
  // differs in element name too.
  if (IsForesight(reduced)) {
    WriteNumber(element, "ForeSightElevation", reduced.m_FSEL, kLevelDecimals);
    WriteNumber(element, "HorizontalDistance", reduced.m_HD_FS, kLevelDecimals);
  } else {
    WriteNumber(element, "BackSightElevation", reduced.m_BSEL, kLevelDecimals);
    WriteNumber(element, "HorizontalDistance", reduced.m_HD_BS, kLevelDecimals);
  }
  int count = 0;
  {
    // The inner scope ends LevelObservations before NumberOfMeasurements is written beside it.
    const Element observations(element.GetFile(), &element, "LevelObservations");
    for (const CDbId& observationId : reduced.m_ObservationList) {
      const auto* observation = Lookup<CSurveyFileRecordLevelingObservation>(observationId);
      if (!observation) return false;
      // Deleted observations are neither written nor counted: of three with one deleted,
      // NumberOfMeasurements is 2.
      if (observation->IsDeleted()) continue;
      if (!WriteLevelData(observations, *observation)) return false;
      ++count;
    }
  }
  WriteText(element, "NumberOfMeasurements", FormatInteger(count));
  return WriteNotesOf(element, {&reduced});
}

bool CQwfJobWriter::WriteLevelData(const Element& parent, const CSurveyFileRecordLevelingObservation& observation) {
  const Element element(parent.GetFile(), &parent, "LevelData");
  WriteText(element, "LevelMethod", LevelMethodToText(observation.m_eMethod));
  // What m_SourceA to m_SourceD hold depends on the method, so they can't be read without it. The
  // staff reading of an electronic level is in m_SourceA, for example, while a single wire reading
  // is in m_SourceB, the place of the centre wire among three.
  switch (observation.m_eMethod) {
    case LevelMethod::ThreeWire:
      WriteNumber(element, "UpperWire", observation.m_SourceA, kLevelDecimals);
      WriteNumber(element, "CentreWire", observation.m_SourceB, kLevelDecimals);
      WriteNumber(element, "LowerWire", observation.m_SourceC, kLevelDecimals);
      WriteNumber(element, "StadiaConstant", observation.m_SourceD, kLevelDecimals);
      break;
    case LevelMethod::SingleWire:
      WriteNumber(element, "CentreWire", observation.m_SourceB, kLevelDecimals);
      break;
    case LevelMethod::ElectronicLevel:
      WriteNumber(element, "VerticalReading", observation.m_SourceA, kLevelDecimals);
      WriteNumber(element, "HorizontalDistance", observation.m_SourceB, kLevelDecimals);
      break;
    case LevelMethod::Trigonometric:
    case LevelMethod::TrigonometricAlternating: {
      // Relies on WriteTrigLevelTargets having gone through the same list before the record was
      // opened. A target without an exchange ID is an error, since TargetID would have nothing to
      // refer to.
      const std::optional<std::uint32_t> target = m_tables.m_equipmentIds.Get(observation.m_Target.GetNumber());
      if (!target) return ReportRecordError("No target QWF ID for trig leveling observation", observation);
      WriteDegrees(element, "Face1VerticalCircle", observation.m_SourceA, kLevelDecimals);
      WriteNumber(element, "Face1EDMDistance", observation.m_SourceB, kLevelDecimals);
      WriteDegrees(element, "Face2VerticalCircle", observation.m_SourceC, kLevelDecimals);
      WriteNumber(element, "Face2EDMDistance", observation.m_SourceD, kLevelDecimals);
      WriteExchangeId(element, "TargetID", *target);
      break;
    }
    // Another method gets its LevelMethod text and its notes, but no readings.
    default:
      break;
  }
  return WriteNotesOf(element, {&observation});
}

// Writes one or two records for a sight: the reduced data for either kind, and after it a point
// record for a foresight, which is the sight that gives a point its elevation.
bool CQwfJobWriter::WriteLevelPointRecord(const Element& fieldBook, const CSurveyFileRecordLevelingReduced& reduced) {
  if (!reduced.IsOfKnownKinds())
    return ReportRecordError("Level reduced observation of no known sight or shot type", reduced);
  // Stake-outs are written with their stakeout record, and peg tests as test results.
  if (reduced.m_eShotType == LevelShotType::Stakeout || reduced.m_eShotType == LevelShotType::PegTest) return true;
  const auto* loop = Lookup<CSurveyFileRecordLeveling_LL_LevelOpenLoop>(reduced.m_LoopIdObserved);
  if (!loop) return ReportRecordError("Failed to find level loop open for leveling reduced data", reduced);
  // Both pointers stay null for an unstored turning point and are both set otherwise, so a test of
  // point covers reduction as well. An observed point that is named but can't be found is an
  // error, not a turning point.
  const CSurveyFileRecordPointMetaData* point = nullptr;
  const CSurveyFileRecordPointReduction* reduction = nullptr;
  if (!reduced.m_PointObserved.IsNone()) {
    point = Lookup<CSurveyFileRecordPointMetaData>(reduced.m_PointObserved);
    if (!point) return ReportRecordError("Failed to get metadata for leveling point", reduced);
    reduction = LookupReduction(*point);
    if (!reduction) return ReportRecordError("Failed to get point reduction for leveling point", *point);
  }
  std::uint32_t foresightId = 0;
  if (!WriteReducedLevelData(fieldBook, reduced, point, *loop, foresightId)) return false;
  // A backsight adds no point; its ID has been kept in m_loopBacksightIds for the foresights to
  // come.
  if (!IsForesight(reduced)) return true;

  // The table is keyed by the exchange ID of the loop, not by its record number, hence the two
  // lookups. A foresight with no backsight before it in its loop ends the method without a point
  // record.
  const std::optional<std::uint32_t> loopId = m_tables.m_levelLoopIds.Get(loop->GetId().GetNumber());
  const std::optional<std::uint32_t> backsightId = loopId ? m_tables.m_loopBacksightIds.Get(*loopId) : std::nullopt;
  if (!backsightId) return false;
  // A point that has only the elevation of this sight is placed by this record alone, so that Reductions, which the
  // reader takes the points from, lists it too.
  if (point && PlacesThePointAlone(*reduction, reduced))
    m_tables.m_recordExchangeIds.Replace(point->GetId().GetNumber(), ComingId());
  // Takes the ID that ComingId announced above, so no other record may be opened between the two
  // statements.
  const CQwfElement element(*this, fieldBook, "PointRecord", NewId(), TimeText(reduced));
  // The counter moved on when the reduced data was written, so an unstored turning point has the
  // same name in both records.
  WriteText(element, "Name", point ? point->m_pointName : TurningPointName());
  if (!WriteCode(element, reduced)) return false;
  if (point) WriteDescription(element, point->m_pointDescription);
  WriteText(element, "Method", "ReducedLevelObservation");
  WriteText(element, "SurveyMethod", "Leveling");
  WriteText(element, "Classification", "Normal");
  if (point) StorePointMethod(point->GetId(), "Leveling", "Normal");
  WriteText(element, "Deleted", BoolToText(point && (point->IsDeleted() || reduced.IsDeleted())));
  {
    const Element grid(element.GetFile(), &element, "Grid");
    // North and east come from the point's reduction, but the elevation is the one this sight
    // gave, which may differ from the point's current elevation. An unstored turning point has no
    // horizontal position, only the elevation.
    WriteNorthEastElevation(grid, reduction ? reduction->m_currentNorth : kUnset,
                            reduction ? reduction->m_currentEast : kUnset, reduced.m_FSEL);
  }
  WriteLevelReferences(element, *backsightId, foresightId);
  return true;
}

void CQwfJobWriter::WriteLevelReferences(const Element& point, std::uint32_t backsight, std::uint32_t foresight) {
  const Element references(point.GetFile(), &point, "ReducedLevelObsReferences");
  WriteExchangeId(references, "ReducedLevelBacksightId", backsight);
  WriteExchangeId(references, "ReducedLevelForesightId", foresight);
}

bool CQwfJobWriter::WriteLevelLoopClose(const Element& fieldBook,
                                        const CSurveyFileRecordLeveling_LC_LevelCloseLoop& close) {
  const auto* end = Lookup<CSurveyFileRecordPointMetaData>(close.m_ClosedOnPoint);
  if (!end) return ReportRecordError("Failed to get meta data for open level loop end point", close);
  // Finds the ID that WriteLevelLoopOpen stored; a loop that was never opened in the output can't
  // be closed.
  const std::optional<std::uint32_t> loopId = m_tables.m_levelLoopIds.Get(close.m_LoopIdClosed.GetNumber());
  if (!loopId) return false;
  const CQwfElement element(*this, fieldBook, "LevelLoopCloseRecord", NewId(), TimeText(close));
  WriteExchangeId(element, "LoopID", *loopId);
  {
    const Element point(element.GetFile(), &element, "EndPoint");
    WriteText(point, "Name", end->m_pointName);
    WriteText(point, "ID", {});
    // Taken from the close record itself, whereas the start point of the loop gets its elevation
    // from the point's reduction.
    WriteNumber(point, "Elevation", close.m_ElevationOfKnownCBMatClose, kLevelDecimals);
  }
  // The three misclose elements are present but empty, as no value is worked out here.
  WriteText(element, "Misclose", {});
  WriteText(element, "MaxLoopMiscloseTolerance", {});
  WriteText(element, "AllowableMisclose", {});
  return true;
}

// The A readings were taken from the middle position and the B readings from the end position; 1
// and 2 are the two staff points, in the same order in both groups.
bool CQwfJobWriter::WriteLevelTestResults(const Element& fieldBook,
                                          const CSurveyFileRecordLeveling_LP_LevelPegTest& test) {
  const CQwfElement element(*this, fieldBook, "LevelTestResultsRecord", NewId(), TimeText(test));
  {
    const Element middle(element.GetFile(), &element, "MidPositionReadings");
    WriteNumber(middle, "Point1VerticalReading", test.m_A1, kLevelDecimals);
    WriteNumber(middle, "Point2VerticalReading", test.m_A2, kLevelDecimals);
  }
  {
    const Element end(element.GetFile(), &element, "EndPositionReadings");
    WriteNumber(end, "Point1VerticalReading", test.m_B1, kLevelDecimals);
    WriteNumber(end, "Point2VerticalReading", test.m_B2, kLevelDecimals);
  }
  WriteNumber(element, "HorizontalDistance", test.m_HD, kLevelDecimals);
  WriteNumber(element, "ComputedError", test.m_ER, kLevelDecimals);
  return WriteNotesOf(element, {&test});
}

}  // namespace converter
