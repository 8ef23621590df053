#include "corvane/document/job_file_merge.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <unordered_map>
#include <vector>

#include <QFileInfo>

#include "corvane/document/coordinate_system_takeover.h"
#include "corvane/document/existing_points.h"
#include "corvane/document/import_cancel.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_polylines.h"
#include "corvane/document/job_progress.h"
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
constexpr TextId kPointsLeftOut{9974};
constexpr TextId kLinesLeftOut{9975};
constexpr TextId kPointsWithoutPlace{9981};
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
  QStringList pointsLeftOut;       ///< Names of the points whose records in the other job do not hold together.
  QStringList linesLeftOut;        ///< Names of the lines that name a point or layer that the merge did not take in.
  QStringList pointsWithoutPlace;  ///< Names of the points by latitude and longitude that the job cannot place.
};

/// The farthest a coordinate of any job lies from its origin: beyond it lies no place on the earth, only what damage,
/// such as a flipped bit of an exponent, makes of a coordinate.
constexpr double kFarthestCoordinate = 9.99e7;

/// Whether a coordinate is a number that a job holds: one of a place, or the unset value itself.
bool IsCoordinateOfAJob(double value) {
  return value == kUnset || (std::isfinite(value) && std::abs(value) < kFarthestCoordinate);
}

/// Whether the position that a point's reduction holds is one, as it would not be once damage changed a coordinate
/// into no number or into one off the earth.
bool HoldsAPosition(const CSurveyFileRecordPointReduction& reduction) {
  // A grid position has its north and its east, or neither.
  return IsSet(reduction.m_currentNorth) == IsSet(reduction.m_currentEast) &&
         std::ranges::all_of(std::initializer_list<double>{reduction.m_currentNorth, reduction.m_currentEast,
                                                           reduction.m_currentElevation, reduction.m_currentLatitude,
                                                           reduction.m_currentLongitude, reduction.m_currentHeight},
                             IsCoordinateOfAJob);
}

QStringList DescribeMerge(const ImportCounts& points, const MergeCounts& others, ImportMode mode,
                          const QString& fileName) {
  QStringList lines = points.Describe(fileName, mode == ImportMode::Reference);
  const std::pair<TextId, int> kOthers[] = {
      {kRoadsCount, others.roads}, {kPolylinesCount, others.polylines}, {kAlignmentsCount, others.alignments}};
  for (const auto& [text, count] : kOthers) {
    if (count != 0) lines.append(FormatResourceStringValue(text, count));
  }
  if (!others.pointsLeftOut.isEmpty())
    lines.append(FormatResourceStringValue(kPointsLeftOut, others.pointsLeftOut.join(QStringLiteral(", "))));
  if (!others.linesLeftOut.isEmpty())
    lines.append(FormatResourceStringValue(kLinesLeftOut, others.linesLeftOut.join(QStringLiteral(", "))));
  if (!others.pointsWithoutPlace.isEmpty()) {
    lines.append(FormatResourceStringValue(kPointsWithoutPlace, others.pointsWithoutPlace.join(QStringLiteral(", "))));
  }
  return lines;
}

/// Turns the records of another job, read into an index of their own, into objects of the open job. Record numbers of
/// the other job are mapped to those that its points and layers have in the open job.
class MergedRecords {
 public:
  MergedRecords(CCorvaneDoc& document, SurveyFileDatabase& records, ImportMode mode)
      : m_document(document), m_records(records), m_mode(mode), m_intake(document, mode) {}

  [[nodiscard]] bool Run();
  [[nodiscard]] QStringList Describe(const QString& fileName) const {
    return DescribeMerge(m_intake.GetCounts(), m_others, m_mode, fileName);
  }
  /// Whether the job gained keyed-in points under names that it did not have, and nothing else that a recalculation
  /// would place: no point replaced, no control pair, road or line.
  [[nodiscard]] bool AddedPointsAlone() const {
    const ImportCounts& points = m_intake.GetCounts();
    return m_mode != ImportMode::Reference && points.overwritten == 0 && m_pairs == 0 && m_others.roads == 0 &&
           m_others.polylines == 0 && m_others.alignments == 0;
  }

