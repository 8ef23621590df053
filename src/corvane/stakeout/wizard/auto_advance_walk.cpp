#include "corvane/stakeout/wizard/auto_advance_walk.h"

namespace corvane {

void AutoAdvanceWalk::Restart(AutoAdvancePattern pattern) {
  m_pattern = pattern;
  // Only the second pattern starts leftward.
  m_forward = pattern != AutoAdvancePattern::AcrossFromRight;
}

bool AutoAdvanceWalk::Across() const {
  return m_pattern == AutoAdvancePattern::AcrossFromLeft || m_pattern == AutoAdvancePattern::AcrossFromRight;
}

AutoAdvanceWalk::Outcome AutoAdvanceWalk::Advance(const SectionRing& ring, double step,
                                                  const StationStep& stepStation) {
  return Across() ? AdvanceAcross(ring, step, stepStation) : AdvanceAlong(ring, step, stepStation);
}

AutoAdvanceWalk::Outcome AutoAdvanceWalk::AdvanceAcross(const SectionRing& ring, double step,
                                                        const StationStep& stepStation) {
  const auto& move = m_forward ? ring.right : ring.left;
  const auto& moveBack = m_forward ? ring.left : ring.right;
  // A section of the line point alone has nothing to cross: every move goes on to the next station.
  if (move() == RingMove::Moved) return Outcome::Moved;
  if (!stepStation(step)) return Outcome::Exhausted;
  // The outermost point just staked is staked again at the new station, and the way across turns round.
  std::ignore = moveBack();
  m_forward = !m_forward;
  return Outcome::Moved;
}

AutoAdvanceWalk::Outcome AutoAdvanceWalk::AdvanceAlong(const SectionRing& ring, double step,
                                                       const StationStep& stepStation) {
  if (stepStation(m_forward ? step : -step)) return Outcome::Moved;
  const auto& move = m_pattern == AutoAdvancePattern::AlongFromLeft ? ring.right : ring.left;
  if (move() != RingMove::Moved) return Outcome::Exhausted;
  m_forward = !m_forward;
  return Outcome::Moved;
}

}  // namespace corvane
