#include "corvane/surfaces/dtm.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "corvane/core/location.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/surfaces/delaunay_triangulation.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

/// No ground lies farther above or below the ellipsoid than this; only damage puts a corner there.
constexpr double kFarthestElevation = 100'000;

constexpr TextId kLayerMissing{2057};
constexpr TextId kTooFewPoints{4148};
constexpr TextId kNoTriangles{1168};
constexpr TextId kTrianglesInconsistent{1656};
constexpr TextId kBreaklinesNotFollowed{9431};
constexpr TextId kBreaklineStretch{9432};

constexpr double kInternationalFoot = 0.3048;
constexpr double kUsSurveyFoot = 1200.0 / 3937.0;
/// A plan area this small beside its corners' spread is rounding only.
constexpr double kUprightFace = 1e-9;
/// Across its longest side a face narrower than this in plan, in the file's unit, stands upright to its rounding.
constexpr double kUprightWidth = 1e-3;

CLocation LocationOf(const DtmVertex& vertex) {
  return {vertex.easting, vertex.northing, vertex.elevation};
}

/// The elevation of the point of the face's sides nearest the plan position, interpolated along that side.
double ElevationOnNearestSide(const DTM_TRIANGLE& triangle, const CTriVertex& at) {
  double nearest = std::numeric_limits<double>::infinity();
  double elevation = triangle.vertices[0].elevation;
  for (std::size_t k = 0; k < triangle.vertices.size(); ++k) {
    const DtmVertex& from = triangle.vertices[k];
    const DtmVertex& to = triangle.vertices[(k + 1) % triangle.vertices.size()];
    const double de = to.easting - from.easting;
    const double dn = to.northing - from.northing;
    const double length = de * de + dn * dn;
    const double along =
        length > 0 ? std::clamp(((at.x - from.easting) * de + (at.y - from.northing) * dn) / length, 0.0, 1.0) : 0.0;
    const double offE = at.x - (from.easting + along * de);
    const double offN = at.y - (from.northing + along * dn);
    if (const double distance = offE * offE + offN * offN; distance < nearest) {
      nearest = distance;
      elevation = from.elevation + along * (to.elevation - from.elevation);
    }
  }
  return elevation;
}

/// Twice the signed plan area of A, B, C, with no tolerance.
double PlainOrientation(const CTriVertex& a, const CTriVertex& b, const CTriVertex& c) {
  return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

CTriVertex PlanPointOf(const DtmVertex& vertex) {
  return {vertex.easting, vertex.northing, vertex.elevation};
}

/// The edge with the corner that sorts greater first, so that both triangles of a shared edge give the same key.
std::pair<std::array<double, 3>, std::array<double, 3>> EdgeKey(const CLocation& from, const CLocation& to) {
  std::array<double, 3> a{from.y, from.x, from.z};
  std::array<double, 3> b{to.y, to.x, to.z};
  if (a < b) std::swap(a, b);
  return {a, b};
}

bool IsUsablePoint(const CPointRecord& point, CDbId layer) {
  return point.GetLayerId() == layer && point.GetGridLocation().HasPosition3D();
}

/// Starts the triangulation from the boundary's corners; false with the triangulation's reason.
bool StartFromBoundary(CCorvaneDelaunay& triangulator, const CPolyRecord& boundary, QString& error) {
  std::vector<CLocation> corners;
  int position = 0;
  for (const CPointRecord* corner = boundary.GetNextPoint(position); corner; corner = boundary.GetNextPoint(position)) {
    corners.push_back(corner->GetGridLocation());
  }
  if (triangulator.BuildFromBoundary(corners)) return true;
  triangulator.GetLastErrorText(error);
  return false;
}

}  // namespace

int CDtm::CountUsablePoints(const CJobFileDoc& job, CDbId layer) {
  const auto points = job.GetPointDatabase().Points();
  return static_cast<int>(
      std::ranges::count_if(points, [layer](const CPointRecord* point) { return IsUsablePoint(*point, layer); }));
}

bool CDtm::AcceptsBoundary(const CPolyRecord& boundary, QString& error) {
  CCorvaneDelaunay triangulator;
  triangulator.SetOrientation(true);
  return StartFromBoundary(triangulator, boundary, error);
}

CDtm::CDtm(CDbId zeroLayer) : m_layer(zeroLayer), m_zeroLayer(zeroLayer) {}

