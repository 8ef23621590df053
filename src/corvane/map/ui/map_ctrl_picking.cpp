/*
 * Turns a tap on the map into a picked record or location and reports it to the parent window.
 * OnTap passes the tap through a fixed order of stages, steered by m_pickMask and the snap state.
 * A record stage gathers candidates in a square round the tap, trying a larger square if the first
 * gives nothing, and narrows them to one record, with a chooser where several of one kind remain.
 * It then sends the notification and only afterwards lets ApplyPick change m_selection, so the
 * parent is told while the old selection still stands.
 */
#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/map/pick_mask.h"
#include "corvane/map/ui/map_candidate_chooser.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/roads/road_record.h"
#include "corvane/routines/ui/live_update_pause_guard.h"
#include "framework/system/main_window.h"

namespace corvane {
namespace {

// The second square has twice the side of the first, so a close hit wins over one farther off, yet
// a near miss still finds something. Passes count from 1 because SearchSquareAt multiplies by
// them; a pass of 0 would give a square without size.
constexpr int kPasses = 2;

bool HasAny(std::uint32_t mask, std::uint32_t bits) {
  return (mask & bits) != 0;
}

// A record that is neither point, line nor road gets an empty row instead of being left out,
// because ChooseCandidate uses the row number as an index into its candidates.
QString DescribeCandidate(const CRecord& record) {
  if (const CPointRecord* point = AsPoint(&record)) {
    const QString description = point->GetDescription();
    return description.isEmpty() ? point->GetName() : point->GetName() + "  " + description;
  }
  if (const auto* line = dynamic_cast<const CPolyRecord*>(&record)) return line->GetName();
  if (record.GetType() == RecordKind::Road) return static_cast<const CRoadRecord&>(record).GetName();
  return {};
}

/// Selects the candidates of the kind in the square, and lets go of those that cannot be picked.
void SelectCandidates(const CMapCtrl& map, CSelection& candidates, RecordKind kind, const CMapCtrl::SearchSquare& area,
                      std::vector<CRecord*>& found) {
  candidates.SelectInRect(kind, area.left, area.top, area.right, area.bottom, true);
  for (CRecord* record : candidates.GetRecords()) {
    // Appends without clearing, so that the caller can gather job and base-map records in one
    // list.
    if (map.IsRecordPickable(*record)) found.push_back(record);
  }
}

/// The same in the smallest square that holds any.
std::vector<CRecord*> CollectCandidates(const CMapCtrl& map, CSelection& candidates, RecordKind kind,
                                        const std::function<CMapCtrl::SearchSquare(int)>& square) {
  for (int pass = 1; pass <= kPasses; ++pass) {
    const CMapCtrl::SearchSquare area = square(pass);
    candidates.SelectInRect(kind, area.left, area.top, area.right, area.bottom, true);
    // The count is taken before the pickable test, so a square holding only records that cannot be
    // picked also ends the search, with an empty result.
    if (candidates.GetCount() > 0) break;
  }
  std::vector<CRecord*> pickable;
  for (CRecord* record : candidates.GetRecords()) {
    if (map.IsRecordPickable(*record)) pickable.push_back(record);
  }
  return pickable;
}

// Asks only when there is a real choice: no candidates give null, a single one is returned at
// once, and a cancelled chooser gives null just as an empty list does.
CRecord* ChooseCandidate(const std::vector<CRecord*>& candidates) {
  if (candidates.size() <= 1) return candidates.empty() ? nullptr : candidates.front();
  QStringList rows;
  for (const CRecord* record : candidates) rows.append(DescribeCandidate(*record));
  CMapCandidateChooser chooser(rows);
  if (chooser.DoModal() != DialogResult::Ok || !chooser.m_chosen) return nullptr;
  return candidates[static_cast<std::size_t>(*chooser.m_chosen)];
}

}  // namespace

// The pick radius is the full side of the first square, not half of it. With a radius of 10 pixels
// and an unrotated view at 0.5 world units per pixel, pass 1 spans 5 units, 2.5 to each side of
// the tap, and pass 2 spans 10. The absolute values are needed because device and world axes may
// run in opposite directions.
CMapCtrl::SearchSquare CMapCtrl::SearchSquareAt(QPoint pixel, int pass) const {
  const int side = m_nPickRadius * pass;
  const auto [x0, y0] = m_view.DeviceToWorld(0, 0);
  const auto [x1, y1] = m_view.DeviceToWorld(side, side);
  const double halfWidth = std::abs(x1 - x0) / 2.0;
  const double halfHeight = std::abs(y1 - y0) / 2.0;
  const auto [east, north] = m_view.DeviceToWorld(pixel);
  return {east - halfWidth, north + halfHeight, east + halfWidth, north - halfHeight};
}

void CMapCtrl::SendNotify(MapNotify notify) {
  notify.map = this;
  // The parent gets the address of this call's own copy of the notification, so a handler must
  // copy what it wants to keep.
  if (Window* parent = GetParent()) parent->SendMessage(kMsgMapNotify, &notify);
}

// With kNotifyOnly the selection is left to the parent, though the click and the redraw still
// happen. Otherwise kToggle flips just this record, and without it the record replaces whatever
// was selected.
void CMapCtrl::ApplyPick(CRecord& record) {
  PlayFeedbackSound(FeedbackSound::KeyClick);
  if (!HasAny(m_pickMask, map_pick::kNotifyOnly)) {
    if (HasAny(m_pickMask, map_pick::kToggle)) {
      m_selection.SetSelected(record, !m_selection.Contains(record));
    } else {
      m_selection.Clear();
      m_selection.SetSelected(record, true);
    }
  }
  update();
}

// Here the selection is emptied before the parent is told, the reverse of the order used for a
// picked record.
void CMapCtrl::ClearSelectionAndNotify() {
  m_selection.Clear();
  update();
  SendNotify({.code = PickCode::SelectionCleared});
}

CRecord* CMapCtrl::PickAnyRecord(QPoint pixel) {
  CJobFileDoc* job = GetJob();
  if (!job) return nullptr;
  CSelection candidates(&job->GetRecordDatabase());
  const auto found =
      CollectCandidates(*this, candidates, RecordKind::All, [&](int pass) { return SearchSquareAt(pixel, pass); });
  // There is no chooser among records of several kinds, so several pick nothing.
  return found.size() == 1 ? found.front() : nullptr;
}

// A second pass runs only if the first left the list empty after the pickable test. The returned
// pointers are used after the local selection is gone, so the records must stay in the database
// until one has been chosen.
std::vector<CRecord*> CMapCtrl::CollectPointCandidates(QPoint pixel, std::uint32_t mask) {
  std::vector<CRecord*> found;
  CJobFileDoc* job = GetJob();
  if (!job) return found;
  // Job points and base-map points are looked for together in each square, so that a base-map vertex near the tap is
  // not passed over for a job point farther off.
  for (int pass = 1; pass <= kPasses && found.empty(); ++pass) {
    if (HasAny(mask, map_pick::kPoints)) {
      CSelection candidates(&job->GetRecordDatabase());
      SelectCandidates(*this, candidates, RecordKind::Point, SearchSquareAt(pixel, pass), found);
    }
    if (HasAny(mask, map_pick::kBasemapPoints)) AddBasemapPointCandidates(pixel, pass, found);
  }
  return found;
}

// Polylines and alignments share one record kind in the search, so either mask bit brings in both;
// OnTapLine sorts out the unwanted kind later.
std::vector<CRecord*> CMapCtrl::CollectLineCandidates(QPoint pixel, std::uint32_t mask) {
  std::vector<CRecord*> found;
  CJobFileDoc* job = GetJob();
  if (!job) return found;
  for (int pass = 1; pass <= kPasses && found.empty(); ++pass) {
    if (HasAny(mask, map_pick::kPolylines | map_pick::kAlignments)) {
      CSelection candidates(&job->GetRecordDatabase());
      SelectCandidates(*this, candidates, RecordKind::Polyline, SearchSquareAt(pixel, pass), found);
    }
    if (HasAny(mask, map_pick::kBasemapLines)) AddBasemapLineCandidates(pixel, pass, found);
  }
  return found;
}

// Base-map points are discarded only after the chooser has returned, since its rows stand for
// records that must still exist when the row number is turned back into a pointer. The chosen one
// is passed along to set it apart from the rest. Callers should not use the other candidates
// afterwards.
CPointRecord* CMapCtrl::ChoosePointCandidate(const std::vector<CRecord*>& candidates) {
  const CLiveUpdatePauseGuard pause(OwnerDialog());
  CPointRecord* chosen = AsPoint(ChooseCandidate(candidates));
  DiscardBasemapPoints(chosen);
  return chosen;
}

CPolyRecord* CMapCtrl::ChooseLineCandidate(const std::vector<CRecord*>& candidates) {
  const CLiveUpdatePauseGuard pause(OwnerDialog());
  // A cancelled chooser gives null, which the cast passes on, so the discard below then has no
  // line to spare.
  auto* chosen = dynamic_cast<CPolyRecord*>(ChooseCandidate(candidates));
  DiscardBasemapLines(chosen);
  return chosen;
}

CPointRecord* CMapCtrl::PickPoint(QPoint pixel) {
  if (!HasAny(m_pickMask, map_pick::kPoints | map_pick::kBasemapPoints)) return nullptr;
  return ChoosePointCandidate(CollectPointCandidates(pixel, m_pickMask));
}

// The mask is a parameter, so a caller can look for lines under another mask than m_pickMask.
CPolyRecord* CMapCtrl::PickLine(QPoint pixel, std::uint32_t mask) {
  if (!HasAny(mask, map_pick::kPolylines | map_pick::kAlignments | map_pick::kBasemapLines)) return nullptr;
  return ChooseLineCandidate(CollectLineCandidates(pixel, mask));
}

// Returns the index of the segment nearest the tap and whether the tap hit one of its ends. If no
// segment is found, the answer is index 0 with the start vertex, which looks the same as a real
// hit there.
std::pair<int, CMapCtrl::HitPart> CMapCtrl::HitTestLineSegment(QPoint pixel, const CPolyRecord& line) const {
  const auto [east, north] = m_view.DeviceToWorld(pixel);
  const CLocation tap(east, north);
  const auto nearest = line.FindNearestSegment(tap);
  if (!nearest || !nearest->segment) return {0, HitPart::StartVertex};
  const auto segments = line.HorizontalSegments();
  int index = 0;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    // The index is found by object identity, so HorizontalSegments must hand out the very objects
    // that FindNearestSegment points to; without a match it stays 0.
    if (segments[i].get() == nearest->segment) index = static_cast<int>(i);
  }
  const double toStart = tap.HorizontalDistanceTo(nearest->segment->GetStartLocation());
  const double toEnd = tap.HorizontalDistanceTo(nearest->segment->GetEndLocation());
  const bool endIsNearer = toStart > toEnd;
  // Brings the pick radius into world units. With a radius of 10 and a scale of 2 the tolerance is
  // 5: a tap 8 from the start and 3 from the end gives the end vertex, while 9 and 6 give the
  // segment itself. At equal distances the start is taken.
  const double tolerance = m_nPickRadius / m_view.GetScaleX();
  if ((endIsNearer ? toEnd : toStart) < tolerance) {
    return {index, endIsNearer ? HitPart::EndVertex : HitPart::StartVertex};
  }
  return {index, HitPart::Segment};
}

