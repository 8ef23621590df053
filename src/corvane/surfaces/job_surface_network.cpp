/*
 * Keeps the triangulated network of one layer, and keeps the layers of the job's polylines in step
 * with it: one taken as breakline or boundary moves to the network's layer, one let go moves off
 * it. Edits run through the base triangulation, whose error code is then taken over as the last
 * error here. When the network has no triangles, two flags remember that the surface must be
 * loaded again once a point is accepted. A surveyor who abandons the choice of a release layer
 * raises an abort flag, on which a running load empties the network and fails.
 */
#include "corvane/surfaces/job_surface_network.h"

#include <algorithm>
#include <map>

#include "corvane/document/job_document.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/surfaces/dtm.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kMoveFailed{1542};
constexpr TextId kUseOtherLayerPoints{1543};
constexpr TextId kUseOtherLayerPointsUnnamed{2482};
constexpr TextId kPointNotAdded{1892};
constexpr TextId kChooseReleaseLayer{1210};
constexpr TextId kPolylineKind{1488};
constexpr TextId kOtherKind{3315};
constexpr TextId kReleaseDetail{2060};
constexpr TextId kSurfaceLayerChosen{2630};
constexpr TextId kAbandonChoice{2943};

/// The messages of the network's codes; other codes are the triangulation's.
const std::map<int, TextId>& ErrorTexts() {
  static const std::map<int, TextId> texts{
      {0, TextId{2948}},  {1, TextId{2342}},  {2, TextId{2341}},  {3, TextId{2947}},  {6, TextId{1212}},
      {7, TextId{2633}},  {11, TextId{1545}}, {12, TextId{3101}}, {14, TextId{2946}}, {15, TextId{3451}},
      {16, TextId{3317}}, {17, TextId{1211}}, {18, TextId{3316}},
  };
  return texts;
}

/// The point records of a polyline's vertices, in order; none when a vertex has no point record.
std::optional<std::vector<const CPointRecord*>> PointsOf(const CPolyRecord& polyline) {
  std::vector<const CPointRecord*> points;
  int position = 0;
  for (const CPointRecord* point = polyline.GetNextPoint(position); point; point = polyline.GetNextPoint(position)) {
    points.push_back(point);
  }
  // The walk ends at the first null, be it the end or a vertex without a point record; only the
  // count tells the two apart.
  if (std::ssize(points) != polyline.GetPointCount()) return std::nullopt;
  return points;
}

bool AllHave3DPositions(const std::vector<const CPointRecord*>& points) {
  return std::ranges::all_of(points, [](const CPointRecord* point) { return point->Has3DPosition(); });
}

// Null without a document or an open job. LoadSurface then looks for no boundary, and
// HoldsAllLayerData finds nothing that lies outside.
CRecordDatabase* JobRecords() {
  CCorvaneDoc* job = GetJobDocument();
  return job != nullptr && job->HasJob() ? &job->GetRecordDatabase() : nullptr;
}

// Direction does not matter: the edge from a to b is the same as the one from b to a.
bool SameEdge(const CLocation& a, const CLocation& b, const CLocation& c, const CLocation& d) {
  return (a.Equals(c) && b.Equals(d)) || (a.Equals(d) && b.Equals(c));
}

}  // namespace

// Bounds one load. It drops an abort left over from an earlier edit on entry, and on leaving, by
// whichever return, empties the network if an abort was raised meanwhile.
class CCorvaneDTMTin::AbortScope {
 public:
  explicit AbortScope(CCorvaneDTMTin& network) : m_network(network) { m_network.m_abort = false; }
  AbortScope(const AbortScope&) = delete;
  AbortScope& operator=(const AbortScope&) = delete;
  ~AbortScope() {
    if (!m_network.m_abort) return;
    m_network.Clear();
    m_network.m_abort = false;
  }

 private:
  CCorvaneDTMTin& m_network;
};

CCorvaneDTMTin::CCorvaneDTMTin() : m_lastError(CCorvaneTin::GetLastError()) {}

QString CCorvaneDTMTin::GetLastErrorText() const {
  const auto text = ErrorTexts().find(m_lastError);
  return text != ErrorTexts().end() ? LoadResourceString(text->second) : CCorvaneTin::GetLastErrorText();
}

void CCorvaneDTMTin::ShowError() const {
  if (m_showMessages) MessageBoxTextType(GetLastErrorText(), MessageStyle::Error);
}

// Itself changes no more than the usable flag, and leaves the reload flags as they are. A caller
// that wants the emptied network to go on taking points must set the flag again, as RemoveVertex
// does.
void CCorvaneDTMTin::Clear() {
  m_usable = false;
  CCorvaneTin::Clear();
}

