/*
 * Puts the job's scale factor into projection mode, with the projection engine's scale origin as
 * its reference.
 */
#include "corvane/document/scale_reference.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/projection_record.h"

namespace corvane {

bool ResetScaleToProjectLocation(CCorvaneDoc& document) {
  CHvnProjection& engine = document.GetCurrentSetup().GetProjectionEngine();
  // Held by value, so the three coordinates passed on stay the same even if setting the scale
  // alters the engine.
  const Coordinates reference = engine.GetScaleOrigin();
  return document.CoordinateSystem().SetScaleFactor(ScaleMode::Projection, kUnset, reference.first, reference.second,
                                                    reference.third, !engine.UsesGroundCoordinates());
}

}  // namespace corvane
