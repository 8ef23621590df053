#pragma once

#include <optional>

#include "corvane/coordsys/point_places.h"
#include "corvane/coordsys/projection_transformer.h"

namespace corvane {

/// How grid and ground distances relate at one place of a coordinate system.
struct PointScaleFactors {
  double grid = 1;
  double elevation = 1;
  double combined = 1;
};

/// The point's latitude, longitude and height on the system's local datum: from its WGS 84 position when it has one,
/// else from its grid position. Nothing for a point with neither, or when the conversion fails.
[[nodiscard]] std::optional<Coordinates> GetLocalPosition(CProjectionTransformer& transformer,
                                                          const PointPlaces& point);

/// At the place and height given on the local datum. The elevation factor is the combined factor over the grid factor.
/// Nothing where a factor cannot be had or is not positive.
[[nodiscard]] std::optional<PointScaleFactors> ComputeScaleFactors(CProjectionTransformer& transformer,
                                                                   const Coordinates& local, double height);

}  // namespace corvane
