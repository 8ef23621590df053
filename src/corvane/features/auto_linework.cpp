#include "corvane/features/auto_linework.h"

#include <algorithm>
#include <unordered_set>

#include "corvane/core/known_point_positions.h"
#include "corvane/features/linework_geometry.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/record_database.h"
#include "corvane/jobdata/segments/arc_segment.h"
#include "corvane/jobdata/segments/line_segment.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "framework/text/resource_strings.h"
#include "jobfile/records/point_records.h"
#include "platform/system/prefetch.h"

namespace corvane {
namespace {

using Node = CEachOngoingFeature_Processed;
using enum LineworkAction;
using linework::LineworkVector;

constexpr TextId kTangentPointDescription{6554};
constexpr TextId kArcCentreDescription{6555};
constexpr TextId kCentreName{1664};

constexpr std::uint32_t kNotInLibraryColour = 255;  // red, 0x00BBGGRR
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr int kHeaviestLine = 3;
constexpr qsizetype kLongestLayerName = 32;
constexpr double kCoincidence = 0.001;  // metres
constexpr double kShortestRadius = 0.0001;
constexpr int kNodesLookedAhead = 2;      // a node's drawing reads its successor and the one after
constexpr int kMostNodesAddedAtOnce = 4;  // a point closes a figure with two nodes; more is drawn whole
constexpr int kFewestKeptSegments = 2;    // a polyline of one segment may still be a lone point

bool Is(const Node* node, std::initializer_list<LineworkAction> codes) {
  return node && std::ranges::find(codes, node->code) != codes.end();
}

// A point that can carry the straight line that an arc is tangent to.
bool IsAnchor(const Node* node) {
  return Is(node, {None, End, StartArc, NewArc, Close});
}
bool ContinuesAfterArc(const Node* node) {
  return Is(node, {None, Start, NewArc, JoinToPoint, Close});
}

std::uint32_t ToBgr(std::uint32_t rgb) {
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

linework::TurnSide TurnTest(const CLocation& from, const CLocation& through, const CLocation& to) {
  switch (linework::SideOfPointToSegment(from, through, to)) {
    case 1:
      return linework::TurnSide::Left;
    case 0:
      return linework::TurnSide::On;
    default:
      return linework::TurnSide::Right;
  }
}

/// Freeing a feature of the drawing before reads each of its nodes and, through its polylines, the segments and the
/// registry's entry of each vertex, which in a large job have left the processor's caches since they were drawn. While
/// the feature before it is drawn, what freeing it reads is asked for a node at a time, so that the reads overlap with
/// the drawing rather than each being waited for in turn as it is freed. Each node is read a few steps after it was
/// asked for, to follow the polylines that its chain drew.
class ReleaseLookAhead {
 public:
  /// Nothing is asked for without a feature.
  ReleaseLookAhead(const CRecordDatabase& records, const CKdlFeatureOnMap* feature)
      : m_records(records), m_nodes(feature ? &feature->Nodes() : nullptr) {
    for (std::size_t index = 0; index < kNodesAhead; ++index) AskForNode(index);
  }

  /// Asks for one more node, and for the next vertex of the polyline that the nodes read so far lead to.
  void Step() {
    if (!m_nodes) return;
    AskForNode(m_step + kNodesAhead);
    if (m_step < m_nodes->size()) {
      const Node& node = *(*m_nodes)[m_step];
      if (node.start && m_records.ContainsRecord(node.polyline)) {
        m_polyline = node.polyline;
        m_vertex = 0;
      }
    }
    if (m_polyline) m_polyline->AskForVertexRelease(m_vertex++);
    ++m_step;
  }

 private:
  static constexpr std::size_t kNodesAhead = 8;

  void AskForNode(std::size_t index) const {
    if (m_nodes && index < m_nodes->size()) platform::PrefetchForLater((*m_nodes)[index].get(), sizeof(Node));
  }

  const CRecordDatabase& m_records;
  const std::vector<std::unique_ptr<Node>>* m_nodes;
  const CPolyRecord* m_polyline = nullptr;
  std::size_t m_step = 0;
  std::size_t m_vertex = 0;
};

}  // namespace

// ---- Feature lines ----

void CAutoLinework::ProcessPointLinework(const std::vector<UserCodeAndLineworkCommandPair>& entries,
                                         const QString& pointName) {
  const CPointRecord* point = m_job.GetPointDatabase().FindPointByName(pointName);
  if (!point) return;
  for (const UserCodeAndLineworkCommandPair& entry : entries) {
    AddPointToOngoingFeature(false, entry.code, entry.key, entry.command, point->GetMetaDataId());
  }
  CreateJoinToPointLines();
}

bool CAutoLinework::AddPointToOngoingFeature(bool defer, const QString& code, const QString& key,
                                             const QString& command, const CDbId& pointId) {
  CKdlFeatureOnMap* feature = m_features.FindFeature(key);
  if (!feature) {
    const CKdlFeatureDefinition* definition = m_library ? m_library->LookupFeature(code) : nullptr;
    const FeatureType type = definition ? definition->type : FeatureType::NotInLibrary;
    feature = &m_features.AddFeature(std::make_unique<CKdlFeatureOnMap>(type, code.trimmed(), key.trimmed()));
  }
  const LineworkCommand resolved = ParseLineworkCommand(m_library, command);
  // A point spelt as its feature shares the feature's text, which stays in the cache, rather than its record's.
  QString trimmedKey = key.trimmed();
  if (trimmedKey == feature->GetKey()) trimmedKey = feature->GetKey();
  const CEachOngoingFeature_Unprocessed point{pointId, std::move(trimmedKey), resolved.action, resolved.targetPoint};
  feature->AddPoint(point);
  if (defer) return true;

  const CPointRecord* record = m_job.GetPointDatabase().FindPointById(pointId);
  if (!record) return false;
  Node* node = feature->ProcessPoint(point, record->GetName(), feature->UsesLineRules());
  if (!node) return false;
  if (RedrawChainEnd(*node)) return true;
  Node* start = FindChainStart(*node);
  if (!node->polyline) {
    const int count = CountChainPoints(*node);
    if (count == 1) return true;
    if (count == 2) {
      ProcessChainPoint(*start, start->key);
      return true;
    }
    // A close right after a start adds two nodes to a chain that was not drawn yet, which a rebuild draws too.
    if (!PointExists(start->pointId)) return false;
  }
  RedrawChain(*start);
  return true;
}

void CAutoLinework::RedrawChain(Node& chainStart) {
  DeletePolyline(chainStart.polyline);
  for (Node* node = &chainStart; node; node = node->successor) {
    node->polyline = nullptr;
    node->drawnSegments = -1;
  }
  Node* start = &chainStart;
  if (!PointExists(start->pointId) && start->successor) {
    m_features.RemoveUsedPoint(start->pointId);
    start = start->successor;
    start->predecessor->successor = nullptr;
    start->predecessor = nullptr;
    start->start = true;
  }
  CPolyRecord* polyline = nullptr;
  for (Node* node = start; node; node = node->successor) {
    if (polyline && !node->polyline) node->polyline = polyline;
    CPolyRecord* drawn = ProcessChainPoint(*node, node->key);
    if (!polyline) polyline = drawn;
  }
}

// A node's drawing looks two nodes ahead, so nodes added at a chain's end change what the two before them drew, and no
// more: the polyline is cut back to where the node before those two left it and drawn on from there, as a redraw of
// the whole chain would draw it. A chain shorter than that, or one whose drawing is not known, is drawn whole.
bool CAutoLinework::RedrawChainEnd(Node& last) {
  if (last.successor) return false;
  Node* firstAdded = &last;
  for (int added = 1; firstAdded->predecessor && firstAdded->predecessor->drawnSegments < 0; ++added) {
    if (added == kMostNodesAddedAtOnce) return false;
    firstAdded = firstAdded->predecessor;
  }
  Node* first = firstAdded;
  for (int lookAhead = 0; first && lookAhead < kNodesLookedAhead; ++lookAhead) first = first->predecessor;
  Node* kept = first ? first->predecessor : nullptr;
  if (!kept) return false;

  CPolyRecord* polyline = kept->polyline;
  for (const Node* node = first; node != firstAdded; node = node->successor) {
    if (node->polyline != polyline) return false;
  }
  if (!polyline || !m_job.GetRecordDatabase().ContainsRecord(polyline) || kept->drawnSegments < kFewestKeptSegments ||
      !polyline->TruncateSegments(kept->drawnSegments))
    return false;
  for (Node* node = first; node; node = node->successor) {
    if (!node->polyline) node->polyline = polyline;
    ProcessChainPoint(*node, node->key);
  }
  return true;
}

bool CAutoLinework::RebuildAllLinework(std::vector<std::unique_ptr<CKdlFeatureOnMap>> previous) {
  // A feature's chains link its own nodes only, so each feature is drawn as soon as its nodes are made, while its
  // points are still in the processor's cache. A rebuild of the same job draws the same features in the same order, so
  // the feature drawn before in each place goes just before the new one is drawn, and the new one's nodes and segments
  // take memory that is still in the cache too; what freeing it reads was asked for while the feature before was drawn.
  const std::vector<std::unique_ptr<CKdlFeatureOnMap>>& features = m_features.Features();
  for (std::size_t place = 0; place < features.size(); ++place) {
    if (place < previous.size()) ReleaseFeature(std::move(previous[place]));
    const std::unique_ptr<CKdlFeatureOnMap>& feature = features[place];
    feature->ClearProcessed();
    const std::vector<CEachOngoingFeature_Unprocessed>& unprocessed = feature->Unprocessed();
    // The points are all looked up before any is read, so that the processor can wait for many at once; the
    // drawing reads the points themselves.
    for (const CEachOngoingFeature_Unprocessed& point : unprocessed) {
      // Only a join reads the point's name.
      if (const CPointRecord* record = FindPoint(point.pointId))
        feature->ProcessPoint(point, point.code == JoinToPoint ? record->GetName() : QString(),
                              feature->UsesLineRules());
    }
    const CKdlFeatureOnMap* released = place + 1 < previous.size() ? previous[place + 1].get() : nullptr;
    ReleaseLookAhead ahead(m_job.GetRecordDatabase(), released);
    for (const std::unique_ptr<Node>& node : feature->Nodes()) {
      ahead.Step();
      if (PointExists(node->pointId)) ProcessChainPoint(*node, feature->GetKey());
    }
  }
  for (std::size_t place = features.size(); place < previous.size(); ++place) {
    ReleaseFeature(std::move(previous[place]));
  }
  CreateJoinToPointLines();
  return true;
}

std::vector<std::unique_ptr<CKdlFeatureOnMap>> CAutoLinework::TakeLinework() {
  // New tangent points and centres are named so as not to clash with the job's points, so that the old ones go before
  // any new one is made, as they do when the linework is cleared at once.
  if (m_features.GetTemporaryPointCount() != 0) {
    for (const auto& feature : m_features.Features()) {
      for (const auto& node : feature->Nodes()) RemoveTemporaryPoint(*node);
    }
  }
  std::vector<std::unique_ptr<CKdlFeatureOnMap>> taken = m_features.TakeFeatures();
  // The rebuild records every point again from the job, each in a list like these, which it would otherwise grow in
  // fresh memory while these still held theirs.
  for (const std::unique_ptr<CKdlFeatureOnMap>& feature : taken) feature->ReleaseUnprocessed();
  return taken;
}

void CAutoLinework::ReleaseFeature(std::unique_ptr<CKdlFeatureOnMap> feature) {
  ClearFeatureGraphics(*feature);
  feature->ReleasePoints();
}

void CAutoLinework::CreateJoinToPointLines() {
  CPointDatabase& points = m_job.GetPointDatabase();
  for (const auto& feature : m_features.Features()) {
    for (CJoinPointsPair& join : feature->Joins()) {
      if (join.polyline || join.from.compare(join.to, Qt::CaseInsensitive) == 0) continue;
      CPointRecord* from = points.FindPointByName(join.from);
      CPointRecord* to = points.FindPointByName(join.to);
      if (!from || !to) continue;
      auto polyline = std::make_unique<CPolyRecord>(PolyKind::Polyline, PolyStorage::Temporary);
      polyline->SetName(join.key);
      polyline->AppendPoint(*from);
      polyline->AppendPoint(*to);
      m_features.AddUsedPoint(from->GetMetaDataId());
      m_features.AddUsedPoint(to->GetMetaDataId());
      const CKdlFeatureDefinition* definition = m_library ? m_library->FindFeatureDefinition(join.key) : nullptr;
      const QString code = definition ? definition->code : QString();
      polyline->SetColour(GetFeatureLineColor(code));
      polyline->SetLineWeight(GetFeatureLineWeight(code));
      SetPolylineLayerByName(polyline.get(), definition ? definition->layer : QString());
      join.polyline = m_job.GetRecordDatabase().AddRecord(std::move(polyline));
    }
  }
}

void CAutoLinework::ClearFeatureGraphics(CKdlFeatureOnMap& feature) {
  constexpr std::size_t kNodesFetchedAhead = 4;
  const std::vector<std::unique_ptr<Node>>& nodes = feature.Nodes();
  // A chain may hold more than one start, each with the chain's polyline: each polyline goes once, at its first start,
  // and one that has gone is not looked at again.
  std::unordered_set<const CPolyRecord*> deleted;
  for (std::size_t index = 0; index < nodes.size(); ++index) {
    if (index + kNodesFetchedAhead < nodes.size()) platform::Prefetch(nodes[index + kNodesFetchedAhead].get());
    Node* node = nodes[index].get();
    if (node->start && node->polyline && deleted.insert(node->polyline).second) DeletePolyline(node->polyline);
    node->polyline = nullptr;
    RemoveTemporaryPoint(*node);
  }
  for (CJoinPointsPair& join : feature.Joins()) {
    if (join.polyline && deleted.insert(join.polyline).second) DeletePolyline(join.polyline);
    join.polyline = nullptr;
  }
}

void CAutoLinework::ClearAllLinework() {
  // Each feature goes as soon as its drawing has, while its nodes are still in the processor's cache.
  m_features.Clear([this](CKdlFeatureOnMap& feature) { ClearFeatureGraphics(feature); });
}

Node* CAutoLinework::FindChainStart(Node& node) {
  Node* start = &node;
  while (start->predecessor) start = start->predecessor;
  for (Node* later = start->successor; later; later = later->successor) later->polyline = start->polyline;
  return start;
}

int CAutoLinework::CountChainPoints(const Node& node) {
  int count = 1;
  for (const Node* earlier = node.predecessor; earlier; earlier = earlier->predecessor) ++count;
  return count;
}

// ---- Polylines ----

CPolyRecord* CAutoLinework::CreateStyledPolyline(const QString& key) {
  auto polyline = std::make_unique<CPolyRecord>(PolyKind::Polyline, PolyStorage::Temporary);
  polyline->SetName(key);
  const CKdlFeatureDefinition* definition = m_library ? m_library->FindFeatureDefinition(key) : nullptr;
  const QString code = definition ? definition->code : QString();
  polyline->SetColour(GetFeatureLineColor(code));
  polyline->SetLineWeight(GetFeatureLineWeight(code));
  SetPolylineLayerByName(polyline.get(), definition ? definition->layer : QString());
  return polyline.release();
}

CPolyRecord* CAutoLinework::CreateChainPolyline(Node& start, const QString& key) {
  CPointRecord* point = PointOf(&start);
  if (!point) {
    m_features.RemoveUsedPoint(start.pointId);
    return nullptr;
  }
  std::unique_ptr<CPolyRecord> polyline(CreateStyledPolyline(key));
  polyline->AppendPoint(*point);
  m_features.AddUsedPoint(start.pointId);
  start.polyline = m_job.GetRecordDatabase().AddRecord(std::move(polyline));
  return start.polyline;
}

void CAutoLinework::DeletePolyline(CPolyRecord* polyline) {
  if (!polyline) return;
  const auto own = m_features.RemovingOwnPolyline();
  CRecordDatabase& records = m_job.GetRecordDatabase();
  if (records.ContainsRecord(polyline))
    std::unique_ptr<CRecord> deleted = records.DeleteRecordAt(records.FindRecord(polyline));
}

std::uint32_t CAutoLinework::GetFeatureLineColor(const QString& code) const {
  const CKdlFeatureDefinition* feature = m_library ? m_library->LookupFeature(code) : nullptr;
  if (!feature) return kNotInLibraryColour;
  std::uint32_t colour = feature->colour;
  if (colour == kColourByLayer) {
    const CKdlLayer* layer = m_library->FindLayer(feature->layer);
    colour = layer ? layer->colour : kWhite;
  }
  colour = ToBgr(colour & kWhite);
  // White would vanish on the map's background.
  return colour == kWhite ? 0 : colour;
}

int CAutoLinework::GetFeatureLineWeight(const QString& code) const {
  const CKdlFeatureDefinition* feature = m_library ? m_library->LookupFeature(code) : nullptr;
  return feature ? std::clamp(feature->lineStyleScale, 1, kHeaviestLine) : 1;
}

bool CAutoLinework::SetPolylineLayerByName(CPolyRecord* polyline, const QString& layerName) {
  if (!polyline) return false;
  CLayerDatabase& layers = m_job.GetLayerDatabase();
  if (layerName.trimmed().isEmpty()) {
    polyline->SetLayerId(layers.GetDefaultLayerId());
    return true;
  }
  if (const CLayerRecord* layer = layers.FindLayerByName(layerName)) {
    // Linework never goes to the control layer, only to a layer kept beside it.
    if (layer->GetRecordId() != layers.GetControlLayerId()) {
      polyline->SetLayerId(layer->GetRecordId());
      return true;
    }
    const CLayerRecord* beside = layers.FindLayerByName(QStringLiteral("1_") + layerName);
    if (!beside) return false;
    polyline->SetLayerId(beside->GetRecordId());
    return true;
  }
  const CDbId created = m_job.FindOrCreateLayer(layerName.left(kLongestLayerName), true, false);
  if (!created) return false;
  polyline->SetLayerId(created);
  return true;
}

// ---- Drawing one node ----

CPointRecord* CAutoLinework::FindPoint(const CDbId& pointId) const {
  if (const KnownPointPositions::Entry* known = KnownPointPositions::Find(pointId)) return known->point;
  return m_job.GetPointDatabase().FindPointById(pointId);
}

CPointRecord* CAutoLinework::LivePoint(const CDbId& pointId) const {
  if (!pointId) return nullptr;
  if (const KnownPointPositions::Entry* known = KnownPointPositions::Find(pointId))
    return known->deleted ? nullptr : known->point;
  CPointRecord* point = m_job.GetPointDatabase().FindPointById(pointId);
  return point && !point->IsDeleted() ? point : nullptr;
}

CPointRecord* CAutoLinework::PointOf(const Node* node) const {
  return node ? LivePoint(node->pointId) : nullptr;
}

bool CAutoLinework::PointExists(const CDbId& pointId) const {
  return LivePoint(pointId) != nullptr;
}

void CAutoLinework::Append(Node* owner, Node* node) {
  CPointRecord* point = PointOf(node);
  if (!point || !owner || !owner->polyline) return;
  if (owner->polyline->GetLastPoint() == point) return;
  owner->polyline->AppendPoint(*point);
  m_features.AddUsedPoint(node->pointId);
}

void CAutoLinework::AppendArc(Node& owner, CPointRecord& from, const CLocation& centre, CPointRecord& to,
                              bool turnsLeft) {
  if (!owner.polyline) return;
  owner.polyline->AppendSegment(std::make_unique<CArcSegment>(from, centre, to, LeftIf(turnsLeft)));
  m_features.AddUsedPoint(from.GetMetaDataId());
  m_features.AddUsedPoint(to.GetMetaDataId());
}

CPolyRecord* CAutoLinework::ProcessChainPoint(Node& node, const QString& key) {
  CPolyRecord* polyline = DrawChainPoint(node, key);
  node.drawnSegments = polyline ? polyline->GetHorizontalSegmentCount() : -1;
  return polyline;
}

CPolyRecord* CAutoLinework::DrawChainPoint(Node& node, const QString& key) {
  m_features.AddUsedPoint(node.pointId);
  if (node.start && node.successor && !node.predecessor && !CreateChainPolyline(node, key)) return nullptr;
  Node* p = node.predecessor;
  if (p && p->polyline) node.polyline = p->polyline;
  node.openArcsBefore = p ? p->openArcsBefore + (p->code == NewArc ? 1 : 0) - (p->code == EndOnArc ? 1 : 0) : 0;
  if (!node.polyline) return nullptr;

  Node* s = node.successor;
  if (s && BeginsFigure(*s) && s->predecessor == &node) {
    s->predecessor = nullptr;
    node.successor = nullptr;
    s = nullptr;
  }
  Node* pp = p ? p->predecessor : nullptr;
  Node* ppp = pp ? pp->predecessor : nullptr;
  Node* ss = s ? s->successor : nullptr;
  const LineworkAction c = node.code;
  const bool openArc = node.openArcsBefore > 0;

  if (p && s && c == StartArc && !Is(p, {EndArc}) && ContinuesAfterArc(s)) {
    if (!BuildTangentArcFromStart(node)) Append(&node, s);
  } else if (s && ss && (c == None || c == Start) && Is(s, {EndArc}) && IsAnchor(ss) &&
             !(Is(p, {EndArc}) && Is(pp, {StartArc}))) {
    // The arc into the EndArc point is drawn there.
  } else if (p && s && Is(p, {None, Start}) && c == EndArc && IsAnchor(s)) {
    if (!BuildTangentArcToEnd(node)) {
      Append(&node, &node);
      Append(&node, s);
    }
  } else if ((p && s && c == StartArc && Is(p, {None, Start}) && Is(s, {EndArc})) ||
             (p && pp && Is(pp, {None, Start}) && Is(p, {StartArc}) && c == EndArc)) {
    // The curve between the two tangents is drawn at the point after the EndArc.
  } else if (ppp && Is(ppp, {None, Start}) && Is(pp, {StartArc}) && Is(p, {EndArc}) && IsAnchor(&node)) {
    if (!BuildTwoTangentCurve(node)) {
      Append(&node, pp);
      Append(&node, p);
      Append(&node, &node);
    }
    if (c == StartArc && ContinuesAfterArc(s)) BuildTangentArcFromStart(node);
  } else if (!openArc && c == NewArc && Is(s, {None})) {
    if (Is(p, {EndOnArc})) Append(&node, &node);
  } else if (openArc && (c == EndOnArc || c == End)) {
    BuildFittedArc(node);
    if (s && s->pointId && !s->successor && PointOf(s)) Append(&node, s);
  } else if (!openArc && s && s->pointId) {
    Append(&node, &node);
    Append(&node, s);
  } else if (!openArc && !s &&
             ((p && pp && Is(pp, {EndArc}) && Is(&node, {End, None, Close})) || (Is(p, {EndOnArc}) && c == NewArc))) {
    Append(&node, &node);
  }
  return node.polyline;
}

bool CAutoLinework::BuildTangentArcFromStart(Node& node) {
  CPointRecord* previous = PointOf(node.predecessor);
  CPointRecord* here = PointOf(&node);
  CPointRecord* next = PointOf(node.successor);
  if (!previous || !here || !next) return false;
  const CLocation from = KnownPointPositions::LocationOf(*here);
  const CLocation to = KnownPointPositions::LocationOf(*next);
  const LineworkVector tangent = LineworkVector::Between(KnownPointPositions::LocationOf(*previous), from);
  const auto arc = linework::TangentArcCentre(from, tangent, to, linework::SideOfLine(from, tangent, to));
  if (!arc) return false;
  if (Is(node.predecessor, {EndOnArc})) Append(&node, &node);
  Append(&node, &node);
  AppendArc(node, *here, arc->centre, *next,
            TurnTest(KnownPointPositions::LocationOf(*previous), from, to) != linework::TurnSide::Right);
  return true;
}

bool CAutoLinework::BuildTangentArcToEnd(Node& node) {
  CPointRecord* previous = PointOf(node.predecessor);
  CPointRecord* here = PointOf(&node);
  CPointRecord* next = PointOf(node.successor);
  if (!previous || !here || !next) return false;
  const CLocation end = KnownPointPositions::LocationOf(*here);
  const CLocation from = KnownPointPositions::LocationOf(*previous);
  // The arc arrives at the EndArc point running along the line that leaves it.
  const LineworkVector backwards = LineworkVector::Between(KnownPointPositions::LocationOf(*next), end);
  const auto arc = linework::TangentArcCentre(end, backwards, from, linework::SideOfLine(end, backwards, from));
  if (!arc) return false;
  Append(&node, node.predecessor);
  AppendArc(node, *previous, arc->centre, *here,
            TurnTest(from, end, KnownPointPositions::LocationOf(*next)) != linework::TurnSide::Right);
  Append(&node, node.successor);
  return true;
}

bool CAutoLinework::BuildTwoTangentCurve(Node& node) {
  Node* endArc = node.predecessor;
  Node* startArc = endArc->predecessor;
  Node* before = startArc->predecessor;
  CPointRecord* pppPoint = PointOf(before);
  CPointRecord* start = PointOf(startArc);
  CPointRecord* end = PointOf(endArc);
  CPointRecord* after = PointOf(&node);
  if (!pppPoint || !start || !end || !after) return false;
  const CLocation s = KnownPointPositions::LocationOf(*start);
  const CLocation e = KnownPointPositions::LocationOf(*end);
  const LineworkVector incoming = LineworkVector::Between(KnownPointPositions::LocationOf(*pppPoint), s);
  const LineworkVector outgoing = LineworkVector::Between(e, KnownPointPositions::LocationOf(*after));
  const auto curve = linework::TwoTangentArc(s, incoming, e, outgoing, linework::SideOfLine(s, incoming, e));
  if (!curve || curve->radius <= kShortestRadius) return false;
  const bool left = curve->turn != linework::TurnSide::Right;

  using Kind = linework::TwoTangentKind;
  CPointRecord* tangentPoint = nullptr;
  if (curve->kind != Kind::Arc) {
    const bool nearStart = curve->kind == Kind::ArcFromNearStart || curve->kind == Kind::LineThenArc;
    tangentPoint =
        MakeTemporaryPoint(node, (nearStart ? start : end)->GetName(), kTangentPointDescription, curve->tangentPoint);
    if (!tangentPoint) return false;
  }
  Append(&node, startArc);
  switch (curve->kind) {
    case Kind::Arc:
      AppendArc(node, *start, curve->centre, *end, left);
      break;
    case Kind::ArcFromNearStart:
      AppendArc(node, *tangentPoint, curve->centre, *end, left);
      break;
    case Kind::ArcToNearEnd:
      AppendArc(node, *start, curve->centre, *tangentPoint, left);
      break;
    case Kind::LineThenArc:
      node.polyline->AppendPoint(*tangentPoint);
      AppendArc(node, *tangentPoint, curve->centre, *end, left);
      break;
    case Kind::ArcThenLine:
      AppendArc(node, *start, curve->centre, *tangentPoint, left);
      node.polyline->AppendPoint(*end);
      break;
  }
  m_features.AddUsedPoint(startArc->pointId);
  m_features.AddUsedPoint(endArc->pointId);
  Append(&node, &node);
  return true;
}

void CAutoLinework::BuildFittedArc(Node& node) {
  Node* arcStart = node.predecessor;
  while (arcStart && arcStart->code != NewArc) arcStart = arcStart->predecessor;

  bool appended = false;
  if (arcStart) {
    std::vector<CLocation> locations;
    std::vector<CPointRecord*> points;
    for (Node* member = arcStart; member; member = member->successor) {
      if (CPointRecord* point = PointOf(member)) {
        locations.push_back(KnownPointPositions::LocationOf(*point));
        points.push_back(point);
      }
      if (member == &node || member->code == EndOnArc) break;
    }
    const CPointRecord* remembered = nullptr;
    if (!points.empty()) {
      const auto apart = std::ranges::find_if(points, [&](const CPointRecord* point) {
        return KnownPointPositions::LocationOf(*point).HorizontalDistanceTo(locations.front()) > kCoincidence;
      });
      if (apart != points.end()) remembered = *apart;
    }
    if (remembered && points.size() >= 3) {
      const CLocation& first = locations.front();
      const CLocation& last = locations.back();
      const auto fits = [&](const std::optional<linework::FittedArc>& arc) {
        return arc && std::abs(arc->centre.HorizontalDistanceTo(first) - arc->centre.HorizontalDistanceTo(last)) <
                          kCoincidence;
      };
      std::optional<linework::FittedArc> arc = linework::FitArcByMeanCentreOffset(locations);
      if (!fits(arc)) arc = linework::FitArcByChordOffsets(locations);
      if (fits(arc)) {
        MakeTemporaryPoint(node, framework::LoadResourceString(kCentreName), kArcCentreDescription, arc->centre);
        const bool left =
            linework::SideOfPointToSegment(first, KnownPointPositions::LocationOf(*remembered), arc->centre) == 1;
        Append(&node, arcStart);
        AppendArc(node, *points.front(), arc->centre, *points.back(), left);
        for (const CPointRecord* point : points) m_features.AddUsedPoint(point->GetMetaDataId());
        appended = true;
      }
    }
  }
  if (appended) return;
  // No sound arc: the points are joined by straight lines.
  Node* from = arcStart ? arcStart->successor : FindChainStart(node);
  for (Node* member = from; member; member = member->successor) {
    Append(&node, member);
    if (member->code == EndOnArc) break;
  }
}

CPointRecord* CAutoLinework::MakeTemporaryPoint(Node& node, const QString& neighbour, TextId description,
                                                const CLocation& location) {
  RemoveTemporaryPoint(node);
  const QString name = m_job.MakeReservedPointName(neighbour);
  auto point = std::make_unique<CTemporaryPointRecord>(name, framework::LoadResourceString(description), location);
  CPointRecord* added = m_job.GetPointDatabase().AddPoint(std::move(point));
  if (added) {
    node.temporaryPoint = added->GetName();
    m_features.CountTemporaryPoint(1);
  }
  return added;
}

void CAutoLinework::RemoveTemporaryPoint(Node& node) {
  if (node.temporaryPoint.isEmpty()) return;
  CPointDatabase& points = m_job.GetPointDatabase();
  if (CPointRecord* point = points.FindPointByName(node.temporaryPoint); point && point->IsTemporary()) {
    std::unique_ptr<CPointRecord> removed = points.RemovePoint(*point);
  }
  node.temporaryPoint.clear();
  m_features.CountTemporaryPoint(-1);
}

}  // namespace corvane
