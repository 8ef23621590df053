#pragma once

#include <memory>

#include "geodesy/grid_file.h"

namespace geodesy {

/// Takes positions between WGS 84 and a local datum. Elevations are handed through.
class Datum {
 public:
  /// Opens the files that the parameters name. A broadcast datum is made by whoever can read its file.
  static Result<std::unique_ptr<Datum>> Create(const DatumParameters& parameters, const Ellipsoid& local,
                                               const FileLocator& locate);
  virtual ~Datum() = default;

  virtual Result<tGeodeticPosition> ToLocal(const tGeodeticPosition& wgs84) const = 0;
  virtual Result<tGeodeticPosition> ToWgs84(const tGeodeticPosition& local) const = 0;
};

/// The position that `shift`, a small and smooth change, takes to `target`.
Result<tGeodeticPosition> UndoShift(const std::function<Result<tGeodeticPosition>(const tGeodeticPosition&)>& shift,
                                    const tGeodeticPosition& target, Status noConvergence);

/// The polynomials of a regression datum: its own, or those of its parameter file.
Result<RegressionPolynomials> LoadRegression(const DatumParameters& parameters, const FileLocator& locate);

}  // namespace geodesy