bool CCorvaneDTMTin::Reload() {
  // No location: the default one is the grid origin, which would be offered as a point.
  return LoadSurface(false, CLocation::InitNull(), nullptr);
}

// Fails only on an abort: a boundary, point or triangle that is refused is passed over, and the
// rest still loads. A boundary handed in is set after the one found in the job.
bool CCorvaneDTMTin::LoadSurface(bool findBoundary, const CLocation& location, const CPolyRecord* boundary) {
  bool usable = false;
  {
    AbortScope scope(*this);
    if (findBoundary) {
      if (const CRecordDatabase* records = JobRecords()) {
        for (const CRecord* record : records->Records(RecordKind::Polyline)) {
          const auto* polyline = static_cast<const CPolyRecord*>(record);
          // The first polyline that passes becomes the boundary. HoldsAllLayerData comes last
          // because it goes through the job's polylines and points, while the other tests look at
          // this polyline alone.
          if (polyline->GetLayerId() != m_layer || !IsValidBoundary(*polyline) || !HoldsAllLayerData(*polyline))
            continue;
          std::ignore = SetBoundary(*polyline);
          break;
        }
      }
    }
    if (boundary != nullptr) std::ignore = SetBoundary(*boundary);
    if (location.HasPosition() && !m_abort) std::ignore = AddPoint(location);
    if (m_abort) return false;
    if (m_surface != nullptr) {
      // The surface's triangles were checked as it was built or imported; one refused here holds no ground.
      std::ignore = AddTriangles(m_surface->GetTriangles());
      // A point added later is placed by the sides its triangles share and by the hull round them.
      if (!GetTriangulation().IsBounded()) Triangulation().LinkTriangles();
    }
    std::ignore = Optimize();
    m_usable = !m_abort;
    usable = m_usable;
  }
  return usable;
}

// The layer may have been deleted since the load, so it is looked up again. A missing release
// layer matters only when records go there unasked; otherwise the surveyor picks one at the time.
bool CCorvaneDTMTin::IsUsable() const {
  const CCorvaneDoc* job = GetJobDocument();
  if (!m_usable || job == nullptr) return false;
  const CLayerDatabase& layers = job->GetLayerDatabase();
  return layers.FindLayerById(m_layer) != nullptr && (m_askForLayer || layers.FindLayerById(m_releaseLayer) != nullptr);
}

// True does not mean that there is a triangle yet: first points in one line are accepted and wait.
// A caller that needs triangles has to count them afterwards, as SetBreakline does.
bool CCorvaneDTMTin::AddPoint(const CLocation& location) {
  if (!location.HasPosition3D()) {
    SetError(SurfaceNetworkError::NoElevation);
    return false;
  }
  if (GetTriangleCount() == 0) {
    if (CCorvaneTin::AddPoint(location)) {
      SetError(SurfaceNetworkError::None);
      if (m_needsFullReload || m_hadBreaklines) {
        // Both flags are dropped before the load, since LoadSurface adds this same point through
        // AddPoint again and could otherwise start another load from within itself.
        m_needsFullReload = m_hadBreaklines = false;
        std::ignore = LoadSurface(false, location, nullptr);
      }
      return true;
    }
    TakeTriangulationError();
    // Collinear first points wait for one off their line; the surface is loaded again with it.
    if (m_lastError == static_cast<int>(TriangulationError::FirstPointsCollinear)) {
      SetError(SurfaceNetworkError::None);
      m_needsFullReload = true;
      return true;
    }
    return false;
  }
  if (!CCorvaneTin::AddPoint(location)) {
    TakeTriangulationError();
    ShowError();
    return false;
  }
  SetError(SurfaceNetworkError::None);
  return true;
}

// Takes out a point without asking whether a breakline ends there. RemovePoint puts that question
// first; MovePoint comes here directly, so the rule does not stop a breakline's point from being
// moved.
bool CCorvaneDTMTin::RemoveVertex(const CLocation& location) {
  const bool removed = CCorvaneTin::RemovePoint(location);
  TakeTriangulationError();
  if (removed) return true;
  // Nothing would be left of the network: it starts again, and the next point added loads the surface anew.
  if (m_lastError == static_cast<int>(TriangulationError::OnlyCollinearLeft)) {
    // Asked before Clear, which empties the network.
    m_hadBreaklines = !GetBreaklines().empty();
    Clear();
    // Clear has just dropped the flag, but an emptied network still counts as usable and waits for
    // its next point.
    m_usable = true;
    SetError(SurfaceNetworkError::None);
    m_needsFullReload = true;
    return true;
  }
  return false;
}

