#include "corvane/exchange/legacy_coordinate_file.h"

#include <cmath>
#include <set>

#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/exchange/exchange_values.h"
#include "corvane/format/point_naming.h"
#include "corvane/format/progress_scope.h"
#include "corvane/format/units.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/selection.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "framework/text/text_copy.h"
#include "framework/ui/message_box.h"
#include "platform/files/bytes.h"
#include "platform/files/file.h"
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

constexpr QByteArrayView kLabel = "CVCE";
constexpr qsizetype kLabelSize = 10;
constexpr qsizetype kReservedSize = 20;
constexpr qsizetype kDescriptionSize = 17;
constexpr qsizetype kLongestNumberName = 6;
constexpr int kSequentialLayout = -1;
constexpr int kRecordsBeforeProgress = 500;
constexpr QStringView kFormatWord = u"CR5";
constexpr double kSameCoordinate = 0.001;
constexpr double kLowestSetValue = -9.99e7;

/// What fills the place of a number that no point has, in the file's unit.
Cr5Point GapPoint(int unit) {
  constexpr double kGapCoordinate = 5000.0;
  constexpr double kGapElevation = 1000.0;
  const double coordinate = DistanceToMetres(kGapCoordinate, unit);
  return {kCr5EmptyNumber, {coordinate, coordinate, DistanceToMetres(kGapElevation, unit)}, {}};
}

double ToFileUnit(double metres, int unit) {
  return metres / DistanceToMetres(1.0, unit);
}

QByteArray EncodeHeader(int lastNumber, int firstNumber) {
  ByteWriter writer;
  writer.WritePadded(kLabel, kLabelSize);
  writer.WritePadded({}, kReservedSize);
  writer.Write<std::int32_t>(lastNumber);
  writer.Write<std::int32_t>(firstNumber);
  return writer.Bytes();
}

bool IsExported(const CPointRecord& point, const CSelection* selection) {
  return !point.IsTemporary() && !point.IsExternalReference() && (!selection || selection->Contains(point));
}

bool IsSet(double value) {
  return value > kLowestSetValue;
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

void ShowError(const QString& text) {
  MessageBoxTextType(text, MessageStyle::Error);
}

}  // namespace

std::optional<int> Cr5NumberOf(const QString& name) {
  if (name.isEmpty() || name.size() > kLongestNumberName) return std::nullopt;
  if (!std::ranges::all_of(name, [](QChar character) { return character >= u'0' && character <= u'9'; })) {
    return std::nullopt;
  }
  return name.toInt();
}

QByteArray EncodeCr5Point(const Cr5Point& point, int unit) {
  ByteWriter writer;
  writer.Write<std::int32_t>(point.number);
  writer.Write<double>(ToFileUnit(point.location.y, unit));
  writer.Write<double>(ToFileUnit(point.location.x, unit));
  writer.Write<double>(IsSet(point.location.z) ? ToFileUnit(point.location.z, unit) : kUnset);
  // The last byte stays a terminator.
  std::array<char, kDescriptionSize> description{};
  ConvertToCodePage(std::span(description).first(kDescriptionSize - 1), point.description);
  writer.WriteBytes(QByteArrayView(description.data(), kDescriptionSize));
  return writer.Bytes();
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
  point.description = ConvertFromCodePage(reader.ReadBytes(kDescriptionSize));
  return point;
}

