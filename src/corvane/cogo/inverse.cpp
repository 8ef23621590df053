/*
 * Works out inverses between points, against a line and along a walk, and writes them as report
 * lines. LocatePointOnLine or LocatePointOnPolyline yields the PointOnLine that ReportPointToLine
 * prints, and WalkLocations yields the legs that ReportWalk prints. ReportPointToPoint and
 * ReportCornerAngle compute and print in one go, while InverseToEach only returns rows. The
 * functions share no state, so the only order to keep is to locate a point before reporting it.
 */
#include "corvane/cogo/inverse.h"

#include <cmath>

#include "corvane/cogo/station_offset.h"
#include "corvane/core/plane_geometry.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/segment.h"
#include "corvane/setup/results/ground_values.h"
#include "corvane/setup/results/result_lines.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kZenithAngle{1214};
constexpr TextId kScaleFactor{3685};

constexpr TextId kFoot{22110};
constexpr TextId kFromStart{22111};
constexpr TextId kFromEnd{22112};
constexpr TextId kCornerOnPoint{22113};

constexpr TextId kRunningTotal{22116};
constexpr TextId kTotal{22117};
constexpr TextId kClosed{22118};
constexpr TextId kOpen{22119};
constexpr TextId kNoCourse{22123};
constexpr TextId kFromPointTo{2134};
constexpr TextId kHorizontalDistance{3434};
constexpr TextId kVerticalDistance{2031};
constexpr TextId kSlopeDistance{2933};

// In metres. Shorter lengths are not used as a divisor or in a ratio, where rounding would swamp
// the result.
constexpr double kShortestLine = 0.001;

/// The vertex's name where the line runs through a point there, and its number along the line otherwise.
QString VertexName(const CPointRecord* point, int index) {
  // Indexes count from 0 and the shown numbers from 1, so index 0 without a point reads "1".
  return point ? point->GetName() : QString::number(index + 1);
}

}  // namespace

void ReportPointToPoint(ResultLines& lines, const CPointRecord& from, const CPointRecord& to) {
  const CLocation start = from.GetGridLocation();
  const CLocation end = to.GetGridLocation();
  const Inverse3D inverse = start.InverseTo3D(end);
  lines.AddInverseLines(from, to, inverse);
  if (const double zenith = ZenithAngleTo(start, end); IsSet(zenith)) {
    lines.AddBlankLine();
    lines.AddAngleLine(kZenithAngle, zenith);
  }
  // The factor is that of this line, from its ground length: the job's combined factor where it is fixed, or the one
  // worked out at the line's place and height otherwise.
  const GroundValues& ground = lines.GetGroundValues();
  if (ground.GetScaleMode() == ScaleMode::None || inverse.distance < kShortestLine) return;
  if (const auto groundDistance = ground.GridToGroundLineDistance(inverse.distance, start, end)) {
    // Grid over ground: 1000 m on the grid and 1000.4 m on the ground give 0.99960016.
    lines.AddLine(kScaleFactor, QString::number(inverse.distance / *groundDistance, 'f', 8));
  }
}

std::optional<PointOnLine> LocatePointOnLine(const CLocation& point, const CLocation& start, const CLocation& end) {
  const double length = start.HorizontalDistanceTo(end);
  if (length < kShortestLine) return std::nullopt;
  // On a line from (0, 0) to (10, 0), the point (4, -3) gives 40 / 10 = 4 along, 6 from the end
  // and an offset of 3 to the right.
  const double along = Dot(point, start, end) / length;
  PointOnLine located;
  located.station = along;
  located.fromStart = along;
  located.fromEnd = length - along;
  // The cross product is positive for a point left of the line, which is the negative side.
  located.offset = -Cross(end, start, point) / length;
  // The fraction is not held between 0 and 1, so a point behind the start or past the end has its
  // foot on the line prolonged.
  located.foot = Interpolate(start, end, along / length);
  if (located.foot.HasElevation() && point.HasElevation()) located.elevationDifference = point.z - located.foot.z;
  return located;
}

std::optional<PointOnLine> LocatePointOnPolyline(const CLocation& point, const CPolyRecord& line) {
  const auto along = LocateOnLine(point, line);
  if (!along) return std::nullopt;
  const Projection& projection = along->projection;
  // Stations need not begin at 0: station 1250 on a line from 1000 to 1400 is 250 from the start
  // and 150 from the end.
  PointOnLine located{.station = projection.station,
                      .offset = projection.offset,
                      .fromStart = projection.station - line.GetStartStation(),
                      .fromEnd = line.GetEndStation() - projection.station,
                      .foot = projection.foot};
  // The line's elevation has to be in place before the next line tests the foot for one.
  located.foot.z = along->lineElevation;
  if (located.foot.HasElevation() && point.HasElevation()) located.elevationDifference = point.z - located.foot.z;
  return located;
}

