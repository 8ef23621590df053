#pragma once

#include <concepts>
#include <cstdint>
#include <memory>

#include <QFlags>

#include "jobfile/db_id.h"
#include "jobfile/namespace.h"
#include "platform/system/large_pages.h"
#include "platform/unset.h"

namespace jobfile {

/// The type ids of the job file. The gaps are retired types and must not be used again.
enum class RecordType : std::uint32_t {
  Note = 1,
  Units = 2,
  Projection = 3,
  PointMetaData = 4,
  KeyinPoint = 5,
  ExternalFile = 7,
  Feature = 8,
  ConventionalObservation = 12,
  Residual = 13,
  RepetitionStore = 14,
  RepetitionSet = 15,
  RepetitionObservation = 16,
  RepetitionRadial = 17,
  Basemap = 18,
  ResectionPoint = 19,
  GpsBase = 21,
  GpsControl = 22,
  GpsAntenna = 23,
  GpsInstrument = 24,
  ConventionalOffsetDist = 26,
  ConventionalOffsetAngle = 27,
  PointReduction = 29,
  PointInDirection = 30,
  GpsOffset = 31,
  Polyline = 32,
  Alignment = 33,
  Layer = 34,
  ShootFromTwoEnds = 35,
  StakeoutPoint = 36,
  StakeoutLine = 37,
  RemoteElevation = 38,
  Adjustments = 41,
  Road = 42,
  StakeoutSlopeStake = 43,
  StakeoutPointSlopeStake = 44,
  GpsCalibrationResiduals = 45,
  ConventionalTarget = 46,
  ConventionalInstrument = 47,
  LevelOpenLoop = 48,
  LevelPegTest = 49,
  LevelCloseLoop = 50,
  LevelingReduced = 51,
  LevelingObservation = 52,
  VerticalKeyinPoint = 53,
  StakeoutLevelPoint = 54,
  ConventionalDualPrismOffset = 55,
  Dtm = 57,
  LnxRoad = 58,
  StationSetup = 59,
  GpsObservation = 60,
  GpsObservationCoordinate = 61,
  GpsDistDistOffset = 62,
};

enum class RecordFlag : std::uint16_t {
  Deleted = 0x2,     ///< Still part of the job, and can be restored.
  Superseded = 0x4,  ///< Purged: dead space, which no load reads. Always set together with Deleted.
};
using RecordFlags = QFlags<RecordFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(RecordFlags)

/// Seconds since 1970-01-01 00:00:00 UTC.
using TimeStamp = std::int64_t;

/// A byte offset in a job file. No record lies at 0, which stands for "never written".
using FilePosition = std::int64_t;

/// The base of every job record: what the record's head holds, and where the record lies in its file.
///
/// The fields of a record are the public members of its class (see records/). Distances are metres and angles radians.
/// A copy keeps every field and all of the head, the id and the file position included. Records made with `new` lie
/// in the heap of large pages, as a job holds them by the hundred thousand.
class CSurveyFileRecord {
 public:
  virtual ~CSurveyFileRecord();

  static void* operator new(std::size_t size) { return platform::large_pages::Allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { platform::large_pages::Free(block, size); }

  [[nodiscard]] virtual RecordType GetTypeId() const = 0;
  [[nodiscard]] virtual std::unique_ptr<CSurveyFileRecord> Clone() const = 0;

  /// None until the record is put into an index or written.
  [[nodiscard]] const CDbId& GetId() const { return m_id; }
  void SetId(const CDbId& id) { m_id = id; }
  void NumberIfNew() {
    if (m_id.IsNone()) m_id.AssignNew();
  }

  /// A record whose time stamp is 0 is stamped when it is written.
  [[nodiscard]] TimeStamp GetTimeStamp() const { return m_timeStamp; }
  void SetTimeStamp(TimeStamp time) { m_timeStamp = time; }

  /// Setting the flags here does not touch the file: CSurveyFile marks a record that is already written.
  [[nodiscard]] RecordFlags GetRecordFlags() const { return m_recordFlags; }
  void SetRecordFlags(RecordFlags flags) { m_recordFlags = flags; }
  [[nodiscard]] bool IsDeleted() const { return m_recordFlags.testFlag(RecordFlag::Deleted); }
  [[nodiscard]] bool IsSuperseded() const { return m_recordFlags.testFlag(RecordFlag::Superseded); }

  [[nodiscard]] FilePosition GetFilePosition() const { return m_filePosition; }
  void SetFilePosition(FilePosition position) { m_filePosition = position; }

  /// Head and fields, as last written or read.
  [[nodiscard]] std::int64_t GetSizeOnDisk() const { return m_sizeOnDisk; }
  void SetSizeOnDisk(std::int64_t size) { m_sizeOnDisk = size; }

  /// The copy that this record replaced in the index, or null.
  [[nodiscard]] CSurveyFileRecord* GetPreviousVersion() const { return m_previousVersion.get(); }
  void SetPreviousVersion(std::shared_ptr<CSurveyFileRecord> previous) { m_previousVersion = std::move(previous); }

 protected:
  CSurveyFileRecord() = default;
  CSurveyFileRecord(const CSurveyFileRecord&) = default;
  CSurveyFileRecord& operator=(const CSurveyFileRecord&) = default;

 private:
  CDbId m_id;
  RecordFlags m_recordFlags;
  TimeStamp m_timeStamp = 0;
  FilePosition m_filePosition = 0;
  std::int64_t m_sizeOnDisk = 0;
  std::shared_ptr<CSurveyFileRecord> m_previousVersion;
};

/// Ties a record class to its type id. `Base` may be a family of types that share fields.
template <class Record, RecordType Type, class Base = CSurveyFileRecord>
class TypedRecord : public Base {
 public:
  static constexpr RecordType kTypeId = Type;
  [[nodiscard]] static constexpr bool Includes(RecordType type) { return type == Type; }

  [[nodiscard]] RecordType GetTypeId() const final { return Type; }
  [[nodiscard]] std::unique_ptr<CSurveyFileRecord> Clone() const final {
    return std::make_unique<Record>(static_cast<const Record&>(*this));
  }
};

/// The record as the class or family `Record`; null when it is of another type, or null itself.
template <class Record>
[[nodiscard]] Record* RecordCast(CSurveyFileRecord* record) {
  return record && Record::Includes(record->GetTypeId()) ? static_cast<Record*>(record) : nullptr;
}

template <class Record>
[[nodiscard]] const Record* RecordCast(const CSurveyFileRecord* record) {
  return record && Record::Includes(record->GetTypeId()) ? static_cast<const Record*>(record) : nullptr;
}

/// A copy to edit and store in the record's stead: it has the same id, but no time stamp or history yet.
template <std::derived_from<CSurveyFileRecord> Record>
[[nodiscard]] std::unique_ptr<Record> MakeNewVersion(const Record& record) {
  std::unique_ptr<Record> copy(static_cast<Record*>(record.Clone().release()));
  copy->SetTimeStamp(0);
  copy->SetPreviousVersion(nullptr);
  return copy;
}

}  // namespace jobfile
