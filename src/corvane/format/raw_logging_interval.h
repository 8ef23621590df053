#pragma once

#include <vector>

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

/// How often a receiver logs raw observations for post-processing: 0 not at all, a positive value every so many
/// seconds, a negative value -n n times a second. The program keeps one interval for the run, which the quick-start
/// survey sets for its rover and its base.
class RawLoggingInterval {
 public:
  static constexpr int kNoLogging = 0;

  /// Every interval a receiver screen may offer, in the order offered.
  [[nodiscard]] static const std::vector<int>& All();
  /// Those the active receiver supports, without logging first.
  [[nodiscard]] static std::vector<int> SupportedByActiveReceiver();
  [[nodiscard]] static QString Describe(int interval);

  /// The interval of this run.
  [[nodiscard]] static int Get();
  static void Set(int interval);
  [[nodiscard]] static bool IsLogging() { return Get() != kNoLogging; }
};

}  // namespace corvane
