// Keyed-in and computed points stored from their builders, and the changes to a stored point.

#include "corvane/document/job_point_store.h"

#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "corvane/document/derivation_index.h"
#include "corvane/document/job_companion.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/document/job_level_records.h"
#include "corvane/document/job_pictures.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/job_screens.h"
#include "corvane/document/position_sources.h"
#include "corvane/features/job_features.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/pictures/picture_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/polylines/poly_record_data.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "jobfile/records/level_records.h"

namespace corvane {
namespace {

using Keyin = CSurveyFileRecordKeyinPoint;
using MetaData = CSurveyFileRecordPointMetaData;
using Reduction = CSurveyFileRecordPointReduction;
using VerticalKeyin = CSurveyFileRecordVerticalKeyinPoint;

constexpr TextId kPointRenamed{4373};
constexpr TextId kNotStored{8984};

void FillKeyin(const CNewKeyinPoint& data, Keyin& keyin) {
  keyin.m_sourceType = static_cast<KeyinSourceType>(data.m_coordinateKind);
  keyin.m_classification = data.m_classification;
  if (keyin.m_classification != PointClassification::Averaged) keyin.m_residuals = {};
  if (keyin.IsGrid()) {
    keyin.SetGridPosition(data.m_location.y, data.m_location.x, data.m_location.z);
  } else {
    keyin.SetGeodeticPosition(data.m_geodeticPosition.x, data.m_geodeticPosition.y, data.m_geodeticPosition.z);
  }
}

void FillKeyin(const CNewVerticalKeyinPoint& data, VerticalKeyin& keyin) {
  keyin.m_classification = data.m_classification;
  keyin.m_Elevation = data.m_elevation;
}

bool IsSamePosition(const Keyin& a, const Keyin& b) {
  const double tolerance = a.IsGrid() ? kSameCoordinateMetres : kSameCoordinateRadians;
  return a.m_sourceType == b.m_sourceType && std::abs(a.m_sourceA - b.m_sourceA) < tolerance &&
         std::abs(a.m_sourceB - b.m_sourceB) < tolerance && std::abs(a.m_sourceC - b.m_sourceC) < kSameCoordinateMetres;
}

bool IsSameKeyin(const Keyin& a, const Keyin& b) {
  return a.m_classification == b.m_classification && IsSamePosition(a, b);
}

/// A key-in that the surveyor moves holds the position given: one that was averaged lets go of the measurements it
/// was averaged from, which the next recalculation would otherwise average again over the edit.
void KeepEditedPosition(const Keyin& before, Keyin& after) {
  if (!IsSamePosition(before, after)) after.m_residuals = {};
}

void KeepEditedPosition(const VerticalKeyin& /*before*/, VerticalKeyin& /*after*/) {}

bool IsSameKeyin(const VerticalKeyin& a, const VerticalKeyin& b) {
  return a.m_classification == b.m_classification && std::abs(a.m_Elevation - b.m_Elevation) < kSameCoordinateMetres;
}

/// A new point's records, in the index and filled in but not yet written.
template <class Source>
struct UnwrittenPoint {
  Reduction& reduction;
  MetaData& metaData;
  Source& keyin;
  std::optional<Reduction> position;  ///< None when the key-in gives no position.

