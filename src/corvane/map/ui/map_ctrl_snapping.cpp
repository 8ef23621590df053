/*
 * Lets a tap yield a point derived from what lies under it. The toolbar sets m_snapType, and the
 * next tap either takes an existing point or computes a place on a line, where a temporary point
 * is made. The results are remembered by name, with m_snapPointName for the current one and lists
 * for the points made and the points reused, so records are looked up afresh on each use and may
 * have gone in the meantime. Marks are drawn from these names, and ClearSnapPoints empties them
 * together.
 */
#include <array>
#include <cmath>

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/map/map_view_state.h"
#include "corvane/map/pick_mask.h"
#include "corvane/map/ui/map_candidate_chooser.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/routines/ui/live_update_pause_guard.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr ControlId kToggleSnapping{33098};
constexpr ControlId kClearSnapPoints{33093};
constexpr IconId kToggleSnappingIcon{3904};
constexpr IconId kClearSnapPointsIcon{3886};
constexpr TextId kToggleSnappingTip{7108};
constexpr TextId kClearSnapPointsTip{7138};
constexpr TextId kConfirmClearSnapPoints{7139};
constexpr IconId kSnapPointIcon{3885};
constexpr IconId kCurrentSnapPointIcon{3905};
// Largest horizontal distance, in the units of the job's coordinates, at which CreateSnapPoint
// takes two places to be the same.
constexpr double kSamePlace = 0.001;
// Share of the window's width or height left between a point brought into view and the edge it
// came in from.
constexpr double kShiftMargin = 0.1;
/// Polylines, alignments and the lines of base maps.
constexpr std::uint32_t kSnapLineMask = 0x2006;

// Ties a toolbar button to its snap kind. The handlers, the showing and removing of buttons and
// their checked state all loop over kSnapTools, so a row there covers all of these, but a new kind
// also needs a case in SnapToOneOf.
struct SnapTool {
  ControlId command;
  IconId icon;
  TextId tip;
  SnapKind kind;
};

constexpr std::array kSnapTools{
    SnapTool{ControlId{33083}, IconId{3902}, TextId{7110}, SnapKind::ExistingPoint},
    SnapTool{ControlId{33079}, IconId{3900}, TextId{7111}, SnapKind::Midpoint},
    SnapTool{ControlId{33068}, IconId{3899}, TextId{7112}, SnapKind::SegmentEnd},
    SnapTool{ControlId{33069}, IconId{3901}, TextId{7113}, SnapKind::Intersection},
    SnapTool{ControlId{33070}, IconId{3897}, TextId{7114}, SnapKind::TangentPoint},
    SnapTool{ControlId{33062}, IconId{3898}, TextId{7115}, SnapKind::RadiusPoint},
    SnapTool{ControlId{33089}, IconId{3903}, TextId{7116}, SnapKind::Nearest},
};

}  // namespace

void CMapCtrl::SetOfferSnapping(bool offer) {
  m_bSnapTool = offer;
  // The remembered view state counts only where snapping is offered. It is not written here, so a
  // map without the tool leaves the stored setting alone.
  m_bSnapping = offer && GetMapViewState().snapping;
  for (const SnapTool& tool : kSnapTools) {
    OnClick(tool.command, [this, kind = tool.kind] { SetSnapType(kind); });
  }
  OnClick(kToggleSnapping, [this] { ToggleSnapping(); });
  OnClick(kClearSnapPoints, [this] { ClearSnapPoints(); });
  AddToolbarButtons();
}

// Stores the new state in the map view state, from which SetOfferSnapping reads it when a map is
// set up.
void CMapCtrl::ToggleSnapping() {
  m_bSnapping = !m_bSnapping;
  GetMapViewState().snapping = m_bSnapping;
  ShowSnapTypeButtons();
}

// Rebuilds the buttons from m_bSnapTool and m_bSnapping. Buttons are removed before they are
// added, so repeated calls do not double them, and the checked state is set after the adding
// because it belongs to the new button.
void CMapCtrl::ShowSnapTypeButtons() {
  if (m_bSnapTool) {
    RemoveToolbarButton(kToggleSnapping);
    AddToolbarButton(kToggleSnapping, kToggleSnappingIcon, kToggleSnappingTip);
    SetToolbarButtonChecked(kToggleSnapping, m_bSnapping);
  }
  for (const SnapTool& tool : kSnapTools) RemoveToolbarButton(tool.command);
  RemoveToolbarButton(kClearSnapPoints);
  if (m_bSnapTool && m_bSnapping) {
    for (const SnapTool& tool : kSnapTools) AddToolbarButton(tool.command, tool.icon, tool.tip);
    AddToolbarButton(kClearSnapPoints, kClearSnapPointsIcon, kClearSnapPointsTip);
  }
  // Showing the buttons always starts without a snap type.
  ClearSnapTypeButtons();
  UpdateLayout();
}

