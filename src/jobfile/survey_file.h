#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QByteArray>
#include <QString>

#include "jobfile/record.h"
#include "platform/files/bytes.h"
#include "platform/files/file.h"

namespace jobfile {

struct CSurveyFileRecordExternalFile;
struct RecordHead;
enum class SurplusBytes;

enum class JobFileMode {
  Read,       ///< Takes no lock, so it can look at a job that is open elsewhere.
  ReadWrite,  ///< Locks out every other writer.
};

/// A job file on disk: a header, and records appended one after another (docs/job-file.md).
///
/// Whatever is reported as done has reached the disk, unless writing is delayed. A failed append leaves the file as it
/// was. One thread only.
class CSurveyFile {
 public:
  static constexpr std::uint16_t kCurrentVersion = 700;
  static constexpr FilePosition kHeaderSize = 44;

  CSurveyFile();
  ~CSurveyFile();

  /// Makes a job of the header alone, replacing a file of that name unless that is an open job.
  [[nodiscard]] bool Create(const QString& path, std::uint16_t version = kCurrentVersion);
  /// Whether the bytes, fewer than a header's, could begin a job file: what a writer killed at once leaves.
  [[nodiscard]] static bool IsStartOfHeader(QByteArrayView bytes);
  /// Checks the signature but not the version, which is the caller's to judge. Both fail while a file is open.
  [[nodiscard]] bool Open(const QString& path, JobFileMode mode);
  /// False if delayed writes could not be brought to the disk. The file is closed either way.
  [[nodiscard]] bool Close();
  [[nodiscard]] bool IsOpen() const { return m_file.IsOpen(); }
  /// Brings the open file to the disk and gives it that name in one step, over any file there unless that is an open
  /// job; the lock goes with it. False if the new name may not have reached the disk, and then the file takes the name
  /// only if the rename was made.
  [[nodiscard]] bool MoveTo(const QString& path);
  /// Moves the open file to the path as MoveTo() does, over `job` itself when `job` is open there, and makes `job` work
  /// on it in place of the file that `job` had open, whose lock holds until then. This object is left closed. False as
  /// MoveTo() is; `job` is handed the file only if the rename was made.
  [[nodiscard]] bool HandOver(const QString& path, CSurveyFile& job);

  /// Of the file opened last.
  [[nodiscard]] const QString& GetFilePath() const { return m_path; }
  [[nodiscard]] QString GetFileName() const;
  [[nodiscard]] std::int64_t GetSize() const { return m_size; }
  [[nodiscard]] std::uint16_t GetVersion() const { return m_version; }
  /// When the job was created; the current time if what the header holds is no date.
  [[nodiscard]] TimeStamp GetHeaderTime() const;
  /// Whether what the header holds is a date, which `GetHeaderTime` then gives.
  [[nodiscard]] bool HasHeaderTime() const;
  [[nodiscard]] bool SetHeaderTime(TimeStamp time);

  [[nodiscard]] bool IsFlushEachRecord() const { return m_flushEachRecord; }
  /// While writing is delayed, nothing waits for the disk. Ending the delay waits once, and is false if that fails.
  [[nodiscard]] bool SetDelayedWrite(bool delayed);

  /// Appends the record, numbering and stamping it if it has no id or time, and tells it its position. A point
  /// reduction that this file already holds is stamped anew and written over its old place instead.
  ///
  /// A file found to end in damage takes no more records, as the damage could swallow them: compact it first.
  [[nodiscard]] bool WriteRecord(CSurveyFileRecord& record);
  /// Writes each record as WriteRecord() does. New records go to the end in one write, all of them or, when that
  /// fails, none.
  [[nodiscard]] bool WriteRecords(std::span<CSurveyFileRecord* const> records);

  // These mark a record in place, and in memory. They fail unless this file holds that record at its position.
  [[nodiscard]] bool DeleteRecord(CSurveyFileRecord& record);
  /// Also fails for a purged record.
  [[nodiscard]] bool UndeleteRecord(CSurveyFileRecord& record);
  /// For good: the next load drops this copy and all earlier copies of its number.
  [[nodiscard]] bool PurgeRecord(CSurveyFileRecord& record);
  [[nodiscard]] bool MarkExternalFileInUse(CSurveyFileRecordExternalFile& record, bool inUse);

  /// Purges a record of which only the position is remembered. Fails if no whole record begins there.
  [[nodiscard]] bool PurgeRecordAt(FilePosition position);

  // Reading copy by copy, purged ones included. To load a job, use SurveyFileReader.
  void SeekToFirstRecord() { m_position = m_firstRecord; }
  /// Where the next record would be read: the end of the file after a load or an append.
  [[nodiscard]] FilePosition GetPosition() const { return m_position; }
  [[nodiscard]] bool IsAtEnd() const { return m_position >= m_size; }
  [[nodiscard]] std::optional<RecordType> PeekRecordType();
  /// Null at the end and at damage, and then the position stays.
  [[nodiscard]] std::unique_ptr<CSurveyFileRecord> ReadRecord();

 private:
  friend class SurveyFileReader;

  bool Attach(const QString& path, OpenMode mode);
  bool MoveToPath(const QString& path, const CSurveyFile* holder);
  bool Abandon();
  bool ReadHeader();
  QByteArray EncodeHeader() const;
  SurplusBytes GetSurplusRule() const;
  bool DropUnfinishedWrite(FilePosition start);

  std::optional<QByteArray> ReadAt(FilePosition position, std::int64_t size);
  std::optional<RecordHead> ReadHeadAt(FilePosition position);
  std::unique_ptr<CSurveyFileRecord> ReadRecordAt(FilePosition position);
  std::optional<RecordHead> FindStoredHead(const CSurveyFileRecord& record);

  bool WriteAt(FilePosition position, QByteArrayView bytes);
  bool WriteFlagsAt(FilePosition position, std::uint16_t flags);
  void Stamp(CSurveyFileRecord& record);
  std::optional<RecordHead> FindPlaceToRewrite(const CSurveyFileRecord& record);
  bool Append(std::span<CSurveyFileRecord* const> records);
  bool ChangeRecordFlags(CSurveyFileRecord& record, RecordFlags set, RecordFlags clear);
  bool Sync();

  File m_file;
  QString m_path;
  std::uint16_t m_version = kCurrentVersion;
  TimeStamp m_headerTime;
  FilePosition m_firstRecord = kHeaderSize;
  FilePosition m_position = 0;
  std::int64_t m_size = 0;
  bool m_isWritable = false;
  bool m_flushEachRecord = true;
  bool m_hasUnsyncedWrites = false;
  /// Written while writes were delayed since the disk was last asked to begin writing them.
  std::int64_t m_unstartedBytes = 0;
  bool m_endsInDamage = false;
  /// The bytes of the last append and the sizes of its records, kept with their room: a shot's records are encoded
  /// into memory that the one before used, where fresh room for each write, grown as its records came, was memory that
  /// the processor's caches had long dropped in a large job.
  ByteWriter m_appendBytes;
  std::vector<qsizetype> m_appendSizes;
  static constexpr qsizetype kLargestKeptAppend = 256 * 1024;
};

}  // namespace jobfile
