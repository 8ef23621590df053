#include "corvane/document/selection_export.h"

#include <algorithm>
#include <set>

#include <QFileInfo>

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/legacy_projection_block.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_file_copy.h"
#include "corvane/document/job_progress.h"
#include "corvane/document/job_units_record.h"
#include "corvane/document/line_record_conversion.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/segment.h"
#include "corvane/jobdata/selection.h"
#include "corvane/setup/current_setup.h"
#include "framework/files/file_operations.h"
#include "framework/files/legacy_job_file.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/projection_record.h"

namespace corvane {
namespace {

constexpr TextId kExportFailed{2491};
constexpr TextId kExportCancelled{6117};
constexpr TextId kLacksJobRecords{9599};

/// Writes a copy of a record, as a new record of the file.
bool WriteCopy(CSurveyFile& file, const CSurveyFileRecord& record) {
  const std::unique_ptr<CSurveyFileRecord> copy = record.Clone();
  copy->SetFilePosition(0);
  copy->SetPreviousVersion(nullptr);
  return file.WriteRecord(*copy);
}

void ReportFailedExport() {
  MessageBoxTextType(LoadResourceString(kExportFailed), MessageStyle::Error);
}

/// The block of a job without a coordinate system stays as a new file has it.
bool WriteLegacyCoordinateSystem(CJobFile& file, CHvnProjection& engine) {
  // The projection lets go of a record that the job's own form cannot hold, which an export must not do.
  const CMorwickProjectionRecord& held = engine.GetRecord();
  if (!held.IsZoneOrSite() || held.HasRtdReference()) return true;
  CCvanProjectionRecord record;
  if (!engine.FillJobProjectionRecord(record)) return true;
  QByteArray block(kProjectionBlockSize, '\0');
  return ProjectionRecordToBlock(record, block) && file.WriteCoordinateSystemBlock(block);
}

/// What became of a point or line of the selection: written, or left out as damage left its records incomplete, or
/// a write that failed, which fails the export.
enum class CopyResult { Written, Incomplete, Failed };

[[nodiscard]] CopyResult Written(bool isWritten) {
  return isWritten ? CopyResult::Written : CopyResult::Failed;
}

/// Whether the point has a latitude and longitude of its own but no grid position.
bool IsKnownOnlyGeodetically(const CSurveyFileRecordPointReduction& reduction) {
  const bool hasGrid = IsSet(reduction.m_currentNorth) && IsSet(reduction.m_currentEast);
  return !hasGrid && reduction.m_pointFlags.testFlag(PointFlag::HasGeodetic) && IsSet(reduction.m_currentLatitude) &&
         IsSet(reduction.m_currentLongitude);
}

/// Copies what a selection needs into another job file, each point and layer once.
class SelectionCopy {
 public:
  SelectionCopy(const CCorvaneDoc& document, CSurveyFile& file) : m_document(document), m_file(file) {}

  [[nodiscard]] CopyResult CopyPointToJobFile(const CDbId& metaDataId);
  [[nodiscard]] CopyResult CopyPolylineToJobFile(const CPolyRecord& polyline);
  [[nodiscard]] CopyResult CopyAlignmentToJobFile(const CPolyRecord& alignment);
  [[nodiscard]] bool CopyLayerToJobFile(const CDbId& layerId);

 private:
  [[nodiscard]] CopyResult CopyLinePoints(const CPolyRecord& polyline);

