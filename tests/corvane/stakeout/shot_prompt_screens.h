#pragma once

#include "corvane/document/job_screens.h"
#include "corvane/routines/ui/traverse_sideshot_prompt.h"

namespace corvane {

/// The job's screens with the real prompt for a shot's point details, so that a test works its rows as the surveyor
/// does. Set on the job for the test and taken off after it.
struct ShotPromptScreens : JobScreens {
  bool AskForShotDetails(CNewTrssPoint& point, TextId title) override {
    return corvane::AskForShotDetails(point, title);
  }
};

}  // namespace corvane
