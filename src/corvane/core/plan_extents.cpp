/*
 * Grows a plan box from an empty state whose edges are inverted, so that the first location sets
 * all four. Inflate and EnsureMinimumSize then enlarge a box that holds something and leave an
 * empty one alone.
 */
#include "corvane/core/plan_extents.h"

#include <algorithm>

#include "corvane/core/location.h"

namespace corvane {
namespace {

void Widen(double& low, double& high, double margin) {
  low -= margin;
  high += margin;
}

}  // namespace

void PlanExtents::Inflate(double factor) {
  if (IsEmpty()) return;
  // A width of 100 and a factor of 0.1 move each edge by 10, so the new width is 120.
  Widen(minEasting, maxEasting, (maxEasting - minEasting) * factor);
  Widen(minNorthing, maxNorthing, (maxNorthing - minNorthing) * factor);
}

void PlanExtents::EnsureMinimumSize(double halfWidth, double halfHeight) {
  if (minEasting == maxEasting) Widen(minEasting, maxEasting, halfWidth);
  if (minNorthing == maxNorthing) Widen(minNorthing, maxNorthing, halfHeight);
}

void ExtendExtentsByLocation(PlanExtents& extents, const CLocation& location) {
  if (!location.HasPosition()) return;
  extents.minEasting = std::min(extents.minEasting, location.x);
  extents.maxEasting = std::max(extents.maxEasting, location.x);
  extents.minNorthing = std::min(extents.minNorthing, location.y);
  extents.maxNorthing = std::max(extents.maxNorthing, location.y);
}

}  // namespace corvane