  static constexpr std::size_t kRecordCount = 3;
  [[nodiscard]] std::array<CSurveyFileRecord*, kRecordCount> Records() const { return {&reduction, &metaData, &keyin}; }
};

/// Adds the records of a new point of either kind of key-in. `governs` is the reduction's field that is to name the
/// key-in.
template <class Source>
UnwrittenPoint<Source> AddKeyedPointRecords(CCorvaneDoc& document, const auto& data, CDbId Reduction::*governs) {
  const auto [reduction, metaData] = JobPointStore(document).AddPointRecords(data);
  auto& keyin = document.AddNewRecord<Source>();
  FillKeyin(data, keyin);
  keyin.m_metaData = metaData.GetId();
  reduction.*governs = keyin.GetId();
  // The point's first writing carries its position, which then needs no writing of its own.
  UnwrittenPoint<Source> point{reduction, metaData, keyin, Reduction()};
  if (document.ReduceKeyedInRecord(keyin, *point.position)) {
    document.PositionUnwrittenPoint(keyin, *point.position);
  } else {
    point.position.reset();
  }
  return point;
}

/// Files a point whose records have been written.
template <class Source>
void FileWrittenPoint(CCorvaneDoc& document, auto& data, UnwrittenPoint<Source>& point) {
  data.m_storedRecordId = point.metaData.GetId();
  JobPointStore(document).StorePointAttachments(data, point.metaData.GetId());
  // Nothing rests on a new point yet, so its own key-in is all there is to recalculate. An import, which holds
  // recalculations back, thereby still finds the points that it has stored.
  if (point.position) document.ApplyPointReduction(point.keyin, *point.position);
}

/// Stores a new point of either kind of key-in.
template <class Source>
bool StoreKeyedPoint(CCorvaneDoc& document, auto& data, CDbId Reduction::*governs) {
  CSurveyFileDelayWriteHelper writes(document);
  UnwrittenPoint<Source> point = AddKeyedPointRecords<Source>(document, data, governs);
  if (!document.WriteRecords(point.Records())) return false;
  FileWrittenPoint(document, data, point);
  return writes.Finish();
}

/// Stores a further key-in for a point, without recalculating. Gives its id, or none.
template <class Source>
CDbId StoreFurtherKeyin(CCorvaneDoc& document, const CPointRecord* point, auto& data) {
  if (!point || !point->GetMetaDataRecord()) return {};
  auto& keyin = document.AddNewRecord<Source>();
  FillKeyin(data, keyin);
  data.m_storedRecordId = keyin.m_metaData = point->GetMetaDataId();
  return document.WriteRecords({&keyin}) ? keyin.GetId() : CDbId();
}

template <class Source>
bool UpdateKeyin(CCorvaneDoc& document, const Source* keyin, auto& data) {
  if (!keyin) return false;
  data.m_storedRecordId = keyin->m_metaData;
  std::unique_ptr<Source> changed = MakeNewVersion(*keyin);
  FillKeyin(data, *changed);
  if (IsSameKeyin(*keyin, *changed)) return true;
  KeepEditedPosition(*keyin, *changed);
  if (!document.StoreRecord(std::move(changed))) return false;
  // From the point on, not from the key-in: one that overrides a measurement is younger than what rests on the point.
  document.RecalculateFrom(data.m_storedRecordId);
  return true;
}

/// Rewrites a point's reduction as `change` leaves it, unless that is as it was. A failure changes nothing.
bool ChangeReduction(CCorvaneDoc& document, const CPointRecord& point, auto change) {
  Reduction* reduction = point.GetReductionRecord();
  if (!reduction) return false;
  Reduction changed = *reduction;
  change(changed);
  if (changed.m_pointFlags == reduction->m_pointFlags && changed.m_layer == reduction->m_layer &&
      changed.m_verticalSource == reduction->m_verticalSource) {
    return true;
  }
  if (!document.GetJobFile().WriteRecord(changed)) return false;
  *reduction = changed;
  return true;
}

/// Marks the record that governs the point's elevation as deleted, and releases the point from it.
bool DropVerticalSource(CCorvaneDoc& document, CPointRecord& point) {
  CSurveyFileRecord* source = point.GetVerticalSourceRecord();
  if (source && !document.GetJobFile().DeleteRecord(*source)) return false;
  if (!ChangeReduction(document, point, [](Reduction& reduction) { reduction.m_verticalSource = {}; })) return false;
  point.SetVerticalSourceId({});
  return true;
}

/// Holds the lines through a point while it gives way to a new point of its name, which they then run through as
/// through a point that has moved. Lines that no new point takes over lose the vertex, as at any deletion.
class LinesThroughReplacedPoint {
 public:
  explicit LinesThroughReplacedPoint(CPointRecord* point) : m_point(point) {
    if (!m_point) return;
    m_standIn.CopyFrom(*m_point);
    // A line written meanwhile still names the point that it ran through.
    m_standIn.SetMetaDataId(m_point->GetMetaDataId());
    CPolyRecordData::OnPointReplaced(*m_point, m_standIn, false);
  }
  LinesThroughReplacedPoint(const LinesThroughReplacedPoint&) = delete;
  LinesThroughReplacedPoint& operator=(const LinesThroughReplacedPoint&) = delete;
  ~LinesThroughReplacedPoint() {
    if (m_point) CPolyRecordData::OnPointDeleted(m_standIn, true);
  }

