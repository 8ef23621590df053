#pragma once

#include <functional>
#include <memory>

#include "geodesy/grid_file.h"
#include "support/test_kit.h"

struct PJconsts;

namespace test {

/// One operation of PROJ, our independent reference. A definition that it does not take fails the test.
class ProjReference {
 public:
  explicit ProjReference(const std::string& definition);

  /// The projection of an EPSG system alone, from radians east of Greenwich to metres along its two axes.
  static ProjReference ProjectionOf(int epsgCode);

  // In the operation's own order and units.
  geodesy::Vector3 Forward(const geodesy::Vector3& input) const;

  // For a projection.
  geodesy::GridPoint Project(const geodesy::LatLon& place) const;
  double ParallelScale(const geodesy::LatLon& place) const;
  double Convergence(const geodesy::LatLon& place) const;

 private:
  std::shared_ptr<PJconsts> m_operation;
};

inline geodesy::LatLon Degrees(double latitude, double longitude) {
  return {geodesy::ToRadians(latitude), geodesy::ToRadians(longitude)};
}

/// Metres, near enough for a tolerance.
double Apart(const geodesy::LatLon& first, const geodesy::LatLon& second);
double Apart(const geodesy::GridPoint& first, const geodesy::GridPoint& second);

/// A grid with rows from the south, whose nodes take their values from a function of their two coordinates.
geodesy::Bytes MakeGrid(geodesy::GridHeader header, const std::function<double(double, double)>& valueAt);

QByteArray ToByteArray(const geodesy::Bytes& bytes);

/// Finds files in the test's home.
std::optional<std::filesystem::path> LocateInHome(const std::string& name);

}  // namespace test
