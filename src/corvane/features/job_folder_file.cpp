#include "corvane/features/job_folder_file.h"

#include <optional>

#include <QDir>
#include <QFileInfo>

#include "framework/text/resource_strings.h"
#include "platform/files/file.h"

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
  // The copy is written beside the old file and renamed over it in one step, so that whatever fails, or however the
  // power goes, the job folder holds either the old file or the whole new one.
  const std::optional<QByteArray> contents = platform::ReadWholeFile(chosen);
  if (!contents || !platform::ReplaceFile(target, *contents)) {
    questions.report(platform::SystemErrorText(platform::LastSystemError()));
    return {};
  }
  return target;
}

}  // namespace corvane