  const CCorvaneDoc& m_document;
  CSurveyFile& m_file;
  std::set<CDbId> m_copiedPoints;
  std::set<CDbId> m_copiedLayers;
};

CopyResult SelectionCopy::CopyPointToJobFile(const CDbId& metaDataId) {
  if (m_copiedPoints.contains(metaDataId)) return CopyResult::Written;
  const auto* metaData = m_document.FindRecord<CSurveyFileRecordPointMetaData>(metaDataId);
  if (!metaData || metaData->IsDeleted()) return CopyResult::Incomplete;
  const auto* current = m_document.FindRecord<CSurveyFileRecordPointReduction>(metaData->m_reduction);
  if (!current) return CopyResult::Incomplete;
  if (!CopyLayerToJobFile(current->m_layer)) return CopyResult::Failed;

  // A point known by its latitude and longitude alone, as a GNSS point of a job without a coordinate system is, is
  // keyed in by them: a key-in of its grid position would hold no position at all.
  const bool isKeyedByLatitude = IsKnownOnlyGeodetically(*current);
  CSurveyFileRecordKeyinPoint keyin;
  keyin.SetId(current->m_horizontalSource);
  keyin.NumberIfNew();
  keyin.m_sourceType = isKeyedByLatitude ? KeyinSourceType::Wgs84 : KeyinSourceType::Grid;
  keyin.m_classification = PointClassification::Normal;
  keyin.m_metaData = metaDataId;
  keyin.SetGridPosition(current->m_currentNorth, current->m_currentEast, current->m_currentElevation);
  keyin.SetGeodeticPosition(current->m_currentLatitude, current->m_currentLongitude, current->m_currentHeight);

  CSurveyFileRecordPointReduction reduction = *current;
  reduction.SetFilePosition(0);
  reduction.SetPreviousVersion(nullptr);
  reduction.m_horizontalSource = keyin.GetId();
  reduction.m_verticalSource = {};
  if (!isKeyedByLatitude) {
    reduction.m_currentLatitude = reduction.m_currentLongitude = reduction.m_currentHeight = kUnset;
    reduction.m_pointFlags &= ~PointFlags(PointFlag::HasGeodetic | PointFlag::GeodeticSource);
  }
  if (!m_file.WriteRecord(reduction) || !WriteCopy(m_file, *metaData) || !m_file.WriteRecord(keyin))
    return CopyResult::Failed;
  m_copiedPoints.insert(metaDataId);
  return CopyResult::Written;
}

bool SelectionCopy::CopyLayerToJobFile(const CDbId& layerId) {
  if (m_copiedLayers.contains(layerId)) return true;
  const auto* layer = m_document.FindRecord<CSurveyFileRecordLayer>(layerId);
  // A point on no layer of the job's own goes on the file's default layer.
  if (!layer) return true;
  if (!WriteCopy(m_file, *layer)) return false;
  m_copiedLayers.insert(layerId);
  return true;
}

CopyResult SelectionCopy::CopyLinePoints(const CPolyRecord& polyline) {
  for (const auto& segment : polyline.HorizontalSegments()) {
    for (const CPointRecord* point : {segment->GetStartPoint(), segment->GetEndPoint()}) {
      if (!point) return CopyResult::Incomplete;
      if (const CopyResult copied = CopyPointToJobFile(point->GetMetaDataId()); copied != CopyResult::Written)
        return copied;
    }
  }
  return CopyResult::Written;
}

CopyResult SelectionCopy::CopyPolylineToJobFile(const CPolyRecord& polyline) {
  if (!CopyLayerToJobFile(polyline.GetLayerId())) return CopyResult::Failed;
  // A line that damage left without segments has nothing to write.
  std::optional<CSurveyFileRecordPolyline> record = MakePolylineRecord(polyline);
  if (!record) return CopyResult::Incomplete;
  if (const CopyResult copied = CopyLinePoints(polyline); copied != CopyResult::Written) return copied;
  return Written(m_file.WriteRecord(*record));
}

CopyResult SelectionCopy::CopyAlignmentToJobFile(const CPolyRecord& alignment) {
  if (!CopyLayerToJobFile(alignment.GetLayerId())) return CopyResult::Failed;
  std::optional<CSurveyFileRecordAlignment> record = MakeAlignmentRecord(alignment);
  if (!record) return CopyResult::Incomplete;
  if (const CPointRecord* start = alignment.GetStartPoint()) {
    const CPointRecord* named = m_document.GetPointDatabase().FindPointByName(start->GetName());
    if (!named) return CopyResult::Incomplete;
    if (const CopyResult copied = CopyPointToJobFile(named->GetMetaDataId()); copied != CopyResult::Written)
      return copied;
  }
  return Written(m_file.WriteRecord(*record));
}

}  // namespace

bool SelectionExport::HasUnitsAndCoordinateSystem() const {
  const std::vector projections = m_job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>();
  const bool hasProjection =
      std::ranges::any_of(projections, [](const CSurveyFileRecord* record) { return !record->IsDeleted(); });
  return hasProjection && m_job.FindRecord<CSurveyFileRecordUnits>(m_job.UnitsRecord().RecordId());
}

bool SelectionExport::ToJobFile(const QString& path, const CSelection& selection) {
  m_leftOut.clear();
  // Every job file begins with them; a damaged job may have lost either, which is no fault of the card.
  if (!HasUnitsAndCoordinateSystem()) {
    MessageBoxTextType(LoadResourceString(kLacksJobRecords), MessageStyle::Error);
    return false;
  }
  // A job that another program has open would go on writing to a file that had lost its name.
  JobFileCopy copy(path);
  if (IsJobFileInUse(path) || !copy.Create()) {
    ReportFailedExport();
    return false;
  }
  // The file at the path is replaced only by a complete one.
  const SelectionWrite written = WriteInto(copy.GetFile(), selection);
  if (written == SelectionWrite::Cancelled) {
    MessageBoxTextType(LoadResourceString(kExportCancelled), MessageStyle::Information);
    return false;
  }
  if (written != SelectionWrite::Written || !copy.Commit()) {
    m_leftOut.clear();
    ReportFailedExport();
    return false;
  }
  return true;
}

SelectionExport::SelectionWrite SelectionExport::WriteInto(CSurveyFile& file, const CSelection& selection) {
  const std::vector<CRecord*> records = selection.GetRecords(RecordKind::Point | RecordKind::Polyline);
  m_job.Progress().Done() = {};
  m_job.Progress().Total() = {.records = static_cast<int>(records.size()) + 2};
  m_job.Progress().Begin(file.GetFileName(), ProgressMode::Open, true);

  const auto isLive = [](const CSurveyFileRecord* record) { return !record->IsDeleted(); };
  const std::vector projections = m_job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>();
  const auto projection = std::ranges::find_if(projections.rbegin(), projections.rend(), isLive);
  const auto* units = m_job.FindRecord<CSurveyFileRecordUnits>(m_job.UnitsRecord().RecordId());
  SelectionWrite written =
      projection != projections.rend() && units && WriteCopy(file, **projection) && WriteCopy(file, *units)
          ? SelectionWrite::Written
          : SelectionWrite::Failed;
  m_job.Progress().Done().records = 2;

  SelectionCopy exported(m_job, file);
  for (const CRecord* record : records) {
    if (written != SelectionWrite::Written) break;
    if (!m_job.Progress().Step()) {
      written = SelectionWrite::Cancelled;
      break;
    }
    CopyResult copied = CopyResult::Written;
    QString name;
    if (const auto* point = dynamic_cast<const CPointRecord*>(record)) {
      // Reference points and other points that are not stored in the job have nothing to copy.
      if (point->GetMetaDataId()) copied = exported.CopyPointToJobFile(point->GetMetaDataId());
      name = point->GetName();
    } else if (const auto* line = dynamic_cast<const CPolyRecord*>(record)) {
      copied =
          line->IsPolylineRecord() ? exported.CopyPolylineToJobFile(*line) : exported.CopyAlignmentToJobFile(*line);
      name = line->GetName();
    }
    // What damage left incomplete stays out, named, as the other exports leave it; the rest is written.
    if (copied == CopyResult::Incomplete) m_leftOut.append(name);
    if (copied == CopyResult::Failed) written = SelectionWrite::Failed;
    ++m_job.Progress().Done().records;
  }
  m_job.Progress().End();
  return written;
}

bool SelectionExport::ToLegacyJob(const QString& path, const CSelection& selection) const {
  const QString temporary = MakeTempFileName(QFileInfo(ResolvePath(path)).absolutePath());
  CJobFile file;
  if (!file.Create(temporary)) return false;
  const bool isWritten = m_job.ExportToLegacyJob(file, selection) &&
                         WriteLegacyCoordinateSystem(file, m_job.GetCurrentSetup().GetProjectionEngine());
  if (file.Close() && isWritten && MoveFileOver(temporary, path)) return true;
  std::ignore = RemoveFile(temporary);  // reported below; only a stray file stays
  ReportFailedExport();
  return false;
}

}  // namespace corvane
