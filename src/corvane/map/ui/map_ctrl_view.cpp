/*
 * Works out which part of the world the map shows and makes it the view. Zooming, panning,
 * centring and resetting each compute a WorldWindow and hand it to ApplyView, which ends a box
 * tool and goes on to FitViewToMap. m_bDefaultView records whether the default view is showing,
 * and callers set it after ApplyView, which does not itself assign it. Following a position and
 * the remembered view rest on the state from GetMapViewState, and a new view that loses the
 * followed position ends the following.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <QSize>

#include "corvane/core/plan_extents.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/map_view_state.h"
#include "corvane/map/ui/map_ctrl.h"
#include "corvane/surfaces/dtm.h"
#include "framework/system/main_window.h"
#include "platform/ui/wait_cursor.h"

namespace corvane {
namespace {

// Zoom makes the window 2 - factor times as wide, so a factor of 2 would leave nothing of it. This
// limit keeps a hundredth.
constexpr double kLargestZoomFactor = 1.99;
constexpr double kSmallestZoomFactor = 0.01;
constexpr double kDefaultViewMargin = 0.125;
constexpr double kPreviewMargin = 0.15;
/// Pixels kept between a point's label, or its symbol, and the edge of the map or a text drawn over it.
constexpr int kEdgeClearance = 6;
/// From a point to its label, as the labels are drawn, with the label's box.
constexpr int kLabelReach = 12;
// CentreOnPoint narrows the view while it holds at least this many points, and gives up once the
// count has stayed the same more than kMostEqualCounts times in a row.
constexpr int kCrowdedView = 8;
constexpr int kMostEqualCounts = 5;

// The two types order their members differently: a window runs west, east, north, south, the
// extents begin with the northings.
WorldWindow WindowOf(const PlanExtents& extents) {
  return {extents.minEasting, extents.maxEasting, extents.maxNorthing, extents.minNorthing};
}

}  // namespace

void CMapCtrl::ApplyView(const WorldWindow& window) {
  if (!m_bPanMode) ToggleZoomWindowTool();
  FitViewToMap(window);
}

void CMapCtrl::FitViewToMap(const WorldWindow& window) {
  RedrawAll();
  m_view.SetView(platform::CRect::FromQRect(m_mapRect), window);
  // Has to come after SetView, because it tests the position against the window now visible.
  CheckFollowInView();
}

void CMapCtrl::ForgetRememberedView() {
  GetMapViewState().ForgetRememberedView();
}

// Takes the previous crosshair away and, if asked, draws one at the last tracked position. The old
// arms are not stored but rebuilt around that position and matched by shape, so the crosshair must
// be removed before the position changes; afterwards nothing would match and the old lines would
// stay.
void CMapCtrl::UpdateFollowCrosshair(bool draw) {
  MapViewState& state = GetMapViewState();
  const CLocation& at = state.lastTrackedPosition;
  if (!at.HasPosition()) return;
  // Four lines that leave the middle free: each starts a gap away from the position and is one arm
  // long.
  const auto arms = [&](double gap, double arm) {
    return std::array{std::make_unique<CLineSegment>(CLocation(at.x + gap, at.y), CLocation(at.x + gap + arm, at.y)),
                      std::make_unique<CLineSegment>(CLocation(at.x - gap, at.y), CLocation(at.x - gap - arm, at.y)),
                      std::make_unique<CLineSegment>(CLocation(at.x, at.y + gap), CLocation(at.x, at.y + gap + arm)),
                      std::make_unique<CLineSegment>(CLocation(at.x, at.y - gap), CLocation(at.x, at.y - gap - arm))};
  };
  if (IsSet(state.crosshairGap)) {
    const auto old = arms(state.crosshairGap, state.crosshairArm);
    const auto isArm = [&](const auto& line) {
      return std::ranges::any_of(old, [&](const auto& arm) { return line->m_pSegment->IsEqualTo(*arm); });
    };
    // A crosshair that something else has partly taken away is left alone.
    if (std::ranges::count_if(m_previews.overlayLines, isArm) == static_cast<long>(old.size())) {
      std::erase_if(m_previews.overlayLines, isArm);
    }
    // Forgotten even when the lines were left alone, so a later call does not look for them again.
    state.crosshairGap = state.crosshairArm = kUnset;
  }
  if (!draw) return;
  double near = 0.0;
  double far = 0.0;
  // The crosshair is sized by the map's width. On a map 300 units wide the gap is 15 and the arm
  // 20, so it reaches 35 units from the position. It keeps that size in world units until it is
  // drawn again.
  GetTapTolerances(near, far);
  state.crosshairGap = near;
  state.crosshairArm = far;
  constexpr ColorRef kCrosshair = 0xC0C0C0;
  for (auto& arm : arms(near, far)) AddOverlayLine(std::move(arm), kCrosshair, 1);
}

// Ends the following when the position is unknown or out of view. Clearing the flag means the
// warning sounds once, not at each later change of view.
void CMapCtrl::CheckFollowInView() {
  MapViewState& state = GetMapViewState();
  if (!state.following) return;
  const CLocation& at = state.lastTrackedPosition;
  const WorldWindow visible = m_view.GetVisibleWindow();
  if (at.HasPosition() && visible.Contains(at.x, at.y)) return;
  PlayFeedbackSound(FeedbackSound::Warning);
  state.following = false;
  state.recentreRequested = false;
  UpdateFollowCrosshair(false);
}

// Scales the window about its centre; factors above 1 zoom in. With a width of 100, a factor of
// 1.5 moves each side in by 25 and leaves 50, and 0.5 moves each side out by 25 and gives 150.
void CMapCtrl::Zoom(double factor) {
  if (factor >= 2.0) factor = kLargestZoomFactor;
  if (factor <= 0.0) factor = kSmallestZoomFactor;
  const double grow = (factor - 1.0) / 2.0;
  const WorldWindow& window = m_view.GetWindow();
  const double width = std::abs(window.east - window.west);
  const double height = std::abs(window.north - window.south);
  WorldWindow zoomed{window.west + width * grow, window.east - width * grow, window.north - height * grow,
                     window.south + height * grow};
  if (zoomed.east < zoomed.west) std::swap(zoomed.east, zoomed.west);
  ApplyView(zoomed);
  m_bDefaultView = false;
}

// A fixed default view wins over everything else. Otherwise the window is fitted round the
// previews and, if the map shows it, the job's data.
void CMapCtrl::ResetView() {
  const MapViewState& state = GetMapViewState();
  if (state.hasFixedDefaultView) {
    ApplyView(state.fixedDefaultView);
  } else {
    PlanExtents extents;
    GetPreviewExtents(extents);
    if (m_bShowJobData) GetDataExtents(extents);
    // A map that shows neither previews nor the job keeps the view it has.
    if (extents.IsEmpty()) {
      ApplyView(m_view.GetWindow());
    } else {
      // Copied before the margin is added, since the room for labels is measured from the data
      // itself.
      const PlanExtents data = extents;
      extents.EnsureMinimumSize(1.0, 1.0);
      extents.Inflate(kDefaultViewMargin);
      ApplyView(WithRoomForOverlays(data, WindowOf(extents)));
    }
  }
  m_bDefaultView = true;
}

// Widens the window where the margin alone would leave labels or texts without room; it does not
// make it smaller. With a map 400 pixels wide and 50 needed on each side, 300 remain for the data.
// Data 600 units wide then gets 0.5 pixels per unit, the 100 pixels of room stand for 200 units,
// and the window becomes at least 800 wide.
WorldWindow CMapCtrl::WithRoomForOverlays(const PlanExtents& data, const WorldWindow& window) const {
  // The room is the same on both sides of each axis, so that it keeps the window's centre: a label may stand on
  // either side of its point, and the texts stand at the top as well as at the bottom.
  const QSize label = PointLabelSize();
  const int across = kLabelReach + label.width() + kEdgeClearance;
  const int upDown = std::max(TopOverlayHeight(), BottomOverlayHeight()) + label.height() / 2 + kEdgeClearance;
  const double width = data.maxEasting - data.minEasting;
  const double height = data.maxNorthing - data.minNorthing;
  const int roomAcross = m_mapRect.width() - 2 * across;
  const int roomUpDown = m_mapRect.height() - 2 * upDown;
  // On a map too small for the room, the margin of the extents is all there is.
  if (roomAcross <= 0 || roomUpDown <= 0) return window;
  // Pixels per world unit, the smaller of the two axes. An axis on which the data has no size sets
  // no limit, and if neither does the scale stays infinite.
  double scale = std::numeric_limits<double>::infinity();
  if (width > 0) scale = std::min(scale, roomAcross / width);
  if (height > 0) scale = std::min(scale, roomUpDown / height);
  // A single point stands in the middle of the map.
  if (!std::isfinite(scale)) return window;
  const double halfWidth = std::max(std::abs(window.east - window.west), width + 2 * across / scale) / 2;
  const double halfHeight = std::max(std::abs(window.north - window.south), height + 2 * upDown / scale) / 2;
  const double east = (window.east + window.west) / 2;
  const double north = (window.north + window.south) / 2;
  return {east - halfWidth, east + halfWidth, north + halfHeight, north - halfHeight};
}

// Adds to what the extents already hold, so the previews collected by ResetView are kept. Records
// that IsRecordShown hides do not count; surfaces and base maps are added even without a job.
void CMapCtrl::GetDataExtents(PlanExtents& extents) const {
  if (const CJobFileDoc* job = GetJob()) {
    for (const CRecord* record : job->GetRecordDatabase().Records()) {
      if (IsRecordShown(*record)) record->AddToExtents(extents);
    }
  }
  for (const CDtm* surface : {m_pSurface, m_pSecondSurface}) {
    if (surface) surface->AddToExtents(extents);
  }
  AddBasemapExtents(extents);
  // With nothing to show, the extents become the single place 0, 0, which ResetView then widens to
  // its minimum size.
  if (extents.IsEmpty()) extents = {.maxNorthing = 0, .minNorthing = 0, .minEasting = 0, .maxEasting = 0};
}

// The first that applies decides: a waiting base map, a waiting point, the remembered view, the
// default view.
void CMapCtrl::RestoreLastView() {
  if (ZoomToPendingBasemap()) return;
  if (m_pendingCentrePoint) {
    // The waiting point is cleared as it is taken, so it is used once.
    CentreOnPoint(std::exchange(m_pendingCentrePoint, nullptr));
    return;
  }
  const MapViewState& state = GetMapViewState();
  if ((m_bRememberView || m_bUseRememberedView) && state.HasRememberedView()) {
    ZoomToExtents(state.rememberedView);
    return;
  }
  ResetView();
}

// Keeps the present size of the view unless the place is crowded. Half of 80 units shrinks to 70,
// then 61.25, and so on until fewer than 8 points are inside. Without a job the count is 0 and the
// size stays.
void CMapCtrl::CentreOnPoint(const CPointRecord* point) {
  if (!point || !point->HasHorizontal()) return;
  const platform::CWaitCursor wait;
  m_strCentredPoint = point->GetName();
  double halfWidth = m_view.GetWindow().Width() / 2.0;
  double halfHeight = m_view.GetWindow().Height() / 2.0;
  const double east = point->GetEasting();
  const double north = point->GetNorthing();
  const auto count = [&] {
    const CJobFileDoc* job = GetJob();
    return job ? job->GetRecordDatabase().CountRecordsInRect(RecordKind::Point, east - halfWidth, north + halfHeight,
                                                             east + halfWidth, north - halfHeight, false)
               : 0;
  };
  int points = count();
  int equalCounts = 0;
  // Points lying on top of one another would keep the count up for ever. Six steps in a row
  // without a change end the loop, by which time the view has shrunk to about 45 percent over
  // those steps.
  while (points >= kCrowdedView && equalCounts <= kMostEqualCounts) {
    halfWidth -= halfWidth / 8.0;
    halfHeight -= halfHeight / 8.0;
    // The new count is taken with the reduced sizes, which the lambda sees by reference, while the
    // old one is returned for comparison.
    const int before = std::exchange(points, count());
    equalCounts = points == before ? equalCounts + 1 : 0;
  }
  ApplyView({east - halfWidth, east + halfWidth, north + halfHeight, north - halfHeight});
  m_bDefaultView = false;
}

// By default the window is taken as given, without a margin. With onlyIfNeeded a margin is added,
// and the view stays put if it already holds the window and is about the right size.
void CMapCtrl::ZoomToExtents(const WorldWindow& window, bool onlyIfNeeded) {
  if (!onlyIfNeeded) {
    ApplyView(window);
    m_bDefaultView = false;
    return;
  }
  PlanExtents extents{
      .maxNorthing = window.north, .minNorthing = window.south, .minEasting = window.west, .maxEasting = window.east};
  extents.EnsureMinimumSize(1.0, 1.0);
  extents.Inflate(kDefaultViewMargin);
  const WorldWindow wanted = WindowOf(extents);
  const WorldWindow& current = m_view.GetWindow();
  // The floor keeps the divisions below away from zero.
  const double wantedWidth = std::max(wanted.Width(), CViewTransform::kSmallestExtent);
  const double wantedHeight = std::max(wanted.Height(), CViewTransform::kSmallestExtent);
  constexpr double kCloseEnough = 0.1;
  const bool holdsIt = current.west <= window.west && current.east >= window.east && current.north >= window.north &&
                       current.south <= window.south;
  // The size may differ by less than a tenth on each axis: for a wanted width of 100, a view 109
  // wide stays and one 111 wide is replaced.
  if (holdsIt && std::abs(current.Width() - wantedWidth) / wantedWidth < kCloseEnough &&
      std::abs(current.Height() - wantedHeight) / wantedHeight < kCloseEnough) {
    if (!IsRendering()) update();
    return;
  }
  ApplyView(wanted);
  m_bDefaultView = false;
}

// Falls back from the previews to the surfaces, which a profile view skips, and then to ResetView,
// which sets m_bDefaultView itself.
void CMapCtrl::ZoomToPreviewExtents(bool useMapMargin) {
  PlanExtents extents;
  GetPreviewExtents(extents);
  if (extents.IsEmpty() && !m_bProfileView) {
    for (const CDtm* surface : {m_pSurface, m_pSecondSurface}) {
      if (surface) surface->AddToExtents(extents);
    }
  }
  if (extents.IsEmpty()) {
    ResetView();
    return;
  }
  if (useMapMargin) {
    extents.EnsureMinimumSize(1.0, 1.0);
    extents.Inflate(kDefaultViewMargin);
  } else {
    extents.EnsureMinimumSize(1.0, 1.0);
    extents.Inflate(kPreviewMargin);
  }
  ApplyView(WindowOf(extents));
  m_bDefaultView = false;
}

// Both distances are shares of the map's width in world units, so they shrink as the map zooms in.
// A map 1000 units wide gives 50 and about 66.7.
void CMapCtrl::GetTapTolerances(double& near, double& far) const {
  const double left = m_view.DeviceToWorld(0, 0).first;
  // QRect's right and bottom name the last pixel inside, so one is added to reach the far edge.
  const double right = m_view.DeviceToWorld(m_mapRect.right() + 1, m_mapRect.bottom() + 1).first;
  constexpr double kNearShare = 20.0;
  constexpr double kFarShare = 15.0;
  near = (right - left) / kNearShare;
  far = (right - left) / kFarShare;
}

// Moves the window so that the place under the first pixel comes to lie under the second. Dragging
// from easting 100 to where 130 was shown moves the window 30 to the west. Its size does not
// change.
void CMapCtrl::PanBy(QPoint from, QPoint to) {
  const auto [fromEast, fromNorth] = m_view.DeviceToWorld(from);
  const auto [toEast, toNorth] = m_view.DeviceToWorld(to);
  const double dEast = fromEast - toEast;
  const double dNorth = fromNorth - toNorth;
  const WorldWindow& window = m_view.GetWindow();
  // Unlike zooming, panning leaves the flag as it was.
  const bool wasDefault = m_bDefaultView;
  ApplyView({window.west + dEast, window.east + dEast, window.north + dNorth, window.south + dNorth});
  m_bDefaultView = wasDefault;
}

// The box must not be empty, which mouseReleaseEvent checks, or the window would have no size.
void CMapCtrl::ZoomToBox(const QRect& box) {
  const auto [west, north] = m_view.DeviceToWorld(box.topLeft());
  // Left plus width is the box's outer edge; QRect's own right would fall one pixel short.
  const auto [east, south] = m_view.DeviceToWorld(box.left() + box.width(), box.top() + box.height());
  ApplyView({west, east, north, south});
  m_bDefaultView = false;
}

}  // namespace corvane
