#include "corvane/exchange/legacy_coordinate_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/exchange/exchange_values.h"
#include "corvane/format/progress_scope.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/selection.h"
#include "corvane/jobdata/temporary_point_record.h"
#include "corvane/settings/settings.h"
#include "framework/files/file_operations.h"
#include "framework/text/resource_strings.h"
#include "framework/text/text_copy.h"
#include "framework/ui/message_box.h"
#include "platform/files/bytes.h"
#include "platform/unset.h"

namespace corvane {
namespace {

constexpr TextId kExportTitle{3429};
constexpr TextId kExporting{3233};
constexpr TextId kImportTitle{1900};
constexpr TextId kImporting{3073};
constexpr TextId kCannotOpen{3074};
constexpr TextId kRecordOutOfPlace{2022};
constexpr TextId kNumberBeforeFirst{3430};
constexpr TextId kUnreadableCoordinate{7987};
constexpr TextId kControlInDescription{9573};
constexpr TextId kNumberOfNoPoint{9447};
constexpr TextId kTrailingBytes{9652};

constexpr QByteArrayView kLabel = "CVCE";
constexpr qsizetype kLabelSize = 10;
constexpr qsizetype kReservedSize = 20;
constexpr qsizetype kDescriptionSize = 17;
constexpr qsizetype kLongestNumberName = 6;
constexpr int kSequentialLayout = -1;
constexpr int kNewFileLastNumber = 1;
constexpr int kRecordsBeforeProgress = 500;
constexpr QStringView kFormatWord = u"CR5";
constexpr double kSameCoordinate = 0.001;
constexpr double kLowestSetValue = -9.99e7;

// What fills the place of a number that no point has, in the file's unit.
constexpr double kGapCoordinate = 5000.0;
constexpr double kGapElevation = 1000.0;

/// Files write the unset value for a coordinate that a point lacks; not a number or an infinity is none of theirs.
bool IsFileCoordinate(double value) {
  return std::isfinite(value) && (value <= kLowestSetValue || std::abs(value) <= kLargestCoordinate);
}

bool IsSet(double value) {
  return value > kLowestSetValue;
}

double ToFileUnit(double metres, int unit) {
  return metres / DistanceToMetres(1.0, unit);
}

/// A record whose values are already in the file's unit.
QByteArray EncodeRecord(int number, double northing, double easting, double elevation, const QString& description) {
  ByteWriter writer;
  writer.Write<std::int32_t>(number);
  writer.Write<double>(northing);
  writer.Write<double>(easting);
  writer.Write<double>(elevation);
  // The last byte stays a terminator.
  std::array<char, kDescriptionSize> text{};
  ConvertToCodePage(std::span(text).first(kDescriptionSize - 1), description);
  writer.WriteBytes(QByteArrayView(text.data(), kDescriptionSize));
  return writer.Bytes();
}

/// Whether the record holds the description as it is: it holds 16 bytes of the code page.
bool HoldsWholly(const QString& description) {
  std::array<char, kDescriptionSize> text{};
  ConvertToCodePage(std::span(text).first(kDescriptionSize - 1), description);
  return ConvertFromCodePage(QByteArrayView(text.data(), kDescriptionSize)) == description;
}

QByteArray GapRecord() {
  return EncodeRecord(kCr5EmptyNumber, kGapCoordinate, kGapCoordinate, kGapElevation, {});
}

QByteArray EncodeHeader(QByteArrayView label, int lastNumber, int firstNumber) {
  ByteWriter writer;
  writer.WritePadded(label, kLabelSize);
  writer.WritePadded({}, kReservedSize);
  writer.Write<std::int32_t>(lastNumber);
  writer.Write<std::int32_t>(firstNumber);
  return writer.Bytes();
}

bool IsExported(const CPointRecord& point, const CSelection* selection) {
  return !point.IsTemporary() && !point.IsExternalReference() && (!selection || selection->Contains(point));
}

/// Whether the record only repeats the job's point, which then needs no storing.
bool IsSameAsExisting(const CPointRecord& existing, const ImportedPoint& record) {
  const CLocation location = existing.GetGridLocation();
  const bool bothUnset = !IsSet(location.z) && !IsSet(record.position.z);
  // A point that is held geodetic is reduced to the grid, so it cannot be compared there.
  return !existing.IsPositionGeodetic() && std::abs(location.x - record.position.x) < kSameCoordinate &&
         std::abs(location.y - record.position.y) < kSameCoordinate &&
         (bothUnset || std::abs(location.z - record.position.z) < kSameCoordinate) &&
         existing.GetDescription().compare(record.description, Qt::CaseInsensitive) == 0;
}

/// Without a question an import keeps the job's points as they are.
ExistingPointReply KeepExistingPoint(const CPointRecord&, const ImportedPoint&, bool, const QString&) {
  return {ExistingPointAnswer::Skip, {}, true};
}

void ShowError(const QString& text) {
  MessageBoxTextType(text, MessageStyle::Error);
}

QString NumberName(std::int64_t number) {
  return Format("%ld", number);
}

/// Ends an import that stopped short, which fails: the points before the stop stay in the job as far as they reach
/// the disk.
bool StopImport(ImportedPointStore& store) {
  // The import fails either way, and its caller says so.
  std::ignore = store.Finish();
  return false;
}

}  // namespace

bool IsPlacedInCr5File(const CPointRecord& point) {
  const CLocation at = point.GetGridLocation();
  return !at.IsOffTheEarth() && at.HasPosition();
}

std::optional<int> Cr5NumberOf(const QString& name) {
  if (name.isEmpty() || name.size() > kLongestNumberName) return std::nullopt;
  if (!std::ranges::all_of(name, [](QChar character) { return character >= u'0' && character <= u'9'; })) {
    return std::nullopt;
  }
  return name.toInt();
}

QByteArray EncodeCr5Point(const Cr5Point& point, int unit) {
  const CLocation& location = point.location;
  return EncodeRecord(point.number, ToFileUnit(location.y, unit), ToFileUnit(location.x, unit),
                      IsSet(location.z) ? ToFileUnit(location.z, unit) : kUnset, point.description);
}

Cr5Point DecodeCr5Point(QByteArrayView record, int unit) {
  ByteReader reader(record);
  Cr5Point point;
  point.number = reader.Read<std::int32_t>();
  const double northing = reader.Read<double>();
  const double easting = reader.Read<double>();
  const double elevation = reader.Read<double>();
  const auto toMetres = [unit](double value) { return IsSet(value) ? DistanceToMetres(value, unit) : kUnset; };
  point.location = {toMetres(easting), toMetres(northing), toMetres(elevation)};
  // A north without an east, or an east without a north, is half a place; a point without a grid place has neither.
  point.isReadable = IsFileCoordinate(northing) && IsFileCoordinate(easting) && IsFileCoordinate(elevation) &&
                     IsSet(northing) == IsSet(easting);
  point.description = ConvertFromCodePage(reader.ReadBytes(kDescriptionSize));
  return point;
}

// The file family.

CCoordinateDataFile::~CCoordinateDataFile() {
  // Each record went to the disk as it was written; the close only lets the file go.
  std::ignore = m_file.Close();
}

bool CCoordinateDataFile::WriteFromJob(const QString&, const CSelection*) {
  return false;
}

bool CCoordinateDataFile::GetInfo(CCoordinateDataFileInfo&) const {
  return false;
}

bool CCoordinateDataFile::ReadNextPoint(CTemporaryPointRecord&, QString&) {
  return false;
}

bool CCoordinateDataFile::WritePoint(const CPointRecord&) {
  return false;
}

bool CCoordinateDataFile::DeletePoint(const CPointRecord&) {
  return false;
}

bool CCoordinateDataFile::ReplacePoint(const QString&, const CPointRecord*) {
  return false;
}

// The legacy file.

CCR5File::CCR5File(CCorvaneDoc& job) : CCR5File(job, static_cast<int>(GetSettings().GetSurveyUnits())) {}

CCR5File::CCR5File(CCorvaneDoc& job, int unit) : m_job(job), m_unit(unit), m_ask(KeepExistingPoint) {}

CCR5File::~CCR5File() = default;

bool CCR5File::Open(const QString& path, const CDbId& layer, bool import) {
  if (path.isEmpty()) return false;
  // Each record went to the disk as it was written; the close only lets the file go.
  std::ignore = m_file.Close();
  // An import only reads, so a file that may not be written can still be brought in.
  const platform::OpenMode mode = import ? platform::OpenMode::Read : platform::OpenMode::ReadWrite;
  if (!m_file.Open(path, mode) || !m_file.TryLock()) {
    const int error = platform::LastSystemError();
    // Nothing was written; the message says why the file did not open.
    std::ignore = m_file.Close();
    ShowError(FormatResourceStringValue(kCannotOpen, path, platform::SystemErrorText(error)));
    return false;
  }
  m_path = path;
  if (!import) return true;
  if (ImportIntoJob(path, layer)) return true;
  Close();
  return false;
}

bool CCR5File::Create(const QString& path) {
  if (path.isEmpty()) return false;
  // Each record went to the disk as it was written; the close only lets the file go.
  std::ignore = m_file.Close();
  if (!m_file.Open(path, platform::OpenMode::Create) || !m_file.TryLock()) {
    // The caller's false tells of the file that could not be made.
    std::ignore = m_file.Close();
    return false;
  }
  m_path = path;
  if (InitializeNewFile()) return true;
  Close();
  return false;
}

bool CCR5File::Close() {
  return m_file.Close();
}

bool CCR5File::GetInfo(CCoordinateDataFileInfo& info) const {
  info = m_info;
  return true;
}

bool CCR5File::InitializeNewFile() {
  return m_file.Write(EncodeHeader({}, kNewFileLastNumber, kSequentialLayout));
}

bool CCR5File::MoveToFirstRecord() {
  return m_file.Seek(kCr5HeaderSize);
}

std::optional<Cr5Point> CCR5File::ReadRecord() {
  std::array<char, kCr5RecordSize> bytes{};
  const std::optional<qsizetype> read = m_file.Read(bytes);
  if (read != kCr5RecordSize) return std::nullopt;
  return DecodeCr5Point(QByteArrayView(bytes.data(), kCr5RecordSize), m_unit);
}

bool CCR5File::ReadNextPoint(CTemporaryPointRecord& point, QString& name) {
  const std::optional<Cr5Point> record = ReadRecord();
  if (!record) return false;
  name = NumberName(record->number);
  point.SetLocation(record->location, /*recomputeStations=*/false);
  point.SetDescription(record->description);
  return true;
}

bool CCR5File::WriteRecord(const Cr5Point& point) {
  return m_file.Write(EncodeCr5Point(point, m_unit));
}

Cr5Point CCR5File::RecordOf(const CPointRecord& point, int number) const {
  CLocation location = point.GetGridLocation();
  if (!point.Has3DPosition()) location.z = kUnset;
  return {number, location, point.GetDescription()};
}

bool CCR5File::ExtendTo(std::int64_t offset) {
  const std::int64_t size = m_file.Size();
  if (size >= offset + kCr5RecordSize) return true;
  if (!m_file.Seek(size)) return false;
  const std::int64_t count = (offset - size) / kCr5RecordSize + 1;
  const QByteArray gap = GapRecord();
  for (std::int64_t record = 0; record < count; ++record) {
    if (!m_file.Write(gap)) return false;
  }
  return true;
}

bool CCR5File::SeekToPoint(const QString& name, bool extend) {
  if (m_keepNumbers) {
    bool isNumber = false;
    const qlonglong number = name.toLongLong(&isNumber);
    if (!isNumber || number > std::numeric_limits<std::int32_t>::max() ||
        number < std::numeric_limits<std::int32_t>::min() || number < m_firstNumber) {
      return false;
    }
    const std::int64_t target = (number - m_firstNumber) * kCr5RecordSize + kCr5HeaderSize;
    if (m_file.Size() < target + kCr5RecordSize) {
      if (!extend || !ExtendTo(target)) return false;
    }
    return m_file.Seek(target);
  }
  if (!MoveToFirstRecord()) return false;
  while (const std::optional<Cr5Point> record = ReadRecord()) {
    if (NumberName(record->number).compare(name, Qt::CaseInsensitive) == 0) {
      return m_file.Seek(m_file.Position() - kCr5RecordSize);
    }
  }
  return false;
}

bool CCR5File::PlaceRecord(int number) {
  return m_keepNumbers ? SeekToPoint(Format("%d", number), /*extend=*/true) : m_file.Seek(m_file.Size());
}

bool CCR5File::WritePoint(const CPointRecord& point) {
  const std::optional<int> named = Cr5NumberOf(point.GetName());
  const int number = named ? *named : ++m_lastNumber;
  return PlaceRecord(number) && WriteRecord(RecordOf(point, number));
}

bool CCR5File::DeletePoint(const CPointRecord& point) {
  if (!SeekToPoint(point.GetName(), /*extend=*/true)) return false;
  return m_file.Write(EncodeRecord(kCr5EmptyNumber, 0, 0, 0, {}));
}

bool CCR5File::ReplacePoint(const QString& oldName, const CPointRecord* point) {
  if (!point || oldName.isEmpty()) return false;
  const std::int64_t position = m_file.Position();
  const QString name = point->GetName();
  bool isNumber = false;
  const int number = name.toInt(&isNumber);
  if (!isNumber || !SeekToPoint(m_keepNumbers ? name : oldName, /*extend=*/true)) return false;
  if (!WriteRecord(RecordOf(*point, number))) return false;
  // The old number's place is given up.
  if (m_keepNumbers && oldName.compare(name, Qt::CaseInsensitive) != 0 && SeekToPoint(oldName, /*extend=*/false) &&
      !m_file.Write(GapRecord())) {
    return false;
  }
  return m_file.Seek(position);
}

bool CCR5File::WritePoints(const std::vector<const CPointRecord*>& points) {
  ProgressScope progress;
  progress.SetTitle(LoadResourceString(kExportTitle));
  progress.ShowById(kExporting);
  int written = 0;
  const auto advance = [&] {
    progress.SetPosition(ScaleToPercent(100, ++written, static_cast<int>(points.size())));
    return !progress.IsCancelled();
  };

  // The numbered points first, in name order. A number that is taken, or that lies before the first of the indexed
  // layout, has no place of its own: such points are numbered after the last with the others.
  std::set<int> used;
  std::vector<const CPointRecord*> deferred;
  m_firstNumber = 0;
  m_lastNumber = 0;
  for (const CPointRecord* point : points) {
    const std::optional<int> number = Cr5NumberOf(point->GetName());
    if (!number || used.contains(*number) || (m_keepNumbers && m_firstNumber != 0 && *number < m_firstNumber)) {
      deferred.push_back(point);
      continue;
    }
    if (m_firstNumber == 0) m_firstNumber = *number;
    used.insert(*number);
    m_lastNumber = std::max(m_lastNumber, *number);
    if (!WritePoint(*point) || !advance()) return false;
  }
  if (m_firstNumber == 0) m_firstNumber = 1;
  for (const CPointRecord* point : deferred) {
    const int number = ++m_lastNumber;
    if (Cr5NumberOf(point->GetName())) m_renumberedPoints.append(Format("%s (%d)", point->GetName(), number));
    if (!PlaceRecord(number) || !WriteRecord(RecordOf(*point, number)) || !advance()) return false;
  }
  progress.End();
  return m_file.Seek(0) &&
         m_file.Write(EncodeHeader(kLabel, m_lastNumber, m_keepNumbers ? m_firstNumber : kSequentialLayout));
}

bool CCR5File::WriteFromJob(const QString& path, const CSelection* selection) {
  const QString target = path.isEmpty() ? m_path : path;
  if (target.isEmpty()) return false;
  Close();

  std::vector<const CPointRecord*> points;
  m_pointsLeftOut.clear();
  m_pointsWithoutPlace.clear();
  m_shortenedDescriptions.clear();
  m_renumberedPoints.clear();
  for (const CPointRecord* point : m_job.GetPointDatabase().Points()) {
    if (!IsExported(*point, selection)) continue;
    if (point->GetGridLocation().IsOffTheEarth()) {
      m_pointsLeftOut.append(point->GetName());
    } else if (!IsPlacedInCr5File(*point)) {
      // Another collector would read the value for none as a north and an east far off the earth.
      m_pointsWithoutPlace.append(point->GetName());
    } else {
      points.push_back(point);
      if (!HoldsWholly(point->GetDescription())) m_shortenedDescriptions.append(point->GetName());
    }
  }
  // Beside the destination, which keeps what it holds until the new file is whole.
  const QString temporary = framework::MakeTempFileName(QFileInfo(target).absolutePath());
  const bool isWritten = Create(temporary) && WritePoints(points) && m_file.Sync();
  const bool isClosed = Close();
  if (!isWritten || !isClosed || !platform::MoveFileOver(temporary, target)) {
    // The export fails and the destination keeps what it held; a leftover temporary file harms nothing.
    std::ignore = platform::RemoveFile(temporary);
    return false;
  }
  return Open(target, {}, /*import=*/false);
}

bool CCR5File::ReadHeader(std::int32_t& layout) {
  std::array<char, kCr5HeaderSize> bytes{};
  if (!m_file.Seek(0) || m_file.Read(bytes) != kCr5HeaderSize) return false;
  ByteReader header(QByteArrayView(bytes.data(), kCr5HeaderSize));
  header.Skip(kLabelSize + kReservedSize + sizeof(std::int32_t));
  layout = header.Read<std::int32_t>();
  return header.Ok();
}

bool CCR5File::ImportIntoJob(const QString& path, const CDbId& layer) {
  const QString fileName = QFileInfo(m_displayName.isEmpty() ? path : m_displayName).fileName();
  std::int32_t layout = kSequentialLayout;
  if (!ReadHeader(layout)) return false;
  m_keepNumbers = layout != kSequentialLayout;
  m_firstNumber = m_keepNumbers ? layout : 1;
  if (m_firstNumber < 1) {
    m_firstNumber = 1;
    return false;
  }

  const auto recordCount = static_cast<int>((m_file.Size() - m_file.Position()) / kCr5RecordSize);
  ProgressScope progress;
  if (recordCount > kRecordsBeforeProgress) {
    progress.SetTitle(LoadResourceString(kImportTitle));
    progress.Show(FormatResourceStringValue(kImporting, kFormatWord.toString()));
  }

  ImportedPointStore store(m_job, m_ask, layer);
  bool isFirstRecord = true;
  bool stopped = false;
  int counter = 0;
  while (const std::optional<Cr5Point> record = ReadRecord()) {
    progress.SetPosition(ScaleToPercent(100, ++counter, recordCount));
    if (progress.IsCancelled()) return StopImport(store);
    if (record->number == kCr5EmptyNumber) continue;
    if (m_keepNumbers && isFirstRecord && std::int64_t{record->number} - m_firstNumber + 1 != counter) {
      ShowError(FormatResourceStringValue(kRecordOutOfPlace, fileName, kFormatWord.toString()));
      return StopImport(store);
    }
    isFirstRecord = false;
    if (m_keepNumbers && record->number < m_firstNumber) {
      ShowError(FormatResourceStringValue(kNumberBeforeFirst, kFormatWord.toString()));
      return StopImport(store);
    }
    if (!record->isReadable) {
      ShowError(FormatResourceStringValue(kUnreadableCoordinate, NumberName(record->number), fileName));
      return StopImport(store);
    }
    // A number of zeros alone is no point's name: the point could be neither keyed nor chosen by it.
    if (!IsValidPointName(NumberName(record->number))) {
      ShowError(FormatResourceStringValue(kNumberOfNoPoint, fileName));
      return StopImport(store);
    }
    if (HoldsControlCharacter(record->description)) {
      ShowError(FormatResourceStringValue(kControlInDescription, NumberName(record->number), fileName));
      return StopImport(store);
    }
    if (!m_keepNumbers) m_firstNumber = std::min(m_firstNumber, record->number);
    const ImportedPoint point{NumberName(record->number), record->description, record->location};
    if (!store.Store(point, IsSameAsExisting)) {
      stopped = true;
      break;
    }
  }
  if (!store.Finish()) return false;
  m_summary = store.counts.Describe(fileName);
  // The whole records are read as they always were; what is left after them may be a point that a copy cut short,
  // which the surveyor must hear of.
  if (const std::int64_t left = (m_file.Size() - kCr5HeaderSize) % kCr5RecordSize; left > 0 && !stopped) {
    m_summary.append(FormatResourceStringValue(kTrailingBytes, static_cast<int>(left)));
  }
  return true;
}

}  // namespace corvane
