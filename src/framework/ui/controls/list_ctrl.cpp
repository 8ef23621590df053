/*
 * Shows rows of text with optional icons, check boxes and editable labels in a Qt table view. The
 * contents stay in m_rows and m_columns, and Model answers Qt from the list's accessors, so a
 * change in the number of rows or columns must stand between the model's begin and end calls.
 * Inserting, resetting and a new width queue one Fit, which sets the column widths unless they
 * were set by hand. m_programActing is up while the program changes rows, columns or the
 * selection, and keeps selectionChanged from notifying the parent.
 */
#include "framework/ui/controls/list_ctrl.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QScroller>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include "framework/ui/painting/text_fitting.h"
#include "platform/ui/icons.h"
#include "platform/ui/layout_node.h"
#include "platform/ui/theme.h"

namespace framework {
namespace {

constexpr int kCellInset = 5;
constexpr int kCellPadding = 24;
constexpr int kMarkWidth = kIconSide + 6;  // An icon or a check box before the first cell's text.
constexpr int kNarrowestColumn = 56;
// Long lists are measured by sample, in steps of the row count divided by this: 1000 rows give a
// step of 3 and 334 measured rows. Up to 599 rows the step is 1 and each row is measured.
constexpr int kSampledRows = 300;

/// The width of the text's longest piece that wrapping does not break, such as a word or a folder of a path, below
/// which wrapping cuts it. Laid out in lines of no width, each line holds one such piece.
int WidestWord(const QFont& font, const QString& text) {
  QTextLayout layout(text, font);
  QTextOption option;
  // In this mode a line overflows rather than breaks inside a word, which the measuring below
  // relies on.
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal widest = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(0);
    widest = std::max(widest, line.naturalTextWidth());
  }
  layout.endLayout();
  // Rounded up, so that a column of this width still holds the piece.
  return static_cast<int>(std::ceil(widest));
}

/// Narrows columns that want more than `width` in all: each keeps its least, and what is left goes to them in
/// proportion to what each wants beyond it.
void NarrowToWidth(int width, const std::vector<int>& least, std::vector<int>& widths) {
  // For a width of 300, leasts of 60 and 100 and wishes of 200 and 260: the leasts take 160, 140
  // is left, and 300 is wanted beyond them. The columns get 60 + 65 and 100 + 74, in all 299. No
  // wish may be below its least, which LeastColumnWidth sees to.
  const int leasts = std::reduce(least.begin(), least.end());
  const int wanted = std::reduce(widths.begin(), widths.end()) - leasts;
  // When the leasts alone exceed the width, nothing is left to share: the columns keep their
  // leasts, and the list scrolls sideways.
  const int left = std::max(0, width - leasts);
  for (std::size_t column = 0; column < widths.size(); ++column) {
    const int beyond = widths[column] - least[column];
    // Multiplied in 64 bits against overflow, and rounded down so that the sum does not pass the
    // width. Nothing wanted means that the columns are at their leasts, and avoids a division by
    // zero.
    widths[column] = least[column] + (wanted > 0 ? static_cast<int>(std::int64_t{left} * beyond / wanted) : 0);
  }
}

constexpr std::pair<const char*, ListStyle> kStyleAttributes[] = {
    {"checks", ListStyle::CheckBoxes},   {"multiple", ListStyle::MultipleSelection},
    {"editable", ListStyle::EditLabels}, {"no-headings", ListStyle::NoHeadings},
    {"grid", ListStyle::GridLines},
};

QVariant Alignment(ColumnAlign align) {
  return static_cast<int>((align == ColumnAlign::Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

// An empty answer lets Qt use its own colours, where an invalid colour would not.
QVariant ColorOrNothing(const QColor& color) {
  return color.isValid() ? QVariant(color) : QVariant();
}

/// Insets the cells, and marks the selection with a light ground on which icons and coloured text stay legible.
class CellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem cell = Inset(option);
    initStyleOption(&cell, index);
    // The ground is taken out of the cell and painted here over the full, uninset rectangle; the
    // style would fill only the inset one. A row without a colour has an empty brush, which paints
    // nothing and leaves the alternating ground in view.
    const QBrush ground = std::exchange(cell.backgroundBrush, {});
    painter->fillRect(option.rect, option.state.testFlag(QStyle::State_Selected) ? QBrush(kSelectedRow) : ground);
    // Without these flags the style draws no selection, focus frame or hover of its own over the
    // ground just painted.
    cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (!cell.features.testFlag(QStyleOptionViewItem::WrapText)) FitToCell(cell);
    option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);
  }

  /// The text is laid out inside the inset, and wraps at its width.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The inset taken from the width for laying out is added back, so the hint is that of the
    // whole cell.
    return QStyledItemDelegate::sizeHint(Inset(option), index) + QSize(2 * kCellInset, 0);
  }

