#include "corvane/frame/still_picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "corvane/controls/prompters/new_picture_prompter.h"
#include "corvane/document/job_document.h"
#include "corvane/document/job_handle.h"
#include "corvane/document/job_pictures.h"
#include "corvane/format/picture_naming.h"
#include "corvane/jobdata/pictures/picture_database.h"
#include "corvane/jobdata/pictures/still_picture_buffer.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr TextId kPictureFilter{6484};
constexpr TextId kCopyFailed{1523};
/// The longest path that the picture's file may have.
constexpr qsizetype kLongestPath = 260;
constexpr PictureNamingKind kNamedAfterJob = PictureNamingKind::Job;

/// The picture file that the surveyor picks, or none.
std::optional<QString> ChoosePicture(const QString& jobFolder) {
  CFileDialogCE chooser(/*open=*/true, "jpg", {}, FileDialogFlags::FileMustExist | FileDialogFlags::FolderMustExist,
                        LoadResourceString(kPictureFilter) + '|');
  chooser.m_strInitialFolder = jobFolder;
  if (chooser.DoModal() != DialogResult::Ok) return std::nullopt;
  return chooser.GetPathName();
}

/// Copies the chosen picture to its place in the job's folder; a file already there is never replaced.
bool CopyPicture(const QString& chosen, const QString& target) {
  if (QFileInfo(chosen) == QFileInfo(target)) return true;
  if (!QFile::exists(target) && QFile::copy(chosen, target)) return true;
  MessageBoxTextType(FormatResourceToString(kCopyFailed, target), MessageStyle::Error);
  return false;
}

}  // namespace

bool TakeStillPicture(const JobHandle& job, const QString& jobFolder, CNewStillPicturePrompter& prompter,
                      PictureNamingKind kind) {
  if (prompter.DoModal() != DialogResult::Ok) return false;
  const std::optional<QString> chosen = ChoosePicture(jobFolder);
  if (!chosen) return false;
  const QString fileName = job.Document().GetPictureDatabase().GetPictureFileName(kind, prompter.m_strName);
  return CopyPicture(*chosen, QDir(jobFolder).filePath(fileName));
}

bool TakeNewStillPicture(const JobHandle& handle) {
  CCorvaneDoc* job = &handle.Document();
  if (!job->HasJob()) return false;
  const QString folder = QFileInfo(job->GetJobFilePath()).absolutePath();

  // A picture taken for no point in particular has no name to start from, so the next free numbered picture name is
  // proposed ("PIC_" and a number); the picture is kept after the job like every other, so the job's name stays the
  // prefix and the marker with the number is the name that the surveyor may change.
  int numbered = static_cast<int>(PictureNamingKind::JobAndMarker);
  const NewPictureFile prepared = MakeNewPictureFileName(job->Settings().m_stillPictures, job->GetJobFilePath(),
                                                         CStillPictureBuffer{}, std::nullopt, numbered);
  if (prepared.fullPath.size() > kLongestPath) return false;
  const QString prefix = QFileInfo(job->GetJobFilePath()).completeBaseName() + '_';
  const QString proposed = RemoveJpgExtension(prepared.fileName.mid(prefix.size()));

  CNewStillPicturePrompter prompter(prefix, proposed);
  if (!TakeStillPicture(handle, folder, prompter, kNamedAfterJob)) return false;

  const CPointRecord* point = job->GetPointDatabase().FindPointByName(prompter.m_strPointName);
  const CPicture_Property picture{.namingKind = kNamedAfterJob,
                                  .state = PictureState::New,
                                  .pointName = prompter.m_strPointName,
                                  .pictureName = prompter.m_strName,
                                  .description = prompter.m_strNote};
  return JobPictures(*job).StorePictureProperty(picture, prompter.m_strPointName,
                                                point ? point->GetMetaDataId() : CDbId{},
                                                /*writeNotes=*/true);
}

}  // namespace corvane
