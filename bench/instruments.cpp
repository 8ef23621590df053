// How soon a worker starts a request, what it costs while idle, and whether a long log is slower than a short one.

#include "instruments/instruments.h"

#include <benchmark/benchmark.h>

#include <thread>

#include "instruments/instrument.h"
#include "instruments/logs.h"
#include "instruments/worker.h"
#include "platform/files/file.h"
#include "platform/files/home.h"

namespace instruments {
namespace {

/// The manual instrument answers at once, which leaves only the worker's own time.
struct ActiveManual {
  ActiveManual() : handle(iInitializeDLL() ? iSetActiveInstrument(iGetDefaultInstrumentName(), false) : nullptr) {}
  ~ActiveManual() { iShutdownInstDll(); }

  InstrumentHandle handle;
};

void RequestRoundTrip(benchmark::State& state) {
  const ActiveManual manual;
  for ([[maybe_unused]] auto round : state) {
    iRadioWait(manual.handle);
    while (manual.handle->Worker().IsAsyncBusy()) std::this_thread::yield();
  }
}
BENCHMARK(RequestRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

void IdleSecond(benchmark::State& state) {
  const ActiveManual manual;
  for ([[maybe_unused]] auto round : state) std::this_thread::sleep_for(std::chrono::seconds(1));
}
BENCHMARK(IdleSecond)->MeasureProcessCPUTime()->Iterations(2)->Unit(benchmark::kMillisecond);

double SecondsToLog(int lines) {
  const auto start = std::chrono::steady_clock::now();
  for (int line = 0; line < lines; ++line) LogCommTraffic(true, "$0123456789,0123456789*00\r\n", LogKind::In);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// `ratio` is the time of a thousand lines at the end of a long log over that of the first thousand.
void LogGrowth(benchmark::State& state) {
  for ([[maybe_unused]] auto round : state) {
    const double whenShort = SecondsToLog(1000);
    SecondsToLog(100'000);
    state.counters["ratio"] = SecondsToLog(1000) / whenShort;
    CloseCommLog();
    if (!RemoveFile(HomePath("Logs/HVN-log.txt"))) state.SkipWithError("the log was not written");
  }
}
BENCHMARK(LogGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace instruments