// Pressing the button of the current kind again turns it off. Going through all tools keeps at
// most one button checked.
void CMapCtrl::SetSnapType(SnapKind kind) {
  m_snapType = kind == m_snapType ? SnapKind::None : kind;
  for (const SnapTool& tool : kSnapTools) SetToolbarButtonChecked(tool.command, tool.kind == m_snapType);
  update();
}

void CMapCtrl::ClearSnapTypeButtons() {
  m_snapType = SnapKind::None;
  for (const SnapTool& tool : kSnapTools) SetToolbarButtonChecked(tool.command, false);
  update();
}

// Null when there is no job, no current snap point, or no point of that name any longer, so
// callers must check the result each time.
CPointRecord* CMapCtrl::GetSnapPoint() const {
  const CJobFileDoc* job = GetJob();
  return job && !m_snapPointName.isEmpty() ? job->GetPointDatabase().FindPointByName(m_snapPointName) : nullptr;
}

// Diagonal, in world units, of a square with twice the pick radius as its side. With a radius of
// 10 pixels at 0.5 units per pixel the sides are 10 units and the tolerance about 14.14.
double CMapCtrl::SnapTolerance() const {
  const auto [x0, y0] = m_view.DeviceToWorld(0, 0);
  const auto [x1, y1] = m_view.DeviceToWorld(2 * m_nPickRadius, 2 * m_nPickRadius);
  return std::hypot(x1 - x0, y1 - y0);
}

// Takes a point that already exists as the snap point. True tells the caller that the tap was used
// and that the snap type can be cleared.
bool CMapCtrl::OnPickPoint(QPoint pixel) {
  if (m_snapType != SnapKind::ExistingPoint || !m_bSnapTool || !m_bSnapping) return false;
  if (!(m_pickMask & (map_pick::kPoints | map_pick::kBasemapPoints))) return false;
  CPointRecord* point = PickPoint(pixel);
  if (!point) return false;
  UseExistingSnapPoint(*point);
  // Where lines can be picked as well, the point is only remembered as the snap point and the
  // parent is not notified.
  if (!(m_pickMask & (map_pick::kPolylines | map_pick::kAlignments))) {
    PlayFeedbackSound(FeedbackSound::KeyClick);
    SendNotify({.code = PickCode::Point, .record = point});
  }
  return true;
}

// Finds the lines near the tap, lets SnapToOneOf compute a place on them, and turns that into a
// point. False means that nothing was snapped to and no snap point was changed.
bool CMapCtrl::OnPickSnap(QPoint pixel) {
  // The comparison depends on the order in which SnapKind is declared: kinds handled here must not
  // come before Midpoint.
  if (m_snapType < SnapKind::Midpoint || !m_bSnapTool || !m_bSnapping) return false;
  const auto [east, north] = m_view.DeviceToWorld(m_ptDown);
  const SnapTap tap{CLocation(east, north), SnapTolerance()};
  CJobFileDoc* job = GetJob();
  if (!job) return false;

  // The lines under the tap that have a segment of the kind snapped to: the job's, and those of the base maps, which
  // are filed as temporary lines for as long as the snap takes.
  const auto hasSnapSegment = [&](const CPolyRecord& line) {
    if (m_snapType == SnapKind::Intersection) return HasSnapSegment(line, tap, SegmentKind::Line);
    if (m_snapType == SnapKind::TangentPoint || m_snapType == SnapKind::RadiusPoint) {
      return HasSnapSegment(line, tap, SegmentKind::Arc);
    }
    return true;
  };
  CSelection candidates(&job->GetRecordDatabase());
  std::vector<const CPolyRecord*> lines;
  // The second, larger square is tried only when the first gave no usable line. A line without the
  // needed kind of segment does not count, so a polyline of straight segments does not stop the
  // search for an arc.
  for (int pass = 1; pass <= 2 && lines.empty(); ++pass) {
    DiscardBasemapLines(nullptr);  // those of the first pass, which none of the lines needs
    const SearchSquare square = SearchSquareAt(pixel, pass);
    candidates.SelectInRect(RecordKind::Polyline, square.left, square.top, square.right, square.bottom, true);
    for (CRecord* record : candidates.GetRecords(RecordKind::Polyline)) {
      const auto* line = dynamic_cast<const CPolyRecord*>(record);
      if (!line || !IsRecordPickable(*line)) continue;
      // The snap mask is added so that lines can be snapped to even where the map itself picks
      // only points.
      const std::uint32_t mask = m_pickMask | kSnapLineMask;
      const bool wanted = (mask & (line->IsPolylineRecord() ? map_pick::kPolylines : map_pick::kAlignments)) != 0;
      if (wanted && hasSnapSegment(*line)) lines.push_back(line);
    }
    std::vector<CRecord*> basemapLines;
    AddBasemapLineCandidates(pixel, pass, basemapLines);
    for (CRecord* record : basemapLines) {
      const auto* line = dynamic_cast<const CPolyRecord*>(record);
      if (line && hasSnapSegment(*line)) lines.push_back(line);
    }
  }
  // The snap has to be computed before the discard, because lines may point to the temporary
  // base-map lines. None of those pointers is used after it.
  const std::optional<SnapCandidate> candidate = SnapToOneOf(lines, tap);
  DiscardBasemapLines(nullptr);
  if (!candidate) return false;
  CPointRecord* point = nullptr;
  // A snap that lands on an existing point reuses it. Otherwise a point is made, provided the
  // computed place has a position; if neither holds, point stays null and the snap fails.
  if (candidate->point) {
    point = UseExistingSnapPoint(*candidate->point);
  } else if (candidate->location.HasPosition()) {
    point =
        CreateSnapPoint(candidate->code, framework::LoadResourceString(candidate->description), candidate->location);
  }
  if (!point) return false;
  if (!(m_pickMask & (map_pick::kPolylines | map_pick::kAlignments))) {
    PlayFeedbackSound(FeedbackSound::KeyClick);
    SendNotify({.code = PickCode::Point, .record = point});
  }
  return true;
}

