/*
 * Answers questions about a feature key's lines from nodes already made, without changing them.
 * Two of the functions walk the node list back from its newest node until one starts a chain,
 * counting on the way, while the open-line count follows predecessor links. Nodes carry record
 * ids, so a point's name is matched through the point database. Each function resets its output
 * before its first check, so a false answer leaves no values from an earlier call.
 */
#include "corvane/features/linework_queries.h"

#include <ranges>

#include "corvane/features/linework_state.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"

namespace corvane {
namespace {

using Node = CEachOngoingFeature_Processed;

bool SameKey(const CKdlFeatureOnMap& feature, const QString& key) {
  return feature.GetKey().compare(key.trimmed(), Qt::CaseInsensitive) == 0;
}

// A NewArc in mid-line is marked as a start but keeps its predecessor, so it does not count here.
bool IsChainStart(const Node& node) {
  return node.start && !node.predecessor;
}

bool HasName(const CPointDatabase& points, const Node& node, const QString& name) {
  const CPointRecord* point = points.FindPointById(node.pointId);
  return point && point->GetName().compare(name, Qt::CaseInsensitive) == 0;
}

}  // namespace

bool GetFeatureLineState(const OngoingFeaturesList& features, const CPointDatabase& points, const QString& key,
                         const QString& pointName, FeatureLineState& state) {
  state = {};
  const CKdlFeatureOnMap* feature = features.FindFeature(key);
  if (!feature) return false;
  if (feature->GetArcMode() == 1) {
    state.arcStarted = true;
    return true;
  }
  if (feature->GetArcMode() == 2) {
    state.newArcStarted = true;
    return true;
  }
  using enum LineworkAction;
  const LineworkAction last = feature->GetLastControlCode();
  if (last == JoinToPoint || last == End || last == EndArc || last == EndOnArc || last == Close) return true;

  const auto& nodes = feature->Nodes();
  bool seen = false;
  // Stops at the first chain start at or before the named point: for A (start), B, C and the name
  // B, the count runs 1, 2, 3 and ends at A.
  for (const auto& node : nodes | std::views::reverse) {
    ++state.pointCount;
    seen = seen || HasName(points, *node, pointName);
    if (seen && IsChainStart(*node)) return true;
  }
  if (nodes.empty()) return false;
  // The name was not met, or no chain start lies at or before it, so the newest chain is counted
  // afresh.
  state.pointCount = 0;
  for (const auto& node : nodes | std::views::reverse) {
    ++state.pointCount;
    if (!IsChainStart(*node)) continue;
    if (!node->polyline) state.pointCount = 1;
    return true;
  }
  state.pointCount = 0;
  return false;
}

bool FindPointInFeatureLines(const OngoingFeaturesList& features, const CPointDatabase& points, const QString& key,
                             const QString& pointName, PointInFeatureLines& found) {
  found = {};
  if (key.trimmed().isEmpty() || pointName.isEmpty()) return false;
  const CKdlFeatureOnMap* only = nullptr;
  bool nameFound = false;
  for (const auto& feature : features.Features()) {
    if (!SameKey(*feature, key)) continue;
    ++found.lineCount;
    only = feature.get();
    for (const auto& node : feature->Nodes()) {
      ++found.position;
      if (nameFound) break;
      if (HasName(points, *node, pointName)) {
        nameFound = true;
        break;
      }
    }
  }
  const auto unknown = [&found](bool answer) {
    found.position = found.pointCount = -1;
    return answer;
  };
  if (found.lineCount != 1) return unknown(true);
  if (nameFound) {
    // This counts the newest chain, even when the named point lies in an earlier one.
    for (const auto& node : only->Nodes() | std::views::reverse) {
      ++found.pointCount;
      if (IsChainStart(*node)) return true;
    }
    return unknown(false);
  }
  // A name not found is placed after the last node: with 3 nodes, pointCount is 3 and position 4.
  if (found.position < 1) return unknown(false);
  found.pointCount = found.position;
  ++found.position;
  return true;
}

bool CountOpenLinePoints(const OngoingFeaturesList& features, const QString& key, int& count) {
  count = 0;
  if (key.trimmed().isEmpty()) return false;
  for (const auto& feature : features.Features() | std::views::reverse) {
    if (!SameKey(*feature, key) || feature->Nodes().empty()) continue;
    const Node* node = feature->Nodes().back().get();
    if (node->code == LineworkAction::End || node->code == LineworkAction::Close) return true;
    for (; node; node = node->predecessor) ++count;
    return true;
  }
  return true;
}

}  // namespace corvane
