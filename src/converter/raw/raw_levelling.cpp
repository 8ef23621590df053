/*
 * Writes the records of a levelling survey as raw lines. WriteLevelReducedRecord handles one
 * reduced sight: it walks the raw readings, writes a target comment where one applies and then the
 * LB line, and at the end has WriteLevelReduced write LF and its comment lines. A foresight is
 * remembered in m_lastForesights under its loop, and WriteLevelLoopClose takes the closing
 * elevation from there, so the foresights of a loop must be written before its LC. Loop openings,
 * peg tests and stake-outs do not depend on that state.
 */
#include "converter/document/survey_file_document.h"
#include "converter/raw/raw_writer.h"
#include "converter/writer/writer_values.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"
#include "jobfile/records/stakeout_records.h"
#include "platform/text/format.h"

// Level loops: LL, the LB readings and LF reductions with their summaries, LP peg tests, LC, and level stake-outs.
namespace converter {
namespace {

using Loop = CSurveyFileRecordLeveling_LL_LevelOpenLoop;
using Reduced = CSurveyFileRecordLevelingReduced;

// An unset residual shows as dashes, so it cannot be taken for a true residual of 0.000000.
QString WorstResidualText(double residual) {
  return IsSet(residual) ? FormatFixed(residual, 6) : QStringLiteral("---.---");
}

}  // namespace

QString CRawWriter::RecordDateAndTime(const Record& record) {
  LocalTimeFields time;
  (void)TimeToLocalFields(record.GetTimeStamp(), time);
  return Format("DT%02d-%02d-%04d,TM%02d:%02d:%02d", time.month, time.day, time.year, time.hour, time.minute,
                time.second);
}

// The result tells two stops apart: Reported for an unknown kind or a missing target, Failed for
// output that broke. Errors met inside WriteLevelObservation and WriteLevelReduced, such as a
// missing loop, are reported there but do not change it, so the value can still be Written.
CRawWriter::RecordOutcome CRawWriter::WriteLevelReducedRecord(const Reduced& reduced) {
  if (!reduced.IsOfKnownKinds()) {
    ReportError("Level reduced observation of no known sight or shot type", reduced);
    return RecordOutcome::Reported;
  }
  for (const CDbId& number : reduced.m_ObservationList) {
    const auto* reading = LookupRecord<CSurveyFileRecordLevelingObservation>(number);
    if (!reading) continue;
    // The target comment must come ahead of the LB line it applies to. When the target is missing
    // the method stops here, with the lines of earlier readings already written and no LF.
    if (!reading->m_Target.IsNone()) {
      const auto* target = LookupRecord<Target>(reading->m_Target);
      if (!target) {
        ReportError("No target record for trig level observation", *reading);
        return RecordOutcome::Reported;
      }
      if (!WriteTargetComment(TargetCommentMode::TwoDimensional, *target, nullptr)) return RecordOutcome::Failed;
    }
    // A failed line sets m_writeFailed, which the export reports at its end.
    (void)WriteLevelObservation(reduced, *reading);
  }
  // A failed line sets m_writeFailed, which the export reports at its end.
  (void)WriteLevelReduced(reduced);
  return m_writeFailed ? RecordOutcome::Failed : RecordOutcome::Written;
}

bool CRawWriter::WriteLevelLoopOpen(const Loop& loop) {
  const auto* benchmark = LookupRecord<CSurveyFileRecordPointMetaData>(loop.m_PN_LoopOpen_CBM_Id);
  if (!benchmark) return ReportError("No record of CBM for Level Open on CBM", loop);
  const auto* reduction = LookupRecord<CSurveyFileRecordPointReduction>(benchmark->m_reduction);
  if (!reduction)
    return ReportError("No reduction record for open CBM point metadata for Level Open on CBM", *benchmark);
  return WriteLine(Format("%sLL,NA%s,PN%s,EL%s,%s,--%s\n", DeletionPrefix(loop), loop.m_NA_LoopName,
                          GetRawPointName(benchmark), m_format.FormatDistance6(reduction->m_currentElevation),
                          RecordDateAndTime(loop), CommentText(loop.m_Description))) &&
         (!HasPendingNotes(loop) || WriteNotes(loop));
}

// The labels A and B occur twice, so only the position tells the first pair of readings from the
// second; the order A1, B1, A2, B2 must stay. ER goes out as a plain number and is not formatted
// as a distance.
bool CRawWriter::WritePegTest(const CSurveyFileRecordLeveling_LP_LevelPegTest& test) {
  return WriteLine(Format("%sLP,A%s,B%s,A%s,B%s,HD%s,ER%s,%s,--\n", DeletionPrefix(test),
                          m_format.FormatDistance6(test.m_A1), m_format.FormatDistance6(test.m_B1),
                          m_format.FormatDistance6(test.m_A2), m_format.FormatDistance6(test.m_B2),
                          m_format.FormatDistance6(test.m_HD), FormatFixed(test.m_ER, 9), RecordDateAndTime(test))) &&
         (!HasPendingNotes(test) || WriteNotes(test));
}

bool CRawWriter::WriteLevelObservation(const Reduced& reduced, const CSurveyFileRecordLevelingObservation& reading) {
  const Loop* loop = nullptr;
  // A reading outside a loop is allowed and leaves NA empty; a loop number that leads nowhere is
  // an error.
  if (!reduced.m_LoopIdObserved.IsNone()) {
    loop = LookupRecord<Loop>(reduced.m_LoopIdObserved);
    if (!loop) return ReportError("No level loop record for Level Reduced Observation", reduced);
  }
  bool pointGone = false;
  // Only for side shots and stake-outs does a deleted or missing point turn the reading into a
  // comment. For other shot types, such as turning points, the state of the point does not affect
  // the LB line.
  if (reduced.m_eShotType == LevelShotType::SideShot || reduced.m_eShotType == LevelShotType::Stakeout) {
    const Record* point = LookupRecord(reduced.m_PointObserved);
    pointGone = !point || point->IsDeleted();
  }
  const bool commented = reading.IsDeleted() || pointGone || (loop && loop->IsDeleted());
  const QString prefix = commented ? QStringLiteral("--") : QString();
  const QString head = Format("%sLB,NA%s,BF%d,LM%d", prefix, loop ? loop->m_NA_LoopName : QString(),
                              static_cast<int>(reduced.m_eBacksightOrForesight), static_cast<int>(reading.m_eMethod));
  QString line;
  // The method decides what the four source values mean. SourceB, for instance, is the centre
  // wire, a horizontal distance or a slope distance, so it cannot be formatted before the method
  // is known. A method without a case gives an error and no line.
  switch (reading.m_eMethod) {
    case LevelMethod::ThreeWire:
      // The stadia constant is a ratio, not a length.
      line = Format("%s,UW%s,CW%s,LW%s,BE%s\n", head, m_format.FormatDistance(reading.m_SourceA, 3),
                    m_format.FormatDistance(reading.m_SourceB, 3), m_format.FormatDistance(reading.m_SourceC, 3),
                    FormatFixed(reading.m_SourceD, 3));
      break;
    case LevelMethod::SingleWire:
      line = Format("%s,CW%s\n", head, m_format.FormatDistance(reading.m_SourceB, 3));
      break;
    case LevelMethod::ElectronicLevel:
      line = Format("%s,VD%s,HD%s\n", head, m_format.FormatDistance(reading.m_SourceA, 3),
                    m_format.FormatDistance(reading.m_SourceB, 3));
      break;
    case LevelMethod::Trigonometric:
    case LevelMethod::TrigonometricAlternating:
      line = Format("%s,ZE%s,SD%s,ZE%s,SD%s\n", head, m_format.FormatAngle(reading.m_SourceA, 6),
                    m_format.FormatDistance6(reading.m_SourceB), m_format.FormatAngle(reading.m_SourceC, 6),
                    m_format.FormatDistance6(reading.m_SourceD));
      break;
    default:
      return ReportError("Unknown observation method of Level Raw Observ", reading);
  }
  // Notes follow the commented state worked out above, not just the reading's own: a live reading
  // of a deleted loop has its notes written in the commented state too.
  return WriteLine(line) && (!HasPendingNotes(reading) || WriteNotesPrefixed(commented, reading));
}

// Writes LF, then the worst residual and a readable summary as comments. Unlike for LB, a deleted
// point comments the LF line whatever the shot type, and a point number that leads nowhere is an
// error.
bool CRawWriter::WriteLevelReduced(const Reduced& reduced) {
  const Loop* loop = nullptr;
  if (!reduced.m_LoopIdObserved.IsNone()) {
    loop = LookupRecord<Loop>(reduced.m_LoopIdObserved);
    if (!loop) return ReportError("No level loop record for Level Reduced Observation", reduced);
  }
  const CSurveyFileRecordPointMetaData* point = nullptr;
  if (!reduced.m_PointObserved.IsNone()) {
    point = LookupRecord<CSurveyFileRecordPointMetaData>(reduced.m_PointObserved);
    if (!point) return ReportError("No point metadata for Level Reduced Observation", reduced);
  }
  const bool commented = reduced.IsDeleted() || (point && point->IsDeleted()) || (loop && loop->IsDeleted());
  const bool foresight = reduced.m_eBacksightOrForesight == LevelSight::Foresight;
  QString name = GetRawPointName(point);
  if (!WriteLine(Format("%sLF,NA%s,BF%d,PN%s,FY%d,--%s\n", commented ? QStringLiteral("--") : QString(),
                        loop ? loop->m_NA_LoopName : QString(), static_cast<int>(reduced.m_eBacksightOrForesight), name,
                        static_cast<int>(reduced.m_eShotType), CommentText(reduced.m_Description))))
    return false;
  // A peg test without a named point gets A for the backsight and B for the foresight. This is
  // done after LF, so the letter appears only in the summary line and PN stays empty.
  if (name.isEmpty() && reduced.m_eShotType == LevelShotType::PegTest) name = foresight ? "B" : "A";

  if (reduced.m_eBacksightOrForesight == LevelSight::Backsight) {
    return WriteLine(Format("--BS Worst Residual: %s\n", WorstResidualText(reduced.m_ComputedWorstResidual))) &&
           WriteLevelComment(reduced, name);
  }
  if (!foresight) return true;
  if (!WriteLine(Format("--FS Worst Residual: %s\n", WorstResidualText(reduced.m_ComputedWorstResidual))) ||
      !WriteLevelComment(reduced, name))
    return false;
  // A later foresight of the same loop replaces the earlier one, so LC finds the last one written.
  // It is stored only after its lines went out.
  m_lastForesights.insert_or_assign(reduced.m_LoopIdObserved.GetNumber(), reduced.GetId());
  return true;
}

// Builds one summary line from the side that was sighted: foresights use FSEL and HD_FS,
// backsights BSEL, HD_BS and the height of instrument. A backsight to a benchmark named 7 begins
// --BS to Benchmark Point:7 BS EL:, as the values text brings its own BS.
bool CRawWriter::WriteLevelComment(const Reduced& reduced, const QString& name) {
  const auto d = [this](double metres) { return m_format.FormatDistance(metres, 3); };
  QString text;
  if (reduced.m_eBacksightOrForesight == LevelSight::Foresight) {
    const QString vd = d(reduced.m_VD);
    const QString el = d(reduced.m_FSEL);
    const QString hd = d(reduced.m_HD_FS);
    switch (reduced.m_eShotType) {
      case LevelShotType::TurningPoint:
        text = Format("FS to Turning Point: VD:%s EL:%s HD:%s", vd, el, hd);
        break;
      case LevelShotType::BenchMark:
        text = Format("FS to Benchmark Point:%s  VD:%s  EL:%s  HD:%s", name, vd, el, hd);
        break;
      case LevelShotType::SideShot:
        text = Format("FS to Sideshot Point:%s VD:%s EL:%s HD:%s", name, vd, el, hd);
        break;
      case LevelShotType::PegTest:
        text = Format("FS to Peg Test Point:%s VD:%s EL:%s HD:%s", name, vd, el, hd);
        break;
      case LevelShotType::Stakeout:
        text = Format("FS to Stakeout Point:%s VD:%s EL:%s HD:%s", name, vd, el, hd);
        break;
      case LevelShotType::ControlBenchMark:
        text = Format("FS to Control Benchmark Point:%s  VD:%s  EL:%s  HD:%s", name, vd, el, hd);
        break;
      default:
        break;
    }
  } else {
    const QString values = Format("BS EL:%s VD:%s HI:%s HD:%s", d(reduced.m_BSEL), d(reduced.m_VD),
                                  d(reduced.m_ComputedHeightOfInstrument), d(reduced.m_HD_BS));
    switch (reduced.m_eShotType) {
      case LevelShotType::TurningPoint:
        text = "BS to Turning Point " + values;
        break;
      case LevelShotType::BenchMark:
        text = Format("BS to Benchmark Point:%s %s", name, values);
        break;
      case LevelShotType::PegTest:
        text = Format("BS to Peg Test Point:%s %s", name, values);
        break;
      case LevelShotType::ControlBenchMark:
        text = Format("BS to Control Benchmark Point:%s %s", name, values);
        break;
      default:
        break;
    }
  }
  // An empty text means that the combination has no wording, such as a backsight to a side shot;
  // nothing is written and the result is true.
  return text.isEmpty() || WriteLine("--" + text + u'\n');
}

// EL is the elevation of the loop's last foresight, not the one held for the closing point. If the
// reduction holds 100.000 and the last foresight came to 100.012, LC says 100.012. The reduction
// is only required to exist.
bool CRawWriter::WriteLevelLoopClose(const CSurveyFileRecordLeveling_LC_LevelCloseLoop& close) {
  const auto* loop = LookupRecord<Loop>(close.m_LoopIdClosed);
  if (!loop) return ReportError("No level loop record for Level Close on CBM", close);
  const auto* point = LookupRecord<CSurveyFileRecordPointMetaData>(close.m_ClosedOnPoint);
  if (!point) return ReportError("No point metadata for Level Close on CBM", close);
  if (!LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction))
    return ReportError("No reduction record for close CBM point metadata for Level Close on CBM", *point);
  const bool commented = close.IsDeleted() || loop->IsDeleted();
  const auto last = m_lastForesights.find(close.m_LoopIdClosed.GetNumber());
  const auto* foresight = last == m_lastForesights.end() ? nullptr : LookupRecord<Reduced>(last->second);
  if (!foresight) return ReportError("No last foresight reduced observation record before level close", close);
  return WriteLine(Format("%sLC,NA%s,PN%s,EL%s,%s,--%s\n", commented ? QStringLiteral("--") : QString(),
                          loop->m_NA_LoopName, GetRawPointName(point), m_format.FormatDistance6(foresight->m_FSEL),
                          RecordDateAndTime(close), CommentText(close.m_Description))) &&
         (!HasPendingNotes(close) || WriteNotes(close));
}

