#pragma once

#include <cmath>

#include <QString>

#include "platform/unset.h"

namespace corvane {

/// One pair of a site calibration: a point measured with GNSS (WGS 1984, radians and metres) and the grid coordinates
/// that the same point is known to have. Residuals are computed minus known, and unset until a solution gives them.
struct CCalibrationPoint {
  CCalibrationPoint() = default;
  CCalibrationPoint(QString pointName, double lat, double lng, double h, double north, double east, double elev,
                    bool horizontal, bool vertical)
      : name(std::move(pointName)),
        latitude(lat),
        longitude(lng),
        height(h),
        northing(north),
        easting(east),
        elevation(elev),
        useHorizontal(horizontal),
        useVertical(vertical) {}

  /// A pair with the same point, use and known values, but without residuals.
  [[nodiscard]] CCalibrationPoint WithoutResiduals() const {
    return {name, latitude, longitude, height, northing, easting, elevation, useHorizontal, useVertical};
  }

  [[nodiscard]] bool HasHorizontalResidual() const {
    return platform::IsSet(residualNorth) && platform::IsSet(residualEast);
  }
  [[nodiscard]] bool HasVerticalResidual() const { return platform::IsSet(residualVertical); }
  /// Unset when either residual is.
  [[nodiscard]] double GetHorizontalResidual() const {
    return HasHorizontalResidual() ? std::hypot(residualNorth, residualEast) : platform::kUnset;
  }
  void ClearHorizontalResiduals() { residualNorth = residualEast = platform::kUnset; }

  QString name;
  double latitude = platform::kUnset;
  double longitude = platform::kUnset;
  double height = platform::kUnset;
  double northing = platform::kUnset;
  double easting = platform::kUnset;
  double elevation = platform::kUnset;
  bool useHorizontal = false;
  bool useVertical = false;
  double residualNorth = platform::kUnset;
  double residualEast = platform::kUnset;
  double residualVertical = platform::kUnset;
};

}  // namespace corvane