CDtm::CDtm(const jobfile::CSurveyFileRecordDtm& record, CDbId zeroLayer)
    : m_sourceType(record.m_SourceType),
      m_boundary(record.m_Boundary),
      m_breaklines(record.m_Breaklines),
      m_name(record.m_SurfaceName),
      m_recordId(record.GetId()),
      m_recordPosition(record.GetFilePosition()),
      m_needsStore(false),
      m_layer(record.m_Layer),
      m_zeroLayer(zeroLayer) {
  m_header.northBound = record.m_dNorthBoundary;
  m_header.eastBound = record.m_dEastBoundary;
  m_header.southBound = record.m_dSouthBoundary;
  m_header.westBound = record.m_dWestBoundary;
  if (m_sourceType == SurfaceSourceType::Layer) return;
  // A block that does not hold the count it claims, or a corner that damage put off the earth or took away, gives no
  // triangles, and the build then fails: no design elevation comes of it.
  auto triangles = ReadDtmTriangles(record.m_Triangles, record.m_TriangleCount);
  if (triangles && std::ranges::all_of(*triangles, HasCornersOnTheEarth)) {
    m_triangles = std::move(*triangles);
    m_header.triangleCount = static_cast<std::int32_t>(m_triangles.size());
  }
}

std::unique_ptr<jobfile::CSurveyFileRecordDtm> CDtm::MakeRecord() const {
  auto record = std::make_unique<jobfile::CSurveyFileRecordDtm>();
  record->SetId(m_recordId);
  record->m_SurfaceName = m_name;
  record->m_SourceType = m_sourceType;
  record->m_Layer = GetLayerId();
  record->m_Boundary = m_boundary;
  record->m_Breaklines = m_breaklines;
  // Until the surveyor has been told that its layer's points moved its edge, the record keeps the edge told of
  // last, so that a copy of the job (its compaction, a backup restored) still tells when it is next opened.
  const DTM_HEADER& bounds = m_untoldBounds.value_or(m_header);
  record->m_dNorthBoundary = bounds.northBound;
  record->m_dEastBoundary = bounds.eastBound;
  record->m_dSouthBoundary = bounds.southBound;
  record->m_dWestBoundary = bounds.westBound;
  if (m_sourceType != SurfaceSourceType::Layer) {
    record->m_TriangleCount = static_cast<std::uint32_t>(m_header.triangleCount);
    record->m_Triangles = WriteDtmTriangles(m_triangles);
  }
  return record;
}

CDbId CDtm::GetLayerId() const {
  return m_sourceType == SurfaceSourceType::Layer ? m_layer : m_zeroLayer;
}

bool CDtm::UsesPolyline(CDbId polyline) const {
  if (m_sourceType != SurfaceSourceType::Layer || polyline.IsNone()) return false;
  return polyline == m_boundary || std::ranges::find(m_breaklines, polyline) != m_breaklines.end();
}

void CDtm::AddToExtents(PlanExtents& extents) const {
  if (m_header.triangleCount <= 0) return;
  for (const double northing : {m_header.northBound, m_header.southBound}) {
    for (const double easting : {m_header.westBound, m_header.eastBound}) {
      ExtendExtentsByLocation(extents, CLocation(easting, northing));
    }
  }
}

std::vector<const DTM_LINE*> CDtm::FindLinesInRect(const CLocation& topLeft, const CLocation& bottomRight) const {
  return m_edgeIndex.QueryRect(topLeft, bottomRight);
}

bool CDtm::HasCornersOnTheEarth(const DTM_TRIANGLE& triangle) {
  return std::ranges::all_of(triangle.vertices, [](const DtmVertex& corner) {
    const auto onTheEarth = [](double value) { return IsSet(value) && !IsOffTheEarth(value); };
    return onTheEarth(corner.northing) && onTheEarth(corner.easting) && IsSet(corner.elevation) &&
           std::abs(corner.elevation) < kFarthestElevation;
  });
}

bool CDtm::CoversNoGround(const DTM_TRIANGLE& triangle) {
  const auto& v = triangle.vertices;
  const double dN1 = v[1].northing - v[0].northing, dE1 = v[1].easting - v[0].easting;
  const double dN2 = v[2].northing - v[0].northing, dE2 = v[2].easting - v[0].easting;
  const double twiceArea = dE1 * dN2 - dE2 * dN1;
  return std::abs(twiceArea) <= kUprightFace * (std::abs(dE1 * dN2) + std::abs(dE2 * dN1));
}

