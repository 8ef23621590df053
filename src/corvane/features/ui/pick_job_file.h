#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

class CCorvaneDoc;

/// Lets the surveyor choose a file anywhere and gives its path in the folder of `job`, copying it there when it lies
/// elsewhere; with no job, the path where it lies. Empty when the surveyor cancels or the copy fails.
[[nodiscard]] QString PickFileIntoJobFolder(const CCorvaneDoc* job, TextId filter, const QString& defaultExtension);

}  // namespace corvane
