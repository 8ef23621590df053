#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "corvane/coordsys/calibration/readjust_transformer.h"
#include "corvane/coordsys/records/record_wrapper.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_screens.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

using Point = CGeoCalcConvertPoint;

constexpr TextId kChangedFromTo{6541};
constexpr TextId kPlacesUnchanged{6542};
constexpr TextId kPointNotReexpressed{6543};
constexpr TextId kPointReexpressed{6544};
constexpr TextId kPointKeptUnderNewSystem{6545};
constexpr TextId kDirectionKept{7052};
constexpr TextId kDirectionTurnedAndScaled{7053};
constexpr TextId kShowFailures{5439};
constexpr TextId kFailuresTitle{6540};

/// How far the line between two readjusted points turned on the grid, counter-clockwise; none unless both were
/// readjusted horizontally.
std::optional<double> ChordTurn(const Point& start, const Point& end) {
  const double values[] = {start.GetNewEast(), start.GetNewNorth(), end.GetNewEast(), end.GetNewNorth()};
  if (!std::ranges::all_of(values, [](double value) { return IsSet(value); })) return std::nullopt;
  const double oldEast = end.m_dEast - start.m_dEast;
  const double oldNorth = end.m_dNorth - start.m_dNorth;
  const double newEast = values[2] - values[0];
  const double newNorth = values[3] - values[1];
  return std::atan2(oldEast * newNorth - oldNorth * newEast, oldEast * newEast + oldNorth * newNorth);
}

/// How a point of the job took part.
struct Item {
  Point* point = nullptr;
  /// None for a reference point of a linked file.
  CDbId record;
  /// For a point in a direction, the computed point at the line's far end, whose factors the line's scale takes too.
  const Point* farEnd = nullptr;
};

/// The five flags that the rules read of a job point. The current layer is the control layer.
ReadjustFlags FlagsOf(const CPointRecord* point) {
  ReadjustFlags flags;
  if (!point) return flags;
  flags.setFlag(ReadjustFlag::OnCurrentLayer, point->IsOnControlLayer());
  flags.setFlag(ReadjustFlag::Calibration, point->IsCalibrationPoint());
  flags.setFlag(ReadjustFlag::CalibrationHorizontal, point->IsCalibrationHorizontal());
  flags.setFlag(ReadjustFlag::CalibrationVertical, point->IsCalibrationVertical());
  return flags;
}

/// Whether the new system keeps the zone, the ground mode and the kind of calibration of the old one.
bool KeepsProjection(const CMorwickProjectionRecord& current, const CMorwickProjectionRecord& next) {
  return current.HasRecord() && next.HasRecord() && next.HasSameZoneAndGroundMode(current) &&
         next.HasHorizontalAdjustment() == current.HasHorizontalAdjustment();
}

}  // namespace

/// Collects the positions that follow a change of coordinate system, readjusts them and gives the rewritten records,
/// with their notes, to one batch that the job takes whole or not at all.
class JobReprojection {
 public:
  JobReprojection(CCorvaneDoc& document, const CMorwickProjectionRecord& current, const CMorwickProjectionRecord& next,
                  RecordBatch& batch)
      : m_document(document), m_current(current), m_next(next), m_batch(batch) {}

  [[nodiscard]] bool Prepare();
  void CollectRecords();
  void CollectReferencePoints();
  [[nodiscard]] bool Readjust();
  [[nodiscard]] QString Summary() const;
  void AddResults();
  /// Once the job has taken the batch: the reference points of linked files, which live in memory alone, follow.
  void MoveReferencePoints() const;
  void OfferFailures() const;

 private:
  Item& AddItem(std::unique_ptr<Point> point, const QString& name, const CDbId& record);
  void CollectKeyin(const CSurveyFileRecordKeyinPoint& keyin);
  void CollectPointInDirection(const CSurveyFileRecordPointInDirection& computed);
  void NoteFailure(const Item& item);
  void AddKeyin(const CSurveyFileRecordKeyinPoint& keyin, const Point& point);
  void AddPointInDirection(const CSurveyFileRecordPointInDirection& computed, const Item& item);
  void AddNote(TextId text, const Point& point, const CDbId& record);
  [[nodiscard]] QString NoteText(TextId text, const Point& point) const;

