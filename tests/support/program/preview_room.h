#pragma once

#include <gtest/gtest.h>

#include "corvane/core/plan_extents.h"
#include "corvane/map/ui/map_ctrl.h"
#include "support/surveyor.h"

namespace test {

/// Expects the map in front to show its preview objects with the preview's room, 15 per cent of their extent, on each
/// side. Previews that all lie on one line across are given a metre either side of it.
inline void ExpectPreviewsWithRoom(const Surveyor& surveyor, platform::ControlId mapId) {
  SCOPED_TRACE(testing::Message() << "map " << static_cast<int>(mapId));
  constexpr double kRoom = 1 + 2 * 0.15;
  const auto* map = dynamic_cast<const corvane::CMapCtrl*>(surveyor.Find(mapId));
  ASSERT_NE(map, nullptr);
  corvane::PlanExtents previews;
  map->GetPreviewExtents(previews);
  ASSERT_FALSE(previews.IsEmpty());
  const auto extent = [](double least, double most) { return least == most ? 2.0 : most - least; };
  const corvane::WorldWindow window = map->GetView().GetWindow();
  EXPECT_NEAR(window.Width(), kRoom * extent(previews.minEasting, previews.maxEasting), 1e-6);
  EXPECT_NEAR(window.Height(), kRoom * extent(previews.minNorthing, previews.maxNorthing), 1e-6);
}

}  // namespace test