 private:
  [[nodiscard]] bool MapLayersAndControls();
  /// The other job's control pairs whose two points both came in as new points.
  [[nodiscard]] bool MergeControlPairs();
  /// The open job's point for a point of the other job that it took in as a new point.
  [[nodiscard]] const CPointRecord* NewPointOf(const CDbId& otherMetadata) const;
  [[nodiscard]] bool MergePoints();
  /// Names the points that the other job gives by latitude and longitude and that came in with no place on the grid.
  void NameThePointsWithoutPlace();
  [[nodiscard]] bool MergeLines();
  [[nodiscard]] bool MergePointRecord(const CSurveyFileRecordPointMetaData& metaData);
  /// Takes out of the other job's index the records of a point that has been taken in, which nothing reads again: its
  /// metadata, its reduction and the keyed-in record of that very point that placed it.
  void ReleasePointRecords(const CSurveyFileRecordPointMetaData& metaData,
                           const CSurveyFileRecordPointReduction& reduction, const CSurveyFileRecord* source);
  [[nodiscard]] bool MergeRoadRecord(const CSurveyFileRecordLnxRoad& road);
  /// Whether the merge took in every point of the line and its layer.
  [[nodiscard]] bool IsMapped(const CSurveyFileRecordPolyline& polyline) const;
  /// What became of a line of the other job.
  enum class LineMerge { Stored, LeftOut, NotWritten };
  [[nodiscard]] LineMerge MergePolylineRecord(const CSurveyFileRecordPolyline& polyline);
  [[nodiscard]] LineMerge MergeAlignmentRecord(const CSurveyFileRecordAlignment& alignment);
  /// Counts the line as merged or names it as left out; false when it could not be written.
  [[nodiscard]] bool Tally(LineMerge merge, const QString& name, int& merged);
  /// Writes a line's record of the open job, then builds the line from it with `load`.
  [[nodiscard]] LineMerge StoreMergedLine(CSurveyFileRecord& record, const std::function<bool()>& load);
  /// Nothing when the other job's record has no counterpart in the open job.
  [[nodiscard]] static std::optional<CDbId> Mapped(const std::unordered_map<CDbId, CDbId>& map, const CDbId& id);

  [[nodiscard]] std::optional<PointClassification> ClassificationOf(const CSurveyFileRecord* source) const;
  [[nodiscard]] CDbId LayerFor(const CSurveyFileRecordPointReduction& reduction) const;
  [[nodiscard]] bool IsRoadNameUsed(const QString& name) const;
  [[nodiscard]] bool IsFullMerge() const { return m_mode == ImportMode::Merge; }

  CCorvaneDoc& m_document;
  SurveyFileDatabase& m_records;
  ImportMode m_mode;
  PointIntake m_intake;

  std::unordered_map<CDbId, CDbId> m_pointMap;  ///< Metadata of the other job to metadata in the open job.
  std::unordered_map<CDbId, CDbId> m_layerMap;
  std::set<CDbId> m_controlPoints;          ///< Of the other job, named by its control pairs.
  std::set<CDbId> m_existingControlPoints;  ///< Control points that became points the open job had.
  /// Numbers of the other job's points given by latitude and longitude, in its order.
  std::vector<std::uint32_t> m_geodeticPoints;
  MergeCounts m_others;
  int m_layers = 0;
  int m_pairs = 0;  ///< control pairs stored
};

bool MergedRecords::Run() {
  m_document.Progress().Done() = {};
  if (!MapLayersAndControls()) return false;
  m_document.Progress().ShowPointPhase();
  if (!MergePoints()) return false;
  if (m_mode != ImportMode::Reference && !MergeControlPairs()) return false;
  return !IsFullMerge() || MergeLines();
}

bool MergedRecords::MergeControlPairs() {
  for (const CSurveyFileRecord& record : m_records.From<CSurveyFileRecordGpsControl>(RecordPosition())) {
    const auto* pair = RecordCast<CSurveyFileRecordGpsControl>(&record);
    if (!pair || pair->IsDeleted()) continue;
    const CPointRecord* grid = NewPointOf(pair->m_GridPoint);
    const CPointRecord* gnss = NewPointOf(pair->m_GpsPoint);
    if (!grid || !gnss) continue;
    const QString gridName = grid->GetName();
    if (!JobCalibrationPairs(m_document).AddCalibrationPair(gridName, gnss->GetName(), false) ||
        !JobCalibrationPairs(m_document)
             .SetCalibrationHorizontal(gridName, pair->m_ControlFlags.testFlag(GpsControlFlag::UseHorizontally)) ||
        !JobCalibrationPairs(m_document)
             .SetCalibrationVertical(gridName, pair->m_ControlFlags.testFlag(GpsControlFlag::UseVertically))) {
      return false;
    }
    ++m_pairs;
  }
  return true;
}

