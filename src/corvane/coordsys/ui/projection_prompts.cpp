/*
 * Answers whether the job has a map projection, and if need be puts the engine in projection mode
 * for the length of a question and a wizard.
 */
#include "corvane/coordsys/ui/projection_prompts.h"

#include "corvane/coordsys/job_projection.h"
#include "corvane/coordsys/ui/projection_wizard.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "corvane/setup/current_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kDefineProjection{2291};
constexpr TextId kDefineNow{1997};
constexpr TextId kNotNow{3080};
constexpr TextId kModeNotStored{8984};

constexpr int kProjectionMode = static_cast<int>(HorizontalProjectionMode::MapProjection);

}  // namespace

bool EnsureProjectionDefined(const JobHandle& job, TextId prompt) {
  CCorvaneDoc& document = job.Document();
  // Without a job there is nothing to store a projection in, so the answer is false and no
  // question appears.
  if (!document.HasJob()) return false;
  CHvnProjection& engine = job.Setup().GetProjectionEngine();
  const int previousMode = engine.GetHorizontalMode();
  if (previousMode == kProjectionMode && engine.HasMapProjection()) return true;

  // The mode is changed for the time being, so each way out below has to put previousMode back.
  engine.SetHorizontalMode(kProjectionMode);
  const QString question = LoadResourceString(prompt ? prompt : kDefineProjection);
  if (!AskYesNo(question, LoadResourceString(kDefineNow), LoadResourceString(kNotNow))) {
    engine.SetHorizontalMode(previousMode);
    return false;
  }
  CProjectionWizard wizard(job);
  const bool stored = wizard.DoModal() == DialogResult::Ok;
  // Read while projection mode is still set, and from the engine: after a cancelled wizard the
  // answer is still true if the engine has a map projection.
  const bool defined = engine.HasMapProjection();
  engine.SetHorizontalMode(previousMode);
  // The job file holds the mode with the system, so a job that goes back to its calibration writes it again.
  if (stored && previousMode != kProjectionMode && !document.CoordinateSystem().WriteFreshProjectionRecord()) {
    framework::MessageBoxByIdType(kModeNotStored, framework::MessageStyle::Error);
  }
  return defined;
}

}  // namespace corvane