  /// The point was not deleted after all: the lines run through it again.
  void GiveBack() { HandTo(m_point, false); }
  void HandTo(CPointRecord* successor, bool report = true) {
    if (!m_point || !successor) return;
    CPolyRecordData::OnPointReplaced(m_standIn, *successor, report);
    m_point = nullptr;
  }

 private:
  CPointRecord* m_point;
  CTemporaryPointRecord m_standIn;
};

/// Stores a point in place of the one that has its name, if any: the lines through that one run through the new one.
bool StoreInPlaceOfNamesake(CCorvaneDoc& document, CNewRecordData& data, auto store,
                            KnownPointUse use = KnownPointUse::Possible) {
  CPointRecord* namesake = document.GetPointDatabase().FindPointByName(data.m_name);
  const bool isReplaced = namesake && !namesake->IsTemporary();
  const CDbId replaced = isReplaced ? namesake->GetMetaDataId() : CDbId{};
  LinesThroughReplacedPoint lines(isReplaced ? namesake : nullptr);
  if (namesake && !document.DeletePoint(namesake, /*refreshLinework=*/true, use)) {
    lines.GiveBack();
    return false;
  }
  if (!store()) {
    // The point that was to give way stays, as it was, when its successor cannot be stored.
    if (namesake && document.UndeletePoint(namesake)) lines.GiveBack();
    return false;
  }
  CPointRecord* successor = document.GetPointDatabase().FindPointByName(data.m_name);
  lines.HandTo(successor);
  // The pictures of the mark stay with it, and so do the points worked out from it; the point is stored even when one
  // of those records is not.
  if (replaced && successor && !JobPictures(document).HandOverPicturesOfPoint(replaced, successor->GetMetaDataId()))
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
  if (use == KnownPointUse::Possible && replaced && successor &&
      !JobPointStore(document).HandOverDerivedRecords(replaced, successor->GetMetaDataId()))
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
  return true;
}

}  // namespace

NewPointRecords JobPointStore::AddPointRecords(const CNewRecordData& data) {
  auto& reduction = m_job.AddNewRecord<Reduction>();
  auto& metaData = m_job.AddNewRecord<MetaData>();
  reduction.m_layer = data.m_layerId;
  metaData.m_pointName = data.m_name;
  metaData.m_pointDescription = data.m_description;
  metaData.m_reduction = reduction.GetId();
  // A point comes to its layer, and what is built from the layer's points takes it in at its next use.
  m_job.TellCompanions([&data](JobCompanion& companion) { companion.LayerPointsChanged(data.m_layerId); });
  return {reduction, metaData};
}

void JobPointStore::StorePointAttachments(CNewRecordData& data, const CDbId& metaDataId, bool writePictureNotes) {
  m_job.FeatureRecords().TakeCodesOfDescription(data);
  if (!data.m_attributes.empty()) {
    m_job.FeatureRecords().StoreFeatureRecords(metaDataId, data.m_attributes);
    QStringList codes;
    for (const CFeatureCodeInfoItem& item : data.m_attributes) codes.append(item.userCode);
    m_job.Features().AddRecentCodes(codes);
  }
  // The point is in the job; a picture that did not follow it would be missed only later, in the office.
  if (!JobPictures(m_job).StorePointPictures(&data.m_pictures, data.m_name, metaDataId, writePictureNotes))
    MessageBoxByIdType(kNotStored, MessageStyle::Error);
}

bool JobPointStore::PromptForPointData(CNewCogoPoint& data) {
  if (auto* promptAll = dynamic_cast<CNewCogoPointPromptAll*>(&data))
    return m_job.GetScreens().AskForPointDetails(*promptAll, promptAll->m_promptTitle);
  return !data.m_prompts.NeedsPrompt() || m_job.GetScreens().AskForPointDetails(data, {});
}

CPointRecord* JobPointStore::StorePoint(CNewKeyinPoint& data) {
  if (auto* computed = dynamic_cast<CNewCogoPoint*>(&data)) return StorePoint(*computed);
  return data.Written(ReplacePoint(data) ? data.FindNamedPoint() : nullptr);
}

CPointRecord* JobPointStore::StorePoint(CNewCogoPoint& data) {
  return StorePoint(data, PointClassification::Construction);
}

CPointRecord* JobPointStore::StorePoint(CNewCogoPoint& data, PointClassification classification) {
  data.m_classification = classification;
  CPointRecord* point = data.Written(ReplacePoint(data) ? data.FindNamedPoint() : nullptr);
  if (point && !IsGnssCompanionName(data.m_name)) {
    m_job.NextNames().currentPoint = data.m_name;
    // The screens that count from the job's own name go on from a computed point too; a base is not one.
    if (classification != PointClassification::FromBase) m_job.m_lastPointName = data.m_name;
  }
  return point;
}

CPointRecord* JobPointStore::StorePoint(CNewVerticalKeyinPoint& data) {
  return data.Written(ReplaceVerticalPoint(data) ? data.FindNamedPoint() : nullptr);
}

bool JobPointStore::StorePoint(CNewPointInDirection& data) {
  const auto store = [&] { return JobPointStore(m_job).StorePointInDirection(data); };
  if (!data.m_storePoint) return store();
  // A point cannot take the place of the one that it is computed from.
  if (data.FindNamedPoint() == data.m_sourcePoint) return data.Written(false);
  return m_job.StoreOverNamesake(data, store) != nullptr;
}

CPointRecord* JobPointStore::ResolveExistingPoint(CPointRecord& point, CNewKeyinPoint& data, bool propertiesChanged,
                                                  bool positionChanged) {
  if (propertiesChanged && !ChangePointProperties(point, data)) return data.Written(nullptr);
  if (!positionChanged) return data.Written(&point);
  const bool stored = point.IsKeyedIn() ? UpdateKeyinPoint(point, data) : AddKeyinSource(point, data);
  return data.Written(stored ? &point : nullptr);
}

CPointRecord* JobPointStore::ResolveExistingPoint(CPointRecord& point, CNewVerticalKeyinPoint& data,
                                                  bool propertiesChanged, bool elevationChanged) {
  if (propertiesChanged && !ChangePointProperties(point, data)) return data.Written(nullptr);
  if (!elevationChanged) return data.Written(&point);
  const bool stored =
      point.IsFromVerticalKeyin() ? UpdateVerticalKeyinPoint(point, data) : AddVerticalKeyinSource(point, data);
  return data.Written(stored ? &point : nullptr);
}

bool JobPointStore::StoreKeyinPoint(CNewKeyinPoint& data) {
  if (!StoreKeyedPoint<Keyin>(m_job, data, &Reduction::m_horizontalSource)) return false;
  m_job.FeatureRecords().ApplyFeatureCodesToLinework(data.m_attributes, data.m_name);
  return true;
}

bool JobPointStore::StoreNewKeyinPoints(std::span<CNewKeyinPoint> points) {
  CSurveyFileDelayWriteHelper writes(m_job);
  std::vector<UnwrittenPoint<Keyin>> unwritten;
  std::vector<CSurveyFileRecord*> records;
  unwritten.reserve(points.size());
  records.reserve(points.size() * UnwrittenPoint<Keyin>::kRecordCount);
  for (const CNewKeyinPoint& data : points) {
    std::ranges::copy(
        unwritten.emplace_back(AddKeyedPointRecords<Keyin>(m_job, data, &Reduction::m_horizontalSource)).Records(),
        std::back_inserter(records));
  }
  if (!m_job.WriteRecords(records)) return false;
  for (std::size_t index = 0; index < points.size(); ++index) {
    FileWrittenPoint(m_job, points[index], unwritten[index]);
    m_job.FeatureRecords().ApplyFeatureCodesToLinework(points[index].m_attributes, points[index].m_name);
  }
  return writes.Finish();
}

bool JobPointStore::StoreVerticalKeyinPoint(CNewVerticalKeyinPoint& data) {
  return StoreKeyedPoint<VerticalKeyin>(m_job, data, &Reduction::m_verticalSource);
}

bool JobPointStore::ReplacePoint(CNewKeyinPoint& data) {
  return StoreInPlaceOfNamesake(m_job, data, [&] { return StoreKeyinPoint(data); });
}

bool JobPointStore::ReplacePoint(CNewKeyinPoint& data, KnownPointUse use) {
  return StoreInPlaceOfNamesake(
      m_job, data, [&] { return StoreKeyinPoint(data); }, use);
}

bool JobPointStore::ReplaceVerticalPoint(CNewVerticalKeyinPoint& data) {
  return StoreInPlaceOfNamesake(m_job, data, [&] { return StoreVerticalKeyinPoint(data); });
}

bool JobPointStore::StoreUnpositionedPoint(CNewRecordData& data, const CDbId& source) {
  CSurveyFileDelayWriteHelper writes(m_job);
  const auto [reduction, metaData] = AddPointRecords(data);
  reduction.m_horizontalSource = source;
  if (!m_job.WriteRecords({&reduction, &metaData})) return false;
  data.m_storedRecordId = metaData.GetId();
  StorePointAttachments(data, metaData.GetId());
  return writes.Finish();
}

bool JobPointStore::CopyReferencePointToJob(const CPointRecord* point) {
  if (!point || !point->IsExternalReference()) return false;
  const bool isGeodetic = point->IsPositionGeodetic();
  CNewKeyinPoint copy(m_job, point->GetName(), point->GetDescription(),
                      isGeodetic ? point->GetGeodeticPosition() : point->GetGridLocation(),
                      isGeodetic ? CoordinateKind::Geodetic : CoordinateKind::Grid);
  copy.m_classification = PointClassification::Control;

  CPointRecord* namesake = m_job.GetPointDatabase().FindPointByName(copy.m_name);
  // A temporary point, the reference point itself among them, gives way to a stored one as it is filed.
  if (!namesake || namesake->IsTemporary()) return StoreKeyinPoint(copy);
  // The job's own point gives way only once the copy is stored: a job that cannot take the copy keeps its point.
  if (!m_job.GetPointDatabase().UnindexPoint(*namesake)) return false;
  if (!StoreKeyinPoint(copy)) {
    m_job.GetPointDatabase().IndexPoint(*namesake);
    return false;
  }
  if (m_job.DeletePoint(namesake)) return true;
  // Both points stand in the file, where the job's point, the older, keeps the name when the job is opened again; so
  // it does now.
  if (CPointRecord* stored = m_job.GetPointDatabase().FindPointByName(copy.m_name);
      stored && !m_job.DeletePoint(stored))
    // Only out of memory: the point given back is dropped, and so destroyed; its records stay in the file.
    std::ignore = m_job.GetPointDatabase().RemovePoint(*stored);
  m_job.GetPointDatabase().IndexPoint(*namesake);
  return false;
}

CDbId JobPointStore::StoreGridKeyinForPoint(CNewKeyinPoint& data, bool dropVerticalSource) {
  data.m_coordinateKind = CoordinateKind::Grid;
  data.m_classification = PointClassification::NetworkAdjusted;
  CPointRecord* point = data.FindNamedPoint();
  const CDbId keyin = StoreFurtherKeyin<Keyin>(m_job, point, data);
  return keyin && (!dropVerticalSource || DropVerticalSource(m_job, *point)) ? keyin : CDbId();
}

CDbId JobPointStore::StoreElevationKeyinForPoint(CNewVerticalKeyinPoint& data) {
  data.m_classification = PointClassification::NetworkAdjusted;
  return StoreFurtherKeyin<VerticalKeyin>(m_job, data.FindNamedPoint(), data);
}

bool JobPointStore::AddKeyinSource(const CPointRecord& point, CNewKeyinPoint& data) {
  if (point.IsKeyedIn() || !StoreFurtherKeyin<Keyin>(m_job, &point, data)) return false;
  m_job.RecalculateFrom(point.GetMetaDataId());
  return true;
}

bool JobPointStore::AddVerticalKeyinSource(const CPointRecord& point, CNewVerticalKeyinPoint& data) {
  const CSurveyFileRecord* former = point.GetVerticalSourceRecord();
  const CDbId formerId = former ? former->GetId() : CDbId();
  if (point.IsFromVerticalKeyin() || !StoreFurtherKeyin<VerticalKeyin>(m_job, &point, data)) return false;
  if (former && RecordCast<CSurveyFileRecordLevelingReduced>(former))
    // The key-in now governs the elevation: a loop that could not be deleted is left over, unused.
    std::ignore = JobLevelRecords(m_job).DeleteLevelLoopOfReduced(formerId, true);
  m_job.RecalculateFrom(point.GetMetaDataId());
  return true;
}

bool JobPointStore::UpdateKeyinPoint(const CPointRecord& point, CNewKeyinPoint& data) {
  return UpdateKeyin(m_job, RecordCast<Keyin>(point.GetHorizontalSourceRecord()), data);
}

bool JobPointStore::UpdateVerticalKeyinPoint(const CPointRecord& point, CNewVerticalKeyinPoint& data) {
  return UpdateKeyin(m_job, RecordCast<VerticalKeyin>(point.GetVerticalSourceRecord()), data);
}

bool JobPointStore::RemovePointVerticalSource(const CDbId& metaDataId, bool recalculate) {
  CPointRecord* point = m_job.GetPointDatabase().FindPointById(metaDataId);
  if (!point || !point->GetVerticalSourceRecord()) return false;
  if (const CSurveyFileRecord* source = point->GetVerticalSourceRecord();
      RecordCast<CSurveyFileRecordLevelingReduced>(source) &&
      !JobLevelRecords(m_job).DeleteLevelLoopOfReduced(source->GetId(), true)) {
    return false;
  }
  if (!DropVerticalSource(m_job, *point)) return false;
  if (recalculate) m_job.RecalculateFrom(metaDataId);
  return true;
}

bool JobPointStore::ChangePointProperties(CPointRecord& point, const CNewRecordData& data) {
  CSurveyFileDelayWriteHelper writes(m_job);
  if (!point.GetMetaDataRecord() || !SetPointLayer(point, data.m_layerId)) return false;
  const QString oldName = point.GetName();
  const bool isRenamed = data.m_name != oldName;
  if (!isRenamed && data.m_description == point.GetDescription()) return writes.Finish();

  std::unique_ptr<MetaData> changed = MakeNewVersion(*point.GetMetaDataRecord());
  changed->m_pointName = data.m_name;
  changed->m_pointDescription = data.m_description;
  if (!isRenamed) return m_job.StoreRecord(std::move(changed)) && writes.Finish();

  // The new name is written before its namesake goes, so that a job that cannot take it loses no point.
  CPointRecord* namesake = m_job.GetPointDatabase().FindPointByName(data.m_name);
  if (namesake == &point) namesake = nullptr;
  if (namesake && (!namesake->GetMetaDataRecord() || namesake->IsTemporary())) return false;
  std::unique_ptr<MetaData> original = MakeNewVersion(*point.GetMetaDataRecord());
  if (!m_job.StoreRecord(std::move(changed))) return false;
  if (namesake && !m_job.DeletePoint(namesake)) {
    std::ignore = m_job.StoreRecord(std::move(original));  // a rollback: the caller reports the failed rename
    return false;
  }
  if (m_job.GetPointDatabase().UnindexPoint(point)) m_job.GetPointDatabase().IndexPoint(point);
  m_job.GetPictureDatabase().RenamePoint(oldName, data.m_name);
  // A history note; the point is renamed by its own records.
  std::ignore = m_job.AddNote(NoteType::Program, FormatResourceStringValue(kPointRenamed, oldName, data.m_name),
                              point.GetMetaDataId());
  return writes.Finish();
}

bool JobPointStore::SetPointLayer(const CPointRecord& point, const CDbId& layerId) {
  const CDbId oldLayer = point.GetLayerId();
  if (!ChangeReduction(m_job, point, [&layerId](Reduction& reduction) { reduction.m_layer = layerId; })) return false;
  m_job.TellCompanions([&](JobCompanion& companion) {
    companion.LayerPointsChanged(oldLayer);
    companion.LayerPointsChanged(layerId);
  });
  return true;
}

bool JobPointStore::SetPointStakeMarks(CPointRecord& point, bool isDesignPoint, bool isStaked) {
  if (auto* reference = dynamic_cast<CExtRefPointRecord*>(&point)) {
    reference->SetStakeMarks(isDesignPoint, isStaked);
    return true;
  }
  return ChangeReduction(m_job, point, [=](Reduction& reduction) {
    reduction.m_pointFlags.setFlag(PointFlag::Design, isDesignPoint).setFlag(PointFlag::Staked, isStaked);
  });
}

bool JobPointStore::SetPointFlag2(const QString& pointName, bool on) {
  const CPointRecord* point = m_job.GetPointDatabase().FindPointByName(pointName);
  return point && ChangeReduction(m_job, *point, [on](Reduction& reduction) {
           reduction.m_pointFlags.setFlag(PointFlag::GnssMark, on);
         });
}

bool JobPointStore::HandOverDerivedRecords(const CDbId& replaced, const CDbId& successor) {
  CCorvaneDoc& document = m_job;
  CSurveyFileDelayWriteHelper writes(document);
  bool isHandedOver = false;
  // False when the record could not be written.
  const auto handOver = [&](CSurveyFileRecord& record, std::vector<CDbId*> fields) {
    std::erase_if(fields, [&](const CDbId* field) { return *field != replaced; });
    if (record.IsDeleted() || fields.empty()) return true;
    for (CDbId* field : fields) *field = successor;
    if (!document.GetJobFile().WriteRecord(record)) {
      for (CDbId* field : fields) *field = replaced;
      return false;
    }
    isHandedOver = true;
    return true;
  };
  const SurveyFileDatabase& index = document.GetRecordIndex();
  for (CSurveyFileRecord& record : index.From(RecordPosition(), MayNameKnownPoints)) {
    if (!handOver(record, GetKnownPointFields(record))) return false;
  }
  // A level loop reads the known elevation of the benchmarks that it opens and closes on, which are keyed in: a
  // measured successor leaves the loops on the point they were levelled from.
  const CPointRecord* heir = document.GetPointDatabase().FindPointById(successor);
  if (heir && heir->IsKeyedElevationPoint()) {
    for (CSurveyFileRecord& record :
         index.From<CSurveyFileRecordLeveling_LL_LevelOpenLoop, CSurveyFileRecordLeveling_LC_LevelCloseLoop,
                    CSurveyFileRecordLevelingReduced>(RecordPosition())) {
      if (!handOver(record, GetControlBenchmarkFields(record))) return false;
    }
  }
  if (!isHandedOver) return writes.Finish();
  document.GetDerivationIndex().Invalidate();
  document.Recalculate(document.GetRecordIndex().GetFirstPosition());
  return writes.Finish();
}

CDbId JobPointStore::StoreAdjustment(AdjustmentType type, const DbIdList& adjusted, const DbIdList& replaced) {
  CSurveyFileDelayWriteHelper writes(m_job);
  auto& adjustment = m_job.AddNewRecord<CSurveyFileRecordAdjustments>();
  adjustment.m_AdjustType = type;
  adjustment.m_AdjustedSet = adjusted;
  std::ranges::copy_if(replaced, std::back_inserter(adjustment.m_ReplacedSet), std::not_fn(&CDbId::IsNone));
  if (!m_job.WriteRecords({&adjustment})) return {};

  for (const CDbId& id : adjustment.m_ReplacedSet) {
    CSurveyFileRecord* record = m_job.FindRecord(id);
    if (record && !m_job.GetJobFile().DeleteRecord(*record)) return {};
  }
  return writes.Finish() ? adjustment.GetId() : CDbId();
}

}  // namespace corvane
