/*
 * Gives the levelling screens short ways from a job handle to its level run and its points, and
 * one shared way to refuse. LevelRunOf hands back a reference, not a copy, so callers work on the
 * job's own run.
 */
#include "corvane/levelling/ui/level_screen_support.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_handle.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/level_loop_book.h"
#include "framework/system/main_window.h"
#include "framework/ui/message_box.h"

namespace corvane {

LevelRun& LevelRunOf(const JobHandle& job) {
  return job.Setup().GetLevelLoops().GetLevelRun();
}

const CPointRecord* FindJobPoint(const JobHandle& job, const QString& name) {
  return job.Document().GetPointDatabase().FindPointByName(name);
}

void ShowLevelError(const QString& text) {
  framework::PlayFeedbackSound(framework::FeedbackSound::Error);
  framework::MessageBoxTextType(text, framework::MessageStyle::Error);
}

}  // namespace corvane
