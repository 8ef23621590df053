#pragma once

namespace corvane {

class CCorvaneDoc;

/// Whether the job's setup has a backsight, after offering the surveyor to make one.
[[nodiscard]] bool RunStationSetupIfNeeded(CCorvaneDoc& document);

}  // namespace corvane
