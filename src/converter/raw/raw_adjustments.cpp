/*
 * Writes an adjustment as a heading, its notes, for a level loop one AP line per point, and then
 * the names of the points adjusted and replaced. Offset points end in an SP line with the point's
 * current coordinates, which a dual-prism offset precedes with its two shots. Each method follows
 * record ids from the adjustment or offset to the point's metadata and on to its reduction. A
 * false result from a write stops the method at once, and lines already written stay in the
 * output.
 */
#include "converter/document/survey_file_document.h"
#include "converter/raw/raw_writer.h"
#include "converter/writer/writer_values.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/setup_records.h"
#include "platform/text/format.h"

// Adjustments, and the points that a dual-prism or a distance-distance offset computed.
namespace converter {
namespace {

// A type without a case gives an empty text, so WriteAdjustment still writes its heading line,
// with nothing after the dashes.
QString AdjustmentText(AdjustmentType type) {
  switch (type) {
    case AdjustmentType::Scale:
      return QStringLiteral("Adjustment: Scale");
    case AdjustmentType::Translate:
      return QStringLiteral("Adjustment: Translate");
    case AdjustmentType::Rotate:
      return QStringLiteral("Adjustment: Rotation");
    case AdjustmentType::Traverse:
      return QStringLiteral("Adjustment: Traverse");
    case AdjustmentType::LevelLoop:
      return QStringLiteral("Adjustment: Leveling");
    default:
      return {};
  }
}

}  // namespace

// Adjustment sets name the keyed-in records rather than the points, so the metadata is one lookup
// further on. A record of any other kind gives null, which WritePointList and WriteAdjustment pass
// over without an error.
const CSurveyFileRecordPointMetaData* CRawWriter::AdjustedPoint(const CDbId& number) const {
  const Record* record = LookupRecord(number);
  if (const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(record))
    return LookupRecord<CSurveyFileRecordPointMetaData>(keyin->m_metaData);
  if (const auto* vertical = RecordCast<CSurveyFileRecordVerticalKeyinPoint>(record))
    return LookupRecord<CSurveyFileRecordPointMetaData>(vertical->m_metaData);
  return nullptr;
}

bool CRawWriter::WritePointList(const char* heading, const jobfile::DbIdList& numbers) {
  QStringList names;
  for (const CDbId& number : numbers) {
    if (const auto* point = AdjustedPoint(number)) names.append(GetRawPointName(point));
  }
  // With no names left there is no line to write, and that counts as success; otherwise the result
  // is that of the write.
  return names.isEmpty() || WriteLine(Format("--%s: %s\n", heading, names.join(u", ")));
}

bool CRawWriter::WriteAdjustment(const CSurveyFileRecordAdjustments& adjustment) {
  if (!WriteLine(Format("--%s\n", AdjustmentText(adjustment.m_AdjustType)))) return false;
  if (HasPendingNotes(adjustment) && !WriteNotes(adjustment)) return false;
  if (adjustment.m_AdjustType == AdjustmentType::LevelLoop) {
    for (const CDbId& number : adjustment.m_AdjustedSet) {
      const auto* point = AdjustedPoint(number);
      const auto* reduction = point ? LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction) : nullptr;
      // A point without a reduction has no coordinates to print and gets no AP line, but the lists
      // below can still name it, as they need only its metadata.
      if (!reduction) continue;
      const QString line = Format("AP,PN%s,N %s,E %s,EL%s,--", GetRawPointName(point),
                                  m_format.FormatCoordinate6(reduction->m_currentNorth),
                                  m_format.FormatCoordinate6(reduction->m_currentEast),
                                  m_format.FormatDistance(reduction->m_currentElevation, 3));
      if (!WritePointLine(*point, line, QStringLiteral("--"))) return false;
    }
  }
  return WritePointList("Point(s) adjusted", adjustment.m_AdjustedSet) &&
         WritePointList("Point(s) replaced", adjustment.m_ReplacedSet);
}

