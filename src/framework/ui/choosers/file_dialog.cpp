#include "framework/ui/choosers/file_dialog.h"

#include <QDateTime>
#include <QDir>
#include <QMimeDatabase>

#include "framework/files/file_operations.h"
#include "framework/run_memory.h"
#include "framework/system/main_window.h"
#include "framework/text/locale_settings.h"
#include "framework/text/resource_strings.h"
#include "framework/ui/controls/buttons.h"
#include "framework/ui/controls/combo_box.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/message_box.h"
#include "platform/ui/icons.h"
#include "platform/ui/wait_cursor.h"

namespace framework {
namespace {

constexpr DialogId kFileLayout{15000};
constexpr DialogId kFolderLayout{15002};

constexpr ControlId kPlainView{15001};
constexpr ControlId kDetailsView{15002};
constexpr ControlId kName{15003};
constexpr ControlId kList{15004};
constexpr ControlId kUp{15005};
constexpr ControlId kNewFolder{15006};
constexpr ControlId kFolderLabel{15008};
constexpr ControlId kFilter{15009};
constexpr ControlId kDrive{15010};

constexpr MessageId kMsgRefresh{0xA718};
constexpr IconId kFolderIcon{15001};

constexpr TextId kOpenTitle{15007};
constexpr TextId kSaveTitle{15008};
constexpr TextId kNameHeading{15009};
constexpr TextId kSizeHeading{15010};
constexpr TextId kTypeHeading{15011};
constexpr TextId kDateHeading{15012};
constexpr TextId kAllFiles{15013};
constexpr TextId kDriveNotReady{15014};
constexpr TextId kNewFolderName{15015};
constexpr TextId kFileMissing{15017};
constexpr TextId kNameUnusable{15018};
constexpr TextId kFolderMissing{15020};
constexpr TextId kOverwrite{15021};
constexpr TextId kFolderTitle{15023};

enum Column { kNameColumn, kSizeColumn, kDateColumn, kTypeColumn };
enum Image { kFolderImage, kFileImage };

/// Shared by every file and folder dialog for the rest of the run.
struct ChooserMemory {
  bool detailsView = false;
  QString lastFolder;
};

ChooserMemory& Memory() {
  static RunMemory<ChooserMemory> memory;
  return *memory;
}

QString AsFolder(const QString& path) {
  const QString clean = QDir::cleanPath(QDir(ResolvePath(path)).absolutePath());
  return clean.endsWith('/') ? clean : clean + '/';
}

QString StartFolder(const QString& wanted) {
  // The folder last chosen may have gone with its card or been deleted since.
  const QString& last = Memory().lastFolder;
  const QString remembered = !last.isEmpty() && QDir(ResolvePath(last)).exists() ? last : QString();
  for (const QString& folder : {wanted, remembered, GetCurrentJobFolder()}) {
    if (!folder.isEmpty()) return folder;
  }
  return GetProgramFolder();
}

bool Refuse(TextId message, const QString& subject) {
  MessageBoxTextType(FormatResourceToString(message, subject), MessageStyle::Error);
  return false;
}

bool HasWildcard(const QString& text) {
  return text.contains('*') || text.contains('?');
}

}  // namespace

CFileDialogCE::CFileDialogCE(DialogId layout) : CDialogCEShared(layout), m_details(Memory().detailsView) {
  ShowOkCancelButtons();
  OnClick(kUp, &CFileDialogCE::GoUp);
  OnClick(kNewFolder, &CFileDialogCE::OnNewFolder);
  OnClick(kPlainView, [this] { SetDetailsView(false); });
  OnClick(kDetailsView, [this] { SetDetailsView(true); });
  OnSelect(kDrive, &CFileDialogCE::OnDriveChosen);
  OnSelect(kFilter, &CFileDialogCE::Refresh);
  OnNotify(kList, Notification::ItemClick, &CFileDialogCE::OnRowTapped);
  OnNotify(kList, Notification::DoubleClick, &CFileDialogCE::OnRowOpened);
  OnNotify(kList, Notification::LabelEdit, &CFileDialogCE::OnFolderNamed);
  OnMessage(kMsgRefresh, &CFileDialogCE::Refresh);
}

CFileDialogCE::CFileDialogCE(bool open, QString defaultExtension, QString fileName, FileDialogFlags flags,
                             const QString& filter, bool stayInFolder)
    : CFileDialogCE(kFileLayout) {
  m_open = open;
  m_defaultExtension = std::move(defaultExtension);
  m_fileName = std::move(fileName);
  m_flags = flags;
  m_filters = FileFilters(filter.isEmpty() ? LoadResourceString(kAllFiles) + '|' : filter);
  m_stayInFolder = stayInFolder;
}

CFileDialogCE::~CFileDialogCE() {
  Memory().detailsView = m_details;
}

QString CFileDialogCE::GetPathName() const {
  return ResolvePath(m_folder + m_fileName);
}

CEasyListCtrl& CFileDialogCE::List() const {
  return Item<CEasyListCtrl>(kList);
}

void CFileDialogCE::DoDataExchange(CDataExchange& dx) {
  DDX_Text(dx, kName, m_fileName);
}

void CFileDialogCE::OnInitDialog() {
  CDialogCEShared::OnInitDialog();
  ShowDlgItems({kUp, kNewFolder, kDrive}, !m_stayInFolder);
  SetWindowText(m_strTitle.isEmpty() ? LoadResourceString(m_open ? kOpenTitle : kSaveTitle) : m_strTitle);
  m_folder = AsFolder(StartFolder(m_strInitialFolder));
  List().AddIcon(kFolderIcon);
  List().AddIcon(GlyphIcon("insert_drive_file #6B7886"));
  List().SetTextSource(std::bind_front(&CFileDialogCE::CellText, this));
  FillFilterBox();
  FillDriveBox();
  SetDetailsView(m_details);
}

void CFileDialogCE::OnDialogShown() {
  const bool browsing = m_open && m_fileName.isEmpty();
  FocusDlgItem(browsing ? kList : kName);
  if (browsing) List().SelectItem(0);
}

void CFileDialogCE::FillFilterBox() {
  if (!GetDlgItem(kFilter)) return;
  auto& box = Item<CCustomComboBox>(kFilter);
  for (const QString& description : m_filters.descriptions) box.AddString(description);
  box.SetCurSel(m_filters.IndexFor(m_defaultExtension));
}

QString CFileDialogCE::CurrentPattern() const {
  return GetDlgItem(kFilter) ? m_filters.patterns.value(Item<CCustomComboBox>(kFilter).GetCurSel()) : QString();
}

void CFileDialogCE::FillDriveBox() {
  auto& box = Item<CCustomComboBox>(kDrive);
  box.ResetContent();
  m_drives = ListDrives();
  for (const Drive& drive : m_drives) box.AddString(drive.label);
  SelectCurrentDrive();
}

// Drives lie inside one another, so the current one is the innermost that holds the folder.
void CFileDialogCE::SelectCurrentDrive() {
  const auto depth = [this](const Drive& drive) { return m_folder.startsWith(drive.root) ? drive.root.size() : 0; };
  const auto innermost = std::ranges::max_element(m_drives, {}, depth);
  Item<CCustomComboBox>(kDrive).SetCurSel(static_cast<int>(innermost - m_drives.begin()));
}

void CFileDialogCE::OnDriveChosen(const Command& choice) {
  const Drive drive = m_drives.at(choice.row);
  if (FolderExists(drive.root) && GetFreeDiskSpace(drive.root)) return GoTo(drive.root);
  FillDriveBox();
  MessageBoxText(FormatResourceToString(kDriveNotReady, drive.label));
}

void CFileDialogCE::SetDetailsView(bool details) {
  m_details = details;
  Item<CCustomButton>(kPlainView).SetPressed(!details);
  Item<CCustomButton>(kDetailsView).SetPressed(details);
  CEasyListCtrl& list = List();
  list.SetExtendedStyle(ListStyle::EditLabels | (details ? ListStyle::Plain : ListStyle::NoHeadings));
  list.DeleteAllColumns();
  list.AddColumn(LoadResourceString(kNameHeading));
  if (details) {
    for (const TextId heading : {kSizeHeading, kDateHeading, kTypeHeading}) list.AddColumn(LoadResourceString(heading));
  }
  Refresh();
}

void CFileDialogCE::Refresh() {
  RebuildList();
  SetDlgItemText(kFolderLabel, m_folder);
  // A long path has no blanks to wrap at, and must not widen the screen.
  Item(kFolderLabel).Widget().setMinimumWidth(1);
  SelectCurrentDrive();
}

void CFileDialogCE::RebuildList() {
  const CWaitCursor wait;
  m_entries = ListFolder(m_folder, CurrentPattern());
  CEasyListCtrl& list = List();
  list.SetItemCount(static_cast<int>(m_entries.size()));
  for (int row = 0; row < m_entries.size(); ++row) list.SetItemImage(row, IsFolderRow(row) ? kFolderImage : kFileImage);
  list.scrollToTop();
}

bool CFileDialogCE::IsFolderRow(int row) const {
  return row >= 0 && row < m_entries.size() && m_entries[row].isDir();
}

QString CFileDialogCE::CellText(int row, int column) const {
  const QFileInfo entry = m_entries.value(row);
  switch (column) {
    case kSizeColumn:
      return entry.isDir() ? QString() : FormatListedSize(entry.size());
    case kDateColumn:
      return entry.isDir() ? QString() : GetLocaleSettings().FormatDateTime(entry.lastModified());
    case kTypeColumn: {
      const QMimeType type = QMimeDatabase().mimeTypeForFile(entry, QMimeDatabase::MatchExtension);
      return type.isDefault() ? entry.suffix().toUpper() : type.comment();
    }
    default:
      return entry.fileName();
  }
}

void CFileDialogCE::GoTo(const QString& folder) {
  m_folder = AsFolder(folder);
  Refresh();
}

void CFileDialogCE::GoUp() {
  if (!m_stayInFolder && m_folder != QDir::rootPath()) GoTo(GetFolderFromPath(m_folder.chopped(1)));
}

void CFileDialogCE::OnRowTapped(const Command& tap) {
  if (!IsFolderRow(tap.row)) SetDlgItemText(kName, CellText(tap.row, kNameColumn));
}

void CFileDialogCE::OnRowOpened(const Command& tap) {
  if (!IsFolderRow(tap.row)) {
    OnRowTapped(tap);
    OnOK();
  } else if (m_stayInFolder) {
    PlayFeedbackSound(FeedbackSound::Error);
  } else {
    GoTo(m_entries[tap.row].filePath());
  }
}

bool CFileDialogCE::PreTranslateMessage(const KeyEvent& key) {
  const int selected = List().GetSelectedItem();
  // A folder that merely stayed selected must not swallow the Enter that ends a typed name.
  const bool nameTyped = key.target == GetDlgItem(kName) && !GetDlgItemText(kName).isEmpty();
  if (key.IsPress(VirtualKey::Enter) && !m_stayInFolder && IsFolderRow(selected) && !nameTyped) {
    GoTo(m_entries[selected].filePath());
    return true;
  }
  if (key.IsPress(VirtualKey::Backspace) && key.target == &List()) {
    GoUp();
    return true;
  }
  return CDialogCEShared::PreTranslateMessage(key);
}

QString CFileDialogCE::FreeFolderName() const {
  const QString base = LoadResourceString(kNewFolderName);
  auto number = std::ranges::count_if(
      m_entries, [&](const QFileInfo& entry) { return entry.fileName().startsWith(base, Qt::CaseInsensitive); });
  if (number == 0) return base;
  while (FolderExists(m_folder + base + Format(" (%d)", number))) ++number;
  return base + Format(" (%d)", number);
}

void CFileDialogCE::OnNewFolder() {
  const QString path = m_folder + FreeFolderName();
  if (!QDir().mkdir(path)) {
    MessageBoxText(GetLastErrorText());
    return;
  }
  m_entries.append(QFileInfo(path));
  List().SetFocus();
  List().EditLabel(List().AddRow({}, {}, kFolderImage));
}

void CFileDialogCE::OnFolderNamed(const Command& edit) {
  const QString name = List().GetEditedLabel(edit.row).trimmed();
  const QString path = m_folder + name;
  if (name.isEmpty() || name.compare(CellText(edit.row, kNameColumn), Qt::CaseInsensitive) == 0) return;
  const bool allowed = name == ReplaceForbiddenCharacters(name) && !FolderExists(path);
  if (allowed && QDir().rename(m_entries[edit.row].filePath(), path)) {
    m_entries[edit.row] = QFileInfo(path);
  } else {
    PlayFeedbackSound(FeedbackSound::Error);
  }
}

void CFileDialogCE::OnOK() {
  if (List().IsEditingLabel()) return;
  if (ValidateChoice()) {
    if (m_strInitialFolder.isEmpty()) Memory().lastFolder = m_folder;
    EndDialog(DialogResult::Ok);
  } else if (auto* name = dynamic_cast<EditControl*>(GetDlgItem(kName))) {
    name->SetFocus();
    name->SelectAll();
  }
}

bool CFileDialogCE::CheckFolderExists() const {
  return FolderExists(m_folder) || Refuse(kFolderMissing, m_folder);
}

bool CFileDialogCE::ValidateChoice() {
  m_fileName = GetDlgItemText(kName).trimmed();
  if (QStringList{"", ".", "..", "/", "\\"}.contains(m_fileName)) return false;
  if (!m_stayInFolder) MoveToTypedFolder();
  if (m_open && !CompleteNameToOpen()) return false;
  if (!m_open) CompleteNameToSave();

  const bool exists = FileExists(GetPathName());
  if (HasFlag(FileDialogFlags::FolderMustExist) && !CheckFolderExists()) return false;
  if (HasFlag(FileDialogFlags::FileMustExist) && !exists) return Refuse(kFileMissing, m_fileName);
  if (!IsNameUsable()) return Refuse(kNameUnusable, m_fileName);
  if (m_open || !exists || !HasFlag(FileDialogFlags::AskBeforeOverwriting)) return true;
  constexpr MessageStyle kNoByDefault = MessageStyle::YesNo | MessageStyle::Question | MessageStyle::SecondIsDefault;
  return MessageBoxTextType(FormatResourceToString(kOverwrite, m_fileName), kNoByDefault) == DialogResult::Yes;
}

// A full path typed as the name names its own folder, which the dialog then shows.
void CFileDialogCE::MoveToTypedFolder() {
  if (!QDir::isAbsolutePath(NormalizeSeparators(m_fileName))) return;
  const QString folder = AsFolder(GetFolderFromPath(m_fileName));
  m_fileName = GetFileNameFromPath(m_fileName);
  SetDlgItemText(kName, m_fileName);
  if (folder != m_folder) GoTo(folder);
}

bool CFileDialogCE::CompleteNameToOpen() {
  if (FileExists(GetPathName()) || m_fileName.contains('.')) return true;
  const QString extension = GetFileExtension(CurrentPattern());
  const QString completed = extension.isEmpty() || extension == "*" ? m_fileName : m_fileName + '.' + extension;
  if (FileExists(m_folder + completed)) m_fileName = completed;
  return !FolderExists(m_folder + completed);
}

void CFileDialogCE::CompleteNameToSave() {
  if (m_defaultExtension.isEmpty()) return;
  const QString pattern = CurrentPattern();
  const QString filtered = pattern.startsWith("*.") ? pattern.mid(2) : QString();
  const QString extension = filtered.isEmpty() || HasWildcard(filtered) ? m_defaultExtension : filtered;
  if (!HasWildcard(extension)) EnsureFileExtension(m_fileName, extension);
  SetDlgItemText(kName, m_fileName);
}

bool CFileDialogCE::IsNameUsable() const {
  const bool leavesFolder = GetFileNameFromPath(m_fileName) != m_fileName;
  return !(m_stayInFolder && leavesFolder) && CanCreateFile(GetPathName());
}

CFolderDialogCE::CFolderDialogCE(const QString& initialFolder) : CFileDialogCE(kFolderLayout) {
  if (!initialFolder.isEmpty() && FolderExists(initialFolder)) m_strInitialFolder = initialFolder;
  m_strTitle = LoadResourceString(kFolderTitle);
}

}  // namespace framework
