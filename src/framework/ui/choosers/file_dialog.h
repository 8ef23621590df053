#pragma once

#include "framework/ui/choosers/folder_contents.h"
#include "framework/ui/dialog_shared.h"

namespace framework {

class CEasyListCtrl;

enum class FileDialogFlags : unsigned {
  None = 0,
  AskBeforeOverwriting = 0x2,
  FolderMustExist = 0x800,
  FileMustExist = 0x1000,
};

constexpr FileDialogFlags operator|(FileDialogFlags left, FileDialogFlags right) {
  return FileDialogFlags{static_cast<unsigned>(left) | static_cast<unsigned>(right)};
}

/// Chooses a file to open, or a name to save under. All choosers share, until the program ends, the view last used and
/// the folder last accepted.
class CFileDialogCE : public CDialogCEShared {
 public:
  /// `filter` holds pairs of description and pattern: "Jobs|*.job|All files|*.*||".
  CFileDialogCE(bool open, QString defaultExtension = {}, QString fileName = {},
                FileDialogFlags flags = FileDialogFlags::None, const QString& filter = {}, bool stayInFolder = false);
  /// A pointer would silently mean "stay in the folder".
  CFileDialogCE(bool, QString, QString, FileDialogFlags, const QString&, const void*) = delete;
  ~CFileDialogCE() override;

  /// As accepted, so perhaps with an extension added.
  [[nodiscard]] const QString& GetFileName() const { return m_fileName; }
  [[nodiscard]] QString GetPathName() const;

  bool PreTranslateMessage(const KeyEvent& key) override;

  /// Where to start, in place of the folder last accepted or the job's.
  QString m_strInitialFolder;
  QString m_strTitle;

 protected:
  /// For a chooser that lists no files.
  explicit CFileDialogCE(DialogId layout);

  virtual void RebuildList();
  /// Whether OK may end the dialog. It says what is wrong.
  virtual bool ValidateChoice();
  void Refresh();
  /// With its trailing separator.
  [[nodiscard]] const QString& CurrentFolder() const { return m_folder; }
  [[nodiscard]] bool CheckFolderExists() const;

  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;
  void OnDialogShown() override;
  void OnOK() override;

 private:
  [[nodiscard]] CEasyListCtrl& List() const;
  [[nodiscard]] bool HasFlag(FileDialogFlags flag) const { return (m_flags | flag) == m_flags; }
  [[nodiscard]] bool IsFolderRow(int row) const;
  [[nodiscard]] QString CellText(int row, int column) const;
  [[nodiscard]] QString CurrentPattern() const;

  void SetDetailsView(bool details);
  void FillFilterBox();
  void FillDriveBox();
  void SelectCurrentDrive();
  void OnDriveChosen(const Command& choice);
  void GoTo(const QString& folder);
  void GoUp();
  void OnRowTapped(const Command& tap);
  void OnRowOpened(const Command& tap);
  [[nodiscard]] QString FreeFolderName() const;
  void OnNewFolder();
  void OnFolderNamed(const Command& edit);

  void MoveToTypedFolder();
  [[nodiscard]] bool CompleteNameToOpen();
  void CompleteNameToSave();
  [[nodiscard]] bool IsNameUsable() const;

  bool m_open = true;
  bool m_stayInFolder = false;
  bool m_details;
  QString m_defaultExtension;
  QString m_fileName;
  FileDialogFlags m_flags = FileDialogFlags::FolderMustExist;
  FileFilters m_filters;
  QString m_folder;
  QFileInfoList m_entries;
  std::vector<Drive> m_drives;
};

/// Chooses a folder: the one that is shown when OK is pressed.
class CFolderDialogCE : public CFileDialogCE {
 public:
  explicit CFolderDialogCE(const QString& initialFolder = {});

  /// With its trailing separator.
  [[nodiscard]] const QString& GetFolderPath() const { return CurrentFolder(); }

 protected:
  void DoDataExchange(CDataExchange&) override {}
  bool ValidateChoice() override { return CheckFolderExists(); }
};

}  // namespace framework
