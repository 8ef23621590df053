#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

#include <QFileInfo>

#include "corvane/document/existing_points.h"
#include "corvane/document/import_cancel.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_file_readers.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/point_intake.h"
#include "corvane/document/position_sources.h"
#include "corvane/format/unit_names.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/record_codec.h"
#include "jobfile/record_index.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/line_records.h"
#include "jobfile/records/projection_record.h"
#include "jobfile/records/road_records.h"
#include "jobfile/survey_file_reader.h"

namespace corvane {
namespace {

constexpr TextId kMergeStartedNote{1792};
constexpr TextId kMergedNote{2492};
constexpr TextId kUnitsDiffer{3551};
constexpr TextId kReferenceResultsTitle{3839};
constexpr TextId kImportResultsTitle{4266};
constexpr TextId kRoadsCount{7067};
constexpr TextId kPolylinesCount{6664};
constexpr TextId kAlignmentsCount{5625};
constexpr TextId kReadingFile{3073};
constexpr TextId kImportCancelled{3812};
constexpr TextId kCannotConvertXml{1887};

constexpr QStringView kExchangeFormatWord = u"QwfJob";

constexpr std::uint16_t kFirstCountableVersion = 200;
constexpr QStringView kNumberedRoadName = u"%s(%d)";

ProgressMode ProgressModeOf(ImportMode mode) {
  return mode == ImportMode::Reference ? ProgressMode::Link : ProgressMode::Import;
}

/// What the merge counts besides points.
struct MergeCounts {
  int roads = 0;
  int polylines = 0;
  int alignments = 0;
};

QStringList DescribeMerge(const ImportCounts& points, const MergeCounts& others, ImportMode mode,
                          const QString& fileName) {
  QStringList lines = points.Describe(fileName, mode == ImportMode::Reference);
  const std::pair<TextId, int> kOthers[] = {
      {kRoadsCount, others.roads}, {kPolylinesCount, others.polylines}, {kAlignmentsCount, others.alignments}};
  for (const auto& [text, count] : kOthers) {
    if (count != 0) lines.append(FormatResourceStringValue(text, count));
  }
  return lines;
}

}  // namespace

/// Turns the records of another job, read into an index of their own, into objects of the open job. Record numbers of
/// the other job are mapped to those that its points and layers have in the open job.
class JobMerge {
 public:
  JobMerge(CCorvaneDoc& document, const SurveyFileDatabase& records, ImportMode mode)
      : m_document(document), m_records(records), m_mode(mode), m_intake(document, mode) {}

  [[nodiscard]] bool Run();
  [[nodiscard]] QStringList Describe(const QString& fileName) const {
    return DescribeMerge(m_intake.GetCounts(), m_others, m_mode, fileName);
  }

 private:
  [[nodiscard]] bool MapLayersAndControls();
  /// The other job's control pairs whose two points both came in as new points.
  [[nodiscard]] bool MergeControlPairs();
  /// The open job's point for a point of the other job that it took in as a new point.
  [[nodiscard]] const CPointRecord* NewPointOf(const CDbId& otherMetadata) const;
  [[nodiscard]] bool MergePoints();
  [[nodiscard]] bool MergeLines();
  [[nodiscard]] bool MergePointRecord(const CSurveyFileRecordPointMetaData& metaData);
  [[nodiscard]] bool MergeRoadRecord(const CSurveyFileRecordLnxRoad& road);
  [[nodiscard]] bool MergePolylineRecord(const CSurveyFileRecordPolyline& polyline);
  [[nodiscard]] bool MergeAlignmentRecord(const CSurveyFileRecordAlignment& alignment);
  /// Writes a line's record of the open job, then builds the line from it with `load`.
  [[nodiscard]] bool StoreMergedLine(CSurveyFileRecord& record, const std::function<bool()>& load);
  /// Nothing when the other job's record has no counterpart in the open job.
  [[nodiscard]] static std::optional<CDbId> Mapped(const std::unordered_map<CDbId, CDbId>& map, const CDbId& id);