  CCorvaneDoc& m_document;
  const CMorwickProjectionRecord& m_current;
  const CMorwickProjectionRecord& m_next;
  RecordBatch& m_batch;
  CProjectionReadjustTransformer m_readjust;
  std::vector<Item> m_items;
  /// Key-in records that pass through unchanged; rewritten with the others.
  std::vector<const CSurveyFileRecordKeyinPoint*> m_unchanged;
  std::vector<const Point*> m_movedReferences;
  QStringList m_failures;
  bool m_sameProjection = false;
};

bool JobReprojection::Prepare() {
  if (!m_readjust.Setup(m_current, m_next)) return false;
  m_readjust.SetComputeFactors(true);
  m_sameProjection = KeepsProjection(m_current, m_next);
  return true;
}

Item& JobReprojection::AddItem(std::unique_ptr<Point> point, const QString& name, const CDbId& record) {
  point->m_strName = name;
  Point& added = m_readjust.AddPoint(std::move(point));
  return m_items.emplace_back(Item{&added, record});
}

void JobReprojection::CollectKeyin(const CSurveyFileRecordKeyinPoint& keyin) {
  const auto* metadata = m_document.FindRecord<CSurveyFileRecordPointMetaData>(keyin.m_metaData);
  if (!metadata || metadata->IsDeleted()) return;
  const CPointRecord* point = m_document.GetPointDatabase().FindPointByName(metadata->m_pointName);
  const ReadjustFlags flags = FlagsOf(point);
  switch (keyin.m_sourceType) {
    case KeyinSourceType::Grid:
      AddItem(std::make_unique<Point>(keyin.GetId(), keyin.m_sourceB, keyin.m_sourceA, keyin.m_sourceC, Point::kGrid,
                                      Point::kGrid, flags),
              metadata->m_pointName, keyin.GetId());
      break;
    case KeyinSourceType::LocalGeodetic:
      // A change of the ground scale alone leaves a place on the earth where it is.
      if (m_readjust.IsGroundScaleOnly()) {
        m_unchanged.push_back(&keyin);
        break;
      }
      AddItem(std::make_unique<Point>(keyin.GetId(), keyin.m_sourceA, keyin.m_sourceB, keyin.m_sourceC,
                                      Point::kLocalGeodetic, Point::kLocalGeodetic, flags),
              metadata->m_pointName, keyin.GetId());
      break;
    default:
      // WGS 1984 positions mean the same in every coordinate system.
      break;
  }
}

void JobReprojection::CollectPointInDirection(const CSurveyFileRecordPointInDirection& computed) {
  const CPointDatabase& points = m_document.GetPointDatabase();
  const CPointRecord* point = points.FindPointById(computed.m_PointMetaData);
  const CPointRecord* source = points.FindPointById(computed.m_Source);
  if (!point || !source) return;
  const CLocation from = source->GetGridLocation();
  Item& item = AddItem(
      std::make_unique<Point>(computed.GetId(), from.x, from.y, from.z, Point::kGrid, Point::kGrid, FlagsOf(point)),
      point->GetName(), computed.GetId());
  // The far end goes with the second list, which is readjusted the same way but whose results nothing writes.
  const CLocation to = point->GetGridLocation();
  if (!IsSet(to.x) || !IsSet(to.y)) return;
  auto farEnd = std::make_unique<Point>(CDbId{}, to.x, to.y, to.z, Point::kGrid, Point::kGrid, FlagsOf(point));
  farEnd->m_strName = point->GetName();
  item.farEnd = m_readjust.GetMorePoints().emplace_back(std::move(farEnd)).get();
}

void JobReprojection::CollectRecords() {
  for (const CSurveyFileRecord& record : m_document.GetRecordIndex()) {
    if (record.IsDeleted()) continue;
    if (const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(&record)) {
      CollectKeyin(*keyin);
    } else if (const auto* computed = RecordCast<CSurveyFileRecordPointInDirection>(&record)) {
      CollectPointInDirection(*computed);
    }
  }
}

void JobReprojection::CollectReferencePoints() {
  for (const CPointRecord* point : m_document.GetPointDatabase().Points()) {
    if (!point->IsExternalReference() || point->GetReductionRecord()) continue;
    if (point->HasElevation() && !point->HasHorizontal()) continue;
    const CLocation location = point->GetGridLocation();
    AddItem(std::make_unique<Point>(CDbId{}, location.x, location.y, location.z, Point::kGrid, Point::kGrid,
                                    ReadjustFlags{}),
            point->GetName(), CDbId{});
  }
}