// The order of the stages is the order of precedence: a running map command, any-record mode,
// base-map snapping, the chosen snap type, then points, lines, roads and last the bare location.
void CMapCtrl::OnTap(QPoint pixel) {
  if (RunMapCommandTap(pixel)) return;
  // All the bits of kAnyRecord must be set; a mask with only some of them goes on to the picks by
  // kind. In this mode a miss ends the tap too.
  if ((m_pickMask & map_pick::kAnyRecord) == map_pick::kAnyRecord) {
    OnTapRecord(pixel);
    return;
  }
  if (HasAny(m_pickMask, map_pick::kBasemapSnap) && ShowsBasemaps() && OnTapBasemapFeature(pixel)) return;
  if (IsSnapping()) {
    const bool picked = m_snapType == SnapKind::ExistingPoint ? OnPickPoint(pixel) : OnPickSnap(pixel);
    // The snap type is dropped only after a success, so a missed tap can be tried again without
    // pressing the button once more.
    if (picked) ClearSnapTypeButtons();
    return;
  }
  if (m_bProfileView) std::ignore = OnTapVerticalSegment(pixel);
  if (OnTapPoint(pixel) || OnTapLine(pixel) || OnTapRoad(pixel)) return;
  std::ignore = OnTapLocation(pixel);
}

