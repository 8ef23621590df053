#include "corvane/jobdata/builders/new_cogo_point.h"

#include "corvane/jobdata/builders/remembered_layers.h"
#include "corvane/jobdata/job_file_doc.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kPointHasNoCoordinates{7455};

}  // namespace

CNewCogoPoint::CNewCogoPoint(const CJobFileDoc& job, QString name, QString description, const CLocation& location)
    : CNewKeyinPoint(job, std::move(name), std::move(description), location) {
  m_prompts = PointPrompts::ForComputedPoints(job);
  m_layerId = GetRememberedLayerId(&job, LayerUse::Cogo);
}

CNewCogoPointPromptAll::CNewCogoPointPromptAll(const CJobFileDoc& job, QString name, QString description,
                                               const CLocation& location)
    : CNewCogoPoint(job, std::move(name), std::move(description), location) {
  m_prompts.name = true;
  m_prompts.description = true;
  m_prompts.layer = true;
}

CNewPointInDirection::CNewPointInDirection(const CJobFileDoc& job, QString name, QString description)
    : CNewRecordData(job, std::move(name), std::move(description)) {
  m_prompts = PointPrompts::ForComputedPoints(job);
  m_layerId = GetRememberedLayerId(&job, LayerUse::Cogo);
}

bool CheckPointHasPosition(const CLocation& location, const QString& pointName) {
  if (!location.HasPosition()) MessageBoxText(FormatResourceStringValue(kPointHasNoCoordinates, pointName));
  return location.HasPosition();
}

}  // namespace corvane