// Follows the stake-out to its reduced sight, from there to the point and its reduction, and hands
// SP, CF, DE and SD to WriteLine as one text. The design point is optional; without it DE has no
// description but still gives the design elevation.
bool CRawWriter::WriteLevelStakeout(const CSurveyFileRecordStakeoutLevelPoint& stakeout) {
  const CSurveyFileRecordPointMetaData* design = nullptr;
  if (!stakeout.m_DesignPointId.IsNone()) {
    design = LookupRecord<CSurveyFileRecordPointMetaData>(stakeout.m_DesignPointId);
    if (!design) return false;
  }
  const auto* staked = LookupRecord<Reduced>(stakeout.m_AsStakedObservation);
  if (!staked) return false;
  const auto* point = LookupRecord<CSurveyFileRecordPointMetaData>(staked->m_PointObserved);
  if (!point) return ReportError("No point metadata for level stakeout point observation", *staked);
  const auto* reduction = LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction);
  if (!reduction) return false;
  // Deletion of the stake-out or of its point comments all four lines; each needs the prefix, as a
  // comment mark covers one line.
  const QString prefix = stakeout.IsDeleted() || point->IsDeleted() ? QStringLiteral("--") : QString();
  const double designElevation = stakeout.m_DesignElevation;
  const double delta = stakeout.m_DeltaElevation;
  // With a design of 100.00 and a delta of 0.25, CF gets 99.75 in EL and the design itself in GD.
  // If either value is unset, so is the result.
  const double cut = IsSet(designElevation) && IsSet(delta) ? designElevation - delta : kUnset;
  QString lines = Format(
      "%sSP,PN%s,N %s,E %s,EL%s,--%s\n", prefix, GetRawPointName(point),
      m_format.FormatCoordinate6(reduction->m_currentNorth), m_format.FormatCoordinate6(reduction->m_currentEast),
      m_format.FormatDistance6(reduction->m_currentElevation), CommentText(point->m_pointDescription));
  lines +=
      Format("%sCF,EL%s,GD%s\n", prefix, m_format.FormatDistance6(cut), m_format.FormatDistance(designElevation, 3));
  // The design is an elevation alone. Its north and east are written as zeros, as every DE line gives numbers there
  // and readers of the format expect them.
  lines += Format("%sDE,PN%s,N %s,E %s,EL%s,--%s\n", prefix, GetRawPointName(design), m_format.FormatDistance6(0),
                  m_format.FormatDistance6(0), m_format.FormatDistance(designElevation, 3),
                  design ? CommentText(design->m_pointDescription) : QString());
  lines += Format("%sSD,ND,ED,LD%s\n", prefix, m_format.FormatDistance(delta, 3));
  return WriteLine(lines) && (!HasPendingNotes(stakeout) || WriteNotes(stakeout));
}

}  // namespace converter
