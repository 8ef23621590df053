/*
 * Runs a dialog that collects an ASCII file, a grid name and a description before a grid is made.
 * Typed texts reach the members only through the data exchange, so both browsing and OK save the
 * controls first. OK ends the dialog only once the texts pass its tests, so the getters are meant
 * to be read after an Ok result.
 */
#include "cscore/editors/ui/zone/edit_create_grid_file.h"

#include <QFileInfo>

#include "cscore/editors/ui/sheet_support.h"
#include "cscore/entries/field_routines.h"
#include "framework/ui/choosers/file_dialog.h"
#include "platform/resources.h"

namespace cscore {
namespace {

constexpr DialogId kLayout{2258};
constexpr ControlId kAsciiFile{1039};
constexpr ControlId kGridName{1040};
constexpr ControlId kDescription{1041};
constexpr ControlId kBrowse{1043};
constexpr ControlId kDescriptionLabel{1047};

constexpr TextId kFileNotAccessible{170};
constexpr TextId kTextFilesFilter{354};
constexpr TextId kGridNameInvalid{360};
constexpr TextId kDescriptionInvalid{365};

constexpr qsizetype kMaxGridNameLength = 8;
constexpr qsizetype kMaxDescriptionLength = 32;
constexpr char kDefaultDescription[] = "Default";

}  // namespace

CEditCreateGridFile::CEditCreateGridFile(bool wantsDescription, Window* parent)
    : CDialogCEShared(kLayout, parent), m_WantsDescription(wantsDescription) {
  ShowOkCancelButtons();
  OnClick(kBrowse, [this] { OnBrowse(); });
}

void CEditCreateGridFile::DoDataExchange(framework::CDataExchange& dx) {
  framework::DDX_Control(dx, kGridName, m_GridNameEdit);
  framework::DDX_Control(dx, kDescription, m_DescriptionEdit);
  framework::DDX_Text(dx, kAsciiFile, m_AsciiFile);
  framework::DDX_Text(dx, kGridName, m_GridName);
  framework::DDX_Text(dx, kDescription, m_Description);
}

void CEditCreateGridFile::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  (void)m_GridNameEdit.SetRestricted(true);
  // The hidden field still needs a text, since the getter returns it and OnOK tests its length
  // like a typed one.
  if (!m_WantsDescription) {
    m_Description = kDefaultDescription;
    ShowDlgItems({kDescription, kDescriptionLabel}, false);
  }
  LoadControls();
}

// The typed texts are saved first because LoadControls rewrites the fields from the members;
// without that, a grid name typed before browsing would be lost.
void CEditCreateGridFile::OnBrowse() {
  // A bad field is told by its own message and keeps the focus, and OK or Next saves again.
  (void)UpdateData();
  framework::CFileDialogCE chooser(
      true, {}, {}, framework::FileDialogFlags::FileMustExist | framework::FileDialogFlags::FolderMustExist,
      platform::LoadResource(kTextFilesFilter));
  if (chooser.DoModal() != framework::DialogResult::Ok) return;
  m_AsciiFile = chooser.GetPathName();
  LoadControls();
}

void CEditCreateGridFile::OnOK() {
  if (!UpdateData()) return;
  // Only that something of the name exists is tested; the component reads the file.
  if (m_AsciiFile.isEmpty() || !QFileInfo::exists(m_AsciiFile)) {
    Warn(kFileNotAccessible);
    FocusDlgItem(kAsciiFile);
    return;
  }
  // One to 8 characters pass; a ninth brings the warning and leaves the dialog open.
  if (m_GridName.isEmpty() || m_GridName.size() > kMaxGridNameLength) {
    Warn(kGridNameInvalid);
    FocusDlgItem(kGridName);
    return;
  }
  // An empty description passes, as do 32 characters; 33 are refused.
  if (m_Description.size() > kMaxDescriptionLength) {
    Warn(kDescriptionInvalid);
    FocusDlgItem(kDescription);
    return;
  }
  EndDialog(framework::DialogResult::Ok);
}

}  // namespace cscore
