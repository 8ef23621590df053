#pragma once

#include <functional>

#include "corvane/stakeout/wizard/auto_advance_pattern.h"

namespace corvane {

/// How a move through a ring of section points went: the points of a road's templates, or of an offset section.
enum class RingMove { None, Moved, Wrapped };

/// The moves of a ring of section points, one point to the right and one to the left.
struct SectionRing {
  std::function<RingMove()> right;
  std::function<RingMove()> left;
};

/// Where a stake page goes by itself after each stored point: across the section in a zig-zag, stepping the station
/// at each side, or along the line, moving one section point over at each end of the station range.
class AutoAdvanceWalk {
 public:
  enum class Outcome { Moved, Exhausted };
  /// Steps the station by a signed distance; false at the end of the range.
  using StationStep = std::function<bool(double delta)>;

  explicit AutoAdvanceWalk(AutoAdvancePattern pattern = AutoAdvancePattern::AcrossFromLeft) { Restart(pattern); }

  /// Starts the pattern afresh, as when its settings are confirmed.
  void Restart(AutoAdvancePattern pattern);
  /// One move from the point just staked. After Exhausted the caller puts its point back where it was.
  Outcome Advance(const SectionRing& ring, double step, const StationStep& stepStation);

  [[nodiscard]] AutoAdvancePattern Pattern() const { return m_pattern; }

 private:
  [[nodiscard]] bool Across() const;
  Outcome AdvanceAcross(const SectionRing& ring, double step, const StationStep& stepStation);
  Outcome AdvanceAlong(const SectionRing& ring, double step, const StationStep& stepStation);

  AutoAdvancePattern m_pattern = AutoAdvancePattern::AcrossFromLeft;
  /// Across the section: rightward or leftward. Along the line: ahead or back.
  bool m_forward = true;
};

}  // namespace corvane
