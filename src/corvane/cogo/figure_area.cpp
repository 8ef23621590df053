/*
 * Measures a closed figure and writes its areas as report lines, in plan and along a slope.
 * ReportFigureArea takes area and perimeter straight from the record. ReportSurfaceArea turns the
 * figure into a polygon with FigureOutline, then either cuts that polygon into triangles over its
 * own elevations or clips it against the surface's triangles and adds up the shares. Sloped and
 * covered areas are found on chords and corrected for arcs before they are reported. Nothing is
 * kept between calls.
 */
#include "corvane/cogo/figure_area.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "corvane/core/plane_geometry.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/segments/segment.h"
#include "corvane/setup/results/result_lines.h"

namespace corvane {
namespace {

constexpr TextId kArea{22120};
constexpr TextId kPerimeter{3102};
constexpr TextId kTooFewCorners{22121};
constexpr TextId kSidesCross{22122};

constexpr TextId kPlanArea{22124};
constexpr TextId kSlopedArea{22125};
constexpr TextId kCornerWithoutElevation{22126};
constexpr TextId kOffSurface{22127};
constexpr TextId kPlanAreaCovered{22128};
constexpr TextId kPartlyCovered{22129};

constexpr int kLeastCorners = 3;
/// A surface that misses less than this share of the figure covers it.
constexpr double kUncoveredTolerance = 1e-6;
constexpr double kLongestChord = 1.0;  // metres
constexpr int kMostChords = 360;
constexpr double kSmallestArea = 1e-6;

/// Twice the signed plan area: positive counter-clockwise.
double TwiceSignedArea(const std::vector<CLocation>& polygon) {
  double sum = 0.0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const CLocation& from = polygon[i];
    const CLocation& to = polygon[(i + 1) % polygon.size()];
    // Relative to the first vertex, so that large grid coordinates keep their digits.
    sum += (from.x - polygon[0].x) * (to.y - polygon[0].y) - (to.x - polygon[0].x) * (from.y - polygon[0].y);
  }
  return sum;
}

double TriangleArea3D(const CLocation& a, const CLocation& b, const CLocation& c) {
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  return std::hypot(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx) / 2;
}

bool IsInsideTriangle(const CLocation& point, const CLocation& a, const CLocation& b, const CLocation& c) {
  // Holds only for a, b, c counter-clockwise, where the inside is to the left of each side. Zero
  // counts as inside, so a vertex lying on an edge also blocks an ear.
  return Cross(b, a, point) >= 0 && Cross(c, b, point) >= 0 && Cross(a, c, point) >= 0;
}

/// The factor from plan to sloped area of the triangle's plane: |n| / |n_z| of its normal; nothing for one on edge.
std::optional<double> SlopeFactor(const std::array<CLocation, 3>& t) {
  const double ux = t[1].x - t[0].x, uy = t[1].y - t[0].y, uz = t[1].z - t[0].z;
  const double vx = t[2].x - t[0].x, vy = t[2].y - t[0].y, vz = t[2].z - t[0].z;
  const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  if (std::abs(nz) < kSmallestArea) return std::nullopt;
  // The triangle (0,0,0), (1,0,0), (0,1,1) has the normal (0,-1,1), so its factor is 1.414, that
  // of a 45 degree slope.
  return std::hypot(nx, ny, nz) / std::abs(nz);
}

}  // namespace

bool ReportFigureArea(ResultLines& lines, const CPolyRecord& figure) {
  const double area = figure.GetArea();
  if (figure.GetPointCount() < kLeastCorners || area < kSmallestArea) {
    lines.AddLine(kTooFewCorners);
    return false;
  }
  const CLocation start = figure.GetStartLocation();
  lines.AddAreaWithGroundLines(kArea, area, start);
  lines.AddBlankLine();
  lines.AddGridGroundDistanceLine(kPerimeter, figure.GetPerimeter().perimeter, start);
  if (figure.SelfIntersects()) {
    lines.AddBlankLine();
    lines.AddLine(kSidesCross);
  }
  return true;
}

std::vector<CLocation> FigureOutline(const CPolyRecord& figure) {
  std::vector<CLocation> outline;
  for (const auto& segment : figure.HorizontalSegments()) {
    const CLocation start = segment->GetStartLocation();
    const CLocation end = segment->GetEndLocation();
    outline.push_back(start);
    if (!segment->IsHorizontalCurve()) continue;
    const double length = segment->GetLength();
    // One chord for each metre begun, within the limits: 12.4 m gives 13 chords, 0.5 m gives 3,
    // and 1000 m is held to 360 of about 2.8 m.
    const int chords = std::clamp(static_cast<int>(std::ceil(length / kLongestChord)), kLeastCorners, kMostChords);
    for (int step = 1; step < chords; ++step) {
      const double fraction = static_cast<double>(step) / chords;
      const auto along = segment->LocationAtStation(segment->GetStartStation() + fraction * length);
      if (!along) continue;
      CLocation location = along->location;
      location.z = Interpolate(start, end, fraction).z;
      outline.push_back(location);
    }
  }
  // A closed figure repeats its first corner at the end, which is a side of no length.
  if (outline.size() > 1 && figure.IsClosed()) return outline;
  // An open figure still needs its last vertex, since no segment starts there. Without segments
  // the outline stays empty, so callers must check its size.
  if (!figure.HasNoHorizontalSegments()) outline.push_back(figure.GetEndLocation());
  return outline;
}