bool CCorvaneDTMTin::RemovePoint(const CLocation& location) {
  if (ClassifyLocation(location) == VertexRole::BreaklineEnd) {
    SetError(SurfaceNetworkError::BreaklineEndPoint);
    return false;
  }
  return RemoveVertex(location);
}

bool CCorvaneDTMTin::MovePoint(const CLocation& from, const CLocation& to) {
  if (!RemoveVertex(from)) {
    if (m_showMessages) {
      MessageBoxTextType(FormatResourceStringValue(kMoveFailed, GetLastErrorText()), MessageStyle::Error);
      Clear();
    }
    return false;
  }
  return to.HasPosition3D() && AddPoint(to);
}

// The triangulation's answer stands unless it is Plain. Then each vertex of the held breaklines is
// compared, so a point in the middle of a breakline counts as BreaklineEnd too, and RemovePoint
// refuses it.
VertexRole CCorvaneDTMTin::ClassifyLocation(const CLocation& location) const {
  const VertexRole role = GetTriangulation().GetVertexRoleAt(location);
  if (role != VertexRole::Plain) return role;
  for (const auto& breakline : GetBreaklines()) {
    for (int i = 0; i < breakline->GetPointCount(); ++i) {
      if (breakline->GetVertexLocation(i).Equals(location)) return VertexRole::BreaklineEnd;
    }
  }
  return role;
}

// Asks only when some vertex's point lies on another layer or has no point record. Any answer but
// Yes declines.
bool CCorvaneDTMTin::AgreesToOtherLayers(const CPolyRecord& polyline) {
  const std::optional<std::vector<const CPointRecord*>> points = PointsOf(polyline);
  const bool allOnLayer = points && std::ranges::all_of(*points, [this](const CPointRecord* point) {
                            return point->GetLayerId() == m_layer;
                          });
  if (allOnLayer) return true;
  const QString name = polyline.GetName();
  const QString question = name.isEmpty() ? LoadResourceString(kUseOtherLayerPointsUnnamed)
                                          : FormatResourceStringValue(kUseOtherLayerPoints, name);
  return MessageBoxTextType(question, MessageStyle::YesNo | MessageStyle::Question) == DialogResult::Yes;
}

// Adding runs in a fixed order: the record is checked, the surveyor agrees to points of other
// layers, triangles are made if there are none, and only then is the breakline set and the record
// claimed. Taking out returns true whatever the triangulation answers, and leaves its code as the
// last error.
bool CCorvaneDTMTin::SetBreakline(const CPolyRecord& polyline, bool add) {
  // A copy shares the record's data, so that claiming or releasing it moves the record itself.
  CPolyRecord record(PolyStorage::Temporary);
  record.ShareData(polyline);
  if (!add) {
    std::ignore = CCorvaneTin::SetBreakline(record, false);
    TakeTriangulationError();
    std::ignore = ReleaseRecord(record);
    return true;
  }
  const std::optional<std::vector<const CPointRecord*>> points = PointsOf(polyline);
  if (!polyline.IsPolylineRecord() || !points || !AllHave3DPositions(*points)) {
    SetError(SurfaceNetworkError::BreaklineInvalid);
    return false;
  }
  if (!AgreesToOtherLayers(polyline)) {
    SetError(SurfaceNetworkError::Declined);
    return false;
  }
  // A breakline needs triangles to run through, so in an empty network its own points go in first
  // to form them.
  if (GetTriangleCount() == 0) {
    for (const CPointRecord* point : *points) {
      if (AddPoint(point->GetGridLocation())) continue;
      MessageBoxTextType(FormatResourceStringValue(kPointNotAdded, point->GetName()), MessageStyle::Error);
      SetError(SurfaceNetworkError::Declined);
      std::ignore = ReleaseRecord(record);
      return false;
    }
    if (GetTriangleCount() == 0) {
      SetError(SurfaceNetworkError::NoTriangleForBreakline);
      // The points were accepted but form no triangle, as when they all lie in one line. The
      // record still moves to the network's layer, and the flag makes the next point that is
      // accepted load the surface again.
      std::ignore = ClaimRecord(record);
      m_hadBreaklines = true;
      return false;
    }
  }
  if (CCorvaneTin::SetBreakline(polyline, true)) {
    SetError(SurfaceNetworkError::None);
    std::ignore = ClaimRecord(record);
    return true;
  }
  TakeTriangulationError();
  // A refused polyline that was already on the network's layer is moved off it; one on another
  // layer stays where it is.
  std::ignore = ReleaseRecord(record);
  return false;
}