 protected:
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    // The same inset as in paint, so that a tap is tested against the check box where it is drawn.
    return QStyledItemDelegate::editorEvent(event, model, Inset(option), index);
  }

 private:
  static QStyleOptionViewItem Inset(QStyleOptionViewItem option) {
    option.rect.adjust(kCellInset, 0, -kCellInset, 0);
    return option;
  }

  /// A text on one line that is too long for its cell ends in "...".
  static void FitToCell(QStyleOptionViewItem& cell) {
    const QStyle& style = *cell.widget->style();
    // The style keeps this margin inside the text's room at both sides.
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
    // What the icon and the check box leave for the text.
    const QRect room = style.subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget);
    FitTextWithEllipsis(cell.text, cell.fontMetrics, room.adjusted(margin, 0, -margin, 0));
    // The text has been shortened already, and the style is not to do so again.
    cell.textElideMode = Qt::ElideNone;
  }
};

}  // namespace

/// Shows Qt the list's rows through the list's own, overridable, accessors.
class CEasyListCtrl::Model : public QAbstractTableModel {
 public:
  explicit Model(CEasyListCtrl& list) : m_list(list) {}

  // A valid parent is a cell, and cells of a table have no children.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_list.GetItemCount(); }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_list.GetColumnCount(); }

  QVariant headerData(int column, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || column >= m_list.GetColumnCount()) return {};
    if (role == Qt::TextAlignmentRole) {
      const int align = Alignment(m_list.GetColumnTextAlign(column)).toInt();
      // The heading takes its wrapping from this flag, so headings wrap when the rows do.
      return m_list.wordWrap() ? align | Qt::TextWordWrap : align;
    }
    return role == Qt::DisplayRole ? m_list.GetColumnHeading(column) : QVariant();
  }

  QVariant data(const QModelIndex& index, int role) const override {
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return m_list.GetItemText(index.row(), index.column());
      case Qt::TextAlignmentRole:
        return Alignment(m_list.GetColumnTextAlign(index.column()));
      case Qt::BackgroundRole:
        return ColorOrNothing(m_list.GetItemBackColor(index.row()));
      case Qt::ForegroundRole:
        return ColorOrNothing(m_list.GetItemTextColor(index.row()));
      case Qt::DecorationRole:
        return index.column() == 0 ? Icon(m_list.GetItemImage(index.row())) : QVariant();
      case Qt::CheckStateRole:
        // Qt draws a box for any check state, even an unchecked one, so cells without a box must
        // answer with nothing.
        if (!flags(index).testFlag(Qt::ItemIsUserCheckable)) return {};
        return m_list.GetCheck(index.row()) ? Qt::Checked : Qt::Unchecked;
      default:
        return {};
    }
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    flags.setFlag(Qt::ItemIsUserCheckable, index.column() == 0 && m_list.HasStyle(ListStyle::CheckBoxes));
    flags.setFlag(Qt::ItemIsEditable, index.column() == 0 && m_list.HasStyle(ListStyle::EditLabels));
    return flags;
  }

  // Qt comes here when the surveyor taps a check box or finishes editing a label. The program's
  // own SetCheck and SetItemText do not pass through, so they notify nobody. The value is stored
  // before the notification, so the parent already reads the new one.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    const bool check = role == Qt::CheckStateRole;
    if (check) {
      m_list.SetCheck(index.row(), value.toInt() == Qt::Checked);
    } else {
      m_list.SetItemText(index.row(), 0, value.toString());
    }
    m_list.Notify(check ? Notification::ItemCheck : Notification::LabelEdit, index.row(), 0);
    return true;
  }

 private:
  friend class CEasyListCtrl;

  QVariant Icon(int image) const {
    // An image of -1, or one past the icons, shows none.
    return image >= 0 && image < std::ssize(m_list.m_icons) ? m_list.m_icons[image] : QVariant();
  }

  CEasyListCtrl& m_list;
};

