/*
 * Builds file names from a job's path and a date, or from a base name by trying numbers until no
 * such file exists.
 */
#include "corvane/format/file_naming.h"

#include <QFileInfo>

#include "corvane/jobdata/job_file_doc.h"
#include "platform/files/paths.h"
#include "platform/text/format.h"

namespace corvane {

QString MakeSessionNameForDate(const CJobFileDoc& job, QDate date) {
  // Only the last extension is dropped: "Site.v2.job" gives "Site.v2" before the date.
  return QFileInfo(NormalizeSeparators(job.GetJobFilePath())).completeBaseName() + date.toString(u"_MMdd");
}

QString MakeUniqueFileName(const QString& base, const QString& extension) {
  QString path = base + extension;
  // The number is padded with blanks to three places, so 12 gives "Log 12.txt".
  for (int number = 0; FileExists(path); ++number) path = Format("%s%3d%s", base, number, extension);
  return path;
}

}  // namespace corvane
