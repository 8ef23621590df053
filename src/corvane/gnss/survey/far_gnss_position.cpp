#include "corvane/gnss/survey/far_gnss_position.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "corvane/coordsys/calibration/site_calibration.h"
#include "corvane/coordsys/job_projection.h"
#include "corvane/document/job_calibration_pairs.h"
#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/setup/current_setup.h"
#include "corvane/setup/gnss_setup.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/geodesic.h"

namespace corvane {
namespace {

constexpr TextId kFarFromCalibration{9494};

// A position is far only beyond this: the parts of one site lie closer, while a receiver whose base, datum or zone is
// of another place puts its positions tens to thousands of kilometres off.
constexpr double kLeastFarMetres = 10000;
// A calibration holds for the area its points span; a position this many times that extent beyond them is far.
constexpr double kCalibrationExtentsBeyond = 10;

double NearestOf(const std::vector<geodesy::LatLon>& places, const geodesy::LatLon& from) {
  double nearest = std::numeric_limits<double>::infinity();
  for (const geodesy::LatLon& place : places) nearest = std::min(nearest, DistanceOnTheEarth(place, from));
  return nearest;
}

/// The widest distance between two of the places.
double ExtentOf(const std::vector<geodesy::LatLon>& places) {
  double widest = 0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    for (std::size_t j = i + 1; j < places.size(); ++j)
      widest = std::max(widest, DistanceOnTheEarth(places[i], places[j]));
  }
  return widest;
}

/// Where the GNSS points of the calibration's horizontal pairs were measured, while a calibration is in force.
std::vector<geodesy::LatLon> CalibrationPlaces(CCorvaneDoc& document) {
  std::vector<geodesy::LatLon> places;
  if (!document.GetCurrentSetup().GetProjectionEngine().HasHorizontalAdjustment()) return places;
  CHvnLocalizer calibration;
  JobCalibrationPairs(document).FillCalibrationPairs(calibration);
  for (const CCalibrationPoint& pair : calibration.GetPairs()) {
    if (pair.useHorizontal && IsSet(pair.latitude) && IsSet(pair.longitude))
      places.push_back({pair.latitude, pair.longitude});
  }
  return places;
}

}  // namespace

double DistanceOnTheEarth(const geodesy::LatLon& from, const geodesy::LatLon& to) {
  return geodesy::csibGeodesicInverse(geodesy::kWgs84, geodesy::DegreePosition::From(from),
                                      geodesy::DegreePosition::From(to))
      .distance;
}

std::optional<double> FindFarFromCalibration(CCorvaneDoc& document, const CPointRecord& point) {
  if (!point.HasGeodeticPosition()) return std::nullopt;
  const std::vector<geodesy::LatLon> calibration = CalibrationPlaces(document);
  if (calibration.empty()) return std::nullopt;
  const double bound = std::max(kLeastFarMetres, kCalibrationExtentsBeyond * ExtentOf(calibration));
  const double distance = NearestOf(calibration, {point.GetLatitude(), point.GetLongitude()});
  if (distance <= bound) return std::nullopt;
  return distance;
}

void TellIfFarFromCalibration(CCorvaneDoc& document, const QString& pointName) {
  GnssSetup& gnss = document.GetCurrentSetup().GetGnssSetup();
  if (gnss.m_toldFarFromCalibration) return;
  const CPointRecord* point = document.GetPointDatabase().FindPointByName(pointName);
  if (!point) return;
  const std::optional<double> distance = FindFarFromCalibration(document, *point);
  if (!distance) return;
  gnss.m_toldFarFromCalibration = true;
  MessageBoxTextType(
      FormatResourceStringValue(kFarFromCalibration, pointName, FormatDistance(*distance, {.withUnit = true})),
      MessageStyle::Warning);
}

}  // namespace corvane