CEasyListCtrl::CEasyListCtrl() : Window(this), m_model(std::make_unique<Model>(*this)) {
  setModel(m_model.get());
  setItemDelegate(new CellDelegate(this));
  SetTabStop(true);
  setSelectionBehavior(SelectRows);
  setEditTriggers(NoEditTriggers);
  setTabKeyNavigation(false);
  setAlternatingRowColors(true);
  setWordWrap(false);
  setIconSize({kIconSide, kIconSide});
  setVerticalScrollMode(ScrollPerPixel);
  setHorizontalScrollMode(ScrollPerPixel);
  QScroller::grabGesture(viewport(), QScroller::TouchGesture);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(kRowHeight);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(true);
  // A tap on a heading is the screen's to answer, and selects nothing.
  disconnect(horizontalHeader(), &QHeaderView::sectionPressed, this, nullptr);
  CEasyListCtrl::SetExtendedStyle(ListStyle::Plain);

  connect(this, &QTableView::clicked, this,
          [this](const QModelIndex& cell) { Notify(Notification::ItemClick, cell.row(), cell.column()); });
  connect(this, &QTableView::doubleClicked, this,
          [this](const QModelIndex& cell) { Notify(Notification::DoubleClick, cell.row(), cell.column()); });
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { Notify(Notification::ColumnClick, -1, column); });
  // A heading's edge dragged: the surveyor has sized the columns.
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
    // Fitting and the stretched last column raise this signal too; a pressed mouse button marks
    // the surveyor's drag.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) m_sizedBySurveyor = true;
  });
}

CEasyListCtrl::~CEasyListCtrl() {
  // Stays up to the end, so that letting go of the model sends no Select from a list that is being
  // destroyed.
  m_programActing = true;
  // The members, and the model with them, are destroyed before the view's base class, which must
  // not keep a pointer to it.
  setModel(nullptr);
}

ListStyle CEasyListCtrl::SetExtendedStyle(ListStyle style) {
  const ListStyle before = std::exchange(m_style, style);
  // As in any list of several choices, a tap chooses the row alone; Ctrl adds one and Shift a range.
  setSelectionMode(HasStyle(ListStyle::MultipleSelection) ? ExtendedSelection : SingleSelection);
  setShowGrid(HasStyle(ListStyle::GridLines));
  horizontalHeader()->setHidden(HasStyle(ListStyle::NoHeadings));
  RedrawItems();
  return before;
}

void CEasyListCtrl::ApplyLayout(const LayoutNode& node) {
  // Starting from the present style, the layout's attributes add to it and take nothing away.
  ListStyle style = m_style;
  for (const auto& [attribute, flag] : kStyleAttributes) {
    if (node.Flag(attribute)) style = style | flag;
  }
  SetExtendedStyle(style);
  // Headings in the layout replace the earlier columns; without them the columns stay.
  if (!node.children.empty()) DeleteAllColumns();
  for (const LayoutNode& heading : node.children) {
    AddColumn(heading.Text("text"), heading.Text("align") == "right" ? ColumnAlign::Right : ColumnAlign::Left);
  }
}

int CEasyListCtrl::InsertColumn(int index, const QString& heading, ColumnAlign align) {
  if (heading.isEmpty()) return -1;
  // An index below 0 inserts in front and one past the end appends; the index really used is
  // returned.
  index = std::clamp(index, 0, GetColumnCount());
  const QScopedValueRollback acting(m_programActing, true);
  m_model->beginInsertColumns({}, index, index);
  m_columns.insert(m_columns.begin() + index, {heading, align});
  m_model->endInsertColumns();
  ScheduleFit();
  return index;
}

void CEasyListCtrl::DeleteAllColumns() {
  // Widths set by hand or dragged belonged to the old columns; forgetting them lets the new ones
  // be fitted.
  m_widthsByHand = false;
  m_sizedBySurveyor = false;
  Reset([this] { m_columns.clear(); });
}