bool CMapCtrl::OnTapRecord(QPoint pixel) {
  if ((m_pickMask & map_pick::kAnyRecord) == 0) return false;
  CRecord* record = PickAnyRecord(pixel);
  if (!record) return false;
  SendNotify({.code = PickCode::Record, .record = record});
  ApplyPick(*record);
  return true;
}

bool CMapCtrl::OnTapPoint(QPoint pixel) {
  if (!HasAny(m_pickMask, map_pick::kPoints | map_pick::kBasemapPoints)) return false;
  CPointRecord* point = PickPoint(pixel);
  if (!point) return false;
  SendNotify({.code = PickCode::Point, .record = point});
  ApplyPick(*point);
  return true;
}

bool CMapCtrl::OnTapLine(QPoint pixel) {
  if (!HasAny(m_pickMask, map_pick::kPolylines | map_pick::kAlignments | map_pick::kBasemapLines)) return false;
  CPolyRecord* line = PickLine(pixel, m_pickMask);
  if (!line || line->GetKind() == PolyKind::Empty) return false;
  // The search returns polylines and alignments alike, so the kind is checked against the mask
  // here. With only kAlignments set, a tapped polyline is refused and OnTap goes on to roads.
  if (line->IsPolylineRecord() && !HasAny(m_pickMask, map_pick::kPolylines)) return false;
  if (line->IsAlignmentRecord() && !HasAny(m_pickMask, map_pick::kAlignments | map_pick::kBasemapLines)) return false;
  const auto [segment, part] = HitTestLineSegment(pixel, *line);
  SendNotify({.code = PickCode::Line, .record = line, .segment = segment, .hitPart = part});
  ApplyPick(*line);
  return true;
}

