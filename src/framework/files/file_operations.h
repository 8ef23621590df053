#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "framework/files/path_names.h"

// Making, testing and deleting files and folders. FileExists() and FolderExists() are the platform's.
namespace framework {

/// True when the file exists, or its name is allowed and a file of that name can be made (it is deleted again).
/// A text that is not a full path is judged as a name, so it may hold no separator, and is tried in the home.
[[nodiscard]] bool CanCreateFile(const QString& path);

struct DiskSpace {
  std::uint64_t freeBytes = 0;
  std::uint64_t totalBytes = 0;
};

/// Of the volume that holds the path.
[[nodiscard]] std::optional<DiskSpace> GetFreeDiskSpace(const QString& path);

/// The path of a file that does not exist yet, by default in the system's folder for temporary files: "temp" and
/// digits, then the extension, given with or without its dot, when there is one. Two writers, in this program or in
/// another, do not get the same name. Open it with OpenMode::CreateNew.
[[nodiscard]] QString MakeTempFileName(const QString& folder = {}, const QString& extension = {});

/// Whether both paths name one existing file, however they spell it.
[[nodiscard]] bool IsSameFile(const QString& first, const QString& second);

/// True when the folder exists afterwards.
[[nodiscard]] bool CreateFolderTree(const QString& folder);

/// Deletes the folder's files, its subfolders if asked, and then the folder unless a subfolder was to stay. Entries
/// whose names begin with "." are left alone, and links are not followed. True for a folder that does not exist.
[[nodiscard]] bool DeleteFolderTree(const QString& folder, bool withSubfolders);

/// Tries five times, 100 ms apart. False also when there is no such file.
bool DeleteFileWithRetry(const QString& path);

/// Renames "job.txt" to the first free one of "job.001" to "job.999", followed by the suffix.
[[nodiscard]] bool RenameToNumberedName(const QString& path, const QString& suffix = {});

}  // namespace framework
