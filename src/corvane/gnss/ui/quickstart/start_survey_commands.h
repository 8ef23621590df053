#pragma once

#include "corvane/document/job_handle.h"
#include "corvane/namespace.h"

// The main menu's two ways into a GNSS survey: the quick start, which sets the connected receiver up as base or rover
// and goes on to data collection, and the start of a survey on a new base.

namespace corvane {

/// Connects a receiver, runs the quick-start wizard for its set-up and, once the job has a base or the rover is
/// recorded, opens GNSS data collection.
void RunQuickStartGnssSurvey(const JobHandle& job);
/// Sets a receiver up as a new base through the wizard and, once the job can take GNSS positions, opens data
/// collection.
void RunStartGnssSurvey(const JobHandle& job);
/// Switches the active receiver's anti-theft protection off when it is on, and on when it is off.
void RunAntiTheftSwitch();

}  // namespace corvane
