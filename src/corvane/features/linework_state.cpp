/*
 * Turns coded points into linked nodes and keeps the features that hold them, findable by key.
 * ProcessPoint is the way in: it applies the point rules or passes on to the line rules, which
 * append a node, link it to the newest one and update the open flag, arc mode and last control
 * code that decide how the next point is treated. The result therefore depends on the order of the
 * points, and ClearProcessed must reset that state before they are run again. The list owns the
 * features, while its lookups hold plain pointers that have to be dropped along with them.
 */
#include "corvane/features/linework_state.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace corvane {
namespace {

using Node = CEachOngoingFeature_Processed;
using enum LineworkAction;

constexpr TextId kStatusEnd{6580};
constexpr TextId kStatusStart{6581};
constexpr TextId kStatusStartArc{6582};
constexpr TextId kStatusNewArc{6583};
constexpr TextId kStatusEndOnArc{6584};
constexpr TextId kStatusEndArc{6585};
constexpr TextId kStatusClose{6586};
constexpr TextId kStatusJoinAlone{6587};

// Close is absent because a figure that closes records End as its last control code.
bool EndsLine(LineworkAction code) {
  return code == End || code == EndArc || code == EndOnArc;
}

TextId StatusOf(LineworkAction code) {
  switch (code) {
    case Start:
      return kStatusStart;
    case StartArc:
      return kStatusStartArc;
    case NewArc:
      return kStatusNewArc;
    case End:
      return kStatusEnd;
    case EndArc:
      return kStatusEndArc;
    case EndOnArc:
      return kStatusEndOnArc;
    default:
      return TextId{0};
  }
}

// A plain Start gives 0, so it also ends an arc mode left by an earlier code.
int ArcModeOf(LineworkAction code) {
  if (code == StartArc) return 1;
  if (code == NewArc) return 2;
  return 0;
}

/// The first node of the figure that the node belongs to: the chain's start, or the Start after which the drawing
/// cuts the chain, which it may not have done yet.
Node* FigureStartOf(Node* node) {
  while (node && node->predecessor && !BeginsFigure(*node)) node = node->predecessor;
  // Null for a null node. The node found may lack the start mark, as when a chain begins with an
  // End, so CloseFigure tests for it.
  return node;
}

}  // namespace

// An End cuts the chain here, so the next point finds nothing to link to. After EndArc or EndOnArc
// the node is still given, and the caller decides.
Node* CKdlFeatureOnMap::LastNode() const {
  if (m_nodes.empty() || m_nodes.back()->code == End) return nullptr;
  return m_nodes.back().get();
}

// Nodes are held by pointer, so the references and links to them stay valid when the vector grows.
Node& CKdlFeatureOnMap::AppendNode(const CEachOngoingFeature_Unprocessed& point) {
  auto node = std::make_unique<Node>();
  node->pointId = point.pointId;
  node->key = point.key;
  node->code = point.code;
  node->target = point.target;
  node->start = point.code == Start;
  m_nodes.push_back(std::move(node));
  return *m_nodes.back();
}

void CKdlFeatureOnMap::Link(Node* last, Node& node) {
  if (!last) return;
  node.predecessor = last;
  last->successor = &node;
  const bool lineFeature = m_type == FeatureType::Line || m_type == FeatureType::Polygon;
  // Reads the control code of an earlier point, so callers set their own code only after linking.
  // Resetting it keeps the following points from being marked as starts too.
  if (lineFeature && EndsLine(m_lastControlCode)) {
    node.start = true;
    m_lastControlCode = None;
  }
}

// Names are compared without case, and a join to the point itself or to no name is dropped.
// Direction counts: A to B and B to A are two joins.
void CKdlFeatureOnMap::AddJoin(const QString& from, const QString& to) {
  if (from.compare(to, Qt::CaseInsensitive) == 0 || to.isEmpty()) return;
  const bool known = std::ranges::any_of(m_joins, [&](const CJoinPointsPair& join) {
    return join.from.compare(from, Qt::CaseInsensitive) == 0 && join.to.compare(to, Qt::CaseInsensitive) == 0;
  });
  if (!known) m_joins.push_back({m_key, from, to, nullptr});
}

