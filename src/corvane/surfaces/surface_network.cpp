/*
 * Keeps a triangulation, copies of its breaklines and one optional value per vertex, and turns
 * them into a picture or into volumes. Edits of points and breaklines go to the triangulation and
 * mark the picture for reloading; PrepareView then hands the triangulation to the base class's
 * Build and drops the marks once that succeeds. Edits do not refresh the vertex values, so
 * ComputeVertexValues must run after them and before the values are shown or measured.
 */
#include "corvane/surfaces/surface_network.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/surfaces/triangle_cut_fill.h"

namespace corvane {
namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

// PrepareView turns the picture by a quarter turn less this angle: π/2 - π/2 = 0 with north up,
// and π/2 - 3π/2 = -π, half a turn, with south up.
double PlanViewRotation(bool southAzimuths) {
  return southAzimuths ? 3 * kPi / 2 : kPi / 2;
}

bool JobShowsSouthAzimuths() {
  CCorvaneDoc* job = GetJobDocument();
  return job != nullptr && job->HasJob() && job->GetCurrentSetup().GetProjectionEngine().GetAzimuthFormat();
}

CCorvaneTin::CCorvaneTin() {
  m_triangulation.SetOrientation(true);
  m_settings.rotation = PlanViewRotation(JobShowsSouthAzimuths());
  // PrepareView subtracts π from the tilt, so this starts the view at 0, looking at the plan.
  m_settings.tilt = kPi;
  SetZScale(1.0);
}

CCorvaneTin::~CCorvaneTin() {
  // Overrides in derived classes are already out of reach in a destructor; the qualified name says
  // so openly.
  CCorvaneTin::Clear();
}

void CCorvaneTin::SetViewSettings(const SurfaceViewSettings& settings) {
  // Compared before the settings are replaced. Switching between values and elevations changes the
  // vertex heights and so calls for a reload, which also lets PrepareView fit the view again;
  // other changes only redraw and leave the view transform alone.
  if (settings.showValues != m_settings.showValues) {
    m_needsReload = true;
  } else {
    m_needsRedraw = true;
  }
  m_settings = settings;
}

double CCorvaneTin::GetVertexValue(const CLocation& /*location*/) const {
  return 0.0;
}

// Entry i belongs to vertex i of the triangulation, the order on which VertexValue relies.
void CCorvaneTin::ComputeVertexValues() {
  m_vertexValues.clear();
  m_vertexValues.reserve(static_cast<std::size_t>(m_triangulation.GetVertexCount()));
  for (int i = 0; i < m_triangulation.GetVertexCount(); ++i) {
    const CTriVertex& vertex = m_triangulation.GetVertex(i);
    m_vertexValues.push_back(GetVertexValue(CLocation(vertex.x, vertex.y, vertex.z)));
  }
  m_needsReload = true;
}

void CCorvaneTin::ResetView() {
  // Qualified so that only the picture goes; the virtual Clear would empty the triangulation and
  // the breaklines too.
  CQVisualTin::Clear();
  m_needsRedraw = true;
}

double CCorvaneTin::VertexValue(int vertex) const {
  // A negative index becomes a huge unsigned one, so the single comparison below covers both ends
  // of the range.
  const auto at = static_cast<std::size_t>(vertex);
  return at < m_vertexValues.size() ? m_vertexValues[at] : 0.0;
}

double CCorvaneTin::VertexHeight(int vertex) const {
  return m_settings.showValues ? VertexValue(vertex) : m_triangulation.GetVertex(vertex).z;
}

void CCorvaneTin::ComputeValueStatistics() {
  m_meanValue = 0.0;
  m_leastValue = 1e10;
  m_greatestValue = -1e10;
  double n = 0;
  for (int i = 0; i < m_triangulation.GetVertexCount(); ++i) {
    const double value = VertexValue(i);
    // Running mean: for the values 2 and 4 it is 0 * 0 + 2 / 1 = 2, then 1/2 * 2 + 4 / 2 = 3. The
    // count is a double so that n / (n + 1) is not cut to 0.
    m_meanValue = n / (n + 1) * m_meanValue + value / (n + 1);
    m_leastValue = std::min(m_leastValue, value);
    m_greatestValue = std::max(m_greatestValue, value);
    ++n;
  }
}

bool CCorvaneTin::LoadVertices(CDelaunayClass& triangulation, double zScale, bool full) {
  const int count = triangulation.GetVertexCount();
  if (count == 0) return true;
  // Without `full`, the extents and statistics of the last full load are used as they stand.
  if (full) {
    triangulation.ComputeExtents();
    ComputeValueStatistics();
  }
  const CTriVertex& centre = triangulation.GetCentre();
  SetCentre({centre.x, centre.y, m_settings.showValues ? m_meanValue : centre.z});
  // A negative scale asks for the automatic one; PrepareView passes -1 for it. It must be settled
  // before the vertices are stored, as their heights are multiplied by it.
  if (zScale < 0) {
    const double halfExtent = triangulation.GetHalfExtent();
    if (m_settings.showValues) {
      // The half extent is the lower limit: a mean of 5 and a least value of 2 over a half extent
      // of 100 give 100, not 3.
      const double spread = std::max(std::abs(m_meanValue - m_leastValue), halfExtent);
      zScale = AutomaticScale(spread, std::abs(m_greatestValue - m_leastValue));
    } else {
      zScale = AutomaticScale(halfExtent, std::abs(triangulation.GetMaximum().z - triangulation.GetMinimum().z));
    }
  }
  SetZScale(zScale);
  for (int i = 0; i < count; ++i) {
    const CTriVertex& vertex = triangulation.GetVertex(i);
    StoreVertex(i, {vertex.x, vertex.y, VertexHeight(i) * zScale}, full);
  }
  return true;
}

bool CCorvaneTin::AddTriangle(const DTM_TRIANGLE& triangle) {
  return m_triangulation.AddTriangle(triangle);
}

bool CCorvaneTin::AddTriangles(std::span<const DTM_TRIANGLE> triangles) {
  return m_triangulation.AddTriangles(triangles);
}

bool CCorvaneTin::AddPoint(const CLocation& location) {
  if (!m_triangulation.AddPointAt(location)) return false;
  m_needsReload = true;
  return true;
}

bool CCorvaneTin::RemovePoint(const CLocation& location) {
  if (!m_triangulation.RemoveVertexAt(location)) return false;
  m_needsReload = true;
  return true;
}

// Breaklines are matched by record key, so adding one that is held changes nothing and succeeds,
// while removing one that is not held fails. Removal takes out the edges but leaves the polyline's
// points in the triangulation.
bool CCorvaneTin::SetBreakline(const CPolyRecord& polyline, bool add) {
  const auto held = std::ranges::find_if(m_breaklines, [&polyline](const std::unique_ptr<CPolyRecord>& copy) {
    return copy->GetRecordKey() == polyline.GetRecordKey();
  });
  std::unique_ptr<CPolyRecord> copy;
  if (add) {
    if (held != m_breaklines.end()) return true;
    copy = std::make_unique<CPolyRecord>(PolyStorage::Temporary);
    copy->ShareData(polyline);
    int position = 0;
    for (const CPointRecord* point = copy->GetNextPoint(position); point; point = copy->GetNextPoint(position)) {
      // The points go in before the edges that join them. The qualified call keeps an override in
      // a derived class from running for each point. A refused point ends this loop only; the
      // edges are still tried if there are triangles.
      if (!CCorvaneTin::AddPoint(point->GetGridLocation())) break;
    }
    if (m_triangulation.GetTriangleCount() == 0) return false;
  } else {
    if (held == m_breaklines.end()) return false;
    // Removal follows the held copy, not the polyline passed in, whose points may differ by now.
    // The copy leaves the list first, so it is no longer held even if an edge cannot be removed.
    copy = std::move(*held);
    m_breaklines.erase(held);
  }
  bool succeeded = true;
  int position = 0;
  const CPointRecord* previous = copy->GetNextPoint(position);
  // Each point is joined to the one before: A, B, C gives the edges A-B and B-C. Fewer than two
  // points give no edge, and the first failure stops the loop.
  for (const CPointRecord* point = previous ? copy->GetNextPoint(position) : nullptr; point && succeeded;
       previous = point, point = copy->GetNextPoint(position)) {
    succeeded = add ? m_triangulation.AddBreaklineAt(previous->GetGridLocation(), point->GetGridLocation())
                    : m_triangulation.RemoveBreaklineAt(previous->GetGridLocation(), point->GetGridLocation());
  }
  m_needsReload = true;
  // Held only once all its edges are in.
  if (add && succeeded) m_breaklines.push_back(std::move(copy));
  return succeeded;
}

bool CCorvaneTin::SetBoundary(const CPolyRecord& polyline) {
  // The former network, breaklines included, is gone before the new boundary is tried, so a
  // refused one does not bring it back.
  CCorvaneTin::Clear();
  m_needsReload = true;
  std::vector<CLocation> corners;
  int position = 0;
  for (const CPointRecord* point = polyline.GetNextPoint(position); point; point = polyline.GetNextPoint(position)) {
    corners.push_back(point->GetGridLocation());
  }
  return m_triangulation.BuildFromBoundary(corners);
}

int CCorvaneTin::GetLastError() const {
  return static_cast<int>(m_triangulation.GetLastError());
}

QString CCorvaneTin::GetLastErrorText() const {
  QString text;
  return m_triangulation.GetLastErrorText(text);
}

SurfaceVolumes CCorvaneTin::ComputeVolumes(double level, bool values) const {
  SurfaceVolumes volumes;
  for (int s = 0; s < m_triangulation.GetTriangleCount(); ++s) {
    const CTriangle& triangle = m_triangulation.GetTriangle(s);
    if (triangle.outside || triangle.deleted) continue;
    std::array<CTriVertex, 3> corners;
    for (int k = 0; k < 3; ++k) {
      const int vertex = triangle.Vertex(k);
      const CTriVertex& at = m_triangulation.GetVertex(vertex);
      // Heights are taken from the level, so its plane lies at 0: at level 100, elevations 103 and
      // 98 become 3 and -2. Vertex values are used as they are, and the level is then ignored.
      corners[static_cast<std::size_t>(k)] = {at.x, at.y, values ? VertexValue(vertex) : at.z - level};
    }
    TriangleCutFill(corners[0], corners[1], corners[2], volumes.above, volumes.below);
  }
  // The triangles turn the positive way of the orientation sign; the cut and fill of a clockwise one change places.
  if (m_triangulation.GetOrientation() < 0) std::swap(volumes.above, volumes.below);
  return volumes;
}

SurfaceVolumes CCorvaneTin::ComputeValueVolumes() const {
  return ComputeVolumes(0.0, true);
}

SurfaceVolumes CCorvaneTin::ComputeLevelVolumes(double level) const {
  return ComputeVolumes(level, false);
}

// The view settings and the view transform survive, so a refilled network is shown the same way.
void CCorvaneTin::Clear() {
  CQVisualTin::Clear();
  m_triangulation.Clear();
  m_breaklines.clear();
  m_vertexValues.clear();
  m_needsReload = true;
  m_viewPrepared = false;
}

bool CCorvaneTin::PrepareView(const platform::CRect& drawing, bool fit) {
  if (m_triangulation.GetTriangleCount() == 0) return false;
  const bool dirty = m_needsReload || m_needsRedraw;
  const double scale = m_settings.automaticVerticalScale ? -1.0 : m_settings.verticalScale;
  // If this fails, both marks stay set and the next call builds again.
  if (!Build(m_triangulation, kPi / 2 - m_settings.rotation, m_settings.tilt - kPi, scale, dirty, m_settings.shaded))
    return false;
  if (m_needsReload) {
    const VisualExtents& extents = GetViewExtents();
    // Fitting is tied to a reload, so turning or tilting the picture does not undo the surveyor's
    // zoom, even with `fit` set.
    if (fit) m_viewTransform.SetView(drawing, extents.minX, extents.maxX, extents.maxY, extents.minY);
    m_triangulation.ComputeExtents();
    m_needsReload = false;
  }
  m_needsRedraw = false;
  m_viewPrepared = true;
  return true;
}

bool CCorvaneTin::Optimize() {
  return m_triangulation.Optimize();
}

}  // namespace corvane
