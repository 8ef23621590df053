/*
 * Backs up the job into an entry of its backup file, or restores it from one, in two pages. The
 * first page manages the entries and settles the mode and the entry; the second shows what is
 * about to happen and does it on Finish. Both work on the mode, entry index and open backup file
 * that the wizard holds. OpenBackupFile has to succeed before the pages list entries, and the
 * second page relies on the checks in the first page's OnWizardNext. The wizard's destructor
 * closes the file and removes it when it has no entries.
 */
#include "corvane/exchange/ui/backup_restore_wizard.h"

#include <QDir>
#include <QFileInfo>

#include "corvane/controls/prompters/prompter.h"
#include "corvane/document/job_document.h"
#include "corvane/exchange/job_backup.h"
#include "corvane/exchange/job_backups.h"
#include "corvane/exchange/ui/backup_contents_dialog.h"
#include "corvane/exchange/ui/backup_snapshot_dialog.h"
#include "corvane/settings/ui/program_settings.h"
#include "framework/files/file_operations.h"
#include "framework/run_memory.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"

namespace corvane {
namespace {

constexpr DialogId kEntriesPage{2142};
constexpr DialogId kActionPage{2143};

constexpr ControlId kEntries{1554};
constexpr ControlId kBackupMode{1548};
constexpr ControlId kRestoreMode{1549};
constexpr ControlId kNewEntry{1547};
constexpr ControlId kDeleteEntry{1553};
constexpr ControlId kEntryContents{1531};

constexpr ControlId kHeading{1550};
constexpr ControlId kJobName{1551};
constexpr ControlId kEntryLabel{1555};
constexpr ControlId kEntryName{1552};
constexpr ControlId kWarning{1242};
constexpr ControlId kFiles{1712};
constexpr ControlId kWithSnapshot{1560};

constexpr TextId kTitle{2929};
constexpr unsigned kRestoreHelp = 33352;
constexpr TextId kHasSnapshot{4012};
constexpr TextId kNoSnapshot{4015};
constexpr TextId kBackupFileFull{3086};
constexpr TextId kNewEntryTitle{3305};
constexpr TextId kNewEntryPrompt{2194};
constexpr TextId kNameEmpty{1878};
constexpr TextId kNameTaken{3304};
constexpr TextId kConfirmDelete{2046};
constexpr TextId kEntryHoldsBackup{2930};
constexpr TextId kEntryIsEmpty{1684};
constexpr TextId kRenamedEmpty{2471};
constexpr TextId kChooseRestoreEntry{1527};
constexpr TextId kNoEntryToRestore{3442};
constexpr TextId kEntryHasNoBackup{1881};
constexpr TextId kBackupIsDamaged{7991};
constexpr TextId kChooseBackupEntry{1880};
constexpr TextId kNoEntryToBackUp{1685};
constexpr TextId kCreateJobFolder{1931};
constexpr TextId kCannotCreateFolder{1351};
constexpr TextId kRestoreHeading{2193};
constexpr TextId kBackupHeading{1924};
constexpr TextId kRestoreFrom{3441};
constexpr TextId kBackUpInto{1526};
constexpr TextId kRestoreButton{1915};
constexpr TextId kBackupButton{2192};
constexpr TextId kBackupReplacesBackup{3440};
constexpr TextId kCannotOpenBackupFile{1347};
constexpr TextId kOpening{2928};
constexpr TextId kCreating{3248};
constexpr TextId kCannotStoreBackup{1877};

// Limits new names through the prompter and renamed ones by cutting them.
constexpr int kMaxEntryName = 63;
constexpr QStringView kUnsetTime = u"---";

// The order is that of the list's columns, since the text source switches on the column's index.
enum EntryColumn { kNameColumn, kTimeColumn, kFileCountColumn, kLengthColumn, kSnapshotColumn };

/// Kept for the next wizard of this run.
struct BackupMemory {
  BackupMode mode = BackupMode::Backup;
  bool withSnapshot = false;
};

// One instance serves the whole run: the wizard's constructor reads it and the destructor writes
// it, so the choices of a cancelled wizard are kept too.
BackupMemory& Memory() {
  static framework::RunMemory<BackupMemory> memory;
  return *memory;
}

QString FormatEntryTime(const CBackupFile::Entry& entry) {
  return CBackupFile::IsEntryUsed(entry) ? GetLocaleSettings().FormatDateTime(entry.time) : kUnsetTime.toString();
}

QString FileNameOf(const QString& path) {
  return QFileInfo(path).fileName();
}

// Compares exactly, case included: Site does not clash with site here.
bool IsNameTaken(const CBackupFile& file, const QString& name) {
  return std::ranges::any_of(file.Entries(), [&name](const CBackupFile::Entry& entry) { return entry.name == name; });
}

void ShowError(const QString& text) {
  MessageBoxTextType(text, MessageStyle::Error);
}

}  // namespace

// The first page.

CBackupRestorePage1::CBackupRestorePage1(CBackupRestore& wizard) : CWizardCEPage(kEntriesPage), m_wizard(wizard) {
  OnClick(kNewEntry, &CBackupRestorePage1::OnNewEntry);
  OnClick(kDeleteEntry, &CBackupRestorePage1::OnDeleteEntry);
  OnClick(kEntryContents, &CBackupRestorePage1::OnEntryProperties);
  OnNotify(kEntries, Notification::DoubleClick, &CBackupRestorePage1::OnEntryProperties);
  OnNotify(kEntries, Notification::LabelEdit, &CBackupRestorePage1::OnEntryRenamed);
  OnSelect(kEntries, &CBackupRestorePage1::UpdateButtons);
  OnClick(kBackupMode, &CBackupRestorePage1::OnModeChanged);
  OnClick(kRestoreMode, &CBackupRestorePage1::OnModeChanged);
}

void CBackupRestorePage1::DoDataExchange(CDataExchange& dx) {
  DDX_Choice(dx, kBackupMode, m_wizard.m_mode);
}

void CBackupRestorePage1::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  auto& list = Item<CEasyListCtrl>(kEntries);
  // FillList picks these by index: 0 for an entry without a backup, 1 for a backup, 2 for one with
  // a snapshot.
  for (const IconId icon : {IconId{2053}, IconId{2057}, IconId{2059}}) list.AddIcon(icon);
  // Five columns do not fit a narrow window side by side: their texts wrap, so that they fit its width.
  list.SetRowsWrap(true);
  // Looks the entries up at each call instead of keeping a copy, so the texts follow the file. A
  // row beyond the entries gets an empty text.
  list.SetTextSource([this](int row, int column) -> QString {
    const auto& entries = m_wizard.GetFile().Entries();
    if (row < 0 || std::cmp_greater_equal(row, entries.size())) return {};
    const CBackupFile::Entry& entry = entries[row];
    switch (column) {
      case kNameColumn:
        return entry.name;
      case kTimeColumn:
        return FormatEntryTime(entry);
      case kFileCountColumn:
        return Format("%d", entry.fileCount);
      case kLengthColumn:
        return Format("%d", entry.length);
      case kSnapshotColumn:
        return LoadResourceString(entry.hasSnapshot ? kHasSnapshot : kNoSnapshot);
      default:
        return {};
    }
  });
  FillList();
  // Starts on the last entry; an empty list gives -1, which is no row.
  list.SelectItem(list.GetItemCount() - 1);
  UpdateButtons();
}

