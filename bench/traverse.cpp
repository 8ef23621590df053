#include "corvane/document/traverse.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "branding/branding_info.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_life_cycle.h"
#include "corvane/document/job_point_store.h"
#include "corvane/document/job_scopes.h"
#include "corvane/document/new_job_options.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/builders/new_trss_point.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_record.h"
#include "corvane/map/scene_builder.h"
#include "corvane/map/scene_painter.h"
#include "corvane/map/ui/map_button.h"
#include "corvane/map/ui/preview_map_ctrl.h"
#include "corvane/routines/traverse_detection.h"
#include "corvane/routines/ui/traverse_drawing.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/settings.h"
#include "corvane/setup/current_setup.h"
#include "framework/angles.h"
#include "targets.h"

namespace corvane {
namespace {

using Seconds = std::chrono::duration<double>;

constexpr double kLegMetres = 50;
constexpr double kSideshotMetres = 20;

/// A traverse that runs east from station to station, each station shot from the one before and sighting back to it,
/// with a ring of sideshots at every station.
class TraverseJob : public CCorvaneDoc {
 public:
  TraverseJob(benchmark::State& state, int stations, int sideshotsPerStation)
      : CCorvaneDoc(GetGlobals(), GetSettings()), m_state(state) {
    NewJobOptions options;
    options.jobPath = m_folder.filePath("Traverse." + branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension());
    Check(JobLifeCycle(*this).CreateNewJob(options));
    Check(JobPointStore(*this).StorePoint(CNewKeyinPoint(*this, "S0", {}, {5000, 5000, 100})));
    Check(JobPointStore(*this).StorePoint(CNewKeyinPoint(*this, "B", {}, {4950, 5000, 100})));
    const CSurveyFileDelayWriteHelper writes(*this);
    for (int station = 0; station < stations; ++station) {
      Occupy(station);
      for (int shot = 0; shot < sideshotsPerStation; ++shot) {
        Shoot(StationName(station) + "-" + QString::number(shot), kTwoPi * shot / sideshotsPerStation, kSideshotMetres);
      }
      // The next station lies due east, half a turn from the backsight to the west.
      Shoot(StationName(station + 1), kPi, kLegMetres);
    }
  }

  /// The traverse as the routine keeps it: every station, and the sideshots from it.
  void FillTraverse(CTraverse& traverse) {
    traverse.RemoveAllStations();
    for (CPointRecord* point : GetPointDatabase().Points()) {
      const QString name = point->GetName();
      if (name == "B") continue;
      if (!name.contains('-')) {
        traverse.AddStation(*point);
      } else {
        traverse.AddMeasuredPoint(*point);
      }
    }
  }

  /// The time of one detection on the clock.
  Seconds TimeDetection() {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(DetectTraverses(*this));
    return std::chrono::steady_clock::now() - start;
  }

 private:
  static QString StationName(int station) { return "S" + QString::number(station); }

  void Occupy(int station) {
    StationSetupParameterBlock setup;
    setup.m_occupiedPointName = StationName(station);
    setup.SetBacksightPointName(station == 0 ? QString("B") : StationName(station - 1));
    setup.m_instrumentCircle = 0;
    Check(GetCurrentSetup().ApplyStationSetup(setup));
  }

  void Shoot(const QString& name, double circle, double distance) {
    CNewTrssPoint shot(*this, name, {});
    shot.m_target = &m_target;
    shot.m_shot.m_horizontalAngle = circle;
    shot.m_shot.m_zenithAngle = kHalfPi;
    shot.m_shot.m_slopeDistance = distance;
    shot.m_noFeedbackSound = true;
    Check(JobPointStore(*this).StorePoint(shot) != nullptr);
  }

  void Check(bool isDone) {
    if (!isDone) m_state.SkipWithError("The job could not be written.");
  }

