#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QStringList>

#include "corvane/core/location.h"
#include "corvane/document/existing_points.h"
#include "jobfile/db_id.h"
#include "platform/files/file.h"

// The legacy coordinate file of older data collectors: a 38-byte header, then numbered points of 45 bytes each, with
// coordinates in a distance unit that the file does not name. Little-endian throughout.

namespace corvane {

class CCorvaneDoc;

class CPointRecord;
class CSelection;
class CTemporaryPointRecord;

inline constexpr qsizetype kCr5HeaderSize = 38;
inline constexpr qsizetype kCr5RecordSize = 45;
/// The number of a record that holds no point.
inline constexpr int kCr5EmptyNumber = -1;

/// One record, with its coordinates in metres.
struct Cr5Point {
  int number = kCr5EmptyNumber;
  CLocation location = CLocation::InitNull();
  QString description;
  /// Whether each coordinate is one that the format holds: a number within reach of the earth, or the unset value.
  bool isReadable = true;
};

/// The number that a point's name gives it in such a file: digits only, six at the most.
[[nodiscard]] std::optional<int> Cr5NumberOf(const QString& name);
/// Whether such a file holds the point: one off the earth, or without a north and east, is left out of it.
[[nodiscard]] bool IsPlacedInCr5File(const CPointRecord& point);

/// The bytes of one record, in the file's unit (0 metres, 1 international feet, 2 US survey feet).
[[nodiscard]] QByteArray EncodeCr5Point(const Cr5Point& point, int unit);
[[nodiscard]] Cr5Point DecodeCr5Point(QByteArrayView record, int unit);

/// What a coordinate data file says of itself. The legacy file keeps it as it was made.
struct CCoordinateDataFileInfo {
  bool flag = false;
  int value = 0;
  std::int64_t time = 0;
  int secondValue = 0;
};

/// A file of numbered points that the job's points are written into and read from, record by record. It owns the
/// open file, which its destructor closes. The operations that a kind of file does not have answer false.
class CCoordinateDataFile {
 public:
  CCoordinateDataFile() = default;
  CCoordinateDataFile(const CCoordinateDataFile&) = delete;
  CCoordinateDataFile& operator=(const CCoordinateDataFile&) = delete;
  virtual ~CCoordinateDataFile();

  /// The job's points, or those of the selection, into the file at `path`, or into the open file's own path when it
  /// is empty.
  [[nodiscard]] virtual bool WriteFromJob(const QString& path, const CSelection* selection);
  /// The open file, from its start, into the job onto the layer.
  [[nodiscard]] virtual bool ImportIntoJob(const QString& path, const CDbId& layer) = 0;
  [[nodiscard]] virtual bool GetInfo(CCoordinateDataFileInfo& info) const;
  [[nodiscard]] virtual int GetFirstNumber() const { return 1; }
  [[nodiscard]] virtual bool MoveToFirstRecord() { return false; }
  /// The next record as a point, and its number as the name; empty records too.
  [[nodiscard]] virtual bool ReadNextPoint(CTemporaryPointRecord& point, QString& name);
  [[nodiscard]] virtual bool WritePoint(const CPointRecord& point);
  [[nodiscard]] virtual bool DeletePoint(const CPointRecord& point);
  /// Writes the point over the record of `oldName`.
  [[nodiscard]] virtual bool ReplacePoint(const QString& oldName, const CPointRecord* point);
  /// Writes what a new file starts with at the position.
  [[nodiscard]] virtual bool InitializeNewFile() { return true; }

 protected:
  platform::File m_file;
  QString m_path;
  CCoordinateDataFileInfo m_info;
};

/// The legacy coordinate file. Its coordinates are in one distance unit, by default the job's.
class CCR5File : public CCoordinateDataFile {
 public:
  /// A file of `job`'s points, in the survey's units.
  explicit CCR5File(CCorvaneDoc& job);
  /// 0 metres, 1 international feet, 2 US survey feet.
  CCR5File(CCorvaneDoc& job, int unit);
  ~CCR5File() override;

  /// Opens the file, for reading and writing by this object alone. With `import` its points go into the job onto the
  /// layer, and the file is closed when that fails. False, after telling the surveyor, when the file cannot be opened.
  [[nodiscard]] bool Open(const QString& path, const CDbId& layer, bool import);
  /// Makes the file, emptying one of that name, and writes the header of an empty file.
  [[nodiscard]] bool Create(const QString& path);
  bool Close();

