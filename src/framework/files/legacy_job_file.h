#pragma once

#include <cstdint>
#include <optional>

#include "framework/files/buffered_file.h"
#include "framework/files/legacy_job_header.h"

namespace framework {

/// The kinds of record in a legacy job file, by the numbers that version 5 writes. Version 3 has shorter forms of
/// Point and of types 14 to 16 under other numbers; they are reported as these.
enum class LegacyRecordType : std::uint32_t {
  /// Deleted, or of a type that is not known.
  None = 0,
  Type4 = 4,
  Type7 = 7,
  Type9 = 9,
  Type10 = 10,
  Type11 = 11,
  Type12 = 12,
  Point = 13,
  Type14 = 14,
  Type15 = 15,
  Type16 = 16,
  Type17 = 17,
  Type18 = 18,
  Type19 = 19,
  Type20 = 20,
  Type21 = 21,
  Type22 = 22,
};

/// The binary job file of the earlier products, versions 3 to 5: a header and a flat sequence of records, each a type,
/// a length and data. This class knows the framing and the sizes; what the data means is the job document's business.
/// Records are read and written at the current position.
class CJobFile {
 public:
  static constexpr std::uint16_t kOldVersion = 3;
  static constexpr std::uint16_t kCurrentVersion = 5;

  struct RecordHead {
    LegacyRecordType type;
    /// Of the head, for SeekToRecord.
    std::int64_t position;
    std::uint32_t length;
  };

  struct RawRecord {
    std::uint32_t fileType;
    QByteArray data;
  };

  CJobFile() { Reset(); }
  virtual ~CJobFile() = default;

  /// The size of a type's data in its current form; 0 for one that can only be read raw.
  [[nodiscard]] static std::uint32_t GetRecordSize(LegacyRecordType type);

  [[nodiscard]] bool Open(const QString& path, bool readOnly);
  [[nodiscard]] bool Create(const QString& path) { return CreateVersion(path, kCurrentVersion); }
  /// Versions 3 and 5 only.
  [[nodiscard]] bool CreateVersion(const QString& path, std::uint16_t version);
  /// False when what was written did not reach the file. The header stays in memory.
  bool Close() { return m_file.Close(); }
  [[nodiscard]] bool IsOpen() const { return m_file.IsOpen(); }
  [[nodiscard]] const QString& GetFilePath() const { return m_file.GetFilePath(); }
  [[nodiscard]] std::uint16_t GetVersion() const { return m_version; }
  /// Ending the deferral flushes the file.
  [[nodiscard]] bool SetDeferredWrite(bool deferred);

  /// Puts the header in memory back to its defaults.
  void Reset();
  [[nodiscard]] const LegacyJobInfo& GetInfoBlock() const { return m_info; }
  /// Version 3 keeps its text and number; versions other than 3 and 5 are left as they are.
  [[nodiscard]] bool WriteInfoBlock(const LegacyJobInfo& info);
  [[nodiscard]] const QByteArray& GetCoordinateSystemBlock() const { return m_coordinateSystemBlock; }
  /// From version 5 on.
  [[nodiscard]] bool WriteCoordinateSystemBlock(const QByteArray& block);
  [[nodiscard]] LegacyTime GetCreationTime() const { return m_info.creationTime; }
  [[nodiscard]] bool SetCreationTime(const LegacyTime& time);
  /// Replaces an impossible creation time by the present, in memory. False when it looked and found the time sound.
  bool RepairCreationTime();
  [[nodiscard]] const QByteArray& GetV3Block() const { return m_version3Block; }
  void ResetV3Words() { ResetVersion3Words(m_version3Block); }

  [[nodiscard]] bool GoToFirstRecord() { return m_file.SetPosition(m_headerSize); }
  [[nodiscard]] bool SeekToRecord(std::int64_t position) { return m_file.SetPosition(position); }
  [[nodiscard]] bool SeekToEndOfFile() { return m_file.SeekToEnd(); }
  [[nodiscard]] std::int64_t GetPosition() const { return m_file.GetPosition(); }
  [[nodiscard]] std::int64_t GetLength() const { return m_file.GetLength(); }

  /// Nothing at the end of the file. One of the three operations below must follow; each fails for a record that claims
  /// more bytes than the file has left.
  [[nodiscard]] std::optional<RecordHead> ReadRecordHead();
  /// Whether the record whose head was read last was deleted, rather than being of a type that is not known.
  [[nodiscard]] bool IsDeletedRecord() const;
  [[nodiscard]] bool SkipRecordData();
  /// The data in the type's current size, an old form filled up with zeros. Nothing for a record too short for its
  /// type.
  [[nodiscard]] std::optional<QByteArray> ReadRecordData();
  [[nodiscard]] std::optional<RawRecord> ReadRecordRaw();

  /// Writes data of the type's current size in the form of the file's version. False when that version has no such
  /// form.
  [[nodiscard]] bool WriteRecord(LegacyRecordType type, QByteArrayView data);
  /// From version 5 on.
  [[nodiscard]] bool WriteRecordRaw(const RawRecord& record);
  /// At a record's head: marks it as deleted and moves past it.
  [[nodiscard]] bool DeleteRecord();

  /// Moves to the first deleted record of that data length, or else to the end of the file.
  [[nodiscard]] bool FindFreeSlot(std::uint32_t length);
  /// From the current position, moves to the record whose data begins with the identifier. With `allowFreeSlot`, a
  /// deleted record of the right size or the end of the file will do as well, whichever comes first.
  [[nodiscard]] bool FindType4Record(std::uint32_t identifier, bool allowFreeSlot);
  [[nodiscard]] bool FindType9Record(std::uint32_t identifier, bool allowFreeSlot);

 private:
  [[nodiscard]] bool ReadHeader();
  [[nodiscard]] bool ReadSizedBlock(QByteArray& block, std::uint32_t sizeInFile);
  [[nodiscard]] QByteArray MakeHeader(std::uint16_t version);
  [[nodiscard]] bool WriteFramed(std::uint32_t fileType, QByteArrayView data);
  [[nodiscard]] bool FindRecord(LegacyRecordType type, std::uint32_t identifier, bool allowFreeSlot);
  [[nodiscard]] bool IsFreeSlot(std::uint32_t length) const;

  CFileCE m_file;
  std::uint16_t m_version;
  std::uint32_t m_headerSize;
  std::uint32_t m_infoSizeInFile;
  std::uint32_t m_coordinateSystemSizeInFile;
  LegacyJobInfo m_info;
  QByteArray m_coordinateSystemBlock;
  QByteArray m_version3Block;

  // The head read last.
  std::uint32_t m_fileType;
  std::uint32_t m_dataLength;
};

}  // namespace framework
