#pragma once

#include <QString>

#include "corvane/namespace.h"
#include "rtk/records/output_data.h"

namespace corvane {

/// The name of a GNSS solution. While the job has no base point, one that depends on a base is marked with "~".
[[nodiscard]] QString GetSolutionTypeText(rtk::SolutionType type, bool hasBasePoint);
/// The same, abbreviated for a status button.
[[nodiscard]] QString GetSolutionTypeShortText(rtk::SolutionType type, bool hasBasePoint);

}  // namespace corvane
