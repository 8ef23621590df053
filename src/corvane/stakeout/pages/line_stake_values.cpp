/*
 * Hands out one shared set of line staking values, created at the first call.
 */
#include "corvane/stakeout/pages/line_stake_values.h"

namespace corvane {

LineStakeValues& GetLineStakeValues() {
  static LineStakeValues values;
  return values;
}

}  // namespace corvane
