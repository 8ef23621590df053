/*
 * Times the opening and painting of the program settings dialog in three operating modes. The mode
 * goes into the shared settings before the job and the dialog are built, and each iteration makes
 * a new dialog and destroys it.
 */
#include "corvane/settings/settings.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include "corvane/document/job_document.h"
#include "corvane/settings/globals.h"
#include "corvane/settings/ui/program_settings.h"

namespace corvane {
namespace {

void StartApplication() {
  // Static because `QApplication` keeps a reference to the count, which must live as long as it
  // does.
  static int argumentCount = 0;
  if (!QApplication::instance()) new QApplication(argumentCount, nullptr);
}

/// Opening the program settings with every page of the operating mode, each page built and loaded, and painting them.
void OpenWholeSettings(benchmark::State& state) {
  StartApplication();
  GetSettings().m_general.operatingMode = static_cast<OperatingMode>(state.range());
  CCorvaneDoc job(GetGlobals(), GetSettings());
  for ([[maybe_unused]] auto run : state) {
    CProgramSettings dialog({job, GetSettings()}, settings_pages::kWholeSet);
    dialog.CreateModeless(DialogId{158});
    // Handles pending events before the grab, so their work counts in the time.
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(dialog.Widget().grab());
    state.counters["pages"] = dialog.GetTabs().GetItemCount();
  }
}
BENCHMARK(OpenWholeSettings)
    ->Arg(static_cast<int>(OperatingMode::Conventional))
    ->Arg(static_cast<int>(OperatingMode::Gnss))
    ->Arg(static_cast<int>(OperatingMode::Levelling))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