void ReportPointToLine(ResultLines& lines, const CLocation& point, const PointOnLine& located) {
  // Measured from the point to the foot. The caller must pass the same point that `located` was
  // worked out for, as nothing here ties the two together.
  const Inverse3D toFoot = point.InverseTo3D(located.foot);
  lines.AddInverseToLineLines(point, located.station, located.offset, toFoot, point.SlopeDistanceTo(located.foot));
  lines.AddBlankLine();
  lines.AddCoordinatesLines(LoadResourceString(kFoot), located.foot);
  lines.AddBlankLine();
  lines.AddDistanceLine(kFromStart, located.fromStart);
  lines.AddDistanceLine(kFromEnd, located.fromEnd);
}

bool ReportCornerAngle(ResultLines& lines, const CLocation& back, const CLocation& corner, const CLocation& ahead) {
  const auto angles = ComputeAnglesBetweenLines(back, corner, ahead);
  if (!angles) {
    lines.AddLine(kCornerOnPoint);
    return false;
  }
  // Both legs are measured outward from the corner, so the back leg's direction is from the corner
  // to `back`.
  lines.AddAngleBetweenLinesReport({.back = back,
                                    .corner = corner,
                                    .ahead = ahead,
                                    .angleRight = angles->clockwise,
                                    .backLeg = corner.InverseTo(back),
                                    .aheadLeg = corner.InverseTo(ahead)});
  return true;
}

std::vector<InverseToTarget> InverseToEach(const CPointRecord& from, const std::vector<const CPointRecord*>& targets) {
  const CLocation start = from.GetGridLocation();
  std::vector<InverseToTarget> rows;
  for (const CPointRecord* target : targets) {
    // The point itself is known by its address, so another record at the same place still gets a
    // row, of zero distance. Targets must not be null, and since the rows keep the pointers, the
    // targets must outlive them.
    if (target == &from || !target->GetGridLocation().HasPosition()) continue;
    const CLocation end = target->GetGridLocation();
    rows.push_back({.target = target, .inverse = start.InverseTo3D(end), .slopeDistance = start.SlopeDistanceTo(end)});
  }
  return rows;
}

std::vector<InverseLeg> WalkLocations(const std::vector<CLocation>& locations) {
  std::vector<InverseLeg> legs;
  double walked = 0.0;
  // Starting at 1 gives n - 1 legs for n locations, and none for an empty list or a single
  // location.
  for (std::size_t index = 1; index < locations.size(); ++index) {
    const CLocation& from = locations[index - 1];
    const CLocation& to = locations[index];
    InverseLeg leg{.inverse = from.InverseTo3D(to), .slopeDistance = from.SlopeDistanceTo(to)};
    walked += leg.inverse.distance;
    // Legs of 30 and 40 carry totals of 30 and 70.
    leg.runningTotal = walked;
    legs.push_back(leg);
  }
  return legs;
}

bool ReportWalk(ResultLines& lines, const CPolyRecord& line) {
  std::vector<CLocation> vertices;
  for (int index = 0; index < line.GetPointCount(); ++index) vertices.push_back(line.GetVertexLocation(index));
  const std::vector<InverseLeg> legs = WalkLocations(vertices);
  if (legs.empty()) {
    lines.AddLine(kNoCourse);
    return false;
  }
  const auto segments = line.HorizontalSegments();
  for (std::size_t index = 0; index < legs.size(); ++index) {
    const InverseLeg& leg = legs[index];
    const CLocation& start = vertices[index];
    // Leg i runs from vertex i to vertex i + 1 and takes its names from segment i; a leg with no
    // segment at its index falls back to vertex numbers.
    const CSegment* segment = index < segments.size() ? segments[index].get() : nullptr;
    const int number = static_cast<int>(index);
    lines.AddLine(
        FormatResourceToString(kFromPointTo, VertexName(segment ? segment->GetStartPoint() : nullptr, number)),
        VertexName(segment ? segment->GetEndPoint() : nullptr, number + 1));
    lines.AddAzimuthBearingLines(leg.inverse.direction);
    lines.AddGridGroundDistanceLine(kHorizontalDistance, leg.inverse.distance, start, leg.inverse.dElevation);
    if (IsSet(leg.inverse.dElevation)) {
      lines.AddDistanceLine(kVerticalDistance, leg.inverse.dElevation);
      lines.AddDistanceLine(kSlopeDistance, leg.slopeDistance);
    }
    lines.AddDistanceLine(kRunningTotal, leg.runningTotal);
    lines.AddBlankLine();
  }
  // Having a leg means having at least two vertices, so back() and front() are valid here.
  lines.AddGridGroundDistanceLine(kTotal, legs.back().runningTotal, vertices.front());
  // Closure is what the line itself answers, not a comparison of the walk's two ends.
  lines.AddLine(line.IsClosed() ? kClosed : kOpen);
  return true;
}

}  // namespace corvane
