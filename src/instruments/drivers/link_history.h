#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>

#include <QString>

#include "platform/system/clock.h"

namespace instruments {

/// Whether the last ten exchanges with an instrument were answered, for the link quality that a robotic screen shows.
class LinkHistory {
 public:
  void Record(bool answered);
  void Reset() { *this = {}; }
  /// Empty until ten exchanges have been recorded.
  [[nodiscard]] QString StatusText() const;
  /// How many of the ten are recorded, and how many of those were answered.
  [[nodiscard]] int Known() const;
  [[nodiscard]] int Answered() const;

 private:
  static constexpr int kUnknown = -1;
  std::array<int, 10> m_entries{kUnknown, kUnknown, kUnknown, kUnknown, kUnknown,
                                kUnknown, kUnknown, kUnknown, kUnknown, kUnknown};
  std::size_t m_next = 0;
};

class CInstrument;

/// Raises the lost-link error once an instrument has kept silent for eight seconds, and clears it when data comes.
class SilenceWatch {
 public:
  void NoteData(CInstrument& instrument);
  /// `logLine` goes to the communication log when the error is raised.
  void NoteSilence(CInstrument& instrument, const QString& logLine);
  [[nodiscard]] bool IsSilent() const { return m_silent; }
  /// The link watched is gone: the next silence starts afresh.
  void Reset() { *this = {}; }

 private:
  bool m_silent = false;
  platform::Clock::time_point m_start{};
};

/// Asks until the instrument has answered three times in a row, 500 ms apart, and records each answer; the success
/// sound then marks a link that has come back. False when cancelled first, or once the port has closed under it.
bool AwaitThreeAnswers(const CInstrument& instrument, const std::function<bool()>& ask,
                       const std::function<void(bool)>& record, std::chrono::milliseconds pauseAfterSilence);

}  // namespace instruments
