/*
 * Builds and edits a plane transformation held as two matrices, one for each direction, so that
 * points and rectangles can be mapped either way without inverting at each call. The setters and
 * fits produce the pair and mark it set; the later edits must change both matrices in step. Most
 * edits settle the four linear coefficients first and then let Pin derive the offsets from one
 * point whose image is known.
 */
#include "geometry/affine.h"

#include <algorithm>

namespace geometry {
namespace {

// Indices into the row-major elements; the constant bottom row, 6 to 8, has no names.
enum Coefficient { kA, kB, kC, kD, kE, kF };

constexpr double kSmallestScale = 1e-14;
constexpr double kShortestBase = 1e-9;
// Tie points lie on a line when their spread across it is below a millionth of their spread along it.
constexpr double kFlattestSpreadSquared = 1e-12;

constexpr Mat3x3 AffineMatrix(double a, double b, double c, double d, double e, double f) {
  return {{a, b, c, d, e, f, 0, 0, 1}};
}

bool AreUsableScales(double sx, double sy) {
  // Magnitudes are compared, so a mirroring scale such as -1 passes, while NaN fails.
  return std::abs(sx) >= kSmallestScale && std::abs(sy) >= kSmallestScale;
}

CPoint2D Map(const Mat3x3& matrix, const CPoint2D& point) {
  const auto& m = matrix.elements;
  // A zero cross term is skipped, so that an infinite y cannot spoil x, nor the other way round.
  return {m[kA] * point.x() + m[kC] + (m[kB] != 0 ? m[kB] * point.y() : 0),
          m[kE] * point.y() + m[kF] + (m[kD] != 0 ? m[kD] * point.x() : 0)};
}

/// Chooses the offsets so that `source` lands on `target`.
void Pin(Mat3x3& matrix, const CPoint2D& source, const CPoint2D& target) {
  // Reads the linear coefficients, so these must be final before the call. With a = 2 and b = 0,
  // taking x = 3 to 10 gives c = 10 - 6 = 4.
  auto& m = matrix.elements;
  m[kC] = target.x() - (m[kA] * source.x() + m[kB] * source.y());
  m[kF] = target.y() - (m[kD] * source.x() + m[kE] * source.y());
}

Mat3x3 Inverted(const Mat3x3& matrix) {
  const auto& m = matrix.elements;
  const double determinant = m[kA] * m[kE] - m[kB] * m[kD];
  if (determinant == 0) return {};
  Mat3x3 inverse =
      AffineMatrix(m[kE] / determinant, -m[kB] / determinant, 0, -m[kD] / determinant, m[kA] / determinant, 0);
  // The matrix sends the origin to (c, f), so its inverse must send (c, f) back to the origin.
  Pin(inverse, {m[kC], m[kF]}, {0, 0});
  return inverse;
}

using TieSide = CPoint2D CGeorefPoint::*;

// Needs at least one tie point, since it divides by their number; Compute ensures three.
CPoint2D Centroid(std::span<const CGeorefPoint> ties, TieSide side) {
  CPoint2D sum;
  for (const CGeorefPoint& tie : ties) sum = sum + tie.*side;
  return sum * (1.0 / ties.size());
}

/// The normal equations are summed about the centroids: squares of raw grid coordinates would cost centimetres.
std::optional<Mat3x3> Fit(std::span<const CGeorefPoint> ties, TieSide from, TieSide to) {
  const CPoint2D fromCentre = Centroid(ties, from);
  const CPoint2D toCentre = Centroid(ties, to);
  double uu = 0;
  double uv = 0;
  double vv = 0;
  CPoint2D byU;
  CPoint2D byV;
  for (const CGeorefPoint& tie : ties) {
    // Source and target offsets are taken with the same calls, so the sign convention of GetDX and
    // GetDY cancels in the products.
    const double u = (tie.*from).GetDX(fromCentre);
    const double v = (tie.*from).GetDY(fromCentre);
    const CPoint2D target((tie.*to).GetDX(toCentre), (tie.*to).GetDY(toCentre));
    uu += u * u;
    uv += u * v;
    vv += v * v;
    byU = byU + target * u;
    byV = byV + target * v;
  }

  const double determinant = uu * vv - uv * uv;
  // Written as a negated "greater than" so that NaN is rejected too. Points at x = 0, 1, 2 on one
  // horizontal line give uu = 2 and uv = vv = 0, hence a determinant of 0 and no fit; coincident
  // points fail likewise.
  if (!(determinant > kFlattestSpreadSquared * (uu + vv) * (uu + vv))) return std::nullopt;
  const CPoint2D perU = (byU * vv + byV * -uv) * (1 / determinant);
  const CPoint2D perV = (byV * uu + byU * -uv) * (1 / determinant);
  Mat3x3 matrix = AffineMatrix(perU.x(), perV.x(), 0, perU.y(), perV.y(), 0);
  // A least-squares fit with free offsets passes through both centroids, so they fix the offsets.
  Pin(matrix, fromCentre, toCentre);
  return matrix;
}

}  // namespace

void CAffine::SetToIdentity() {
  m_forward = m_reverse = Mat3x3::Identity();
  m_set = true;
}

void CAffine::SetToZero() {
  m_forward = m_reverse = {};
  m_set = false;
}

double CAffine::GetScaleX() const {
  // Equals the x scale only without rotation; a quarter turn brings it to about 0.
  return m_forward.elements[kA];
}

double CAffine::GetScaleY() const {
  return m_forward.elements[kE];
}

double CAffine::GetOffsetX() const {
  return m_forward.elements[kC];
}

double CAffine::GetOffsetY() const {
  return m_forward.elements[kF];
}

bool CAffine::SetScaleAndOffset(double sx, double sy, double offsetX, double offsetY) {
  if (!AreUsableScales(sx, sy)) return false;
  m_forward = AffineMatrix(sx, 0, offsetX, 0, sy, offsetY);
  // Solves X = sx·x + offset for x. With sx = 2 and offset 10, 3 goes to 16, and 0.5·16 - 5 gives
  // 3 again.
  m_reverse = AffineMatrix(1 / sx, 0, -offsetX / sx, 0, 1 / sy, -offsetY / sy);
  m_set = true;
  return true;
}

bool CAffine::ComputeTwoPointTransform(const CPoint2D& from1, const CPoint2D& from2, const CPoint2D& to1,
                                       const CPoint2D& to2, bool flipY) {
  const double base = from1.GetDistance(from2);
  if (base < kShortestBase) return false;
  const double sx = to1.GetDistance(to2) / base;
  const double sy = flipY ? -sx : sx;
  // Coinciding target points give a scale of 0, which is refused here. The second target point
  // sets only the scale, so it is hit exactly only if its direction already agrees.
  return SetScaleAndOffset(sx, sy, to1.x() - sx * from1.x(), to1.y() - sy * from1.y());
}

bool CAffine::ComputeRectToRect(const CRect2D& source, const CRect2D& target, bool flipY, bool keepAspect) {
  if (source.IsEmpty() || target.IsEmpty()) return false;
  double sx = target.GetWidth() / source.GetWidth();
  double sy = target.GetHeight() / source.GetHeight();
  if (keepAspect) sx = sy = std::min(sx, sy);
  // Flipping must follow the choice of the smaller scale: for 2 and 4, std::min has to pick 2, not
  // -4.
  if (flipY) sy = -sy;
  const CPoint2D from = source.GetCenterPoint();
  const CPoint2D to = target.GetCenterPoint();
  return SetScaleAndOffset(sx, sy, to.x() - sx * from.x(), to.y() - sy * from.y());
}

bool CAffine::Compute(std::span<const CGeorefPoint> ties) {
  // After a failure the object stays unset, although its matrices keep their former contents.
  m_set = false;
  if (ties.size() < 3) return false;
  const auto forward = Fit(ties, &CGeorefPoint::m_ImagePoint, &CGeorefPoint::m_MapPoint);
  // Fitted separately, so with more than three inexact tie points the reverse need not be the
  // exact inverse of forward.
  const auto reverse = Fit(ties, &CGeorefPoint::m_MapPoint, &CGeorefPoint::m_ImagePoint);
  if (!forward || !reverse) return false;
  m_forward = *forward;
  m_reverse = *reverse;
  m_set = true;
  return true;
}

void CAffine::Move(double dx, double dy) {
  m_reverse.elements[kC] += dx;
  m_reverse.elements[kF] += dy;
  // A shift leaves the linear part alone, so one point fixes the forward offsets. If reverse
  // halves and has no offset, moving by dx = 10 sends the origin to x = 10, and forward, which
  // doubles, gets offset -20.
  Pin(m_forward, Map(m_reverse, {0, 0}), {0, 0});
}

void CAffine::Rotate(const CPoint2D& centre, double angle) {
  Mat3x3 rotation = AffineMatrix(std::cos(angle), -std::sin(angle), 0, std::sin(angle), std::cos(angle), 0);
  Pin(rotation, centre, centre);
  // The left factor acts last, so the turn, in radians, happens in the reverse side's output
  // system. Forward is then rebuilt from reverse, replacing one that was fitted on its own.
  m_reverse = rotation * m_reverse;
  m_forward = Inverted(m_reverse);
}

bool CAffine::MultiplyScale(const CPoint2D& source, const CPoint2D& target, double sx, double sy) {
  if (!m_set || !AreUsableScales(sx, sy)) return false;
  m_forward = m_forward * AffineMatrix(sx, 0, 0, 0, sy, 0);
  m_reverse = AffineMatrix(1 / sx, 0, 0, 0, 1 / sy, 0) * m_reverse;
  // Scaling has disturbed the offsets, so both sides are pinned to the same pair of points. If a
  // grows from 2 to 6, taking x = 5 to 100 needs c = 70.
  Pin(m_forward, source, target);
  Pin(m_reverse, target, source);
  return true;
}

bool CAffine::Combine(const CAffine& then, const CAffine& undone) {
  // Working on copies leaves this object unchanged on failure and lets either argument be this
  // object.
  CAffine first = undone;
  first.Reverse();
  CAffine combined = then;
  if (!combined.CombineWith(first)) return false;
  // The flag belongs to this object and must survive the assignment, which would bring in that of
  // `then`.
  combined.m_inverted = m_inverted;
  *this = combined;
  return true;
}

bool CAffine::CombineWith(const CAffine& first) {
  if (!m_set || !first.m_set) return false;
  m_forward = m_forward * first.m_forward;
  // Undoing two steps reverses their order, so the product is the other way round from forward.
  m_reverse = first.m_reverse * m_reverse;
  return true;
}

std::optional<CPoint2D> CAffine::Apply(const Mat3x3& matrix, const CPoint2D& point) const {
  if (!m_set) return std::nullopt;
  return Map(matrix, point);
}

std::optional<CRect2D> CAffine::Apply(const Mat3x3& matrix, const CRect2D& rect) const {
  if (!m_set) return std::nullopt;
  CRect2D image;
  // A null rectangle has no corners to map, so the result is a default rectangle rather than
  // nullopt, which means "not set".
  if (rect.IsRectNull()) return image;
  for (const double x : {rect.minX, rect.maxX}) {
    // Under rotation the box outgrows the shape: a unit square turned by 45 degrees gives a box of
    // side 1.414, so mapping it back doesn't restore the original.
    for (const double y : {rect.minY, rect.maxY}) image.IncludePoint(Map(matrix, {x, y}));
  }
  return image;
}

}  // namespace geometry
