#include "corvane/exchange/ascii_export.h"

#include <algorithm>
#include <vector>

#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/format/distance_format.h"
#include "corvane/format/progress_scope.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/selection.h"
#include "framework/angles.h"
#include "framework/packed_angles.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/files/file.h"
#include "platform/text/code_pages.h"
#include "platform/text/control_characters.h"

namespace corvane {
namespace {

constexpr TextId kCannotCreateFile{3447};
constexpr TextId kCannotWrite{2491};
constexpr TextId kExportTitle{1363};
constexpr TextId kExporting{2052};

constexpr int kAngleDecimals = 9;
/// Nine decimals of a packed angle are five of a second.
constexpr int kPackedSecondDecimals = 5;
constexpr double kLowestSetValue = -9.99e7;
constexpr QStringView kLineEnd = u"\r\n";

constexpr TextForm kPlain{.regional = false, .grouping = false};

bool IsSet(double value) {
  return value >= kLowestSetValue;
}

QString FormatAngle(double radians, AsciiCoordinates coordinates) {
  if (!IsSet(radians)) return {};
  if (coordinates == AsciiCoordinates::GeodeticDegrees) {
    return FormatNumber(RadiansToDegrees(radians), kAngleDecimals, kPlain);
  }
  return FormatNumber(RoundPackedDms(RadiansToSignedDms(radians), kPackedSecondDecimals), kAngleDecimals, kPlain);
}

QString FormatField(const CPointRecord& point, AsciiField field, AsciiCoordinates coordinates) {
  const auto plain = [](double value, auto formatter) { return IsSet(value) ? formatter(value, kPlain) : QString(); };
  switch (field) {
    // A control character that damage left in a name or description would have the line refused where it is read.
    case AsciiField::Name:
      return platform::BlankControlCharacters(point.GetName());
    case AsciiField::Northing:
      return plain(point.GetNorthing(), FormatCoordinate);
    case AsciiField::Easting:
      return plain(point.GetEasting(), FormatCoordinate);
    case AsciiField::Elevation:
      return plain(point.GetElevation(), FormatElevation);
    case AsciiField::Description:
      return platform::BlankControlCharacters(point.GetDescription());
    case AsciiField::Latitude:
      return FormatAngle(point.GetLatitude(), coordinates);
    case AsciiField::Longitude:
      return FormatAngle(point.GetLongitude(), coordinates);
    case AsciiField::Height:
      return plain(point.GetGeodeticHeight(), FormatElevation);
  }
  return {};
}

/// The fields that the file holds, in the order of their columns.
std::vector<AsciiField> OutputFields(const AsciiColumns& columns) {
  std::vector<AsciiField> fields;
  for (std::size_t kind = 0; kind < kAsciiFieldCount; ++kind) {
    if (columns[kind] > 0) fields.push_back(static_cast<AsciiField>(kind));
  }
  std::ranges::stable_sort(fields, {}, [&columns](AsciiField field) { return ColumnOf(columns, field); });
  return fields;
}

/// A file parted by blanks is read with a run of blanks as one separator, and a line may lack only its last field, so
/// every empty field but the last is written as an empty pair of quotes, which the import reads as the empty field: a
/// point without an elevation had its description read as its elevation, and one without a description was skipped.
void QuoteEmptyFieldsBeforeTheLast(QStringList& texts) {
  for (qsizetype field = 0; field + 1 < texts.size(); ++field) {
    if (texts[field].isEmpty()) texts[field] = QString(2, kAsciiQuote);
  }
}

QString JoinFields(const AsciiExportOptions& options, const auto& fieldText) {
  QStringList texts;
  for (const AsciiField field : OutputFields(options.columns))
    texts.append(QuoteAsciiField(fieldText(field), options.separator));
  if (options.separator == u' ') QuoteEmptyFieldsBeforeTheLast(texts);
  return texts.join(options.separator);
}

/// 8-bit text of the code page, as the file has always been written; a text holding letters that the code page lacks,
/// or whose bytes the import would read as other letters of UTF-8, is written as UTF-8 with its mark, which the
/// imports read, where each such letter became "?" without a word.
QByteArray EncodeFileText(const QString& text) {
  return platform::EncodeTextWhole(text, framework::GetCodePage(), platform::ReadBack::LineByLine);
}

bool IsExported(const CPointRecord& point, const CSelection* selection) {
  return !point.IsTemporary() && !point.IsExternalReference() && (!selection || selection->Contains(point));
}

}  // namespace

AsciiColumns DefaultAsciiExportColumns(AsciiCoordinates coordinates) {
  AsciiColumns columns = NoAsciiColumns();
  const bool geodetic = IsGeodetic(coordinates);
  ColumnOf(columns, AsciiField::Name) = 1;
  ColumnOf(columns, geodetic ? AsciiField::Latitude : AsciiField::Northing) = 2;
  ColumnOf(columns, geodetic ? AsciiField::Longitude : AsciiField::Easting) = 3;
  ColumnOf(columns, geodetic ? AsciiField::Height : AsciiField::Elevation) = 4;
  ColumnOf(columns, AsciiField::Description) = 5;
  return columns;
}

void PutAsciiColumnFirst(AsciiColumns& columns, AsciiField first, AsciiField second) {
  if (ColumnOf(columns, second) < ColumnOf(columns, first)) {
    std::swap(ColumnOf(columns, first), ColumnOf(columns, second));
  }
}

bool HasExportedGeodeticPosition(const CCorvaneDoc& job, const CSelection* selection) {
  return std::ranges::any_of(job.GetPointDatabase().Points(), [selection](const CPointRecord* point) {
    return IsExported(*point, selection) && point->HasGeodeticPosition();
  });
}

QString FormatAsciiLine(const CPointRecord& point, const AsciiExportOptions& options) {
  return JoinFields(options, [&](AsciiField field) { return FormatField(point, field, options.coordinates); });
}

bool WriteAsciiFile(const CCorvaneDoc& job, const QString& path, const AsciiExportOptions& options,
                    const CSelection* selection, bool* cancelled, QStringList* pointsLeftOut) {
  const CPointDatabase& points = job.GetPointDatabase();
  const auto count =
      std::ranges::count_if(points.Points(), [&](const CPointRecord* point) { return IsExported(*point, selection); });

  ProgressScope progress;
  progress.SetTitle(LoadResourceString(kExportTitle));
  progress.ShowById(kExporting);

  QString text;
  if (options.headerLine) {
    text.append(JoinFields(options, [](AsciiField field) { return AsciiFieldHeading(field); }));
    text.append(kLineEnd);
  }
  int written = 0;
  for (const CPointRecord* point : points.Points()) {
    if (!IsExported(*point, selection)) continue;
    if (point->GetGridLocation().IsOffTheEarth()) {
      if (pointsLeftOut) pointsLeftOut->append(point->GetName());
      continue;
    }
    text.append(FormatAsciiLine(*point, options));
    text.append(kLineEnd);
    progress.SetPosition(ScaleToPercent(100, ++written, static_cast<int>(count)));
    // The lines written so far are kept, as the surveyor has seen them go.
    if (progress.IsCancelled()) break;
  }
  if (cancelled) *cancelled = progress.IsCancelled();
  progress.End();

  if (ReplaceFile(path, EncodeFileText(text))) return true;
  // Where the file could be made, the disk is full or another program holds the file.
  const QFileInfo file(path);
  if (!file.isDir() && QFileInfo(file.path()).isWritable()) {
    MessageBoxTextType(LoadResourceString(kCannotWrite), MessageStyle::Error);
  } else {
    MessageBoxTextType(FormatResourceStringValue(kCannotCreateFile, path), MessageStyle::Error);
  }
  return false;
}

}  // namespace corvane
