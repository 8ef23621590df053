#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <utility>

#include "corvane/surfaces/dtm_triangle.h"
#include "corvane/surfaces/surface_network.h"

namespace corvane {

/// The volume between two triangulated surfaces where both exist, in cubic metres: `above` where the first lies above
/// the second, `below` where it lies below. Each surface is a plane over each of its triangles, so the difference is
/// a plane over each piece of the overlay of the two triangulations, the intersection of one triangle of each; the
/// pieces are integrated exactly, a difference of any size counting. Triangles of either surface may turn either way.
[[nodiscard]] SurfaceVolumes VolumesBetweenSurfaces(std::span<const DTM_TRIANGLE> first,
                                                    std::span<const DTM_TRIANGLE> second);

/// The volume of a surface above and below a level, in cubic metres, over its own triangles: each is a plane, cut
/// exactly where it crosses the level. A wall, whose foot and top stand at one place, keeps both its grounds.
[[nodiscard]] SurfaceVolumes VolumesAgainstLevel(std::span<const DTM_TRIANGLE> triangles, double level);

/// Two triangles of one surface, by their places in the list, the second the first in the list to cover ground that
/// one before it covers too, by more than a sliver of either; none when no two overlap. In a surface each piece of
/// ground lies under one triangle: two surfaces given as one, one over the other or side by side with a strip in
/// common, would count that ground twice in every volume and give it the elevations of either. Triangles that share a
/// side or a corner, or that cover no ground, do not overlap.
[[nodiscard]] std::optional<std::pair<std::size_t, std::size_t>> FindOverlappingTriangles(
    std::span<const DTM_TRIANGLE> triangles);

}  // namespace corvane