bool CBackupRestorePage1::IsPageAvailable(bool) {
  LoadControls();
  return true;
}

// The row count is set first, so that the rows exist when their names and icons are set. Callers
// also use this after a failed change, so that the list returns to what the file holds.
void CBackupRestorePage1::FillList() {
  auto& list = Item<CEasyListCtrl>(kEntries);
  const auto& entries = m_wizard.GetFile().Entries();
  list.SetItemCount(static_cast<int>(entries.size()));
  for (std::size_t row = 0; row < entries.size(); ++row) {
    const CBackupFile::Entry& entry = entries[row];
    list.SetItemText(static_cast<int>(row), kNameColumn, entry.name);
    list.SetItemImage(static_cast<int>(row), !CBackupFile::IsEntryUsed(entry) ? 0 : entry.hasSnapshot ? 2 : 1);
  }
  list.RedrawItems();
}

// Both buttons act on the selected row, so code that moves the selection calls this afterwards.
void CBackupRestorePage1::UpdateButtons() {
  const bool isSelected = Item<CEasyListCtrl>(kEntries).GetSelectedItem() >= 0;
  EnableDlgItem(kDeleteEntry, isSelected);
  EnableDlgItem(kEntryContents, isSelected);
}

void CBackupRestorePage1::OnModeChanged() {
  if (UpdateData()) UpdateButtons();
}

