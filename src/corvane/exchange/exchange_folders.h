#pragma once

#include <QString>

// The folders that the file choosers of imports and exports start in, kept for the run of the program.

namespace corvane {

/// The folder of the last file chosen for an export when it still exists, otherwise the job's folder.
[[nodiscard]] QString GetExportStartFolder();
/// Remembers the folder of the chosen file.
void RememberExportFolder(const QString& chosenPath);

[[nodiscard]] QString GetImportStartFolder();
void RememberImportFolder(const QString& chosenPath);

}  // namespace corvane
