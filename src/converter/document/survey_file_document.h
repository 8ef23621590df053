#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include <QString>
#include <QStringList>

#include "converter/cvqwf.h"
#include "converter/library/progress_report.h"
#include "converter/namespace.h"
#include "jobfile/record_index.h"

namespace jobfile {
struct CSurveyFileRecordPointReduction;
}

namespace converter {

/// One job file, loaded whole and read-only, for the writers to walk and to follow references in. Loading reports the
/// first third of a conversion's progress and can be cancelled through the callback.
class CSurveyFileDocument {
 public:
  static constexpr std::uint16_t kOldestVersion = 700;
  static constexpr std::uint16_t kNewestVersion = 799;

  explicit CSurveyFileDocument(ConvertProgressCallback progress = nullptr);
  CSurveyFileDocument(const CSurveyFileDocument&) = delete;
  CSurveyFileDocument& operator=(const CSurveyFileDocument&) = delete;
  virtual ~CSurveyFileDocument();

  /// Reads the format version from the file's header: true for one that this converter reads. A file that cannot be
  /// opened gives false and leaves the version as it was.
  [[nodiscard]] bool CheckVersion(const QString& path);
  /// Replaces whatever was loaded. False when the file cannot be read or the caller cancels. Damage that the reader
  /// gets past, and a write that was cut off, are read as the field program reads them, and a point that lost one of
  /// its records to either, now or before the program repaired the job, is left out whole, so that the writers find
  /// every point complete. So is a measurement, setup, set or stake that refers to a record the job lost, with the
  /// point it placed, and a measurement that holds a value that no job holds.
  [[nodiscard]] bool Load(const QString& path);
  /// Leaves out a record that a writer could not convert, such as one whose damaged reference names a record of
  /// another kind, with the point it placed and whatever else then refers to what is gone, and names them as the load
  /// names what it left out. False when there is no such record.
  [[nodiscard]] bool LeaveOut(const jobfile::CDbId& id);
  /// Whether the load got past damage, which the field program would repair.
  [[nodiscard]] bool WasDamaged() const { return m_wasDamaged; }
  /// The names of the points that the load left out for a record lost or a reference to nothing, in the job's order.
  [[nodiscard]] const QStringList& GetIncompletePoints() const { return m_incompletePoints; }
  /// The names of the points that the load left out for a coordinate of NaN or infinity, in the job's order.
  [[nodiscard]] const QStringList& GetPointsWithoutNumbers() const { return m_pointsWithoutNumbers; }
  /// How many points the load left out whose name was lost: with their name record, or to damage inside it.
  [[nodiscard]] int GetPointsWithoutNames() const { return m_pointsWithoutNames; }
  /// The texts that name each record besides points that the load left out because a record it refers to was lost.
  [[nodiscard]] const std::vector<TextId>& GetRecordsLeftOut() const { return m_recordsLeftOut; }
  /// The names of the points that the load left out for a measurement that holds NaN, an infinity or a number far
  /// beyond any that a job holds, as damage leaves one.
  [[nodiscard]] const QStringList& GetPointsWithStrayValues() const { return m_pointsWithStrayValues; }
  /// The texts of the notes that the load set on their own, as damage had linked them to one another in a loop that
  /// reaches no record, in the job's order.
  [[nodiscard]] const QStringList& GetNotesCutFromLoops() const { return m_notesCutFromLoops; }
  /// The surveyor's words for the kinds of other record that hold such a value, which the writers leave out as
  /// they leave out an unset one.
  [[nodiscard]] const QStringList& GetRecordsWithStrayValues() const { return m_recordsWithStrayValues; }

  [[nodiscard]] const SurveyFileDatabase& GetRecords() const { return m_records; }
  /// Without its folder; empty until a load.
  [[nodiscard]] const QString& GetFileName() const { return m_fileName; }
  [[nodiscard]] std::uint16_t GetFormatVersion() const { return m_formatVersion; }
  [[nodiscard]] TimeStamp GetHeaderTime() const { return m_headerTime; }

  /// Null for no record number, and for one that the job does not hold.
  [[nodiscard]] const CSurveyFileRecord* LookupRecord(const CDbId& id) const;
  /// Null also for a record of another type.
  template <class Record>
  [[nodiscard]] const Record* LookupRecord(const CDbId& id) const {
    return RecordCast<Record>(LookupRecord(id));
  }

 private:
  void Clear();
  void DropIncompletePoints();
  [[nodiscard]] bool LeaveOut(const CDbId& id, QStringList& pointsLeftOut);
  /// Takes the record out and names the point it is or placed, once: `dropped` holds the points named so far. What
  /// goes with it is left for DropIncompletePointsOnce.
  [[nodiscard]] bool TakeOut(const CDbId& id, QStringList& pointsLeftOut, std::set<std::uint32_t>& dropped);
  /// Names a record left out that placed no point, in the words for its kind.
  void NameLeftOut(const CSurveyFileRecord& record, TextId words);
  void LeaveOutValuesThatNoJobHolds();
  void CutNoteLoops();
  /// One pass over the points not yet dropped; whether it took any record out.
  bool DropIncompletePointsOnce(std::set<std::uint32_t>& dropped);
  [[nodiscard]] bool IsLost(const CDbId& id) const { return !id.IsNone() && !m_records.Find(id); }
  /// A key-in, vertical key-in or feature whose point record is not there.
  [[nodiscard]] bool NamesNoPoint(const CSurveyFileRecord& record) const;
  /// Whether any record number that the record holds names one that the job does not hold.
  [[nodiscard]] bool RefersToWhatWasLost(const CSurveyFileRecord& record) const;
  /// Whether a measurement's setup, base, target, antenna or point reference, a setup's instrument, station or
  /// backsight, or a base's point or antenna names a record of another kind.
  [[nodiscard]] bool RefersToRecordOfAnotherKind(const CSurveyFileRecord& record) const;
  [[nodiscard]] bool HasNonFinitePosition(const CSurveyFileRecordPointReduction& reduction) const;
  [[nodiscard]] bool ReportReading(FilePosition position);

  SurveyFileDatabase m_records;
  QString m_fileName;
  std::uint16_t m_formatVersion = 0;
  TimeStamp m_headerTime = 0;
  ProgressReport m_progress;
  std::int64_t m_fileLength = 0;
  bool m_wasDamaged = false;
  QStringList m_incompletePoints;
  QStringList m_pointsWithoutNumbers;
  int m_pointsWithoutNames = 0;
  std::vector<TextId> m_recordsLeftOut;
  /// The numbers of the records of rounds left out, whose rounds are named already.
  std::set<std::uint32_t> m_roundsLeftOut;
  QStringList m_pointsWithStrayValues;
  QStringList m_recordsWithStrayValues;
  QStringList m_notesCutFromLoops;
};

}  // namespace converter
