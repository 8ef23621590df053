#include "corvane/routines/traverse_adjustment.h"

#include <cmath>
#include <span>

#include "corvane/core/plane_geometry.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_scopes.h"
#include "corvane/exchange/job_backup.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/routines/traverse_detection.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr TextId kCannotComputeAngles{2810};
constexpr TextId kCannotWriteFile{1523};
constexpr auto kBackupName = "ADJ_TRAV";
/// Closing coordinates typed within this of a known point's own in each of north, east and elevation, in metres, are
/// that point's: half a millimetre, the last decimal that they are shown and typed to.
constexpr double kSameClosingPosition = 0.0005;

/// The key-in that an earlier adjustment wrote for the point, or none.
CDbId GetEarlierAdjustment(const CPointRecord& point) {
  const auto* keyin = RecordCast<CSurveyFileRecordKeyinPoint>(point.GetHorizontalSourceRecord());
  return keyin && keyin->m_classification == PointClassification::NetworkAdjusted ? keyin->GetId() : CDbId();
}

/// Takes back, as far as the file allows, what a store that failed has done.
void Revoke(CCorvaneDoc& document, const DbIdList& written, const DbIdList& deleted) {
  // The caller reports the failure; a record that cannot be taken back stays in the job, where the points show it.
  for (const CDbId& id : written) std::ignore = document.PurgeRecord(document.FindRecord(id));
  for (const CDbId& id : deleted) {
    CSurveyFileRecord* record = document.FindRecord(id);
    // As the purges above: one that cannot be taken back stays deleted, and the points show it.
    if (record && record->IsDeleted()) std::ignore = document.GetJobFile().UndeleteRecord(*record);
  }
}

}  // namespace

bool CTraverseAdjustment::Preview() {
  m_isPreview = true;
  return Compute();
}

bool CTraverseAdjustment::Store() {
  m_isPreview = false;
  m_adjustmentRecordId = {};
  if (!Compute()) return false;
  CCorvaneDoc& document = m_job;
  BackupJob(document, kBackupName);

  CSurveyFileDelayWriteHelper writes(document);
  const bool isStored = StorePositions();
  document.ReduceAllRecords();
  if (isStored) {
    for (const QString& note : m_summaryNotes) {
      // The adjustment is stored; the notes only sum it up.
      std::ignore = document.AddNote(NoteType::Program, note, m_adjustmentRecordId);
    }
  }
  if (writes.Finish() && isStored) return true;
  MessageBoxTextType(FormatResourceStringValue(kCannotWriteFile, document.GetTitle()), MessageStyle::Error);
  return false;
}

void CTraverseAdjustment::FillWorkingPolyline(CPolyRecord& polyline) const {
  FillPolyline(polyline, &CAdjustTraversePoint::m_working);
}

void CTraverseAdjustment::FillAdjustedPolyline(CPolyRecord& polyline) const {
  FillPolyline(polyline, &CAdjustTraversePoint::m_adjusted);
}

void CTraverseAdjustment::FillPolyline(CPolyRecord& polyline, CLocation CAdjustTraversePoint::*location) const {
  polyline.RemoveAllSegments();
  for (const CAdjustTraversePoint& point : m_points) polyline.AppendLocation(point.*location);
}

bool CTraverseAdjustment::Compute() {
  m_angularMisclosure = 0;
  if (!LoadPoints() || (m_adjustAngles && !ComputeAngularMisclosure())) {
    MessageBoxByIdType(kCannotComputeAngles, MessageStyle::Error);
    return false;
  }
  if (m_adjustAngles) AdjustAngles();
  if (m_adjustByCompass) AdjustByCompass();
  m_summaryNotes = m_report ? m_report(*this) : QStringList();
  return true;
}

bool CTraverseAdjustment::LoadPoints() {
  m_points.clear();
  int position = 0;
  while (CPointRecord* point = m_traverse ? m_traverse->GetNextPoint(position) : nullptr) {
    const CLocation location = point->GetGridLocation();
    if (!location.HasPosition()) return false;
    m_points.push_back({point, location, location, location, location,
                        m_points.empty() ? PointList() : GetDependentPoints(m_job, *point)});
  }
  // A loop, or a traverse closed on a known point, ends where its closing shot put that point, which stays where it is.
  // Closing coordinates typed other than the known point's own say where the point is: the traverse closes on them,
  // and the point is stored there as every other point of the traverse is stored where it closes.
  m_endKeepsPosition = false;
  if (std::optional<CLocation> closure = m_traverse ? FindClosingShot(m_job, *m_traverse) : std::nullopt) {
    CAdjustTraversePoint& end = m_points.back();
    m_endKeepsPosition = IsLoop() || !m_closeOnKnownLocation || ClosesOn(end.m_unadjusted);
    // A point that moves keeps its own elevation unless elevations are adjusted, as every other point does, rather
    // than take the one that the closing shot found.
    if (!m_endKeepsPosition && !m_adjustElevations) closure->z = end.m_unadjusted.z;
    end.m_unadjusted = end.m_working = end.m_adjusted = *closure;
    // Points measured from the end move with it only where it moves.
    if (m_endKeepsPosition) end.m_dependents.clear();
  } else if (IsLoop()) {
    return false;
  }
  return m_points.size() > 1 && (!m_closeOnKnownLocation || m_knownClosingLocation.HasPosition());
}