  /// Each point then lies at the place of its number, with empty records in the gaps; otherwise one follows another.
  void SetKeepNumbers(bool keepNumbers) { m_keepNumbers = keepNumbers; }
  /// The name by which messages call the file, in place of its path.
  void SetDisplayName(const QString& name) { m_displayName = name; }
  /// How an import settles names that the job has.
  void SetExistingPointQuestion(AskAboutExistingPoint ask) { m_ask = std::move(ask); }
  /// The lines of the last import's summary, the file's first.
  [[nodiscard]] const QStringList& GetSummary() const { return m_summary; }

  /// Puts the file at the record of the point of that name. In the indexed layout `extend` lets empty records
  /// lengthen the file up to it.
  [[nodiscard]] bool SeekToPoint(const QString& name, bool extend);

  /// The numbered points first, in name order, then the others numbered after the last. The file is replaced only by
  /// a complete one: a cancel or a failure leaves it as it was and answers false.
  [[nodiscard]] bool WriteFromJob(const QString& path, const CSelection* selection) override;
  /// The points that the last write from the job left out for a coordinate off the earth, as only damage makes one.
  [[nodiscard]] const QStringList& GetPointsLeftOut() const { return m_pointsLeftOut; }
  /// The points that it left out for want of a north and an east, which every record of the file gives.
  [[nodiscard]] const QStringList& GetPointsWithoutPlace() const { return m_pointsWithoutPlace; }
  /// The points whose descriptions it wrote cut to what a record holds, or with a "?" for a letter of no form in the
  /// code page.
  [[nodiscard]] const QStringList& GetShortenedDescriptions() const { return m_shortenedDescriptions; }
  /// The points named by a number that it gave another, as "0007 (11)": a number that a point before them in name
  /// order has, or in the indexed layout one before the first.
  [[nodiscard]] const QStringList& GetRenumberedPoints() const { return m_renumberedPoints; }
  /// Nothing is stored from a file that is not in order, which the surveyor is told of; a cancel stops the import
  /// with false.
  [[nodiscard]] bool ImportIntoJob(const QString& path, const CDbId& layer) override;
  [[nodiscard]] bool GetInfo(CCoordinateDataFileInfo& info) const override;
  [[nodiscard]] int GetFirstNumber() const override { return m_keepNumbers ? m_firstNumber : 1; }
  [[nodiscard]] bool MoveToFirstRecord() override;
  [[nodiscard]] bool ReadNextPoint(CTemporaryPointRecord& point, QString& name) override;
  /// A point named by a number of at most six digits keeps it; any other is numbered after the last.
  [[nodiscard]] bool WritePoint(const CPointRecord& point) override;
  [[nodiscard]] bool DeletePoint(const CPointRecord& point) override;
  [[nodiscard]] bool ReplacePoint(const QString& oldName, const CPointRecord* point) override;
  [[nodiscard]] bool InitializeNewFile() override;

 private:
  [[nodiscard]] std::optional<Cr5Point> ReadRecord();
  [[nodiscard]] bool WriteRecord(const Cr5Point& point);
  /// Puts the file where the record of the number goes: at its place in the indexed layout, else at the end.
  [[nodiscard]] bool PlaceRecord(int number);
  [[nodiscard]] Cr5Point RecordOf(const CPointRecord& point, int number) const;
  /// Appends empty records until the file reaches the offset.
  [[nodiscard]] bool ExtendTo(std::int64_t offset);
  [[nodiscard]] bool ReadHeader(std::int32_t& layout);
  /// Writes the points into the open file in the order of the layout; false when one fails or the surveyor cancels.
  [[nodiscard]] bool WritePoints(const std::vector<const CPointRecord*>& points);

  CCorvaneDoc& m_job;
  int m_unit;
  bool m_keepNumbers = false;
  int m_firstNumber = 1;
  int m_lastNumber = 0;
  QString m_displayName;
  AskAboutExistingPoint m_ask;
  QStringList m_summary;
  QStringList m_pointsLeftOut;
  QStringList m_pointsWithoutPlace;
  QStringList m_shortenedDescriptions;
  QStringList m_renumberedPoints;
};

}  // namespace corvane
