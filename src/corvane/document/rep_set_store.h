#pragma once

#include "corvane/namespace.h"

namespace corvane {

class CCorvaneDoc;
class CRepSetList;

/// Stores, in the job, each set that has no record yet. False at the first that cannot be written.
[[nodiscard]] bool StoreNewRepSets(CCorvaneDoc& job, CRepSetList& sets);

}  // namespace corvane
