#pragma once

#include "corvane/routines/routine_fixture.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"

namespace corvane {

/// The routine fixture for the set routines: no point prompt, sets turned by hand, and backsight sets measured as the
/// station setup leaves them. The settings and the backsight sets are put back afterwards.
class SetRoutineFixture : public RoutineFixture {
 protected:
  SetRoutineFixture() {
    GetSettings().m_surveying.promptDesc = false;
    GetSettings().m_surveying.promptHR = false;
    GetSettings().m_repetition.automatic = false;
  }
  ~SetRoutineFixture() override {
    GetSettings().m_surveying = m_surveying;
    GetSettings().m_repetition = m_repetition;
    GetGlobals().m_backsightSets = {};
  }

  void MeasureBacksightSets(int count) {
    BacksightSets& sets = GetGlobals().m_backsightSets;
    sets.setupId = job.GetCurrentSetup().GetStationSetupRecordId();
    for (int set = 0; set < count; ++set) sets.sets.push_back(job.MeasureSet(job.Sight({5000, 5100, 100})));
  }

  SurveyingSettings m_surveying = GetSettings().m_surveying;
  RepetitionSettings m_repetition = GetSettings().m_repetition;
};

}  // namespace corvane
