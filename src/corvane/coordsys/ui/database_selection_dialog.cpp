/*
 * Lets the user change the coordinate-system database for another file in the same folder. Opening
 * the dialog lists the files and selects the current one. OK reads the list's text into
 * m_chosenName, asks for consent if a database is open, and has SwitchTo load the new file or go
 * back to the old one. The job and its notes are touched only after a successful load. The
 * database is one shared instance, so a switch here reaches its other users too.
 */
#include "corvane/coordsys/ui/database_selection_dialog.h"

#include <QDir>

#include "corvane/coordsys/database/coordinate_system_select.h"
#include "corvane/coordsys/files/geodata_files.h"
#include "corvane/document/job_coordinate_system.h"
#include "corvane/document/job_document.h"
#include "framework/files/path_names.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_box.h"
#include "framework/ui/message_box.h"
#include "jobfile/records/job_records.h"
#include "platform/files/paths.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{20797};
constexpr ControlId kCurrentFile{3292};
constexpr ControlId kFiles{1100};

constexpr TextId kAskToSwitch{1554};
constexpr TextId kSwitchNote{1774};
constexpr TextId kNoteNotStored{8984};
constexpr TextId kNoFileChosen{17241};
constexpr TextId kNoDatabaseFolder{2117};

constexpr auto kDatabaseFiles = "*.zcf";

CCoordinateSystemSelect& Database() {
  return CCoordinateSystemSelect::Instance();
}

/// The other databases lie beside the one in use.
QString DatabaseFolder() {
  return GetFolderOrPath(Database().GetDatabaseFile());
}

}  // namespace

CDatabaseSelectionDialog::CDatabaseSelectionDialog(const JobHandle& job, Window* owner)
    : CDialogCE(kLayout, owner), m_job(job) {
  ShowOkCancelButtons();
}

void CDatabaseSelectionDialog::DoDataExchange(CDataExchange& dx) {
  CDialogCE::DoDataExchange(dx);
  // Saving only reads the list and loading only writes the current name; the selection in the list
  // is set by OnInitDialog.
  if (dx.IsSaving()) {
    m_chosenName = Item<CEasyListBox>(kFiles).GetWindowText();
    return;
  }
  SetDlgItemText(kCurrentFile, m_currentName);
}

void CDatabaseSelectionDialog::OnInitDialog() {
  CDialogCE::OnInitDialog();
  const QString folder = DatabaseFolder();
  // Only a home whose folders have gone has none; there is then nothing to choose from.
  if (!FolderExists(folder) && !QDir().mkpath(folder)) {
    MessageBoxById(kNoDatabaseFolder);
    EndDialog(DialogResult::Cancel);
    return;
  }
  const QStringList files = ListFilesInFolder(folder, kDatabaseFiles);
  m_currentName = GetFileNameFromPath(Database().GetDatabaseFile());
  // With its own file gone, the only one there is current.
  if (!FileExistsInFolder(folder, m_currentName) && files.size() == 1) {
    Database().SetDatabaseFile(folder + files.front());
    m_currentName = files.front();
  }
  auto& list = Item<CEasyListBox>(kFiles);
  for (const QString& file : files) list.AddString(file);
  for (int entry = 0; entry < list.GetCount(); ++entry) {
    if (list.GetText(entry).startsWith(m_currentName, Qt::CaseInsensitive)) {
      list.SetCurSel(entry);
      break;
    }
  }
  m_chosenName = m_currentName;
  LoadControls();
}

bool CDatabaseSelectionDialog::SwitchTo(const QString& fileName) {
  // Read before SetDatabaseFile replaces it, as the way back after a failed load. The new path
  // also depends on the old one: DatabaseFolder is evaluated as an argument, before the setter
  // runs.
  const QString before = Database().GetDatabaseFile();
  Database().CloseDatabase();
  Database().SetDatabaseFile(PathInFolder(DatabaseFolder(), fileName));
  if (Succeeded(Database().LoadDatabase(CCoordinateSystemSelect::Messages::Shown))) return true;
  // Back to the file that worked, which the surveyor keeps.
  Database().CloseDatabase();
  Database().SetDatabaseFile(before);
  (void)Database().LoadDatabase(CCoordinateSystemSelect::Messages::Quiet);
  return false;
}

void CDatabaseSelectionDialog::OnOK() {
  if (!UpdateData()) return;
  if (m_chosenName.isEmpty()) {
    MessageBoxById(kNoFileChosen);
    return;
  }
  // Names that differ only in case count as the same file: with survey.zcf current, choosing
  // SURVEY.ZCF closes with OK, loads nothing and leaves m_bChanged false.
  if (m_chosenName.compare(m_currentName, Qt::CaseInsensitive) != 0) {
    if (Database().IsDatabaseOpen() &&
        MessageBoxByIdType(kAskToSwitch, MessageStyle::YesNo | MessageStyle::Warning) != DialogResult::Yes)
      return;
    if (!SwitchTo(m_chosenName)) return;
    CCorvaneDoc& document = m_job.Document();
    document.CoordinateSystem().SwitchCoordinateSystemDatabase(Database().GetDatabaseFile());
    const QString name = RemoveFileExtension(GetFileNameFromPath(m_chosenName));
    // A note that cannot be stored is reported but does not undo the switch, since the database
    // and the job have already changed. The note names the file without its extension.
    if (!document.AddNote(NoteType::Program, FormatResourceStringValue(kSwitchNote, name))) {
      MessageBoxByIdType(kNoteNotStored, MessageStyle::Error);
    }
    m_bChanged = true;
  }
  EndDialog(DialogResult::Ok);
}

}  // namespace corvane