// The list is taken by value because it is cut down to the chosen line. Past the chooser it holds
// at least one line, which the calls to front() depend on.
std::optional<SnapCandidate> CMapCtrl::SnapToOneOf(std::vector<const CPolyRecord*> lines, const SnapTap& tap) {
  if (lines.empty()) return std::nullopt;
  // Two lines under the tap are just what an intersection needs, so they go on without a question.
  // Three lines bring up the chooser and leave one, and for a midpoint two lines are already
  // enough to ask.
  const bool pairAllowed = m_snapType == SnapKind::Intersection && lines.size() == 2;
  if (lines.size() > 1 && !pairAllowed) {
    QStringList names;
    for (const CPolyRecord* line : lines) names.append(line->GetName());
    const CLiveUpdatePauseGuard pause(OwnerDialog());
    CMapCandidateChooser chooser(names);
    if (chooser.DoModal() != DialogResult::Ok || !chooser.m_chosen) return std::nullopt;
    lines = {lines[static_cast<std::size_t>(*chooser.m_chosen)]};
  }
  switch (m_snapType) {
    case SnapKind::Midpoint:
      return SnapToMidpoint(*lines.front(), tap);
    case SnapKind::SegmentEnd:
      return SnapToSegmentEnd(*lines.front(), tap);
    case SnapKind::Intersection:
      return SnapToIntersection(lines, tap);
    case SnapKind::TangentPoint:
    case SnapKind::RadiusPoint:
      return SnapToArcPoint(*lines.front(), tap, m_snapType);
    case SnapKind::Nearest:
      return SnapToNearest(*lines.front(), tap);
    default:
      return std::nullopt;
  }
}

CPointRecord* CMapCtrl::UseExistingSnapPoint(CPointRecord& point) {
  m_snapPointName = point.GetName();
  PlayFeedbackSound(FeedbackSound::SecondError);
  ShiftViewToShow(point.GetGridLocation());
  // Each name is listed once, however often the point is snapped to. These points are kept apart
  // from m_snapTempPoints because clearing deselects them but does not remove them.
  if (!m_snapPoints.contains(m_snapPointName)) m_snapPoints.append(m_snapPointName);
  RedrawRecordsAndPreview();
  return &point;
}

// Snapping to the same place again gives back the earlier temporary point instead of a second one.
// The description must match as well: a midpoint and a segment end at one spot stay two points if
// their descriptions differ.
CPointRecord* CMapCtrl::CreateSnapPoint(const QString& code, const QString& description, const CLocation& location) {
  CJobFileDoc* job = GetJob();
  if (!job) return nullptr;
  CPointDatabase& points = job->GetPointDatabase();
  CPointRecord* point = nullptr;
  for (const QString& name : m_snapTempPoints) {
    CPointRecord* made = points.FindPointByName(name);
    if (made && made->GetGridLocation().HorizontalDistanceTo(location) <= kSamePlace &&
        made->GetDescription() == description) {
      point = made;
      break;
    }
  }
  if (!point) {
    const QString name = job->MakeReservedPointName(code);
    point = points.AddPoint(std::make_unique<CTemporaryPointRecord>(name, description, location));
    if (!point) return nullptr;
    // The name is read from the filed record, so that later searches by name find what the
    // database holds.
    m_snapTempPoints.append(point->GetName());
  }
  m_snapPointName = point->GetName();
  PlayFeedbackSound(FeedbackSound::SecondError);
  ShiftViewToShow(location);
  RedrawRecordsAndPreview();
  return point;
}

