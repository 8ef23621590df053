#pragma once

#include <functional>

#include <QString>

#include "corvane/namespace.h"

namespace framework {
class CCancelDialog;
}

namespace corvane {

/// Told the percentage copied so far, from 0 to 100; false stops the copy.
using CopyProgress = std::function<bool(int percent)>;

/// Copies a file that is not empty. An existing destination is overwritten, read-only or not, unless `failIfExists`.
/// Without `progress` a cancel dialog shows how far the copy has come. A copy that fails or is stopped leaves the
/// destination as it was, or none where there was none.
[[nodiscard]] bool CopyFileWithProgress(const QString& source, const QString& destination, bool failIfExists,
                                        const CopyProgress& progress = {});

/// Moves the dialog's bar; false once the surveyor has closed the dialog.
bool UpdateCancelDialogProgress(int percent, CCancelDialog& dialog);

}  // namespace corvane
