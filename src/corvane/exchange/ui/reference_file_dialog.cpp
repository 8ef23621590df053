/*
 * Links a reference file to the job, removes the link, and shows or hides the file's points. The
 * dialog keeps no link of its own: the handlers work on the job through a short-lived
 * JobReferenceFile, and UpdateControls reads the link record again after linking or unlinking. A
 * chosen file passes through BringIntoJobFolder first, since it is linked by its name alone.
 */
#include "corvane/exchange/ui/reference_file_dialog.h"

#include <QFileInfo>

#include "branding/branding_info.h"
#include "corvane/document/job_document.h"
#include "corvane/document/reference_file.h"
#include "corvane/format/ui/file_copy.h"
#include "framework/files/path_names.h"
#include "framework/system/main_window.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/message_box.h"
#include "framework/ui/wait_cursor.h"
#include "jobfile/records/job_records.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21439};
constexpr ControlId kRemove{4104};
constexpr ControlId kChoose{4105};
constexpr ControlId kFileName{4106};
constexpr ControlId kShowPoints{4107};

constexpr TextId kOverwrite{1282};
constexpr TextId kNotLinked{2508};
constexpr TextId kNoFile{2698};
constexpr TextId kLinkedNote{7768};
constexpr TextId kNotUnlinked{8984};
constexpr TextId kChooseTitle{7751};
// Joined with nothing between them, so each text has to end its own entries with a bar.
constexpr TextId kFilters[] = {TextId{6576}, TextId{3878}, TextId{7755}, TextId{3664}};

// Relative paths are made absolute and case is ignored, so C:/Jobs and c:/jobs are one folder.
bool IsSameFolder(const QString& first, const QString& second) {
  return QFileInfo(first).absoluteFilePath().compare(QFileInfo(second).absoluteFilePath(), Qt::CaseInsensitive) == 0;
}

std::optional<QString> ChooseReferenceFile(const QString& jobFolder) {
  QString filter;
  for (const TextId text : kFilters) filter += LoadResourceString(text);
  CFileDialogCE dialog(/*open=*/true, branding::CHvnBrandingInfo::Instance()->GetSurveyFileExtension(), {},
                       FileDialogFlags::FileMustExist | FileDialogFlags::FolderMustExist, filter + "|");
  dialog.m_strTitle = LoadResourceString(kChooseTitle);
  dialog.m_strInitialFolder = jobFolder;
  if (dialog.DoModal() != DialogResult::Ok) return std::nullopt;
  return dialog.GetPathName();
}

/// A file from elsewhere is linked from a copy beside the job, so that the job and its reference file move together.
/// False when the surveyor would not have the copy, or it failed.
bool BringIntoJobFolder(const QString& path, const QString& jobFolder) {
  if (IsSameFolder(GetFolderFromPath(path), jobFolder)) return true;
  // The copy keeps its name: D:/ref/control.csv for a job in C:/jobs becomes C:/jobs/control.csv.
  const QString target = JoinPath(jobFolder, GetFileNameFromPath(path));
  if (FileExists(target)) {
    const MessageStyle style = MessageStyle::OkCancel | MessageStyle::Warning;
    if (MessageBoxTextType(FormatResourceStringValue(kOverwrite, target), style) != DialogResult::Ok) return false;
  }
  // Overwriting is allowed because the question above was answered with Ok, or there was no file
  // to lose.
  if (CopyFileWithProgress(path, target, /*failIfExists=*/false)) return true;
  // The error text is taken at once, before another call can replace the last error.
  MessageBoxTextType(GetLastErrorText(), MessageStyle::Error);
  return false;
}

}  // namespace

CExtReferenceFileDlg::CExtReferenceFileDlg(const JobHandle& job, Window* owner)
    : CDialogCE(kLayout, owner), m_job(job) {
  ShowCloseButton();
  OnClick(kChoose, &CExtReferenceFileDlg::OnBrowse);
  OnClick(kRemove, &CExtReferenceFileDlg::OnRemove);
  OnClick(kShowPoints, &CExtReferenceFileDlg::OnShowPoints);
}

void CExtReferenceFileDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  UpdateControls();
}

void CExtReferenceFileDlg::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, kShowPoints, m_showPoints);
}

void CExtReferenceFileDlg::UpdateControls() {
  const CSurveyFileRecordExternalFile* link = JobReferenceFile(m_job.Document()).GetReferenceLinkRecord();
  SetDlgItemText(kFileName, link ? GetFileNameFromPath(link->m_fileName) : LoadResourceString(kNoFile));
  // Without a link the && gives false, so the box is cleared as well as disabled.
  m_showPoints = link && link->m_fileFlags.testFlag(ExternalFileFlag::InUse);
  EnableDlgItems({kShowPoints, kRemove}, link != nullptr);
  // Comes last, as it puts the m_showPoints set above into the check box.
  LoadControls();
}

void CExtReferenceFileDlg::OnBrowse() {
  if (!UpdateData()) return;
  CCorvaneDoc& document = m_job.Document();
  const QString jobFolder = GetFolderFromPath(document.GetJobFilePath());
  const std::optional<QString> path = ChooseReferenceFile(jobFolder);
  // Both steps come before the unlink below, so a cancel or a failed copy leaves the present link
  // alone.
  if (!path || !BringIntoJobFolder(*path, jobFolder)) return;

  const QString name = GetFileNameFromPath(*path);
  JobReferenceFile reference(document);
  // The old link has to go before the new one is made. After this, a file that cannot be linked
  // leaves the job with no reference file.
  if (!reference.UnlinkReferenceFile()) {
    MessageBoxByIdType(kNotUnlinked, MessageStyle::Error);
    UpdateControls();
    return;
  }
  if (reference.LinkReferenceFile(name, /*quiet=*/false, /*checkSystem=*/true)) {
    if (document.AddExternalFileRecord(name, ExternalFileType::ReferenceLink)) {
      // A history note; the link stands whether or not it is written.
      std::ignore = document.AddNote(NoteType::Program, FormatResourceStringValue(kLinkedNote, name));
    }
  } else {
    // Only unloads what was read: the file was never recorded, as the message below says.
    std::ignore = reference.UnlinkReferenceFile();
    MessageBoxTextType(FormatResourceStringValue(kNotLinked, name), MessageStyle::Error);
  }
  UpdateControls();
}

void CExtReferenceFileDlg::OnRemove() {
  const CWaitCursor wait;
  if (!JobReferenceFile(m_job.Document()).UnlinkReferenceFile()) MessageBoxByIdType(kNotUnlinked, MessageStyle::Error);
  // Runs after a failure too, so the dialog shows whatever link the job still has.
  UpdateControls();
}

void CExtReferenceFileDlg::OnShowPoints() {
  if (!UpdateData()) return;
  JobReferenceFile reference(m_job.Document());
  if (!reference.GetReferenceLinkRecord()) return;
  if (m_showPoints) {
    // A failed reload puts the check box back to what the link record says.
    if (!reference.ReloadReferenceFile()) UpdateControls();
  } else {
    // Hiding goes no further than the points; removing the link is left to OnRemove.
    reference.UnloadReferencePoints();
  }
}

}  // namespace corvane