bool JobReprojection::Readjust() {
  for (const CSurveyFileRecordKeyinPoint* keyin : m_unchanged) m_batch.push_back(keyin->Clone());
  if (!m_readjust.Evaluate(ReadjustEvaluation::Standard)) return false;
  // Only a readjust that cannot start fails the change.
  if (m_readjust.IsNotEvaluated()) return false;
  // A point that fails is noted under its record and offered to the surveyor once the change is stored.
  (void)m_readjust.ReadjustPoints();
  return true;
}

QString JobReprojection::Summary() const {
  return FormatResourceStringValue(m_readjust.IsUnchanged() ? kPlacesUnchanged : kChangedFromTo, m_current.GetName(),
                                   m_next.GetName());
}

QString JobReprojection::NoteText(TextId text, const Point& point) const {
  return FormatResourceStringValue(text, m_current.GetName(), m_next.GetName(), point.m_strName,
                                   point.GetMessagesText());
}

void JobReprojection::AddNote(TextId text, const Point& point, const CDbId& record) {
  m_batch.push_back(std::make_unique<CSurveyFileRecordNote>(NoteType::Program, record, NoteText(text, point)));
}

void JobReprojection::NoteFailure(const Item& item) {
  const Point& point = *item.point;
  if (!item.record.IsNone()) AddNote(kPointNotReexpressed, point, item.record);
  m_failures.append(point.m_strName + ": " + point.GetMessagesText());
}

void JobReprojection::MoveReferencePoints() const {
  for (const Point* point : m_movedReferences) {
    auto* reference =
        dynamic_cast<CTemporaryPointRecord*>(m_document.GetPointDatabase().FindPointByName(point->m_strName));
    if (!reference || !reference->IsExternalReference()) continue;
    CLocation location = reference->GetGridLocation();
    if (point->HorizontalChanged()) {
      location.x = point->GetNewEast();
      location.y = point->GetNewNorth();
    }
    if (point->VerticalChanged()) location.z = point->GetNewElevation();
    reference->SetLocation(location);
  }
}

void JobReprojection::AddKeyin(const CSurveyFileRecordKeyinPoint& keyin, const Point& point) {
  auto copy = std::make_unique<CSurveyFileRecordKeyinPoint>(keyin);
  if (point.Changed()) {
    if (keyin.m_sourceType == KeyinSourceType::Grid) {
      if (point.HorizontalChanged()) {
        copy->m_sourceA = point.GetGridNorthAfterChange();
        copy->m_sourceB = point.GetGridEastAfterChange();
      }
      if (point.VerticalChanged()) copy->m_sourceC = point.GetGridElevationAfterChange();
    } else {
      copy->m_sourceA = point.GetResultX();
      copy->m_sourceB = point.GetResultY();
      copy->m_sourceC = point.GetResultZ();
    }
    AddNote(kPointReexpressed, point, keyin.GetId());
  } else if (!m_sameProjection) {
    AddNote(kPointKeptUnderNewSystem, point, keyin.GetId());
  }
  m_batch.push_back(std::move(copy));
}

void JobReprojection::AddPointInDirection(const CSurveyFileRecordPointInDirection& computed, const Item& item) {
  if (m_sameProjection) return;
  const Point& point = *item.point;
  auto copy = std::make_unique<CSurveyFileRecordPointInDirection>(computed);
  double ratio = 1;
  double rotation = 0;
  TextId note = kDirectionKept;
  if (point.GetScaleAndRotationChange(ratio, rotation) && IsSet(copy->m_Hd) && IsSet(copy->m_Azimuth)) {
    // The scale changes along a long line, so it takes the mean of both ends where the far end could be readjusted;
    // and the line turns with the grid at its start and with the change of its curve against the chord, which the
    // two ends give.
    if (item.farEnd && !item.farEnd->m_bError) {
      if (double lineRatio = 1; Point::GetMeanScaleRatio(point, *item.farEnd, lineRatio)) ratio = lineRatio;
      if (const std::optional<double> turn = ChordTurn(point, *item.farEnd)) rotation = *turn;
    }
    // The grid distance follows the scale, and the grid azimuth the turn of the grid, so that the line keeps its length
    // and direction on the ground.
    copy->m_Hd *= ratio;
    copy->m_Azimuth += rotation;
    note = kDirectionTurnedAndScaled;
  }
  AddNote(note, point, computed.GetId());
  m_batch.push_back(std::move(copy));
}