bool CRawWriter::WriteOffsetPointLine(const Record& offset, const CSurveyFileRecordPointMetaData& point,
                                      const CSurveyFileRecordPointReduction& reduction) {
  // Deleting either the offset or its point is enough to put the dashes in front, the same start
  // that the heading and shot lines here have.
  const QString prefix = offset.IsDeleted() || point.IsDeleted() ? QStringLiteral("--") : QString();
  return WriteLine(
      Format("%sSP,PN%s,N %s,E %s,EL%s,--%s\n", prefix, GetRawPointName(&point),
             m_format.FormatCoordinate6(reduction.m_currentNorth), m_format.FormatCoordinate6(reduction.m_currentEast),
             m_format.FormatDistance(reduction.m_currentElevation, 3), CommentText(point.m_pointDescription)));
}

bool CRawWriter::WriteDualPrismOffset(const CSurveyFileRecordConventionalDualPrismOffset& offset) {
  const auto* point = LookupRecord<CSurveyFileRecordPointMetaData>(offset.m_PointMetaData);
  if (!point) return ReportError("No point metadata for dual prism offset", offset);
  const auto* reduction = LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction);
  if (!reduction) return ReportError("No point reduction for dual prism offset", offset);
  // The point's current position comes from another record, so this offset writes nothing and
  // still succeeds; otherwise its shots would stand above coordinates that they did not give.
  if (reduction->m_horizontalSource != offset.GetId()) return true;
  const auto* prismA = LookupRecord<CSurveyFileRecordRepetitionObservation>(offset.m_PrismAObservation);
  // Prism B is looked up only once A is found, so the one null test below covers both shots.
  const auto* prismB =
      prismA ? LookupRecord<CSurveyFileRecordRepetitionObservation>(offset.m_PrismBObservation) : nullptr;
  if (!prismB) return ReportError("No observation data for dual prism offset", offset);

  const auto shotLine = [this](char prism, const CSurveyFileRecordRepetitionObservation& shot) {
    return Format("--Dual Prism - Prism %c:AR%s,ZE%s,SD%s\n", prism, m_format.FormatAngle(shot.m_angleRight, 6),
                  m_format.FormatAngle(shot.m_zenithAngle, 6), m_format.FormatDistance6(shot.m_slopeDistance));
  };
  // Writes three lines: the first shot, the rod height from that shot's target, and the second
  // shot. The target is looked up after the first line has gone out, so a missing one is reported
  // with that line already written.
  const auto writePrisms = [&](char first, const CSurveyFileRecordRepetitionObservation& firstShot, char second,
                               const CSurveyFileRecordRepetitionObservation& secondShot) {
    if (!WriteLine(shotLine(first, firstShot))) return false;
    const auto* rod = LookupRecord<Target>(firstShot.m_targetRecord);
    if (!rod) return ReportError("No target data for dual prism offset", firstShot);
    return WriteLine(Format("-- HR to Prism %c: %s\n", first, m_format.FormatDistance(rod->m_userHeightOfRod, 3))) &&
           WriteLine(shotLine(second, secondShot));
  };
  // The two lowest flag bits tell which prism comes first, and higher bits are masked off: flags
  // of 6 give 6 & 3 = 2, so B is written before A. With 0 or 3 neither branch runs, and the point
  // line follows without any shots.
  const auto order = offset.m_DualPrismOffsetFlags.toInt() & 3;
  if (order == 1 && !writePrisms('A', *prismA, 'B', *prismB)) return false;
  if (order == 2 && !writePrisms('B', *prismB, 'A', *prismA)) return false;
  return WriteOffsetPointLine(offset, *point, *reduction);
}

// Unlike the dual-prism case, this neither compares the point's horizontal source with the offset
// nor writes observations; the point line alone is the output.
bool CRawWriter::WriteDistDistOffsetPoint(const CSurveyFileRecordGpsDistDistOffset& offset) {
  const auto* point = LookupRecord<CSurveyFileRecordPointMetaData>(offset.m_PointMetaData);
  if (!point) return ReportError("No point metadata for dual prism offset", offset);
  const auto* reduction = LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction);
  if (!reduction) return ReportError("No point reduction for dual prism offset", offset);
  return WriteOffsetPointLine(offset, *point, *reduction);
}

}  // namespace converter
