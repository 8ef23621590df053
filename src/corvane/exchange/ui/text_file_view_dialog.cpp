/*
 * Fills a list control with the rows that a text file reader holds, taking the column titles from
 * the header row when there is one. The list fetches its cell texts through a callback, and the
 * dialog keeps only a reference to the reader, so the reader must outlive it.
 */
#include "corvane/exchange/ui/text_file_view_dialog.h"

#include "framework/ui/controls/list_ctrl.h"

namespace corvane {
namespace {

constexpr DialogId kLayout{21329};
constexpr ControlId kLines{3892};

}  // namespace

CTextFileViewDlg::CTextFileViewDlg(const CTextFileReader& reader, Window* owner)
    : CDialogCE(kLayout, owner), m_reader(reader) {}

void CTextFileViewDlg::OnInitDialog() {
  CDialogCE::OnInitDialog();
  auto& list = Item<CEasyListCtrl>(kLines);
  const auto& rows = m_reader.Rows();
  // Without rows there is no front row to take titles from, and the item count below would come to
  // -1.
  const bool hasHeader = m_reader.m_headerRow && !rows.empty();
  // A column keeps its place under a blank title where the header row has no title for it.
  for (int column = 0; column < m_reader.GetColumnCount(); ++column) {
    const QString title = hasHeader ? rows.front().value(column) : QString();
    list.AddColumn(title.isEmpty() ? QStringLiteral("  ") : title);
  }
  const int skipped = hasHeader ? 1 : 0;
  // With a header, item 0 is rows[1].
  list.SetTextSource([&rows, skipped](int row, int column) -> QString {
    const std::size_t index = static_cast<std::size_t>(row + skipped);
    return row >= 0 && index < rows.size() ? rows[index].value(column) : QString();
  });
  list.SetItemCount(static_cast<int>(rows.size()) - skipped);
}

}  // namespace corvane
