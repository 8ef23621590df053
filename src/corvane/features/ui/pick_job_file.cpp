/*
 * Runs the file chooser and passes the chosen path to `CopyIntoJobFolder`, with message boxes to
 * answer its questions and show its errors.
 */
#include "corvane/features/ui/pick_job_file.h"

#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/features/job_folder_file.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/message_box.h"

namespace corvane {

QString PickFileIntoJobFolder(const CCorvaneDoc* job, TextId filter, const QString& defaultExtension) {
  CFileDialogCE chooser(true, defaultExtension, {}, FileDialogFlags::FolderMustExist | FileDialogFlags::FileMustExist,
                        LoadResourceString(filter) + u'|');
  if (chooser.DoModal() != DialogResult::Ok) return {};
  // With no job the folder stays empty, and the copy function has to take that as no folder to
  // copy to.
  const QString jobFolder = job ? QFileInfo(job->GetJobFilePath()).absolutePath() : QString();
  const JobFolderCopyQuestions questions{
      .confirm =
          [](const QString& question) {
            // Anything but OK, closing the box included, counts as a refusal.
            return MessageBoxTextType(question, MessageStyle::OkCancel | MessageStyle::Warning) == DialogResult::Ok;
          },
      .report = [](const QString& reason) { MessageBoxTextType(reason, MessageStyle::Error); },
  };
  return CopyIntoJobFolder(chooser.GetPathName(), jobFolder, questions);
}

}  // namespace corvane