bool CTraverseAdjustment::ClosesOn(const CLocation& location) const {
  // Each coordinate is rounded on its own as it is shown, so together they may lie farther apart than any one does.
  const auto same = [](double a, double b) { return std::abs(a - b) <= kSameClosingPosition; };
  if (!same(location.x, m_knownClosingLocation.x) || !same(location.y, m_knownClosingLocation.y)) return false;
  if (!m_adjustElevations || !location.HasElevation() || !m_knownClosingLocation.HasElevation()) return true;
  return same(location.z, m_knownClosingLocation.z);
}

bool CTraverseAdjustment::IsLoop() const {
  return m_points.size() > 1 && m_points.front().m_point == m_points.back().m_point;
}

bool CTraverseAdjustment::ComputeAngularMisclosure() {
  double anglesLeft = kTwoPi - m_closingAngle;
  double anglesRight = m_closingAngle;
  for (std::size_t index = 1; index + 1 < m_points.size(); ++index) {
    const std::optional<CornerAngles> corner = ComputeAnglesBetweenLines(
        m_points[index - 1].m_unadjusted, m_points[index].m_unadjusted, m_points[index + 1].m_unadjusted);
    if (!corner) return false;
    anglesLeft += corner->counterClockwise;
    anglesRight += corner->clockwise;
  }
  // The last point repeats the first, and the smaller sum is that of the interior angles.
  const double corners = static_cast<double>(m_points.size() - 1);
  const double interior = (corners - 2) * kPi;
  m_angularMisclosure = anglesRight > anglesLeft ? interior - anglesLeft : anglesRight - interior;
  return true;
}

void CTraverseAdjustment::AdjustAngles() {
  const double correction = m_angularMisclosure / static_cast<double>(m_points.size() - 1);
  // The first leg keeps the direction that the backsight gave it: no adjusted angle lies before it. Each later leg
  // turns by the corrections of the corners passed, so that the closing angle's share falls between the last leg and
  // the first.
  for (std::size_t index = 1; index < m_points.size(); ++index) {
    const CAdjustTraversePoint& from = m_points[index - 1];
    CAdjustTraversePoint& to = m_points[index];
    const Inverse leg = from.m_unadjusted.InverseTo(to.m_unadjusted);
    const double direction = leg.direction + static_cast<double>(index - 1) * correction;
    to.m_adjusted = from.m_adjusted.PointAtDirectionDistance(direction, leg.distance).WithElevation(to.m_unadjusted.z);
    to.m_working = to.m_adjusted;
  }
}

void CTraverseAdjustment::AdjustByCompass() {
  std::vector<double> travelled{0.0};
  for (std::size_t index = 1; index < m_points.size(); ++index) {
    travelled.push_back(travelled.back() +
                        m_points[index - 1].m_working.HorizontalDistanceTo(m_points[index].m_working));
  }
  if (travelled.back() <= 0) return;

  const CLocation closing = m_closeOnKnownLocation ? m_knownClosingLocation : m_points.front().m_working;
  const CLocation misclosure = closing.Difference(m_points.back().m_working);
  const double heightMisclosure = m_adjustElevations ? ZeroIfUnset(misclosure.z) : 0.0;
  for (std::size_t index = 1; index < m_points.size(); ++index) {
    const double share = travelled[index] / travelled.back();
    CAdjustTraversePoint& point = m_points[index];
    point.m_adjusted = point.m_working.AddScaledVector(share, misclosure.x, misclosure.y);
    if (point.m_adjusted.HasElevation()) point.m_adjusted.z += share * heightMisclosure;
  }
}

bool CTraverseAdjustment::StorePositions() {
  CCorvaneDoc& document = m_job;
  DbIdList adjusted;
  DbIdList replaced;
  DbIdList droppedElevations;
  // The end of a loop is its first point, and a known point that closes a traverse keeps its position.
  const std::span<const CAdjustTraversePoint> stored(m_points.data(), m_points.size() - (m_endKeepsPosition ? 1 : 0));
  for (const CAdjustTraversePoint& point : stored) {
    // A levelled or keyed-in elevation gives way only to one that has been adjusted.
    const bool dropElevation = m_adjustByCompass && m_adjustElevations && point.m_point != m_points.front().m_point;
    if (dropElevation) droppedElevations.push_back(point.m_point->GetVerticalSourceId());
    CNewKeyinPoint keyin(document, point.m_point->GetName(), point.m_point->GetDescription(), point.m_adjusted);
    const CDbId id = JobPointStore(document).StoreGridKeyinForPoint(keyin, dropElevation);
    if (!id) break;
    adjusted.push_back(id);
    replaced.push_back(GetEarlierAdjustment(*point.m_point));
  }
  if (adjusted.size() == stored.size()) {
    m_adjustmentRecordId = JobPointStore(document).StoreAdjustment(AdjustmentType::Traverse, adjusted, replaced);
  }
  if (m_adjustmentRecordId) return true;
  replaced.insert(replaced.end(), droppedElevations.begin(), droppedElevations.end());
  Revoke(document, adjusted, replaced);
  return false;
}

}  // namespace corvane
