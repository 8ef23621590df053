/*
 * Answers which points of a job were computed from which, in both directions. Sources come from
 * GetSourcePointIds and dependents from the document's derivation index, and CollectReachable
 * follows either kind of link to the end of its chains. ConfirmChangeOfUsedPoint builds on the
 * dependents to ask the user before a point in use is changed.
 */
#include "corvane/document/point_derivation.h"

#include <algorithm>
#include <unordered_set>

#include <QStringList>

#include "corvane/document/derivation_index.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kPointIsUsed{7103};
constexpr TextId kChangeThemAll{7104};
constexpr std::size_t kMostNamesListed = 10;

/// Every point that `next` leads to from `start`, depth first. A long traverse is too deep for recursion.
PointList CollectReachable(const CCorvaneDoc& document, const CPointRecord& start, auto next) {
  const CPointDatabase& points = document.GetPointDatabase();
  // Marking the start as seen keeps it out of its own result and, with the other marks, ends the
  // walk even if points derive from each other in a circle.
  std::unordered_set<CDbId> seen{start.GetMetaDataId()};
  PointList reached;
  DbIdList waiting;
  const auto follow = [&](const CPointRecord& point) {
    const DbIdList ids = next(point);
    // The ids go on the stack in reverse so that the first comes off first: for 1, 2, 3, point 1
    // and what is newly reached through it are visited before 2.
    waiting.insert(waiting.end(), ids.rbegin(), ids.rend());
  };
  follow(start);
  while (!waiting.empty()) {
    const CDbId id = waiting.back();
    waiting.pop_back();
    // An id may wait more than once, and only its first turn counts. One that finds no point is
    // dropped, and nothing is followed from it.
    CPointRecord* point = seen.insert(id).second ? points.FindPointById(id) : nullptr;
    if (!point) continue;
    reached.push_back(point);
    follow(*point);
  }
  return reached;
}

DbIdList GetDirectSources(const CCorvaneDoc& document, const CPointRecord& point) {
  return GetSourcePointIds(document, point, BacksightScope::ReferenceOnly);
}

QString ListFirstNames(const PointList& points) {
  QStringList names;
  for (const CPointRecord* point : std::span(points).first(std::min(points.size(), kMostNamesListed))) {
    names.append(point->GetName());
  }
  return names.join(", ") + (points.size() > kMostNamesListed ? ",..." : "");
}

}  // namespace

PointList GetSourcePoints(const CCorvaneDoc& document, const CPointRecord& point) {
  PointList sources;
  for (const CDbId& id : GetDirectSources(document, point)) {
    CPointRecord* source = document.GetPointDatabase().FindPointById(id);
    if (source && std::ranges::count(sources, source) == 0) sources.push_back(source);
  }
  return sources;
}

PointList CollectAllSourcePoints(const CCorvaneDoc& document, const CPointRecord& point) {
  return CollectReachable(document, point,
                          [&](const CPointRecord& derived) { return GetDirectSources(document, derived); });
}

bool IsPointDerivedFrom(const CCorvaneDoc& document, const CPointRecord& source, const CPointRecord& derived) {
  // This asks with BacksightScope::All where GetSourcePoints uses ReferenceOnly, so the two need
  // not agree.
  const DbIdList sources = GetSourcePointIds(document, derived, BacksightScope::All);
  return !source.IsDeleted() && std::ranges::count(sources, source.GetMetaDataId()) > 0;
}

bool HasDependentPoints(const CCorvaneDoc& document, const CPointRecord& point) {
  return !point.IsTemporary() && !point.IsDeleted() &&
         document.GetDerivationIndex().HasDerivedPoints(point.GetMetaDataId());
}

PointList GetDependentPoints(const CCorvaneDoc& document, const CPointRecord& point) {
  if (!HasDependentPoints(document, point)) return {};
  PointList dependents = CollectReachable(document, point, [&](const CPointRecord& source) {
    return document.GetDerivationIndex().GetDerivedPoints(source.GetMetaDataId());
  });
  SortPointListByName(dependents);
  return dependents;
}

void SortPointListByName(PointList& points) {
  std::ranges::sort(points, PointNameLess(), &CPointRecord::GetName);
}

bool ConfirmChangeOfUsedPoint(const CCorvaneDoc& document, const QString& name, const QString& text) {
  // A name that finds no point counts as unused, so the change goes ahead without a question. With
  // 12 dependents the message counts all 12 but lists ten names followed by ",...".
  const CPointRecord* point = document.GetPointDatabase().FindPointByName(name);
  const PointList dependents = point ? GetDependentPoints(document, *point) : PointList();
  if (dependents.empty()) return true;
  const QString question = FormatResourceStringValue(kPointIsUsed, text, name, static_cast<int>(dependents.size())) +
                           "  " + ListFirstNames(dependents) + u'\n' + LoadResourceString(kChangeThemAll);
  return MessageBoxTextType(question, MessageStyle::OkCancel) == DialogResult::Ok;
}

}  // namespace corvane
