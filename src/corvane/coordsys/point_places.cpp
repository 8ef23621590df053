#include "corvane/coordsys/point_places.h"

#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"

// Apart from the conversions, since the job's points and the transformer name their kinds of coordinates alike.
namespace corvane {

std::optional<PointPlaces> FindJobPointPlaces(const QString& name) {
  const CCorvaneDoc* document = GetJobDocument();
  const CPointRecord* point = document ? document->GetPointDatabase().FindPointByName(name) : nullptr;
  if (!point) return std::nullopt;
  return PointPlaces{.wgs84 = point->GetGeodeticPosition(), .grid = point->GetGridLocation()};
}

}  // namespace corvane
