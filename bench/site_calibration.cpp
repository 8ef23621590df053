// Blunder detection before a calibration is accepted solves a calibration, with its own transformer, for every pair of
// pairs and every three pairs: 105 and 455 of them for 15 pairs. It should take about a second, and the transformers
// should share the geoid grid instead of each holding the file open. Converting a day's points should be quick too.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "corvane/coordsys/calibration/calibration_blunder_detector.h"
#include "corvane/coordsys/projection_transformer.h"
#include "support/program/coordinate_systems.h"

namespace {

using namespace corvane;
using components::CoordinateKind;
using geodesy::ToRadians;

constexpr double kEarthRadius = 6371000;
constexpr double kCentreLatitude = ToRadians(50);
constexpr double kCentreLongitude = ToRadians(10);
constexpr int kPairs = 15;
constexpr int kPoints = 100'000;

/// UTM zone 32 on a seven-parameter datum with a site's similarity and plane, and the world geoid.
CMorwickProjectionRecord Site() {
  CMorwickProjectionRecord record = test::RecordsOf(test::WithSite(test::Utm32OnBessel()));
  if (Failed(record.SetGeoid("EGM96 (Global)", "WW15MGH.GGF"))) qFatal("Cannot give the site its geoid");
  return record;
}

void SetUp(CProjectionTransformer& transformer, const CMorwickProjectionRecord& record) {
  if (Failed(transformer.Initialize(record.GetZoneRecord()))) qFatal("Cannot set up the transformer");
}

Coordinates PlaceOnCircle(int index, int count, double radius, double height) {
  const double angle = 2 * M_PI * index / count;
  return {kCentreLatitude + radius * std::cos(angle) / kEarthRadius,
          kCentreLongitude + radius * std::sin(angle) / (kEarthRadius * std::cos(kCentreLatitude)), height};
}

/// Pairs on a circle of 3 km, measured at heights up to 1,500 m, whose grid values the site gives them; one is 10 cm
/// off.
CHvnLocalizer Calibration() {
  const CMorwickProjectionRecord site = Site();
  CProjectionTransformer transformer;
  SetUp(transformer, site);
  CHvnLocalizer calibration;
  for (int index = 0; index < kPairs; ++index) {
    const Coordinates wgs84 = PlaceOnCircle(index, kPairs, 3000, 100 + 100 * index);
    const auto grid = transformer.Convert(CoordinateKind::Wgs84, wgs84, CoordinateKind::Grid);
    if (!grid) qFatal("Cannot place a pair");
    const double moved = index == 3 ? 0.10 : 0;
    calibration.AddPair({QString("P%1").arg(index + 1), wgs84.first, wgs84.second, wgs84.third, grid->first + moved,
                         grid->second, grid->third, true, true});
  }
  CMorwickProjectionRecord bare = site.GetZoneRecord();
  if (Failed(bare.ClearHorizontalAdjustment()) || Failed(bare.ClearVerticalAdjustment()) ||
      Failed(calibration.LoadFromRecord(bare))) {
    qFatal("Cannot load the calibration");
  }
  return calibration;
}

std::ptrdiff_t CountOpenFiles() {
  const std::filesystem::directory_iterator entries("/proc/self/fd");
  return std::distance(begin(entries), end(entries));
}

void BlunderDetection(benchmark::State& state) {
  const CHvnLocalizer calibration = Calibration();
  std::ptrdiff_t filesOpened = 0;
  int trials = 0;
  for ([[maybe_unused]] auto iteration : state) {
    CHvnLocalizerBlunderDetector detector(2, 3);
    const std::ptrdiff_t before = CountOpenFiles();
    if (!detector.Prepare(calibration)) qFatal("Cannot prepare the detection");
    BlunderResult horizontal = BlunderResult::TooFewPairs;
    BlunderResult vertical = BlunderResult::TooFewPairs;
    if (!detector.Detect(horizontal, vertical)) qFatal("Cannot detect");
    filesOpened = CountOpenFiles() - before;
    trials = detector.CountHorizontalTrials() + detector.CountVerticalTrials();
    benchmark::DoNotOptimize(horizontal);
  }
  state.counters["calibrations"] = trials;
  state.counters["files_held_open"] = static_cast<double>(filesOpened);
}
BENCHMARK(BlunderDetection)->Unit(benchmark::kMillisecond);

void ConvertPoints(benchmark::State& state) {
  CProjectionTransformer transformer;
  SetUp(transformer, Site());
  std::vector<Coordinates> places;
  places.reserve(kPoints);
  for (int index = 0; index < kPoints; ++index) places.push_back(PlaceOnCircle(index, kPoints, index % 5000, 400));
  for ([[maybe_unused]] auto iteration : state) {
    for (const Coordinates& place : places) {
      benchmark::DoNotOptimize(transformer.Convert(CoordinateKind::Wgs84, place, CoordinateKind::Grid));
    }
  }
  state.counters["points"] = kPoints;
}
BENCHMARK(ConvertPoints)->Unit(benchmark::kMillisecond);

}  // namespace
