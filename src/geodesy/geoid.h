#pragma once

#include <memory>

#include "geodesy/grid_file.h"

namespace geodesy {

/// The height of the geoid above the ellipsoid: elevation = height - separation.
class Geoid {
 public:
  /// The method "none" gives a geoid that lies on the ellipsoid.
  static Result<std::unique_ptr<Geoid>> Create(const GeoidParameters& parameters, const FileLocator& locate);
  virtual ~Geoid() = default;

  virtual Result<double> Separation(const LatLon& place) const = 0;

  /// A grid file can say that its places and heights are those of the local datum, and not of WGS 84.
  virtual bool IsOnLocalDatum() const { return false; }
};

}  // namespace geodesy
