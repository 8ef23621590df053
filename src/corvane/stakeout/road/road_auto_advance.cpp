#include "corvane/stakeout/road/road_auto_advance.h"

namespace corvane {

void RoadAutoAdvance::Restart(AutoAdvancePattern pattern) {
  m_pattern = pattern;
  // Only the second pattern starts leftward.
  m_forward = pattern != AutoAdvancePattern::AcrossFromRight;
}

bool RoadAutoAdvance::Across() const {
  return m_pattern == AutoAdvancePattern::AcrossFromLeft || m_pattern == AutoAdvancePattern::AcrossFromRight;
}

RoadAutoAdvance::Outcome RoadAutoAdvance::Advance(RoadStakeChoice& choice, int leftCount, int rightCount, double step,
                                                  const StationStep& stepStation) {
  // A pattern that has run out leaves the point where it was.
  const RoadStakeChoice before = choice;
  const Outcome outcome = Across() ? AdvanceAcross(choice, leftCount, rightCount, step, stepStation)
                                   : AdvanceAlong(choice, leftCount, rightCount, step, stepStation);
  if (outcome == Outcome::Exhausted) choice = before;
  return outcome;
}

RoadAutoAdvance::Outcome RoadAutoAdvance::AdvanceAcross(RoadStakeChoice& choice, int leftCount, int rightCount,
                                                        double step, const StationStep& stepStation) {
  const auto move = m_forward ? MoveRoadStakePointRight : MoveRoadStakePointLeft;
  const auto moveBack = m_forward ? MoveRoadStakePointLeft : MoveRoadStakePointRight;
  // A section of the centreline alone has nothing to cross: every move goes on to the next station.
  if (move(choice, leftCount, rightCount) == RingMove::Moved) return Outcome::Moved;
  if (!stepStation(step)) return Outcome::Exhausted;
  // The outermost point just staked is staked again at the new station, and the way across turns round.
  std::ignore = moveBack(choice, leftCount, rightCount);
  m_forward = !m_forward;
  return Outcome::Moved;
}

RoadAutoAdvance::Outcome RoadAutoAdvance::AdvanceAlong(RoadStakeChoice& choice, int leftCount, int rightCount,
                                                       double step, const StationStep& stepStation) {
  if (stepStation(m_forward ? step : -step)) return Outcome::Moved;
  const auto move = m_pattern == AutoAdvancePattern::AlongFromLeft ? MoveRoadStakePointRight : MoveRoadStakePointLeft;
  if (move(choice, leftCount, rightCount) != RingMove::Moved) return Outcome::Exhausted;
  m_forward = !m_forward;
  return Outcome::Moved;
}

}  // namespace corvane
