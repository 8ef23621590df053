#pragma once

#include <cstdint>

#include <QString>

namespace test {

/// A volume of its own, a few kilobytes large, mounted at a folder of the test's home while this lives: a disk that
/// really fills, with short writes and failing syncs, where a file-size limit fails every write from the first byte.
/// Mounting takes a system administrator's right; without it the volume is not mounted and says why, and the test
/// skips itself:
///
///     test::SmallVolume volume("Card", 64 * 1024);
///     if (!volume.IsMounted()) GTEST_SKIP() << volume.WhyNotMounted().toStdString();
///
/// The mount is made in a mount namespace of the test's process, so that no one else sees it and it goes with the
/// process, however that ends.
class SmallVolume {
 public:
  SmallVolume(const QString& folder, std::uint64_t bytes);
  ~SmallVolume();
  SmallVolume(const SmallVolume&) = delete;
  SmallVolume& operator=(const SmallVolume&) = delete;

  [[nodiscard]] bool IsMounted() const { return m_isMounted; }
  [[nodiscard]] const QString& WhyNotMounted() const { return m_whyNot; }
  /// The folder's path, with a separator at its end.
  [[nodiscard]] const QString& Path() const { return m_path; }
  /// From now on no one can change what the volume holds, a system administrator neither, as on a card whose lock
  /// is slid shut or a share mounted read-only.
  [[nodiscard]] bool MakeReadOnly();

 private:
  QString m_path;
  bool m_isMounted = false;
  QString m_whyNot;
};

}  // namespace test
