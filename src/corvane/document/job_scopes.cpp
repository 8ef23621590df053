#include "corvane/document/job_scopes.h"

#include <tuple>
#include <utility>

#include "corvane/document/job_document.h"
#include "corvane/document/job_polylines.h"

namespace corvane {

CSurveyFileDelayWriteHelper::CSurveyFileDelayWriteHelper(CCorvaneDoc& document) {
  CSurveyFile& file = document.GetJobFile();
  if (file.IsFlushEachRecord() && file.SetDelayedWrite(true)) m_delayedFile = &file;
}

CSurveyFileDelayWriteHelper::~CSurveyFileDelayWriteHelper() {
  // A store calls Finish itself to pass a failed sync on; a scope left early has failed already, and the next write to
  // the file syncs again what this one could not.
  std::ignore = Finish();
}

bool CSurveyFileDelayWriteHelper::Finish() {
  CSurveyFile* file = std::exchange(m_delayedFile, nullptr);
  return !file || file->SetDelayedWrite(false);
}

CSurveyFileDelayCalculationHelper::CSurveyFileDelayCalculationHelper(CCorvaneDoc& document) : m_document(document) {
  m_document.m_bCalculationDeferred = true;
}

CSurveyFileDelayCalculationHelper::~CSurveyFileDelayCalculationHelper() {
  if (!std::exchange(m_isOpen, false)) return;
  m_document.m_bCalculationDeferred = false;
  m_document.Recalculate();
}

void CSurveyFileDelayCalculationHelper::EndAfterNewPoints() {
  if (!std::exchange(m_isOpen, false)) return;
  m_document.m_bCalculationDeferred = false;
  m_document.Polylines().FlushPendingPolylines(true);
}

}  // namespace corvane
