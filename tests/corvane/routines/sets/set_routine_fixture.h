#pragma once

#include "corvane/routines/routine_fixture.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"

namespace corvane {

/// The routine fixture for the set routines: no point prompt, sets turned by hand, and backsight sets measured as the
/// station setup leaves them. Each test starts, as a new run of the program, with the settings and globals afresh.
class SetRoutineFixture : public RoutineFixture {
 protected:
  SetRoutineFixture() {
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_surveying.promptHR = false;
    GetSettings().m_repetition.automatic = false;
  }

  void MeasureBacksightSets(int count) {
    BacksightSets& sets = job.GetCurrentSetup().GetBacksightSets();
    sets.setupId = job.GetCurrentSetup().GetStationSetupRecordId();
    for (int set = 0; set < count; ++set) sets.sets.push_back(job.MeasureSet(job.Sight({5000, 5100, 100})));
  }
};

}  // namespace corvane
