#include "corvane/setup/results/ground_values.h"

namespace corvane {

const GroundValues& GetJobGroundValues() {
  // TODO(coordsys): answer from the job's projection engine, quietly.
  static const GroundValues values;
  return values;
}

}  // namespace corvane