bool CDtm::StandsUpright(const DTM_TRIANGLE& triangle) {
  if (CoversNoGround(triangle)) return true;
  const auto& v = triangle.vertices;
  const double twiceArea = std::abs((v[1].easting - v[0].easting) * (v[2].northing - v[0].northing) -
                                    (v[2].easting - v[0].easting) * (v[1].northing - v[0].northing));
  double longest = 0;
  for (std::size_t k = 0; k < v.size(); ++k) {
    const DtmVertex& from = v[k];
    const DtmVertex& to = v[(k + 1) % v.size()];
    longest = std::max(longest, std::hypot(to.easting - from.easting, to.northing - from.northing));
  }
  return twiceArea < kUprightWidth * longest;
}

bool CDtm::GetElevation(const CLocation& location, double* elevation, const DTM_TRIANGLE** found) const {
  const double northing = location.y;
  const double easting = location.x;
  const int count = m_header.triangleCount;
  if (count <= 0 || m_triangles.size() != static_cast<std::size_t>(count)) return false;
  if (northing > m_header.northBound || northing < m_header.southBound || easting > m_header.eastBound ||
      easting < m_header.westBound) {
    return false;
  }

  // Binary search on the most northerly corner, then back to the first triangle that starts south of the location.
  const auto key = [this](int index) { return m_triangles[static_cast<std::size_t>(index)].vertices[0].northing; };
  int low = 0;
  int high = count - 1;
  int probe = count / 2;
  for (;;) {
    if (northing < key(probe)) {
      if (probe - low < 2) break;
      high = probe;
    } else if (northing > key(probe)) {
      if (high - probe < 2) break;
      low = probe;
    } else {
      break;
    }
    probe = low + (high - low) / 2;
  }
  while (probe > 0) {
    if (key(--probe) < northing) break;
  }

  const CTriVertex point{easting, northing, 0.0};
  // A location inside a face takes that face's plane; only where no face holds it exactly does one that holds it within
  // the coincidence answer. Beside a sliver, three points in line within a hair whose plane rises steeply across it, a
  // location a millimetre off took that plane far beyond the face and stood metres above or below the ground.
  for (const bool exactly : {true, false}) {
    const auto turn = exactly ? PlainOrientation : TolerantOrientation;
    for (std::size_t i = static_cast<std::size_t>(probe); i < m_triangles.size(); ++i) {
      const DTM_TRIANGLE& triangle = m_triangles[i];
      const auto& v = triangle.vertices;
      if (v[1].northing > northing) continue;
      if (easting < v[static_cast<std::size_t>(triangle.westIndex)].easting ||
          easting > v[static_cast<std::size_t>(triangle.eastIndex)].easting) {
        continue;
      }
      const CTriVertex a = PlanPointOf(v[0]);
      const CTriVertex b = PlanPointOf(v[1]);
      const CTriVertex c = PlanPointOf(v[2]);
      const double o1 = turn(a, point, b);
      const double o2 = turn(b, point, c);
      const double o3 = turn(c, point, a);
      const bool inside = (o1 >= 0 && o2 >= 0 && o3 >= 0) || (o1 <= 0 && o2 <= 0 && o3 <= 0);
      if (!inside) continue;

      // The plane through the three corners, from its normal (A, B, C) in (northing, easting, elevation).
      const double dN1 = v[1].northing - v[0].northing, dE1 = v[1].easting - v[0].easting;
      const double dZ1 = v[1].elevation - v[0].elevation;
      const double dN2 = v[2].northing - v[0].northing, dE2 = v[2].easting - v[0].easting;
      const double dZ2 = v[2].elevation - v[0].elevation;
      const double normalA = dN1 * dZ2 - dN2 * dZ1;
      const double normalB = dE2 * dZ1 - dE1 * dZ2;
      const double normalC = dE1 * dN2 - dE2 * dN1;
      // A face that stands upright, such as a wall of an imported drawing, covers no ground and has no one elevation
      // there: the ground beside it answers.
      if (CoversNoGround(triangle)) continue;
      if (found) *found = &triangle;
      if (elevation) {
        // Held only within the coincidence, the location lies beyond the face: the face's nearest side answers, as
        // the face's plane, carried beyond it, could stand anywhere.
        *elevation = exactly ? v[0].elevation +
                                   ((v[0].easting - easting) * normalA + (v[0].northing - northing) * normalB) / normalC
                             : ElevationOnNearestSide(triangle, point);
      }
      return true;
    }
  }
  return false;
}

