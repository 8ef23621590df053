#include <benchmark/benchmark.h>

#include <chrono>

#include <QApplication>

#include "framework/ui/cancel_dialog.h"
#include "framework/ui/controls/list_ctrl.h"
#include "platform/resources.h"
#include "targets.h"

namespace {

using namespace framework;

void StartApplication() {
  static int argc = 0;
  if (!QCoreApplication::instance()) new QApplication(argc, nullptr);
}

/// What a long operation pays for asking whether it was cancelled.
void CancelCheck(benchmark::State& state) {
  StartApplication();
  CCancelDialog progress;
  progress.Create("Import", "Reading points");
  for (auto _ : state) benchmark::DoNotOptimize(progress.PumpAndCheckClosed());
}
BENCHMARK(CancelCheck);

/// How long after the surveyor's Cancel a loop that only asks `PumpAndCheckClosed` notices it, on average held to
/// `kTargetMs`.
void CancelSeen(benchmark::State& state) {
  constexpr double kTargetMs = 200;
  StartApplication();
  double seenSeconds = 0;
  for (auto _ : state) {
    CCancelDialog progress;
    progress.Create("Import", "Reading points");
    benchmark::DoNotOptimize(progress.PumpAndCheckClosed());
    const auto pressed = std::chrono::steady_clock::now();
    QMetaObject::invokeMethod(
        qApp, [&progress] { progress.SendCommand(kIdCancel); }, Qt::QueuedConnection);
    while (!progress.PumpAndCheckClosed()) {
    }
    const double seen = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
    state.SetIterationTime(seen);
    seenSeconds += seen;
  }
  HoldAtMost(state, "seen_ms", 1000 * seenSeconds / static_cast<double>(state.iterations()), kTargetMs);
}
BENCHMARK(CancelSeen)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

/// Opens a screen with a list of that many rows, scrolls to the last, paints and closes it.
void OpenList(benchmark::State& state) {
  StartApplication();
  const DialogId layout{90000};
  DefineResource(layout, R"(<dialog><list id="5"><heading text="Point"/><heading text="Northing"/></list></dialog>)");
  for (auto _ : state) {
    CDialogCEShared screen(layout);
    screen.CreateModeless(layout);
    auto& list = screen.Item<CEasyListCtrl>(ControlId{5});
    list.SetTextSource([](int row, int) { return QString::number(row); });
    list.SetItemCount(static_cast<int>(state.range(0)));
    list.SelectItem(list.GetItemCount() - 1);
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(screen.grab());
  }
}
BENCHMARK(OpenList)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
