/*
 * Runs the conversion from record list to finished XML file and holds helpers that the
 * type-specific writers share. Write scans the job, opens the root element, walks the records for
 * FieldBook and again for Reductions, then adds the Environment and closes the file. Element
 * objects write their end tags when destroyed, so scopes and the release of m_root decide where
 * each tag lands. Failure travels as false, and refused lines are caught by the progress calls
 * between records and by Finish.
 */
#include "converter/writer/qwf_writer.h"

#include <cmath>

#include <QFile>

#include "converter/document/survey_file_document.h"
#include "converter/library/converter_paths.h"
#include "converter/library/converter_texts.h"
#include "converter/vocabulary/exchange_values.h"
#include "converter/writer/writer_texts.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/level_records.h"
#include "jobfile/records/observation_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/projection_record.h"
#include "jobfile/records/setup_records.h"
#include "jobfile/records/stakeout_records.h"
#include "platform/text/code_pages.h"
#include "platform/text/format.h"
#include "roadfmt/schema_host.h"

namespace converter {
namespace {

constexpr const char* kDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";
constexpr const char* kFormatVersion = "5.57";
constexpr const char* kProductName = "Corvane";
// xsi:schemaLocation holds pairs of a namespace and the place of its schema, parted by a space.
// This path ends the namespace half and kSchemaFile the other half, both after the same host.
constexpr const char* kSchemaPath = "/schema/QwfJob/5_5";
constexpr const char* kSchemaFile = "/schema/QwfJob/5_5/QwfJobSchema-5.57.xsd";

bool IsMediaFile(ExternalFileType type) {
  using enum ExternalFileType;
  return type == Picture || type == Results || type == TextResults || type == ReferenceLink;
}

}  // namespace

// The code page is set before any line is written, because kDeclaration announces UTF-8 and the
// text that follows has to match it.
CQwfJobWriter::CQwfJobWriter(const CSurveyFileDocument& document, QStringList& messages,
                             ConvertProgressCallback progress)
    : m_document(document), m_messages(messages), m_progress(progress) {
  SetCodePage(kCodePageUtf8);
}

CQwfJobWriter::~CQwfJobWriter() {
  // The root goes first: its destructor writes the end tag and needs the file still open. Left to
  // the member's own destruction, it would run after Close. After a successful Write it is already
  // null and this does nothing.
  m_root.reset();
  if (m_deleteOnDestroy) RemoveOutput();
  Close();
}

void CQwfJobWriter::RemoveOutput() {
  // The path is read before Close, so that the name is in hand whatever closing does to it.
  const QString path = GetFilePath();
  Close();
  if (!path.isEmpty()) QFile::remove(path);
  const QString folder = GetFolderOrEmpty(path);
  for (const QString& name : std::as_const(m_associatedFiles)) {
    if (!name.isEmpty()) QFile::remove(folder + name);
  }
  m_associatedFiles.clear();
}

void CQwfJobWriter::AddAssociatedFiles(QStringList& list) const {
  for (const QString& name : m_associatedFiles) {
    if (!name.isEmpty()) list.append(name);
  }
}

// The steps run in a fixed order and the first false ends the chain. Reductions comes after
// FieldBook because it takes exchange ids and survey methods from m_tables as they stand once the
// records have been written.
bool CQwfJobWriter::Write() {
  if (!IsOpen()) return false;
  if (!PreScan() || !WriteRoot() || !WriteFieldBook() || !WriteReductions()) return false;
  if (m_linework && !WriteLinework()) return false;
  if (!WriteEnvironment()) return false;
  m_processedCount = m_recordCount;
  if (!ReportProgress(kReportingStage, false)) return false;
  return Finish();
}

// A full disk shows itself only when the buffered lines are handed over, so the end tag and the close are checked too.
bool CQwfJobWriter::Finish() {
  // Releasing the root writes the closing JOBFile tag, which must be in the buffer before Close
  // hands it over.
  m_root.reset();
  if (Close() && !m_writeFailed) return true;
  return FailWriting();
}

// Leaves one message however often it is called: m_writeFailed is set by the first call, and a
// full disk can be noticed at several places. The flag also keeps NoteFailedRecord from blaming a
// record for it.
bool CQwfJobWriter::FailWriting() {
  if (!m_writeFailed) m_messages.append(kFailedToWriteFile);
  m_writeFailed = true;
  return false;
}

bool CQwfJobWriter::WriteRoot() {
  if (!WriteString(QString::fromUtf8(kDeclaration))) return FailWriting();
  const SurveyFileDatabase& records = m_document.GetRecords();
  // A job without records has no first time, so begin is compared with end before it is
  // dereferenced, and the TimeStamp attribute gets an empty text.
  const QString firstTime = records.begin() == records.end() ? QString() : TimeText(*records.begin());
  const QString schemaHost = "http://" + QString::fromUtf8(kSchemaHost);
  const std::vector<CXmlAttribute> attributes{
      {"jobName", RemoveExtension(m_document.GetFileName())},
      {"version", kFormatVersion},
      {"product", kProductName},
      {"productVersion", ProductVersionText(m_document.GetFormatVersion())},
      {"productDBVersion", QString()},
      {"TimeStamp", firstTime},
      {"xmlns:xsi", kSchemaInstanceNamespace},
      {"xsi:schemaLocation", schemaHost + kSchemaPath + u' ' + schemaHost + kSchemaFile},
  };
  // Held in a member, not a local, because later calls write their sections inside it and the end
  // tag has to follow them all.
  m_root = std::make_unique<Element>(*this, nullptr, "JOBFile", attributes, Element::kSpaced);
  return true;
}

bool CQwfJobWriter::WriteFieldBook() {
  BufferString(u"\n");
  const Element fieldBook(m_root->GetFile(), m_root.get(), "FieldBook");
  for (const Record& record : m_document.GetRecords()) {
    // Point metadata is not counted here because WriteReductions counts it. Of 10 records with 4
    // of them metadata, this loop adds 6 steps and that one 4, so each record counts once while
    // writing.
    if (!ReportProgress(kWritingStage, record.GetTypeId() != RecordType::PointMetaData)) return false;
    if (!WriteFieldBookRecord(fieldBook, record)) {
      NoteFailedRecord(record);
      return ReportRecordFailed(record);
    }
  }
  return WriteMediaFiles(fieldBook);
}

// Sends one record to the writer for its type. True means the walk may go on, which includes
// records written elsewhere or not at all; false ends the conversion. The static_casts rely on the
// type id telling the record's real class.
bool CQwfJobWriter::WriteFieldBookRecord(const Element& fieldBook, const Record& record) {
  using enum RecordType;
  switch (record.GetTypeId()) {
    case Note: {
      const auto& note = static_cast<const CSurveyFileRecordNote&>(record);
      if (note.m_type == NoteType::Hidden) return true;
      if (!note.m_linkedRecord.IsNone()) {
        // A note whose record can still be found is left to that record's own Notes; writing it
        // here too would give its text twice.
        if (Lookup(note.m_linkedRecord)) return true;
        // Deleting a record takes its notes with it, so one whose record is gone was kept from it by damage: its text
        // is the surveyor's, written on its own, and the surveyor is told.
        constexpr TextId kNoteOnItsOwn{3025};
        m_messages.append(Format(LoadResourceText(kNoteOnItsOwn), note.m_text));
      }
      return WriteNoteRecord(fieldBook, note);
    }
    case Units:
      if (!WriteUnitsRecord(fieldBook, static_cast<const CSurveyFileRecordUnits&>(record))) return false;
      // The pointer moves on only after the write succeeded, so while WriteUnitsRecord runs it
      // still leads to the previous units, or is null at the job's first. It points into the
      // document's records and holds no copy.
      m_currentUnits = static_cast<const CSurveyFileRecordUnits*>(&record);
      return true;
    case Projection:
      if (!WriteProjectionChange(fieldBook, static_cast<const CSurveyFileRecordProjection&>(record))) return false;
      m_currentProjection = static_cast<const CSurveyFileRecordProjection*>(&record);
      return true;
    case KeyinPoint:
      return WriteKeyinPointRecord(fieldBook, static_cast<const CSurveyFileRecordKeyinPoint&>(record));
    case ExternalFile:
      return WriteExternalFileRecord(fieldBook, static_cast<const CSurveyFileRecordExternalFile&>(record));
    case ConventionalObservation: {
      const auto& observation = static_cast<const CSurveyFileRecordConventionalObservation&>(record);
      // Skipped before the station and target calls, so a mean angle on its own brings out neither
      // of them.
      if (observation.m_classification == ObservationClassification::MeanTurnedAngle) return true;
      // Station and target come first because the point refers to them by id. They are written for
      // a staked shot as well, whose point is then left to its stake-out record.
      if (!WriteStationForObservation(fieldBook, record) || !EnsureTarget(fieldBook, record)) return false;
      if (observation.m_classification == ObservationClassification::Stakeout) return true;
      return WritePointObservation(fieldBook, observation);
    }
    case RepetitionRadial:
      return WriteRepetitionRounds(fieldBook, static_cast<const CSurveyFileRecordRepetitionRadial&>(record));
    case ConventionalOffsetDist:
      return WriteStationForObservation(fieldBook, record) && EnsureTarget(fieldBook, record) &&
             WriteDistanceOffset(fieldBook, static_cast<const CSurveyFileRecordConventionalOffsetDist&>(record));
    case ConventionalOffsetAngle:
      return WriteStationForObservation(fieldBook, record) && EnsureTarget(fieldBook, record) &&
             WriteAngleOffset(fieldBook, static_cast<const CSurveyFileRecordConventionalOffsetAngle&>(record));
    case PointInDirection:
      return WritePointInDirectionRecord(fieldBook, static_cast<const CSurveyFileRecordPointInDirection&>(record));
    case GpsOffset:
      return WriteGnssOffset(fieldBook, static_cast<const CSurveyFileRecordGpsOffset&>(record));
    case StakeoutPoint:
    case StakeoutLine:
    case StakeoutSlopeStake:
    case StakeoutPointSlopeStake:
    case StakeoutLevelPoint:
      return WriteStakeoutRecord(fieldBook, static_cast<const StakeoutRecord&>(record));
    case RemoteElevation:
      // A remote elevation that cannot be written is reported, but does not stop the conversion.
      (void)WriteRemoteElevationRecord(fieldBook, static_cast<const CSurveyFileRecordRemoteElevation&>(record));
      return true;
    case LevelOpenLoop:
      return WriteLevelLoopOpen(fieldBook, static_cast<const CSurveyFileRecordLeveling_LL_LevelOpenLoop&>(record));
    case LevelPegTest:
      return WriteLevelTestResults(fieldBook, static_cast<const CSurveyFileRecordLeveling_LP_LevelPegTest&>(record));
    case LevelCloseLoop:
      return WriteLevelLoopClose(fieldBook, static_cast<const CSurveyFileRecordLeveling_LC_LevelCloseLoop&>(record));
    case LevelingReduced:
      return WriteLevelPointRecord(fieldBook, static_cast<const CSurveyFileRecordLevelingReduced&>(record));
    case VerticalKeyinPoint:
      return WriteVerticalKeyinPointRecord(fieldBook, static_cast<const CSurveyFileRecordVerticalKeyinPoint&>(record));
    case ConventionalDualPrismOffset:
      // The first shot of a setup may be a dual-prism offset, so its station is written here too.
      return WriteStationForObservation(fieldBook, record) &&
             WriteDualPrismOffset(fieldBook, static_cast<const CSurveyFileRecordConventionalDualPrismOffset&>(record));
    case StationSetup: {
      const auto& setup = static_cast<const CSurveyFileRecordStationSetup&>(record);
      // The resection test comes first and wins where both would hold. A setup that matches
      // neither writes nothing here and waits for the first observation that needs its station.
      if (IsResectionSetup(&setup)) return WriteResectionSetup(fieldBook, setup);
      if (IsMultipleBacksightSetup(&setup)) return WriteMultipleBacksightSetup(fieldBook, setup);
      return true;
    }
    case GpsObservation: {
      const auto& observation = static_cast<const CSurveyFileRecordGpsObservation&>(record);
      return observation.m_Classification == GnssClassification::Stakeout ||
             WriteGnssObservation(fieldBook, observation);
    }
    case GpsObservationCoordinate: {
      const auto& observation = static_cast<const CSurveyFileRecordGpsObservationCoordinate&>(record);
      return observation.m_Classification == GnssClassification::Stakeout ||
             WriteGnssObservationCoordinate(fieldBook, observation);
    }
    case GpsDistDistOffset:
      return WriteGnssDistDistOffset(fieldBook, static_cast<const CSurveyFileRecordGpsDistDistOffset&>(record));
    default:
      return true;
  }
}

bool CQwfJobWriter::WriteMediaFiles(const Element& fieldBook) {
  for (const Record& record : m_document.GetRecords()) {
    const auto* file = RecordCast<CSurveyFileRecordExternalFile>(&record);
    if (file && IsMediaFile(file->m_type) && !WriteMediaFileRecord(fieldBook, *file)) return false;
  }
  return true;
}

bool CQwfJobWriter::WriteReductions() {
  BufferString(u"\n");
  const Element reductions(m_root->GetFile(), m_root.get(), "Reductions");
  for (const Record& record : m_document.GetRecords()) {
    const auto* point = RecordCast<CSurveyFileRecordPointMetaData>(&record);
    if (!point) continue;
    if (!ReportProgress(kWritingStage, true)) return false;
    if (!point->IsDeleted() && !WriteReductionPoint(reductions, *point)) {
      NoteFailedRecord(*point);
      return false;
    }
  }
  return true;
}

bool CQwfJobWriter::WriteReductionPoint(const Element& reductions, const CSurveyFileRecordPointMetaData& point) {
  const auto* reduction = Lookup<CSurveyFileRecordPointReduction>(point.m_reduction);
  // A point without its reduction ends the conversion, whereas one whose sources are both lost,
  // below, is only left out with a message.
  if (!reduction) return ReportRecordError("Failed to get point reduction record for Reduction", point);
  const Record* source = Lookup(reduction->m_horizontalSource);
  if (!source) source = Lookup(reduction->m_verticalSource);
  if (!source) {
    // What placed the point was lost, or a reference to it damaged: the point alone is left out, and named.
    constexpr TextId kIncompletePoint{3012};
    m_messages.append(Format(LoadResourceText(kIncompletePoint), point.m_pointName));
    return true;
  }
  const std::optional<std::uint32_t> id = m_tables.m_recordExchangeIds.Get(point.GetId().GetNumber());
  // A point with no exchange id on record is passed over without a message, since its ID element
  // would have no value.
  if (!id) return true;

  const Element element(reductions.GetFile(), &reductions, "Point");
  WriteExchangeId(element, "ID", *id);
  WriteText(element, "Name", point.m_pointName);
  if (!WriteCode(element, *source)) return false;
  WriteDescription(element, point.m_pointDescription);
  if (!WriteFeatures(element, *source)) return false;
  // Without stored methods the point ends after its features: Grid and WGS84 are inside this block
  // too.
  if (const PointMethodTexts* methods = m_tables.m_pointMethodsByMetadata.Find(point.GetId().GetNumber())) {
    WriteText(element, "SurveyMethod", methods->m_surveyMethod);
    WriteText(element, "Classification", methods->m_classification);
    {
      // The extra braces close Grid before WGS84 opens; otherwise its end tag would wait for the
      // end of the outer block and enclose what follows.
      const Element grid(element.GetFile(), &element, "Grid");
      WriteNorthEastElevation(grid, reduction->m_currentNorth, reduction->m_currentEast, reduction->m_currentElevation);
    }
    // A point measured or keyed in as latitude and longitude carries its position with the second flag alone.
    if (reduction->m_pointFlags & (PointFlag::HasGeodetic | PointFlag::GeodeticSource)) {
      const Element wgs84(element.GetFile(), &element, "WGS84");
      WriteLatitudeLongitudeHeight(wgs84, reduction->m_currentLatitude, reduction->m_currentLongitude,
                                   reduction->m_currentHeight);
    }
  }
  return true;
}

// Moves the percentage and tells the caller whether to go on; false ends the conversion. Writing
// fills the range from 33 to 100: with 300 records, 0 done gives 33, 150 give 66 and 300 give 100,
// fractions being cut off.
bool CQwfJobWriter::ReportProgress(int stage, bool step) {
  // A full disk refuses every line that follows the first it refused: stopping there saves writing the rest in vain.
  if (HasLostLines()) return FailWriting();
  if (step) ++m_processedCount;
  if (m_processingText.isEmpty())
    m_processingText = Format(LoadResourceText(kProcessingFileText), m_document.GetFileName());
  QString text = m_processingText;
  if (step) {
    if (stage == kReadingStage) text += "Reading survey file";
    if (stage == kScanningStage) text += "Processing survey file";
    if (stage == kWritingStage) text += LoadResourceText(kWritingExchangeFileText);
  }
  // An empty job is done as soon as it starts.
  const double done = m_recordCount > 0 ? double(m_processedCount) / m_recordCount : 1.0;
  const int percent = static_cast<int>((done * 2.0 / 3.0 + 1.0 / 3.0) * 100.0);
  return m_progress.Report(stage, percent, text);
}

QString CQwfJobWriter::NewId() {
  return FormatExchangeId(m_nextId++);
}

QString CQwfJobWriter::NewBaseName() {
  return "$BS_" + QString::number(m_baseNameCounter++);
}

QString CQwfJobWriter::NewStakeName() {
  return "$STK_" + QString::number(m_stakeNameCounter++);
}

void CQwfJobWriter::NoteFailedRecord(const Record& record) {
  if (!m_writeFailed) m_failedRecord = record.GetId();
}

bool CQwfJobWriter::ReportRecordFailed(const Record& record) {
  m_messages.append(Format("Failed to convert record %d !", record.GetId().GetNumber()));
  return false;
}

bool CQwfJobWriter::ReportRecordError(const QString& text, const Record& record) {
  m_messages.append(Format("%s: record %d !", text, record.GetId().GetNumber()));
  return false;
}

const CSurveyFileRecord* CQwfJobWriter::Lookup(const CDbId& id) const {
  return m_document.LookupRecord(id);
}

const CSurveyFileRecordPointReduction* CQwfJobWriter::LookupReduction(
    const CSurveyFileRecordPointMetaData& point) const {
  return Lookup<CSurveyFileRecordPointReduction>(point.m_reduction);
}

// The leaf is destroyed at once, which completes the element. Its file is the parent's and not
// necessarily this writer, so the same helper serves the separate road files.
void CQwfJobWriter::WriteText(const Element& parent, const QString& name, const QString& text) {
  const Element leaf(parent.GetFile(), &parent, name, text);
}

void CQwfJobWriter::WriteNumber(const Element& parent, const QString& name, double value, int decimals) {
  WriteText(parent, name, FormatDouble(value, decimals));
}

void CQwfJobWriter::WriteDegrees(const Element& parent, const QString& name, double radians, int decimals) {
  WriteText(parent, name, RadiansToDegreesText(radians, decimals));
}

void CQwfJobWriter::WriteExchangeId(const Element& parent, const QString& name, std::uint32_t id) {
  WriteText(parent, name, FormatExchangeId(id));
}

void CQwfJobWriter::WriteDescription(const Element& parent, const QString& description) {
  if (description.isEmpty()) return;
  const Element leaf(parent.GetFile(), &parent, "Description1", "Name", "Description", description);
}

QString CQwfJobWriter::TimeText(const Record& record) const {
  return FormatTimeStamp(record.GetTimeStamp());
}

}  // namespace converter
