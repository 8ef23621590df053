/*
 * Carries out an export from the choice of records to the report on its outcome. OnFileExport runs
 * the choice dialog, checks the selection if only selected records are wanted, asks for a file
 * name and has the document write the file. The document also fills a list of support files, which
 * is shown in a second dialog that can save it as text. Cancelling either of the first two steps
 * ends the export with nothing written.
 */
#include "csmanager/ui/export_dialogs.h"

#include <QFileInfo>

#include "csmanager/editor_document.h"
#include "csmanager/support_file_list.h"
#include "csmanager/ui/list_view.h"
#include "csmanager/ui/main_frame.h"
#include "csmanager/warnings.h"
#include "framework/ui/choosers/file_dialog.h"
#include "framework/ui/controls/list_box.h"
#include "framework/ui/message_box.h"
#include "platform/resources.h"
#include "platform/text/format.h"
#include "platform/ui/wait_cursor.h"

namespace csmanager {
namespace {

constexpr DialogId kExportLayout{222};
constexpr DialogId kSupportFilesLayout{227};
constexpr ControlId kAllRecords{2218};
constexpr ControlId kSupportFiles{2249};
constexpr ControlId kSaveToFile{2250};

constexpr TextId kExportFilter{163};
constexpr TextId kExportFailed{165};
constexpr TextId kListFilter{268};
constexpr TextId kListNotSaved{269};
constexpr TextId kListSaved{270};
constexpr TextId kNothingSelected{293};
constexpr TextId kNoEllipsoidExport{316};

constexpr char kExportExtension[] = "ZCW";
constexpr char kListExtension[] = "LOG";

/// A name to save under; empty when the surveyor cancels.
QString ChooseFileToSave(const char* extension, TextId filter) {
  framework::CFileDialogCE chooser(false, extension, {}, framework::FileDialogFlags::AskBeforeOverwriting,
                                   platform::LoadResource(filter));
  return chooser.DoModal() == framework::DialogResult::Ok ? chooser.GetPathName() : QString();
}

}  // namespace

CFileExportDialog::CFileExportDialog(Window* parent) : CDialogCEShared(kExportLayout, parent) {
  ShowOkCancelButtons();
}

void CFileExportDialog::DoDataExchange(framework::CDataExchange& dx) {
  int choice = static_cast<int>(m_Choice);
  framework::DDX_Radio(dx, kAllRecords, choice);
  // The tChoice values are the button positions counted from kAllRecords, so position 2 becomes
  // Predefined; the enum and the layout must keep the same order. A negative position, meaning no
  // button is set, becomes All.
  if (dx.IsSaving()) m_Choice = static_cast<tChoice>(std::max(choice, 0));
}

CExportSupportFiles::CExportSupportFiles(const QStringList& files, Window* parent)
    : CDialogCEShared(kSupportFilesLayout, parent), m_Files(files) {
  ShowOkButton();
  OnClick(kSaveToFile, [this](const Command&) { OnSaveToFile(); });
}

void CExportSupportFiles::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  auto& list = Item<framework::CEasyListBox>(kSupportFiles);
  for (const QString& file : m_Files) list.AddString(file);
}

void CExportSupportFiles::OnSaveToFile() {
  const QString path = ChooseFileToSave(kListExtension, kListFilter);
  if (path.isEmpty()) return;
  bool saved = false;
  {
    // The inner block ends the wait cursor before the result message appears.
    const CWaitCursor wait;
    const auto& list = Item<framework::CEasyListBox>(kSupportFiles);
    QStringList lines;
    // The lines are taken from the list box rather than from m_Files, so the saved file follows
    // the order on screen.
    for (int index = 0; index < list.GetCount(); ++index) lines.append(list.GetText(index));
    saved = SaveFileNameList(path, lines);
  }
  ShowWarning(Format(platform::LoadResource(saved ? kListSaved : kListNotSaved), path));
}

void OnFileExport(CMainFrame& frame) {
  CVARNUDoc2& document = frame.GetDocument();
  const CVARNUListView* pane = &frame.GetLeftPane();
  // The mode is read from the left pane before pane may be redirected, so the tests below still
  // refer to what the left pane lists.
  const tListMode mode = pane->GetListMode();
  CFileExportDialog choice(&frame);
  if (choice.DoModal() != framework::DialogResult::Ok) return;
  if (choice.WantsSelectedOnly()) {
    // One group chosen: its members, as the member pane shows them.
    if ((mode == tListMode::DatumGroups || mode == tListMode::ZoneGroups) && pane->GetSelectedCount() == 1) {
      // From here on, both the selection count and the records collected for export come from the
      // right pane.
      pane = &frame.GetRightPane();
    }
    // This refusal applies only to a selected-records export; the other choices do not look at the
    // list mode.
    if (mode == tListMode::Ellipsoids) {
      ShowWarning(kNoEllipsoidExport);
      return;
    }
    if (pane->GetSelectedCount() == 0) {
      ShowWarning(kNothingSelected);
      return;
    }
  }
  const QString chosen = ChooseFileToSave(kExportExtension, kExportFilter);
  if (chosen.isEmpty()) return;
  // The export and the failure message both use this derived path, not the name as it was typed.
  const QString path = CVARNUDoc2::ExportPathFor(chosen);
  QStringList supportFiles;
  bool written = false;
  {
    const CWaitCursor wait;
    if (choice.WantsSelectedOnly()) {
      std::vector<tGeolibDatabaseRecord*> records;
      pane->GetSelectedDatabaseRecords(records);
      written = document.ExportRecords(path, records, supportFiles);
    } else {
      // The predefined flag comes first. All passes true and true, UserDefined passes false and
      // true, and Predefined passes true and false.
      written = document.ExportDatabase(path, choice.WantsPredefined(), choice.WantsUserDefined(), supportFiles);
    }
  }
  // The support file list is shown only after a successful export that named at least one file; a
  // successful export without any ends silently.
  if (!written) {
    ShowWarning(Format(platform::LoadResource(kExportFailed), path));
  } else if (!supportFiles.isEmpty()) {
    CExportSupportFiles files(supportFiles, &frame);
    (void)files.DoModal();  // the screen keeps or drops its own work either way
  }
}

}  // namespace csmanager