// Asks until it has a name that is neither blank nor taken, or the surveyor gives up. The limit on
// entries is tested first, so that no name is typed for a full file. A blank name is asked for
// again after a warning, a taken one only if the surveyor answers Ok. List and selection change
// only once the entry has been added.
void CBackupRestorePage1::OnNewEntry() {
  CBackupFile& file = m_wizard.GetFile();
  if (file.Entries().size() >= CBackupFile::kMostEntries) {
    MessageBoxTextType(FormatResourceStringValue(kBackupFileFull, int{CBackupFile::kMostEntries}), MessageStyle::Error);
    return;
  }
  CPrompter prompter(PromptKind::Text);
  prompter.m_strTitle = LoadResourceString(kNewEntryTitle);
  prompter.m_strPrompt = LoadResourceString(kNewEntryPrompt);
  prompter.m_nMaxChars = kMaxEntryName;
  while (true) {
    if (prompter.DoModal() != DialogResult::Ok) return;
    const QString name = prompter.m_strValue.trimmed();
    if (name.isEmpty()) {
      MessageBoxTextType(LoadResourceString(kNameEmpty), MessageStyle::Warning);
      continue;
    }
    if (IsNameTaken(file, name)) {
      const QString text = FormatResourceStringValue(kNameTaken, name);
      if (MessageBoxTextType(text, MessageStyle::OkCancel | MessageStyle::Warning) == DialogResult::Ok) continue;
      return;
    }
    if (!file.AddEntry(name)) {
      ShowError(LoadResourceString(kCannotStoreBackup));
      return;
    }
    break;
  }
  FillList();
  Item<CEasyListCtrl>(kEntries).SelectItem(static_cast<int>(file.Entries().size()) - 1);
  UpdateButtons();
}

void CBackupRestorePage1::OnDeleteEntry() {
  auto& list = Item<CEasyListCtrl>(kEntries);
  const int row = list.GetSelectedItem();
  CBackupFile& file = m_wizard.GetFile();
  if (row < 0 || std::cmp_greater_equal(row, file.Entries().size())) return;
  // Refers into the file's own list, so it must not be used after DeleteEntry; the question takes
  // its texts from it beforehand.
  const CBackupFile::Entry& entry = file.Entries()[row];
  const QString text = FormatResourceStringValue(
      kConfirmDelete, entry.name,
      LoadResourceString(CBackupFile::IsEntryUsed(entry) ? kEntryHoldsBackup : kEntryIsEmpty));
  if (MessageBoxTextType(text, MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault) !=
      DialogResult::Yes) {
    return;
  }
  if (!file.DeleteEntry(row)) ShowError(LoadResourceString(kCannotStoreBackup));
  FillList();
  // The entry that moved up into the gap is selected, or the new last one: deleting row 2 of three
  // selects row 1. Deleting the sole entry gives -1.
  list.SelectItem(std::min(row, list.GetItemCount() - 1));
  UpdateButtons();
}

// Trims before cutting, so that leading blanks do not use up the 63 characters. The list is
// refilled in every case, which puts the old name back after a failure.
void CBackupRestorePage1::OnEntryRenamed(const Command& edit) {
  auto& list = Item<CEasyListCtrl>(kEntries);
  CBackupFile& file = m_wizard.GetFile();
  const QString name = list.GetEditedLabel(edit.row).trimmed().left(kMaxEntryName);
  if (name.isEmpty()) {
    ShowError(LoadResourceString(kRenamedEmpty));
  } else if (!file.RenameEntry(edit.row, name)) {
    ShowError(LoadResourceString(kCannotStoreBackup));
  }
  FillList();
}

void CBackupRestorePage1::OnEntryProperties() {
  const int row = Item<CEasyListCtrl>(kEntries).GetSelectedItem();
  CBackupFile& file = m_wizard.GetFile();
  if (row < 0 || std::cmp_greater_equal(row, file.Entries().size())) return;
  const CBackupFile::Entry entry = file.Entries()[row];
  std::optional<CBackupArchive> archive = file.ReadArchive(entry);
  // A damaged entry's directory may lie about its files, and its records cannot be listed.
  if (!archive) {
    MessageBoxTextType(FormatResourceStringValue(kBackupIsDamaged, entry.name), MessageStyle::Error);
    return;
  }
  CBackupArchiveProperties contents(entry, std::move(*archive));
  contents.DoModal();
}