void CEasyListCtrl::SetColumnHeading(int column, const QString& heading) {
  m_columns.at(column).heading = heading;
  emit m_model->headerDataChanged(Qt::Horizontal, column, column);
}

void CEasyListCtrl::SetColumnWidth(int column, int width) {
  // From here on Fit leaves the widths alone, until AutoSizeColumns, FitColumnsToWidth or
  // DeleteAllColumns clears this.
  m_widthsByHand = true;
  // A view keeps a least width for a column, so one of no width would still show a sliver of its heading.
  setColumnHidden(column, width <= 0);
  if (width > 0) setColumnWidth(column, width);
}

// The width at which the column shows its sampled texts and its heading on one line. In a column
// without marks, a widest text of 120 needs 144 with the padding; a heading that needs 160 would
// win.
int CEasyListCtrl::TextWidth(int column) const {
  int widest = 0;
  const int step = std::max(1, GetItemCount() / kSampledRows);
  // Counted from the end, so that the row last appended is in the sample.
  for (int row = GetItemCount() - 1; row >= 0; row -= step) {
    widest = std::max(widest, fontMetrics().horizontalAdvance(GetItemText(row, column)));
  }
  widest += MarkWidth(column);
  const int heading = HasStyle(ListStyle::NoHeadings) ? 0 : horizontalHeader()->sectionSizeHint(column);
  return std::max(widest + kCellPadding, heading);
}

void CEasyListCtrl::AutoSizeColumns() {
  m_sharedAround.reset();
  m_widthsByHand = false;
  Fit();
}

// Fits this column to its text and shares the rest equally among the others. A column that does
// not exist, such as -1, makes them all equal.
void CEasyListCtrl::FitColumnsToWidth(int column) {
  m_sharedAround = column;
  m_widthsByHand = false;
  Fit();
}

void CEasyListCtrl::Fit() {
  const int count = GetColumnCount();
  // Widths set by hand win over any fitting.
  if (m_widthsByHand || count == 0) return;
  std::vector<int> widths(count);
  if (m_sharedAround) {
    const int fitted = *m_sharedAround;
    // A single column counts as not fitted: it gets the full width, and the division below is not
    // by zero.
    const bool hasFitted = fitted >= 0 && fitted < count && count > 1;
    const int fittedWidth = hasFitted ? TextWidth(fitted) : 0;
    // In a view 500 wide with four columns, a fitted one of 140 leaves (500 - 140) / 3 = 120 for
    // each other; hasFitted counts as 1 here. Without a fitted one each gets 125. Shares below
    // kNarrowestColumn are raised to it, and the list then scrolls sideways.
    std::ranges::fill(widths, std::max(kNarrowestColumn, (viewport()->width() - fittedWidth) / (count - hasFitted)));
    if (hasFitted) widths[fitted] = fittedWidth;
  } else {
    for (int column = 0; column < count; ++column) widths[column] = TextWidth(column);
    // Rows that wrap need not scroll sideways: the columns narrow to the list's width, none below the longest word
    // of its heading, and the headings wrap too.
    if (wordWrap() && std::reduce(widths.begin(), widths.end()) > viewport()->width()) {
      std::vector<int> least(count);
      for (int column = 0; column < count; ++column) least[column] = LeastColumnWidth(column, widths[column]);
      NarrowToWidth(viewport()->width(), least, widths);
    }
    // Three columns of 260 in all, in a view of 400, have 140 to spare and get 46 more each; the
    // stretched last column takes the remaining 2.
    const int spare = std::max(0, viewport()->width() - std::reduce(widths.begin(), widths.end()));
    for (int& width : widths) width += spare / count;
  }
  // Qt's own setter and not SetColumnWidth, which would mark the widths as set by hand and end the
  // fitting.
  for (int column = 0; column < count; ++column) setColumnWidth(column, widths[column]);
  FitHeadingHeight(widths);
}

int CEasyListCtrl::LeastColumnWidth(int column, int textWidth) const {
  // The bound by textWidth keeps a narrow column from being widened: one that needs 40 stays at
  // 40, below kNarrowestColumn. One that wants 300, with 90 for its longest word and 70 for its
  // heading's, may shrink to 90.
  return std::min(textWidth, std::max({kNarrowestColumn, HeadingWordWidth(column), CellWordWidth(column)}));
}

