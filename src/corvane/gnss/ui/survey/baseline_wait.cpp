/*
 * Polls the active receiver until a record carries both a valid base position and a valid
 * baseline. One template waits for position and status records alike, and the two public functions
 * only supply the matching read. The caller's record is overwritten only on success, so a cancel
 * leaves it as it was.
 */
#include "corvane/gnss/ui/survey/baseline_wait.h"

#include "corvane/format/time_format.h"
#include "corvane/gnss/survey/gps_receiver_reads.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/cancel_dialog.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;

constexpr TextId kWaitTitle{2560};
constexpr TextId kNoBaseline{4864};
constexpr TextId kElapsed{3357};
constexpr auto kReadEvery = 200ms;

template <class Output>
bool HasBaseline(const Output& output) {
  return output.HasValidBasePosition() && output.m_baseline.IsBaselineValid();
}

template <class Output, class Read>
bool WaitForBaseline(Output& output, Read read) {
  if (HasBaseline(output) || output.m_solutionType == SolutionType::CorrectionService) return true;
  const Stopwatch waited;
  CCancelDialog dialog;
  dialog.Create(LoadResourceString(kWaitTitle), FormatResourceStringValue(kNoBaseline, QString()), false);
  Output latest;
  while (true) {
    if (HasBaseline(latest)) {
      dialog.Close();
      output = latest;
      return true;
    }
    Clock::Sleep(kReadEvery);
    // The cast cuts off fractions, so 1800 ms of waiting counts as 1 second.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(waited.Elapsed()).count();
    dialog.SetStatusText(FormatResourceStringValue(
        kNoBaseline, Format("\n%s: %s", LoadResourceString(kElapsed), FormatDuration(static_cast<double>(seconds)))));
    // The read's result is dropped because the next pass tests the record itself.
    std::ignore = read(rtkGetInstrument({}), latest);
    // Asked before the new record is tested, so a cancel wins over a baseline read in the same
    // pass.
    if (dialog.PumpAndCheckClosed()) {
      dialog.Close();
      return false;
    }
  }
}

}  // namespace

bool RecomputeBaseline(CRtkPositionOutputData& position) {
  return WaitForBaseline(position, ReadGpsPosition);
}

bool RecomputeBaselineStatus(CRtkStatusOutputData& status) {
  return WaitForBaseline(status, ReadReceiverStatus);
}

}  // namespace corvane