void CDtm::NoteStoredBounds(const DTM_HEADER& stored) {
  constexpr double kSameBound = 0.001;
  const auto differs = [](double before, double now) {
    return std::isfinite(before) && std::isfinite(now) && std::abs(before) < std::numeric_limits<double>::max() &&
           std::abs(now - before) > kSameBound;
  };
  // The edge that the surveyor last knew, which a change not yet told of keeps.
  const DTM_HEADER known = m_untoldBounds.value_or(stored);
  if (differs(known.northBound, m_header.northBound) || differs(known.eastBound, m_header.eastBound) ||
      differs(known.southBound, m_header.southBound) || differs(known.westBound, m_header.westBound)) {
    m_untoldBounds = known;
    m_needsStore = true;
  } else {
    m_untoldBounds.reset();
  }
}

void CDtm::MarkLayerPointsChanged() {
  if (m_header.triangleCount > 0 && !m_boundsBeforePointsChanged) m_boundsBeforePointsChanged = m_header;
  m_needsBuild = true;
}

bool CDtm::Rebuild(const CJobFileDoc& job, QString& error) {
  if (!m_needsBuild) return true;
  m_needsBuild = false;
  if (m_sourceType != SurfaceSourceType::Layer) return BuildImported(error);
  const std::optional<DTM_HEADER> before = std::exchange(m_boundsBeforePointsChanged, std::nullopt);
  if (!BuildFromLayer(job, m_layer, error)) return false;
  if (before) NoteStoredBounds(*before);
  return true;
}

bool CDtm::BuildFromLayer(const CJobFileDoc& job, CDbId layer, QString& error) {
  m_needsBuild = false;
  const std::vector<UntracedBreakline> before = std::exchange(m_untraced, {});
  m_sourceType = SurfaceSourceType::Layer;
  m_layer = layer;
  const CLayerDatabase& layers = job.GetLayerDatabase();
  if (!layers.FindLayerById(layer)) {
    error = LoadResourceString(kLayerMissing);
    return false;
  }
  const QString tooFew = FormatResourceStringValue(kTooFewPoints, layers.GetLayerName(layer));
  if (CountUsablePoints(job, layer) < kLeastPoints) {
    error = tooFew;
    return false;
  }

  CCorvaneDelaunay triangulator;
  triangulator.SetOrientation(true);
  const CRecordDatabase& records = job.GetRecordDatabase();
  if (!m_boundary.IsNone()) {
    if (const CPolyRecord* boundary = records.FindPolylineById(m_boundary)) {
      if (!StartFromBoundary(triangulator, *boundary, error)) return false;
    } else {
      m_boundary = CDbId();
      m_needsStore = true;
    }
  }
  std::vector<CDbId> kept;
  std::vector<const CPolyRecord*> breaklines;
  // A breakline whose points make no triangle yet, such as a straight kerb that comes first, is followed once the
  // layer's points have made one.
  std::vector<const CPolyRecord*> waiting;
  for (const CDbId& id : m_breaklines) {
    if (const CPolyRecord* breakline = records.FindPolylineById(id)) {
      if (!AddBreakline(*breakline, triangulator)) waiting.push_back(breakline);
      kept.push_back(id);
      breaklines.push_back(breakline);
    }
  }
  // Points that make no triangle yet would start the network: a kerb's first point taken twice, a little over a
  // millimetre apart, would have every later point counted in line with the two. They go in again with their
  // breaklines, after the layer's points.
  if (triangulator.GetTriangleCount() == 0) triangulator.Clear();
  if (kept.size() != m_breaklines.size()) {
    m_breaklines = std::move(kept);
    m_needsStore = true;
  }
  TriangulateLayerPoints(job, triangulator);
  for (const CPolyRecord* breakline : waiting) std::ignore = AddBreakline(*breakline, triangulator);
  triangulator.Optimize();
  if (triangulator.GetTriangleCount() == 0) {
    error = tooFew;
    return false;
  }
  FindUntracedBreaklines(triangulator, breaklines);
  // Stretches other than those found before are yet to be told; once none is left, nothing is.
  m_untracedUntold = !m_untraced.empty() && (m_untracedUntold || m_untraced != before);
  TakeTriangles(triangulator);
  SortTriangles();
  if (!ValidateTriangles(error)) return false;
  BuildEdges();
  return true;
}

