#pragma once

#include <optional>
#include <span>

#include <QString>

namespace corvane {

class CDtm;
struct DTM_TRIANGLE;

/// Where a surface's points fall into groups far apart: the widest gap between groups and the spacing of the points
/// within them, in metres.
struct SurfaceGap {
  double gap = 0;
  double spacing = 0;
};

/// The gap by which a surface's points fall apart when it is far wider than their spacing and kilometres across, as
/// when points from another place are on its layer and its triangles span the way between; empty when the points hang
/// together. The spanning tree of the shortest edges joins every point by the shortest links there are, so its
/// longest link is the widest gap and its median link the spacing.
[[nodiscard]] std::optional<SurfaceGap> FindSurfaceGap(std::span<const DTM_TRIANGLE> triangles);

/// What the surveyor is told as such a surface is made: its name, the gap and the spacing in the job's unit. Empty
/// when its points hang together.
[[nodiscard]] QString DescribeSurfaceGap(const CDtm& surface);
/// The same, as a line of a volume's results.
[[nodiscard]] QString DescribeSurfaceGapInResults(const CDtm& surface);

}  // namespace corvane
