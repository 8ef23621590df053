#include "corvane/document/job_handle.h"

#include "corvane/document/job_document.h"
#include "corvane/settings/settings.h"

namespace corvane {

JobHandle JobHandle::OpenJob() {
  return {*GetJobDocument(), GetSettings()};
}

CurrentSetup& JobHandle::Setup() const {
  return m_document->GetCurrentSetup();
}

JobFeatures& JobHandle::Features() const {
  return m_document->Features();
}

CTraverse& JobHandle::Traverse() const {
  return m_document->CurrentTraverse();
}

}  // namespace corvane
