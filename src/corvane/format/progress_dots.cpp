/*
 * Both functions reduce a step count to its remainder by four, which is the number of dots.
 */
#include "corvane/format/progress_dots.h"

namespace corvane {
namespace {

constexpr int kMostDots = 3;

QString DotsFor(long long step) {
  const long long dots = step % (kMostDots + 1);
  return dots > 0 ? QString(static_cast<int>(dots), '.') : QString();
}

}  // namespace

QString GetProgressDots(int& counter) {
  return DotsFor(counter++);
}

QString GetProgressDotsForTime(platform::Clock::time_point start) {
  using std::chrono::duration_cast;
  using std::chrono::seconds;
  // Both times are cut to whole seconds before subtracting, so 10.9 to 11.0 already counts as one
  // step.
  const auto now = duration_cast<seconds>(platform::Clock::now().time_since_epoch());
  return DotsFor((now - duration_cast<seconds>(start.time_since_epoch())).count());
}

}  // namespace corvane
