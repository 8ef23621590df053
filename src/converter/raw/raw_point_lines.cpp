/*
 * Writes notes, the lines that describe a point with its feature codes, and points keyed in by
 * hand. Two shared tables keep notes from being repeated: m_notesByRecord lists the notes waiting
 * for each record, and m_writtenNotes holds those already written. WritePointLine is the common
 * end of the point lines, for observations and offsets as well as key-ins; it completes an
 * unfinished line with a code or description and adds the feature lines. WriteKeyinPoint decides
 * whether the key-in still matters to its point and then picks a writer by the source of the
 * coordinates.
 */
#include "converter/document/survey_file_document.h"
#include "converter/raw/raw_writer.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/point_records.h"
#include "platform/text/format.h"

// Notes, point lines with their feature codes, and keyed-in points.
namespace converter {

// Notes.

bool CRawWriter::IsNoteWritten(const CDbId& note) const {
  return m_writtenNotes.contains(note.GetNumber());
}

// An entry with an empty list counts as nothing pending.
bool CRawWriter::HasPendingNotes(const Record& record) const {
  const auto found = m_notesByRecord.find(record.GetId().GetNumber());
  return found != m_notesByRecord.end() && !found->second.empty();
}

// The note is marked as written only once its line has gone out, so a failed write does not hide
// it.
bool CRawWriter::WriteNoteText(const CSurveyFileRecordNote& note, const QString& prefix) {
  if (!WriteLine(Format("--%s%s\n", prefix, CommentText(note.m_text)))) return false;
  m_writtenNotes.insert(note.GetId().GetNumber());
  return true;
}

bool CRawWriter::WriteNoteRecord(const CSurveyFileRecordNote& note) {
  // A note met after one linked to it, as a note edited after another was added to it stands, was written with it.
  if (note.m_type == NoteType::Hidden || IsNoteWritten(note.GetId())) return true;
  // A note that others refer to is written where the first of them stands.
  if (HasPendingNotes(note)) return WriteNotes(note);
  // Nothing is linked to this note, so it stands alone.
  return WriteNoteText(note);
}

// Writes the note's own text before the notes linked to it. A note already written does not end
// the work, since others may still be waiting on it.
bool CRawWriter::WriteLinkedNote(const CSurveyFileRecordNote& note) {
  if (note.m_type == NoteType::Hidden) return true;
  if (!IsNoteWritten(note.GetId()) && !WriteNoteText(note)) return false;
  return !HasPendingNotes(note) || WriteNotes(note);
}

// False also means that the record has no list of notes, so a caller that takes false as a failure
// asks HasPendingNotes first.
bool CRawWriter::WriteNotesPrefixed(bool commented, const Record& record) {
  const auto found = m_notesByRecord.find(record.GetId().GetNumber());
  if (found == m_notesByRecord.end()) return false;
  const QString prefix = commented ? QStringLiteral("--") : QString();
  bool wroteAny = false;
  for (const CDbId& number : found->second) {
    const auto* note = LookupRecord<CSurveyFileRecordNote>(number);
    if (!note) return ReportError("Failed to find note for record", record);
    // The same note can be listed under several records; it appears under the first one written.
    if (IsNoteWritten(number)) continue;
    if (!WriteNoteText(*note, prefix)) return false;
    wroteAny = true;
  }
  // The entry is removed after the loop, because removing it inside would destroy the list being
  // walked.
  if (wroteAny) m_notesByRecord.erase(found);
  return true;
}

bool CRawWriter::WritePointNotes(const Record& record, const CSurveyFileRecordPointMetaData& point,
                                 const CSurveyFileRecordPointReduction& reduction) {
  // Notes come out in a fixed order: the point's, then those of the record that measured or keyed
  // it, then the reduction's.
  for (const Record* owner : {static_cast<const Record*>(&point), &record, static_cast<const Record*>(&reduction)}) {
    if (HasPendingNotes(*owner) && !WriteNotes(*owner)) return false;
  }
  return true;
}

// Point lines.

bool CRawWriter::WritePointLine(const CSurveyFileRecordPointMetaData& point, const QString& line,
                                const QString& prefix) {
  const auto writeWithComment = [&](const QString& comment) {
    const QString written = line + CommentText(comment) + u'\n';
    // Only live lines are remembered as sideshots; one with a deletion prefix is a comment and
    // positions nothing.
    if (prefix.isEmpty()) RememberSideshot(GetRawPointName(&point), written);
    return WriteLine(written);
  };

  const auto features = m_featuresByPoint.find(point.GetId().GetNumber());
  // Collects the FC lines written for this point, so that WriteFeatureLines can skip repeats.
  QStringList codeLines;
  bool first = true;
  if (features != m_featuresByPoint.end()) {
    for (const CDbId& number : features->second) {
      const auto* feature = LookupRecord<CSurveyFileRecordFeature>(number);
      // A missing or deleted feature does not use up the first place, so the next live one still
      // supplies the text of the point line.
      if (!feature || feature->IsDeleted()) continue;
      if (!first) {
        // The point line is written once, with the first live feature; later features add only
        // their FC and AT lines.
        if (!WriteFeatureLines(*feature, point, codeLines)) return false;
        continue;
      }
      first = false;
      const QString& autoline = feature->m_autolineCode;
      const QString& code = feature->m_userCodeName;
      // In this layout the point line carries the description, and a comment line above it holds
      // the autoline and feature codes.
      if (m_writeFeatureRecords) {
        if (!autoline.isEmpty() && !WriteLine(Format("--%s %s\n", CommentText(autoline), CommentText(code))))
          return false;
        if (!writeWithComment(point.m_pointDescription) || !WriteFeatureLines(*feature, point, codeLines)) return false;
        continue;
      }
      // An autoline code of B and a feature code of EC give "B EC" at the end of the point line.
      const QString codeText = autoline.isEmpty() ? code : autoline + u' ' + code;
      const bool describeAfter = !codeText.isEmpty() && !point.m_pointDescription.isEmpty();
      if (!writeWithComment(codeText.isEmpty() ? point.m_pointDescription : codeText) ||
          !WriteFeatureLines(*feature, point, codeLines))
        return false;
      // The codes took the description's place on the point line, so it follows as a comment. With
      // no codes it is already on that line.
      if (describeAfter && !WriteLine(Format("--%s\n", CommentText(point.m_pointDescription)))) return false;
    }
  }
  // No live feature was found, so the point line has not been written yet and goes out with the
  // description alone.
  return !first || writeWithComment(point.m_pointDescription);
}

bool CRawWriter::WriteFeatureLines(const CSurveyFileRecordFeature& feature, const CSurveyFileRecordPointMetaData& point,
                                   QStringList& written) {
  const QString codeLine = Format("FC,PN%s,FN%s\n", GetRawPointName(&point), feature.m_userCodeName);
  // Two features with the same code on one point give the same FC line; the second is skipped
  // whole, attributes included.
  if (written.contains(codeLine)) return true;
  written.append(codeLine);
  QString lines = codeLine;
  for (const CSurveyFileAttribute& attribute : feature.m_attributes)
    lines += Format("AT,TN%s,TV%s\n", attribute.m_attributeName, attribute.m_attributeValue);
  // The code and its attributes go out in one write, which keeps the AT lines directly under their
  // FC line.
  return WriteLine(lines);
}

// Keyed-in points.

bool CRawWriter::WriteKeyinPoint(const CSurveyFileRecordKeyinPoint& keyin) {
  // The key-in's own notes are written before its use is judged, so they appear even when its
  // position does not.
  if (HasPendingNotes(keyin) && !WriteNotes(keyin)) return false;
  const auto* point = LookupRecord<CSurveyFileRecordPointMetaData>(keyin.m_metaData);
  if (!point) return ReportError("Failed to get meta data for key in record", keyin);
  const auto* reduction = LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction);
  if (!reduction) return ReportError("Failed to get reduction for key in record metadata", *point);

