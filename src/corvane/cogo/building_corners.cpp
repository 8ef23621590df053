/*
 * Places building corners from shots on the faces around them. FitFace is the base: it turns the
 * shots of one face into a centroid, a direction and residuals in plan, and the two-face,
 * face-and-angle and along-face solutions build on that line and pass its residuals on. The
 * plane-and-line solution works in three dimensions with vectors and fits nothing. Elevations
 * never enter the fit, so the plan solutions take theirs from a measured shot. Input that fixes no
 * corner yields an empty optional.
 */
#include "corvane/cogo/building_corners.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "corvane/core/plane_geometry.h"

namespace corvane {
namespace {

constexpr double kShortestFace = 0.001;  // metres between the shots of a face
constexpr double kParallel = 1e-9;       // sine of the angle between faces taken as parallel
// Compared with the length of a cross product, which is twice the area of the triangle between the
// three shots.
constexpr double kNoPlaneArea = 1e-6;    // square metres: three plane shots on one line
constexpr double kAlongPlane = 1e-9;     // cosine of the angle from the normal taken as along the plane

struct Vector3 {
  double x, y, z;
};

Vector3 Minus(const CLocation& a, const CLocation& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3 CrossProduct(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double DotProduct(const Vector3& a, const Vector3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

double Length(const Vector3& a) {
  return std::sqrt(DotProduct(a, a));
}

// Divides by the number of values, without allowing for the parameters of the fit: 0.003 and
// -0.004 give about 0.0035. A face of two shots passes through both, so its value is 0 apart from
// rounding.
double RmsOf(const std::vector<double>& values) {
  if (values.empty()) return 0;
  double sum = 0;
  for (const double value : values) sum += value * value;
  return std::sqrt(sum / static_cast<double>(values.size()));
}

/// The elevation of the shot nearest the location in plan.
double NearestElevation(const std::vector<CLocation>& shots, const CLocation& location) {
  // Of shots equally near, the first in the list wins. The callers have fitted a face by now, so
  // their list holds at least two shots.
  const auto nearest =
      std::ranges::min_element(shots, {}, [&](const CLocation& shot) { return shot.HorizontalDistanceTo(location); });
  return nearest == shots.end() ? kUnset : nearest->z;
}

CornerSolution Solution(const CLocation& corner, std::vector<double> residuals) {
  // Must come before the return, which moves the residuals out of the parameter.
  const double rms = RmsOf(residuals);
  return {corner, std::move(residuals), rms};
}

}  // namespace

double FittedFace::Rms() const {
  return RmsOf(residuals);
}

CLocation FittedFace::FootOf(const CLocation& location) const {
  // Signed distance from the centroid to the foot, positive in the direction of the face. The face
  // has no elevation of its own, so the foot keeps that of the location.
  const double along =
      (location.x - centroid.x) * std::cos(direction) + (location.y - centroid.y) * std::sin(direction);
  return {centroid.x + along * std::cos(direction), centroid.y + along * std::sin(direction), location.z};
}

std::optional<FittedFace> FitFace(const std::vector<CLocation>& shots) {
  if (shots.size() < 2) return std::nullopt;
  const double count = static_cast<double>(shots.size());
  // Only x and y are averaged. The elevation stays 0 and must not be used as that of the face.
  CLocation centroid(0, 0, 0);
  for (const CLocation& shot : shots) {
    centroid.x += shot.x / count;
    centroid.y += shot.y / count;
  }
  double sxx = 0, syy = 0, sxy = 0;
  for (const CLocation& shot : shots) {
    const double dx = shot.x - centroid.x;
    const double dy = shot.y - centroid.y;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  // Rejects shots that practically coincide, whose direction would be noise. For two shots the
  // root is their distance divided by the square root of 2, so they must be about 1.4 mm apart to
  // pass.
  if (std::sqrt(sxx + syy) < kShortestFace) return std::nullopt;
  // The principal axis of the scatter minimises the sum of squared perpendicular offsets (orthogonal regression).
  double direction = 0.5 * std::atan2(2 * sxy, sxx - syy);
  const CLocation& first = shots.front();
  const CLocation& last = shots.back();
  // The half angle gives an axis without a sense, so it is turned round when the last shot lies
  // behind the first. Shots (0,0) and (2,2) give sxx = syy = sxy = 2 and a direction of pi/4; in
  // the reverse order the same axis becomes 5pi/4. CornerAlongFace and the side test of
  // CornerOfFaceAndAngle depend on this sense.
  if ((last.x - first.x) * std::cos(direction) + (last.y - first.y) * std::sin(direction) < 0)
    direction += std::numbers::pi;
  FittedFace face{centroid, direction, {}};
  for (const CLocation& shot : shots) {
    face.residuals.push_back(-(shot.x - centroid.x) * std::sin(direction) +
                             (shot.y - centroid.y) * std::cos(direction));
  }
  return face;
}

std::optional<CornerSolution> CornerOfTwoFaces(const std::vector<CLocation>& first,
                                               const std::vector<CLocation>& second) {
  const std::optional<FittedFace> one = FitFace(first);
  const std::optional<FittedFace> two = FitFace(second);
  // The sine is near 0 for equal and for opposite directions alike, so the order in which each
  // face was shot does not matter.
  if (!one || !two || std::abs(std::sin(two->direction - one->direction)) < kParallel) return std::nullopt;
  const std::optional<CLocation> crossing =
      IntersectDirections(one->centroid, two->centroid, one->direction, two->direction);
  if (!crossing) return std::nullopt;
  // The joined list serves only the choice of elevation. The residuals are joined in the same
  // order, the first face before the second.
  std::vector<CLocation> shots = first;
  shots.insert(shots.end(), second.begin(), second.end());
  std::vector<double> residuals = one->residuals;
  residuals.insert(residuals.end(), two->residuals.begin(), two->residuals.end());
  return Solution(crossing->WithElevation(NearestElevation(shots, *crossing)), std::move(residuals));
}

std::optional<CornerSolution> CornerOfFaceAndAngle(const std::vector<CLocation>& face, const CLocation& other,
                                                   double angle) {
  const std::optional<FittedFace> fitted = FitFace(face);
  if (!fitted || std::abs(std::sin(angle)) < kParallel) return std::nullopt;
  // From the corner, back along the face is direction + pi; the other face turns from there by the angle, away
  // from the side of the face on which its shot lies.
  const bool otherIsLeft = -(other.x - fitted->centroid.x) * std::sin(fitted->direction) +
                               (other.y - fitted->centroid.y) * std::cos(fitted->direction) >
                           0;
  // For a face running east with its corner at (10,0), another shot at (10,5) lies to the left,
  // and an angle of pi/2 gives pi - pi/2, due north through that shot. A shot exactly on the face
  // counts as right, which does no harm, as the lines then cross at the shot itself.
  const double otherDirection = fitted->direction + std::numbers::pi + (otherIsLeft ? -angle : angle);
  const std::optional<CLocation> crossing =
      IntersectDirections(fitted->centroid, other, fitted->direction, otherDirection);
  if (!crossing) return std::nullopt;
  std::vector<CLocation> shots = face;
  // The other shot may lend its elevation but adds no residual, because its face is drawn exactly
  // through it.
  shots.push_back(other);
  return Solution(crossing->WithElevation(NearestElevation(shots, *crossing)), fitted->residuals);
}

std::optional<CornerSolution> CornerAlongFace(const std::vector<CLocation>& face, double distance) {
  const std::optional<FittedFace> fitted = FitFace(face);
  if (!fitted) return std::nullopt;
  // Starting from the foot keeps the last shot's own offset out of the corner. Shots at (0,0) and
  // (10,0) with a distance of 2.5 give (12.5,0); a negative distance runs back towards the first
  // shot.
  const CLocation foot = fitted->FootOf(face.back());
  const CLocation corner(foot.x + distance * std::cos(fitted->direction),
                         foot.y + distance * std::sin(fitted->direction), face.back().z);
  return Solution(corner, fitted->residuals);
}

std::optional<CornerSolution> CornerOfPlaneAndLine(const std::vector<CLocation>& plane,
                                                   const std::vector<CLocation>& line) {
  if (plane.size() != 3 || line.size() != 2) return std::nullopt;
  const Vector3 normal = CrossProduct(Minus(plane[1], plane[0]), Minus(plane[2], plane[0]));
  const Vector3 along = Minus(line[1], line[0]);
  const double normalLength = Length(normal);
  const double alongLength = Length(along);
  if (normalLength < kNoPlaneArea || alongLength < kShortestFace) return std::nullopt;
  const double approach = DotProduct(normal, along);
  // The dot product is the product of both lengths and the cosine between them, so scaling the
  // limit by the lengths makes the test independent of how far apart the shots are. It also keeps
  // the division below away from 0.
  if (std::abs(approach) < kAlongPlane * normalLength * alongLength) return std::nullopt;
  // The line L0 + t (L1 - L0) meets the plane n . (X - P0) = 0 at t = n . (P0 - L0) / n . (L1 - L0).
  const double t = DotProduct(normal, Minus(plane[0], line[0])) / approach;
  // The value of t is not limited to 0 to 1, so the corner may lie beyond either shot of the line.
  // With the plane z = 0 and a line from (2,3,4) to (2,3,2), t is 2 and the corner (2,3,0).
  const CLocation corner(line[0].x + t * along.x, line[0].y + t * along.y, line[0].z + t * along.z);
  // Three shots fix the plane and two the line exactly, so there are no residuals and the rms is
  // 0.
  return Solution(corner, {});
}

}  // namespace corvane
