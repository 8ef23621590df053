#pragma once

#include <QString>
#include <QStringList>

namespace csmanager {

/// The four databases last opened or saved, newest first, kept in the manager's profile from one run to the next.
class tRecentFileList {
 public:
  static constexpr int kSize = 4;

  /// Reads the list from the profile.
  [[nodiscard]] static QStringList Load();
  /// Puts the file at the top, where it was already or not; the oldest beyond four goes. Whether the profile took it.
  [[nodiscard]] static bool Add(const QString& path);
  /// Takes out a file that no longer opens.
  [[nodiscard]] static bool Remove(const QString& path);

 private:
  [[nodiscard]] static bool Store(const QStringList& files);
};

}  // namespace csmanager
