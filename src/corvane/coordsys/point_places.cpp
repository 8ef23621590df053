#include "corvane/coordsys/point_places.h"

#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"

// Apart from the conversions, since the job's points and the transformer name their kinds of coordinates alike.
namespace corvane {

std::optional<PointPlaces> FindJobPointPlaces(const CJobFileDoc& job, const QString& name) {
  const CPointRecord* point = job.GetPointDatabase().FindPointByName(name);
  if (!point) return std::nullopt;
  return PointPlaces{.wgs84 = point->GetGeodeticPosition(), .grid = point->GetGridLocation()};
}

}  // namespace corvane
