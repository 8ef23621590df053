/*
 * Splits the volume between one triangle and the level z = 0 into the totals above and below.
 * TriangleCutFill finds each corner's side of the level; a triangle that does not cross it goes to
 * PrismVolume whole, while one that does is cut where LevelCrossing finds its edges at zero, so
 * that AddToTotals gets prisms of one sign.
 */
#include "corvane/surfaces/triangle_cut_fill.h"

#include <array>

namespace corvane {
namespace {

enum class Side { Below = -1, Above = 1 };

// Zero reads as Below, so TriangleCutFill tests for zero before it asks for a side.
Side SideOf(double z) {
  return z > 0.0 ? Side::Above : Side::Below;
}

void AddToTotals(double volume, double& above, double& below) {
  if (volume >= 0.0) {
    above += volume;
  } else {
    below -= volume;
  }
}

}  // namespace

double TetrahedronVolume(const CTriVertex& p, const CTriVertex& q, const CTriVertex& r, const CTriVertex& s) {
  const CTriVertex a{p.x - s.x, p.y - s.y, p.z - s.z};
  const CTriVertex b{q.x - s.x, q.y - s.y, q.z - s.z};
  const CTriVertex c{r.x - s.x, r.y - s.y, r.z - s.z};
  const CTriVertex cCrossB{c.y * b.z - c.z * b.y, c.z * b.x - c.x * b.z, c.x * b.y - c.y * b.x};
  return (a.x * cCrossB.x + a.y * cCrossB.y + a.z * cCrossB.z) / 6.0;
}

// Each tetrahedron adds a third of the signed plan area times one corner's height.
double PrismVolume(const CTriVertex& a, const CTriVertex& b, const CTriVertex& c) {
  const CTriVertex a0{a.x, a.y, 0.0};
  const CTriVertex b0{b.x, b.y, 0.0};
  const CTriVertex c0{c.x, c.y, 0.0};
  return TetrahedronVolume(a0, b0, c0, a) + TetrahedronVolume(b0, c0, a, b) + TetrahedronVolume(c0, a, b, c);
}

bool LevelCrossing(const CTriVertex& a, const CTriVertex& b, double level, CTriVertex& crossing) {
  if (level == a.z) {
    crossing = a;
    return true;
  }
  if (level == b.z) {
    crossing = b;
    return true;
  }
  // Past this test the level lies strictly between the two heights, so the divisor is not zero:
  // heights 2 and -1 with level 0 give t = 2/3.
  if ((level < a.z && level < b.z) || (level > a.z && level > b.z)) return false;
  const double t = (level - a.z) / (b.z - a.z);
  crossing = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), level};
  return true;
}

void TriangleCutFill(const CTriVertex& p0, const CTriVertex& p1, const CTriVertex& p2, double& above, double& below) {
  const std::array<const CTriVertex*, 3> corners{&p0, &p1, &p2};
  const auto z = [&corners](int k) { return corners[static_cast<std::size_t>(k % 3)]->z; };

  int first = -1;
  for (int k = 0; k < 3 && first < 0; ++k) {
    if (z(k) != 0.0) first = k;
  }
  if (first < 0) return;  // the triangle lies in the level
  const Side side = SideOf(z(first));
  int onSide = 0;
  for (int k = 0; k < 3; ++k) {
    if (z(k) == 0.0 || SideOf(z(k)) == side) ++onSide;
  }
  if (onSide == 3) return AddToTotals(PrismVolume(p0, p1, p2), above, below);

  // The corner alone on its side of the level, and where the level crosses its two edges.
  int lone = first;
  // Heights 1, 0, -1 give first = 0 and onSide = 2, since zero counts with either side; the next
  // corner is zero, so the lone one is first + 2.
  if (onSide == 2) lone = (z(first + 1) != 0.0 && SideOf(z(first + 1)) != side) ? first + 1 : first + 2;
  const CTriVertex& l = *corners[static_cast<std::size_t>(lone % 3)];
  const CTriVertex& m = *corners[static_cast<std::size_t>((lone + 1) % 3)];
  const CTriVertex& n = *corners[static_cast<std::size_t>((lone + 2) % 3)];
  CTriVertex x;
  CTriVertex y;
  if (!LevelCrossing(l, m, 0.0, x) || !LevelCrossing(l, n, 0.0, y)) return;
  AddToTotals(PrismVolume(l, x, y), above, below);
  if (m.z == 0.0 && n.z == 0.0) return;
  // The rest, x, m, n, y, is split from m to y with its corners kept in turning order, which keeps
  // the sign; a corner at zero is its own crossing and leaves its part empty.
  if (m.z != 0.0) AddToTotals(PrismVolume(x, m, y), above, below);
  if (n.z != 0.0) AddToTotals(PrismVolume(m, n, y), above, below);
}

}  // namespace corvane
