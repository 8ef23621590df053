#pragma once

#include <array>
#include <cstddef>

#include <QString>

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

}  // namespace instruments
