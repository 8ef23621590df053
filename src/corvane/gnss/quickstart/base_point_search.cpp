#include "corvane/gnss/quickstart/base_point_search.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_setup_records.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "jobfile/records/point_records.h"
#include "jobfile/records/projection_record.h"
#include "rtk/rtk.h"

namespace corvane {

namespace {

/// The height at which two positions' angular differences become distances: their mean, the one that is known, or the
/// ellipsoid's.
[[nodiscard]] double MeanHeight(const LatLngHt& first, const LatLngHt& second) {
  if (IsSet(first.height) && IsSet(second.height)) return (first.height + second.height) / 2;
  if (IsSet(first.height)) return first.height;
  return IsSet(second.height) ? second.height : 0.0;
}

}  // namespace

double HorizontalDistance(const LatLngHt& first, const LatLngHt& second) {
  const double height = MeanHeight(first, second);
  const double north = NorthDistance(first.latitude - second.latitude, height);
  const double east = EastDistance(first.latitude, first.longitude - second.longitude, height);
  return std::hypot(north, east);
}

namespace {

/// A base this close to a point, in each direction, stands on it.
constexpr double kBaseOnPointMetres = 0.003;

/// Two entries this much apart in their distance from the position are one point measured twice.
constexpr double kDuplicateMetres = 0.001;

/// A point found near the position.
struct NearbyPoint {
  const CPointRecord* point;
  /// In 3D, or horizontally when a height is missing.
  double distance;
  bool fromGnss;
};

/// A point whose geodetic position was measured rather than turned from its grid coordinates.
[[nodiscard]] bool IsGnssDerived(const CPointRecord& point) {
  return point.IsPositionGeodetic();
}

/// GNSS routines mark the points that they make for themselves, such as the partner of a calibration point.
[[nodiscard]] bool IsSearchCandidate(const CPointRecord& point) {
  if (!point.HasGeodeticPosition()) return false;
  const CSurveyFileRecordPointReduction* reduction = point.GetReductionRecord();
  return !(IsGnssDerived(point) && reduction && reduction->m_pointFlags.testFlag(PointFlag::GnssMark));
}

/// Drops a grid point where a GNSS point lies at the same distance: the two are one mark, and the GNSS one is meant.
void RemoveGnssDuplicates(std::vector<NearbyPoint>& found) {
  std::vector<NearbyPoint> kept;
  for (const NearbyPoint& entry : found) {
    const bool duplicated = !entry.fromGnss && std::ranges::any_of(found, [&](const NearbyPoint& other) {
      return other.fromGnss && std::abs(other.distance - entry.distance) < kDuplicateMetres;
    });
    if (!duplicated) kept.push_back(entry);
  }
  found = std::move(kept);
}

/// Whether a base at `base` stands on the point at `mark`, with the antenna's phase centre `antennaHeight` above it.
[[nodiscard]] bool StandsOn(const LatLngHt& base, const LatLngHt& mark, std::optional<double> antennaHeight) {
  if (!antennaHeight) return HorizontalDistance(base, mark) <= kBaseOnPointMetres;
  if (!IsSet(mark.height) || !IsSet(base.height)) return false;
  const double north = NorthDistance(base.latitude - mark.latitude, base.height);
  const double east = EastDistance(base.latitude, base.longitude - mark.longitude, base.height);
  const double up = base.height - (mark.height + *antennaHeight);
  return std::abs(north) <= kBaseOnPointMetres && std::abs(east) <= kBaseOnPointMetres &&
         std::abs(up) <= kBaseOnPointMetres;
}

[[nodiscard]] LatLngHt GeodeticOf(const CPointRecord& point) {
  const CLocation geodetic = point.GetGeodeticPosition();
  return {geodetic.x, geodetic.y, geodetic.z};
}

}  // namespace

QString FindBasePointAtPosition(const CCorvaneDoc& document, const LatLngHt& base, CAntenna& antenna) {
  if (!IsSet(base.latitude) || !IsSet(base.longitude)) return {};
  const std::optional<double> antennaHeight =
      antenna.IsSet() ? std::optional(antenna.AntennaHeightBroadcastPc()) : std::nullopt;
  QStringList found;
  for (const CPointRecord* point : document.GetPointDatabase().Points()) {
    if (!point || !IsSearchCandidate(*point) || !StandsOn(base, GeodeticOf(*point), antennaHeight)) continue;
    found.append(point->GetName());
  }
  if (found.isEmpty()) return {};
  QString name = found.size() > 1 ? document.SetupRecords().FindGnssBasePointName(found) : QString();
  if (name.isEmpty()) name = found.front();
  if (!antenna.IsSet()) {
    const CPointRecord* point = document.GetPointDatabase().FindPointByName(name);
    const double mark = point ? GeodeticOf(*point).height : kUnset;
    if (IsSet(mark) && IsSet(base.height)) antenna.SetUnknownAntenna(base.height - mark);
  }
  return name;
}

QStringList FindJobPointsNearPosition(const CCorvaneDoc& document, const LatLngHt& position, double horizontal,
                                      std::optional<double> vertical) {
  if (!IsSet(position.latitude) || !IsSet(position.longitude)) return {};
  std::vector<NearbyPoint> found;
  for (const CPointRecord* point : document.GetPointDatabase().Points()) {
    if (!point || !IsSearchCandidate(*point)) continue;
    const CLocation geodetic = point->GetGeodeticPosition();
    const LatLngHt at{geodetic.x, geodetic.y, geodetic.z};
    const bool heights = IsSet(at.height) && IsSet(position.height);
    const double up = heights ? position.height - at.height : kUnset;
    const double across = HorizontalDistance(position, at);
    if (across > horizontal) continue;
    if (vertical && !(heights && std::abs(up) < *vertical)) continue;
    found.push_back({point, heights ? std::hypot(across, up) : across, IsGnssDerived(*point)});
  }
  std::ranges::stable_sort(found, {}, &NearbyPoint::distance);
  RemoveGnssDuplicates(found);

  QStringList names;
  for (const NearbyPoint& entry : found) {
    if (!entry.point->IsCalibrationPoint() || entry.fromGnss) names.append(entry.point->GetName());
  }
  // A point that the job has used as a base before is the likeliest base again.
  if (names.size() > 1) {
    const QString preferred = document.SetupRecords().FindGnssBasePointName(names);
    if (!preferred.isEmpty() && preferred.compare(names.front(), Qt::CaseInsensitive) != 0) {
      names.removeOne(preferred);
      names.prepend(preferred);
    }
  }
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