bool CCR5File::WriteFromJob(const QString& path, const CSelection* selection) const {
  const bool keepNumbers = m_keepNumbers;
  const int unit = static_cast<int>(GetSettings().GetSurveyUnits());
  const CPointDatabase& points = GetJobDocument()->GetPointDatabase();
  const auto count =
      std::ranges::count_if(points.Points(), [&](const CPointRecord* point) { return IsExported(*point, selection); });
  ProgressScope progress;
  progress.SetTitle(LoadResourceString(kExportTitle));
  progress.ShowById(kExporting);

  // The numbered points first, in name order; then the others, numbered on from the last.
  std::vector<Cr5Point> records;
  std::vector<const CPointRecord*> deferred;
  std::set<int> used;
  const auto recordOf = [](const CPointRecord& point, int number) {
    CLocation location = point.GetGridLocation();
    if (!point.Has3DPosition()) location.z = kUnset;
    return Cr5Point{number, location, point.GetDescription()};
  };
  for (const CPointRecord* point : points.Points()) {
    if (!IsExported(*point, selection)) continue;
    const std::optional<int> number = Cr5NumberOf(point->GetName());
    // A number that is taken, or that lies before the first, has no place of its own.
    const bool hasPlace =
        number && !used.contains(*number) && (!keepNumbers || used.empty() || *number > *used.begin());
    if (!hasPlace) {
      deferred.push_back(point);
      continue;
    }
    used.insert(*number);
    records.push_back(recordOf(*point, *number));
    progress.SetPosition(ScaleToPercent(100, static_cast<int>(records.size()), static_cast<int>(count)));
    if (progress.IsCancelled()) return false;
  }
  int last = used.empty() ? 0 : *used.rbegin();
  for (const CPointRecord* point : deferred) {
    records.push_back(recordOf(*point, ++last));
    progress.SetPosition(ScaleToPercent(100, static_cast<int>(records.size()), static_cast<int>(count)));
    if (progress.IsCancelled()) return false;
  }
  progress.End();

  const int first = used.empty() ? 1 : *used.begin();
  QByteArray bytes = EncodeHeader(last, keepNumbers ? first : kSequentialLayout);
  if (keepNumbers) {
    std::ranges::sort(records, {}, &Cr5Point::number);
    int next = first;
    for (const Cr5Point& record : records) {
      for (; next < record.number; ++next) bytes.append(EncodeCr5Point(GapPoint(unit), unit));
      bytes.append(EncodeCr5Point(record, unit));
      next = record.number + 1;
    }
  } else {
    for (const Cr5Point& record : records) bytes.append(EncodeCr5Point(record, unit));
  }
  return ReplaceFile(path, bytes);
}

std::optional<QStringList> CCR5File::ImportIntoJob(const QString& path, int unit, const CDbId& layer,
                                                   const AskAboutExistingPoint& ask) {
  const std::optional<QByteArray> bytes = ReadWholeFile(path);
  if (!bytes) {
    ShowError(FormatResourceStringValue(kCannotOpen, path, SystemErrorText(LastSystemError())));
    return std::nullopt;
  }
  const QString fileName = QFileInfo(path).fileName();
  if (bytes->size() < kCr5HeaderSize) return std::nullopt;
  ByteReader header(QByteArrayView(*bytes).first(kCr5HeaderSize));
  header.Skip(kLabelSize + kReservedSize + sizeof(std::int32_t));
  const int layout = header.Read<std::int32_t>();
  m_keepNumbers = layout != kSequentialLayout;
  const bool keepNumbers = m_keepNumbers;
  const int first = keepNumbers ? layout : 1;
  if (first < 1) return std::nullopt;

  const qsizetype recordCount = (bytes->size() - kCr5HeaderSize) / kCr5RecordSize;
  ProgressScope progress;
  if (recordCount > kRecordsBeforeProgress) {
    progress.SetTitle(LoadResourceString(kImportTitle));
    progress.Show(FormatResourceStringValue(kImporting, kFormatWord.toString()));
  }

  ImportedPointStore store(ask, layer);
  bool isFirstRecord = true;
  for (qsizetype index = 0; index < recordCount; ++index) {
    progress.SetPosition(ScaleToPercent(100, static_cast<int>(index + 1), static_cast<int>(recordCount)));
    if (progress.IsCancelled()) return std::nullopt;
    const Cr5Point record =
        DecodeCr5Point(QByteArrayView(*bytes).sliced(kCr5HeaderSize + index * kCr5RecordSize, kCr5RecordSize), unit);
    if (record.number == kCr5EmptyNumber) continue;
    if (keepNumbers && isFirstRecord && std::int64_t{record.number} - first != index) {
      ShowError(FormatResourceStringValue(kRecordOutOfPlace, fileName, kFormatWord.toString()));
      return std::nullopt;
    }
    isFirstRecord = false;
    if (record.number < first) {
      ShowError(FormatResourceStringValue(kNumberBeforeFirst, kFormatWord.toString()));
      return std::nullopt;
    }
    if (!store.Store({Format("%ld", record.number), record.description, record.location}, IsSameAsExisting)) break;
  }
  if (!store.Finish()) return std::nullopt;
  return store.counts.Describe(fileName);
}

}  // namespace corvane
