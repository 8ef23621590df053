/*
 * Offers one fixed table of intervals, narrows it to what the active receiver supports, and puts
 * an interval into words.
 */
#include "corvane/format/raw_logging_interval.h"

#include "framework/text/resource_strings.h"
#include "rtk/rtk.h"

namespace corvane {
namespace {

constexpr TextId kEverySeconds{3162};
constexpr TextId kTimesASecond{2705};
constexpr TextId kNoLoggingText{1813};

// Shared by the whole program and kept in memory alone; Set stores its value without checking it
// against All().
int g_interval = RawLoggingInterval::kNoLogging;

}  // namespace

const std::vector<int>& RawLoggingInterval::All() {
  static const std::vector<int> intervals{0, 1, 2, 5, 10, 15, 20, 30, 60, -2, -5, -10, -20, -50};
  return intervals;
}

std::vector<int> RawLoggingInterval::SupportedByActiveReceiver() {
  const ReceiverHandle receiver = rtkGetInstrument({});
  std::vector<int> supported;
  for (const int interval : All()) {
    // No logging passes before the receiver is asked, so the list holds 0 even without a receiver.
    if (interval == kNoLogging || (receiver && rtkPPIntervalSupported(receiver, interval)))
      supported.push_back(interval);
  }
  return supported;
}

QString RawLoggingInterval::Describe(int interval) {
  if (interval == kNoLogging) return LoadResourceString(kNoLoggingText);
  // The sign picks the wording: 5 is every 5 seconds, -5 is 5 times a second.
  return interval > 0 ? FormatResourceStringValue(kEverySeconds, interval)
                      : FormatResourceStringValue(kTimesASecond, -interval);
}

int RawLoggingInterval::Get() {
  return g_interval;
}

void RawLoggingInterval::Set(int interval) {
  g_interval = interval;
}

}  // namespace corvane