bool CCorvaneDTMTin::SetBoundary(const CPolyRecord& polyline) {
  if (!IsValidBoundary(polyline)) {
    SetError(SurfaceNetworkError::BoundaryInvalid);
    return false;
  }
  const bool isSet = CCorvaneTin::SetBoundary(polyline);
  TakeTriangulationError();
  // Claimed only once the triangulation has accepted it, so a refused boundary keeps its layer.
  if (isSet) {
    CPolyRecord record(PolyStorage::Temporary);
    record.ShareData(polyline);
    std::ignore = ClaimRecord(record);
  }
  return isSet;
}

bool CCorvaneDTMTin::ClaimRecord(CPolyRecord& polyline) {
  if (polyline.GetLayerId() != m_layer) polyline.SetLayerId(m_layer);
  return true;
}

// Moves a record off the network's layer, to the set release layer or to one the surveyor picks.
// False means that the choice was abandoned; callers here ignore the result, because the abort
// flag carries the news to the load.
bool CCorvaneDTMTin::ReleaseRecord(CPolyRecord& polyline) {
  if (polyline.GetLayerId() != m_layer) return true;
  // Without a layer to go to, the record would leave every layer: the surveyor picks one instead.
  if (!m_askForLayer && !m_releaseLayer.IsNone()) {
    polyline.SetLayerId(m_releaseLayer);
    return true;
  }
  const QString kind = LoadResourceString(polyline.IsPolylineRecord() ? kPolylineKind : kOtherKind).toLower();
  const QString prompt = FormatResourceStringValue(kChooseReleaseLayer, kind, polyline.GetName());
  const QString detail = LoadResourceString(kReleaseDetail);
  while (true) {
    // Without a prompt function there is no choice, and the loop ends in an abort with no further
    // question.
    const std::optional<ReleaseLayerChoice> choice =
        m_prompt ? m_prompt(prompt, detail, m_releaseLayer) : std::optional<ReleaseLayerChoice>();
    // The network's own layer would release nothing, so the surveyor is told and asked again.
    if (choice && choice->layer == m_layer) {
      MessageBoxById(kSurfaceLayerChosen);
      continue;
    }
    if (choice) {
      // Kept as the suggestion for the next prompt. With "don't ask again", later records go
      // straight to this layer.
      m_releaseLayer = choice->layer;
      if (choice->dontAskAgain) m_askForLayer = false;
      polyline.SetLayerId(m_releaseLayer);
      return true;
    }
    // Any answer but Yes brings the layer prompt back, and the second button, No, is the default,
    // so a hasty key press does not abandon the load.
    if (!m_prompt || MessageBoxByIdType(kAbandonChoice, MessageStyle::YesNo | MessageStyle::Question |
                                                            MessageStyle::SecondIsDefault) == DialogResult::Yes) {
      m_abort = true;
      return false;
    }
  }
}

// Swaps the courses of two polylines and sets the first as a breakline along its new one. The
// second ends with the first's former course and is not set as a breakline here.
bool CCorvaneDTMTin::ReplaceBreakline(CPolyRecord& first, CPolyRecord& second) {
  CPolyRecord former(PolyStorage::Temporary);
  former.CopySegmentsFrom(first, false);
  first.CopySegmentsFrom(second, false);
  second.CopySegmentsFrom(former, false);
  // The held copy shares the first polyline's data and so has its new course already; its edges along the former
  // course are taken out through a copy of that course under the same key.
  const auto held = std::ranges::find_if(GetBreaklines(), [&first](const std::unique_ptr<CPolyRecord>& copy) {
    return copy->GetRecordKey() == first.GetRecordKey();
  });
  if (held != GetBreaklines().end()) {
    int position = 0;
    const CPointRecord* previous = former.GetNextPoint(position);
    // Each pair of neighbours is one edge: a course A, B, C takes out A to B, then B to C. An
    // empty course takes out none.
    for (const CPointRecord* point = previous ? former.GetNextPoint(position) : nullptr; point;
         previous = point, point = former.GetNextPoint(position)) {
      // The triangulation in memory: an edge that it no longer has needs no removing.
      std::ignore = Triangulation().RemoveBreaklineAt(previous->GetGridLocation(), point->GetGridLocation());
    }
    // The base method is called directly because the one of this class would also release the
    // record from the layer, and it is about to be set again.
    std::ignore = CCorvaneTin::SetBreakline(first, false);
  }
  return SetBreakline(first, true);
}

