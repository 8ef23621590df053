/*
 * Edits copies of the job's library path and of the description settings, and finds out in Apply
 * what has changed. Each page fills its copy when it is built, alters it through its buttons and
 * tick boxes, and writes settings back in Apply. The changed flags come from comparing the copy
 * with the present state, so they have to be set before that state is overwritten. Neither page
 * loads a file itself: the flags and the library path are there for the dialog to read afterwards.
 */
#include "corvane/settings/ui/file_pages.h"

#include <QFileInfo>

#include "corvane/document/job_document.h"
#include "corvane/document/job_feature_records.h"
#include "corvane/features/ui/pick_job_file.h"
#include "corvane/settings/settings.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/choosers/file_dialog.h"

namespace corvane {
namespace {

constexpr DialogId kFilesLayout{1879};
constexpr ControlId kLibraryName{3240};
constexpr ControlId kChooseLibrary{3190};
constexpr ControlId kNoLibrary{3191};
constexpr ControlId kShowLinework{3841};
constexpr TextId kLibraryFiles{6477};
const QString kLibraryExtension = "kdl";

constexpr DialogId kDescriptionsLayout{20838};
constexpr ControlId kUseCodeFile{3351};
constexpr ControlId kChooseCodeFile{628};
constexpr ControlId kCodeFileName{625};
constexpr ControlId kUseListFile{3348};
constexpr ControlId kChooseListFile{629};
constexpr ControlId kListFileName{626};
constexpr ControlId kLoadFromJob{3345};
constexpr ControlId kAddNew{3346};
constexpr ControlId kShowList{3347};
constexpr TextId kTextFiles{3536};
const QString kTextExtension = "txt";

// Paths that differ only in upper and lower case count as one file. The comparison is otherwise by
// text, so two spellings of a path with different separators count as different.
bool SamePath(const QString& first, const QString& second) {
  return first.compare(second, Qt::CaseInsensitive) == 0;
}

void ShowFileName(CDataExchange& dx, ControlId id, const QString& path) {
  // Nothing is read back on saving, because the control shows the bare name and the folder could
  // not be recovered from it. The path member remains the source.
  if (dx.IsLoading()) dx.Dialog().SetDlgItemText(id, GetFileNameFromPath(path));
}

}  // namespace

/// The library that the job names, also while its folder lacks it: the job keeps it until another or none is chosen.
QString GetJobFeatureLibraryPath() {
  CCorvaneDoc* document = GetJobDocument();
  if (!document) return {};
  // The name of a library that is loaded goes first; otherwise the name kept in the job's records
  // is used.
  const QString name = document->HasFeatureLibrary() ? document->m_featureLibraryFileName
                                                     : document->FeatureRecords().GetFeatureLibraryFileName();
  if (name.isEmpty()) return {};
  // The name is joined to the folder of the job file without a look at the disk, so the path
  // returned may lead to no file.
  return QFileInfo(QFileInfo(document->GetJobFilePath()).dir(), name).filePath();
}

/// Whether the library of that path is one that the job names but could not read, as its folder lacked it, and that
/// is in the folder now.
bool IsNamedLibraryBack(const QString& path) {
  const CCorvaneDoc* document = GetJobDocument();
  // The path is not compared with the name in the job. Apply needs this answer only when the two
  // agree, since a different path counts as a change already.
  return document && !document->HasFeatureLibrary() && !path.isEmpty() && QFileInfo(path).isFile();
}

// m_jobHadNoLibrary is worked out from m_libraryPath. Members are initialised in the order of
// their declaration, so the path has to stay declared ahead of it.
CProgramSettingsFiles::CProgramSettingsFiles()
    : CProgramSettingsPage(kFilesLayout),
      m_libraryPath(GetJobFeatureLibraryPath()),
      m_showLineworkAtFirst(GetSettings().m_features.alwaysShowAutoLineworkByDefault),
      m_jobHadNoLibrary(m_libraryPath.isEmpty()) {
  OnClick(kChooseLibrary, [this] { OnChooseLibrary(); });
  OnClick(kNoLibrary, [this] { OnNoLibrary(); });
}

void CProgramSettingsFiles::DoDataExchange(CDataExchange& dx) {
  ShowFileName(dx, kLibraryName, m_libraryPath);
  DDX_Check(dx, kShowLinework, m_showLineworkAtFirst);
}

void CProgramSettingsFiles::OnChooseLibrary() {
  const QString path = PickFileIntoJobFolder(GetJobDocument(), kLibraryFiles, kLibraryExtension);
  // An empty path means that no file was picked, and the earlier choice stands.
  if (path.isEmpty()) return;
  m_libraryPath = path;
  SetDlgItemText(kLibraryName, GetFileNameFromPath(path));
}

void CProgramSettingsFiles::OnNoLibrary() {
  // The empty path stands for no library. If the job had none either, Apply finds the two equal
  // and reports no change.
  m_libraryPath.clear();
  SetDlgItemText(kLibraryName, QString());
}

void CProgramSettingsFiles::Apply() {
  const QString jobLibrary = GetJobFeatureLibraryPath();
  // The second test covers a library whose file was put into the job folder after the job had
  // failed to read it. The path is then the same as before, and by the first test alone it would
  // stay unloaded.
  m_libraryChanged = !SamePath(m_libraryPath, jobLibrary) || IsNamedLibraryBack(m_libraryPath);
  GetSettings().m_features.alwaysShowAutoLineworkByDefault = m_showLineworkAtFirst;
  m_jobHadNoLibrary = jobLibrary.isEmpty();
}

// Whether a file is in use is not stored separately: a path that is not empty means ticked. Both
// ticks read m_descriptions, which must therefore stay declared before them.
CProgramSettingsDescriptions::CProgramSettingsDescriptions()
    : CProgramSettingsPage(kDescriptionsLayout),
      m_descriptions(GetSettings().m_descriptions),
      m_useCodeFile(!m_descriptions.codeFile.isEmpty()),
      m_useListFile(!m_descriptions.listFile.isEmpty()) {
  OnClick(kChooseCodeFile, [this] { ChooseFile(m_descriptions.codeFile, kCodeFileName); });
  OnClick(kChooseListFile, [this] { ChooseFile(m_descriptions.listFile, kListFileName); });
  for (const ControlId use : {kUseCodeFile, kUseListFile}) {
    OnClick(use, [this] {
      // The ticks have to reach the members first, because EnableChoosers goes by the members and
      // not by the controls.
      if (UpdateData(true)) EnableChoosers();
    });
  }
}

void CProgramSettingsDescriptions::DoDataExchange(CDataExchange& dx) {
  ShowFileName(dx, kCodeFileName, m_descriptions.codeFile);
  ShowFileName(dx, kListFileName, m_descriptions.listFile);
  DDX_Check(dx, kUseCodeFile, m_useCodeFile);
  DDX_Check(dx, kUseListFile, m_useListFile);
  DDX_Check(dx, kLoadFromJob, m_descriptions.loadFromJobFile);
  DDX_Check(dx, kAddNew, m_descriptions.addNewDescription);
  DDX_Check(dx, kShowList, m_descriptions.autoShowList);
}

void CProgramSettingsDescriptions::OnInitDialog() {
  CProgramSettingsPage::OnInitDialog();
  EnableChoosers();
}

void CProgramSettingsDescriptions::EnableChoosers() {
  EnableDlgItem(kChooseCodeFile, m_useCodeFile);
  EnableDlgItem(kChooseListFile, m_useListFile);
}

void CProgramSettingsDescriptions::ChooseFile(QString& path, ControlId shownName) {
  CFileDialogCE chooser(true, kTextExtension, {}, FileDialogFlags::FolderMustExist | FileDialogFlags::FileMustExist,
                        LoadResourceString(kTextFiles) + u'|');
  if (chooser.DoModal() != DialogResult::Ok) return;
  // The reference leads into m_descriptions, so the choice stays in the page's copy until Apply.
  // Cancelling the chooser leaves both path and label alone.
  path = chooser.GetPathName();
  SetDlgItemText(shownName, GetFileNameFromPath(path));
}

void CProgramSettingsDescriptions::Apply() {
  // An unticked file keeps its name on screen, so that ticking it again brings it back within the dialog.
  DescriptionSettings chosen = m_descriptions;
  if (!m_useCodeFile) chosen.codeFile.clear();
  if (!m_useListFile) chosen.listFile.clear();
  DescriptionSettings& stored = GetSettings().m_descriptions;
  // Compared before the copy is stored, else nothing would ever differ. Unticking a file in use
  // counts as a change, since its path becomes empty. addNewDescription and autoShowList are
  // stored without raising the flag.
  m_filesChanged = !SamePath(chosen.codeFile, stored.codeFile) || !SamePath(chosen.listFile, stored.listFile) ||
                   chosen.loadFromJobFile != stored.loadFromJobFile;
  stored = chosen;
}

}  // namespace corvane