bool CDtm::AddBreakline(const CPolyRecord& polyline, CDelaunayClass& triangulator) const {
  // A point in line with the first two makes no triangle yet: it is offered again once the others are in.
  std::vector<CLocation> refused;
  int position = 0;
  for (const CPointRecord* point = polyline.GetNextPoint(position); point; point = polyline.GetNextPoint(position)) {
    if (!triangulator.AddPointAt(point->GetGridLocation())) refused.push_back(point->GetGridLocation());
  }
  for (const CLocation& location : refused) std::ignore = triangulator.AddPointAt(location);
  if (triangulator.GetTriangleCount() == 0) return false;
  position = 0;
  const CPointRecord* previous = polyline.GetNextPoint(position);
  for (const CPointRecord* point = previous ? polyline.GetNextPoint(position) : nullptr; point;
       point = polyline.GetNextPoint(position)) {
    (void)triangulator.AddBreaklineAt(previous->GetGridLocation(), point->GetGridLocation());
    previous = point;
  }
  return true;
}

void CDtm::FindUntracedBreaklines(const CDelaunayClass& triangulator, std::span<const CPolyRecord* const> breaklines) {
  struct Stretch {
    UntracedBreakline names;
    /// The vertices of its ends; none when an end is not in the surface, as a point outside its boundary is not.
    std::optional<std::pair<int, int>> ends;
  };
  std::vector<Stretch> stretches;
  for (const CPolyRecord* line : breaklines) {
    int position = 0;
    const CPointRecord* previous = line->GetNextPoint(position);
    for (const CPointRecord* point = previous ? line->GetNextPoint(position) : nullptr; point;
         previous = point, point = line->GetNextPoint(position)) {
      const int a = triangulator.FindVertex(previous->GetEasting(), previous->GetNorthing());
      const int b = triangulator.FindVertex(point->GetEasting(), point->GetNorthing());
      if (a >= 0 && a == b) continue;  // two points at one place leave no stretch to follow
      Stretch stretch{{line->GetName(), previous->GetName(), point->GetName()}, std::nullopt};
      if (a >= 0 && b >= 0) stretch.ends = std::pair{a, b};
      stretches.push_back(std::move(stretch));
    }
  }
  std::vector<std::pair<int, int>> segments;
  for (const Stretch& stretch : stretches) {
    if (stretch.ends) segments.push_back(*stretch.ends);
  }
  const std::vector<std::pair<int, int>> unfollowed = triangulator.FindUnfollowedSegments(segments);
  const std::set<std::pair<int, int>> missed(unfollowed.begin(), unfollowed.end());
  for (Stretch& stretch : stretches) {
    if (!stretch.ends || missed.contains(*stretch.ends)) m_untraced.push_back(std::move(stretch.names));
  }
}

void CDtm::TriangulateLayerPoints(const CJobFileDoc& job, CDelaunayClass& triangulator) const {
  std::vector<CLocation> pending;
  for (const CPointRecord* point : job.GetPointDatabase().Points()) {
    if (IsUsablePoint(*point, m_layer)) pending.push_back(point->GetGridLocation());
  }
  // From the outside in, a round at a time, so that the hull is built first and few points land outside it.
  using Better = bool (*)(const CLocation&, const CLocation&);
  constexpr std::array<Better, 4> kRound{
      [](const CLocation& a, const CLocation& b) { return a.x < b.x; },
      [](const CLocation& a, const CLocation& b) { return a.x > b.x; },
      [](const CLocation& a, const CLocation& b) { return a.y < b.y; },
      [](const CLocation& a, const CLocation& b) { return a.y > b.y; },
  };
  std::vector<CLocation> deferred;
  while (!pending.empty()) {
    for (const Better better : kRound) {
      if (pending.empty()) break;
      auto taken = pending.begin();
      for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (better(*it, *taken)) taken = it;
      }
      const CLocation location = *taken;
      pending.erase(taken);
      if (!triangulator.AddPointAt(location) && triangulator.GetTriangleCount() == 0) deferred.push_back(location);
    }
  }
  for (const CLocation& location : deferred) (void)triangulator.AddPointAt(location);
}

