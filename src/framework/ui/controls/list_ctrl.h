#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QIcon>
#include <QTableView>

#include "framework/namespace.h"
#include "platform/ui/window.h"

namespace framework {

enum class ColumnAlign { Left, Right };

enum class ListStyle : unsigned {
  Plain = 0,
  CheckBoxes = 1,
  MultipleSelection = 2,
  EditLabels = 4,
  NoHeadings = 8,
  GridLines = 16
};

constexpr ListStyle operator|(ListStyle left, ListStyle right) {
  return ListStyle{static_cast<unsigned>(left) | static_cast<unsigned>(right)};
}

/// <list>: rows with columns. A short list is filled with `AddRow`. A long one says how many rows there are with
/// `SetItemCount`, and gives each cell when it comes into view, by `SetTextSource` or by overriding `GetItemText`.
///
/// The parent gets Select, ItemClick, DoubleClick, ColumnClick, ItemCheck, LabelEdit and ContextMenu, each with its row
/// and column. Rows are -1 for none.
class CEasyListCtrl : public QTableView, public Window {
 public:
  CEasyListCtrl();
  ~CEasyListCtrl() override;

  /// The style before.
  virtual ListStyle SetExtendedStyle(ListStyle style);
  [[nodiscard]] bool HasStyle(ListStyle style) const { return (m_style | style) == m_style; }

  // Columns. Until widths are set or fitted by hand, they fit the text whenever the list is shown or refilled.

  /// The column's index; -1, and no column, for an empty heading.
  int InsertColumn(int index, const QString& heading, ColumnAlign align = ColumnAlign::Left);
  int AddColumn(const QString& heading, ColumnAlign align = ColumnAlign::Left) {
    return InsertColumn(GetColumnCount(), heading, align);
  }
  void DeleteAllColumns();
  [[nodiscard]] int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  [[nodiscard]] QString GetColumnHeading(int column) const { return m_columns.at(column).heading; }
  void SetColumnHeading(int column, const QString& heading);
  [[nodiscard]] ColumnAlign GetColumnTextAlign(int column) const { return m_columns.at(column).align; }
  [[nodiscard]] int GetColumnWidth(int column) const { return columnWidth(column); }
  /// A width of 0 hides the column.
  void SetColumnWidth(int column, int width);
  /// Whether the widths are the program's or the surveyor's own rather than fitted to the text.
  [[nodiscard]] bool AreWidthsSetByHand() const { return m_widthsByHand || m_sizedBySurveyor; }
  /// Fits each column to its text. A long list is judged by a sample of its rows.
  virtual void AutoSizeColumns();
  /// Fits that column to its text, and shares the rest of the width out among the others; among all, for -1.
  virtual void FitColumnsToWidth(int column = -1);
  /// The narrowest the list can be, frame and scroll bar included, while its wrapped rows show every column's
  /// longest word: below it the list scrolls sideways.
  [[nodiscard]] int LeastWrappedWidth() const;

  // Rows

  int AddRow(QStringList cells, Param data = {}, int image = -1);
  int InsertItem(int row, const QString& text, int image = -1);
  void DeleteItem(int row);
  void DeleteAllItems() { SetItemCount(0); }
  /// Replaces the rows by that many empty ones.
  void SetItemCount(int count);
  [[nodiscard]] int GetItemCount() const { return static_cast<int>(m_rows.size()); }
  void SetTextSource(std::function<QString(int row, int column)> source) { m_textSource = std::move(source); }
  /// Gives each row's image index as it comes into view, for a long list whose rows are counted.
  void SetImageSource(std::function<int(int row)> source) { m_imageSource = std::move(source); }
  /// Asks for the visible cells again.
  void RedrawItems() { viewport()->update(); }
  /// A stable sort by the rows' data. It clears the selection.
  void SortItems(const std::function<bool(Param, Param)>& isBefore);

