/*
 * Turns taps and dragged rectangles into a list of picked points, polyline corners and polyline
 * segments, and draws that list over the map. A tap gathers the candidates near the pixel, prefers
 * points and corners to segments, and then changes the selection in the way the pick mask asks,
 * with a chooser dialog if several candidates remain. A rectangle skips the chooser and adds what
 * lies inside it. Both paths change m_planSelection first and notify the parent afterwards, so a
 * parent that reads the selection in its handler sees the new state.
 */
#include "corvane/map/ui/plan_map_ctrl.h"

#include <QPainter>

#include "corvane/core/plan_extents.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/map/pick_mask.h"
#include "corvane/map/scene_builder.h"
#include "corvane/map/scene_painter.h"
#include "corvane/map/segment_outline.h"
#include "corvane/map/ui/map_tools.h"
#include "corvane/map/ui/plan_selection_chooser.h"
#include "corvane/setup/current_setup.h"
#include "framework/system/main_window.h"
#include "framework/ui/screen_metrics.h"

namespace corvane {
namespace {

using namespace map_tools;

constexpr IconId kSelectRectIcon{21038};
constexpr IconId kClearSelectionIcon{21039};
constexpr TextId kSelectRectTip{6394};
constexpr TextId kClearSelectionTip{6395};
// The toggle bit makes a plan map start in multiple choice. OnTapRecord tests it before the two
// bounded modes, so those take effect only in a mask without it.
constexpr std::uint32_t kPlanPickMask = map_pick::kToggle | map_pick::kAnyRecord;
// Added to a stroke of 1, so a selected segment is drawn 3 wide.
constexpr int kHighlightExtraWidth = 2;

// Keeps the first of two equal picks, so the chooser does not offer the same thing twice. The list
// owns what it takes; a duplicate is destroyed when the function returns.
void AddCandidate(std::vector<std::unique_ptr<CPlanSelection>>& list, std::unique_ptr<CPlanSelection> item) {
  if (std::ranges::none_of(list, [&](const auto& held) { return held->IsSameAs(*item); })) {
    list.push_back(std::move(item));
  }
}

}  // namespace

// The base constructor has already filled the toolbar, but a virtual call made there reaches the
// base version, not the override below. Hence the second call here, once this class is in place.
CPlanMapCtrl::CPlanMapCtrl(int pickKinds, bool drawSelection, bool hideLastToolButton)
    : CPreviewMapCtrl(hideLastToolButton), m_pickKinds(pickKinds), m_bDrawSelection(drawSelection) {
  SetPickMask(kPlanPickMask);
  m_nPickRadius = kPlanPickRadius;
  AddToolbarButtons();
}

// Replaces whatever buttons are there, so it can run again after a setting has changed. The base
// map list needs both a base map set and a map that was not told to hide its last button.
void CPlanMapCtrl::AddToolbarButtons() {
  ClearToolbar();
  AddToolbarButton(kSelectRectTool, kSelectRectIcon, kSelectRectTip);
  AddToolbarButton(kClearSelection, kClearSelectionIcon, kClearSelectionTip);
  AddToolbarButton(kResetView, kResetViewIcon, kResetViewTip);
  AddToolbarButton(kZoomToPreview, kZoomToPreviewIcon, kZoomToPreviewTip);
  AddToolbarButton(kZoomIn, kZoomInIcon, kZoomInTip);
  AddToolbarButton(kZoomOut, kZoomOutIcon, kZoomOutTip);
  AddToolbarButton(kZoomWindow, kZoomWindowIcon, kZoomWindowTip);
  AddToolbarButton(kMapOptionsCommand, kMapOptionsIcon, kMapOptionsTip);
  if (GetBasemapSet() && !HidesLastToolButton()) AddToolbarButton(kBasemapList, kBasemapListIcon, kBasemapListTip);
}

// Items that fail the check against the present job are dropped silently, and without a job the
// selection ends up empty. The parent is not notified. Pass a separate list, since the map's own
// is emptied before the loop.
void CPlanMapCtrl::RestoreSelection(const CPlanSelectionList& items) {
  m_planSelection.RemoveAll();
  const CJobFileDoc* job = GetJob();
  for (const auto& item : items) {
    if (job && item->IsValid(*job)) m_planSelection.Set(*item, true);
  }
  update();
}

// Compares addresses, not names or coordinates, so the point must be the very record that the
// current setup refers to. While the backsight is unknown the answer is false even for the
// occupied point.
bool CPlanMapCtrl::IsSetupPoint(const CPointRecord& point) const {
  const CCorvaneDoc* job = GetJob();
  if (!job) return false;
  const CurrentSetup& setup = job->GetCurrentSetup();
  if (!setup.IsBacksightKnown()) return false;
  return setup.GetOccupiedPoint() == &point || (setup.BacksightRecordExists() && setup.GetBacksightPoint() == &point);
}

// Fills two lists, so that the caller can rank points and corners above segments. Points and
// corners are tested against a square around the tap, segments by their distance from it.
void CPlanMapCtrl::CollectCandidates(QPoint pixel, Candidates& pointsAndCorners, Candidates& segments) const {
  const CJobFileDoc* job = GetJob();
  if (!job) return;
  const QRect tap(pixel - QPoint(m_nPickRadius, m_nPickRadius), pixel + QPoint(m_nPickRadius, m_nPickRadius));
  const auto [left, top] = m_view.DeviceToWorld(tap.topLeft());
  // QRect includes its last pixel, so one more is added to reach the outer edge. With a radius of
  // 6, a tap at 100 covers pixels 94 to 106, and the world rectangle runs from 94 to 107.
  const auto [right, bottom] = m_view.DeviceToWorld(tap.bottomRight() + QPoint(1, 1));
  const auto inTap = [&](const CLocation& at) { return at.HasPosition() && at.IsInsideRect(left, top, right, bottom); };
  const auto [east, north] = m_view.DeviceToWorld(pixel);
  const CLocation tapped(east, north);
  // The pick radius as a length on the ground: 6 pixels at 2 pixels per unit give 3 units, so the
  // reach of a tap stays the same on screen at any zoom.
  const double tolerance = m_nPickRadius / m_view.GetScaleX();

  for (CRecord* record : job->GetRecordDatabase().Records(RecordKind::Point | RecordKind::Polyline)) {
    if (!IsRecordShown(*record)) continue;
    if (CPointRecord* point = AsPoint(record)) {
      if ((m_pickKinds & kPickPoints) && inTap(point->GetGridLocation()) &&
          (m_bAllowSetupPoints || !IsSetupPoint(*point))) {
        AddCandidate(pointsAndCorners, std::make_unique<CPlanSelection_Point>(*point));
      }
      continue;
    }
    auto* line = dynamic_cast<CPolyRecord*>(record);
    if (!line || !(m_pickKinds & (kPickCorners | kPickSegments))) continue;
    const auto segmentsOfLine = line->HorizontalSegments();
    for (std::size_t i = 0; i < segmentsOfLine.size(); ++i) {
      const CSegment& segment = *segmentsOfLine[i];
      const int index = static_cast<int>(i);
      if (m_pickKinds & kPickSegments) {
        // The offset is signed by side, hence the absolute value. A segment that yields no
        // projection counts as missed.
        if (const auto projection = segment.ProjectPoint(tapped);
            projection && std::abs(projection->offset) <= tolerance) {
          AddCandidate(segments, std::make_unique<CPlanSelection_Segment>(*line, index));
        }
      }
      if (m_pickKinds & kPickCorners) {
        if (inTap(segment.GetStartLocation())) {
          AddCandidate(pointsAndCorners, std::make_unique<CPlanSelection_Corner>(*line, index));
        }
        // A line of n segments has n + 1 corners. Each segment contributes its start, and the last
        // one its end as well: three segments give corners 0, 1 and 2 from the starts and 3 from
        // this test.
        if (i + 1 == segmentsOfLine.size() && inTap(segment.GetEndLocation())) {
          AddCandidate(pointsAndCorners, std::make_unique<CPlanSelection_Corner>(*line, index + 1));
        }
      }
    }
  }
}

// Segments count only if no point or corner was hit; otherwise a tap on a corner would also offer
// the segments that meet there. A tap that hits nothing leaves the selection alone but still
// clicks, repaints and is reported as handled.
bool CPlanMapCtrl::OnTapRecord(QPoint pixel) {
  Candidates pointsAndCorners;
  Candidates segments;
  CollectCandidates(pixel, pointsAndCorners, segments);
  const Candidates& candidates = !pointsAndCorners.empty() ? pointsAndCorners : segments;
  if (!candidates.empty()) {
    if (m_pickMask & map_pick::kToggle) {
      ToggleCandidates(candidates);
    } else if (m_pickMask & map_pick::kAtMostTwo) {
      AddCandidateBounded(candidates, 2);
    } else if (m_pickMask & map_pick::kAtMostThree) {
      AddCandidateBounded(candidates, 3);
    } else {
      ReplaceWithCandidate(candidates);
    }
  }
  PlayFeedbackSound(FeedbackSound::KeyClick);
  update();
  return true;
}

// A single candidate flips its state at once. Several go to a chooser with check boxes, which
// start from the present selection; cancelling changes nothing.
void CPlanMapCtrl::ToggleCandidates(const Candidates& candidates) {
  if (candidates.size() == 1) {
    const CPlanSelection& item = *candidates.front();
    m_planSelection.Set(item, !m_planSelection.Contains(item));
    NotifySelection(item);
    return;
  }
  std::vector<const CPlanSelection*> pointers;
  for (const auto& candidate : candidates) pointers.push_back(candidate.get());
  CPlanSelectionChooserDlg chooser(this, pointers, m_planSelection, /*multiple=*/true);
  if (chooser.DoModal() != DialogResult::Ok) return;
  // Applies the check boxes to every candidate, ticked or not, so clearing a box removes that
  // pick. The parent hears of each candidate, including those whose state stayed the same.
  for (const CPlanSelection* item : pointers) {
    m_planSelection.Set(*item, chooser.IsChosen(*item));
    NotifySelection(*item);
  }
}

// The result points into the candidates and is valid only as long as they are; null means that the
// surveyor cancelled or chose nothing. Callers pass at least one candidate.
const CPlanSelection* CPlanMapCtrl::ChooseOne(const Candidates& candidates) {
  if (candidates.size() == 1) return candidates.front().get();
  std::vector<const CPlanSelection*> pointers;
  for (const auto& candidate : candidates) pointers.push_back(candidate.get());
  CPlanSelectionChooserDlg chooser(this, pointers, m_planSelection, /*multiple=*/false);
  if (chooser.DoModal() != DialogResult::Ok) return nullptr;
  const auto chosen =
      std::ranges::find_if(pointers, [&](const CPlanSelection* item) { return chooser.IsChosen(*item); });
  return chosen == pointers.end() ? nullptr : *chosen;
}

void CPlanMapCtrl::ReplaceWithCandidate(const Candidates& candidates) {
  // Emptied before the choice, so the chooser finds none of its candidates selected and starts on
  // its first row.
  m_planSelection.RemoveAll();
  if (const CPlanSelection* item = ChooseOne(candidates)) {
    m_planSelection.Set(*item, true);
    NotifySelection(*item);
  }
}

// Makes room by dropping the oldest picks before adding the new one. With a limit of 2 and A and B
// held, picking C drops A and leaves B and C. A cancelled choice leaves the selection as it was.
void CPlanMapCtrl::AddCandidateBounded(const Candidates& candidates, int most) {
  const CPlanSelection* item = ChooseOne(candidates);
  if (!item) return;
  while (m_planSelection.GetCount() >= most) m_planSelection.RemoveOldest();
  m_planSelection.Set(*item, true);
  NotifySelection(*item);
}

// Works in toggle mode alone, and returns false otherwise or without a job. It adds picks and
// never removes one, so several rectangles add up.
bool CPlanMapCtrl::OnSelectRect(const QRect& rect) {
  const CJobFileDoc* job = GetJob();
  if (!(m_pickMask & map_pick::kToggle) || !job) return false;
  const auto [left, top] = m_view.DeviceToWorld(rect.topLeft());
  // Left plus width is the outer edge, whereas QRect::right() is one pixel less: for a left of 10
  // and a width of 20 it gives 29, not 30.
  const auto [right, bottom] = m_view.DeviceToWorld(rect.left() + rect.width(), rect.top() + rect.height());
  const auto inside = [&](const CLocation& at) {
    return at.HasPosition() && at.IsInsideRect(left, top, right, bottom);
  };
  for (CRecord* record : job->GetRecordDatabase().Records(RecordKind::Point | RecordKind::Polyline)) {
    if (!IsRecordShown(*record)) continue;
    if (CPointRecord* point = AsPoint(record)) {
      if ((m_pickKinds & kPickPoints) && inside(point->GetGridLocation()) &&
          (m_bAllowSetupPoints || !IsSetupPoint(*point))) {
        m_planSelection.Set(CPlanSelection_Point(*point), true);
      }
      continue;
    }
    auto* line = dynamic_cast<CPolyRecord*>(record);
    if (!line) continue;
    const int count = line->GetHorizontalSegmentCount();
    for (int index = 0; index < count; ++index) {
      if (m_pickKinds & kPickSegments) {
        const CPlanSelection_Segment segment(*line, index);
        PlanExtents extents;
        segment.AddToExtents(extents);
        // A segment must lie wholly inside the rectangle, unlike a tap, which needs only to come
        // near it. Northings grow upwards while pixels grow downwards, so top is the larger
        // northing.
        if (!extents.IsEmpty() && left <= extents.minEasting && right >= extents.maxEasting &&
            top >= extents.maxNorthing && bottom <= extents.minNorthing) {
          m_planSelection.Set(segment, true);
        }
      }
      if (m_pickKinds & kPickCorners) {
        for (const int corner : {index, index + 1}) {
          // Takes the end corner from the last segment only, since elsewhere it is the next
          // segment's start. With a count of 3, index 0 gives corner 0 and index 2 gives corners 2
          // and 3.
          if (corner == index + 1 && index + 1 != count) continue;
          const CPlanSelection_Corner item(*line, corner);
          if (inside(item.GetLocation())) m_planSelection.Set(item, true);
        }
      }
    }
  }
  // One notice for the whole rectangle instead of one for each pick; it is sent even if nothing
  // lay inside.
  SendNotify({.code = PickCode::SelectionChanged});
  update();
  return true;
}

void CPlanMapCtrl::ClearSelectionAndNotify() {
  CPreviewMapCtrl::ClearSelectionAndNotify();
  m_planSelection.RemoveAll();
  update();
  SendNotify({.code = PickCode::SelectionCleared});
}

// Counts the selected items as part of the preview, so their extents are joined with those of the
// base map control's previews.
void CPlanMapCtrl::GetPreviewExtents(PlanExtents& extents) const {
  for (const auto& item : m_planSelection) item->AddToExtents(extents);
  CPreviewMapCtrl::GetPreviewExtents(extents);
}

void CPlanMapCtrl::NotifySelection(const CPlanSelection& item) {
  switch (item.GetKind()) {
    case CPlanSelection::Kind::Point:
      SendNotify({.code = PickCode::Point, .record = item.GetRecord()});
      break;
    case CPlanSelection::Kind::Corner: {
      const auto& corner = static_cast<const CPlanSelection_Corner&>(item);
      // The parent is told of corners as a segment and one of its ends. On a line of three
      // segments, corner 1 becomes the start of segment 1, and corner 3, which starts no segment,
      // the end of segment 2. The test for a count above 0 keeps the segment from becoming -1 on a
      // line without segments.
      const int count = corner.GetLine()->GetHorizontalSegmentCount();
      const bool last = corner.GetIndex() == count && count > 0;
      SendNotify({.code = PickCode::Line,
                  .record = item.GetRecord(),
                  .segment = last ? count - 1 : corner.GetIndex(),
                  .hitPart = last ? HitPart::EndVertex : HitPart::StartVertex});
      break;
    }
    case CPlanSelection::Kind::Segment:
      SendNotify({.code = PickCode::Line,
                  .record = item.GetRecord(),
                  .segment = static_cast<const CPlanSelection_Segment&>(item).GetIndex(),
                  .hitPart = HitPart::Segment});
      break;
  }
}

void CPlanMapCtrl::DrawMap(QPainter& painter) {
  CPreviewMapCtrl::DrawMap(painter);
  if (m_bDrawSelection) DrawPlanSelection(painter);
}

// Paints in two passes, segment strokes first and icons second, so that a highlighted segment does
// not cover the mark of a selected point or corner.
void CPlanMapCtrl::DrawPlanSelection(QPainter& painter) {
  SceneLayer highlights;
  for (const auto& item : m_planSelection) {
    if (item->GetKind() != CPlanSelection::Kind::Segment) continue;
    const auto& segment = static_cast<const CPlanSelection_Segment&>(*item);
    if (const CSegment* drawn = segment.GetLine()->GetHorizontalSegment(segment.GetIndex())) {
      PolylineBatch batch;
      AddSegmentOutline(batch, *drawn, m_view);
      batch.Flush();
      for (QPolygon& line : batch.Take()) {
        highlights.items.emplace_back(scene::Stroke{std::move(line), map_colours::kBlue, 1 + kHighlightExtraWidth});
      }
    }
  }
  // The scene stays empty because the map itself is already drawn; the painter is given just the
  // highlight layer.
  const MapScene scene;
  ScenePainter(painter, scene).Paint(highlights, {});
  const QPixmap icon = framework::LoadSmallIcon(kSelectedPointIcon);
  const QSizeF size = icon.deviceIndependentSize();
  for (const auto& item : m_planSelection) {
    // Segments leave this null and so are skipped below, as are points without a position.
    CLocation at = CLocation::InitNull();
    if (item->GetKind() == CPlanSelection::Kind::Point) {
      at = static_cast<const CPlanSelection_Point&>(*item).GetPoint()->GetGridLocation();
    } else if (item->GetKind() == CPlanSelection::Kind::Corner) {
      at = static_cast<const CPlanSelection_Corner&>(*item).GetLocation();
    }
    if (!at.HasPosition()) continue;
    const QPoint pixel = m_view.WorldToDevice(at.x, at.y);
    painter.drawPixmap(QPointF(pixel.x() - size.width() / 2.0, pixel.y() - size.height() / 2.0), icon);
  }
}

}  // namespace corvane
