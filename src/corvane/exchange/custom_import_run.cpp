#include <numeric>

#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/exchange/custom_import_definition.h"
#include "corvane/format/point_naming.h"
#include "corvane/format/progress_scope.h"
#include "corvane/jobdata/builders/new_keyin_point.h"
#include "corvane/jobdata/layer_database.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/jobdata/point_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/files/file.h"

// One import of a text file by a custom definition.

namespace corvane {
namespace {

constexpr TextId kCannotOpen{1356};
constexpr TextId kImportTitle{3888};
constexpr TextId kImporting{1359};
constexpr TextId kFileLine{5424};
constexpr TextId kStoredCount{5630};
constexpr TextId kUnchangedCount{5629};
constexpr TextId kRenamedCount{5628};
constexpr TextId kReplacedCount{5627};
constexpr TextId kNotImportedCount{5626};

struct Counts {
  int stored = 0;
  int unchanged = 0;
  int renamed = 0;
  int replaced = 0;
  int notImported = 0;
};

bool IsUnchanged(const CPointRecord& existing, const CustomImportPoint& point) {
  const CLocation location =
      point.kind == CoordinateKind::Grid ? existing.GetGridLocation() : existing.GetGeodeticPosition();
  const bool samePlace = point.kind == CoordinateKind::Grid ? location.Equals(point.location)
                                                            : location.IsWithinTolerance(point.location, 0.001);
  return samePlace && existing.GetDescription().compare(point.description, Qt::CaseInsensitive) == 0;
}

bool StorePoint(const CustomImportPoint& point, const QString& name, const CDbId& layer) {
  CCorvaneDoc& document = *GetJobDocument();
  // A point given by latitude and longitude is keyed in as such, as the ASCII import keys it in.
  CNewKeyinPoint data(name, point.description, point.location, point.kind);
  data.m_layerId = layer;
  // Points put onto the control layer are control points.
  if (layer == document.GetLayerDatabase().GetControlLayerId()) data.m_classification = PointClassification::Control;
  return document.ReplacePoint(data);
}

QStringList Summarise(const QString& fileName, const Counts& counts) {
  QStringList lines{FormatResourceStringValue(kFileLine, fileName)};
  const std::pair<TextId, int> kLines[] = {{kStoredCount, counts.stored},
                                           {kUnchangedCount, counts.unchanged},
                                           {kRenamedCount, counts.renamed},
                                           {kReplacedCount, counts.replaced},
                                           {kNotImportedCount, counts.notImported}};
  for (const auto& [text, count] : kLines) {
    if (count != 0) lines.append(FormatResourceStringValue(text, count));
  }
  return lines;
}

}  // namespace

std::optional<QStringList> CIXLCustomImporter::Import(const QString& path, const CDbId& layer,
                                                      const AskAboutExistingPoint& ask) const {
  const std::optional<QByteArray> bytes = ReadWholeFile(path);
  if (!bytes) {
    MessageBoxText(FormatResourceStringValue(kCannotOpen, path));
    return std::nullopt;
  }
  const QString fileName = QFileInfo(path).fileName();
  QString text = QString::fromLatin1(*bytes);
  text.replace("\r\n", "\n");
  QStringList lines = text.split(u'\n');
  // A last line end makes no record of its own.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  lines.remove(0, std::min<qsizetype>(m_headerLines, lines.size()));
  const qsizetype length =
      std::max<qsizetype>(1, std::accumulate(lines.begin(), lines.end(), qsizetype{0},
                                             [](qsizetype sum, const QString& line) { return sum + line.size(); }));

  ProgressScope progress;
  progress.SetTitle(FormatResourceStringValue(kImportTitle, fileName));
  progress.ShowById(kImporting);

  Counts counts;
  // TODO(document): the import of lines, once the document can store a polyline.
  if (m_entity == IxlEntity::Line) return Summarise(fileName, counts);

  CustomRecordReader reader(*this, std::move(lines));
  const CPointDatabase& database = GetJobDocument()->GetPointDatabase();
  ExistingPointAnswers answers(ask);
  QString savedBase = QStringLiteral("1");
  while (std::optional<CustomImportPoint> point = reader.ReadNextPointRecord()) {
    progress.SetPosition(static_cast<int>(reader.CharactersRead() * 100 / length));
    if (progress.IsCancelled()) break;
    QString base = savedBase;
    QString name = IsValidPointName(point->name) ? point->name : QString();
    const CPointRecord* existing = name.isEmpty() ? nullptr : database.FindPointByName(name);
    if (existing && IsUnchanged(*existing, *point)) {
      ++counts.unchanged;
      continue;
    }
    if (existing) {
      const ExistingPointAnswer answer = answers.Decide(*existing, base, savedBase);
      if (answer == ExistingPointAnswer::Skip) {
        ++counts.notImported;
        continue;
      }
      if (answer == ExistingPointAnswer::Cancel) break;
      if (answer == ExistingPointAnswer::Rename) {
        name = savedBase = GetNextFreePointName(base);
        ++counts.renamed;
      } else {
        ++counts.replaced;
      }
    } else if (name.isEmpty()) {
      name = savedBase = GetNextFreePointName(base);
    }
    if (!StorePoint(*point, name, layer)) break;
    ++counts.stored;
  }
  counts.notImported += reader.FailedRecords();
  return Summarise(fileName, counts);
}

}  // namespace corvane
