#pragma once

#include "corvane/surfaces/delaunay_triangulation.h"

/// The volume between one triangle of a surface and the level z = 0, split into the part above and the part below.
/// Positions are x easting, y northing, z height above the reference, in metres; volumes are cubic metres.
namespace corvane {

/// Adds the volume above z = 0 to `above` and the volume below it, as a positive number, to `below`, for corners
/// that turn counter-clockwise in plan; for clockwise corners the two roles swap, and the caller swaps the totals.
void TriangleCutFill(const CTriVertex& p0, const CTriVertex& p1, const CTriVertex& p2, double& above, double& below);
/// The signed volume between the triangle and z = 0: the signed plan area times the mean height, positive for a
/// counter-clockwise triangle above the level.
[[nodiscard]] double PrismVolume(const CTriVertex& a, const CTriVertex& b, const CTriVertex& c);
/// The point of AB at height `level`, or false when the level lies outside the heights of A and B.
[[nodiscard]] bool LevelCrossing(const CTriVertex& a, const CTriVertex& b, double level, CTriVertex& crossing);
/// a . (c x b) / 6 with a = P - S, b = Q - S, c = R - S.
[[nodiscard]] double TetrahedronVolume(const CTriVertex& p, const CTriVertex& q, const CTriVertex& r,
                                       const CTriVertex& s);

}  // namespace corvane
