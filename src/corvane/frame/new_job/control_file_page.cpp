/*
 * Lets the surveyor give a new job a control file, to be imported or linked, or go without one.
 * Browsing copies the chosen file into the new job's folder, and the answers keep its bare name,
 * so the path is rebuilt from folder and name. Saving the page checks the file's type, that it
 * exists and that it is not the new job's own file.
 */
#include <QFileInfo>

#include "corvane/frame/job_files.h"
#include "corvane/frame/new_job/new_job_wizard.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/message_box.h"
#include "platform/files/file.h"
#include "platform/files/paths.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20699};
constexpr ControlId kFileName{560};
constexpr ControlId kBrowse{709};
constexpr ControlId kNoFile{2510};
constexpr ControlId kFileNameLabel{3782};
constexpr ControlId kImport{3783};
constexpr ControlId kExplanation{3791};
constexpr ControlId kLink{4103};

constexpr TextId kOverwrite{1282};
constexpr TextId kAboutLinking{3045};
constexpr TextId kAboutImporting{3656};
constexpr TextId kReferenceFile{3839};
constexpr TextId kDcFilter{7755};
constexpr TextId kWrongFileType{4246};
constexpr TextId kFileNotFound{4247};
constexpr TextId kExchangeXmlFilter{3878};
constexpr TextId kControlFile{7797};
constexpr TextId kIsTheNewJob{61308};

// The name alone decides, in any letter case: "SITE.DC" passes, and the contents are not looked
// at.
bool IsControlFileType(const QString& name) {
  return IsJobPath(name) || IsLegacyJobPath(name) ||
         QStringList{"dc", "qwf"}.contains(GetFileExtension(name), Qt::CaseInsensitive);
}

// The paths are resolved before they are compared, so two spellings of one file count as the same.
// If the first does not exist, the answer is false.
bool IsSameFile(const QString& first, const QString& second) {
  return FileExists(first) && QFileInfo(ResolvePath(first)) == QFileInfo(ResolvePath(second));
}

bool CopyAsking(const QString& source, const QString& target) {
  // A file picked from the job's folder is already in place. Without this test the surveyor would
  // be asked to overwrite the file with itself.
  if (IsSameFile(source, target)) return true;
  const MessageStyle asking = MessageStyle::OkCancel | MessageStyle::Warning;
  if (FileExists(target) &&
      MessageBoxTextType(FormatResourceStringValue(kOverwrite, target), asking) != DialogResult::Ok)
    return false;

  // The source is read in full before the target is touched, so an unreadable source leaves an
  // existing target as it was. The test below is on the optional, so an empty file still counts as
  // read and is copied.
  const std::optional<QByteArray> contents = ReadWholeFile(source);
  if (contents && ReplaceFile(target, *contents)) return true;
  MessageBoxTextType(GetLastErrorText(), MessageStyle::Error);
  return false;
}

}  // namespace

CNewProjectWizardControlFile::CNewProjectWizardControlFile(NewJobAnswers& answers) : NewJobPage(kLayout, answers) {
  for (const ControlId kind : {kNoFile, kImport, kLink})
    OnClick(kind, &CNewProjectWizardControlFile::OnControlKindChanged);
  OnClick(kBrowse, &CNewProjectWizardControlFile::OnBrowseControlFile);
}

void CNewProjectWizardControlFile::OnInitDialog() {
  NewJobPage::OnInitDialog();
  // The state of the fields follows from the chosen kind, so this comes after the base class has
  // set up the page.
  OnControlKindChanged();
}

void CNewProjectWizardControlFile::DoDataExchange(CDataExchange& dx) {
  // The exchange works on copies, so that new values do not reach the shared answers before they
  // have been checked.
  ControlFileUse use = m_answers.controlFileUse;
  QString name = m_answers.controlFile;
  DDX_Choice(dx, kNoFile, use);
  DDX_Text(dx, kFileName, name);
  if (!dx.IsSaving()) return;
  // Without a control file the name is kept but not checked, so a leftover name cannot hold up the
  // page.
  if (use != ControlFileUse::None) ValidateControlFile(dx, use, name);
  m_answers.controlFileUse = use;
  m_answers.controlFile = name;
}

void CNewProjectWizardControlFile::ValidateControlFile(CDataExchange& dx, ControlFileUse use,
                                                       const QString& name) const {
  const auto refuse = [&](TextId reason) {
    const QString kind = LoadResourceString(use == ControlFileUse::Link ? kReferenceFile : kControlFile);
    MessageBoxTextType(FormatResourceStringValue(reason, kind), MessageStyle::Error);
    dx.Fail();
  };
  // The folder has to end in its separator, as none is added here: "/jobs/" and "a.dc" give
  // "/jobs/a.dc".
  const QString path = m_answers.folder + name;
  if (!IsControlFileType(name)) refuse(kWrongFileType);
  if (!FileExists(path)) refuse(kFileNotFound);
  // Creating the job would empty the file before it is read.
  if (IsSameFile(path, m_answers.GetJobPath())) refuse(kIsTheNewJob);
}

void CNewProjectWizardControlFile::OnControlKindChanged() {
  const bool hasFile = !IsDlgButtonChecked(kNoFile);
  EnableDlgItems({kFileNameLabel, kFileName, kBrowse}, hasFile);
  ShowDlgItem(kExplanation, hasFile);
  // The text about importing is also set when no file is wanted, but the line above has hidden it
  // then.
  SetDlgItemText(kExplanation, IsDlgButtonChecked(kLink) ? kAboutLinking : kAboutImporting);
}

void CNewProjectWizardControlFile::OnBrowseControlFile() {
  const auto path = ChooseExistingJobFile({kJobFilter, kLegacyJobFilter, kDcFilter, kExchangeXmlFilter},
                                          kControlFileTitle, m_answers.folder, GetDlgItemText(kFileName));
  if (!path) return;
  const QString name = GetFileNameFromPath(*path);
  // The field changes only once the file lies in the job's folder; a refused overwrite or a failed
  // copy leaves the earlier name standing.
  if (CopyAsking(*path, m_answers.folder + name)) SetDlgItemText(kFileName, name);
}

}  // namespace corvane
