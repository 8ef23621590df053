/*
 * Stores a batch of computed points from one prompt: a single builder, seeded from the first
 * marked row, collects the answers and is then refilled and stored once per marked row. The record
 * that comes back goes into the row's stored pointer. RenewStoreNames reads that pointer to decide
 * whether the names move on, so it belongs after a store. Name comparisons here ignore case.
 */
#include "corvane/curves/curve_point_storing.h"

#include <algorithm>
#include <optional>

#include "corvane/document/job_document.h"
#include "corvane/document/job_point_store.h"
#include "corvane/jobdata/builders/new_cogo_point.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

// Looks at unmarked rows too, since the names they propose are also taken.
bool NameIsHeld(std::span<const CurvePointToStore> points, const QString& name) {
  return std::ranges::any_of(
      points, [&](const CurvePointToStore& point) { return point.name.compare(name, Qt::CaseInsensitive) == 0; });
}

bool StorePoints(std::span<CurvePointToStore> points, bool askDescription) {
  const auto toStore = [](const CurvePointToStore& point) { return point.store; };
  const auto first = std::ranges::find_if(points, toStore);
  // With nothing marked there is nothing to ask, and that counts as success, not as a cancel.
  if (first == points.end()) return true;

  CNewCogoPoint builder(*GetJobDocument(), first->name, LoadResourceString(first->description));
  builder.m_prompts.name = false;
  builder.m_prompts.description = askDescription && builder.m_prompts.description;
  // Only marked points count, so an unmarked one without an elevation does not bring up the
  // question.
  const bool elevationMissing = std::ranges::any_of(
      points, [](const CurvePointToStore& point) { return point.store && !point.location.HasElevation(); });
  builder.m_prompts.elevation = builder.m_prompts.elevation && elevationMissing;
  if (!JobPointStore(*GetJobDocument()).PromptForPointData(builder)) return false;
  // The answers are taken out of the builder now, because the loop below overwrites its location
  // and description.
  const bool elevationAnswered = builder.m_prompts.elevation && builder.m_location.HasElevation();
  const double answeredElevation = builder.m_location.z;
  const std::optional<QString> answeredDescription =
      builder.m_prompts.description ? std::optional(builder.m_description) : std::nullopt;

  for (CurvePointToStore& point : points) {
    if (!point.store) continue;
    builder.m_name = point.name;
    builder.m_description = answeredDescription.value_or(LoadResourceString(point.description));
    builder.m_location = point.location;
    // An answer of 12.5 fills only the gaps: a point at elevation 30 keeps 30, one without gets
    // 12.5.
    if (elevationAnswered && !point.location.HasElevation()) builder.m_location.z = answeredElevation;
    point.stored = JobPointStore(*GetJobDocument()).StorePoint(builder);
  }
  return true;
}

}  // namespace

bool StoreCurvePoints(std::span<CurvePointToStore> points) {
  return StorePoints(points, /*askDescription=*/false);
}

bool StoreComputedPoints(std::span<CurvePointToStore> points) {
  return StorePoints(points, /*askDescription=*/true);
}

std::vector<CurvePointToStore> NamedInTurn(const CJobFileDoc& job, std::span<const CLocation> locations,
                                           const QString& firstName, TextId description, bool store) {
  std::vector<CurvePointToStore> points;
  QString name = firstName;
  for (const CLocation& location : locations) {
    points.push_back({name, location, description, store});
    name = job.IncrementPointName(name, true);
  }
  return points;
}

bool HasRepeatedName(std::span<const CurvePointToStore> points) {
  for (std::size_t first = 0; first < points.size(); ++first) {
    for (std::size_t second = first + 1; second < points.size(); ++second) {
      if (points[first].store && points[second].store &&
          points[first].name.compare(points[second].name, Qt::CaseInsensitive) == 0)
        return true;
    }
  }
  return false;
}

void RenewStoreNames(const CCorvaneDoc& job, std::span<CurvePointToStore> points) {
  const bool anyStored =
      std::ranges::any_of(points, [](const CurvePointToStore& point) { return point.stored != nullptr; });
  if (!anyStored) return;
  QString candidate = job.GetNextPointName(job.NextNames().currentPoint);
  // Names given in earlier passes count as held. If the job proposes 12, names count up by one,
  // and rows 10, 11 and 12 have the first two marked, 12 is held by the third row, so those two
  // become 13 and 14.
  for (CurvePointToStore& point : points) {
    if (!point.store) continue;
    while (NameIsHeld(points, candidate)) candidate = job.IncrementPointName(candidate, true);
    point.name = candidate;
    point.store = false;
  }
}

// The names are written through the pointers, so none of them may be null.
void ProposeStoreNames(const CCorvaneDoc& job, std::span<QString*> names, const QString& from) {
  QString name = job.GetNextPointName(from.isEmpty() ? job.NextNames().currentPoint : from);
  for (QString* row : names) {
    *row = name;
    name = job.IncrementPointName(name, true);
  }
}

}  // namespace corvane
