#pragma once

#include <QString>

#include "framework/namespace.h"
#include "platform/files/paths.h"

// Paths as text. Both "/" and "\" separate folders; the extension is what follows the last "." of the name.
namespace framework {

/// Where the program keeps its settings, logs and jobs (the home), with a trailing separator.
[[nodiscard]] QString GetProgramFolder();

[[nodiscard]] QString GetFileNameFromPath(const QString& path);
/// With its trailing separator; empty for a bare name.
[[nodiscard]] QString GetFolderFromPath(const QString& path);
/// As GetFolderFromPath, but a bare name is returned as it is.
[[nodiscard]] QString GetFolderOrPath(const QString& path);

/// Without the dot.
[[nodiscard]] QString GetFileExtension(const QString& path);
[[nodiscard]] QString RemoveFileExtension(const QString& path);
/// The extension may be given with or without its dot. An empty one changes nothing.
void ChangeFileExtension(QString& path, const QString& extension);
/// Appends the extension, behind any other, unless the path has it already in either case.
void EnsureFileExtension(QString& path, const QString& extension);

/// The name with "_" for each character that field computers refuse in one, separators included.
[[nodiscard]] QString ReplaceForbiddenCharacters(QString name);
/// The file name that an export of a job's record proposes: the job's title, then the record's name without its
/// extension, as far as it can be part of a file name (ReplaceForbiddenCharacters, no control characters, no blanks
/// round it, no dot at its end); the title alone for a name of which nothing is left.
[[nodiscard]] QString RecordExportFileName(const QString& jobTitle, const QString& recordName);
/// ReplaceForbiddenCharacters for the base name of a path.
void MakeSafeFileName(QString& path);

/// Whether every name of the path is of the 8.3 form that older data collectors need.
[[nodiscard]] bool IsShortPathName(const QString& path);

}  // namespace framework