  [[nodiscard]] std::optional<PointClassification> ClassificationOf(const CSurveyFileRecord* source) const;
  [[nodiscard]] CDbId LayerFor(const CSurveyFileRecordPointReduction& reduction) const;
  [[nodiscard]] bool IsRoadNameUsed(const QString& name) const;
  [[nodiscard]] bool IsFullMerge() const { return m_mode == ImportMode::Merge; }

  CCorvaneDoc& m_document;
  const SurveyFileDatabase& m_records;
  ImportMode m_mode;
  PointIntake m_intake;

  std::unordered_map<CDbId, CDbId> m_pointMap;  ///< Metadata of the other job to metadata in the open job.
  std::unordered_map<CDbId, CDbId> m_layerMap;
  std::set<CDbId> m_controlPoints;          ///< Of the other job, named by its control pairs.
  std::set<CDbId> m_existingControlPoints;  ///< Control points that became points the open job had.
  MergeCounts m_others;
  int m_layers = 0;
};

bool JobMerge::Run() {
  m_document.m_progressDone = {};
  if (!MapLayersAndControls()) return false;
  m_document.ShowProgressPointPhase();
  if (!MergePoints()) return false;
  if (m_mode != ImportMode::Reference && !MergeControlPairs()) return false;
  return !IsFullMerge() || MergeLines();
}

bool JobMerge::MergeControlPairs() {
  for (const CSurveyFileRecord& record : m_records.From<CSurveyFileRecordGpsControl>(RecordPosition())) {
    const auto* pair = RecordCast<CSurveyFileRecordGpsControl>(&record);
    if (!pair || pair->IsDeleted()) continue;
    const CPointRecord* grid = NewPointOf(pair->m_GridPoint);
    const CPointRecord* gnss = NewPointOf(pair->m_GpsPoint);
    if (!grid || !gnss) continue;
    const QString gridName = grid->GetName();
    if (!m_document.AddCalibrationPair(gridName, gnss->GetName(), false) ||
        !m_document.SetCalibrationHorizontal(gridName,
                                             pair->m_ControlFlags.testFlag(GpsControlFlag::UseHorizontally)) ||
        !m_document.SetCalibrationVertical(gridName, pair->m_ControlFlags.testFlag(GpsControlFlag::UseVertically))) {
      return false;
    }
  }
  return true;
}

const CPointRecord* JobMerge::NewPointOf(const CDbId& otherMetadata) const {
  if (m_existingControlPoints.contains(otherMetadata)) return nullptr;
  const std::optional mapped = Mapped(m_pointMap, otherMetadata);
  return mapped ? m_document.GetPointDatabase().FindPointById(*mapped) : nullptr;
}

bool JobMerge::MapLayersAndControls() {
  for (const CSurveyFileRecord& record :
       m_records.From<CSurveyFileRecordGpsControl, CSurveyFileRecordLayer>(RecordPosition())) {
    if (const auto* pair = RecordCast<CSurveyFileRecordGpsControl>(&record)) {
      m_controlPoints.insert(pair->m_GridPoint);
      m_controlPoints.insert(pair->m_GpsPoint);
    } else if (const auto* layer = RecordCast<CSurveyFileRecordLayer>(&record); layer && IsFullMerge()) {
      const CDbId id =
          m_document.FindOrCreateLayer(layer->m_layerName, layer->m_layerFlags.testFlag(LayerFlag::Visible),
                                       layer->m_layerFlags.testFlag(LayerFlag::Default));
      if (!id) return false;
      m_layerMap[layer->GetId()] = id;
      ++m_layers;
    }
    if (!m_document.StepProgress()) return false;
  }
  return true;
}

bool JobMerge::MergePoints() {
  for (const CSurveyFileRecord& record : m_records.From<CSurveyFileRecordPointMetaData>(RecordPosition())) {
    const auto* metaData = RecordCast<CSurveyFileRecordPointMetaData>(&record);
    if (!metaData || metaData->IsDeleted()) continue;
    if (!MergePointRecord(*metaData)) return false;
    ++m_document.m_progressDone.points;
    if (!m_document.StepProgress()) return false;
  }
  // The control pairs and the lines that follow look the new points up.
  return m_intake.Finish();
}

bool JobMerge::MergeLines() {
  m_document.ShowProgressLinePhase();
  for (const CSurveyFileRecord& record :
       m_records.From<CSurveyFileRecordLnxRoad, CSurveyFileRecordPolyline, CSurveyFileRecordAlignment>(
           RecordPosition())) {
    if (record.IsDeleted()) continue;
    if (const auto* road = RecordCast<CSurveyFileRecordLnxRoad>(&record)) {
      if (!MergeRoadRecord(*road)) return false;
      ++m_others.roads;
    }
    if (const auto* polyline = RecordCast<CSurveyFileRecordPolyline>(&record)) {
      if (!MergePolylineRecord(*polyline)) return false;
      ++m_others.polylines;
    }
    if (const auto* alignment = RecordCast<CSurveyFileRecordAlignment>(&record)) {
      if (!MergeAlignmentRecord(*alignment)) return false;
      ++m_others.alignments;
    }
  }
  return true;
}

std::optional<PointClassification> JobMerge::ClassificationOf(const CSurveyFileRecord* source) const {
  if (!source) return std::nullopt;
  if (const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(source)) return keyin->m_classification;
  if (RecordCast<CSurveyFileRecordPointInDirection>(source)) return PointClassification::Construction;
  return PointClassification::Normal;
}

CDbId JobMerge::LayerFor(const CSurveyFileRecordPointReduction& reduction) const {
  const CLayerDatabase& layers = m_document.GetLayerDatabase();
  switch (m_mode) {
    case ImportMode::NewJob:
      return layers.GetControlLayerId();
    case ImportMode::Reference:
      return layers.GetReferenceLayerId();
    case ImportMode::Merge:
      break;
  }
  const auto mapped = m_layerMap.find(reduction.m_layer);
  return mapped == m_layerMap.end() ? layers.GetDefaultLayerId() : mapped->second;
}

bool JobMerge::MergePointRecord(const CSurveyFileRecordPointMetaData& metaData) {
  const auto* reduction = m_records.Find<CSurveyFileRecordPointReduction>(metaData.m_reduction);
  if (!reduction) return false;
  const CSurveyFileRecord* source = m_records.Find(reduction->m_horizontalSource);

  IncomingPoint point{.name = metaData.m_pointName,
                      .description = metaData.m_pointDescription,
                      .grid = CLocation(reduction),
                      .layer = LayerFor(*reduction),
                      .classification = ClassificationOf(source),
                      .isControl = m_controlPoints.contains(metaData.GetId())};
  if (source && IsGeodeticPositionSource(*source)) point.geodetic.SetGeodeticFromPointData(reduction);

  const CDbId other = metaData.GetId();
  const int skipped = m_intake.GetCounts().skipped;
  if (!m_intake.Take(point, [this, other](const CDbId& jobPoint) { m_pointMap[other] = jobPoint; })) return false;
  if (point.isControl && m_intake.GetCounts().skipped > skipped) m_existingControlPoints.insert(other);
  return true;
}

std::optional<CDbId> JobMerge::Mapped(const std::unordered_map<CDbId, CDbId>& map, const CDbId& id) {
  const auto found = map.find(id);
  if (found == map.end() || found->second.IsNone()) return std::nullopt;
  return found->second;
}

/// A copy with a number of the open job, which a compaction writes once the merge is done.
template <class Record>
Record AsNewRecord(const Record& record) {
  Record copy = record;
  copy.SetFilePosition(0);
  copy.SetPreviousVersion(nullptr);
  CDbId id;
  id.AssignNew();
  copy.SetId(id);
  return copy;
}

bool JobMerge::MergePolylineRecord(const CSurveyFileRecordPolyline& polyline) {
  CSurveyFileRecordPolyline copy = AsNewRecord(polyline);
  const std::optional start = Mapped(m_pointMap, copy.m_StartPoint);
  const std::optional layer = Mapped(m_layerMap, copy.m_Layer);
  if (!start || !layer) return false;
  copy.m_StartPoint = *start;
  copy.m_Layer = *layer;
  for (CSurveyFilePolylineSegment& segment : copy.m_segments) {
    const std::optional point = Mapped(m_pointMap, segment.m_Point);
    if (!point) return false;
    segment.m_Point = *point;
  }
  return StoreMergedLine(copy, [&] { return m_document.LoadPolylineRecord(copy); });
}

bool JobMerge::MergeAlignmentRecord(const CSurveyFileRecordAlignment& alignment) {
  CSurveyFileRecordAlignment copy = AsNewRecord(alignment);
  const std::optional layer = Mapped(m_layerMap, copy.m_Layer);
  if (!layer) return false;
  copy.m_Layer = *layer;
  if (copy.m_StartPoint) copy.m_StartPoint = Mapped(m_pointMap, copy.m_StartPoint).value_or(CDbId());
  return StoreMergedLine(copy, [&] { return m_document.LoadAlignmentRecord(copy, true); });
}

bool JobMerge::StoreMergedLine(CSurveyFileRecord& record, const std::function<bool()>& load) {
  // Written at once, as the points are, and built from what was written, as the next opening builds it: a merge whose
  // compaction at its end is stopped or fails loses no line.
  CSurveyFile& file = m_document.GetJobFile();
  if (!file.WriteRecord(record)) return false;
  if (load()) return true;
  std::ignore = file.PurgeRecordAt(record.GetFilePosition());  // a line this job cannot build is not left in it
  return false;
}

bool JobMerge::IsRoadNameUsed(const QString& name) const {
  // Every road of the job is built from one of these records, and a record that does not build still holds its name.
  for (const CSurveyFileRecordLnxRoad* road : m_document.GetRecordIndex().FindAll<CSurveyFileRecordLnxRoad>()) {
    if (!road->IsDeleted() && road->m_Name.compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

bool JobMerge::MergeRoadRecord(const CSurveyFileRecordLnxRoad& road) {
  auto copy = std::make_unique<CSurveyFileRecordLnxRoad>(road);
  copy->SetId({});
  copy->SetFilePosition(0);
  copy->SetTimeStamp(0);
  copy->SetPreviousVersion(nullptr);
  copy->SetRecordFlags({});
  for (int number = 1; IsRoadNameUsed(copy->m_Name); ++number) {
    copy->m_Name = Format(kNumberedRoadName.toString(), road.m_Name, number);
  }
  return m_document.StoreRecord(std::move(copy));
}

namespace {

/// The progress of a merge of that many records.
void SetMergeProgressTotal(CCorvaneDoc& job, RecordCounts counts, ImportMode mode) {
  if (mode != ImportMode::Merge) counts = {.records = counts.points, .points = counts.points};
  job.m_progressTotal = counts;
}

/// Merges the records of another job, read into an index of their own, with the units and projection records in force
/// there. Neither compacts the job nor recalculates it.
bool MergeReadJob(CCorvaneDoc& job, const SurveyFileDatabase& records, const CDbId& unitsId, const CDbId& projectionId,
                  ImportMode mode, bool offerSystem, bool report, const QString& displayName) {
  const auto* units = records.Find<CSurveyFileRecordUnits>(unitsId);
  const auto* projection = records.Find<CSurveyFileRecordProjection>(projectionId);
  if (!units || !projection) return false;
  if (report && units->m_distanceUnit != job.GetUnits().distance) {
    const QString ours = GetDistanceUnitNameFor(job.GetUnits().distance);
    MessageBoxText(FormatResourceStringValue(kUnitsDiffer, ours, GetDistanceUnitNameFor(units->m_distanceUnit), ours));
  }
  if (!job.TakeOverJobFileProjection(displayName, projection, mode != ImportMode::Merge, report && offerSystem,
                                     mode == ImportMode::Reference)) {
    return false;
  }

  const bool keepsNotes = mode != ImportMode::Reference;
  CSurveyFileDelayWriteHelper writes(job);
  QStringList summary;
  bool isMerged = false;
  {
    const CSurveyFileDelayCalculationHelper calculation(job);
    isMerged = (!keepsNotes || job.AddNote(NoteType::Program, LoadResourceString(kMergeStartedNote))) &&
               job.MergeJobRecords(records, mode, displayName, summary);
  }
  if (isMerged && report && keepsNotes) {
    isMerged = job.AddNote(NoteType::Program, FormatResourceStringValue(kMergedNote, GetFileNameFromPath(displayName)));
  }
  isMerged = writes.Finish() && isMerged;
  if (report && !summary.isEmpty()) {
    job.GetScreens().ShowResults(keepsNotes ? kImportResultsTitle : kReferenceResultsTitle, summary);
  }
  return isMerged;
}

/// The records of a job that the converter reads from another format, taken as it hands them over, into an index of
/// their own as a job file's records are read. They are decoded on a thread of their own while the converter reads on,
/// and are there to be read once `Finish` has waited for them.
class ConvertedJob {
 public:
  ConvertedJob() : m_decoder([this] { DecodeHandedBlocks(); }) {}
  ConvertedJob(const ConvertedJob&) = delete;
  ConvertedJob& operator=(const ConvertedJob&) = delete;
  ~ConvertedJob() {
    std::ignore = Finish();
    m_records.DeleteAllRecords();
  }

  /// Hands a block of records over, which the converter may then use again. False once a block held anything but
  /// whole records, which stops the converter.
  [[nodiscard]] bool Take(QByteArrayView block) {
    const std::scoped_lock lock(m_mutex);
    if (m_isDamaged) return false;
    m_blocks.emplace_back(block.data(), block.size());
    m_handedOver.notify_one();
    return true;
  }

  /// Waits until the blocks handed over are decoded. False when one held anything but whole records.
  [[nodiscard]] bool Finish() {
    {
      const std::scoped_lock lock(m_mutex);
      m_isClosed = true;
    }
    m_handedOver.notify_one();
    if (m_decoder.joinable()) m_decoder.join();
    return !m_isDamaged;
  }

  [[nodiscard]] const SurveyFileDatabase& Records() const { return m_records; }
  [[nodiscard]] const RecordCounts& Counts() const { return m_counts; }
  [[nodiscard]] const CDbId& UnitsId() const { return m_units; }
  [[nodiscard]] const CDbId& ProjectionId() const { return m_projection; }
  /// Whether it holds records that only a compaction of the job they are merged into writes.
  [[nodiscard]] bool HasLines() const { return m_counts.polylines > 0 || m_counts.alignments > 0; }

 private:
  void DecodeHandedBlocks() {
    std::unique_lock lock(m_mutex);
    while (true) {
      m_handedOver.wait(lock, [this] { return !m_blocks.empty() || m_isClosed; });
      if (m_blocks.empty()) return;
      const QByteArray block = std::move(m_blocks.front());
      m_blocks.pop_front();
      lock.unlock();
      const bool isWhole = Decode(block);
      lock.lock();
      if (!isWhole) {
        m_isDamaged = true;
        m_blocks.clear();
        return;
      }
    }
  }

  bool Decode(QByteArrayView block) {
    while (!block.isEmpty()) {
      std::unique_ptr<CSurveyFileRecord> record = DecodeRecord(block, SurplusBytes::AreDamage);
      if (!record) return false;
      block = block.sliced(record->GetSizeOnDisk());
      Count(*record);
      m_records.Insert(std::move(record));
    }
    return true;
  }

  void Count(const CSurveyFileRecord& record) {
    ++m_counts.records;
    switch (record.GetTypeId()) {
      case RecordType::PointMetaData:
        ++m_counts.points;
        break;
      case RecordType::Polyline:
        ++m_counts.polylines;
        break;
      case RecordType::Alignment:
        ++m_counts.alignments;
        break;
      case RecordType::Units:
        m_units = record.GetId();
        break;
      case RecordType::Projection:
        m_projection = record.GetId();
        break;
      default:
        break;
    }
  }

  SurveyFileDatabase m_records;
  RecordCounts m_counts;
  CDbId m_units;
  CDbId m_projection;
  std::mutex m_mutex;
  std::condition_variable m_handedOver;
  std::deque<QByteArray> m_blocks;  ///< handed over and not yet decoded
  bool m_isClosed = false;
  bool m_isDamaged = false;
  /// Last, as it starts at once on what comes before.
  std::thread m_decoder;
};

}  // namespace

bool CCorvaneDoc::MergeJobFile(const QString& path, ImportMode mode, bool offerSystem, bool report,
                               const QString& displayName) {
  ForgetImportCancel();
  CSurveyFile other;
  if (!other.Open(path, JobFileMode::Read)) return false;

  SurveyFileDatabase records;
  BeginProgress(displayName, ProgressModeOf(mode));
  SurveyFileReader reader(other, records, [this](const ReadProgress& read) { return OnJobReadProgress(read); });
  m_nLoadBytesTotal = other.GetSize();
  m_nLoadBytesDone = 0;
  if (other.GetVersion() >= kFirstCountableVersion) {
    SetMergeProgressTotal(*this, reader.PreScan(), mode);
    ShowProgressReadPhase();
  } else {
    ResetLoadProgress();
  }
  const LoadResult loaded = reader.Load();
  EndProgress();
  if (loaded != LoadResult::Complete) return false;

  const bool isMerged = MergeReadJob(*this, records, reader.GetLastUnitsRecordId(), reader.GetLastProjectionRecordId(),
                                     mode, offerSystem, report, displayName);
  records.DeleteAllRecords();
  std::ignore = other.Close();  // read only: nothing of it is lost
  if (!isMerged) return false;
  CompactAndRecalculate();
  return true;
}

bool CCorvaneDoc::MergeJobRecords(const SurveyFileDatabase& records, ImportMode mode, const QString& displayName,
                                  QStringList& summary) {
  JobMerge merge(*this, records, mode);
  BeginProgress(displayName, ProgressModeOf(mode));
  const bool isMerged = merge.Run();
  EndProgress();
  if (isMerged) summary = merge.Describe(GetFileNameFromPath(displayName)) + summary;
  return isMerged;
}

bool CCorvaneDoc::ImportQwfJob(const QString& path, ImportMode mode, bool offerSystem, bool report,
                               const QString& displayName) {
  ForgetImportCancel();
  const auto& read = GetJobFileReaders().readExchangeJob;
  ConvertedJob converted;
  ConverterRun run = read ? read(path, FormatResourceStringValue(kReadingFile, kExchangeFormatWord.toString()),
                                 [&converted](QByteArrayView records) { return converted.Take(records); })
                          : ConverterRun{};
  // The last block may prove damaged only after the converter has finished.
  if (!converted.Finish()) run.converted = false;
  if (!run.converted || run.cancelled) {
    if (run.cancelled) NoteImportCancelled();
    // Whatever the converter says of a cancelled conversion, nothing was loaded.
    if (report) MessageBoxById(run.cancelled ? kImportCancelled : kCannotConvertXml);
    return false;
  }
  // Merged as another job's records are, each point written once as it is taken in.
  SetMergeProgressTotal(*this, converted.Counts(), mode);
  if (!MergeReadJob(*this, converted.Records(), converted.UnitsId(), converted.ProjectionId(), mode, offerSystem,
                    report, displayName)) {
    return false;
  }
  // The rest of the job stays where it lies, and the merge has worked it out again: only lines, which the merge
  // leaves to a compaction, need one.
  if (converted.HasLines()) CompactAndRecalculate();
  return true;
}

}  // namespace corvane