  // A later record that gave the point its position writes it instead, unless the key-in is a fixed grid position.
  const bool isSource = reduction->m_horizontalSource == keyin.GetId();
  // The point has an elevation from some record but no horizontal source, so no other record would
  // write its plan position.
  const bool onlyElevation = reduction->m_horizontalSource.IsNone() && !reduction->m_verticalSource.IsNone();
  const bool fixedGrid = keyin.m_classification == PointClassification::Normal && keyin.IsGrid();
  if (!isSource && !onlyElevation && !fixedGrid) return true;

  const auto classification = static_cast<int>(keyin.m_classification);
  // This range test relies on the order of the enumerators: one moved or added between Control and
  // FromBase changes which key-ins are written. Outside the range only the notes follow.
  if (classification >= static_cast<int>(PointClassification::Control) &&
      classification <= static_cast<int>(PointClassification::FromBase)) {
    bool written = false;
    switch (keyin.m_sourceType) {
      case KeyinSourceType::Grid:
        written = WriteGridKeyin(*point, keyin);
        break;
      case KeyinSourceType::Wgs84:
        written = WriteGeodeticKeyin(*point, *reduction, keyin);
        break;
      case KeyinSourceType::LocalGeodetic:
        written = WriteLocalGeodeticKeyin(*point, *reduction);
        break;
      default:
        break;
    }
    // A source type without a case above also ends here, before the notes of the point and
    // reduction.
    if (!written) return false;
  }
  return WritePointNotes(keyin, *point, *reduction);
}

