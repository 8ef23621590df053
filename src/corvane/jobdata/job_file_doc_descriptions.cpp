#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"

namespace corvane {

void CJobFileDoc::OfferDescriptionOf(const CPointRecord& point) {
  // TODO(settings): only while the descriptions of the job's and of stored points are to be listed.
  m_descriptions->AddDescription(point.GetDescription());
}

}  // namespace corvane
