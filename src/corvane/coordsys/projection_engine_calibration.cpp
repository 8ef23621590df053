// The engine's records handed to a site calibration.

#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/coordsys/projection_engine.h"

namespace corvane {

ResultCode CProjectionEngine::ReadLocalizerRecord(CHvnLocalizer& calibration) const {
  return calibration.LoadFromRecord(m_primary);
}

ResultCode CProjectionEngine::ReadSecondaryLocalizerRecord(CHvnLocalizer& calibration) const {
  return calibration.LoadFromRecord(m_secondary);
}

}  // namespace corvane
