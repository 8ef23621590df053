#pragma once

#include <QFile>
#include <QString>

#include "kermit/namespace.h"

namespace kermit {

/// Whether a program holds the file for writing, as the open job is held. Such a file is never replaced or removed
/// under it: what it wrote later would go to a file that had lost its name.
[[nodiscard]] bool IsHeldByAWriter(const QString& path);

/// A received file, written beside the name that it is to have and given that name only once it has wholly come, so
/// that a transfer cut off, refused or killed part way leaves no part of a file under the real name, and a file of
/// that name that was there before as it was. Only the worker thread of a run uses it.
class IncomingFile {
 public:
  IncomingFile() = default;
  IncomingFile(const IncomingFile&) = delete;
  IncomingFile& operator=(const IncomingFile&) = delete;
  ~IncomingFile() { Discard(); }

  /// Whether a received file may take this name: no file has it, or one that may be written and that no program holds.
  [[nodiscard]] static bool MayTake(const QString& path);

  /// Opens an empty file beside `path`, after removing what a killed transfer to that name left there.
  [[nodiscard]] bool Create(const QString& path);
  /// As Create(), for a file whose name is settled only once it has come, by KeepAs(): `path` may not be taken.
  [[nodiscard]] bool CreateBeside(const QString& path);
  [[nodiscard]] bool IsOpen() const { return m_file.isOpen(); }
  /// Where the file is written until it is kept.
  [[nodiscard]] QFile& Writing() { return m_file; }
  /// The name that the file takes when it is kept.
  [[nodiscard]] const QString& Path() const { return m_path; }

  /// Writes the file out to the disk and gives it its name, replacing a file of that name.
  [[nodiscard]] bool Keep();
  /// As Keep(), under another name, which may be in another folder.
  [[nodiscard]] bool KeepAs(const QString& path);
  /// Removes what was written; the file of the name, if any, is left alone.
  void Discard();

 private:
  /// Moves the written file beside its name when it was written in another folder, which may be on another disk.
  [[nodiscard]] bool MoveBesideItsName();

  QFile m_file;
  QString m_path;
};

}  // namespace kermit
