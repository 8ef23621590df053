/*
 * Holds two sets of values, each created on first use and reached through a function that returns
 * the same object every time. StakeMemory passes names and stepping between the stake routines,
 * while StakingValues is also tied to the profile once RememberStakingValues has been called.
 * Callers get references, so what they write is seen by the next caller.
 */
#include "corvane/stakeout/wizard/stake_memory.h"

#include "corvane/document/job_document.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/settings/profile_exchange.h"
#include "corvane/settings/remembered_values.h"
#include "framework/run_memory.h"

namespace corvane {
namespace {

// The keys are what ties a field to its saved value: a renamed key no longer finds what was stored
// under the old one.
void Exchange(const ProfileSection& section, StakingValues& values) {
  section.Exchange("bInterpBetwnTmplteByXSlpeNotElv", values.interpolateByCrossSlope);
  section.Exchange("bStakeUseCurbDitch", values.useCurbDitch);
  section.Exchange("dStakeCurbHeight", values.curbHeight);
  section.Exchange("dStakeCurbOffset", values.curbOffset);
  section.Exchange("dStakeLeftSlope", values.leftSlope);
  section.Exchange("dStakeLeftWidth", values.leftWidth);
  section.Exchange("dStakeRightSlope", values.rightSlope);
  section.Exchange("dStakeRightWidth", values.rightWidth);
  section.Exchange("dStakeCPOffset", values.catchPointOffset);
  section.Exchange("dSlopeCut", values.cutSlope);
  section.Exchange("dSlopeFill", values.fillSlope);
  section.Exchange("bStakeCoarseMode", values.coarseMode);
  section.Exchange("bStakeShowResults", values.showResults);
  section.Exchange("bStakeoutAutoAdvance", values.autoAdvance);
  section.Exchange("StakeoutAutoAdvancePattern", values.autoAdvancePattern);
  section.Exchange("StakeMapModeGnss", values.gnssMapMode);
  section.Exchange("StakeMapMode", values.mapMode);
}

}  // namespace

StakeMemory& StakeMemoryOfTheRun() {
  static framework::RunMemory<StakeMemory> memory;
  return *memory;
}

void RememberStakedPointName(CCorvaneDoc& job, const QString& name) {
  // The name goes to three places, two in the job and one in the run's memory, which must agree
  // after a stake is stored.
  job.m_lastPointName = name;
  job.NextNames().currentPoint = name;
  StakeMemoryOfTheRun().lastStakedPointName = name;
}

StakingValues& RememberedStakingValues() {
  static framework::RunMemory<StakingValues> values;
  return *values;
}

void RememberStakingValues() {
  // The lambda fetches the values at each exchange, so it works on their current state.
  RememberWithTheGlobals(
      "staking", {.exchange = [](const ProfileSection& section) { Exchange(section, RememberedStakingValues()); }});
}

}  // namespace corvane
