#include <cmath>
#include <numbers>
#include <numeric>

#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/document/job_polylines.h"
#include "corvane/exchange/custom_import_definition.h"
#include "corvane/exchange/exchange_values.h"
#include "corvane/format/progress_scope.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "corvane/jobdata/polylines/poly_record.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/files/file.h"
#include "platform/text/format.h"

// One import of a text file by a custom definition.

namespace corvane {
namespace {

constexpr TextId kCannotOpen{1356};
constexpr TextId kImportTitle{3888};
constexpr TextId kImporting{1359};
constexpr TextId kFileLine{5424};
constexpr TextId kLinesStored{5632};
constexpr TextId kLinesNotImported{5633};
constexpr TextId kHeaderTakesTheFile{5697};
constexpr TextId kNamesGivenAnew{9653};
constexpr TextId kNoRecords{9658};
constexpr qsizetype kMostNamesTold = 5;
constexpr double kFullCircle = 2 * std::numbers::pi;

bool IsUnchanged(const CPointRecord& existing, const ImportedPoint& point) {
  const CLocation location =
      point.kind == CoordinateKind::Grid ? existing.GetGridLocation() : existing.GetGeodeticPosition();
  const bool samePlace = point.kind == CoordinateKind::Grid ? location.Equals(point.position)
                                                            : location.IsWithinTolerance(point.position, 0.001);
  return samePlace && existing.GetDescription().compare(point.description, Qt::CaseInsensitive) == 0;
}

/// The line of a record: to its end point when the job has one, or else at its azimuth (radians counter-clockwise
/// from grid east) and distance (metres) from its start point, at the start point's elevation. Nothing when the record
/// makes no line.
std::unique_ptr<CPolyRecord> BuildLine(CCorvaneDoc& job, const CIXLCustomImporter& definition,
                                       const QStringList& lines) {
  using enum IxlField;
  const auto text = [&](IxlField field) -> std::optional<QString> {
    const CIXLMatch* match = definition.Field(field);
    return match ? match->GetText(lines, definition) : QString();
  };
  const auto number = [&](IxlField field) -> std::optional<double> {
    const CIXLMatch* match = definition.Field(field);
    return match ? match->GetNumber(lines, definition) : kUnset;
  };
  const CPointDatabase& points = job.GetPointDatabase();

  // Names stand in their fixed columns with the blanks that fill them, which are no part of them, as of the points'
  // names: "P1    " names no point of the job.
  const auto nameOf = [&](IxlField field) -> std::optional<QString> {
    const CIXLMatch* match = definition.Field(field);
    const std::optional<QString> given = match ? match->GetName(lines, definition) : QString();
    return given ? std::optional(given->trimmed()) : std::nullopt;
  };
  const std::optional<QString> name = nameOf(LineName);
  // A control character would stand in the line's name on every screen and export.
  if (!name || name->isEmpty() || HoldsControlCharacter(*name)) return nullptr;
  const std::optional<QString> startName = nameOf(StartPointName);
  CPointRecord* start = startName ? points.FindPointByName(*startName) : nullptr;
  if (!start) return nullptr;
  const std::optional<QString> endName = nameOf(EndPointName);
  const std::optional<double> station = number(StartStation);
  const std::optional<double> azimuth = number(Azimuth);
  const std::optional<double> distance = number(Distance);
  if (!endName || !station || !number(StationInterval) || !azimuth || !distance) return nullptr;
  for (const IxlField unused : {Code, Note, Description1, Description2}) {
    if (!text(unused)) return nullptr;
  }

  auto line = std::make_unique<CPolyRecord>(job, PolyKind::Polyline);
  line->SetName(*name);
  line->SetLayerId(job.GetLayerDatabase().GetDefaultLayerId());
  if (CPointRecord* end = points.FindPointByName(*endName)) {
    if (!line->AppendPoint(*start) || !line->AppendPoint(*end)) return nullptr;
    return line;
  }
  // A distance below 0 is none that was measured; drawn, the line would run the other way. An azimuth beyond a circle
  // is no direction in radians: "90", written in degrees, drew the line 117° from grid east.
  if (!IsSet(*azimuth) || !IsSet(*distance) || *distance < 0 || std::abs(*azimuth) > kFullCircle) return nullptr;
  // A start point without a north and an east, as one of an elevation alone or of a latitude and longitude alone in a
  // job without a coordinate system, places no line: it was stored with no place on the grid.
  const CLocation from = start->GetGridLocation();
  if (!from.HasPosition()) return nullptr;
  line->SetStartPoint(*start);
  line->SetStartStation(*station);
  line->AppendLocation(from);
  line->AppendLocation(from.PointAtDirectionDistance(*azimuth, *distance));
  return line;
}

/// Stores each line that the file's records make; the job's names of lines are not compared.
ImportCounts ImportLines(CCorvaneDoc& job, const CIXLCustomImporter& definition, QStringList lines,
                         ProgressScope& progress, qsizetype length, bool& anyRecord) {
  CustomRecordReader reader(definition, std::move(lines));
  ImportCounts counts;
  std::unique_ptr<CPolyRecord> line;
  const auto build = [&](const QStringList& record) {
    line = BuildLine(job, definition, record);
    return line != nullptr;
  };
  while (reader.ReadNextLineRecord(build)) {
    anyRecord = true;
    progress.SetPosition(static_cast<int>(reader.CharactersRead() * 100 / length));
    if (progress.IsCancelled()) break;
    if (job.Polylines().SavePolyline(*line)) {
      ++counts.stored;
    } else {
      ++counts.skipped;
    }
  }
  counts.skipped += reader.FailedRecords();
  return counts;
}

/// A file whose lines make no record of the definition, not even one that fails, would end with its name alone, as if
/// it held nothing.
void TellOfNoRecords(bool anyRecord, const ImportCounts& counts, QStringList& summary) {
  if (!anyRecord && counts.skipped == 0) summary.append(LoadResourceString(kNoRecords));
}

QStringList DescribeLines(const ImportCounts& counts, const QString& fileName) {
  QStringList summary{FormatResourceStringValue(kFileLine, fileName)};
  if (counts.stored != 0) summary.append(FormatResourceStringValue(kLinesStored, counts.stored));
  if (counts.skipped != 0) summary.append(FormatResourceStringValue(kLinesNotImported, counts.skipped));
  return summary;
}

}  // namespace

std::optional<QStringList> CIXLCustomImporter::Import(CCorvaneDoc& job, const QString& path, const CDbId& layer,
                                                      const AskAboutExistingPoint& ask) const {
  const std::optional<QByteArray> bytes = ReadWholeFile(path);
  if (!bytes) {
    MessageBoxText(FormatResourceStringValue(kCannotOpen, path));
    return std::nullopt;
  }
  const QString fileName = QFileInfo(path).fileName();
  QString text = DecodeTextFile(*bytes);
  EndLinesAtLoneCarriageReturns(text);
  text.replace("\r\n", "\n");
  QStringList lines = text.split(u'\n');
  // A last line end makes no record of its own.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  const qsizetype fileLines = lines.size();
  lines.remove(0, std::min<qsizetype>(m_headerLines, lines.size()));
  // A definition whose header takes every line imports nothing, which the summary must say.
  if (lines.isEmpty() && fileLines > 0) {
    return QStringList{FormatResourceStringValue(kFileLine, fileName),
                       FormatResourceStringValue(kHeaderTakesTheFile, m_headerLines, static_cast<int>(fileLines))};
  }
  const qsizetype length =
      std::max<qsizetype>(1, std::accumulate(lines.begin(), lines.end(), qsizetype{0},
                                             [](qsizetype sum, const QString& line) { return sum + line.size(); }));

  ProgressScope progress;
  progress.SetTitle(FormatResourceStringValue(kImportTitle, fileName));
  progress.ShowById(kImporting);

  bool anyRecord = false;
  if (m_entity == IxlEntity::Line) {
    const ImportCounts counts = ImportLines(job, *this, std::move(lines), progress, length, anyRecord);
    QStringList summary = DescribeLines(counts, fileName);
    TellOfNoRecords(anyRecord, counts, summary);
    return summary;
  }

  CustomRecordReader reader(*this, std::move(lines));
  ImportedPointStore store(job, ask, layer);
  // A name that no point can have is given up for the next free one, which the surveyor must hear of.
  QStringList namesGivenUp;
  while (std::optional<CustomImportPoint> point = reader.ReadNextPointRecord()) {
    anyRecord = true;
    progress.SetPosition(static_cast<int>(reader.CharactersRead() * 100 / length));
    if (progress.IsCancelled()) break;
    const bool isValid = IsValidPointName(point->name);
    if (!isValid && !point->name.isEmpty()) namesGivenUp.append(point->name);
    const QString name = isValid ? point->name : QString();
    if (!store.Store({name, point->description, point->location, point->kind}, IsUnchanged)) break;
  }
  if (!store.Finish()) return std::nullopt;
  ImportCounts counts = store.counts;
  counts.skipped += reader.FailedRecords();
  if (!namesGivenUp.isEmpty()) {
    QStringList quoted;
    for (const QString& given : namesGivenUp.first(std::min(namesGivenUp.size(), kMostNamesTold)))
      quoted.append(Format("\"%s\"", given));
    counts.problems.append(
        FormatResourceStringValue(kNamesGivenAnew, static_cast<int>(namesGivenUp.size()), quoted.join(", ")));
  }
  QStringList summary = counts.Describe(fileName);
  TellOfNoRecords(anyRecord, counts, summary);
  return summary;
}

}  // namespace corvane
