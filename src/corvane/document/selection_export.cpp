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

/// Copies what a selection needs into another job file, each point and layer once.
class SelectionCopy {
 public:
  SelectionCopy(const CCorvaneDoc& document, CSurveyFile& file) : m_document(document), m_file(file) {}

  [[nodiscard]] bool CopyPointToJobFile(const CDbId& metaDataId);
  [[nodiscard]] bool CopyPolylineToJobFile(const CPolyRecord& polyline);
  [[nodiscard]] bool CopyAlignmentToJobFile(const CPolyRecord& alignment);
  [[nodiscard]] bool CopyLayerToJobFile(const CDbId& layerId);

 private:
  [[nodiscard]] bool CopyLinePoints(const CPolyRecord& polyline);

  const CCorvaneDoc& m_document;
  CSurveyFile& m_file;
  std::set<CDbId> m_copiedPoints;
  std::set<CDbId> m_copiedLayers;
};

bool SelectionCopy::CopyPointToJobFile(const CDbId& metaDataId) {
  if (m_copiedPoints.contains(metaDataId)) return true;
  const auto* metaData = m_document.FindRecord<CSurveyFileRecordPointMetaData>(metaDataId);
  if (!metaData || metaData->IsDeleted()) return false;
  const auto* current = m_document.FindRecord<CSurveyFileRecordPointReduction>(metaData->m_reduction);
  if (!current || !CopyLayerToJobFile(current->m_layer)) return false;

  CSurveyFileRecordKeyinPoint keyin;
  keyin.SetId(current->m_horizontalSource);
  keyin.NumberIfNew();
  keyin.m_sourceType = KeyinSourceType::Grid;
  keyin.m_classification = PointClassification::Normal;
  keyin.m_metaData = metaDataId;
  keyin.SetGridPosition(current->m_currentNorth, current->m_currentEast, current->m_currentElevation);

  CSurveyFileRecordPointReduction reduction = *current;
  reduction.SetFilePosition(0);
  reduction.SetPreviousVersion(nullptr);
  reduction.m_horizontalSource = keyin.GetId();
  reduction.m_verticalSource = {};
  reduction.m_currentLatitude = reduction.m_currentLongitude = reduction.m_currentHeight = kUnset;
  reduction.m_pointFlags &= ~PointFlags(PointFlag::HasGeodetic | PointFlag::GeodeticSource);
  if (!m_file.WriteRecord(reduction) || !WriteCopy(m_file, *metaData) || !m_file.WriteRecord(keyin)) return false;
  m_copiedPoints.insert(metaDataId);
  return true;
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

bool SelectionCopy::CopyLinePoints(const CPolyRecord& polyline) {
  for (const auto& segment : polyline.HorizontalSegments()) {
    for (const CPointRecord* point : {segment->GetStartPoint(), segment->GetEndPoint()}) {
      if (!point || !CopyPointToJobFile(point->GetMetaDataId())) return false;
    }
  }
  return true;
}

bool SelectionCopy::CopyPolylineToJobFile(const CPolyRecord& polyline) {
  if (!polyline.IsPolylineRecord() || !CopyLayerToJobFile(polyline.GetLayerId())) return false;
  std::optional<CSurveyFileRecordPolyline> record = MakePolylineRecord(polyline);
  if (!record || !CopyLinePoints(polyline)) return false;
  return m_file.WriteRecord(*record);
}

bool SelectionCopy::CopyAlignmentToJobFile(const CPolyRecord& alignment) {
  if (alignment.IsPolylineRecord() || !CopyLayerToJobFile(alignment.GetLayerId())) return false;
  std::optional<CSurveyFileRecordAlignment> record = MakeAlignmentRecord(alignment);
  if (!record) return false;
  if (const CPointRecord* start = alignment.GetStartPoint()) {
    const CPointRecord* named = m_document.GetPointDatabase().FindPointByName(start->GetName());
    if (!named || !CopyPointToJobFile(named->GetMetaDataId())) return false;
  }
  return m_file.WriteRecord(*record);
}

}  // namespace

bool SelectionExport::HasUnitsAndCoordinateSystem() const {
  const std::vector projections = m_job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>();
  const bool hasProjection =
      std::ranges::any_of(projections, [](const CSurveyFileRecord* record) { return !record->IsDeleted(); });
  return hasProjection && m_job.FindRecord<CSurveyFileRecordUnits>(m_job.UnitsRecord().RecordId());
}

bool SelectionExport::ToJobFile(const QString& path, const CSelection& selection) {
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
  if (!WriteInto(copy.GetFile(), selection) || !copy.Commit()) {
    ReportFailedExport();
    return false;
  }
  return true;
}

bool SelectionExport::WriteInto(CSurveyFile& file, const CSelection& selection) {
  const std::vector<CRecord*> records = selection.GetRecords(RecordKind::Point | RecordKind::Polyline);
  m_job.Progress().Done() = {};
  m_job.Progress().Total() = {.records = static_cast<int>(records.size()) + 2};
  m_job.Progress().Begin(file.GetFileName(), ProgressMode::Open, true);

  const auto isLive = [](const CSurveyFileRecord* record) { return !record->IsDeleted(); };
  const std::vector projections = m_job.GetRecordIndex().FindAll<CSurveyFileRecordProjection>();
  const auto projection = std::ranges::find_if(projections.rbegin(), projections.rend(), isLive);
  const auto* units = m_job.FindRecord<CSurveyFileRecordUnits>(m_job.UnitsRecord().RecordId());
  bool isWritten =
      projection != projections.rend() && units && WriteCopy(file, **projection) && WriteCopy(file, *units);
  m_job.Progress().Done().records = 2;

  SelectionCopy exported(m_job, file);
  for (const CRecord* record : records) {
    if (!isWritten) break;
    if (!m_job.Progress().Step()) {
      isWritten = false;
      break;
    }
    if (const auto* point = dynamic_cast<const CPointRecord*>(record)) {
      // Reference points and other points that are not stored in the job have nothing to copy.
      if (point->GetMetaDataId()) isWritten = exported.CopyPointToJobFile(point->GetMetaDataId());
    } else if (const auto* line = dynamic_cast<const CPolyRecord*>(record)) {
      isWritten =
          line->IsPolylineRecord() ? exported.CopyPolylineToJobFile(*line) : exported.CopyAlignmentToJobFile(*line);
    }
    ++m_job.Progress().Done().records;
  }
  m_job.Progress().End();
  return isWritten;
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