// The width at which the wrapping list needs no sideways scrolling. The vertical scroll bar is
// counted whether or not it shows.
int CEasyListCtrl::LeastWrappedWidth() const {
  int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < GetColumnCount(); ++column) {
    if (!isColumnHidden(column)) width += LeastColumnWidth(column, TextWidth(column));
  }
  return width;
}

// The width below which wrapping would cut a word in this column, found on the same sample of rows
// as in TextWidth.
int CEasyListCtrl::CellWordWidth(int column) const {
  int widest = 0;
  const int step = std::max(1, GetItemCount() / kSampledRows);
  for (int row = GetItemCount() - 1; row >= 0; row -= step) {
    widest = std::max(widest, WidestWord(font(), GetItemText(row, column)));
  }
  return widest + CellTextPadding() + MarkWidth(column);
}

int CEasyListCtrl::CellTextPadding() const {
  // The delegate's inset, and the margin that the style keeps inside it, at both sides.
  const int styleMargin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  // With a style metric of 2, the margin is 3 and the padding 2 * (5 + 3) = 16.
  return 2 * (kCellInset + styleMargin);
}

int CEasyListCtrl::MarkWidth(int column) const {
  // Icons and check boxes stand in the first column alone.
  if (column != 0) return 0;
  // Both kinds add up. Room for an icon is counted as soon as the list has icons, even if no row
  // shows one.
  return (m_icons.empty() ? 0 : kMarkWidth) + (HasStyle(ListStyle::CheckBoxes) ? kMarkWidth : 0);
}

int CEasyListCtrl::HeadingWordWidth(int column) const {
  if (HasStyle(ListStyle::NoHeadings)) return 0;
  const QString heading = GetColumnHeading(column);
  // The hint less the text's own width is what the style puts around a heading: a hint of 92 for a
  // text of 70 gives 22.
  const int padding = horizontalHeader()->sectionSizeHint(column) - fontMetrics().horizontalAdvance(heading);
  return WidestWord(horizontalHeader()->font(), heading) + padding;
}

void CEasyListCtrl::FitHeadingHeight(const std::vector<int>& widths) {
  QHeaderView& header = *horizontalHeader();
  if (!wordWrap() || HasStyle(ListStyle::NoHeadings)) {
    // Takes back the height that an earlier wrapping may have left.
    header.setMinimumHeight(0);
    return;
  }
  const QFontMetrics metrics = header.fontMetrics();
  int lines = 1;
  for (int column = 0; column < GetColumnCount(); ++column) {
    const QString heading = GetColumnHeading(column);
    const int padding = header.sectionSizeHint(column) - metrics.horizontalAdvance(heading);
    // At least 1 wide, as the padding can exceed a narrow column, and practically without limit
    // downwards, so that the text can take as many lines as it needs.
    const QRect room(0, 0, std::max(1, widths[column] - padding), QWIDGETSIZE_MAX);
    // A wrapped height of 54 at a line spacing of 18 is three lines; the heading with the most
    // lines sets the height.
    lines = std::max(lines, metrics.boundingRect(room, Qt::TextWordWrap, heading).height() / metrics.lineSpacing());
  }
  const int oneLine = header.sizeHint().height();
  // A height of 30 for one line and three lines of 18 give 30 + 2 * 18 = 66.
  header.setMinimumHeight(oneLine + (lines - 1) * metrics.lineSpacing());
}

void CEasyListCtrl::ScheduleFit() {
  // Adding many rows in one go thus queues a single Fit, which runs when control is back in the
  // event loop.
  if (std::exchange(m_fitScheduled, true)) return;
  const auto fit = [this] {
    // Lowered before fitting, so that a change made meanwhile can queue another.
    m_fitScheduled = false;
    if (IsWindow()) Fit();
  };
  // Queued on the list itself, so Qt drops the call if the list is destroyed first.
  QMetaObject::invokeMethod(this, fit, Qt::QueuedConnection);
}

void CEasyListCtrl::resizeEvent(QResizeEvent* event) {
  QTableView::resizeEvent(event);
  // A change of height alone does not alter the columns, so it queues nothing.
  if (event->size().width() != event->oldSize().width()) ScheduleFit();
}

