#pragma once

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

/// Lets the surveyor choose a file anywhere and gives its path in the open job's folder, copying it there when it lies
/// elsewhere. Empty when the surveyor cancels or the copy fails.
[[nodiscard]] QString PickFileIntoJobFolder(TextId filter, const QString& defaultExtension);

}  // namespace corvane
