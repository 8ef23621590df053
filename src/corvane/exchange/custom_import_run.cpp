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

bool IsUnchanged(const CPointRecord& existing, const ImportedPoint& point) {
  const CLocation location =
      point.kind == CoordinateKind::Grid ? existing.GetGridLocation() : existing.GetGeodeticPosition();
  const bool samePlace = point.kind == CoordinateKind::Grid ? location.Equals(point.position)
                                                            : location.IsWithinTolerance(point.position, 0.001);
  return samePlace && existing.GetDescription().compare(point.description, Qt::CaseInsensitive) == 0;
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

  // TODO(document): the import of lines, once the document can store a polyline.
  if (m_entity == IxlEntity::Line) return ImportCounts{}.Describe(fileName);

  CustomRecordReader reader(*this, std::move(lines));
  ImportedPointStore store(ask, layer);
  while (std::optional<CustomImportPoint> point = reader.ReadNextPointRecord()) {
    progress.SetPosition(static_cast<int>(reader.CharactersRead() * 100 / length));
    if (progress.IsCancelled()) break;
    const QString name = IsValidPointName(point->name) ? point->name : QString();
    if (!store.Store({name, point->description, point->location, point->kind}, IsUnchanged)) break;
  }
  if (!store.Finish()) return std::nullopt;
  ImportCounts counts = store.counts;
  counts.skipped += reader.FailedRecords();
  return counts.Describe(fileName);
}

}  // namespace corvane
