/*
 * Runs the conversion of a job in two passes over its records. The first pass collects the units,
 * the coordinate system and the tables that tie notes, features, offsets and key-ins to other
 * records; the second sends each record to the method that writes its lines. The tables have to be
 * complete before the first line is written, because a line may draw on records stored after its
 * own. Output goes through WriteLine, which remembers the first write failure in m_writeFailed,
 * and the later steps test that flag to stop and to avoid a second message.
 */
#include "converter/raw/raw_writer.h"

#include <QFile>

#include "converter/document/survey_file_document.h"
#include "converter/library/converter_texts.h"
#include "converter/raw/raw_values.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/projection_record.h"
#include "jobfile/records/setup_records.h"
#include "jobfile/records/stakeout_records.h"
#include "platform/text/code_pages.h"
#include "platform/text/control_characters.h"
#include "platform/text/format.h"

namespace converter {
namespace {

constexpr TextId kProcessingFileText{3003};
constexpr TextId kWritingText{3009};
constexpr TextId kNoteOnItsOwn{3025};

constexpr const char* kFailedToWrite = "Failed to write the RAW file: the disk may be full or the file locked";
constexpr const char* kNoUnitsRecord = "The job has lost its units record, so the RAW file cannot state its units.";
constexpr const char* kNoProjectionRecord =
    "The job has lost its coordinate system record, so the RAW file cannot state its scale factor.";

/// The file's name without the extension: "Site 7.b.survey" gives "Site 7.b".
QString JobName(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  return dot < 0 ? fileName : fileName.left(dot);
}

/// Records that other lines read through their references, or that the pre-scan has read.
bool IsReadThroughReferences(RecordType type) {
  using enum RecordType;
  // A type listed here gets no line at its own place in the job, and WriteRecord returns before
  // its casts. A type that is to have lines of its own must be taken off this list as well as
  // given a branch there.
  switch (type) {
    case Units:
    case PointMetaData:
    case Feature:
    case Residual:
    case RepetitionStore:
    case RepetitionSet:
    case RepetitionObservation:
    case Basemap:
    case ResectionPoint:
    case GpsBase:
    case GpsControl:
    case GpsAntenna:
    case GpsInstrument:
    case PointReduction:
    case GpsOffset:
    case Polyline:
    case Alignment:
    case Layer:
    case Road:
    case GpsCalibrationResiduals:
    case ConventionalTarget:
    case ConventionalInstrument:
    case LevelingObservation:
    case Dtm:
    case LnxRoad:
      return true;
    default:
      return false;
  }
}

}  // namespace

CRawWriter::CRawWriter(const CSurveyFileDocument& document, bool writeFeatureRecords, QStringList& messages,
                       ConvertProgressCallback progress)
    : m_document(document), m_writeFeatureRecords(writeFeatureRecords), m_messages(messages), m_progress(progress) {
  // Set before the first line is buffered, so that the whole file is in one encoding.
  SetCodePage(kCodePageUtf8);
}

// Removes a complete file too unless KeepOutput was called; Convert does not call it, so the
// caller has to do so after a success.
CRawWriter::~CRawWriter() {
  if (m_keepOutput) {
    Close();
    return;
  }
  // The path is taken while the file is still open, and the removal waits for Close because
  // Windows does not normally delete an open file.
  const QString path = GetFilePath();
  Close();
  if (!path.isEmpty()) QFile::remove(path);
}

bool CRawWriter::Convert() {
  if (!IsOpen()) return false;
  if (!PreScan()) return false;
  // The names are built after the scan, when m_rawNames holds the point names of the whole job,
  // and before the first line that may need one.
  BuildRawPointNames();
  if (!WriteHeader() || !WriteRecords()) return false;
  // With the count at the total, the last report shows 100 percent. Its answer is ignored, as the
  // file is already complete and closed by then.
  m_recordCount = m_recordTotal;
  if (!Finish()) return false;
  (void)ReportProgress(kReportingStage, false);
  return true;
}

// A full disk may show itself only when the last buffered lines are handed over, so the close is checked too.
bool CRawWriter::Finish() {
  // Close stands first in the condition so that it runs even after a failed line. WriteLine has
  // already left its message in that case, so one is added only when the close itself is the first
  // failure.
  if (Close() && !m_writeFailed) return true;
  if (!m_writeFailed) m_messages.append(kFailedToWrite);
  m_writeFailed = true;
  return false;
}

// A writer converts one job once: m_units is not cleared here, so a second scan would stop at the
// units record as a repeated one.
bool CRawWriter::PreScan() {
  m_rawNames.clear();
  m_usedRawNames.clear();
  m_recordTotal = m_document.GetRecords().GetCount();
  m_recordCount = 0;
  m_progress.Restart();
  for (const Record& record : m_document.GetRecords()) {
    // The count does not advance during the scan, so the progress stays at 33 percent until the
    // writing starts.
    if (!ReportProgress(kScanningStage, false)) return false;
    if (!ScanRecord(record)) {
      NoteFailedRecord(record);
      return false;
    }
  }
  return true;
}

// Files one record in the tables of the writing pass. Lookups go to the loaded document, so a
// reference to a record further on is found as well. False ends the conversion before anything is
// written, with a message in the list.
bool CRawWriter::ScanRecord(const Record& record) {
  if (const auto* note = RecordCast<CSurveyFileRecordNote>(&record)) {
    // These notes are not filed under a record; WriteRecord deals with them when it reaches them.
    if (note->m_linkedRecord.IsNone() || note->m_type == NoteType::Hidden) return true;
    // A note on a point belongs with the lines of the record that measured it.
    CDbId key = note->m_linkedRecord;
    // A note linked to point 12, whose reduction takes its horizontal position from observation
    // 40, is filed under 40. If the link is not to a point, or the reduction is not found, the
    // note stays under the record it names.
    if (const auto* point = LookupRecord<CSurveyFileRecordPointMetaData>(key)) {
      if (const auto* reduction = LookupRecord<CSurveyFileRecordPointReduction>(point->m_reduction))
        key = reduction->m_horizontalSource;
    }
    m_notesByRecord[key.GetNumber()].push_back(note->GetId());
  } else if (const auto* units = RecordCast<CSurveyFileRecordUnits>(&record)) {
    // One units record governs the whole file, since m_format is set from it once and used for the
    // lines that follow.
    if (m_units || units->IsDeleted())
      return ReportError("Failed UnitsRecord, cannot be deleted or occurs more than once.", record);
    m_units = units;
    m_format = RawUnits(units->m_distanceUnit, units->m_angleUnit);
  } else if (const auto* projection = RecordCast<CSurveyFileRecordProjection>(&record)) {
    // The last live record wins, so the first mode line states the final coordinate system of the
    // job.
    if (!projection->IsDeleted()) m_projection = projection;
  } else if (const auto* point = RecordCast<CSurveyFileRecordPointMetaData>(&record)) {
    // Both tables start with each name standing for itself. A name shared by several point records
    // has one entry, because an insert with the same key replaces the earlier one.
    m_rawNames.insert(point->m_pointName, point->m_pointName);
    m_usedRawNames.insert(point->m_pointName, point->m_pointName);
  } else if (const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(&record)) {
    // The vertical source is reached in two steps, from the key-in to its point and from the point
    // to its reduction. A break in either step ends the conversion, while a reduction without a
    // vertical source is accepted and leaves no entry.
    const auto* keyed = LookupRecord<CSurveyFileRecordPointMetaData>(keyin->m_metaData);
    if (!keyed) return ReportError("No point metadata for keyin record", record);
    const auto* reduction = LookupRecord<CSurveyFileRecordPointReduction>(keyed->m_reduction);
    if (!reduction) return ReportError("No reduction record for point metadata", *keyed);
    if (!reduction->m_verticalSource.IsNone())
      m_keyinVerticalSources.insert_or_assign(keyin->GetId().GetNumber(), reduction->m_verticalSource);
  } else if (const auto* feature = RecordCast<CSurveyFileRecordFeature>(&record)) {
    // Tested before the point is looked up, so that a deleted feature whose point is gone does not
    // end the conversion.
    if (feature->IsDeleted()) return true;
    if (!LookupRecord(feature->m_pointMetadata))
      return ReportError("No point metadata record in feature record lookup", record);
    m_featuresByPoint[feature->m_pointMetadata.GetNumber()].push_back(feature->GetId());
  } else if (const auto* reduction = RecordCast<CSurveyFileRecordPointReduction>(&record)) {
    if (!reduction->m_horizontalSource.IsNone())
      m_reductionsByHorizontalSource.try_emplace(reduction->m_horizontalSource.GetNumber(), reduction->GetId());
  } else if (const auto* adjustment = RecordCast<CSurveyFileRecordAdjustments>(&record)) {
    if (adjustment->m_AdjustType == AdjustmentType::Traverse && !adjustment->IsDeleted()) {
      for (const CDbId& adjusted : adjustment->m_AdjustedSet) m_traverseAdjustedKeyins.insert(adjusted.GetNumber());
    }
  } else if (const auto* vertical = RecordCast<CSurveyFileRecordVerticalKeyinPoint>(&record)) {
    // Nothing is stored here; the test makes a missing point end the conversion before the header
    // is written.
    if (!LookupRecord(vertical->m_metaData)) return ReportError("No point metadata for VERTICAL keyin record", record);
  } else if (const auto* offset = RecordCast<CSurveyFileRecordGpsOffset>(&record)) {
    if (!LookupRecord(offset->m_ReferencePoint)) return ReportError("Unable to lookup offset reference point", record);
    m_gnssOffsetsByReference[offset->m_ReferencePoint.GetNumber()].push_back(offset->GetId());
  }
  return true;
}

bool CRawWriter::WriteHeader() {
  LocalTimeFields time;
  (void)TimeToLocalFields(m_document.GetHeaderTime(), time);
  // A time that cannot be converted does not stop the export: the date is then written as
  // 00-00-0000 and each clock field as -1.
  if (!WriteLine(Format("JB,NM%s,DT%02d-%02d-%04d,TM%02d:%02d:%02d\n", JobName(m_document.GetFileName()), time.month,
                        time.day, time.year, time.hour, time.minute, time.second)))
    return false;
  // A damaged job may have lost either record, which the mode line states.
  if (!m_units) m_messages.append(kNoUnitsRecord);
  // Both records are tested before the return, so a job that has lost both gets both messages.
  // Past this point neither pointer is null, which WriteModeLine needs.
  if (!m_projection) m_messages.append(kNoProjectionRecord);
  if (!m_units || !m_projection) return false;
  WriteModeLine(m_projection->IsSouthAzimuth(), m_projection->m_surveyScaleFactor);
  // WriteModeLine returns nothing, so its failure is read from the flag.
  return !m_writeFailed && WriteLine(Format("--.Survey to .Raw conversion version:%s\n", GetLibraryVersionText()));
}

// Only the azimuth and the scale factor come from the arguments; the units and the scale mode are
// read from m_units and m_projection, which must be set.
void CRawWriter::WriteModeLine(bool southAzimuth, double scaleFactor) {
  QString text =
      Format("MO,AD%d,UN%d,SF%s,EC%d,EO0.0,AU%d", southAzimuth ? 1 : 0, RawDistanceUnitCode(m_units->m_distanceUnit),
             FormatFixed(scaleFactor, 9), 0, static_cast<int>(m_units->m_angleUnit));
  const ScaleMode scaleMode = m_projection->GetScaleMode();
  if (scaleMode == ScaleMode::FixedWithElevation) text += ",SK2";
  if (scaleMode == ScaleMode::Projection) text += ",SK3";
  text += u'\n';
  // A mode line equal to the last one is left out, so a repeated call adds a line only when a
  // field has changed.
  if (text == m_lastModeLine) return;
  m_lastModeLine = text;
  // A failed line sets m_writeFailed, which the export reports at its end.
  (void)WriteLine(text);
}

bool CRawWriter::WriteRecords() {
  for (const Record& record : m_document.GetRecords()) {
    if (!ReportProgress(kWritingStage, true)) return false;
    switch (WriteRecord(record)) {
      case RecordOutcome::Written:
        break;
      case RecordOutcome::Failed:
        NoteFailedRecord(record);
        // A failed write has its message already; only a failure in the contents of the record
        // adds one with its number.
        return m_writeFailed ? false : ReportRecordFailure(record);
      case RecordOutcome::Reported:
        NoteFailedRecord(record);
        return false;
    }
  }
  return true;
}

// Chooses the writer by the type of the record. Failures are treated in three ways: most results
// are passed on and end the conversion, some are dropped so that only a failed write ends it, and
// some writers return the outcome themselves. A new branch has to pick one of these.
CRawWriter::RecordOutcome CRawWriter::WriteRecord(const Record& record) {
  // Written means that nothing is left to do for the record, even if no line was written for it.
  const auto written = [](bool done) { return done ? RecordOutcome::Written : RecordOutcome::Failed; };
  if (IsReadThroughReferences(record.GetTypeId())) return RecordOutcome::Written;
  if (const auto* note = RecordCast<CSurveyFileRecordNote>(&record)) {
    if (const Record* linked = LookupRecord(note->m_linkedRecord)) {
      if (const auto* linkedNote = RecordCast<CSurveyFileRecordNote>(linked))
        return written(WriteLinkedNote(*linkedNote));
      // A note that went out with its record is not repeated; one that is still waiting is written
      // at its own place below.
      if (IsNoteWritten(note->GetId())) return RecordOutcome::Written;
    } else if (!note->m_linkedRecord.IsNone() && note->m_type != NoteType::Hidden) {
      // Deleting a record takes its notes with it, so one whose record is gone was kept from it by damage: its text
      // is the surveyor's, written on its own, and the surveyor is told.
      m_messages.append(Format(LoadResourceText(kNoteOnItsOwn), note->m_text));
    }
    return written(WriteNoteRecord(*note));
  }
  if (const auto* projection = RecordCast<CSurveyFileRecordProjection>(&record)) {
    return written(WriteProjection(*projection));
  } else if (const auto* file = RecordCast<CSurveyFileRecordExternalFile>(&record)) {
    return written(WriteExternalFile(*file));
  } else if (const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(&record)) {
    return written(WriteKeyinPoint(*keyin));
  } else if (const auto* setup = RecordCast<CSurveyFileRecordStationSetup>(&record)) {
    return WriteStationSetupRecord(*setup);
  } else if (const auto* shot = RecordCast<CSurveyFileRecordConventionalObservation>(&record)) {
    return WriteObservationRecord(*shot);
  } else if (const auto* vector = RecordCast<CSurveyFileRecordGpsObservation>(&record)) {
    // A vector of a stake-out is written with the stake-out's lines.
    if (vector->m_Classification == GnssClassification::Stakeout) return RecordOutcome::Written;
    return written(WriteGnssVector(*vector));
  } else if (const auto* position = RecordCast<CSurveyFileRecordGpsObservationCoordinate>(&record)) {
    return written(WriteGnssPosition(*position));
  } else if (const auto* remote = RecordCast<CSurveyFileRecordRemoteElevation>(&record)) {
    return written(WriteRemoteElevation(*remote));
  } else if (const auto* direction = RecordCast<CSurveyFileRecordPointInDirection>(&record)) {
    return written(WritePointInDirection(*direction));
  } else if (const auto* adjustment = RecordCast<CSurveyFileRecordAdjustments>(&record)) {
    // Its lines are comments: a failure leaves them out and the file goes on.
    (void)WriteAdjustment(*adjustment);
    return written(!m_writeFailed);
  } else if (const auto* dualPrism = RecordCast<CSurveyFileRecordConventionalDualPrismOffset>(&record)) {
    // A failed line sets m_writeFailed, which the export reports at its end.
    (void)WriteDualPrismOffset(*dualPrism);
    return written(!m_writeFailed);
  } else if (const auto* distances = RecordCast<CSurveyFileRecordGpsDistDistOffset>(&record)) {
    return written(WriteDistDistOffsetPoint(*distances));
  } else if (const auto* loop = RecordCast<CSurveyFileRecordLeveling_LL_LevelOpenLoop>(&record)) {
    // A levelling record that cannot be written leaves its lines out and the file goes on.
    (void)WriteLevelLoopOpen(*loop);
    return written(!m_writeFailed);
  } else if (const auto* test = RecordCast<CSurveyFileRecordLeveling_LP_LevelPegTest>(&record)) {
    // A failed line sets m_writeFailed, which the export reports at its end.
    (void)WritePegTest(*test);
    return written(!m_writeFailed);
  } else if (const auto* close = RecordCast<CSurveyFileRecordLeveling_LC_LevelCloseLoop>(&record)) {
    // A failed line sets m_writeFailed, which the export reports at its end.
    (void)WriteLevelLoopClose(*close);
    return written(!m_writeFailed);
  } else if (const auto* reduced = RecordCast<CSurveyFileRecordLevelingReduced>(&record)) {
    return WriteLevelReducedRecord(*reduced);
  } else if (const auto* levelStake = RecordCast<CSurveyFileRecordStakeoutLevelPoint>(&record)) {
    // A failed line sets m_writeFailed, which the export reports at its end.
    (void)WriteLevelStakeout(*levelStake);
    return written(!m_writeFailed);
  } else if (const auto* radial = RecordCast<CSurveyFileRecordRepetitionRadial>(&record)) {
    return written(WriteRepetitionRadial(*radial));
  } else if (const auto* twoEnds = RecordCast<CSurveyFileRecordShootFromTwoEnds>(&record)) {
    return written(WriteShootFromTwoEnds(*twoEnds));
  } else if (const auto* stakeout = RecordCast<StakeoutRecord>(&record)) {
    return WriteStakeout(*stakeout);
  } else if (const auto* offset = RecordCast<ConventionalOffsetRecord>(&record)) {
    return WriteOffsetRecord(*offset);
  } else if (const auto* vertical = RecordCast<CSurveyFileRecordVerticalKeyinPoint>(&record)) {
    // Its elevation is written with the point's other lines.
    if (LookupRecord(vertical->m_metaData)) return RecordOutcome::Written;
    // The message is in the list now, so the outcome is Reported; Failed would add a second one
    // for the same record.
    ReportError("No point metadata for VERTICAL keyin record", record);
    return RecordOutcome::Reported;
  }
  // Other records are read through the references of those written.
  return RecordOutcome::Written;
}

bool CRawWriter::ReportProgress(int stage, bool advance) {
  // Counted before the test below, since records that pass between two reports must count as well.
  if (advance) ++m_recordCount;
  if (!m_progress.IsDue() && stage != kReportingStage) return true;
  // Loaded and formatted once, at the first report that is due, and reused for the later ones.
  if (m_processingText.isEmpty())
    m_processingText = Format(LoadResourceText(kProcessingFileText), m_document.GetFileName());
  QString text = m_processingText;
  if (stage == kWritingStage && advance) text += LoadResourceText(kWritingText);
  // The job's reading took the first third.
  const double done = m_recordTotal > 0 ? double(m_recordCount) / double(m_recordTotal) : 1.0;
  // After 100 of 200 records, done is 0.5 and the result is 1/3 + 1/3, or 66 percent. A job
  // without records counts as done, which also avoids a division by zero.
  const int percent = static_cast<int>((done * 2.0 / 3.0 + 1.0 / 3.0) * 100.0);
  return m_progress.Report(stage, percent, text, stage == kReportingStage);
}

// Not called when the caller cancels, so m_failedRecord stays empty then, as it does after a
// failed write.
void CRawWriter::NoteFailedRecord(const Record& record) {
  if (!m_writeFailed) m_failedRecord = record.GetId();
}

bool CRawWriter::ReportRecordFailure(const Record& record) {
  m_messages.append(Format("Failed to convert record %d !", record.GetId().GetNumber()));
  return false;
}

// The result is false in every case, so that a check can report and fail in one return statement.
bool CRawWriter::ReportError(const QString& text, const Record& record) {
  m_messages.append(Format("%s: record %d !", text, record.GetId().GetNumber()));
  return false;
}

QString CRawWriter::DeletionPrefix(const Record& record) {
  return record.IsDeleted() ? QStringLiteral("--") : QString();
}

bool CRawWriter::WriteLine(const QString& text) {
  // After the first failure nothing more is sent to the file, so the message appears once and no
  // later line follows a gap.
  if (m_writeFailed) return false;
  // A control character that damage left in a name, description or note would end a reader's line or string there.
  if (BufferString(platform::BlankControlCharacters(text))) return true;
  m_writeFailed = true;
  m_messages.append(kFailedToWrite);
  return false;
}

}  // namespace converter