void JobReprojection::AddResults() {
  for (const Item& item : m_items) {
    const Point& point = *item.point;
    if (point.m_bError) {
      NoteFailure(item);
      continue;
    }
    if (item.record.IsNone()) {
      if (point.Changed()) m_movedReferences.push_back(&point);
    } else if (const auto* keyin = m_document.FindRecord<CSurveyFileRecordKeyinPoint>(item.record)) {
      AddKeyin(*keyin, point);
    } else if (const auto* computed = m_document.FindRecord<CSurveyFileRecordPointInDirection>(item.record)) {
      AddPointInDirection(*computed, item);
    }
  }
}

void JobReprojection::OfferFailures() const {
  if (m_failures.isEmpty()) return;
  const QString text = FormatResourceStringValue(kChangedFromTo, m_current.GetName(), m_next.GetName());
  if (MessageBoxTextWithLabels(text, MessageStyle::YesNo | MessageStyle::Error, LoadResourceString(kShowFailures),
                               {}) == DialogResult::Yes) {
    m_document.GetScreens().ShowResults(kFailuresTitle, m_failures);
  }
}

void JobCoordinateSystem::RewriteUnchangedGridKeyins(RecordBatch& batch) const {
  for (const CSurveyFileRecordKeyinPoint* keyin : m_job.GetRecordIndex().FindAll<CSurveyFileRecordKeyinPoint>()) {
    const auto* metadata = m_job.FindRecord<CSurveyFileRecordPointMetaData>(keyin->m_metaData);
    if (!keyin->IsDeleted() && metadata && keyin->IsGrid()) batch.push_back(keyin->Clone());
  }
}

void JobCoordinateSystem::MarkAutonomousBasesOfChangedSite(const CMorwickProjectionRecord& current,
                                                           const CMorwickProjectionRecord& next,
                                                           RecordBatch& batch) const {
  if (!next.IsComplete() || !next.DiffersOnlyInAdjustment(current)) return;
  for (const CSurveyFileRecordGpsBase* base : m_job.GetRecordIndex().FindAll<CSurveyFileRecordGpsBase>()) {
    const CPointRecord* point = m_job.GetPointDatabase().FindPointById(base->m_BasePoint);
    const auto* source = point ? RecordCast<GnssObservationRecord>(point->GetHorizontalSourceRecord()) : nullptr;
    if (!source || source->m_SurveyMethod != GnssSurveyMethod::Autonomous) continue;
    std::unique_ptr<CSurveyFileRecord> copy = source->Clone();
    static_cast<GnssObservationRecord&>(*copy).m_SurveyMethod = GnssSurveyMethod::AutonomousBase;
    batch.push_back(std::move(copy));
  }
}

bool JobCoordinateSystem::ReprojectJob(const CMorwickProjectionRecord& current, bool hadUsableProjection,
                                       const CMorwickProjectionRecord& next, QStringList& notes,
                                       const std::function<bool(RecordBatch&)>& addChange) {
  RecordBatch batch;
  // Without a system before, or after, there is nothing to carry a position from or into.
  if (!hadUsableProjection || !next.HasRecord()) {
    if (!hadUsableProjection) RewriteUnchangedGridKeyins(batch);
    MarkAutonomousBasesOfChangedSite(current, next, batch);
    return addChange(batch) && m_job.StoreRecords(std::move(batch));
  }
  JobReprojection reprojection(m_job, current, next, batch);
  if (!reprojection.Prepare()) return false;
  reprojection.CollectRecords();
  reprojection.CollectReferencePoints();
  if (!reprojection.Readjust()) return false;
  notes.append(reprojection.Summary());
  reprojection.AddResults();
  MarkAutonomousBasesOfChangedSite(current, next, batch);
  if (!addChange(batch) || !m_job.StoreRecords(std::move(batch))) return false;
  reprojection.MoveReferencePoints();
  reprojection.OfferFailures();
  return true;
}

}  // namespace corvane