bool CRawWriter::WriteGridKeyin(const CSurveyFileRecordPointMetaData& point, const CSurveyFileRecordKeyinPoint& keyin) {
  // A level run that reached the point after it was keyed in gives its elevation.
  double elevation = keyin.m_sourceC;
  // Only a foresight replaces the keyed elevation; with any other sight, or no level record, the
  // keyed value stands.
  const auto vertical = m_keyinVerticalSources.find(keyin.GetId().GetNumber());
  if (vertical != m_keyinVerticalSources.end()) {
    const auto* level = LookupRecord<CSurveyFileRecordLevelingReduced>(vertical->second);
    if (level && level->m_eBacksightOrForesight == LevelSight::Foresight) elevation = level->m_FSEL;
  }
  const QString prefix = DeletionPrefix(point);
  const QString line =
      Format("%sSP,PN%s,N %s,E %s,EL%s,--", prefix, GetRawPointName(&point), m_format.FormatDistance6(keyin.m_sourceA),
             m_format.FormatDistance6(keyin.m_sourceB), m_format.FormatDistance(elevation, 3));
  return WritePointLine(point, line, prefix);
}

bool CRawWriter::WriteGeodeticKeyin(const CSurveyFileRecordPointMetaData& point,
                                    const CSurveyFileRecordPointReduction& reduction,
                                    const CSurveyFileRecordKeyinPoint& keyin) {
  constexpr int kGeodeticDecimals = 9;
  // The prefix must open each of the lines below, since a comment ends with its line.
  const QString prefix = DeletionPrefix(point);
  const QString lines =
      Format("%sEE,GF0,SG0\n%sEP,TM%s,LA%s,LN%s,HT%s,RH0.0,RV0.0,GM1,CL1\n", prefix, prefix,
             FormatTimeOfDay(keyin.GetTimeStamp()), FormatLatitude(reduction.m_currentLatitude, kGeodeticDecimals),
             FormatLongitude(reduction.m_currentLongitude, kGeodeticDecimals),
             m_format.FormatDistance6(reduction.m_currentHeight));
  if (!WriteLine(lines)) return false;
  // The grid coordinates come from the reduction, not from the key-in, which supplies only the
  // time of day here.
  const QString line =
      Format("%sSP,PN%s,N %s,E %s,EL%s,--", prefix, GetRawPointName(&point),
             m_format.FormatDistance6(reduction.m_currentNorth), m_format.FormatDistance6(reduction.m_currentEast),
             m_format.FormatDistance6(reduction.m_currentElevation));
  return WritePointLine(point, line, prefix);
}

// A position keyed in a local geodetic system is only a comment: no RAW line carries it.
bool CRawWriter::WriteLocalGeodeticKeyin(const CSurveyFileRecordPointMetaData& point,
                                         const CSurveyFileRecordPointReduction& reduction) {
  constexpr int kGeodeticDecimals = 9;
  // This is an exact comparison, so any other value of the flags writes nothing and still counts
  // as success.
  if (reduction.m_pointFlags != PointFlag::HasGeodetic) return true;
  const QString name = GetRawPointName(&point);
  // All three grid values are needed for this line. Without them the latitude and longitude below
  // can still be written.
  if (IsSet(reduction.m_currentNorth) && IsSet(reduction.m_currentEast) && IsSet(reduction.m_currentElevation)) {
    if (!WriteLine("--keyin point from local LLH\n")) return false;
    const QString line = Format("--SP,PN%s,N %s,E %s,EL%s,--", name, m_format.FormatDistance6(reduction.m_currentNorth),
                                m_format.FormatDistance6(reduction.m_currentEast),
                                m_format.FormatDistance(reduction.m_currentElevation, 3));
    // Passing the dashes as prefix keeps WritePointLine from remembering this comment as a
    // sideshot.
    if (!WritePointLine(point, line, QStringLiteral("--"))) return false;
  }
  if (!IsSet(reduction.m_currentLatitude) || !IsSet(reduction.m_currentLongitude)) return true;
  return WriteLine(Format("--PN%s,LA%s,LN%s,HT%s,--%s\n", name,
                          FormatLatitude(reduction.m_currentLatitude, kGeodeticDecimals),
                          FormatLongitude(reduction.m_currentLongitude, kGeodeticDecimals),
                          m_format.FormatDistance6(reduction.m_currentHeight), CommentText(point.m_pointDescription)));
}

}  // namespace converter
