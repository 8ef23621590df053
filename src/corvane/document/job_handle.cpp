/*
 * Passes each question about a job on to the document the handle points to, asking again at every
 * call, so the handle has only its two pointers to keep.
 */
#include "corvane/document/job_handle.h"

#include "corvane/document/job_document.h"

namespace corvane {

JobHandle JobHandle::OpenJob() {
  CCorvaneDoc& document = *GetJobDocument();
  // Document and settings are taken from one source, so they belong together.
  return {document, document.Settings()};
}

CurrentSetup& JobHandle::Setup() const {
  return m_document->GetCurrentSetup();
}

JobFeatures& JobHandle::Features() const {
  return m_document->Features();
}

JobCoordinateSystem& JobHandle::CoordinateSystem() const {
  return m_document->CoordinateSystem();
}

JobFeatureRecords& JobHandle::FeatureRecords() const {
  return m_document->FeatureRecords();
}

JobUnitsRecord& JobHandle::UnitsRecord() const {
  return m_document->UnitsRecord();
}

JobPolylines& JobHandle::Polylines() const {
  return m_document->Polylines();
}

CTraverse& JobHandle::Traverse() const {
  return m_document->CurrentTraverse();
}

}  // namespace corvane
