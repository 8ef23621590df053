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

namespace corvane {
namespace {

constexpr TextId kFarFromCalibration{9494};

// A position is far only beyond this: the parts of one site lie closer, while a receiver whose base, datum or zone is
// of another place puts its positions tens to thousands of kilometres off.
constexpr double kLeastFarMetres = 10000;
// A calibration holds for the area its points span; a position this many times that extent beyond them is far.
constexpr double kCalibrationExtentsBeyond = 10;

struct GridPlace {
  double north = 0;
  double east = 0;
};

double DistanceBetween(const GridPlace& a, const GridPlace& b) {
  return std::hypot(a.north - b.north, a.east - b.east);
}

double NearestOf(const std::vector<GridPlace>& places, const GridPlace& from) {
  double nearest = std::numeric_limits<double>::infinity();
  for (const GridPlace& place : places) nearest = std::min(nearest, DistanceBetween(place, from));
  return nearest;
}

/// The widest distance between two of the places.
double ExtentOf(const std::vector<GridPlace>& places) {
  double widest = 0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    for (std::size_t j = i + 1; j < places.size(); ++j)
      widest = std::max(widest, DistanceBetween(places[i], places[j]));
  }
  return widest;
}

/// The grid places of the calibration's horizontal points, while a calibration is in force.
std::vector<GridPlace> CalibrationPlaces(CCorvaneDoc& document) {
  std::vector<GridPlace> places;
  if (!document.GetCurrentSetup().GetProjectionEngine().HasHorizontalAdjustment()) return places;
  CHvnLocalizer calibration;
  JobCalibrationPairs(document).FillCalibrationPairs(calibration);
  for (const CCalibrationPoint& pair : calibration.GetPairs()) {
    if (pair.useHorizontal && IsSet(pair.northing) && IsSet(pair.easting))
      places.push_back({pair.northing, pair.easting});
  }
  return places;
}

}  // namespace

std::optional<double> FindFarFromCalibration(CCorvaneDoc& document, const CPointRecord& point) {
  if (!point.HasHorizontal()) return std::nullopt;
  const std::vector<GridPlace> calibration = CalibrationPlaces(document);
  if (calibration.empty()) return std::nullopt;
  const double bound = std::max(kLeastFarMetres, kCalibrationExtentsBeyond * ExtentOf(calibration));
  const double distance = NearestOf(calibration, {point.GetNorthing(), point.GetEasting()});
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