const CPointRecord* MergedRecords::NewPointOf(const CDbId& otherMetadata) const {
  if (m_existingControlPoints.contains(otherMetadata)) return nullptr;
  const std::optional mapped = Mapped(m_pointMap, otherMetadata);
  return mapped ? m_document.GetPointDatabase().FindPointById(*mapped) : nullptr;
}

bool MergedRecords::MapLayersAndControls() {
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
    if (!m_document.Progress().Step()) return false;
  }
  return true;
}

bool MergedRecords::MergePoints() {
  m_pointMap.reserve(m_records.CountAll<CSurveyFileRecordPointMetaData>());
  for (const CSurveyFileRecord& record : m_records.From<CSurveyFileRecordPointMetaData>(RecordPosition())) {
    const auto* metaData = RecordCast<CSurveyFileRecordPointMetaData>(&record);
    if (!metaData || metaData->IsDeleted()) continue;
    if (!MergePointRecord(*metaData)) return false;
    ++m_document.Progress().Done().points;
    if (!m_document.Progress().Step()) return false;
  }
  // The control pairs and the lines that follow look the new points up.
  if (!m_intake.Finish()) return false;
  NameThePointsWithoutPlace();
  return true;
}

void MergedRecords::NameThePointsWithoutPlace() {
  // A latitude and longitude that the job cannot carry to its grid, as those of a local site, which a keyed-in point of
  // the job holds none of, leave the point with no place on the map.
  for (const auto number : m_geodeticPoints) {
    const CPointRecord* stored = NewPointOf(CDbId(number));
    if (stored && !stored->HasHorizontal()) m_others.pointsWithoutPlace.append(stored->GetName());
  }
}

bool MergedRecords::MergeLines() {
  m_document.Progress().ShowLinePhase();
  for (const CSurveyFileRecord& record :
       m_records.From<CSurveyFileRecordLnxRoad, CSurveyFileRecordPolyline, CSurveyFileRecordAlignment>(
           RecordPosition())) {
    if (record.IsDeleted()) continue;
    if (const auto* road = RecordCast<CSurveyFileRecordLnxRoad>(&record)) {
      if (!MergeRoadRecord(*road)) return false;
      ++m_others.roads;
    }
    const auto* polyline = RecordCast<CSurveyFileRecordPolyline>(&record);
    if (polyline && !Tally(MergePolylineRecord(*polyline), polyline->m_Description, m_others.polylines)) return false;
    const auto* alignment = RecordCast<CSurveyFileRecordAlignment>(&record);
    if (alignment && !Tally(MergeAlignmentRecord(*alignment), alignment->m_Description, m_others.alignments))
      return false;
  }
  return true;
}

std::optional<PointClassification> MergedRecords::ClassificationOf(const CSurveyFileRecord* source) const {
  if (!source) return std::nullopt;
  if (const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(source)) return keyin->m_classification;
  if (RecordCast<CSurveyFileRecordPointInDirection>(source)) return PointClassification::Construction;
  return PointClassification::Normal;
}