// Pans without changing the size of the window, and only if the place lies outside it. A location
// without a position leaves the view alone.
void CMapCtrl::ShiftViewToShow(const CLocation& location) {
  if (!location.HasPosition()) return;
  WorldWindow window = m_view.GetWindow();
  // Moves both ends by the same amount. For a range of 0 to 100 the margin is 10: a value of 120
  // shifts it by 30 to 30..130, and -5 shifts it by -15 to -15..85, each time leaving the value 10
  // inside the edge.
  const auto shift = [](double value, double& low, double& high) {
    const double margin = (high - low) * kShiftMargin;
    double by = 0.0;
    if (value < low) by = value - low - margin;
    if (value > high) by = value - high + margin;
    low += by;
    high += by;
  };
  const WorldWindow before = window;
  shift(location.x, window.west, window.east);
  shift(location.y, window.south, window.north);
  // Comparing the west and south edges is enough, since the opposite edges move with them. Without
  // a shift no zoom is set off.
  if (window.west != before.west || window.south != before.south) ZoomToExtents(window);
}

// For callers that want a point back directly. A successful snap supplies it; after a missed one
// the snap type stays set and the same tap is tried as a plain point pick.
CPointRecord* CMapCtrl::PickPointWithSnapping(QPoint pixel) {
  if (IsSnapping()) {
    const bool picked = m_snapType == SnapKind::ExistingPoint ? OnPickPoint(pixel) : OnPickSnap(pixel);
    if (picked) ClearSnapTypeButtons();
    if (CPointRecord* point = GetSnapPoint(); picked && point) return point;
  }
  return PickPoint(pixel);
}

// Asks first, and only if there is something to clear. Points made by snapping are removed from
// the database, while points that were merely reused are just deselected.
void CMapCtrl::ClearSnapPoints() {
  CJobFileDoc* job = GetJob();
  const bool anything = !m_snapPointName.isEmpty() || !m_snapTempPoints.isEmpty() || !m_snapPoints.isEmpty();
  if (job && anything &&
      MessageBoxByIdType(kConfirmClearSnapPoints, MessageStyle::OkCancel | MessageStyle::Error) == DialogResult::Ok) {
    CPointDatabase& points = job->GetPointDatabase();
    for (const QString& name : m_snapTempPoints) {
      // The name alone is not enough to remove a point: it may be gone, or may now belong to a
      // point that is not temporary, which must stay.
      if (CPointRecord* point = points.FindPointByName(name); point && point->IsTemporary()) {
        // Deselected before the removal, while the record still exists, so that the selection does
        // not keep a removed point.
        m_selection.SetSelected(*point, false);
        // A temporary point is held in memory only, never in the job's file.
        std::ignore = points.RemovePoint(*point);
      }
    }
    for (const QString& name : m_snapPoints) {
      if (CPointRecord* point = points.FindPointByName(name)) m_selection.SetSelected(*point, false);
    }
    m_snapPointName.clear();
    m_snapTempPoints.clear();
    m_snapPoints.clear();
    PlayFeedbackSound(FeedbackSound::Success);
    RedrawRecordsAndPreview();
  }
  // Runs even if the question was declined or there was nothing to clear, so the command also
  // serves to leave the current snap type.
  if (m_snapType != SnapKind::None) ClearSnapTypeButtons();
}

// An empty icon means that the point is not a snap point or that this map offers no snapping.
IconId CMapCtrl::SnapSymbolOf(const CPointRecord& point) const {
  if (!m_bSnapTool) return {};
  const QString name = point.GetName();
  return name == m_snapPointName || m_snapTempPoints.contains(name) || m_snapPoints.contains(name) ? kSnapPointIcon
                                                                                                   : IconId{};
}

void CMapCtrl::DrawSnapMarks(QPainter& painter) {
  const CJobFileDoc* job = GetJob();
  if (!m_bSnapTool || !job) return;
  const auto mark = [&](const QString& name, IconId icon) {
    const CPointRecord* point = job->GetPointDatabase().FindPointByName(name);
    // The name may no longer lead to a point, and a point without horizontal coordinates has no
    // place on the map, so both are passed over.
    if (point && point->HasHorizontal()) {
      DrawIconAt(painter, m_view.WorldToDevice(point->GetEasting(), point->GetNorthing()), icon);
    }
  };
  for (const QString& name : m_snapTempPoints) mark(name, kSnapPointIcon);
  for (const QString& name : m_snapPoints) mark(name, kSnapPointIcon);
  // Drawn last because the current point is usually in one of the lists too, and its own icon has
  // to lie on top of the ordinary one.
  if (!m_snapPointName.isEmpty()) mark(m_snapPointName, kCurrentSnapPointIcon);
}

}  // namespace corvane