void CDtm::TakeTriangles(const CDelaunayClass& triangulator) {
  m_header = {};
  m_triangles.clear();
  for (int t = 0; t < triangulator.GetTriangleCount(); ++t) {
    const CTriangle& source = triangulator.GetTriangle(t);
    if (source.outside) continue;
    DTM_TRIANGLE triangle;
    for (int k = 0; k < 3; ++k) {
      const CTriVertex& vertex = triangulator.GetVertex(source.Vertex(k));
      triangle.vertices[static_cast<std::size_t>(k)] = {vertex.y, vertex.x, vertex.z};
    }
    NormaliseTriangle(triangle, m_header);
    m_triangles.push_back(triangle);
  }
  m_header.triangleCount = static_cast<std::int32_t>(m_triangles.size());
}

void CDtm::SetImportedTriangles(SurfaceSourceType source, const DTM_HEADER& header,
                                std::vector<DTM_TRIANGLE> triangles) {
  m_sourceType = source;
  m_triangles = std::move(triangles);
  m_header = header;
  m_header.triangleCount = static_cast<std::int32_t>(m_triangles.size());
  m_needsBuild = true;
  m_needsStore = true;
}

bool CDtm::BuildImported(QString& error) {
  m_needsBuild = false;
  m_edges.clear();
  m_corners.clear();
  m_edgeIndex.Clear();
  ConvertToMetres();
  // Checked before the edge index is sized from the bounds.
  if (!ValidateTriangles(error)) return false;
  BuildEdges();
  return true;
}

void CDtm::NormaliseTriangle(DTM_TRIANGLE& triangle, DTM_HEADER& header) {
  auto& v = triangle.vertices;
  // The most northerly corner first; of the other two the more southerly second, the later one on a tie.
  std::size_t north = v[1].northing < v[0].northing ? 0 : 1;
  if (v[2].northing > v[north].northing) north = 2;
  std::array<std::size_t, 2> others{};
  std::size_t next = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    if (k != north) others[next++] = k;
  }
  const bool laterIsSouth = v[others[1]].northing <= v[others[0]].northing;
  const std::array<DtmVertex, 3> ordered{v[north], v[laterIsSouth ? others[1] : others[0]],
                                         v[laterIsSouth ? others[0] : others[1]]};
  v = ordered;

  const auto extreme = [&v](auto beyond) -> std::int16_t {
    if (beyond(v[0].easting, v[1].easting) && beyond(v[0].easting, v[2].easting)) return 0;
    return beyond(v[1].easting, v[2].easting) ? 1 : 2;
  };
  triangle.westIndex = extreme([](double a, double b) { return a < b; });
  triangle.eastIndex = extreme([](double a, double b) { return a > b; });
  for (const DtmVertex& vertex : v) {
    header.northBound = std::max(header.northBound, vertex.northing);
    header.southBound = std::min(header.southBound, vertex.northing);
    header.eastBound = std::max(header.eastBound, vertex.easting);
    header.westBound = std::min(header.westBound, vertex.easting);
  }
}

void CDtm::SortTriangles() {
  std::ranges::stable_sort(m_triangles, {}, [](const DTM_TRIANGLE& t) { return t.vertices[0].northing; });
}

void CDtm::ConvertToMetres() {
  if (m_fileUnit != SurfaceFileUnit::Metres) {
    for (DTM_TRIANGLE& triangle : m_triangles) {
      for (DtmVertex& vertex : triangle.vertices) {
        vertex = {ToMetres(vertex.northing), ToMetres(vertex.easting), ToMetres(vertex.elevation)};
      }
    }
    m_header.northBound = ToMetres(m_header.northBound);
    m_header.southBound = ToMetres(m_header.southBound);
    m_header.eastBound = ToMetres(m_header.eastBound);
    m_header.westBound = ToMetres(m_header.westBound);
    // Converted once: the job keeps metres.
    m_fileUnit = SurfaceFileUnit::Metres;
  }
}

