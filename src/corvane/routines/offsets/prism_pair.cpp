/*
 * Tries a dual-prism offset on two stored observations: each is looked up with its target record,
 * and the solution is computed from the oriented station of the current setup.
 */
#include "corvane/routines/offsets/prism_pair.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_reductions.h"
#include "corvane/setup/current_setup.h"

namespace corvane {
namespace {

// Without the observation there is no target id to follow, so both pointers are null.
DualPrismOffsetSolution::Prism FindPrism(const CCorvaneDoc& document, const CDbId& observationId) {
  const auto* observation = document.FindRecord<CSurveyFileRecordRepetitionObservation>(observationId);
  return {observation, observation
                           ? document.FindRecord<CSurveyFileRecordConventionalTarget>(observation->m_targetRecord)
                           : nullptr};
}

}  // namespace

DualPrismOffsetSolution::Status CheckPrismPair(const CCorvaneDoc& document, const CDbId& prismA, const CDbId& prismB,
                                               bool prismAIsHeightPrism, bool& solved) {
  // Cleared first, so that the early return for a missing oriented station cannot leave the
  // caller's old value standing.
  solved = false;
  const std::optional<OrientedStation> station =
      JobReductions(document).FindOrientedStation(document.GetCurrentSetup().GetStationSetupRecordId());
  if (!station) return DualPrismOffsetSolution::Status::InputMissing;
  DualPrismOffsetSolution solution;
  solved = solution.Compute(*station, FindPrism(document, prismA), FindPrism(document, prismB),
                            prismAIsHeightPrism ? DualPrismFlag::PrismAHeightKnown : DualPrismFlag::PrismBHeightKnown);
  return solution.m_status;
}

}  // namespace corvane
