#pragma once

#include <vector>

#include <QDateTime>

#include "corvane/namespace.h"
#include "framework/ui/controls/list_ctrl.h"
#include "framework/ui/easy_tab.h"
#include "rtk/records/receiver_info.h"

namespace corvane {

/// One file that a receiver stores.
struct CRxReceiverFileInfo {
  explicit CRxReceiverFileInfo(const CRxFileInfo& file);

  /// Not 0 while the receiver logs to the file.
  int m_nState = 0;
  QString m_name;
  QString m_strFolder;
  QString m_strDate;
  /// Invalid when the receiver's date text cannot be read.
  QDateTime m_dateTime;
  std::uint32_t m_dwSize = 0;
};

/// The columns by which the files can be sorted; none keeps the receiver's order.
enum class RxFileColumn { None = -1, Name = 0, Date = 1, Size = 2 };

/// The files in display order: sorted by the column, files that compare equal in the receiver's order.
[[nodiscard]] std::vector<const CRxReceiverFileInfo*> SortRxFiles(const std::vector<CRxReceiverFileInfo>& files,
                                                                  RxFileColumn column, bool ascending);

/// The list of a receiver's files, with name, date and size, in alternating row colours; a tap on a heading sorts by
/// it, and again the other way, keeping the selection.
class CRxFileListCtrl : public CEasyListCtrl {
 public:
  void AddFile(const CRxFileInfo& file) { m_listOwned.emplace_back(file); }
  void ClearFiles();
  /// Sorts and shows the files.
  void Fill();
  void SortBy(RxFileColumn column);

  /// The files of the selected rows, in row order.
  [[nodiscard]] std::vector<const CRxReceiverFileInfo*> GetSelectedFiles() const;
  [[nodiscard]] const std::vector<const CRxReceiverFileInfo*>& GetShownFiles() const { return m_listShown; }

  [[nodiscard]] QColor GetItemBackColor(int row) const override;

 protected:
  void ApplyLayout(const LayoutNode& node) override;

 private:
  std::vector<CRxReceiverFileInfo> m_listOwned;
  std::vector<const CRxReceiverFileInfo*> m_listShown;
  RxFileColumn m_nSortColumn = RxFileColumn::None;
  bool m_bAscending = true;
};

/// A tab of the receiver file screen, with one file list.
class CRxFileManagmentTab : public CEasyTabPage {
 public:
  CRxFileManagmentTab();

  [[nodiscard]] CRxFileListCtrl& Files() { return m_files; }

 protected:
  void DoDataExchange(CDataExchange& dx) override;
  void OnInitDialog() override;

 private:
  CRxFileListCtrl m_files;
};

}  // namespace corvane
