/*
 * Declares one maker for each kind of projection, so that callers need only the parameters and
 * never see the concrete classes. Each maker hands back an owned Projection through its base
 * class, or a status when the kind cannot be built.
 */
#pragma once

// The makers of the kinds of projection, behind Projection::Create().

#include "geodesy/projection.h"

namespace geodesy {

using NewProjection = Result<std::unique_ptr<Projection>>;

// Arguments must match a constructor of Kind and arrive as const references, so nothing is moved
// out of the caller's parameters. A constructor has no way to return a status, so a maker has to
// test whatever can fail before it calls this. Converting to the base pointer here leaves only the
// step into Result.
template <class Kind, class... Arguments>
NewProjection MakeKind(const Arguments&... arguments) {
  return std::unique_ptr<Projection>(std::make_unique<Kind>(arguments...));
}

NewProjection MakeAlbers(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid);
NewProjection MakeLambert(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid);

NewProjection MakeCassini(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid);
NewProjection MakeMercator(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid);
NewProjection MakeObliqueCylindrical(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid);
// When two points define the central line, the head in force gets a longitude of origin derived
// from them, so Head() can differ from the parameters.
NewProjection MakeObliqueMercator(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid);
NewProjection MakeTransverseMercator(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid);

NewProjection MakeObliqueStereographic(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid);
NewProjection MakePolarStereographic(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid);
NewProjection MakeDoubleStereographic(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid);

NewProjection MakeKrovak(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid);
NewProjection MakeNewZealand(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid);
NewProjection MakeRdStereographic(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid);
NewProjection MakeHungarian(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid);

NewProjection MakePlane(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid);
NewProjection MakeDirectCalibration(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid);

NewProjection MakeUnitedKingdom(const ProjectionParameters& parameters, const FileLocator& locate);
NewProjection MakeGridProjection(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid,
                                 const FileLocator& locate);
NewProjection MakeDenmark(const ProjectionParameters& parameters, const Ellipsoid& ellipsoid,
                          const FileLocator& locate);

}  // namespace geodesy
