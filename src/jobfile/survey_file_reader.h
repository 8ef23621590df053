#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>

#include "jobfile/record.h"

namespace jobfile {

class CSurveyFile;
class SurveyFileDatabase;

/// Copies of records: all of them, and the live ones of three kinds.
struct RecordCounts {
  int records = 0;
  int points = 0;
  int polylines = 0;
  int alignments = 0;

  friend bool operator==(const RecordCounts&, const RecordCounts&) = default;
};

struct ReadProgress {
  FilePosition position = 0;
  RecordCounts counts;
};

enum class LoadResult {
  Complete,
  GotPastDamage,  ///< The index holds every record that could be read. Keep a copy of the file, then compact it.
  Cancelled,
  Failed,  ///< The file could not be read at all.
};

/// Loads the records of an open job file into an index. The file and the index are borrowed.
class SurveyFileReader {
 public:
  /// Called after each record; returns false to cancel.
  using ProgressCallback = std::function<bool(const ReadProgress&)>;

  SurveyFileReader(CSurveyFile& file, SurveyFileDatabase& index, ProgressCallback onProgress = {});

  /// The totals for a progress display, from the records' heads alone. It stops at damage.
  [[nodiscard]] RecordCounts PreScan();

  /// The later copy of a number replaces the earlier, and a purged copy takes all earlier ones with it. A record cut
  /// off at the end of the file, by a stop in the middle of writing it, is no damage: it is dropped, and cut off the
  /// file too unless the file is open for reading only.
  [[nodiscard]] LoadResult Load();

  /// Of the units and projection records that the load kept, those that were written last; none if there are none.
  [[nodiscard]] CDbId GetLastUnitsRecordId() const { return FindLastWritten(RecordType::Units); }
  [[nodiscard]] CDbId GetLastProjectionRecordId() const { return FindLastWritten(RecordType::Projection); }
  /// Whether the last load dropped a record that a stop in the middle of writing it had cut off.
  [[nodiscard]] bool DroppedUnfinishedWrite() const { return m_droppedUnfinishedWrite; }

 private:
  bool ReadContents();
  QByteArrayView BytesFrom(FilePosition position) const;
  std::unique_ptr<CSurveyFileRecord> DecodeAt(FilePosition position) const;
  bool IsCredibleRecordAt(FilePosition position) const;
  bool DropUnfinishedWriteAt(FilePosition position);
  bool IsUnfinishedRecordAt(FilePosition position) const;
  FilePosition SkipDamage(FilePosition damage) const;
  [[nodiscard]] bool TakesNumberOfAnotherKind(const CSurveyFileRecord& record) const;
  void Keep(std::unique_ptr<CSurveyFileRecord> record);
  void DropPurged(const CSurveyFileRecord& purged);
  CDbId FindLastWritten(RecordType type) const;

  CSurveyFile& m_file;
  SurveyFileDatabase& m_index;
  ProgressCallback m_onProgress;
  std::optional<QByteArray> m_contents;
  DbIdList m_unitsAndProjections;  ///< In the order of the file.
  bool m_droppedUnfinishedWrite = false;
};

}  // namespace jobfile
