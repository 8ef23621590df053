#include "corvane/setup/results/ground_values.h"

namespace corvane {

const GroundValues& GetJobGroundValues() {
  // TODO(coordsys): answer from the open job's projection engine, quietly; Inverse is its ComputeInverseBetweenPoints.
  static const GroundValues values;
  return values;
}

}  // namespace corvane
