#include <benchmark/benchmark.h>

#include <deque>

#include "corvane/jobdata/polylines/poly_record.h"
#include "corvane/jobdata/temporary_point_record.h"

namespace corvane {
namespace {

constexpr int kVerticesPerLine = 5;

std::deque<CTemporaryPointRecord> MakePoints(std::int64_t count) {
  std::deque<CTemporaryPointRecord> points(count);
  double east = 0.0;
  for (CTemporaryPointRecord& point : points) point.SetLocation({east++, 0.0, 0.0});
  return points;
}

/// Should grow in proportion to the number of vertices.
void AppendVertices(benchmark::State& state) {
  auto points = MakePoints(state.range());
  for ([[maybe_unused]] auto run : state) {
    CPolyRecord line;
    for (CPointRecord& point : points) line.AppendPoint(point);
    benchmark::DoNotOptimize(line.GetEndStation());
  }
  state.SetComplexityN(state.range());
}
BENCHMARK(AppendVertices)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

/// Should grow with the number of points, not with points times polylines.
void MoveEveryPoint(benchmark::State& state) {
  auto points = MakePoints(state.range());
  std::deque<CPolyRecord> lines;
  for (CPointRecord& point : points) {
    if (lines.empty() || lines.back().GetPointCount() == kVerticesPerLine) lines.emplace_back();
    lines.back().AppendPoint(point);
  }
  for ([[maybe_unused]] auto run : state) {
    for (CTemporaryPointRecord& point : points) point.SetLocation(point.GetGridLocation().AddScaledVector(1, 0, 1));
  }
  state.SetComplexityN(state.range());
}
BENCHMARK(MoveEveryPoint)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

/// Should grow in proportion to the number of vertices: lines thrown away and drawn again over the same points, as a
/// rebuild of the linework does, which leaves and finds the points in the index of their users.
void DrawLinesAgain(benchmark::State& state) {
  constexpr int kVerticesPerLongLine = 200;
  auto points = MakePoints(state.range());
  const CPolyRecord keepsPointUsers;
  for ([[maybe_unused]] auto run : state) {
    std::deque<CPolyRecord> lines;
    for (CPointRecord& point : points) {
      if (lines.empty() || lines.back().GetPointCount() == kVerticesPerLongLine) lines.emplace_back();
      lines.back().AppendPoint(point);
    }
    benchmark::DoNotOptimize(lines.back().GetEndStation());
  }
  state.SetComplexityN(state.range());
}
BENCHMARK(DrawLinesAgain)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
}  // namespace corvane
