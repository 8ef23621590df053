#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include <QByteArray>
#include <QString>

#include "framework/namespace.h"
#include "platform/files/file.h"

class QFileInfo;

namespace framework {

enum class FileSharing {
  Shared,
  /// A file opened for writing is locked against every other writer that asks for the same.
  DenyWrite,
};

enum class SeekOrigin { Begin, Current, End };

/// The buffered file through which formats, reports and logs are read and written. Text is 8-bit, in the file's code
/// page, with CR LF line ends and no byte-order mark. Positions and lengths count bytes that are still buffered.
/// One thread at a time.
class CFileCE {
 public:
  CFileCE() = default;
  CFileCE(const CFileCE&) = delete;
  CFileCE& operator=(const CFileCE&) = delete;
  virtual ~CFileCE();

  /// False also when a file is open already.
  [[nodiscard]] bool Open(const QString& path, OpenMode mode, FileSharing sharing = FileSharing::Shared);
  /// False when buffered bytes, or any line written since Open, did not reach the file. It is closed either way.
  bool Close();
  [[nodiscard]] bool IsOpen() const { return m_file.IsOpen(); }

  /// Unless it has been set, the first Open takes the code page of the user's language.
  void SetCodePage(int codePage) { m_codePage = codePage; }
  /// Kept for a format that flushes after each record while it is set; the file itself does not act on it.
  void SetWriteFlag(bool flag) { m_writeFlag = flag; }
  [[nodiscard]] bool GetWriteFlag() const { return m_writeFlag; }

  /// True only when the whole buffer was filled.
  [[nodiscard]] bool Read(std::span<char> buffer);
  /// Coming to the end of the file is no failure here: `got` is then less than was asked for.
  [[nodiscard]] bool Read(std::span<char> buffer, qsizetype& got);
  /// Exactly `count` bytes, or nothing. A count beyond the end of the file fails before anything is allocated.
  [[nodiscard]] std::optional<QByteArray> ReadBytes(std::int64_t count);
  /// The next line without its end. At the end of the file the line is left as it was.
  [[nodiscard]] bool ReadString(QString& line);

  /// Refused between the lines of a text that is being read; seek first.
  [[nodiscard]] bool Write(QByteArrayView bytes);
  /// Writes each line of the text and ends it with CR LF; an empty text writes nothing. Earlier lines go to the system
  /// first, so a log is never more than one call behind. A failure is also reported by Close.
  bool WriteString(QStringView text);
  /// As WriteString, for long files: lines gather until the buffer is full.
  bool BufferString(QStringView text);
  /// Whether a line written since Open has not reached the file, so that a long writer can stop at once.
  [[nodiscard]] bool HasLostLines() const { return m_lostLines; }

  /// Hands buffered bytes to the system. Bytes that it refuses stay, and are tried again next time.
  [[nodiscard]] bool WriteOut();
  /// As WriteOut, and returns once the bytes would survive a power cut.
  [[nodiscard]] bool Flush();
  /// Cuts or extends the file, and moves to its end.
  [[nodiscard]] bool SetLength(std::int64_t length);

  [[nodiscard]] bool Seek(std::int64_t offset, SeekOrigin origin);
  [[nodiscard]] bool SetPosition(std::int64_t position) { return Seek(position, SeekOrigin::Begin); }
  [[nodiscard]] bool SeekToBegin() { return Seek(0, SeekOrigin::Begin); }
  [[nodiscard]] bool SeekToEnd() { return Seek(0, SeekOrigin::End); }
  /// Both are -1 when no file is open.
  [[nodiscard]] std::int64_t GetPosition() const { return IsOpen() ? m_position : -1; }
  [[nodiscard]] std::int64_t GetLength() const;

  /// Of the file opened last.
  [[nodiscard]] const QString& GetFilePath() const { return m_path; }
  [[nodiscard]] QString GetFileName() const;
  /// The name without its extension.
  [[nodiscard]] QString GetFileTitle() const;
  [[nodiscard]] QFileInfo GetStatus() const;

 private:
  [[nodiscard]] bool OpenAndLock(OpenMode mode, FileSharing sharing);
  /// The bytes from the position on, as far as one buffer goes: none at the end of the file, nothing on a failure.
  [[nodiscard]] std::optional<QByteArrayView> ReadAhead();

  File m_file;
  QString m_path;
  bool m_writable = false;
  int m_codePage = 0;
  bool m_writeFlag = true;
  std::int64_t m_position = 0;

  QByteArray m_readBuffer;
  std::int64_t m_readStart = 0;
  bool m_betweenLines = false;

  /// Ends at the position.
  QByteArray m_writeBuffer;
  bool m_lostLines = false;
};

}  // namespace framework
