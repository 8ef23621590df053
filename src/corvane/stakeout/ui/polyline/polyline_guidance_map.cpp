/*
 * Puts the staked line, its continuations, the rod and the way between rod and line point on the
 * preview map, reading the solved values without changing them. Lines come first, then the rod,
 * then the zoom, which needs both positions to follow the guidance view.
 */
#include "corvane/stakeout/ui/polyline/polyline_guidance_map.h"

#include <memory>

#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/settings/settings.h"
#include "corvane/stakeout/polyline/polyline_stake_solution.h"
#include "corvane/stakeout/polyline/stake_to_polyline_data.h"
#include "framework/angles.h"

namespace corvane {
namespace {

constexpr ColorRef kGreen = 65280;
constexpr ColorRef kRed = 255;
constexpr IconId kDesignIcon{237};

}  // namespace

void DrawPolylineGuidance(CMiniPreviewMapCtrl& map, const StakeToPolylineValues& values,
                          const CStakeToPolylineBaseData& data, IconId rodIcon) {
  const CStakeLine& line = values.m_stakeLine;
  CLocation first = CLocation::InitNull();
  CLocation second = CLocation::InitNull();
  // Two points define a line without ends, drawn through both. A polyline leaves both locations
  // null, and they go on to the guidance view that way.
  if (line.GetKind() == CStakeLine::Kind::TwoPoints) {
    first = line.GetFirstPoint()->GetGridLocation();
    second = line.GetSecondPoint()->GetGridLocation();
    map.AddPreviewInfiniteLine(first, line.GetDirection(), true, kGreen, 2);
    map.AddPreviewPoint(*line.GetFirstPoint(), kDesignIcon);
    map.AddPreviewPoint(*line.GetSecondPoint(), kDesignIcon);
  } else {
    const CPolyRecord& polyline = line.GetPolyline();
    map.AddPreviewSet(polyline, 0, 2);
    // A polyline without segments has no ends to continue from.
    if (const CSegment* start = polyline.GetFirstSegment()) {
      map.AddPreviewInfiniteLine(polyline.GetEndLocation(), polyline.GetEndDirection(), false, kGreen, 2);
      // Half a turn is added because the start direction points into the line, while this
      // continuation must run away from it.
      map.AddPreviewInfiniteLine(start->GetStartLocation(), start->GetStartDirection() + kPi, false, kGreen, 2);
    }
  }
  const CLocation& rod = values.m_rodLocation;
  const CLocation& linePoint = values.m_linePoint;
  // Without both ends there is no way to show, so the map zooms to whatever was added.
  if (!rod.HasPosition() || !linePoint.HasPosition()) {
    if (rod.HasPosition()) map.AddPreviewLocation(rod, rodIcon);
    map.ZoomToPreviewExtents(true);
    return;
  }
  map.AddPreviewLocation(rod, rodIcon);
  const GuidanceView view = ComputeGuidanceView(rod, linePoint, data.m_nearRadius, data.m_farRadius,
                                                GetSettings().m_stake.tolerance, {first, second});
  // The length is optional: without one no arrow is drawn, but the view still sets the zoom.
  if (view.guidanceLength) {
    const double direction = rod.InverseTo(linePoint).direction;
    map.AddPreviewLine(std::make_unique<CLineSegment>(rod, direction, *view.guidanceLength), kRed, view.width,
                       view.arrow);
  }
  // With the map's margin, so that the arrow that runs the near radius past the line point stays in sight.
  map.ZoomToExtents({.west = view.west, .east = view.east, .north = view.north, .south = view.south},
                    /*onlyIfNeeded=*/true);
}

}  // namespace corvane
