#pragma once

#include <functional>

#include "corvane/stakeout/road/road_stake_target.h"
#include "corvane/stakeout/wizard/auto_advance_pattern.h"

namespace corvane {

/// Where road staking goes by itself after each stored point: across the section in a zig-zag, stepping the station
/// at each side, or along the road, moving one template point over at each end of the station range.
class RoadAutoAdvance {
 public:
  enum class Outcome { Moved, Exhausted };
  /// Steps the station by a signed distance; false at the end of the range.
  using StationStep = std::function<bool(double delta)>;

  explicit RoadAutoAdvance(AutoAdvancePattern pattern = AutoAdvancePattern::AcrossFromLeft) { Restart(pattern); }

  /// Starts the pattern afresh, as when its settings are confirmed.
  void Restart(AutoAdvancePattern pattern);
  /// One move from the point just staked; the counts are those of the templates at the present station.
  Outcome Advance(RoadStakeChoice& choice, int leftCount, int rightCount, double step, const StationStep& stepStation);

  [[nodiscard]] AutoAdvancePattern Pattern() const { return m_pattern; }

 private:
  [[nodiscard]] bool Across() const;
  Outcome AdvanceAcross(RoadStakeChoice& choice, int leftCount, int rightCount, double step,
                        const StationStep& stepStation);
  Outcome AdvanceAlong(RoadStakeChoice& choice, int leftCount, int rightCount, double step,
                       const StationStep& stepStation);

  AutoAdvancePattern m_pattern = AutoAdvancePattern::AcrossFromLeft;
  /// Across the section: rightward or leftward. Along the road: ahead or back.
  bool m_forward = true;
};

}  // namespace corvane
