#pragma once

// The small types that polylines take and give.

#include "corvane/jobdata/segments/segment.h"

namespace corvane {

/// The numbers are those of the job file.
enum class PolyKind {
  Empty = 0,
  Polyline = 1,   ///< Every vertex is a point of the job.
  Alignment = 2,  ///< Free segments, chained from a point of beginning.
};

/// A temporary polyline is never written to the job, and its changes are not reported.
enum class PolyStorage { Job, Temporary };

enum class PolyOwnerKind {
  None = 0,
  Basemap = 3,  ///< Made from an element of a base map.
  Road = 4,     ///< A road's centre line, owned by the road.
};

/// One of a polyline's two lists of segments.
enum class Chain { Horizontal, Vertical };

enum class PointListResult {
  Built = 0,
  UnknownPoint = 1,
  NoCircleThroughPoints = 2,
  NoArcAroundCentre = 3,
  ArcEndsCoincide = 4,
  NoArcOfRadius = 5,
  SyntaxError = 6,
};

enum class PolygonSide { Inside = 0, OnBoundary = 1, Outside = 2 };

struct StationOffset {
  double station = 0.0;
  double offset = 0.0;
};

struct OffsetPoint {
  CLocation location;        ///< On the line.
  CLocation offsetLocation;  ///< Beside it.
  Normal normal;
  bool isOffProfile = false;  ///< The line has a profile, but not at this station; the elevations are unset.
};

struct StationStep {
  double station = 0.0;
  bool clamped = false;  ///< The step stopped short of its target, at a break or an end.
};

struct Perimeter {
  double length = 0.0;
  double perimeter = 0.0;  ///< The length and the way back from the last vertex to the first.
};

/// A horizontal segment of a linked polyline, as the segment-type editor shows and changes it.
struct PolySegmentDescription {
  SegmentKind kind = SegmentKind::Line;
  Turn turn = Turn::Left;
  bool smallArc = true;
  double radius = kUnset;
  bool tangent = false;
  double length = kUnset;  ///< Of a spiral.
  bool radiusDecreasing = false;
  CPointRecord* startPoint = nullptr;
  CPointRecord* endPoint = nullptr;
  CLocation startLocation;
  CLocation endLocation;
};

/// The same for a vertical segment. The values are a parabola's grades or a circular curve's inclinations.
struct PolyProfileDescription {
  SegmentKind kind = SegmentKind::VerticalLine;
  double startValue = kUnset;
  double endValue = kUnset;
};

}  // namespace corvane
