/*
 * Times the building of a search tree, small queries on it, and the drawing of polylines into an
 * image. The index and the query share `ScatteredRects` and `IndexOf`, while the drawing makes its
 * own random walks. Inputs are made before the timed loops from fixed seeds, so runs can be
 * compared.
 */
#include <benchmark/benchmark.h>

#include <random>

#include <QImage>
#include <QPainter>

#include "geometry/elements/shapes.h"
#include "geometry/search_tree.h"
#include "geometry/view_transformer.h"

namespace geometry {
namespace {

constexpr double kSiteSize = 10'000.0;
constexpr double kElementSize = 20.0;
constexpr double kPickSize = 5.0;
constexpr int kVerticesPerLine = 6;
constexpr CRect kDevice{0, 0, 1000, 1000};

/// Small rectangles spread over a site, as a base map's elements are.
std::vector<CRect2D> ScatteredRects(std::int64_t count) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> place(0, kSiteSize);
  std::uniform_real_distribution<double> size(0, kElementSize);
  std::vector<CRect2D> rects;
  rects.reserve(count);
  for (std::int64_t i = 0; i < count; ++i) {
    const double x = place(random);
    const double y = place(random);
    // The edges go in as low x, high x, low y, high y.
    rects.emplace_back(x, x + size(random), y, y + size(random));
  }
  return rects;
}

CSearchTree IndexOf(const std::vector<CRect2D>& rects) {
  // A rectangle may begin at the site's far edge and reach 20 further, so the tree spans 10,020
  // each way to hold them all.
  CSearchTree tree({0, kSiteSize + kElementSize, 0, kSiteSize + kElementSize});
  // Ids are one more than the index, so the first rectangle has id 1.
  for (ElementId id = 0; id < rects.size(); ++id) tree.AddElement(id + 1, rects[id]);
  return tree;
}

/// 200,000 elements should be indexed in about a second, and grow linearly.
void IndexElements(benchmark::State& state) {
  const std::vector<CRect2D> rects = ScatteredRects(state.range());
  for ([[maybe_unused]] auto run : state) benchmark::DoNotOptimize(IndexOf(rects).GetCount());
  state.SetComplexityN(state.range());
}
BENCHMARK(IndexElements)->Arg(50'000)->Arg(200'000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

/// A pick among 200,000 elements should stay under a millisecond.
void PickQuery(benchmark::State& state) {
  const std::vector<CRect2D> rects = ScatteredRects(200'000);
  CSearchTree tree = IndexOf(rects);
  std::mt19937 random(11);
  std::uniform_real_distribution<double> place(0, kSiteSize);
  std::vector<ElementId> ids;
  for ([[maybe_unused]] auto run : state) {
    const double x = place(random);
    const double y = place(random);
    // Each query starts with an empty list, but `clear` keeps the capacity, so memory is not
    // allocated anew for every pick. A pick meets 0.45 elements on average (15 x 15 / 10,000² x
    // 200,000), so many find none.
    ids.clear();
    benchmark::DoNotOptimize(tree.Find({x, x + kPickSize, y, y + kPickSize}, ids));
  }
}
BENCHMARK(PickQuery)->Unit(benchmark::kMicrosecond);

/// 100,000 polylines should be drawn in about a second.
void DrawPolylines(benchmark::State& state) {
  std::vector<CCADPolyline> lines(state.range());
  std::mt19937 random(13);
  std::uniform_real_distribution<double> place(0, kSiteSize);
  std::uniform_real_distribution<double> step(-kElementSize, kElementSize);
  for (CCADPolyline& line : lines) {
    CPoint3D at(place(random), place(random));
    // Each step moves up to 20 either way on both axes, so a line's five segments may carry it up
    // to 100 outside the site.
    for (int i = 0; i < kVerticesPerLine; ++i, at = CPoint3D(at.x() + step(random), at.y() + step(random))) {
      line.AddPoint(at);
    }
  }
  // The site's 10,000 units fall on 1,000 pixels, so a segment spans at most about 2 pixels along
  // each axis.
  const CGeomTransformer view(kDevice, {0, kSiteSize, 0, kSiteSize}, true, true);
  QImage image(kDevice.Width(), kDevice.Height(), QImage::Format_RGB32);
  for ([[maybe_unused]] auto run : state) {
    image.fill(Qt::white);
    // The painter goes at the end of each iteration, before the image is filled again.
    QPainter painter(&image);
    for (const CCADPolyline& line : lines) line.Draw(view, painter, false);
  }
}
BENCHMARK(DrawPolylines)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace geometry
