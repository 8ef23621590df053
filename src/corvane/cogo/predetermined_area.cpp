#include "corvane/cogo/predetermined_area.h"

#include <algorithm>
#include <cmath>

#include "corvane/core/plane_geometry.h"

namespace corvane {
namespace {

/// Bisection halves the interval this often: from a kilometre to far below a micrometre.
constexpr int kBisections = 80;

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

/// Crossings closer than this share of a side or a line to its ends lie at the ends.
constexpr double kAtAnEnd = 1e-9;

bool IsWithin(double fraction) {
  return fraction > kAtAnEnd && fraction < 1 - kAtAnEnd;
}

std::vector<FigureSide> StraightSides(std::span<const CLocation> corners) {
  std::vector<FigureSide> sides;
  for (const CLocation& corner : corners) sides.push_back({corner.WithElevation(kUnset)});
  return sides;
}

std::vector<CLocation> CornersOf(std::span<const FigureSide> sides) {
  std::vector<CLocation> corners;
  for (const FigureSide& side : sides) corners.push_back(side.corner);
  return corners;
}

const CLocation& EndOf(std::span<const FigureSide> sides, std::size_t index) {
  return sides[(index + 1) % sides.size()].corner;
}

double RadiusOf(const FigureSide& side) {
  return side.corner.HorizontalDistanceTo(side.centre);
}

/// The area between an arc of `radius` that turns through `sweep` and its chord, signed as the turn: the sector less
/// the triangle on the chord.
double SegmentArea(double radius, double sweep) {
  return radius * radius * (sweep - std::sin(sweep)) / 2;
}

/// A piece of a side: from `fraction` of the way along it to `toFraction`.
struct SidePiece {
  CLocation start;
  CLocation end;
  double sweep = 0.0;
  CLocation centre;
};

CLocation AlongSide(std::span<const FigureSide> sides, std::size_t index, double fraction) {
  const FigureSide& side = sides[index];
  if (fraction <= 0) return side.corner;
  if (fraction >= 1) return EndOf(sides, index);
  if (!side.IsArc()) return Interpolate(side.corner, EndOf(sides, index), fraction);
  CLocation point = side.corner;
  point.RotateAbout(side.centre, fraction * side.sweep);
  return point;
}

/// How far round the arc, as a share of its sweep, the point of its circle at `angle` from the centre lies.
double FractionRoundArc(const FigureSide& side, double angle) {
  const double startAngle = std::atan2(side.corner.y - side.centre.y, side.corner.x - side.centre.x);
  const double turn = side.sweep > 0 ? mod2PI(angle - startAngle) : mod2PI(startAngle - angle);
  return turn / std::abs(side.sweep);
}

/// Signed distance of a point from the line from `from` to `to`, positive on its left.
double LeftOf(const CLocation& from, const CLocation& to, const CLocation& point) {
  return Cross(to, from, point) / from.HorizontalDistanceTo(to);
}

/// Where the side crosses the line, as shares of the way along it, in order.
std::vector<double> CrossingsOfLine(std::span<const FigureSide> sides, std::size_t index, const CLocation& from,
                                    const CLocation& to) {
  const FigureSide& side = sides[index];
  std::vector<double> fractions;
  if (!side.IsArc()) {
    const double here = LeftOf(from, to, side.corner);
    const double there = LeftOf(from, to, EndOf(sides, index));
    if ((here > 0 && there < 0) || (here < 0 && there > 0)) fractions.push_back(here / (here - there));
    return fractions;
  }
  // The circle's point at angle a from its centre lies on the line where sin(a - b) = -s / r, with b the line's
  // direction and s the centre's distance to its left.
  const double radius = RadiusOf(side);
  const double across = -LeftOf(from, to, side.centre) / radius;
  if (!(std::abs(across) < 1)) return fractions;
  const double along = std::atan2(to.y - from.y, to.x - from.x);
  for (const double angle : {along + std::asin(across), along + kPi - std::asin(across)}) {
    const double fraction = FractionRoundArc(side, angle);
    if (IsWithin(fraction)) fractions.push_back(fraction);
  }
  std::ranges::sort(fractions);
  return fractions;
}

/// The part of the figure on the left of the line from `from` to `to`: its sides in order, with a straight side along
/// the line wherever the figure's boundary leaves that half and comes back. Its signed area is that of the part.
std::vector<FigureSide> ClipLeftOf(std::span<const FigureSide> sides, const CLocation& from, const CLocation& to) {
  std::vector<SidePiece> pieces;
  std::vector<bool> inside;
  for (std::size_t index = 0; index < sides.size(); ++index) {
    std::vector<double> fractions = CrossingsOfLine(sides, index, from, to);
    fractions.insert(fractions.begin(), 0.0);
    fractions.push_back(1.0);
    for (std::size_t cut = 0; cut + 1 < fractions.size(); ++cut) {
      const double low = fractions[cut];
      const double high = fractions[cut + 1];
      pieces.push_back({AlongSide(sides, index, low), AlongSide(sides, index, high), sides[index].sweep * (high - low),
                        sides[index].centre});
      // A piece that runs along the line adds what the line along it would, whichever half it is given to.
      inside.push_back(LeftOf(from, to, AlongSide(sides, index, (low + high) / 2)) >= 0);
    }
  }
  std::vector<FigureSide> part;
  for (std::size_t index = 0; index < pieces.size(); ++index) {
    if (!inside[index]) continue;
    part.push_back({pieces[index].start, pieces[index].sweep, pieces[index].centre});
    if (!inside[(index + 1) % pieces.size()]) part.push_back({pieces[index].end});
  }
  return part;
}

/// Whether the line between two points passes through a side of the figure, leaving it and coming back in.
bool CrossesASide(std::span<const FigureSide> sides, const CLocation& from, const CLocation& to) {
  for (std::size_t index = 0; index < sides.size(); ++index) {
    const FigureSide& side = sides[index];
    const CLocation& end = EndOf(sides, index);
    if (!side.IsArc()) {
      if (AreOnOppositeSides(side.corner, end, from, to) && AreOnOppositeSides(from, to, side.corner, end)) return true;
      continue;
    }
    for (const double fraction : CrossingsOfLine(sides, index, from, to)) {
      const CLocation crossing = AlongSide(sides, index, fraction);
      const double along = Dot(crossing, from, to) / (from.HorizontalDistanceTo(to) * from.HorizontalDistanceTo(to));
      if (IsWithin(along)) return true;
    }
  }
  return false;
}

bool AreOnePoint(const CLocation& first, const CLocation& second) {
  return first.HorizontalDistanceTo(second) < kOnTheCut;
}

bool IsFigureCorner(std::span<const FigureSide> sides, const CLocation& point) {
  return std::ranges::any_of(sides, [&](const FigureSide& side) { return AreOnePoint(side.corner, point); });
}

/// The piece with a point that falls on one of the figure's corners moved onto it, and each corner kept once: where
/// the cut runs through a corner, the sides beside it are cut there too.
void KeepEachCornerOnce(std::vector<CLocation>& piece, std::span<const FigureSide> sides) {
  for (CLocation& point : piece) {
    for (const FigureSide& side : sides) {
      if (AreOnePoint(point, side.corner)) point = side.corner;
    }
  }
  std::vector<CLocation> once;
  for (const CLocation& point : piece) {
    if (once.empty() || !AreOnePoint(once.back(), point)) once.push_back(point);
  }
  while (once.size() > 1 && AreOnePoint(once.back(), once.front())) once.pop_back();
  piece = std::move(once);
}

/// The far edge of a strip along the side from `from` to `to`: the side moved inwards by `depth`, run the way that
/// keeps the strip on its left.
std::pair<CLocation, CLocation> FarEdge(const CLocation& from, const CLocation& to, double inward, double depth) {
  const double direction = from.InverseTo(to).direction + inward * kHalfPi;
  const CLocation edgeFrom = from.PointAtDirectionDistance(direction, depth);
  const CLocation edgeTo = to.PointAtDirectionDistance(direction, depth);
  return inward > 0 ? std::pair{edgeTo, edgeFrom} : std::pair{edgeFrom, edgeTo};
}

/// The area of the part of the figure within `depth` of the side, as the clip gives it: it grows steadily with the
/// depth, where the piece whose corners are moved onto the figure's would stand still for the last micrometre before
/// a corner.
double StripArea(std::span<const FigureSide> sides, const CLocation& from, const CLocation& to, double inward,
                 double depth) {
  const auto [edgeFrom, edgeTo] = FarEdge(from, to, inward, depth);
  return std::abs(SignedFigureArea(ClipLeftOf(sides, edgeFrom, edgeTo)));
}

/// The part of the figure that lies within `depth` of the line through `from` and `to`, on the figure's inner side of
/// it, with the corners that lie on its far edge.
AreaCut ClipToStrip(std::span<const FigureSide> sides, const CLocation& from, const CLocation& to, double inward,
                    double depth) {
  const auto [edgeFrom, edgeTo] = FarEdge(from, to, inward, depth);
  const std::vector<FigureSide> part = ClipLeftOf(sides, edgeFrom, edgeTo);
  AreaCut cut;
  cut.piece = CornersOf(part);
  KeepEachCornerOnce(cut.piece, sides);
  std::vector<CLocation> onTheCut;
  for (const CLocation& corner : cut.piece) {
    if (std::abs(LeftOf(edgeFrom, edgeTo, corner)) < kOnTheCut) onTheCut.push_back(corner);
  }
  // The cutting line runs between the first and the last of its points along it.
  const auto along = [&](const CLocation& point) { return Dot(point, edgeFrom, edgeTo); };
  if (!onTheCut.empty()) {
    const auto [first, last] = std::ranges::minmax_element(onTheCut, {}, along);
    cut.cutFrom = *first;
    cut.cutTo = *last;
  }
  for (const CLocation& point : onTheCut) {
    if (!IsFigureCorner(sides, point)) cut.newCorners.push_back(point);
  }
  cut.area = std::abs(SignedFigureArea(part));
  return cut;
}

/// How far the figure reaches inwards from the line of a side: at most to a corner, or to the far side of an arc's
/// circle.
double DeepestFrom(std::span<const FigureSide> sides, const CLocation& from, const CLocation& to, double inward) {
  double deepest = 0.0;
  for (const FigureSide& side : sides) {
    deepest = std::max(deepest, inward * LeftOf(from, to, side.corner));
    if (side.IsArc()) deepest = std::max(deepest, inward * LeftOf(from, to, side.centre) + RadiusOf(side));
  }
  return deepest;
}

/// The area that the fan from `hinge` sweeps over a side, as far as `fraction` of the way along it, signed so that
/// the figure's own turn counts positive.
double FannedArea(std::span<const FigureSide> sides, std::size_t index, const CLocation& hinge, double fraction,
                  double sense) {
  const FigureSide& side = sides[index];
  const double triangle = Cross(side.corner, hinge, AlongSide(sides, index, fraction)) / 2;
  return sense * (triangle + (side.IsArc() ? SegmentArea(RadiusOf(side), fraction * side.sweep) : 0.0));
}

/// How far along a side the fan from `hinge` has swept `wanted` of it, which is more than nothing and at most all.
double FractionSweeping(std::span<const FigureSide> sides, std::size_t index, const CLocation& hinge, double wanted,
                        double sense) {
  const double whole = FannedArea(sides, index, hinge, 1.0, sense);
  // Over a straight side the triangle grows in proportion to how far along it its third corner lies.
  if (!sides[index].IsArc()) return wanted / whole;
  double low = 0.0;
  double high = 1.0;
  for (int step = 0; step < kBisections; ++step) {
    const double middle = (low + high) / 2;
    (FannedArea(sides, index, hinge, middle, sense) < wanted ? low : high) = middle;
  }
  return (low + high) / 2;
}

bool CanBeCut(std::span<const FigureSide> sides, int corner, double area) {
  const int count = static_cast<int>(sides.size());
  if (count < 3 || corner < 0 || corner >= count || !(area > 0)) return false;
  return area < std::abs(SignedFigureArea(sides));
}

}  // namespace

double SignedFigureArea(std::span<const FigureSide> sides) {
  if (sides.size() < 2) return 0.0;
  // Fanned from the first corner, so that large grid coordinates keep their last digits.
  double area = 0.0;
  for (std::size_t index = 0; index < sides.size(); ++index) {
    const FigureSide& side = sides[index];
    area += Cross(side.corner, sides.front().corner, EndOf(sides, index)) / 2;
    if (side.IsArc()) area += SegmentArea(RadiusOf(side), side.sweep);
  }
  return area;
}

double SignedFigureArea(std::span<const CLocation> corners) {
  return SignedFigureArea(StraightSides(corners));
}

std::optional<AreaCut> CutParallelToSide(std::span<const FigureSide> sides, int side, double area) {
  if (!CanBeCut(sides, side, area) || sides[side].IsArc()) return std::nullopt;
  const CLocation& from = sides[side].corner;
  const CLocation& to = EndOf(sides, side);
  if (from.HorizontalDistanceTo(to) < kLengthTolerance) return std::nullopt;

  // Inside lies to the left of every side of a counter-clockwise figure.
  const double inward = SignedFigureArea(sides) > 0 ? 1.0 : -1.0;

  // The area of the strip grows with its depth, from nothing to the whole figure.
  double shallow = 0.0;
  double deep = DeepestFrom(sides, from, to, inward);
  for (int step = 0; step < kBisections; ++step) {
    const double depth = (shallow + deep) / 2;
    (StripArea(sides, from, to, inward, depth) < area ? shallow : deep) = depth;
  }
  // Where the line of the side runs on through the figure, the part beyond it comes with the side at any depth, and a
  // smaller area cannot be cut off parallel to it.
  const double depth = (shallow + deep) / 2;
  if (!HoldsArea(StripArea(sides, from, to, inward, depth), area)) return std::nullopt;
  return ClipToStrip(sides, from, to, inward, depth);
}

std::optional<AreaCut> CutParallelToSide(std::span<const CLocation> corners, int side, double area) {
  return CutParallelToSide(StraightSides(corners), side, area);
}

std::optional<AreaCut> CutHingedAtCorner(std::span<const FigureSide> sides, int hinge, double area) {
  if (!CanBeCut(sides, hinge, area)) return std::nullopt;
  const std::size_t count = sides.size();
  const CLocation& from = sides[hinge].corner;
  const double sense = SignedFigureArea(sides) > 0 ? 1.0 : -1.0;

  // The fan from the hinge sweeps the figure side by side, until the side over which it holds the rest of the area.
  AreaCut cut;
  std::vector<FigureSide> piece;
  double swept = 0.0;
  for (std::size_t step = 0; step < count; ++step) {
    const std::size_t index = (hinge + step) % count;
    const FigureSide& side = sides[index];
    cut.piece.push_back(side.corner);
    const double whole = FannedArea(sides, index, from, 1.0, sense);
    if (whole > 0 && swept + whole >= area) {
      const double fraction = FractionSweeping(sides, index, from, area - swept, sense);
      const CLocation cutPoint = AlongSide(sides, index, fraction);
      // Round a bend of the figure the line from the hinge would run outside it.
      if (CrossesASide(sides, from, cutPoint)) return std::nullopt;
      // A cut that ends on a corner of the side adds none: the piece runs to that corner.
      const CLocation& end = EndOf(sides, index);
      if (AreOnePoint(cutPoint, end)) {
        cut.piece.push_back(end);
      } else if (!AreOnePoint(cutPoint, side.corner)) {
        cut.piece.push_back(cutPoint);
        cut.newCorners.push_back(cutPoint);
      }
      piece.push_back({side.corner, fraction * side.sweep, side.centre});
      piece.push_back({cutPoint});
      cut.cutFrom = from;
      cut.cutTo = cut.piece.back();
      cut.area = std::abs(SignedFigureArea(piece));
      return cut;
    }
    piece.push_back(side);
    swept += whole;
  }
  return std::nullopt;
}

std::optional<AreaCut> CutHingedAtCorner(std::span<const CLocation> corners, int hinge, double area) {
  return CutHingedAtCorner(StraightSides(corners), hinge, area);
}

}  // namespace corvane