CDbId MergedRecords::LayerFor(const CSurveyFileRecordPointReduction& reduction) const {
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

bool MergedRecords::MergePointRecord(const CSurveyFileRecordPointMetaData& metaData) {
  const auto* reduction = m_records.Find<CSurveyFileRecordPointReduction>(metaData.m_reduction);
  const CSurveyFileRecord* source = reduction ? m_records.Find(reduction->m_horizontalSource) : nullptr;
  // A job on a card that damage parted from a point's position, or from the record that placed it, whose loss would
  // make a keyed-in point one of an elevation alone, would stop the merge among its points, or take the point at no
  // place: the point is left out and named, and the rest comes in.
  if (!reduction || !HoldsAPosition(*reduction) || (reduction->m_horizontalSource && !source)) {
    m_others.pointsLeftOut.append(metaData.m_pointName);
    return true;
  }

  IncomingPoint point{.name = metaData.m_pointName,
                      .description = metaData.m_pointDescription,
                      .grid = CLocation(reduction),
                      .layer = LayerFor(*reduction),
                      .classification = ClassificationOf(source),
                      .isControl = m_controlPoints.contains(metaData.GetId())};
  if (source && IsGeodeticPositionSource(*source)) point.geodetic.SetGeodeticFromPointData(reduction);

  const CDbId other = metaData.GetId();
  const int skipped = m_intake.GetCounts().skipped;
  // The taker holds the point's number, not its id, whose copies raise the numbering: plain bytes, it is kept inside
  // the function object, where an id made each point's taker an allocation of its own.
  const auto taker = [this, number = other.GetNumber()](const CDbId& jobPoint) {
    m_pointMap[CDbId(number)] = jobPoint;
  };
  if (!m_intake.Take(point, taker)) return false;
  if (IsSet(reduction->m_currentLatitude) && IsSet(reduction->m_currentLongitude))
    m_geodeticPoints.push_back(other.GetNumber());
  if (point.isControl && m_intake.GetCounts().skipped > skipped) m_existingControlPoints.insert(other);
  ReleasePointRecords(metaData, *reduction, source);
  return true;
}

void MergedRecords::ReleasePointRecords(const CSurveyFileRecordPointMetaData& metaData,
                                        const CSurveyFileRecordPointReduction& reduction,
                                        const CSurveyFileRecord* source) {
  // Another point may name the same source, unless it is the key-in of this point.
  const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(source);
  if (keyin && keyin->m_metaData == metaData.GetId()) m_records.RemoveNode(m_records.FindNode(keyin->GetId()));
  m_records.RemoveNode(m_records.FindNode(reduction.GetId()));
  m_records.RemoveNode(m_records.FindNode(metaData.GetId()));
}

std::optional<CDbId> MergedRecords::Mapped(const std::unordered_map<CDbId, CDbId>& map, const CDbId& id) {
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

bool MergedRecords::IsMapped(const CSurveyFileRecordPolyline& polyline) const {
  return Mapped(m_pointMap, polyline.m_StartPoint) && Mapped(m_layerMap, polyline.m_Layer) &&
         std::ranges::all_of(polyline.m_segments, [this](const CSurveyFilePolylineSegment& segment) {
           return Mapped(m_pointMap, segment.m_Point).has_value();
         });
}

bool MergedRecords::Tally(LineMerge merge, const QString& name, int& merged) {
  switch (merge) {
    case LineMerge::Stored:
      ++merged;
      return true;
    case LineMerge::LeftOut:
      m_others.linesLeftOut.append(name);
      return true;
    case LineMerge::NotWritten:
      break;
  }
  return false;
}

// A line whose point or layer the merge did not take in, as one left out, or one that the job cannot build, as damage
// to the other job leaves it, is left out and named: it would otherwise end the merge with the points in the job and
// none of the lines after it.
MergedRecords::LineMerge MergedRecords::MergePolylineRecord(const CSurveyFileRecordPolyline& polyline) {
  if (!IsMapped(polyline)) return LineMerge::LeftOut;
  CSurveyFileRecordPolyline copy = AsNewRecord(polyline);
  copy.m_StartPoint = *Mapped(m_pointMap, copy.m_StartPoint);
  copy.m_Layer = *Mapped(m_layerMap, copy.m_Layer);
  for (CSurveyFilePolylineSegment& segment : copy.m_segments) segment.m_Point = *Mapped(m_pointMap, segment.m_Point);
  return StoreMergedLine(copy, [&] { return m_document.Polylines().LoadPolylineRecord(copy); });
}

MergedRecords::LineMerge MergedRecords::MergeAlignmentRecord(const CSurveyFileRecordAlignment& alignment) {
  CSurveyFileRecordAlignment copy = AsNewRecord(alignment);
  const std::optional layer = Mapped(m_layerMap, copy.m_Layer);
  if (!layer) return LineMerge::LeftOut;
  copy.m_Layer = *layer;
  if (copy.m_StartPoint) copy.m_StartPoint = Mapped(m_pointMap, copy.m_StartPoint).value_or(CDbId());
  return StoreMergedLine(copy, [&] { return m_document.Polylines().LoadAlignmentRecord(copy, true); });
}

MergedRecords::LineMerge MergedRecords::StoreMergedLine(CSurveyFileRecord& record, const std::function<bool()>& load) {
  // Written at once, as the points are, and built from what was written, as the next opening builds it: a merge whose
  // compaction at its end is stopped or fails loses no line.
  CSurveyFile& file = m_document.GetJobFile();
  if (!file.WriteRecord(record)) return LineMerge::NotWritten;
  if (load()) return LineMerge::Stored;
  std::ignore = file.PurgeRecordAt(record.GetFilePosition());  // a line this job cannot build is not left in it
  return LineMerge::LeftOut;
}

bool MergedRecords::IsRoadNameUsed(const QString& name) const {
  // Every road of the job is built from one of these records, and a record that does not build still holds its name.
  for (const CSurveyFileRecordLnxRoad* road : m_document.GetRecordIndex().FindAll<CSurveyFileRecordLnxRoad>()) {
    if (!road->IsDeleted() && road->m_Name.compare(name, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

bool MergedRecords::MergeRoadRecord(const CSurveyFileRecordLnxRoad& road) {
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

}  // namespace

void JobFileMerge::SetProgressTotal(RecordCounts counts) {
  if (m_options.mode != ImportMode::Merge) counts = {.records = counts.points, .points = counts.points};
  m_job.Progress().Total() = counts;
}

bool JobFileMerge::MergeRead(const OtherJobRecords& other, const QString& displayName) {
  const ImportMode mode = m_options.mode;
  const bool report = m_options.report;
  const auto* units = other.records.Find<CSurveyFileRecordUnits>(other.units);
  const auto* projection = other.records.Find<CSurveyFileRecordProjection>(other.projection);
  if (!units || !projection) return false;
  if (report && units->m_distanceUnit != m_job.GetUnits().distance) {
    const QString ours = GetDistanceUnitNameFor(m_job.GetUnits().distance);
    MessageBoxText(FormatResourceStringValue(kUnitsDiffer, ours, GetDistanceUnitNameFor(units->m_distanceUnit), ours));
  }
  if (!CoordinateSystemTakeover(m_job).FromJobFile(displayName, projection, mode != ImportMode::Merge,
                                                   report && m_options.offerSystem, mode == ImportMode::Reference)) {
    return false;
  }

  const bool keepsNotes = mode != ImportMode::Reference;
  CSurveyFileDelayWriteHelper writes(m_job);
  QStringList summary = other.remarks;
  bool isMerged = false;
  {
    CSurveyFileDelayCalculationHelper calculation(m_job);
    bool addedPointsAlone = false;
    isMerged = (!keepsNotes || m_job.AddNote(NoteType::Program, LoadResourceString(kMergeStartedNote))) &&
               TakeRecords(other.records, displayName, summary, addedPointsAlone);
    // Points placed as they were stored, under names that nothing in the job named yet, move nothing else: the job
    // is recalculated whole only after a merge that changed more, or stopped short.
    if (isMerged && addedPointsAlone) calculation.EndAfterNewPoints();
  }
  if (isMerged && report && keepsNotes) {
    isMerged =
        m_job.AddNote(NoteType::Program, FormatResourceStringValue(kMergedNote, GetFileNameFromPath(displayName)));
  }
  isMerged = writes.Finish() && isMerged;
  if (report && !summary.isEmpty()) {
    m_job.GetScreens().ShowResults(keepsNotes ? kImportResultsTitle : kReferenceResultsTitle, summary);
  }
  return isMerged;
}

bool JobFileMerge::Merge(const QString& path, const QString& displayName) {
  ForgetImportCancel();
  CSurveyFile other;
  if (!other.Open(path, JobFileMode::Read)) return false;

  SurveyFileDatabase records;
  m_job.Progress().Begin(displayName, ProgressModeOf(m_options.mode));
  SurveyFileReader reader(other, records,
                          [this](const ReadProgress& read) { return m_job.Progress().OnJobRead(read); });
  m_job.Progress().SetBytesTotal(other.GetSize());
  if (other.GetVersion() >= kFirstCountableVersion) {
    SetProgressTotal(reader.PreScan());
    m_job.Progress().ShowReadPhase();
  } else {
    m_job.Progress().ResetCounts();
  }
  const LoadResult loaded = reader.Load();
  m_job.Progress().End();
  if (loaded != LoadResult::Complete) return false;

  const bool isMerged = MergeRead(
      {.records = records, .units = reader.GetLastUnitsRecordId(), .projection = reader.GetLastProjectionRecordId()},
      displayName);
  records.DeleteAllRecords();
  std::ignore = other.Close();  // read only: nothing of it is lost
  if (!isMerged) return false;
  JobLifeCycle(m_job).CompactAndRecalculate();
  return true;
}

bool JobFileMerge::MergeRecords(const OtherJobRecords& other, RecordCounts counts, const QString& displayName) {
  SetProgressTotal(counts);
  return MergeRead(other, displayName);
}

bool JobFileMerge::TakeRecords(SurveyFileDatabase& records, const QString& displayName, QStringList& summary,
                               bool& addedPointsAlone) {
  MergedRecords merge(m_job, records, m_options.mode);
  m_job.Progress().Begin(displayName, ProgressModeOf(m_options.mode));
  const bool isMerged = merge.Run();
  m_job.Progress().End();
  if (isMerged) summary = merge.Describe(GetFileNameFromPath(displayName)) + summary;
  addedPointsAlone = isMerged && merge.AddedPointsAlone();
  return isMerged;
}

}  // namespace corvane
