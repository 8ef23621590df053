#pragma once

#include <QString>

#include "converter/namespace.h"

// Paths as the converter's callers give them. Both "/" and "\" separate folders, and a bare name lies in the current
// folder. Only the two tests touch the file system.
namespace converter {

/// The text after the last separator; the whole text when there is none.
[[nodiscard]] QString GetFileName(const QString& path);
/// Up to and including the last separator; the whole text for a bare name.
[[nodiscard]] QString GetFolder(const QString& path);
/// Up to and including the last separator; empty for a bare name.
[[nodiscard]] QString GetFolderOrEmpty(const QString& path);
/// The text before the last "."; the whole text when there is none.
[[nodiscard]] QString RemoveExtension(const QString& path);
/// From the last "." on, the dot included; the whole text when there is none.
[[nodiscard]] QString GetExtension(const QString& path);
/// Replaces a three-letter extension, and appends to any other: "road.xml" gives "road.lnx", "road.data" gives
/// "road.data.lnx". The extension may come with or without its dot; an empty one changes nothing.
void ChangeExtension(QString& path, const QString& extension);

/// An existing file that is no folder.
[[nodiscard]] bool FileExists(const QString& path);
[[nodiscard]] bool FolderExists(const QString& path);

}  // namespace converter
