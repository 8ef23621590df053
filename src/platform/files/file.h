#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include <QByteArray>
#include <QString>

namespace platform {

enum class OpenMode {
  Read,          ///< The file must exist.
  ReadWrite,     ///< The file must exist.
  OpenOrCreate,  ///< Read and write; keeps what is there.
  Create,        ///< Read and write; empties what is there.
  CreateNew,     ///< Read and write; fails if the file exists.
};

enum class FileAccess { Everyone, OwnerOnly };

/// An unbuffered file whose every failure reaches the caller; LastSystemError() then says why. Paths go through
/// ResolvePath(), or through ResolveOutputPath() for a mode that may create the file. The destructor closes the file,
/// but only Close() can say whether that worked.
class File {
 public:
  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();

  [[nodiscard]] bool Open(const QString& path, OpenMode mode, FileAccess access = FileAccess::Everyone);
  [[nodiscard]] bool Close();
  bool IsOpen() const { return m_descriptor >= 0; }

  /// The number of bytes read, which is less than asked for only at the end of the file.
  [[nodiscard]] std::optional<qsizetype> Read(std::span<char> buffer);
  /// Everything from the position on.
  [[nodiscard]] std::optional<QByteArray> ReadToEnd();
  /// True only if every byte was written.
  [[nodiscard]] bool Write(QByteArrayView bytes);
  // These two read and write at a place in the file in one call each, leaving the position where it was.
  /// As Read(), from that place.
  [[nodiscard]] std::optional<qsizetype> ReadAt(std::int64_t position, std::span<char> buffer);
  /// As Write(), at that place.
  [[nodiscard]] bool WriteAt(std::int64_t position, QByteArrayView bytes);
  /// Returns once what was written would survive a power cut.
  [[nodiscard]] bool Sync();
  /// Has the system begin to write what was written to the disk, and returns without waiting for it, so that a Sync()
  /// after a long run of writes waits for their last part alone. Makes nothing durable.
  void StartWriteback();

  [[nodiscard]] bool Seek(std::int64_t position);
  [[nodiscard]] bool Resize(std::int64_t size);
  /// Both are -1 for a closed file.
  std::int64_t Position() const;
  std::int64_t Size() const;

  /// Keeps every other File, in this process or another, from taking the lock until this one is closed. Does not wait.
  [[nodiscard]] bool TryLock();

 private:
  int m_descriptor = -1;
};

[[nodiscard]] std::optional<QByteArray> ReadWholeFile(const QString& path);

/// Gives the file these contents by writing beside it, syncing and renaming: it is never seen half written.
[[nodiscard]] bool ReplaceFile(const QString& path, QByteArrayView contents, FileAccess access = FileAccess::Everyone);

/// A name beside the path, for a file that is to take its place, that no other file of this or another process has.
[[nodiscard]] QString UniqueNameBeside(const QString& path);
/// As UniqueNameBeside(), for a file whose writer is told by its extension what to write: the name ends in the path's
/// own extension, after the ".tmp" that marks it as no file of the surveyor's.
[[nodiscard]] QString UniqueNameBesideKeepingExtension(const QString& path);
/// The name of the file beside which UniqueNameBeside() or UniqueNameBesideKeepingExtension() gave this name, as
/// "Site.survey" for "Site.survey.123-4.tmp"; nothing for a name of another form, such as the surveyor's own
/// "Site.survey.20240611-1.survey".
[[nodiscard]] std::optional<QString> LeftBesideWhat(const QString& name);
/// Removes the files beside the path that UniqueNameBeside() or UniqueNameBesideKeepingExtension() named for a process
/// that has ended, and that a kill or a power cut left there. Those of running processes are theirs to finish or
/// remove.
void RemoveLeftoversBeside(const QString& path);

/// A record of moves on the disk, locked for as long as its maker holds it open.
struct MovesRecord {
  QString path;
  File held;
};

/// Records beside `path` that the finished files, each named by UniqueNameBeside() beside the file whose place it
/// takes, are all to be moved into place, so that what a program stopped among those moves left is finished by
/// FinishMovesBeside(). The record is on the disk when this returns, and locked until it is closed; nothing when it
/// could not be made so. The caller removes it once the moves are done or given up.
[[nodiscard]] std::optional<MovesRecord> RecordMovesBeside(const QString& path, const QStringList& finished);
/// Moves into place the files that a record beside `path`, left by a process that has ended, names and that are still
/// there, and removes the record. Called before those files are used again. A record that its maker still holds, in
/// this program or on another machine that shares the folder, is left to it.
void FinishMovesBeside(const QString& path);

/// Renames a finished, synced file over `target`, spelt as given, in one durable step. Both must be on the same volume.
[[nodiscard]] bool MoveFileOver(const QString& source, const QString& target);

/// Makes the name of a newly created file survive a power cut.
[[nodiscard]] bool SyncParentFolder(const QString& path);

[[nodiscard]] bool RemoveFile(const QString& path);

/// The system's code, and its text, for this thread's last failure.
int LastSystemError();
QString SystemErrorText(int code);

}  // namespace platform
