#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

class CPointRecord;
class JobHandle;

/// Makes a point that lies outside `job`, a temporary one or one of the reference file, a point of the job: a
/// reference point is taken over, a temporary one is keyed in through the point editor. `name` receives the name under
/// which the job now has it. False, and an empty name, when nothing was stored. A reference point taken over under its
/// own name is destroyed: the caller must look the name up again.
bool KeyInPointWithDialog(const JobHandle& job, CPointRecord* point, QString& name);

}  // namespace corvane
