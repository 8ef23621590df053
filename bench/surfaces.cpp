#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "corvane/surfaces/delaunay_triangulation.h"
#include "corvane/surfaces/dtm_triangle.h"
#include "corvane/surfaces/surface_overlay_volumes.h"

namespace corvane {
namespace {

/// The triangles of a surface over a square grid, two a cell, each sharing its corners with its neighbours: what the
/// three-dimensional view and the volume page load into a network.
std::vector<DTM_TRIANGLE> GridTriangles(int cells) {
  std::vector<DTM_TRIANGLE> triangles;
  const auto corner = [](int e, int n) { return DtmVertex{n * 5.0, e * 5.0, 100 + e * 0.1}; };
  for (int row = 0; row < cells; ++row) {
    for (int column = 0; column < cells; ++column) {
      triangles.push_back({{corner(column, row), corner(column + 1, row), corner(column + 1, row + 1)}});
      triangles.push_back({{corner(column, row), corner(column + 1, row + 1), corner(column, row + 1)}});
    }
  }
  return triangles;
}

double SecondsToLoad(const std::vector<DTM_TRIANGLE>& triangles, bool together) {
  const auto start = std::chrono::steady_clock::now();
  CDelaunayClass network;
  network.SetOrientation(true);
  if (together) {
    benchmark::DoNotOptimize(network.AddTriangles(triangles));
  } else {
    for (const DTM_TRIANGLE& triangle : triangles) benchmark::DoNotOptimize(network.AddTriangle(triangle));
  }
  benchmark::DoNotOptimize(network.GetVertexCount());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A surface of 20,000 triangles, loaded with the corners looked up through a grid and, in the same run, one triangle
// at a time with every vertex searched; `ratio` is how many times quicker the grid is.
void BM_LoadSurfaceNetwork(benchmark::State& state) {
  const std::vector<DTM_TRIANGLE> triangles = GridTriangles(100);
  double together = 0;
  double oneByOne = 0;
  for (auto _ : state) {
    together += SecondsToLoad(triangles, true);
    oneByOne += SecondsToLoad(triangles, false);
  }
  state.counters["ratio"] = together > 0 ? oneByOne / together : 0;
  state.counters["triangles"] = static_cast<double>(triangles.size());
}
BENCHMARK(BM_LoadSurfaceNetwork)->Unit(benchmark::kMillisecond)->Iterations(1);

/// Long faces about one corner, every one's box over all the others': the search for faces over one another must not
/// compare each with each.
std::vector<DTM_TRIANGLE> FanTriangles(int count) {
  std::vector<DTM_TRIANGLE> triangles;
  const auto edge = [count](int k) { return DtmVertex{1000.0, 1000.0 * k / count, 10.0}; };
  for (int k = 0; k < count; ++k) triangles.push_back({{DtmVertex{0, 0, 10}, edge(k), edge(k + 1)}});
  return triangles;
}

// The search for faces that lie over one another, as an import runs it, over a grid of 80,000 triangles and a fan of
// 20,000.
void BM_FindOverlappingTriangles(benchmark::State& state) {
  const std::vector<DTM_TRIANGLE> triangles = state.range(0) == 0 ? GridTriangles(200) : FanTriangles(20'000);
  for (auto _ : state) benchmark::DoNotOptimize(FindOverlappingTriangles(triangles));
  state.counters["triangles"] = static_cast<double>(triangles.size());
}
BENCHMARK(BM_FindOverlappingTriangles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

/// A road measured line after line, as a surveyor walks it: 30 lines 0.5 m apart, 1,000 points 1 m apart on each,
/// a few millimetres off their lines; or the same points in a random order.
std::vector<CTriVertex> SurveyedRoad(bool shuffled) {
  std::mt19937 random(30'000);
  std::uniform_real_distribution<double> noise(-0.002, 0.002);
  std::vector<CTriVertex> points;
  for (int line = 0; line < 30; ++line) {
    for (int along = 0; along < 1'000; ++along) {
      points.push_back({along + noise(random), line * 0.5 + noise(random), 100 + along * 0.01});
    }
  }
  if (shuffled) std::ranges::shuffle(points, random);
  return points;
}

// 30,000 points added to a network one at a time, as a surface grows while the survey goes on, line after line or in
// a random order, and the network settled after.
void BM_AddPointsOneAtATime(benchmark::State& state) {
  const std::vector<CTriVertex> points = SurveyedRoad(state.range(0) != 0);
  int kept = 0;
  for (auto _ : state) {
    CDelaunayClass network;
    network.SetOrientation(true);
    for (const CTriVertex& point : points) benchmark::DoNotOptimize(network.AddPoint(point.x, point.y, point.z));
    benchmark::DoNotOptimize(network.Optimize());
    kept = network.GetVertexCount();
  }
  state.counters["points"] = static_cast<double>(points.size());
  state.counters["kept"] = kept;
}
BENCHMARK(BM_AddPointsOneAtATime)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace corvane
