/*
 * Fills a dialog with the versions of the program, its libraries and the open database. The work
 * is done once, in OnInitDialog, from the document given to the constructor. The document is only
 * borrowed and may be null, so it must outlive the dialog's initialisation if given.
 */
#include "csmanager/ui/about_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "cscore/document/app_manager.h"
#include "cscore/document/document.h"
#include "cscore/records/database.h"
#include "csmanager/version_texts.h"
#include "framework/version.h"

namespace csmanager {
namespace {

constexpr DialogId kLayout{102};
constexpr ControlId kProgramVersion{1020};
constexpr ControlId kSelectionLibraryVersion{1021};
constexpr ControlId kCoreVersion{1029};
constexpr ControlId kDatabaseVersion{1032};
constexpr ControlId kUpgradeLevel{1033};

// This number is fixed in the source and not read from the core library, so it has to be kept up
// by hand.
constexpr tProductVersion kCoreVersionNumber{31, 6, 0, 0};
constexpr char kUnknown[] = "?";
constexpr char kSelectionLibraryFile[] = "libHvnCsSelect.so";

QString ProgramVersion() {
  // A missing version string becomes an empty one, and a text that does not parse is shown as a
  // question mark.
  const auto version = ParseProductVersion(framework::GetVersionString("ProductVersion").value_or(QString()));
  return version ? FormatProductVersion(*version) : QString(kUnknown);
}

}  // namespace

CAboutDlg::CAboutDlg(const CVARNUDoc* document, Window* parent)
    : CDialogCEShared(kLayout, parent), m_Document(document) {
  ShowOkButton();
}

QString CAboutDlg::SelectionLibraryPath() {
  // The program lies in bin/, its libraries in lib/ beside it.
  return QDir(QCoreApplication::applicationDirPath() + "/../lib").absoluteFilePath(kSelectionLibraryFile);
}

void CAboutDlg::OnInitDialog() {
  // The base class goes first, before the child widgets are searched and filled.
  CDialogCEShared::OnInitDialog();
  if (const auto& font = GetAppManager().GetDisplayFont()) {
    for (QWidget* child : Widget().findChildren<QWidget*>()) child->setFont(*font);
  }
  // Without a document or a database, both database fields show a question mark.
  const tGeolibDatabase* database = m_Document ? m_Document->GetDatabase() : nullptr;
  // The program and its libraries are built together, so a library that is there has the program's version.
  SetDlgItemText(kProgramVersion, ProgramVersion());
  SetDlgItemText(kSelectionLibraryVersion,
                 QFileInfo::exists(SelectionLibraryPath()) ? ProgramVersion() : QString(kUnknown));
  SetDlgItemText(kCoreVersion, FormatProductVersion(kCoreVersionNumber));
  SetDlgItemText(kDatabaseVersion, database ? FormatHundredths(database->GetFormatVersion()) : QString(kUnknown));
  SetDlgItemText(kUpgradeLevel, database ? QString::number(database->GetUpgradeLevel()) : QString(kUnknown));
}

}  // namespace csmanager
