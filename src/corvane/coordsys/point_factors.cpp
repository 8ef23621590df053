/*
 * Finds a point's local geodetic position and the scale factors there, giving no value when a
 * position, height or usable factor is lacking.
 */
#include "corvane/coordsys/point_factors.h"

namespace corvane {

using components::CoordinateKind;

std::optional<Coordinates> GetLocalPosition(CProjectionTransformer& transformer, const PointPlaces& point) {
  const CLocation& wgs84 = point.wgs84;
  // A complete WGS84 position is preferred, and the grid position is tried only without one. Both
  // need a height.
  if (wgs84.HasGeodeticPosition() && wgs84.HasElevation())
    return transformer.Convert(CoordinateKind::Wgs84, {wgs84.x, wgs84.y, wgs84.z}, CoordinateKind::LocalGeodetic);
  const CLocation& grid = point.grid;
  if (!grid.HasPosition() || !grid.HasElevation()) return std::nullopt;
  // The grid triple takes y before x, unlike the WGS84 one above.
  return transformer.Convert(CoordinateKind::Grid, {grid.y, grid.x, grid.z}, CoordinateKind::LocalGeodetic);
}

std::optional<PointScaleFactors> ComputeScaleFactors(CProjectionTransformer& transformer, const Coordinates& local,
                                                     double height) {
  const std::optional<double> grid = transformer.GetGridScaleFactor(local.first, local.second);
  const std::optional<double> combined = transformer.GetCombinedScaleFactor(local.first, local.second, height);
  // A height below the centre of the earth gives a factor that no distance can be divided by.
  if (!grid || !combined || *grid <= 0 || *combined <= 0) return std::nullopt;
  // The elevation factor is derived so that grid times elevation gives combined: 0.9995 / 0.9996
  // is about 0.9999. The test above rules out a division by zero.
  return PointScaleFactors{.grid = *grid, .elevation = *combined / *grid, .combined = *combined};
}

}  // namespace corvane
