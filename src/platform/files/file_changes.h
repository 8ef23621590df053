#pragma once

#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>

namespace platform {

/// Hears of every change that a File makes on the disk, in the order made, and of every sync: what a test needs to work
/// out what a power cut at any moment would leave. Paths are the system's, as given to it; a call comes on the thread
/// that made the change, once it is made.
class FileChangeObserver {
 public:
  virtual ~FileChangeObserver() = default;

  /// After a successful open in a mode that may create the file; `isEmptied` when the mode emptied it.
  virtual void Opened(int descriptor, const QByteArray& path, bool isEmptied) = 0;
  /// Bytes that reached the file at that position.
  virtual void Written(int descriptor, std::int64_t position, QByteArrayView bytes) = 0;
  virtual void Resized(int descriptor, std::int64_t size) = 0;
  /// What was written to the file before now survives a power cut.
  virtual void Synced(int descriptor) = 0;
  virtual void Renamed(const QByteArray& source, const QByteArray& target) = 0;
  /// The names made, changed and removed in the folder before now survive a power cut.
  virtual void FolderSynced(const QByteArray& folder) = 0;
  virtual void Removed(const QByteArray& path) = 0;
};

/// One observer at a time, or none; borrowed until it is replaced.
void SetFileChangeObserver(FileChangeObserver* observer);

}  // namespace platform