  benchmark::State& m_state;
  QTemporaryDir m_folder{QDir::current().filePath("traverse-XXXXXX")};
  CSmartTarget m_target{"Pole", TargetTypes::Prism};
};

void StartApplication() {
  static int argumentCount = 0;
  if (!QApplication::instance()) new QApplication(argumentCount, nullptr);
}

Seconds Median(std::vector<Seconds> times) {
  const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
  std::ranges::nth_element(times, middle);
  return *middle;
}

/// Detection of the traverses among 20,000 sideshots on 200 stations, against 2,000 on 20. Both jobs stay open and
/// are searched by turns, so that each search meets the processor's caches and the allocator as a search of the other
/// left them, and each job is judged by the median of its searches, as one search of the small job is short enough for
/// a busy machine, or the first call of each function, to upset the ratio. The ratio is held to `kTargetRatio`.
void DetectionGrowth(benchmark::State& state) {
  constexpr int kTurns = 51;
  constexpr double kTargetRatio = 11;
  StartApplication();
  for ([[maybe_unused]] auto run : state) {
    TraverseJob small(state, 20, 100);
    TraverseJob large(state, 200, 100);
    std::vector<Seconds> smallTimes;
    std::vector<Seconds> largeTimes;
    for (int turn = 0; turn < kTurns; ++turn) {
      smallTimes.push_back(small.TimeDetection());
      largeTimes.push_back(large.TimeDetection());
    }
    const Seconds smallMedian = Median(smallTimes);
    const Seconds largeMedian = Median(largeTimes);
    state.counters["small_s"] = smallMedian.count();
    state.counters["large_s"] = largeMedian.count();
    HoldAtMost(state, "ratio", largeMedian / smallMedian, kTargetRatio);
  }
}
BENCHMARK(DetectionGrowth)->Iterations(1)->Unit(benchmark::kSecond);

/// Storing a sideshot redraws the whole traverse on the routine's map: 5,000 points on it, against 500.
void TraverseRedraw(benchmark::State& state) {
  StartApplication();
  const auto timeRedraw = [&](int stations) {
    TraverseJob job(state, stations, 100);
    CTraverse traverse;
    job.FillTraverse(traverse);
    CPreviewMapCtrl map;
    const auto start = std::chrono::steady_clock::now();
    DrawTraverseOnMap(traverse, job.GetCurrentSetup(), map, true);
    return Seconds(std::chrono::steady_clock::now() - start);
  };
  for ([[maybe_unused]] auto run : state) {
    const Seconds small = timeRedraw(5);
    const Seconds large = timeRedraw(50);
    state.counters["large_s"] = large.count();
    state.counters["ratio"] = large / small;
  }
}
BENCHMARK(TraverseRedraw)->Iterations(1)->Unit(benchmark::kSecond);

/// Every 200 ms automatic collection redraws the station and all the points it has collected: 2,000 of them, against
/// 200. A tick puts them on the map, copies its preview into pixels as the map does for its render thread, and paints
/// that; `tick_ms` is one tick with 2,000 points, which must stay well inside the 200 ms between two.
void CollectionRedraw(benchmark::State& state) {
  StartApplication();
  TraverseJob job(state, 1, 0);
  const QRect mapRect(0, 0, 480, 300);
  CViewTransform view;
  view.SetView({0, 0, mapRect.width(), mapRect.height()}, {4990, 5030, 5110, 4970});
  const auto timeTick = [&](int points) {
    CPreviewMapCtrl map;
    std::vector<CLocation> collected;
    for (int point = 0; point < points; ++point) {
      const double along = 100.0 * point / points;
      collected.push_back({5000 + along, 5000 + 10 * std::sin(along), 100});
    }
    QImage image(mapRect.size(), QImage::Format_ARGB32_Premultiplied);
    const auto start = std::chrono::steady_clock::now();
    map.ClearPreviewAndRedraw(true);
    DrawStationSetupOnMap(map, true);
    for (const CLocation& location : collected) map.AddPreviewLocation(location, {});
    map.ZoomToPreviewExtents(false);
    MapScene scene;
    scene.mapRect = mapRect;
    scene.preview = SceneBuilder(view, mapRect, MapDisplayOptions{}, {}).BuildPreview(map.GetPreviewItems(), false);
    image.fill(Qt::white);
    QPainter painter(&image);
    ScenePainter(painter, scene).Paint(scene.preview, {});
    return Seconds(std::chrono::steady_clock::now() - start);
  };
  for ([[maybe_unused]] auto run : state) {
    const Seconds small = timeTick(200);
    const Seconds large = timeTick(2000);
    state.counters["tick_ms"] = 1000 * large.count();
    state.counters["ratio"] = large / small;
  }
}
BENCHMARK(CollectionRedraw)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
