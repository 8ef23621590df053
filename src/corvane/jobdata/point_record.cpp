/*
 * Answers questions about a point by looking up the job's records at the moment of the call. Most
 * answers follow one path: the metadata id leads to the metadata record, and its m_reduction leads
 * to the reduction record with position, layer and flags. Where a step finds nothing, these
 * methods give an empty, unset or false answer. Calibration pairs and pictures are found by the
 * point's name instead, and feature codes through links to its metadata id. Only the two source
 * ids are copied into the point, when it is constructed.
 */
#include "corvane/jobdata/point_record.h"

#include "corvane/core/plan_extents.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/pictures/picture_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/quick_access_map.h"
#include "jobfile/records/gnss_records.h"
#include "jobfile/records/point_records.h"

namespace corvane {
namespace {

/// A point that belongs to no document has no records.
template <class Record>
Record* FindRecordOf(const CPointRecord& point, const CDbId& id) {
  const CJobFileDoc* document = point.GetOwnerDocument();
  return document ? document->FindRecord<Record>(id) : nullptr;
}

// False means either that the flag is not set or that the point has no reduction record.
bool HasPointFlag(const CPointRecord& point, PointFlag flag) {
  const auto* reduction = point.GetReductionRecord();
  return reduction && reduction->m_pointFlags.testFlag(flag);
}

// The search goes by the point's name, not by its id. A deleted pair counts as none, so callers
// may take a non-null result as a live pair.
const CSurveyFileRecordGpsControl* FindCalibrationPair(const CPointRecord& point) {
  const CJobFileDoc* document = point.GetOwnerDocument();
  if (!document) return nullptr;
  const auto* pair =
      document->FindRecord<CSurveyFileRecordGpsControl>(document->FindCalibrationControl(point.GetName()));
  return pair && !pair->IsDeleted() ? pair : nullptr;
}

bool HasControlFlag(const CPointRecord& point, GpsControlFlag flag) {
  const auto* pair = FindCalibrationPair(point);
  return pair && pair->m_ControlFlags.testFlag(flag);
}

}  // namespace

CPointRecord::CPointRecord(CJobFileDoc& document, CDbId metaDataId)
    : m_header{RecordKind::Point, 0, &document}, m_metaDataId(metaDataId) {
  // The lookup needs the owner document and the metadata id, which the initialisers have set by
  // now. The source ids are copies: a later change of sources in the reduction record reaches them
  // only when they are set again.
  if (const auto* reduction = GetReductionRecord()) {
    m_horizontalSourceId = reduction->m_horizontalSource;
    m_verticalSourceId = reduction->m_verticalSource;
  }
}

// Only the metadata record is required. A valid point can still lack a reduction record, and with
// it a position and a layer, and the deletion mark is not looked at here.
bool CPointRecord::IsValid() const {
  return GetMetaDataRecord() != nullptr;
}

void CPointRecord::AddToExtents(PlanExtents& extents) const {
  ExtendExtentsByLocation(extents, GetGridLocation());
}

bool CPointRecord::IsInsideRect(double left, double top, double right, double bottom, bool /*flag*/) const {
  // The location is fetched once and tested for a position first, so a point without coordinates
  // lies outside every rectangle.
  const CLocation location = GetGridLocation();
  return location.HasPosition() && location.IsInsideRect(left, top, right, bottom);
}

CDbId CPointRecord::GetLayerId() const {
  const auto* reduction = GetReductionRecord();
  return reduction ? reduction->m_layer : CDbId();
}

QString CPointRecord::GetName() const {
  const auto* metaData = GetMetaDataRecord();
  return metaData ? metaData->m_pointName : QString();
}

QString CPointRecord::GetDescription() const {
  const auto* metaData = GetMetaDataRecord();
  return metaData ? metaData->m_pointDescription : QString();
}

// Built anew on each call, after two record lookups. Code that needs several coordinates does
// better to keep the location than to call GetEasting, GetNorthing and GetElevation in turn.
CLocation CPointRecord::GetGridLocation() const {
  return CLocation(GetReductionRecord());
}

CLocation CPointRecord::GetGeodeticPosition() const {
  CLocation position;
  position.SetGeodeticFromPointData(GetReductionRecord());
  return position;
}

bool CPointRecord::IsPositionGeodetic() const {
  return HasPointFlag(*this, PointFlag::GeodeticSource);
}

bool CPointRecord::IsDesignPoint() const {
  return HasPointFlag(*this, PointFlag::Design);
}

bool CPointRecord::IsStaked() const {
  return HasPointFlag(*this, PointFlag::Staked);
}

// A point whose metadata record cannot be found is not reported as deleted; IsValid tells that
// case apart.
bool CPointRecord::IsDeleted() const {
  const auto* metaData = GetMetaDataRecord();
  return metaData && metaData->IsDeleted();
}

bool CPointRecord::IsOnControlLayer() const {
  const CJobFileDoc* document = GetOwnerDocument();
  const CDbId layer = GetLayerId();
  // The test of the layer itself keeps a point without a layer from matching a document whose
  // control layer id is empty too.
  return document && layer && layer == document->GetLayerDatabase().GetControlLayerId();
}

bool CPointRecord::IsAt(const CLocation& geodeticPosition, double tolerance) const {
  return GetGeodeticPosition().IsWithinTolerance(geodeticPosition, tolerance);
}

void CPointRecord::SetMetaDataId(CDbId id) {
  if (id == m_metaDataId) return;
  CJobFileDoc* document = GetOwnerDocument();
  // The point must leave the index while it still carries the old id. The result records whether
  // it was indexed at all, so that a point outside the index is not added to it below.
  const bool wasIndexed = document && document->GetPointDatabase().UnindexPoint(*this);
  m_metaDataId = id;
  if (wasIndexed) document->GetPointDatabase().IndexPoint(*this);
}

CSurveyFileRecordPointMetaData* CPointRecord::GetMetaDataRecord() const {
  return FindRecordOf<CSurveyFileRecordPointMetaData>(*this, m_metaDataId);
}

CSurveyFileRecordPointReduction* CPointRecord::GetReductionRecord() const {
  const auto* metaData = GetMetaDataRecord();
  return metaData ? FindRecordOf<CSurveyFileRecordPointReduction>(*this, metaData->m_reduction) : nullptr;
}

// With no pair, both this and IsNavigatorCalibrationPoint are false; with a pair, exactly one of
// them is true, depending on the NotUsed flag.
bool CPointRecord::IsCalibrationPoint() const {
  return FindCalibrationPair(*this) && !IsNavigatorCalibrationPoint();
}

bool CPointRecord::IsNavigatorCalibrationPoint() const {
  return HasControlFlag(*this, GpsControlFlag::NotUsed);
}

bool CPointRecord::IsCalibrationHorizontal() const {
  return HasControlFlag(*this, GpsControlFlag::UseHorizontally);
}

bool CPointRecord::IsCalibrationVertical() const {
  return HasControlFlag(*this, GpsControlFlag::UseVertically);
}

bool CPointRecord::HasControlMark8() const {
  return HasControlFlag(*this, GpsControlFlag::Origin);
}

QString CPointRecord::GetCalibrationPartnerText() const {
  const auto* pair = FindCalibrationPair(*this);
  if (!pair) return {};
  // For a pair with grid point 7 and GPS point 9, point 7 gets the name of 9. A point with any
  // other id is taken to be the GPS side and gets the name of 7.
  const CDbId& partnerId = pair->m_GridPoint == m_metaDataId ? pair->m_GpsPoint : pair->m_GridPoint;
  const auto* partner = FindRecordOf<CSurveyFileRecordPointMetaData>(*this, partnerId);
  return partner ? partner->m_pointName : QString();
}

QString CPointRecord::GetCodesText() const {
  const CJobFileDoc* document = GetOwnerDocument();
  return document ? GetCodesTextFromMap(document->CollectLinkedRecords(RecordType::Feature)) : QString();
}

QString CPointRecord::GetCodesTextFromMap(const QuickAccessMap& featureRecords) const {
  QStringList codes;
  QStringList words;
  for (const CDbId& id : featureRecords.GetLinks(m_metaDataId)) {
    const auto* feature = FindRecordOf<CSurveyFileRecordFeature>(*this, id);
    // Repeated codes are looked for among the codes alone, so a linework command spelt like a code
    // does not suppress that code. Features FENCE with ST, fence with END and TREE without a
    // command give "FENCE ST TREE": the second is dropped together with its command.
    if (!feature || codes.contains(feature->m_userCodeName, Qt::CaseInsensitive)) continue;
    codes.append(feature->m_userCodeName);
    words.append(feature->m_userCodeName);
    if (!feature->m_autolineCode.isEmpty()) words.append(feature->m_autolineCode);
  }
  return words.join(u' ');
}

CStillPictureBuffer CPointRecord::GetPictures() const {
  CStillPictureBuffer pictures;
  const CJobFileDoc* document = GetOwnerDocument();
  if (document) document->GetPictureDatabase().LoadPicturesOfPoint(GetName(), pictures);
  return pictures;
}

}  // namespace corvane