int CEasyListCtrl::AddRow(QStringList cells, Param data, int image) {
  return Insert(GetItemCount(), {std::move(cells), data, image});
}

int CEasyListCtrl::InsertItem(int row, const QString& text, int image) {
  return Insert(row, {.cells = {text}, .image = image});
}

int CEasyListCtrl::Insert(int row, Row contents) {
  // A row below 0 goes in front and one past the end is appended; the row really used is returned.
  row = std::clamp(row, 0, GetItemCount());
  const QScopedValueRollback acting(m_programActing, true);
  m_model->beginInsertRows({}, row, row);
  m_rows.insert(m_rows.begin() + row, std::move(contents));
  m_model->endInsertRows();
  ScheduleFit();
  return row;
}

void CEasyListCtrl::DeleteItem(int row) {
  if (!IsRow(row)) return;
  // Asked before the removal, after which the selection may have moved.
  const bool wasOnlySelection = GetSelectedItems() == std::vector{row};
  const QScopedValueRollback acting(m_programActing, true);
  m_model->beginRemoveRows({}, row, row);
  m_rows.erase(m_rows.begin() + row);
  m_model->endRemoveRows();
  if (wasOnlySelection) clearSelection();  // Qt would move it to a neighbour, for a second Delete to take.
}

void CEasyListCtrl::SetItemCount(int count) {
  // Replaces the rows with blank ones, dropping their texts, data and checks. With a text source
  // set, they are mere places whose texts come from it.
  Reset([&] { m_rows.assign(std::max(count, 0), {}); });
}

void CEasyListCtrl::SortItems(const std::function<bool(Param, Param)>& isBefore) {
  // Compares the rows' data, not their texts. Being stable, it keeps rows that compare equal in
  // their earlier order.
  Reset([&] { std::ranges::stable_sort(m_rows, isBefore, &Row::data); });
}

// For changes too broad for the model's row and column calls. A reset makes the view drop its
// selection, so a caller who wants it kept must select again.
void CEasyListCtrl::Reset(const std::function<void()>& change) {
  const QScopedValueRollback acting(m_programActing, true);
  m_model->beginResetModel();
  change();
  m_model->endResetModel();
  ScheduleFit();
}

QString CEasyListCtrl::GetItemText(int row, int column) const {
  if (!IsRow(row)) return {};
  // A text source takes the place of the stored cells. Without one, a row with fewer cells than
  // columns shows empty text in the rest.
  return m_textSource ? m_textSource(row, column) : m_rows[row].cells.value(column);
}

void CEasyListCtrl::SetItemText(int row, int column, const QString& text) {
  if (!IsRow(row) || column < 0) return;
  QStringList& cells = m_rows[row].cells;
  // Short rows grow on demand: with two cells, setting column 4 makes five.
  if (cells.size() <= column) cells.resize(column + 1);
  cells[column] = text;
  RedrawItems();
}

void CEasyListCtrl::SetItemData(int row, Param data) {
  if (IsRow(row)) m_rows[row].data = data;
}

int CEasyListCtrl::AddIcon(IconId icon) {
  return AddIcon(LoadIcon(icon));
}

int CEasyListCtrl::AddIcon(const QIcon& icon) {
  m_icons.push_back(icon);
  // This index is what the rows' image numbers refer to.
  return static_cast<int>(m_icons.size()) - 1;
}

void CEasyListCtrl::SetItemImage(int row, int image) {
  if (IsRow(row)) m_rows[row].image = image;
  RedrawItems();
}

void CEasyListCtrl::SetCheck(int row, bool checked) {
  if (IsRow(row)) m_rows[row].checked = checked;
  RedrawItems();
}

void CEasyListCtrl::EditLabel(int row) {
  SelectItem(row);
  // Works although the edit triggers are off, as those concern taps and keys. The list must have
  // the EditLabels style, or Qt refuses to edit the cell.
  edit(m_model->index(row, 0));
}

int CEasyListCtrl::GetSelectedItem() const {
  int first = -1;
  for (const QItemSelectionRange& range : selectionModel()->selection())
    first = first < 0 ? range.top() : std::min(first, range.top());
  return first;
}

