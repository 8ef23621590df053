#include "corvane/cogo/predetermined_area.h"

#include <algorithm>
#include <cmath>

#include "corvane/core/plane_geometry.h"

namespace corvane {
namespace {

/// Bisection halves the interval this often: from a kilometre to far below a micrometre.
constexpr int kBisections = 80;

bool CanBeCut(std::span<const CLocation> corners, int corner, double area) {
  const int count = static_cast<int>(corners.size());
  if (count < 3 || corner < 0 || corner >= count || !(area > 0)) return false;
  return area < std::abs(SignedFigureArea(corners));
}

const CLocation& CornerAfter(std::span<const CLocation> corners, int index) {
  return corners[(index + 1) % corners.size()];
}

/// Corners of a piece closer than this to the cutting line lie on it.
constexpr double kOnTheCut = 1e-6;  // metres

/// A piece within this share of the wanted area holds it: far below the square millimetre of a parcel.
constexpr double kAreaAgreement = 1e-9;

bool HoldsArea(double pieceArea, double area) {
  return std::abs(pieceArea - area) <= kAreaAgreement * area;
}

bool AreOnOppositeSides(const CLocation& first, const CLocation& second, const CLocation& from, const CLocation& to) {
  const LineSide one = SideOfLine(first, from, to);
  const LineSide other = SideOfLine(second, from, to);
  return one != LineSide::On && other != LineSide::On && one != other;
}

/// Whether the line between two points passes through a side of the figure, leaving it and coming back in.
bool CrossesASide(std::span<const CLocation> corners, const CLocation& from, const CLocation& to) {
  for (std::size_t index = 0; index < corners.size(); ++index) {
    const CLocation& start = corners[index];
    const CLocation& end = CornerAfter(corners, static_cast<int>(index));
    if (AreOnOppositeSides(start, end, from, to) && AreOnOppositeSides(from, to, start, end)) return true;
  }
  return false;
}

bool AreOnePoint(const CLocation& first, const CLocation& second) {
  return first.HorizontalDistanceTo(second) < kOnTheCut;
}

bool IsFigureCorner(std::span<const CLocation> corners, const CLocation& point) {
  return std::ranges::any_of(corners, [&](const CLocation& corner) { return AreOnePoint(corner, point); });
}

/// The piece with a point that falls on one of the figure's corners moved onto it, and each corner kept once: where
/// the cut runs through a corner, the sides beside it are cut there too.
void KeepEachCornerOnce(std::vector<CLocation>& piece, std::span<const CLocation> corners) {
  for (CLocation& point : piece) {
    for (const CLocation& corner : corners) {
      if (AreOnePoint(point, corner)) point = corner.WithElevation(kUnset);
    }
  }
  std::vector<CLocation> once;
  for (const CLocation& point : piece) {
    if (once.empty() || !AreOnePoint(once.back(), point)) once.push_back(point);
  }
  while (once.size() > 1 && AreOnePoint(once.back(), once.front())) once.pop_back();
  piece = std::move(once);
}

/// The far edge of a strip along the side from `from` to `to`: the side moved inwards by `depth`.
std::pair<CLocation, CLocation> FarEdge(const CLocation& from, const CLocation& to, double inward, double depth) {
  const double direction = from.InverseTo(to).direction + inward * kHalfPi;
  return {from.PointAtDirectionDistance(direction, depth), to.PointAtDirectionDistance(direction, depth)};
}

/// The part of the figure within `depth` of the side, as the clip gives it: its area grows steadily with the depth,
/// where the piece whose corners are moved onto the figure's would stand still for the last micrometre before a corner.
std::vector<CLocation> ClipStrip(std::span<const CLocation> corners, const CLocation& from, const CLocation& to,
                                 double inward, double depth) {
  // The strip lies on the left of its far edge when that is run the way that keeps the side there.
  const auto [edgeFrom, edgeTo] = FarEdge(from, to, inward, depth);
  return inward > 0 ? ClipPolygonLeftOf(corners, edgeTo, edgeFrom) : ClipPolygonLeftOf(corners, edgeFrom, edgeTo);
}

double StripArea(std::span<const CLocation> corners, const CLocation& from, const CLocation& to, double inward,
                 double depth) {
  return std::abs(SignedFigureArea(ClipStrip(corners, from, to, inward, depth)));
}

/// The part of the figure that lies within `depth` of the line through `from` and `to`, on the figure's inner side of
/// it, with the corners that lie on its far edge.
AreaCut ClipToStrip(std::span<const CLocation> corners, const CLocation& from, const CLocation& to, double inward,
                    double depth) {
  const auto [edgeFrom, edgeTo] = FarEdge(from, to, inward, depth);
  AreaCut cut;
  cut.piece = ClipStrip(corners, from, to, inward, depth);
  for (CLocation& corner : cut.piece) corner.z = kUnset;
  KeepEachCornerOnce(cut.piece, corners);
  const double length = edgeFrom.HorizontalDistanceTo(edgeTo);
  std::vector<CLocation> onTheCut;
  for (const CLocation& corner : cut.piece) {
    if (std::abs(Cross(edgeTo, edgeFrom, corner)) / length < kOnTheCut) onTheCut.push_back(corner);
  }
  // The cutting line runs between the first and the last of its points along it.
  const auto along = [&](const CLocation& point) { return Dot(point, edgeFrom, edgeTo); };
  if (!onTheCut.empty()) {
    const auto [first, last] = std::ranges::minmax_element(onTheCut, {}, along);
    cut.cutFrom = *first;
    cut.cutTo = *last;
  }
  for (const CLocation& point : onTheCut) {
    if (!IsFigureCorner(corners, point)) cut.newCorners.push_back(point);
  }
  cut.area = std::abs(SignedFigureArea(cut.piece));
  return cut;
}

}  // namespace

double SignedFigureArea(std::span<const CLocation> corners) {
  if (corners.size() < 3) return 0.0;
  // Fanned from the first corner, so that large grid coordinates keep their last digits.
  double twiceArea = 0.0;
  for (std::size_t index = 1; index + 1 < corners.size(); ++index)
    twiceArea += Cross(corners[index], corners.front(), corners[index + 1]);
  return twiceArea / 2;
}

std::optional<AreaCut> CutParallelToSide(std::span<const CLocation> corners, int side, double area) {
  if (!CanBeCut(corners, side, area)) return std::nullopt;
  const CLocation& from = corners[side];
  const CLocation& to = CornerAfter(corners, side);
  if (from.HorizontalDistanceTo(to) < kLengthTolerance) return std::nullopt;

  // Inside lies to the left of every side of a counter-clockwise figure.
  const double inward = SignedFigureArea(corners) > 0 ? 1.0 : -1.0;
  double deepest = 0.0;
  for (const CLocation& corner : corners)
    deepest = std::max(deepest, inward * Cross(to, from, corner) / from.HorizontalDistanceTo(to));

  // The area of the strip grows with its depth, from nothing to the whole figure.
  double shallow = 0.0;
  double deep = deepest;
  for (int step = 0; step < kBisections; ++step) {
    const double depth = (shallow + deep) / 2;
    (StripArea(corners, from, to, inward, depth) < area ? shallow : deep) = depth;
  }
  // Where the line of the side runs on through the figure, the part beyond it comes with the side at any depth, and a
  // smaller area cannot be cut off parallel to it.
  const double depth = (shallow + deep) / 2;
  if (!HoldsArea(StripArea(corners, from, to, inward, depth), area)) return std::nullopt;
  return ClipToStrip(corners, from, to, inward, depth);
}

std::optional<AreaCut> CutHingedAtCorner(std::span<const CLocation> corners, int hinge, double area) {
  if (!CanBeCut(corners, hinge, area)) return std::nullopt;
  const int count = static_cast<int>(corners.size());
  const auto corner = [&](int step) { return corners[(hinge + step) % count].WithElevation(kUnset); };
  const double sense = SignedFigureArea(corners) > 0 ? 1.0 : -1.0;

  // Triangles fanned from the hinge, side by side, until the one that holds the rest of the area.
  AreaCut cut;
  cut.piece.push_back(corner(0));
  double swept = 0.0;
  for (int step = 1; step + 1 < count; ++step) {
    const CLocation near = corner(step);
    const CLocation far = corner(step + 1);
    cut.piece.push_back(near);
    const double triangle = sense * Cross(near, corner(0), far) / 2;
    if (triangle > 0 && swept + triangle >= area) {
      // A triangle's area grows in proportion to how far along the side its third corner lies.
      const CLocation cutPoint = Interpolate(near, far, (area - swept) / triangle);
      // Round a bend of the figure the line from the hinge would run outside it.
      if (CrossesASide(corners, corner(0), cutPoint)) return std::nullopt;
      // A cut that ends on a corner of the side adds none: the piece runs to that corner.
      if (AreOnePoint(cutPoint, far)) {
        cut.piece.push_back(far);
      } else if (!AreOnePoint(cutPoint, near)) {
        cut.piece.push_back(cutPoint);
        cut.newCorners.push_back(cutPoint);
      }
      cut.cutFrom = corner(0);
      cut.cutTo = cut.piece.back();
      cut.area = std::abs(SignedFigureArea(cut.piece));
      return cut;
    }
    swept += triangle;
  }
  return std::nullopt;
}

}  // namespace corvane
