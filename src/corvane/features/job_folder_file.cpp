#include "corvane/features/job_folder_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr TextId kCopyIntoJobFolder{2551};
constexpr TextId kAlreadyExists{1282};

}  // namespace

QString CopyIntoJobFolder(const QString& chosen, const QString& jobFolder, const JobFolderCopyQuestions& questions) {
  const QFileInfo source(chosen);
  const QString target = QDir(jobFolder).filePath(source.fileName());
  const QString sourceFolder = QDir::cleanPath(source.absolutePath());
  if (sourceFolder.compare(QDir::cleanPath(QDir(jobFolder).absolutePath()), Qt::CaseInsensitive) == 0) return target;

  if (!questions.confirm(framework::FormatResourceStringValue(kCopyIntoJobFolder, chosen, target))) return {};
  const bool replacing = QFileInfo::exists(target);
  if (replacing && !questions.confirm(framework::FormatResourceStringValue(kAlreadyExists, target))) return {};
  // The copy is made beside the old file, so that a failed copy leaves the old one in place.
  const QString partial = target + QStringLiteral(".part");
  QFile::remove(partial);
  QFile file(chosen);
  if (!file.copy(partial)) {
    questions.report(file.errorString());
    return {};
  }
  QFile copy(partial);
  if ((replacing && !QFile::remove(target)) || !copy.rename(target)) {
    questions.report(copy.errorString());
    QFile::remove(partial);
    return {};
  }
  return target;
}

}  // namespace corvane
