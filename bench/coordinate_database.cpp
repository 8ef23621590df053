// The shipped database of some 4,400 zones. It is opened at every start, and each of these should take well under a
// second.
#include <benchmark/benchmark.h>

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "platform/files/home.h"

namespace {

using namespace corvane;

CCoordinateSystemSelect& LoadShipped() {
  auto& database = CCoordinateSystemSelect::Instance();
  database.SetDatabaseFile(HomePath("Complete.zcf"));
  if (Failed(database.LoadDatabase(CCoordinateSystemSelect::Messages::Quiet))) qFatal("Cannot load the database");
  return database;
}

void LoadDatabase(benchmark::State& state) {
  for ([[maybe_unused]] auto iteration : state) LoadShipped();
}
BENCHMARK(LoadDatabase)->Unit(benchmark::kMillisecond);

void SaveDatabase(benchmark::State& state) {
  auto& database = LoadShipped();
  for ([[maybe_unused]] auto iteration : state) benchmark::DoNotOptimize(database.SaveDatabase());
}
BENCHMARK(SaveDatabase)->Unit(benchmark::kMillisecond);

void ListZoneGroups(benchmark::State& state) {
  auto& database = LoadShipped();
  for ([[maybe_unused]] auto iteration : state) benchmark::DoNotOptimize(database.ListZoneGroups());
}
BENCHMARK(ListZoneGroups)->Unit(benchmark::kMillisecond);

/// The worst case: the commonest kind of zone, and no match.
void FindMatchingZone(benchmark::State& state) {
  auto& database = LoadShipped();
  CMorwickProjectionRecord zone;
  if (Failed(zone.CreateZone("Keyed in", {.kind = ZoneType::TransverseMercator}, {}))) qFatal("Cannot make the zone");
  for ([[maybe_unused]] auto iteration : state) benchmark::DoNotOptimize(database.FindMatchingZone(zone.GetRecord()));
}
BENCHMARK(FindMatchingZone)->Unit(benchmark::kMillisecond);

}  // namespace
