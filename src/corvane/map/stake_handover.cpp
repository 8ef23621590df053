#include "corvane/map/stake_handover.h"

#include "corvane/jobdata/polylines/poly_record.h"

namespace corvane {

StakeHandover::StakeHandover() = default;
StakeHandover::~StakeHandover() = default;

void StakeHandover::Clear() {
  point.clear();
  lineStart.clear();
  lineEnd.clear();
  polyline.reset();
  location = CLocation::InitNull();
}

StakeHandover& GetStakeHandover() {
  // Never destroyed: a polyline left here must not outlive its job's records at exit.
  static auto* handover = new StakeHandover;
  return *handover;
}

}  // namespace corvane
