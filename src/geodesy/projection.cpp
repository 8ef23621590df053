/*
 * Creates the projection for a set of parameters and derives the local scale and the direction of
 * grid north for it. Create hands over to one maker for each kind. The scale comes from the
 * projection's own formula where it has one. Otherwise it is measured, like the azimuth, by taking
 * a short step north on the grid and finding the matching line on the ellipsoid through Forward
 * and Inverse.
 */
#include "geodesy/projection.h"

#include <cmath>

#include "geodesy/geodesic.h"
#include "geodesy/projections/kinds.h"

namespace geodesy {
namespace {

constexpr double kStepMetres = 5;

/// Both ends of the step come from the inverse, so that its error against the forward formulas cancels.
Result<NormalSection> NorthwardStep(const Projection& projection, const Ellipsoid& ellipsoid,
                                    const tGeodeticPosition& position) {
  auto grid = projection.Forward(position);
  if (!grid) return grid.GetStatus();
  const auto start = projection.Inverse(*grid);
  if (!start) return start.GetStatus();
  // The step is made in grid coordinates, so it follows grid north; the section between its ends
  // then has the true length and azimuth.
  grid->northing += kStepMetres;
  const auto end = projection.Inverse(*grid);
  if (!end) return end.GetStatus();
  return csibNormalSectionInverse(ellipsoid, DegreePosition::From(start->Place()), DegreePosition::From(end->Place()));
}

}  // namespace

Result<std::unique_ptr<Projection>> Projection::Create(const ProjectionParameters& given, const Ellipsoid& ellipsoid,
                                                       const FileLocator& locate) {
  ProjectionParameters parameters = given;
  // A head that is fixed for the kind and region takes precedence over the one given, and the
  // makers see only the result.
  parameters.head = FixedHead(given.kind, given.danishRegion).value_or(given.head);
  switch (parameters.kind) {
    case ProjectionKind::None:
      return Status::NoProjection;
    case ProjectionKind::Albers:
      return MakeAlbers(parameters, ellipsoid);
    case ProjectionKind::Cassini:
      return MakeCassini(parameters, ellipsoid);
    case ProjectionKind::Krovak:
      return MakeKrovak(parameters, ellipsoid);
    case ProjectionKind::Lambert:
      return MakeLambert(parameters, ellipsoid);
    case ProjectionKind::Mercator:
      return MakeMercator(parameters, ellipsoid);
    case ProjectionKind::NewZealand:
      return MakeNewZealand(parameters, ellipsoid);
    case ProjectionKind::ObliqueCylindrical:
      return MakeObliqueCylindrical(parameters, ellipsoid);
    case ProjectionKind::ObliqueMercator:
      return MakeObliqueMercator(parameters, ellipsoid);
    case ProjectionKind::ObliqueStereographic:
      return MakeObliqueStereographic(parameters, ellipsoid);
    case ProjectionKind::Plane:
      return MakePlane(parameters, ellipsoid);
    case ProjectionKind::PolarStereographic:
      return MakePolarStereographic(parameters, ellipsoid);
    case ProjectionKind::RdStereographic:
      return MakeRdStereographic(parameters, ellipsoid);
    case ProjectionKind::DirectCalibration:
      return MakeDirectCalibration(parameters, ellipsoid);
    case ProjectionKind::TransverseMercator:
      return MakeTransverseMercator(parameters, ellipsoid);
    case ProjectionKind::UnitedKingdom:
      return MakeUnitedKingdom(parameters, locate);
    case ProjectionKind::Denmark:
      return MakeDenmark(parameters, ellipsoid, locate);
    case ProjectionKind::Hungarian:
      return MakeHungarian(parameters, ellipsoid);
    case ProjectionKind::DoubleStereographic:
      return MakeDoubleStereographic(parameters, ellipsoid);
    case ProjectionKind::Grid:
      return MakeGridProjection(parameters, ellipsoid, locate);
  }
  // Reached only by a value that matches no case. Without a default label, compilers can warn when
  // a new kind is not handled.
  return Status::UnknownProjectionKind;
}

Result<double> Projection::PointScaleFactor(const tGeodeticPosition& position) const {
  const auto factor = ScaleFactorFormula(position.Place());
  // This status is a request to measure and not a failure; other failures are returned as they
  // are.
  if (factor.GetStatus() == Status::ScaleFactorMustBeMeasured) return MeasureScaleFactor(position);
  if (factor && !std::isfinite(*factor)) return Status::ValueOutOfRange;
  return factor;
}

// Gives the scale along grid north. On a projection that is not conformal, the scale in other
// directions can differ.
Result<double> Projection::MeasureScaleFactor(const tGeodeticPosition& position) const {
  const auto step = NorthwardStep(*this, m_ellipsoid, position);
  if (!step) return step.GetStatus();
  // Turns away zero, NaN and infinity before the division.
  if (!std::isnormal(step->distance)) return Status::ValueOutOfRange;
  // Grid length over true length: 5 m on the grid that cover 4.998 m on the ellipsoid give about
  // 1.0004.
  return kStepMetres / step->distance;
}

Result<double> Projection::GridNorthAzimuth(const tGeodeticPosition& position) const {
  const auto step = NorthwardStep(*this, m_ellipsoid, position);
  if (!step) return step.GetStatus();
  // An azimuth just short of a full turn becomes a small negative angle: 6.2 gives about -0.083.
  return FoldLongitude(step->azimuthRadians);
}

}  // namespace geodesy
