/*
 * Gives a new point's builder its starting state from the job: the default layer, and the prompt
 * switches that the settings hold for computed, measured or staked points. The switches are copied
 * when asked for, so a later change of the settings does not reach prompts already taken. After a
 * store, the outcome noted in the builder decides whether the surveyor sees an error.
 */
#include "corvane/jobdata/builders/new_record_data.h"

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/settings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kPointNotStored{8931};

/// Every group of settings names these switches alike.
template <class SettingsGroup>
PointPrompts PromptsOf(const CJobFileDoc& job, const SettingsGroup& settings, PromptGroup group) {
  return {.layer = settings.promptLayer,
          .attributes = job.ShouldPromptForAttributes(group),
          .picture = settings.promptStillPicture};
}

}  // namespace

PointPrompts PointPrompts::ForComputedPoints(const CJobFileDoc& job) {
  PointPrompts prompts = PromptsOf(job, job.Settings().m_general, PromptGroup::General);
  prompts.description = job.Settings().m_general.promptDesc;
  return prompts;
}

PointPrompts PointPrompts::ForMeasuredPoints(const CJobFileDoc& job) {
  PointPrompts prompts = PromptsOf(job, job.Settings().m_surveying, PromptGroup::Surveying);
  prompts.description = job.Settings().m_surveying.promptDesc;
  return prompts;
}

// Leaves `description` false, so with layer, attributes and picture also off `NeedsPrompt` gives
// false.
PointPrompts PointPrompts::ForStakedPoints(const CJobFileDoc& job) {
  return PromptsOf(job, job.Settings().m_stake, PromptGroup::Stake);
}

CNewRecordData::CNewRecordData(const CJobFileDoc& job, QString name, QString description)
    : m_name(std::move(name)),
      m_description(std::move(description)),
      m_layerId(job.GetLayerDatabase().GetDefaultLayerId()),
      m_job(&job) {}

CPointRecord* CNewRecordData::FindNamedPoint() const {
  return m_job->GetPointDatabase().FindPointByName(m_name);
}

// Silent after a discarded store. A builder that was never stored does report, since its outcome
// starts as `NotWritten`.
void CNewRecordData::ReportIfNotWritten() const {
  if (m_storeOutcome == StoreOutcome::NotWritten) MessageBoxByIdType(kPointNotStored, MessageStyle::Error);
}

}  // namespace corvane
