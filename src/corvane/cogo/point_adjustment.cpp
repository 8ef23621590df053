#include "corvane/cogo/point_adjustment.h"

#include <cmath>

#include "corvane/core/units.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_scopes.h"
#include "corvane/format/number_format.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/point_record.h"

namespace corvane {
namespace moves {

CLocation ScaleAbout(const CLocation& point, const CLocation& base, double factor, bool elevations) {
  CLocation scaled(base.x + factor * (point.x - base.x), base.y + factor * (point.y - base.y), point.z);
  if (elevations && point.HasElevation() && base.HasElevation()) scaled.z = base.z + factor * (point.z - base.z);
  return scaled;
}

CLocation Translate(const CLocation& point, double north, double east, double up) {
  return {point.x + east, point.y + north, point.HasElevation() ? point.z + up : point.z};
}

CLocation RotateAbout(const CLocation& point, const CLocation& centre, double clockwise) {
  // Turning clockwise by a is turning counter-clockwise by -a: x' = dx cos a + dy sin a, y' = -dx sin a + dy cos a.
  const double east = point.x - centre.x;
  const double north = point.y - centre.y;
  const double cosine = std::cos(clockwise);
  const double sine = std::sin(clockwise);
  return {centre.x + east * cosine + north * sine, centre.y - east * sine + north * cosine, point.z};
}

}  // namespace moves

namespace {

/// The key-in that an earlier adjustment wrote for the point, or none.
CDbId EarlierAdjustment(const CPointRecord& point) {
  const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(point.GetHorizontalSourceRecord());
  return keyin && keyin->m_classification == PointClassification::NetworkAdjusted ? keyin->GetId() : CDbId();
}

constexpr double kSamePlace = 1e-9;  // metres: far below any stored precision

bool IsSamePlace(const CLocation& from, const CLocation& to) {
  const bool sameElevation = from.HasElevation() ? std::abs(to.z - from.z) <= kSamePlace : !to.HasElevation();
  return std::abs(to.x - from.x) <= kSamePlace && std::abs(to.y - from.y) <= kSamePlace && sameElevation;
}

/// Whether the moved elevation is to replace what the point's elevation comes from.
bool ElevationMoves(const MovedPoint& moved) {
  return moved.from.HasElevation() && std::abs(moved.to.z - moved.from.z) > 0;
}

/// NaN fails the comparison, so a move to no number is off the earth too.
bool IsCoordinateOnEarth(double metres) {
  return std::abs(MetersToDisplayDistance(metres)) <= kMaxCoordinate;
}

bool IsOnEarth(const CLocation& at) {
  return IsCoordinateOnEarth(at.x) && IsCoordinateOnEarth(at.y) && (!at.HasElevation() || IsCoordinateOnEarth(at.z));
}

}  // namespace

std::vector<MovedPoint> CPointAdjustment::Preview(const std::vector<CPointRecord*>& points) const {
  std::vector<MovedPoint> moved;
  for (CPointRecord* point : points) {
    const CLocation from = point->GetGridLocation();
    if (!from.HasPosition()) continue;
    // A point that stays where it is, such as the base of a scale, keeps what places it.
    if (const CLocation to = m_move(from); !IsSamePlace(from, to)) moved.push_back({point, from, to});
  }
  return moved;
}

std::vector<const CPointRecord*> CPointAdjustment::OffTheEarth(const std::vector<MovedPoint>& moved) {
  std::vector<const CPointRecord*> off;
  for (const MovedPoint& point : moved) {
    if (!IsOnEarth(point.to)) off.push_back(point.point);
  }
  return off;
}

std::vector<const CPointRecord*> CPointAdjustment::FromObservations(const std::vector<MovedPoint>& moved) {
  std::vector<const CPointRecord*> observed;
  for (const MovedPoint& point : moved) {
    if (!point.point->IsKeyedIn()) observed.push_back(point.point);
  }
  return observed;
}

CDbId CPointAdjustment::Store(CCorvaneDoc& document, const std::vector<MovedPoint>& moved) const {
  if (moved.empty()) return {};
  CSurveyFileDelayWriteHelper writes(document);
  DbIdList adjusted;
  DbIdList replaced;
  for (const MovedPoint& point : moved) {
    const CDbId earlier = EarlierAdjustment(*point.point);
    CNewKeyinPoint keyin(document, point.point->GetName(), point.point->GetDescription(), point.to);
    // A moved elevation takes the place of a levelled or measured one, which would otherwise win over the key-in.
    // An observation that also places the point horizontally stays: the key-in overrides it as a whole.
    const CSurveyFileRecord* elevationSource = point.point->GetVerticalSourceRecord();
    const bool dropElevation = m_movesElevations && ElevationMoves(point) && elevationSource &&
                               elevationSource != point.point->GetHorizontalSourceRecord();
    const CDbId id = JobPointStore(document).StoreGridKeyinForPoint(keyin, dropElevation);
    if (!id) break;
    adjusted.push_back(id);
    replaced.push_back(earlier);
  }
  CDbId adjustment;
  if (adjusted.size() == moved.size()) adjustment = JobPointStore(document).StoreAdjustment(m_type, adjusted, replaced);
  if (!adjustment) {
    // A rollback as far as the file allows; the caller reports the adjustment that failed.
    for (const CDbId& id : adjusted) std::ignore = document.PurgeRecord(document.FindRecord(id));
  }
  document.ReduceAllRecords();
  return writes.Finish() ? adjustment : CDbId();
}

}  // namespace corvane