void CDtm::BuildEdges() {
  m_edges.clear();
  m_corners.clear();
  m_corners.reserve(m_triangles.size() * 3);
  for (const DTM_TRIANGLE& triangle : m_triangles) {
    for (const DtmVertex& vertex : triangle.vertices) m_corners.push_back(LocationOf(vertex));
  }
  std::set<std::pair<std::array<double, 3>, std::array<double, 3>>> seen;
  for (std::size_t t = 0; t < m_triangles.size(); ++t) {
    for (std::size_t k = 0; k < 3; ++k) {
      const CLocation& from = m_corners[t * 3 + k];
      const CLocation& to = m_corners[t * 3 + (k + 1) % 3];
      if (seen.insert(EdgeKey(from, to)).second) m_edges.push_back({&from, &to});
    }
  }
  PlanExtents bounds;
  bounds.maxNorthing = m_header.northBound;
  bounds.minNorthing = m_header.southBound;
  bounds.maxEasting = m_header.eastBound;
  bounds.minEasting = m_header.westBound;
  m_edgeIndex.Init(m_header.triangleCount, bounds);
  for (const DTM_LINE& edge : m_edges) (void)m_edgeIndex.AddLine(edge);
}

bool CDtm::ValidateTriangles(QString& error) const {
  if (m_header.triangleCount <= 0 || m_triangles.empty()) {
    error = LoadResourceString(kNoTriangles);
    return false;
  }
  const auto finite = [](const DtmVertex& c) {
    return std::isfinite(c.northing) && std::isfinite(c.easting) && std::isfinite(c.elevation);
  };
  const bool boundsFinite = std::isfinite(m_header.northBound) && std::isfinite(m_header.southBound) &&
                            std::isfinite(m_header.eastBound) && std::isfinite(m_header.westBound);
  if (!boundsFinite || static_cast<std::size_t>(m_header.triangleCount) != m_triangles.size()) {
    error = LoadResourceString(kTrianglesInconsistent);
    return false;
  }
  double previousNorth = std::numeric_limits<double>::lowest();
  for (const DTM_TRIANGLE& triangle : m_triangles) {
    const auto& v = triangle.vertices;
    const bool indicesValid =
        triangle.westIndex >= 0 && triangle.westIndex <= 2 && triangle.eastIndex >= 0 && triangle.eastIndex <= 2;
    bool valid = indicesValid && std::ranges::all_of(v, finite) && v[1].northing >= m_header.southBound &&
                 v[0].northing <= m_header.northBound && v[1].northing <= v[0].northing &&
                 v[2].northing <= v[0].northing && v[1].northing <= v[2].northing && v[0].northing >= previousNorth;
    if (valid) {
      const double west = v[static_cast<std::size_t>(triangle.westIndex)].easting;
      const double east = v[static_cast<std::size_t>(triangle.eastIndex)].easting;
      valid =
          west >= m_header.westBound && east <= m_header.eastBound &&
          std::ranges::all_of(v, [west, east](const DtmVertex& c) { return c.easting >= west && c.easting <= east; });
    }
    if (!valid) {
      error = LoadResourceString(kTrianglesInconsistent);
      return false;
    }
    previousNorth = v[0].northing;
  }
  return true;
}

double CDtm::ToMetres(double value) const {
  switch (m_fileUnit) {
    case SurfaceFileUnit::InternationalFeet:
      return value * kInternationalFoot;
    case SurfaceFileUnit::UsSurveyFeet:
      return value * kUsSurveyFoot;
    case SurfaceFileUnit::Metres:
      break;
  }
  return value;
}

double CDtm::FromMetres(double value) const {
  switch (m_fileUnit) {
    case SurfaceFileUnit::InternationalFeet:
      return value / kInternationalFoot;
    case SurfaceFileUnit::UsSurveyFeet:
      return value / kUsSurveyFoot;
    case SurfaceFileUnit::Metres:
      break;
  }
  return value;
}

QString DescribeUntracedBreaklines(const CDtm& surface) {
  QStringList stretches;
  for (const CDtm::UntracedBreakline& stretch : surface.GetUntracedBreaklines()) {
    // A line without a name is told by its points alone.
    stretches << FormatResourceStringValue(kBreaklineStretch, stretch.line, stretch.from, stretch.to).trimmed();
  }
  if (stretches.isEmpty()) return {};
  return FormatResourceStringValue(kBreaklinesNotFollowed, surface.GetName(), stretches.join(", "));
}

}  // namespace corvane
