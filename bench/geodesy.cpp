/*
 * Times a projection there and back beside PROJ, geoid heights along a track, and the loading of a
 * zone database. The first two walk the same kind of track through `SecondsFor`, which hands each
 * result to `DoNotOptimize` so that the work cannot be dropped as unused.
 */
#include <benchmark/benchmark.h>
#include <proj.h>

#include <chrono>

#include "components/database/database.h"
#include "geodesy/context.h"
#include "platform/files/home.h"
#include "targets.h"

namespace {

using namespace geodesy;

/// A drive to the north-east with a point every 10 m.
std::vector<tGeodeticPosition> Track(int points) {
  std::vector<tGeodeticPosition> track;
  // Angles are in radians. On a sphere of 6,371 km a step is about 9.6 m north and 3.3 m east, or
  // 10.1 m. After 100,000 points the longitude has gone from 6.9 to 10.9 degrees, still inside UTM
  // zone 32 (6 to 12).
  for (int index = 0; index < points; ++index) track.push_back({0.75 + index * 1.5e-6, 0.12 + index * 7e-7, 500});
  return track;
}

template <class Work>
double SecondsFor(const std::vector<tGeodeticPosition>& track, Work work) {
  const auto start = std::chrono::steady_clock::now();
  for (const tGeodeticPosition& position : track) benchmark::DoNotOptimize(work(position));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// To the grid and back in UTM zone 32. `ratio` is our time over PROJ's, held to `kTargetRatio`.
void ProjectionVsProj(benchmark::State& state) {
  constexpr double kTargetRatio = 0.5;
  const auto track = Track(100'000);
  const ProjectionParameters utm{ProjectionKind::TransverseMercator, {{0, ToRadians(9)}, {0, 500000}, 0.9996}};
  const auto ours = tCsibContext::Create({.projection = utm}, {});
  // `proj_destroy` is the deleter, so the PROJ object is freed on leaving the function.
  const std::shared_ptr<PJ> theirs(proj_create(nullptr, "+proj=utm +zone=32 +ellps=WGS84"), proj_destroy);

  double ourSeconds = 0;
  double theirSeconds = 0;
  for ([[maybe_unused]] auto iteration : state) {
    ourSeconds += SecondsFor(track, [&](const auto& at) { return ours->GridToGeodetic(*ours->GeodeticToGrid(at)); });
    theirSeconds += SecondsFor(track, [&](const auto& at) {
      // PROJ takes longitude before latitude here, in radians, so the track needs no conversion.
      const PJ_COORD grid = proj_trans(theirs.get(), PJ_FWD, proj_coord(at.longitude, at.latitude, 0, 0));
      return proj_trans(theirs.get(), PJ_INV, grid);
    });
  }
  // Both sums cover the same points and iterations, so their ratio needs no further scaling.
  HoldAtMost(state, "ratio", ourSeconds / theirSeconds, kTargetRatio);
}
BENCHMARK(ProjectionVsProj)->Unit(benchmark::kMillisecond);

void GeoidAlongATrackOf100000(benchmark::State& state) {
  const auto track = Track(100'000);
  const auto grid = tGridFile::OpenFile(platform::ShippedPath("geodata/WW15MGH.GGF").toStdString());
  if (!grid) return state.SkipWithError("the world geoid has not been built");
  for ([[maybe_unused]] auto iteration : state) {
    // The seconds returned are not needed, as the benchmark's own clock times the loop.
    SecondsFor(track, [&](const auto& at) { return (*grid)->Interpolate(at.latitude, at.longitude); });
  }
}
BENCHMARK(GeoidAlongATrackOf100000)->Unit(benchmark::kMillisecond);

void LoadZoneDatabase(benchmark::State& state) {
  const QString path = platform::ShippedPath("home/Complete.zcf");
  for ([[maybe_unused]] auto iteration : state) {
    std::shared_ptr<components::Database> database;
    if (Failed(components::WorkAreaDatabase().LoadFile(path, database))) return state.SkipWithError("cannot load it");
  }
}
BENCHMARK(LoadZoneDatabase)->Unit(benchmark::kMillisecond);

}  // namespace
