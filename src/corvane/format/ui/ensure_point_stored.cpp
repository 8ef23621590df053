#include "corvane/format/ui/ensure_point_stored.h"

#include "corvane/document/job_document.h"
#include "corvane/document/job_handle.h"
#include "corvane/editors/ui/outside_points.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"

namespace corvane {

bool EnsurePointStored(const JobHandle& job, CPointRecord*& point, QString& name) {
  if (point && !point->IsTemporary()) return true;
  QString stored;
  // A reference point taken over is destroyed, so the stored point is looked up by its name.
  if (!KeyInPointWithDialog(job, point, stored)) return false;
  point = job.Document().GetPointDatabase().FindPointByName(stored);
  if (!point) return false;
  name = stored;
  return true;
}

}  // namespace corvane