// Closing joins the point back to the first point of the figure it ends, which gets a second, closing node.
Node* CKdlFeatureOnMap::CloseFigure(const CEachOngoingFeature_Unprocessed& point, Node* last) {
  Node& node = AppendNode(point);
  Node* first = FigureStartOf(last);
  // With no start to go back to, the point stands alone as a start and the open flag and arc mode
  // stay as they were.
  if (!first || !first->start) {
    node.start = true;
    return &node;
  }
  Link(last, node);
  // For A (Start), B, C (Close) the nodes become A, B, C and a second A. Its End code makes
  // LastNode give nothing, so the next point begins a new chain.
  CEachOngoingFeature_Unprocessed closing{first->pointId, point.key, End, {}};
  Node& closingNode = AppendNode(closing);
  node.successor = &closingNode;
  closingNode.predecessor = &node;
  closingNode.status = kStatusClose;
  m_lineOpen = false;
  m_lastControlCode = End;
  m_arcMode = 0;
  return &closingNode;
}

Node* CKdlFeatureOnMap::ProcessByLineRules(const CEachOngoingFeature_Unprocessed& point, const QString& pointName) {
  Node* last = LastNode();
  switch (point.code) {
    case None:
    case JoinToPoint: {
      // The join is a separate pair; the point still takes its place in the chain below.
      if (point.code == JoinToPoint) AddJoin(pointName, point.target);
      Node& node = AppendNode(point);
      Link(last, node);
      if (!node.predecessor) {
        node.start = true;
        node.status = point.code == JoinToPoint ? kStatusJoinAlone : kStatusStart;
      }
      return &node;
    }
    case Start:
    case StartArc:
    case NewArc: {
      Node& node = AppendNode(point);
      // After an EndArc the new line stays unlinked, whereas after an EndOnArc it is linked to
      // that point.
      const bool afterEnd = last && (last->code == EndArc || last->code == LineworkAction::Close);
      if (!afterEnd) Link(last, node);
      // Two starts in a row begin the line again at the second.
      if (point.code == Start && node.predecessor && node.predecessor->start) {
        node.predecessor->successor = nullptr;
        node.predecessor = nullptr;
      }
      // A StartArc in mid-chain continues it without a start mark; a NewArc is marked even when
      // linked.
      if (point.code == NewArc || !node.predecessor) node.start = true;
      m_lineOpen = true;
      m_arcMode = ArcModeOf(point.code);
      m_lastControlCode = point.code;
      node.status = StatusOf(point.code);
      return &node;
    }
    case End:
    case EndArc:
    case EndOnArc: {
      Node& node = AppendNode(point);
      Link(last, node);
      // Link may have marked this node as a start if the code before it was also an ending.
      node.start = false;
      // EndArc and EndOnArc leave the line open, so later points of a point feature still join it
      // until an End or a completed close.
      if (point.code == End) m_lineOpen = false;
      m_arcMode = 0;
      m_lastControlCode = point.code;
      node.status = StatusOf(point.code);
      return &node;
    }
    case LineworkAction::Close:
      return CloseFigure(point, last);
    case NoJoin:
    case ThreePointRectangle:
      return nullptr;
  }
  return nullptr;
}

Node* CKdlFeatureOnMap::ProcessPoint(const CEachOngoingFeature_Unprocessed& point, const QString& pointName,
                                     bool lineRules) {
  if (lineRules) return ProcessByLineRules(point, pointName);

  // Points of point features join into a line only between a code that opens one and one that ends it.
  switch (point.code) {
    case Start:
    case StartArc:
    case NewArc: {
      if (m_lineOpen) return ProcessByLineRules(point, pointName);
      Node& node = AppendNode(point);
      node.start = true;
      m_lineOpen = true;
      m_arcMode = ArcModeOf(point.code);
      m_lastControlCode = point.code;
      return &node;
    }
    case JoinToPoint:
      // With a line open, the line rules add the same join again, which AddJoin drops as known.
      AddJoin(pointName, point.target);
      return m_lineOpen ? ProcessByLineRules(point, pointName) : nullptr;
    case None:
    case End:
    case EndArc:
    case EndOnArc:
    case LineworkAction::Close:
      return m_lineOpen ? ProcessByLineRules(point, pointName) : nullptr;
    case NoJoin:
    case ThreePointRectangle:
      return nullptr;
  }
  return nullptr;
}

// Assigning fresh vectors gives the memory back, which clear() would not.
void CKdlFeatureOnMap::ReleasePoints() {
  m_unprocessed = decltype(m_unprocessed)();
  m_nodes = decltype(m_nodes)();
  m_joins = decltype(m_joins)();
}