// A closed outline repeats its first point, so the smallest, a triangle A, B, C, A, has four
// vertices. Apart from that first point, no point record may come twice: A, B, C, B, A is refused
// for B. The ends are compared by location, so two records at one place also close the outline.
bool CCorvaneDTMTin::IsValidBoundary(const CPolyRecord& polyline) {
  if (!polyline.IsPolylineRecord() || polyline.GetPointCount() <= 3) return false;
  if (!polyline.GetStartLocation().Equals(polyline.GetEndLocation())) return false;
  const std::optional<std::vector<const CPointRecord*>> points = PointsOf(polyline);
  if (!points || !AllHave3DPositions(*points)) return false;
  std::map<const CPointRecord*, int> uses;
  for (const CPointRecord* point : *points) ++uses[point];
  return std::ranges::all_of(uses, [&points](const auto& use) {
    return use.second == 1 || (use.second == 2 && use.first == points->front());
  });
}

// Counts the edges that a line from the location towards greater x crosses; an odd number means
// inside. In the square from (0,0) to (10,10), the location (4,5) crosses only the edge at x = 10.
// A location equal to a vertex counts as inside without counting.
bool CCorvaneDTMTin::IsInsideBoundary(const CPolyRecord& boundary, const CLocation& location) {
  bool inside = false;
  const int count = boundary.GetPointCount();
  for (int i = 0; i < count; ++i) {
    const CLocation a = boundary.GetVertexLocation(i);
    if (a.Equals(location)) return true;
    // The outline must repeat its first vertex at the end, as IsValidBoundary requires, since no
    // edge is added from last to first.
    if (i + 1 >= count) break;
    const CLocation b = boundary.GetVertexLocation(i + 1);
    // An edge counts when just one of its ends lies above the location. This leaves out level
    // edges, which would divide by zero, and counts a vertex between a lower and a higher
    // neighbour once, not twice.
    if ((a.y > location.y) != (b.y > location.y) && location.x < a.x + (location.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
      inside = !inside;
    }
  }
  return inside;
}

// Judges each segment by its two ends and its middle, since both ends can lie on the outline while
// the segment between them runs outside it.
bool CCorvaneDTMTin::IsPolylineInside(const CPolyRecord& boundary, const CPolyRecord& polyline) const {
  const int count = polyline.GetPointCount();
  for (int i = 0; i < count; ++i) {
    const CLocation a = polyline.GetVertexLocation(i);
    if (!IsInsideBoundary(boundary, a)) return false;
    if (i + 1 >= count) break;
    const CLocation b = polyline.GetVertexLocation(i + 1);
    bool onEdge = false;
    // A segment along an edge of the boundary skips the middle test, whose answer on an edge
    // depends on the side: in the square from (0,0) to (10,10), (5,0) comes out inside but (5,10)
    // outside.
    for (int k = 0; k + 1 < boundary.GetPointCount() && !onEdge; ++k) {
      onEdge = SameEdge(a, b, boundary.GetVertexLocation(k), boundary.GetVertexLocation(k + 1));
    }
    if (!onEdge && !IsInsideBoundary(boundary, CLocation((a.x + b.x) / 2, (a.y + b.y) / 2))) return false;
  }
  return true;
}

// True when the layer's other polylines and its points with a 3D position lie within the boundary.
// LoadSurface relies on this so as not to pick an outline that would cut off part of the layer's
// data.
bool CCorvaneDTMTin::HoldsAllLayerData(const CPolyRecord& boundary) const {
  const CRecordDatabase* records = JobRecords();
  if (records == nullptr) return true;
  for (const CRecord* record : records->Records(RecordKind::Polyline)) {
    const auto* polyline = static_cast<const CPolyRecord*>(record);
    // The boundary is itself among the job's polylines, so it is recognised by its shared data and
    // not tested against itself.
    if (polyline->SharesDataWith(boundary) || polyline->GetLayerId() != m_layer || !polyline->IsPolylineRecord())
      continue;
    if (!IsPolylineInside(boundary, *polyline)) return false;
  }
  for (const CRecord* record : records->Records(RecordKind::Point)) {
    const auto* point = static_cast<const CPointRecord*>(record);
    // A point without a 3D position could not enter the network, so it does not speak against the
    // boundary.
    if (point->GetLayerId() != m_layer || !point->Has3DPosition()) continue;
    if (!IsInsideBoundary(boundary, point->GetGridLocation())) return false;
  }
  return true;
}

}  // namespace corvane