// Ears are sought in plan but measured in three dimensions. Each adds its own area, so for
// vertices that are not in one plane the result depends on which corners are cut.
std::optional<double> SlopedPolygonArea(const std::vector<CLocation>& vertices) {
  if (vertices.size() < kLeastCorners) return std::nullopt;
  for (const CLocation& vertex : vertices) {
    if (!vertex.HasPosition3D()) return std::nullopt;
  }
  std::vector<CLocation> remaining = vertices;
  // The ear test below reads a positive cross product as a convex corner, which is true only
  // counter-clockwise.
  if (TwiceSignedArea(remaining) < 0) std::ranges::reverse(remaining);
  double area = 0.0;
  while (remaining.size() > kLeastCorners) {
    const std::size_t count = remaining.size();
    std::optional<std::size_t> ear;
    for (std::size_t i = 0; i < count && !ear; ++i) {
      const CLocation& previous = remaining[(i + count - 1) % count];
      const CLocation& corner = remaining[i];
      const CLocation& next = remaining[(i + 1) % count];
      if (Cross(corner, previous, next) <= 0) continue;  // a reflex or straight corner
      bool empty = true;
      for (std::size_t j = 0; j < count && empty; ++j) {
        // The candidate's own corners lie on its edges and would count as inside.
        if (j == i || j == (i + 1) % count || j == (i + count - 1) % count) continue;
        empty = !IsInsideTriangle(remaining[j], previous, corner, next);
      }
      if (empty) ear = i;
    }
    // A figure whose sides cross has no ear at some stage; what is left is taken as a fan.
    const std::size_t cut = ear.value_or(1);
    area += TriangleArea3D(remaining[(cut + count - 1) % count], remaining[cut], remaining[(cut + 1) % count]);
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(cut));
  }
  return area + TriangleArea3D(remaining[0], remaining[1], remaining[2]);
}

double PlanAreaInsideTriangle(const std::vector<CLocation>& figure, const CLocation& a, const CLocation& b,
                              const CLocation& c) {
  // The clipping keeps what lies left of each side, so the triangle has to run counter-clockwise;
  // otherwise b and c change places.
  const bool counterClockwise = Cross(b, a, c) > 0;
  const CLocation corners[] = {a, counterClockwise ? b : c, counterClockwise ? c : b};
  std::vector<CLocation> clipped = figure;
  for (int side = 0; side < 3 && !clipped.empty(); ++side) {
    clipped = ClipPolygonLeftOf(clipped, corners[side], corners[(side + 1) % 3]);
  }
  return clipped.size() < kLeastCorners ? 0.0 : std::abs(TwiceSignedArea(clipped)) / 2;
}

DrapedArea DrapeOnTriangles(const std::vector<CLocation>& figure, std::span<const std::array<CLocation, 3>> triangles) {
  DrapedArea draped;
  // Shares are simply added, so ground where two triangles overlap in plan counts twice.
  for (const auto& triangle : triangles) {
    const auto factor = SlopeFactor(triangle);
    if (!factor) continue;
    const double plan = PlanAreaInsideTriangle(figure, triangle[0], triangle[1], triangle[2]);
    draped.plan += plan;
    draped.sloped += plan * *factor;
  }
  return draped;
}

bool ReportSurfaceArea(ResultLines& lines, const CPolyRecord& figure,
                       std::optional<std::span<const std::array<CLocation, 3>>> surface) {
  const std::vector<CLocation> outline = FigureOutline(figure);
  const double plan = figure.GetArea();
  const double outlinePlan = outline.size() < kLeastCorners ? 0.0 : std::abs(TwiceSignedArea(outline)) / 2;
  if (plan < kSmallestArea || outlinePlan < kSmallestArea) {
    lines.AddLine(kTooFewCorners);
    return false;
  }
  // The chords of an arc cut slivers off the figure; each area found on the chords is scaled up by what they cut,
  // which is exact for a figure in one plane.
  const double arcs = plan / outlinePlan;
  lines.AddAreaLines(kPlanArea, plan);
  // No surface means that the corners' own elevations are used. A surface given with no triangles
  // goes on to the draping and is reported as missing the figure. The plan area is already in the
  // report when either way fails.
  if (!surface) {
    const auto sloped = SlopedPolygonArea(outline);
    if (!sloped) {
      lines.AddLine(kCornerWithoutElevation);
      return false;
    }
    lines.AddAreaLines(kSlopedArea, *sloped * arcs);
    return true;
  }
  const DrapedArea draped = DrapeOnTriangles(outline, *surface);
  if (draped.plan < kSmallestArea) {
    lines.AddLine(kOffSurface);
    return false;
  }
  lines.AddAreaLines(kSlopedArea, draped.sloped * arcs);
  // The sloped area counts only what the surface covers.
  if (outlinePlan - draped.plan > kUncoveredTolerance * outlinePlan) {
    lines.AddBlankLine();
    lines.AddAreaLines(kPlanAreaCovered, draped.plan * arcs);
    lines.AddLine(kPartlyCovered);
  }
  return true;
}

}  // namespace corvane
