#include "corvane/jobdata/builders/new_record_data.h"

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"

namespace corvane {

CNewRecordData::CNewRecordData(QString name, QString description)
    : m_name(std::move(name)), m_description(std::move(description)) {
  if (const CJobFileDoc* document = GetJobDocumentSettings())
    m_layerId = document->GetLayerDatabase().GetDefaultLayerId();
}

CPointRecord* CNewRecordData::FindNamedPoint() const {
  const CJobFileDoc* document = GetJobDocumentSettings();
  return document ? document->GetPointDatabase().FindPointByName(m_name) : nullptr;
}

}  // namespace corvane