std::vector<int> CEasyListCtrl::GetSelectedItems() const {
  std::vector<int> rows;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    // Only ranges that start at the first column count, so that a row whose selection is split
    // between columns is not listed twice.
    for (int row = range.top(); row <= range.bottom() && range.left() == 0; ++row) rows.push_back(row);
  }
  std::ranges::sort(rows);
  return rows;
}

void CEasyListCtrl::SelectItem(int row) {
  const QScopedValueRollback acting(m_programActing, true);
  selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EnsureVisible(row);
}

// Unlike SelectItem, it leaves the other rows' selection and the current row as they are, and does
// not scroll.
void CEasyListCtrl::SetItemSelected(int row, bool selected) {
  const QScopedValueRollback acting(m_programActing, true);
  selectionModel()->select(
      m_model->index(row, 0),
      (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

// Takes the first row with that data. When there is none, the selection stays as it was.
std::optional<int> CEasyListCtrl::SelectItemByData(Param data) {
  const auto found = std::ranges::find(m_rows, data, &Row::data);
  if (found == m_rows.end()) return std::nullopt;
  const int row = static_cast<int>(found - m_rows.begin());
  SelectItem(row);
  return row;
}

void CEasyListCtrl::ClearSelection() {
  const QScopedValueRollback acting(m_programActing, true);
  clearSelection();
}

void CEasyListCtrl::EnsureVisible(int row) {
  scrollTo(m_model->index(row, 0));
  // A list that is not on the screen yet does not know its height.
  if (!isVisible()) Defer([this, row] { scrollTo(m_model->index(row, 0)); });
}

void CEasyListCtrl::SetRowsWrap(bool wrap) {
  setWordWrap(wrap);
  // Rows sized to their contents could otherwise become lower than kRowHeight with a single line.
  verticalHeader()->setMinimumSectionSize(kRowHeight);
  verticalHeader()->setSectionResizeMode(wrap ? QHeaderView::ResizeToContents : QHeaderView::Interactive);
}

// Lists the texts that their cells do not show whole, column by column, leaving out hidden columns
// and cells of no size. A text that is cut in several cells comes up once for each.
QStringList CEasyListCtrl::GetCutTexts() const {
  QStringList cut;
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  for (int column = 0; column < GetColumnCount(); ++column) {
    if (isColumnHidden(column) || columnWidth(column) == 0) continue;
    for (int row = 0; row < GetItemCount(); ++row) {
      const QModelIndex cell = m_model->index(row, column);
      // Set before the hint is asked, since a wrapping text is laid out at this width.
      option.rect = visualRect(cell);
      if (option.rect.isEmpty()) continue;
      const QSize needed = itemDelegateForIndex(cell)->sizeHint(option, cell);
      // Wrapping breaks between words only: a word wider than its cell is shortened.
      const bool fits =
          wordWrap() ? needed.height() <= option.rect.height() &&
                           WidestWord(font(), GetItemText(row, column)) + CellTextPadding() + MarkWidth(column) <=
                               option.rect.width()
                     : needed.width() <= option.rect.width();
      // In a wrapping cell 100 wide with a padding of 16 and no marks, a longest word of 80 needs
      // 96 and fits, while one of 90 needs 106 and is cut, even if the height is enough.
      if (!fits) cut += GetItemText(row, column);
    }
  }
  return cut;
}

bool CEasyListCtrl::WantsKey(const KeyEvent&) const {
  // While a label is being edited, the keys belong to its editor.
  return IsEditingLabel();
}

QSize CEasyListCtrl::sizeHint() const {
  return {4 * kRowHeight, 4 * kRowHeight};
}

void CEasyListCtrl::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  QTableView::selectionChanged(selected, deselected);
  // Reports the row newly selected. When rows were only deselected, it is the first one still
  // selected, or -1.
  if (!m_programActing) Notify(Notification::Select, selected.isEmpty() ? GetSelectedItem() : selected.front().top());
}

void CEasyListCtrl::contextMenuEvent(QContextMenuEvent* event) {
  // A request beside the rows finds no cell, and is reported with row and column -1.
  const QModelIndex cell = indexAt(event->pos());
  Notify(Notification::ContextMenu, cell.row(), cell.column());
}

}  // namespace framework
