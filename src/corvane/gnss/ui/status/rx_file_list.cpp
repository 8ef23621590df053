/*
 * Keeps the files that a receiver stores, sorts them and shows them as rows. CRxFileListCtrl owns
 * the entries in m_listOwned, while m_listShown holds pointers into it in row order, so a row
 * number leads to its file. AddFile only stores an entry; Fill must follow to sort and show it,
 * and to renew the pointers, which a growing vector can invalidate. A tap on a heading reaches
 * SortBy through the tab page.
 */
#include "corvane/gnss/ui/status/rx_file_list.h"

#include <QLocale>

#include "corvane/format/size_format.h"
#include "framework/text/resource_strings.h"

namespace corvane {
namespace {

constexpr DialogId kTabLayout{20696};
constexpr ControlId kFileList{1712};
constexpr TextId kNameHeading{5196};
constexpr TextId kDateHeading{5518};
constexpr TextId kSizeHeading{5378};

constexpr QColor kOddRows{228, 228, 228};

// Tries the default locale's short format, then its long one, then ISO; the first that fits wins.
// If none does, the result is invalid and Compare treats the file as undated.
QDateTime ParseDate(const QString& text) {
  const QLocale locale;
  for (const QLocale::FormatType format : {QLocale::ShortFormat, QLocale::LongFormat}) {
    const QDateTime parsed = locale.toDateTime(text, format);
    if (parsed.isValid()) return parsed;
  }
  return QDateTime::fromString(text, Qt::ISODate);
}

// Three results rather than a plain less-than, so that SortRxFiles can turn the direction round
// without making equal files precede each other.
enum class Order { Before, Same, After };

/// How two files compare in a column; a date that cannot be read sorts after every other.
Order Compare(const CRxReceiverFileInfo& a, const CRxReceiverFileInfo& b, RxFileColumn column) {
  switch (column) {
    case RxFileColumn::Name:
      if (a.m_name == b.m_name) return Order::Same;
      // QString compares by character code, so capitals come before small letters: "Z" stands
      // before "a".
      return a.m_name < b.m_name ? Order::Before : Order::After;
    case RxFileColumn::Date:
      // Files whose dates cannot be read keep the receiver's order among themselves, so that the order is one that a
      // sort can keep: either way round, two such files would otherwise each follow the other.
      if (a.m_dateTime.isValid() != b.m_dateTime.isValid())
        return a.m_dateTime.isValid() ? Order::Before : Order::After;
      if (!a.m_dateTime.isValid() || a.m_dateTime == b.m_dateTime) return Order::Same;
      return a.m_dateTime < b.m_dateTime ? Order::Before : Order::After;
    case RxFileColumn::Size:
      if (a.m_dwSize == b.m_dwSize) return Order::Same;
      return a.m_dwSize < b.m_dwSize ? Order::Before : Order::After;
    case RxFileColumn::None:
      // Without a column all files compare the same, and the stable sort leaves them as they came.
      break;
  }
  return Order::Same;
}

}  // namespace

// The date is parsed once, for sorting; the receiver's own text is kept beside it for display.
CRxReceiverFileInfo::CRxReceiverFileInfo(const CRxFileInfo& file)
    : m_nState(file.m_state),
      m_name(file.m_name),
      m_strFolder(file.m_folder),
      m_strDate(file.m_dateText),
      m_dateTime(ParseDate(file.m_dateText)),
      m_dwSize(file.m_sizeBytes) {}

// The result points into files, so it is good only while that vector lives and is not changed.
std::vector<const CRxReceiverFileInfo*> SortRxFiles(const std::vector<CRxReceiverFileInfo>& files, RxFileColumn column,
                                                    bool ascending) {
  std::vector<const CRxReceiverFileInfo*> shown;
  for (const CRxReceiverFileInfo& file : files) shown.push_back(&file);
  const auto before = [&](const CRxReceiverFileInfo* a, const CRxReceiverFileInfo* b) {
    const Order order = Compare(*a, *b, column);
    if (order == Order::Same) return false;
    // Sizes 20 and 10 in descending order: Compare gives After, which is not Before, and false
    // equals ascending, so 20 goes first. Descending order also puts unreadable dates at the top.
    return (order == Order::Before) == ascending;
  };
  std::ranges::stable_sort(shown, before);
  return shown;
}

void CRxFileListCtrl::ApplyLayout(const LayoutNode& node) {
  CEasyListCtrl::ApplyLayout(node);
  SetExtendedStyle(ListStyle::MultipleSelection);
}

void CRxFileListCtrl::ClearFiles() {
  // The pointers go before the entries they point to.
  m_listShown.clear();
  m_listOwned.clear();
  DeleteAllItems();
}

void CRxFileListCtrl::Fill() {
  m_listShown = SortRxFiles(m_listOwned, m_nSortColumn, m_bAscending);
  DeleteAllItems();
  // The cells follow the order of the headings added in CRxFileManagmentTab::OnInitDialog.
  for (const CRxReceiverFileInfo* file : m_listShown)
    AddRow({file->m_name, file->m_strDate, FormatFileSize(file->m_dwSize)});
  AutoSizeColumns();
}

void CRxFileListCtrl::SortBy(RxFileColumn column) {
  if (column == m_nSortColumn) {
    m_bAscending = !m_bAscending;
  } else {
    m_nSortColumn = column;
    m_bAscending = true;
  }
  // Taken before Fill, which rebuilds the rows and m_listShown. The pointers stay good because
  // sorting does not touch m_listOwned, so the same files can be found in their new rows.
  const std::vector<const CRxReceiverFileInfo*> selected = GetSelectedFiles();
  Fill();
  for (std::size_t row = 0; row < m_listShown.size(); ++row) {
    if (std::ranges::find(selected, m_listShown[row]) != selected.end()) SetItemSelected(static_cast<int>(row), true);
  }
}

std::vector<const CRxReceiverFileInfo*> CRxFileListCtrl::GetSelectedFiles() const {
  std::vector<const CRxReceiverFileInfo*> files;
  // Sorted so that callers handle the files from top to bottom, whatever order the control
  // reports.
  std::vector<int> rows = GetSelectedItems();
  std::ranges::sort(rows);
  for (const int row : rows) {
    // A row without an entry in m_listShown is left out.
    if (row >= 0 && row < static_cast<int>(m_listShown.size())) files.push_back(m_listShown[row]);
  }
  return files;
}

QColor CRxFileListCtrl::GetItemBackColor(int row) const {
  // Rows count from 0, so the second, fourth and so on are grey.
  return row % 2 == 1 ? kOddRows : QColor(Qt::white);
}

CRxFileManagmentTab::CRxFileManagmentTab() : CEasyTabPage(kTabLayout) {
  OnNotify(kFileList, Notification::ColumnClick,
           [this](const Command& tap) { m_files.SortBy(static_cast<RxFileColumn>(tap.column)); });
}

void CRxFileManagmentTab::DoDataExchange(CDataExchange& dx) {
  DDX_Control(dx, kFileList, m_files);
}

void CRxFileManagmentTab::OnInitDialog() {
  CEasyTabPage::OnInitDialog();
  m_files.AddColumn(LoadResourceString(kNameHeading));
  m_files.AddColumn(LoadResourceString(kDateHeading));
  m_files.AddColumn(LoadResourceString(kSizeHeading));
  m_files.AutoSizeColumns();
}

}  // namespace corvane
