#pragma once

#include <optional>
#include <vector>

#include "corvane/core/location.h"

namespace corvane {

/// A straight face of a building in plan, fitted to two or more shots on it by orthogonal least squares.
struct FittedFace {
  CLocation centroid;
  double direction = 0;  ///< radians counter-clockwise from east, from the first shot towards the last
  /// Each shot's offset from the face, in metres, positive to the left.
  std::vector<double> residuals;

  /// The root mean square of the residuals, in metres.
  [[nodiscard]] double Rms() const;
  /// Where the perpendicular from the location meets the face.
  [[nodiscard]] CLocation FootOf(const CLocation& location) const;
};

/// The face through the shots, or nothing for fewer than two shots that are apart in plan.
[[nodiscard]] std::optional<FittedFace> FitFace(const std::vector<CLocation>& shots);

/// A corner that could not be sighted, and how well the shots that placed it fit.
struct CornerSolution {
  CLocation corner = CLocation::InitNull();
  std::vector<double> residuals;  ///< of each shot that a fit used, in the order given, metres
  double rms = 0;                 ///< of those residuals
};

/// Where two faces meet, each measured with two or more shots. The elevation is that of the shot nearest the
/// corner. Nothing when the faces are parallel.
[[nodiscard]] std::optional<CornerSolution> CornerOfTwoFaces(const std::vector<CLocation>& first,
                                                             const std::vector<CLocation>& second);

/// Where the face ahead of its shots meets the other face, which passes through `other` at `angle` (radians, the
/// angle inside the corner between the faces) to it. The elevation is that of the shot nearest the corner.
[[nodiscard]] std::optional<CornerSolution> CornerOfFaceAndAngle(const std::vector<CLocation>& face,
                                                                 const CLocation& other, double angle);

/// The point of the face at `distance` beyond the last shot, measured along the face from the foot of that shot,
/// at the last shot's elevation.
[[nodiscard]] std::optional<CornerSolution> CornerAlongFace(const std::vector<CLocation>& face, double distance);

/// Where the line through two shots meets the plane through three, in three dimensions. Nothing when the plane's
/// shots lie on one line or the line runs along the plane.
[[nodiscard]] std::optional<CornerSolution> CornerOfPlaneAndLine(const std::vector<CLocation>& plane,
                                                                 const std::vector<CLocation>& line);

}  // namespace corvane