// Settles the entry and checks it, so that the second page can index with it. UpdateData comes
// before the mode is read. A restore needs a selected entry that holds a backup; a backup needs
// only a selected one, and the second page warns if it would replace an earlier backup. Without a
// selection, the message depends on whether there are entries to choose from.
PageChoice CBackupRestorePage1::OnWizardNext() {
  auto& list = Item<CEasyListCtrl>(kEntries);
  // A name still being edited has not reached RenameEntry, so the page waits until the edit is
  // finished.
  if (list.IsEditingLabel()) {
    list.SetFocus();
    return kStayOnPage;
  }
  if (!UpdateData()) return kStayOnPage;
  m_wizard.m_entry = list.GetSelectedItem();
  const auto& entries = m_wizard.GetFile().Entries();
  const bool hasRows = !entries.empty();
  if (m_wizard.m_mode == BackupMode::Restore) {
    if (m_wizard.m_entry < 0) {
      MessageBoxTextType(LoadResourceString(hasRows ? kChooseRestoreEntry : kNoEntryToRestore), MessageStyle::Warning);
      return kStayOnPage;
    }
    if (!CBackupFile::IsEntryUsed(entries.at(m_wizard.m_entry))) {
      MessageBoxTextType(LoadResourceString(kEntryHasNoBackup), MessageStyle::Warning);
      return kStayOnPage;
    }
  } else if (m_wizard.m_entry < 0) {
    MessageBoxTextType(LoadResourceString(hasRows ? kChooseBackupEntry : kNoEntryToBackUp), MessageStyle::Warning);
    return kStayOnPage;
  }
  return EnsureJobFolder() ? kAdjacentPage : kStayOnPage;
}

// Asks before it creates a missing folder. A refusal returns false without a message, a failed
// creation with one; both keep the surveyor on the first page.
bool CBackupRestorePage1::EnsureJobFolder() const {
  const QString folder = QFileInfo(m_wizard.Job().Document().GetJobFilePath()).path();
  if (QFileInfo(folder).isDir()) return true;
  if (!AskYesNo(FormatResourceStringValue(kCreateJobFolder, folder))) return false;
  if (CreateFolderTree(folder)) return true;
  ShowError(FormatResourceStringValue(kCannotCreateFolder, folder));
  return false;
}

// The second page.

CBackupRestorePage2::CBackupRestorePage2(CBackupRestore& wizard) : CWizardCEPage(kActionPage), m_wizard(wizard) {}

void CBackupRestorePage2::OnInitDialog() {
  CWizardCEPage::OnInitDialog();
  AddBackupRecordIcons(Item<CEasyListCtrl>(kFiles));
}

void CBackupRestorePage2::DoDataExchange(CDataExchange& dx) {
  DDX_Check(dx, kWithSnapshot, m_wizard.m_withSnapshot);
}

// Rebuilds the page from the wizard's mode and entry each time, since the surveyor may have gone
// back and changed either. Indexing with at() relies on OnWizardNext having refused a missing
// selection.
bool CBackupRestorePage2::IsPageAvailable(bool) {
  const bool isRestore = m_wizard.m_mode == BackupMode::Restore;
  const CBackupFile::Entry& entry = m_wizard.GetFile().Entries().at(m_wizard.m_entry);
  const QString jobPath = m_wizard.Job().Document().GetJobFilePath();
  SetDlgItemText(kHeading, LoadResourceString(isRestore ? kRestoreHeading : kBackupHeading));
  SetDlgItemText(kJobName, FileNameOf(jobPath));
  SetDlgItemText(kEntryLabel, LoadResourceString(isRestore ? kRestoreFrom : kBackUpInto));
  SetDlgItemText(kEntryName, entry.name);
  SetDlgItemText(kIdWizardFinish, LoadResourceString(isRestore ? kRestoreButton : kBackupButton));
  ShowDlgItem(kWithSnapshot, !isRestore);

  auto& files = Item<CEasyListCtrl>(kFiles);
  // Without this, the rows of an earlier visit would stay in the list.
  files.DeleteAllItems();
  QString warning;
  if (isRestore) {
    // An archive that cannot be read counts as empty: no files are listed, and the warning is left
    // to DescribeRestore.
    const CBackupArchive archive = m_wizard.GetFile().ReadArchive(entry).value_or(CBackupArchive{});
    for (const CBackupFileRecord& record : archive) {
      if (record.type != BackupRecordType::Snapshot) files.AddRow({record.name}, {}, static_cast<int>(record.type));
    }
    warning = DescribeRestore(m_wizard.GetFile(), m_wizard.m_entry, jobPath);
  } else {
    for (const JobBackupSource& source : GetJobBackupSources(m_wizard.Job().Document())) {
      files.AddRow({source.path}, {}, static_cast<int>(source.type));
    }
    // An empty entry has nothing to lose, so only a used one brings the warning.
    if (CBackupFile::IsEntryUsed(entry)) warning = LoadResourceString(kBackupReplacesBackup);
  }
  SetHelpId(isRestore ? kRestoreHelp : 0);
  SetDlgItemText(kWarning, warning);
  ShowDlgItem(kWarning, !warning.isEmpty());
  return true;
}

