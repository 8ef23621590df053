#include <benchmark/benchmark.h>

#include <chrono>

#include <QGuiApplication>
#include <QPainter>

#include "corvane/jobdata/spatial/mapping_database.h"
#include "corvane/map/scene_builder.h"
#include "corvane/map/scene_painter.h"
#include "support/program/memory_job.h"
#include "targets.h"

namespace corvane {
namespace {

constexpr int kPoints = 100'000;
constexpr QSize kMapSize{900, 700};
constexpr int kCrossArm = 2;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

/// A job of points on a jittered grid that fills the view, named as a surveyor names them.
MemoryJob& JobOfPoints() {
  static MemoryJob job;
  if (job.GetPointDatabase().GetCount() == 0) {
    for (int number = 1; number <= kPoints; ++number) {
      const double east = (number % 400) * 2.0 + (number % 7) * 0.1;
      const double north = (number / 400) * 2.0 + (number % 5) * 0.1;
      job.AddPoint(QString::number(number), {east, north, 100.0 + number % 13}, number % 3 ? "fence" : "");
    }
    job.GetMappingDatabase().Build();
  }
  return job;
}

/// Returns the seconds that the copy of the job took, which is all that the user-interface thread spends.
double RedrawMap(MemoryJob& job, QImage& image) {
  CViewTransform view;
  view.SetView({0, 0, kMapSize.width(), kMapSize.height()}, {0, 800, 500, 0});
  MapScene scene;
  scene.smartLabels = true;
  scene.mapRect = QRect(QPoint(), kMapSize);
  const auto start = Clock::now();
  scene.records = SceneBuilder(view, scene.mapRect, MapDisplayOptions{}, {}).BuildRecords(job, {});
  const double copySeconds = SecondsSince(start);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  ScenePainter(painter, scene).Paint(scene.records, {});
  return copySeconds;
}

void DrawCrosses(QImage& image) {
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setPen(Qt::black);
  for (int number = 1; number <= kPoints; ++number) {
    const QPoint at((number % 400) * 2 + 50, (number / 400) * 2 + 50);
    painter.drawLine(at - QPoint(kCrossArm, 0), at + QPoint(kCrossArm, 0));
    painter.drawLine(at - QPoint(0, kCrossArm), at + QPoint(0, kCrossArm));
  }
}

/// A full redraw of 100,000 points, from the job to the finished layer, against a bare loop that draws as many
/// crosses, held to a ratio of `kTargetRatio`. Of the redraw, only the copy of what lies in view runs on the
/// user-interface thread, which answers again once it is made; `ui_ms` is that share.
void MapVsPainter(benchmark::State& state) {
  constexpr double kTargetRatio = 1.3;
  static int argc = 0;
  if (!QCoreApplication::instance()) new QGuiApplication(argc, nullptr);
  MemoryJob& job = JobOfPoints();
  QImage image(kMapSize, QImage::Format_ARGB32_Premultiplied);
  double mapSeconds = 0;
  double painterSeconds = 0;
  double copySeconds = 0;
  for ([[maybe_unused]] auto run : state) {
    auto start = Clock::now();
    copySeconds += RedrawMap(job, image);
    mapSeconds += SecondsSince(start);
    start = Clock::now();
    DrawCrosses(image);
    painterSeconds += SecondsSince(start);
  }
  HoldAtMost(state, "ratio", mapSeconds / painterSeconds, kTargetRatio);
  state.counters["map_ms"] = 1000 * mapSeconds / static_cast<double>(state.iterations());
  state.counters["painter_ms"] = 1000 * painterSeconds / static_cast<double>(state.iterations());
  state.counters["ui_ms"] = 1000 * copySeconds / static_cast<double>(state.iterations());
}
BENCHMARK(MapVsPainter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
