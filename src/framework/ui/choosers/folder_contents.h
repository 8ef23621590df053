#pragma once

#include <vector>

#include <QFileInfo>

#include "framework/namespace.h"

// What the file and folder choosers show.
namespace framework {

/// The entries of a filter text such as "Jobs|*.job|All files|*.*||". The last description may lack its pattern.
struct FileFilters {
  explicit FileFilters(const QString& text = {});

  /// The first entry for that extension, or else the first of all.
  [[nodiscard]] int IndexFor(const QString& extension) const;

  QStringList descriptions;
  QStringList patterns;
};

/// The folder's subfolders and then its files that match the pattern, each by name. Case is ignored.
[[nodiscard]] QFileInfoList ListFolder(const QString& folder, const QString& pattern);

/// In steps of a thousand: "999", "1.50KB".
[[nodiscard]] QString FormatListedSize(qint64 bytes);

/// A place to start browsing from.
struct Drive {
  QString root;  ///< With its trailing separator.
  QString label;
};

/// The root of the file system, the user's folder, and removable and other mounted volumes.
[[nodiscard]] std::vector<Drive> ListDrives();

}  // namespace framework