void CKdlFeatureOnMap::ClearProcessed() {
  m_nodes.clear();
  // Each recorded point makes a node, or two when it closes a figure.
  m_nodes.reserve(m_unprocessed.size());
  m_joins.clear();
  m_lineOpen = false;
  m_lastControlCode = None;
  m_arcMode = 0;
}

CKdlFeatureOnMap* OngoingFeaturesList::FindFeature(const QString& key) const {
  // A miss is not stored, as a feature with that key may be added later.
  if (CKdlFeatureOnMap* known = m_featuresBySpelling.value(key, nullptr)) return known;
  // A key's first feature stays until the list is cleared, so a spelling's is kept once found.
  CKdlFeatureOnMap* feature = m_featuresByKey.value(KeyOf(key), nullptr);
  if (feature) m_featuresBySpelling.insert(key, feature);
  return feature;
}

CKdlFeatureOnMap& OngoingFeaturesList::AddFeature(std::unique_ptr<CKdlFeatureOnMap> feature) {
  // The pointer is taken before the move below empties the argument. A later feature with the same
  // key is kept in the list but not indexed.
  if (const QString key = KeyOf(feature->GetKey()); !m_featuresByKey.contains(key))
    m_featuresByKey.insert(key, feature.get());
  m_features.push_back(std::move(feature));
  return *m_features.back();
}

void OngoingFeaturesList::Clear(const std::function<void(CKdlFeatureOnMap&)>& release) {
  // Each feature stays, empty, until all have been released, so that nothing released finds one gone.
  for (const std::unique_ptr<CKdlFeatureOnMap>& feature : m_features) {
    release(*feature);
    feature->ReleasePoints();
  }
  Clear();
}

void OngoingFeaturesList::Clear() {
  m_features.clear();
  // The lookups still point to the destroyed features until this call empties them; the vector it
  // returns is empty.
  std::ignore = TakeFeatures();
}

std::vector<std::unique_ptr<CKdlFeatureOnMap>> OngoingFeaturesList::TakeFeatures() {
  m_featuresByKey.clear();
  m_featuresBySpelling.clear();
  m_usedPoints.Clear();
  m_lastUsedPoint = {};
  m_temporaryPoints = 0;
  return std::exchange(m_features, {});
}

void OngoingFeaturesList::ForgetPolyline(const CPolyRecord* polyline) {
  // A null argument would match every node that has no drawing.
  if (m_removingOwn || !polyline) return;
  for (const std::unique_ptr<CKdlFeatureOnMap>& feature : m_features) {
    for (const std::unique_ptr<Node>& node : feature->Nodes()) {
      if (node->polyline == polyline) {
        node->polyline = nullptr;
        node->drawnSegments = -1;
      }
    }
    for (CJoinPointsPair& join : feature->Joins()) {
      if (join.polyline == polyline) join.polyline = nullptr;
    }
  }
}

void OngoingFeaturesList::RecordNumberSet::Insert(std::uint32_t number) {
  if (number >= kLargestDenseNumber) {
    m_sparse.insert(number);
    return;
  }
  // Number 130 falls in word 2, bit 2, so the vector grows to 3 words. The shifted 1 must be 64
  // bits wide, as the shift can reach 63.
  const std::size_t word = number / kBitsPerWord;
  if (word >= m_words.size()) m_words.resize(word + 1);
  m_words[word] |= std::uint64_t{1} << (number % kBitsPerWord);
}

void OngoingFeaturesList::RecordNumberSet::Remove(std::uint32_t number) {
  if (number >= kLargestDenseNumber) {
    m_sparse.remove(number);
    return;
  }
  const std::size_t word = number / kBitsPerWord;
  // A number past the last word was never inserted, so nothing needs to grow.
  if (word < m_words.size()) m_words[word] &= ~(std::uint64_t{1} << (number % kBitsPerWord));
}

bool OngoingFeaturesList::RecordNumberSet::Contains(std::uint32_t number) const {
  if (number >= kLargestDenseNumber) return m_sparse.contains(number);
  const std::size_t word = number / kBitsPerWord;
  return word < m_words.size() && (m_words[word] >> (number % kBitsPerWord) & 1U) != 0;
}

void OngoingFeaturesList::RecordNumberSet::Clear() {
  std::ranges::fill(m_words, 0);
  m_sparse.clear();
}

}  // namespace corvane