  [[nodiscard]] virtual QString GetItemText(int row, int column) const;
  void SetItemText(int row, int column, const QString& text);
  [[nodiscard]] Param GetItemData(int row) const { return IsRow(row) ? m_rows[row].data : Param{}; }
  void SetItemData(int row, Param data);
  /// The image index to give rows.
  int AddIcon(IconId icon);
  int AddIcon(const QIcon& icon);
  [[nodiscard]] virtual int GetItemImage(int row) const {
    if (!IsRow(row)) return -1;
    return m_imageSource ? m_imageSource(row) : m_rows[row].image;
  }
  void SetItemImage(int row, int image);
  [[nodiscard]] bool GetCheck(int row) const { return IsRow(row) && m_rows[row].checked; }
  void SetCheck(int row, bool checked = true);
  /// An invalid colour is the usual one.
  [[nodiscard]] virtual QColor GetItemBackColor(int /*row*/) const { return {}; }
  [[nodiscard]] virtual QColor GetItemTextColor(int /*row*/) const { return {}; }
  /// Opens an editor on the first cell of a list that has EditLabels.
  void EditLabel(int row);
  [[nodiscard]] bool IsEditingLabel() const { return state() == EditingState; }
  /// What was typed, also in a list whose cells come from a text source.
  [[nodiscard]] QString GetEditedLabel(int row) const { return IsRow(row) ? m_rows[row].cells.value(0) : QString(); }

  // Selection

  [[nodiscard]] int GetSelectedItem() const;
  [[nodiscard]] std::vector<int> GetSelectedItems() const;
  /// Selects the row alone and scrolls to it.
  void SelectItem(int row);
  /// Adds the row to the selection of a list with MultipleSelection, or takes it out.
  void SetItemSelected(int row, bool selected);
  /// Selects the first row with that data, and says which it is.
  std::optional<int> SelectItemByData(Param data);
  void ClearSelection();
  void EnsureVisible(int row);
  /// Rows whose text wraps onto as many lines as it needs, each row as high as its text; otherwise one line,
  /// shortened with "…" when the column is too narrow.
  void SetRowsWrap(bool wrap);
  /// The texts of the cells of visible columns, scrolled into view or not, that are shown shortened.
  [[nodiscard]] QStringList GetCutTexts() const;

  bool WantsKey(const KeyEvent& key) const override;
  QSize sizeHint() const override;

 protected:
  /// While the program, not the surveyor, fills or selects rows.
  [[nodiscard]] bool IsProgramActing() const { return m_programActing; }
  void ApplyLayout(const LayoutNode& node) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  class Model;
  struct Column {
    QString heading;
    ColumnAlign align;
  };
  struct Row {
    QStringList cells;
    Param data;
    int image = -1;
    bool checked = false;
  };

  [[nodiscard]] bool IsRow(int row) const { return row >= 0 && row < GetItemCount(); }
  [[nodiscard]] int TextWidth(int column) const;
  /// The least width that shows the longest word of any of the column's cells, judged as `TextWidth` judges.
  [[nodiscard]] int CellWordWidth(int column) const;
  /// What a cell keeps at its sides, round its text.
  [[nodiscard]] int CellTextPadding() const;
  /// The room that an icon or a check box takes before the text of the column's cells.
  [[nodiscard]] int MarkWidth(int column) const;
  /// The least width that shows the heading's longest word, with the heading's padding.
  [[nodiscard]] int HeadingWordWidth(int column) const;
  /// The least width of the column that wrapping leaves: its heading's and its cells' longest words.
  [[nodiscard]] int LeastColumnWidth(int column, int textWidth) const;
  /// Makes the headings as high as their wrapped texts need, where rows wrap.
  void FitHeadingHeight(const std::vector<int>& widths);
  int Insert(int row, Row contents);
  void Reset(const std::function<void()>& change);
  void ScheduleFit();
  void Fit();

  std::unique_ptr<Model> m_model;
  std::vector<Column> m_columns;
  std::vector<Row> m_rows;
  std::vector<QIcon> m_icons;
  std::function<QString(int, int)> m_textSource;
  std::function<int(int)> m_imageSource;
  ListStyle m_style = ListStyle::Plain;
  std::optional<int> m_sharedAround;  // The argument of the last FitColumnsToWidth.
  bool m_widthsByHand = false;
  bool m_sizedBySurveyor = false;
  bool m_fitScheduled = false;
  bool m_programActing = false;
};

}  // namespace framework
