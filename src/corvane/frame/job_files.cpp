/*
 * Recognises job files by their extension, remembers and finds the folder they lie in, and runs
 * the choosers that pick an existing job file or name a new one. The folder that RememberJobFolder
 * writes to the profile is the one FindJobFolder reads back when no open job supplies a folder.
 * Both choosers end in RunChooser, which turns every answer but OK into an empty optional, so a
 * caller has to test the result before using the path.
 */
#include "corvane/frame/job_files.h"

#include <tuple>

#include <QDir>

#include "branding/branding_info.h"
#include "corvane/document/job_document.h"
#include "framework/files/file_operations.h"
#include "framework/files/path_names.h"
#include "framework/system/host_device.h"
#include "framework/system/profile.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "platform/files/paths.h"

namespace corvane {
namespace {

constexpr char kFileSection[] = "File";
constexpr char kLastJobFolderKey[] = "Last JOB Directory";

// Nothing is put between the texts, so each filter text has to bring its own inner separators;
// only the end gets one more '|'.
QString JoinFilters(std::initializer_list<TextId> filters) {
  QString joined;
  for (const TextId filter : filters) joined += LoadResourceString(filter);
  return joined + '|';
}

std::optional<QString> RunChooser(CFileDialogCE& chooser, const QString& folder) {
  chooser.m_strInitialFolder = folder;
  return chooser.DoModal() == DialogResult::Ok ? std::optional(chooser.GetPathName()) : std::nullopt;
}

}  // namespace

QString JobExtension() {
  return branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension();
}

bool IsJobPath(const QString& path) {
  return GetFileExtension(path).compare(JobExtension(), Qt::CaseInsensitive) == 0;
}

bool IsLegacyJobPath(const QString& path) {
  return GetFileExtension(path).compare("job", Qt::CaseInsensitive) == 0;
}

void RememberJobFolder(const QString& jobPath) {
  // Remembered for convenience only; a failure costs the surveyor nothing but choosing again.
  std::ignore = WriteProfileString(kFileSection, kLastJobFolderKey, GetFolderFromPath(jobPath));
}

QString FindJobFolder() {
  const CCorvaneDoc* job = GetJobDocument();
  QString folder = GetFolderOrPath(job ? job->GetJobFilePath() : QString());
  if (folder.isEmpty()) folder = GetProfileString(kFileSection, kLastJobFolderKey);
  // The default folder is made on each call, even when the next line prefers another. If it cannot
  // be made, the home folder stands in, with a '/' added because QDir::homePath() ends without one
  // and callers append file names directly.
  const QString fallback = CreateFolderTree(GetDefaultJobFolder()) ? GetDefaultJobFolder() : QDir::homePath() + '/';
  // The folder found may have been deleted or unplugged since, so it counts only while it exists.
  return !folder.isEmpty() && FolderExists(folder) ? folder : fallback;
}

std::optional<QString> ChooseExistingJobFile(std::initializer_list<TextId> filters, TextId title, const QString& folder,
                                             const QString& name) {
  CFileDialogCE chooser(/*open=*/true, JobExtension(), name,
                        FileDialogFlags::FileMustExist | FileDialogFlags::FolderMustExist, JoinFilters(filters));
  chooser.m_strTitle = LoadResourceString(title);
  return RunChooser(chooser, folder);
}

std::optional<QString> ChooseNewJobFile(const QString& proposal, Replacing replacing) {
  // With AskLater the path of an existing file comes back without a question, so the caller has to
  // ask before replacing it.
  const auto asking = replacing == Replacing::AskNow ? FileDialogFlags::AskBeforeOverwriting : FileDialogFlags::None;
  CFileDialogCE chooser(/*open=*/false, JobExtension(), GetFileNameFromPath(proposal),
                        FileDialogFlags::FolderMustExist | asking, JoinFilters({kJobFilter}));
  return RunChooser(chooser, GetFolderFromPath(proposal));
}

}  // namespace corvane