bool CBackupRestorePage2::OnWizardFinish() {
  if (!UpdateData()) return false;
  return m_wizard.m_mode == BackupMode::Restore ? Restore() : Backup();
}

// Returns true only when BackUpJobIntoEntry gives back an empty text; any other text is the error
// to show, and the wizard is not finished.
bool CBackupRestorePage2::Backup() {
  // A picture that the surveyor does not take leaves a backup without one.
  const std::optional<BackupSnapshot> snapshot = m_wizard.m_withSnapshot ? TakeSnapshot() : std::nullopt;
  // The pointer refers to the local snapshot, which lasts until the call returns; null stands for
  // a backup without a picture.
  const QString error = BackUpJobIntoEntry(m_wizard.Job().Document(), m_wizard.GetFile(), m_wizard.m_entry,
                                           snapshot ? &*snapshot : nullptr);
  if (error.isEmpty()) return true;
  ShowError(error);
  return false;
}

// The picture is taken from the capture window only after it was closed with Ok; any other result
// yields none.
std::optional<BackupSnapshot> CBackupRestorePage2::TakeSnapshot() {
  CBackupSnapshot capture;
  if (capture.DoModal() != DialogResult::Ok) return std::nullopt;
  return capture.TakePicture();
}

bool CBackupRestorePage2::Restore() {
  const QString error = RestoreJobFromEntry(m_wizard.Job().Document(), m_wizard.GetFile(), m_wizard.m_entry);
  if (error.isEmpty()) return true;
  ShowError(error);
  // The job may have been reopened from what there was; the wizard has nothing more to offer.
  return !m_wizard.Job().Document().HasJob();
}

// The wizard.

CBackupRestore::CBackupRestore(const JobHandle& job)
    : m_mode(Memory().mode),
      m_withSnapshot(Memory().withSnapshot),
      m_job(job),
      m_backupPath(GetJobBackupPath(job.Document())) {
  SetTitle(LoadResourceString(kTitle));
  ShowCancelButtonOnly();
  ShowSettingsButton();
  // Opens the settings for the job that is open at the time of the click, not for the wizard's own
  // m_job.
  OnClick(kIdSettings, [] { CProgramSettings(JobHandle::OpenJob(), settings_pages::kGeneral).DoModal(); });
  AddPage(m_page1);
  AddPage(m_page2);
}

// The choices are stored however the wizard ends. A file without entries is deleted, so that
// opening the wizard and leaving it again creates no lasting file. The entries are looked at
// before Close and the deletion follows it; if the file is not open, nothing is deleted here.
CBackupRestore::~CBackupRestore() {
  Memory().mode = m_mode;
  Memory().withSnapshot = m_withSnapshot;
  if (!m_file.IsOpen()) return;
  const bool isEmpty = m_file.Entries().empty();
  std::ignore = m_file.Close();  // each entry was synced as it was added: nothing is lost
  if (isEmpty) DeleteFileWithRetry(m_backupPath);
}

// Whether the file exists is noted before either call, because a failed Create may leave one
// behind. Such a remainder is deleted, while an existing file that cannot be opened stays in
// place, as it may hold backups. The message says whether opening or creating failed.
bool CBackupRestore::OpenBackupFile() {
  const bool exists = QFileInfo::exists(m_backupPath);
  if (exists ? m_file.OpenExisting(m_backupPath) : m_file.Create(m_backupPath)) return true;
  std::ignore = m_file.Close();  // nothing was written; the error follows
  if (!exists) DeleteFileWithRetry(m_backupPath);
  ShowError(FormatResourceStringValue(kCannotOpenBackupFile, LoadResourceString(exists ? kOpening : kCreating),
                                      m_backupPath));
  return false;
}

}  // namespace corvane
