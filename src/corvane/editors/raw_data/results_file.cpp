/*
 * Finds and reads the tab-separated results beside a job: the path from ResultsFilePath goes to
 * ReadResultsFile, and IsResultLine sorts its lines.
 */
#include "corvane/editors/raw_data/results_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "framework/text/resource_strings.h"
#include "jobfile/records/job_records.h"
#include "platform/files/paths.h"

namespace corvane {
namespace {

constexpr TextId kHeadingLabel{2921};

}  // namespace

QString ResultsFilePath(const QString& jobFilePath, const CSurveyFileRecordExternalFile& record) {
  // The name comes from the job file, which may have come from anywhere: only its last part is used.
  const QString name = PlainFileName(record.m_fileName);
  // An empty path makes ReadResultsFile return nothing, so the two can be chained without a check
  // between them.
  if (name.isEmpty() || jobFilePath.isEmpty()) return {};
  return QFileInfo(jobFilePath).absolutePath() + u'/' + name;
}

std::optional<std::vector<ResultsFileLine>> ReadResultsFile(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  std::vector<ResultsFileLine> lines;
  QTextStream stream(&file);
  while (!stream.atEnd()) {
    const QStringList fields = stream.readLine().split(u'\t');
    // A line "Area, tab, 12.5" gives an empty unit, because value() returns an empty string past
    // the end; a fourth field is dropped.
    lines.push_back({fields.value(0), fields.value(1), fields.value(2)});
  }
  return lines;
}

bool IsResultLine(const ResultsFileLine& line) {
  return !line[0].isEmpty() && line[0].compare(LoadResourceString(kHeadingLabel), Qt::CaseInsensitive) != 0;
}

}  // namespace corvane
