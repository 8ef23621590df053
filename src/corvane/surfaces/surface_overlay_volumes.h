#pragma once

#include <span>

#include "corvane/surfaces/dtm_triangle.h"
#include "corvane/surfaces/surface_network.h"

namespace corvane {

/// The volume between two triangulated surfaces where both exist, in cubic metres: `above` where the first lies above
/// the second, `below` where it lies below. Each surface is a plane over each of its triangles, so the difference is
/// a plane over each piece of the overlay of the two triangulations, the intersection of one triangle of each; the
/// pieces are integrated exactly, a difference of any size counting. Triangles of either surface may turn either way.
[[nodiscard]] SurfaceVolumes VolumesBetweenSurfaces(std::span<const DTM_TRIANGLE> first,
                                                    std::span<const DTM_TRIANGLE> second);

}  // namespace corvane