CRoadRecord* CMapCtrl::PickRoad(QPoint pixel) {
  CJobFileDoc* job = GetJob();
  if (!job) return nullptr;
  CSelection candidates(&job->GetRecordDatabase());
  const std::vector<CRecord*> found =
      CollectCandidates(*this, candidates, RecordKind::Road, [&](int pass) { return SearchSquareAt(pixel, pass); });
  // The search asked for roads only, which is what the unchecked cast relies on.
  if (found.size() <= 1) return found.empty() ? nullptr : static_cast<CRoadRecord*>(found.front());
  // Roads that lie over one another are told apart on the job's road chooser, which previews each.
  CSelection pickable(&job->GetRecordDatabase());
  // A fresh selection is filled because the first one may still hold roads that cannot be picked.
  for (CRecord* road : found) pickable.SetSelected(*road, true);
  const CLiveUpdatePauseGuard pause(OwnerDialog());
  const CCorvaneDoc* document = GetJob();
  return document ? document->SelectRoadByDescription(pickable) : nullptr;
}

bool CMapCtrl::OnTapRoad(QPoint pixel) {
  if (!HasAny(m_pickMask, map_pick::kRoads)) return false;
  CRoadRecord* road = PickRoad(pixel);
  if (!road) return false;
  SendNotify({.code = PickCode::Road, .record = road});
  ApplyPick(*road);
  return true;
}

// In the profile view the horizontal world coordinate is the station, so a segment is hit by
// station alone and the height of the tap plays no part. The first match in the preview sets is
// reported, and m_selection stays as it is.
bool CMapCtrl::OnTapVerticalSegment(QPoint pixel) {
  if (!HasAny(m_pickMask, map_pick::kPolylines | map_pick::kAlignments) || !m_bProfileView) return false;
  const double station = m_view.DeviceToWorld(pixel).first;
  for (const auto& set : m_previews.sets) {
    const auto segments = set->m_pSet->VerticalSegments();
    for (std::size_t index = 0; index < segments.size(); ++index) {
      const double start = segments[index]->GetStartStation();
      const double end = segments[index]->GetEndStation();
      // The product is negative only when the station lies strictly between the two ends,
      // whichever comes first. For 100 to 150, station 120 gives -20 * 30 = -600, a hit; station
      // 100 gives 0 and is passed over.
      if ((start - station) * (end - station) >= 0.0) continue;
      PlayFeedbackSound(FeedbackSound::KeyClick);
      SendNotify({.code = PickCode::Line,
                  .record = const_cast<CPolyRecord*>(set->m_pSet),
                  .segment = static_cast<int>(index),
                  .hitPart = HitPart::Segment});
      if (!HasAny(m_pickMask, map_pick::kNotifyOnly)) update();
      return true;
    }
  }
  return true;
}

// Last resort of OnTap: it needs no record and reports the place itself. The tolerances are the
// whole pick radius in world units along each axis, twice the half side of the first search
// square.
bool CMapCtrl::OnTapLocation(QPoint pixel) {
  if (!HasAny(m_pickMask, map_pick::kLocation)) return false;
  const auto [east, north] = m_view.DeviceToWorld(pixel);
  const auto [x0, y0] = m_view.DeviceToWorld(0, 0);
  const auto [x1, y1] = m_view.DeviceToWorld(m_nPickRadius, m_nPickRadius);
  SendNotify({.code = PickCode::Location,
              .east = east,
              .north = north,
              .toleranceEast = std::abs(x1 - x0),
              .toleranceNorth = std::abs(y1 - y0)});
  return true;
}

}  // namespace corvane
