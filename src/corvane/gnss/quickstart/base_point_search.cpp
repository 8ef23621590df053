#include "corvane/gnss/quickstart/base_point_search.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/projection_record.h"
#include "rtk/rtk.h"

namespace corvane {

double HorizontalDistance(const LatLngHt& first, const LatLngHt& second) {
  const double north = NorthDistance(first.latitude - second.latitude, first.height);
  const double east = EastDistance(first.latitude, first.longitude - second.longitude, first.height);
  return std::hypot(north, east);
}

QStringList FindJobPointsNearPosition(const CPointDatabase& points, const LatLngHt& position, double horizontal,
                                      std::optional<double> vertical) {
  struct Candidate {
    double distance;
    QString name;
  };
  std::vector<Candidate> found;
  if (!position.IsValid()) return {};
  for (const CPointRecord* point : points.Points()) {
    if (!point || !point->HasGeodeticPosition()) continue;
    const CLocation geodetic = point->GetGeodeticPosition();
    const LatLngHt at{geodetic.x, geodetic.y, geodetic.z};
    const double distance = HorizontalDistance(position, at);
    if (distance > horizontal) continue;
    if (vertical && !(std::abs(at.height - position.height) < *vertical)) continue;
    found.push_back({distance, point->GetName()});
  }
  std::ranges::stable_sort(found, {}, &Candidate::distance);
  QStringList names;
  for (const Candidate& candidate : found) names.append(candidate.name);
  return names;
}

bool IsSingleGridPointJob(const CCorvaneDoc& document) {
  RoverNetworkMode network = RoverNetworkMode::SingleBase;
  std::ignore = rtkGetRoverNetworkMode(rtkGetInstrument({}), network);
  if (network == RoverNetworkMode::Vrs) return false;
  const CPointDatabase& points = document.GetPointDatabase();
  if (points.GetCount() != 1) return false;
  const CProjectionEngine& engine = document.GetCurrentSetup().GetProjectionEngine();
  return (*points.Points().begin())->Has3DPosition() &&
         engine.GetHorizontalMode() == static_cast<int>(HorizontalProjectionMode::Localization) &&
         !engine.HasProjection();
}

}  // namespace corvane
