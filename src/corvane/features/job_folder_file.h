#pragma once

#include <functional>

#include <QString>

#include "corvane/namespace.h"

namespace corvane {

/// The answers that bringing a file into the job folder needs from the surveyor.
struct JobFolderCopyQuestions {
  std::function<bool(const QString& question)> confirm;  ///< OK or Cancel
  std::function<void(const QString& reason)> report;
};

/// The path in the job folder of a file chosen anywhere: a file elsewhere is copied in once the surveyor agrees, and
/// agrees again to replace a file of its name. Empty when the surveyor declines or the copy fails.
[[nodiscard]] QString CopyIntoJobFolder(const QString& chosen, const QString& jobFolder,
                                        const JobFolderCopyQuestions& questions);

}  // namespace corvane
