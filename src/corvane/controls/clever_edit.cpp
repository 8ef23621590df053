#include "corvane/controls/clever_edit.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QStringList>

#include "corvane/jobdata/description_database.h"
#include "corvane/jobdata/job_file_doc.h"
#include "corvane/jobdata/point_database.h"
#include "corvane/settings/settings.h"
#include "framework/ui/controls/list_ctrl.h"
#include "platform/resources.h"
#include "platform/ui/theme.h"

namespace corvane {
namespace {

constexpr TextId kListHeading{1445};
constexpr int kMostRowsShown = 5;
/// A text that ends in it has the entry chosen added, after a blank, in place of the mark.
constexpr QChar kAppendMark = u'+';

/// The row of a form that holds the edit: the widget that a column of rows lays out.
struct FormPlace {
  QBoxLayout* column = nullptr;
  int index = -1;
};

FormPlace FindFormRow(QWidget& edit) {
  for (QWidget* row = &edit; row->parentWidget() && !row->isWindow(); row = row->parentWidget()) {
    auto* column = qobject_cast<QBoxLayout*>(row->parentWidget()->layout());
    const bool vertical = column && (column->direction() == QBoxLayout::TopToBottom);
    if (vertical && column->indexOf(row) >= 0) return {column, column->indexOf(row)};
  }
  return {};
}

}  // namespace

/// The list of a CCleverEdit. In a form it opens as a row of its own under the edit's row, pushing the rows below it
/// down, so that it never lies over another field and a tap meant for one reaches it; elsewhere it lies over the
/// screen. Either way the edit keeps the keyboard.
class CCleverListCtrl : public CEasyListCtrl {
 public:
  CCleverListCtrl(CCleverEdit& edit, CompletionEntries& entries)
      : m_edit(edit), m_entries(entries), m_place(FindFormRow(edit)) {
    setParent(m_place.column ? m_place.column->parentWidget() : edit.window());
    if (m_place.column) m_place.column->insertWidget(m_place.index + 1, this, 0, Qt::AlignRight);
    setObjectName(kObjectName);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    SetExtendedStyle(ListStyle::NoHeadings);
    AddColumn(LoadResource(kListHeading));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetTextSource([this](int row, int) { return m_entries.At(row).value_or(QString()); });
    Fit(m_entries.Count());
    show();
    qApp->installEventFilter(this);
  }

  /// As many rows as the job has entries now, which a point stored meanwhile may have changed.
  void Fit(int count) {
    if (count != GetItemCount()) SetItemCount(count);
    if (m_place.column) {
      FitUnderEdit();
    } else {
      PlaceAtEdit();
    }
    SetColumnWidth(0, viewport()->width());
  }

  /// The row is the current one, to which Up and Down move on, without being selected.
  void FocusItem(int row) {
    ClearSelection();
    selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
    EnsureVisible(row);
  }

  [[nodiscard]] int GetFocusedItem() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

  /// By which the list may be found among the screen's widgets.
  static constexpr const char* kObjectName = "completions";

 protected:
  /// A tap elsewhere, or a change of the window's size, closes the list.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && isVisible()) {
      const bool elsewhere = widget != &m_edit && widget != this && !isAncestorOf(widget);
      const bool pointed = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel;
      if ((pointed && elsewhere) || (event->type() == QEvent::Resize && widget == window())) m_edit.CloseList();
    }
    return CEasyListCtrl::eventFilter(watched, event);
  }

 private:
  [[nodiscard]] int WantedHeight() {
    ensurePolished();
    return std::min(GetItemCount(), kMostRowsShown) * rowHeight(0) + 2 * frameWidth();
  }

  /// From the edit's left edge to the right end of its row, where the row's buttons end.
  void FitUnderEdit() {
    const int left = m_edit.mapTo(parentWidget(), QPoint()).x();
    const int right = m_place.column->geometry().right();
    setFixedSize(std::max(m_edit.width(), right - left + 1), WantedHeight());
  }

  /// Below the edit or, where there is more room, above it.
  void PlaceAtEdit() {
    const QRect edit(m_edit.mapTo(parentWidget(), QPoint()), m_edit.size());
    const int wanted = WantedHeight();
    const int roomBelow = parentWidget()->height() - edit.bottom() - 1;
    const bool below = wanted <= roomBelow || roomBelow >= edit.top();
    const int height = std::min(wanted, below ? roomBelow : edit.top());
    setMinimumHeight(0);
    setGeometry(edit.left(), below ? edit.bottom() + 1 : edit.top() - height, edit.width(), height);
  }

  CCleverEdit& m_edit;
  CompletionEntries& m_entries;
  FormPlace m_place;
};

CCleverEdit::~CCleverEdit() {
  delete m_list;
}

const CJobFileDoc* CCleverEdit::Job() const {
  return m_job ? m_job : GetJobDocumentSettings();
}

void CCleverEdit::ShowList() {
  if (IsListOpen()) return;
  if (OpenList()) SetFocus();
}

bool CCleverEdit::OpenList() {
  if (IsListOpen() || !IsWindowVisible() || !Job()) return false;
  m_entries = Entries();
  if (m_entries->Count() == 0) {
    m_entries.reset();
    return false;
  }
  m_list = new CCleverListCtrl(*this, *m_entries);
  connect(m_list, &QAbstractItemView::doubleClicked, this, &CCleverEdit::AcceptSelection);
  UpdateListSelection();
  return true;
}

void CCleverEdit::CloseList() {
  if (!IsListOpen()) return;
  m_bAutoShowSuppressed = true;
  m_list->hide();
  std::exchange(m_list, nullptr)->deleteLater();  // It may be in the middle of the tap that closes it.
  m_entries.reset();
}

QString CCleverEdit::GetSelectedEntry() const {
  return IsListOpen() ? m_entries->At(m_list->GetSelectedItem()).value_or(QString()) : QString();
}

QString CCleverEdit::GetFocusedEntry() const {
  return IsListOpen() ? m_entries->At(m_list->GetFocusedItem()).value_or(QString()) : QString();
}

void CCleverEdit::UpdateListSelection() {
  if (!IsListOpen()) return;
  m_list->Fit(m_entries->Count());
  const int row = m_entries->RowAtOrAfter(text());
  if (row < 0) return;
  const std::optional<QString> entry = m_entries->At(row);
  if (entry && Completes(*entry, text())) {
    m_list->SelectItem(row);
  } else {
    m_list->FocusItem(row);
  }
}

void CCleverEdit::AcceptSelection() {
  QString entry = GetSelectedEntry();
  CloseList();
  if (entry.isEmpty()) return;

  if (text().endsWith(kAppendMark)) {
    const QString before = text().chopped(1);
    if (!before.isEmpty()) entry.prepend(before + u' ');
  }
  selectAll();
  insert(entry);
}

void CCleverEdit::MoveSelection(int step) {
  // The first press takes the entry to which typing moved the list.
  const int from = m_list->GetFocusedItem();
  const int to = m_list->GetSelectedItem() < 0 && from >= 0 ? from : from + step;
  m_list->SelectItem(std::clamp(to, 0, m_list->GetItemCount() - 1));
}

void CCleverEdit::OnTextChanged() {
  if (m_bAutoShowSuppressed || !GetSettings().m_descriptions.autoShowList || IsListOpen()) {
    UpdateListSelection();
  } else {
    OpenList();
  }
  CEasyEdit::OnTextChanged();
}

void CCleverEdit::SetWindowText(const QString& text) {
  const QScopedValueRollback suppressed(m_bAutoShowSuppressed, true);
  CEasyEdit::SetWindowText(text);
  UpdateListSelection();
}

bool CCleverEdit::PreTranslateMessage(const KeyEvent& key) {
  const bool down = key.IsPress(VirtualKey::Down) && !key.control;
  if (!IsListOpen()) return (down && !m_bAutoShowSuppressed && OpenList()) || CEasyEdit::PreTranslateMessage(key);

  if (key.IsPress(VirtualKey::Enter)) {
    AcceptSelection();
  } else if (key.IsPress(VirtualKey::Escape)) {
    CloseList();
  } else if (down || key.IsPress(VirtualKey::Up)) {
    MoveSelection(down ? 1 : -1);
  } else {
    return false;
  }
  return true;
}

void CCleverEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && !IsListOpen()) {
    ResetAutoShow();
    if (!m_bAutoShowSuppressed && OpenList()) return;
  }
  CEasyEdit::keyPressEvent(event);
}

void CCleverEdit::focusInEvent(QFocusEvent* event) {
  // The edit's own menu hands the focus back; anything else is coming to the edit anew.
  if (event->reason() != Qt::PopupFocusReason) ResetAutoShow();
  CEasyEdit::focusInEvent(event);
}

void CCleverEdit::focusOutEvent(QFocusEvent* event) {
  CloseList();
  CEasyEdit::focusOutEvent(event);
}

void CCleverEdit::hideEvent(QHideEvent* event) {
  CloseList();
  CEasyEdit::hideEvent(event);
}

std::unique_ptr<CompletionEntries> CCleverEditPointName::Entries() const {
  return PointNameEntries(Job()->GetPointDatabase());
}

void CCleverEditPointName::keyPressEvent(QKeyEvent* event) {
  const auto isRefused = [](QChar typed) { return typed.isPrint() && !typed.isLetterOrNumber() && typed != u'_'; };
  if (std::ranges::none_of(event->text(), isRefused)) CCleverEdit::keyPressEvent(event);
}

std::unique_ptr<CompletionEntries> CCleverEditDescription::Entries() const {
  return DescriptionEntries(Job()->GetDescriptionDatabase());
}

void CCleverEditDescription::ExpandDescriptionCodes() {
  const CJobFileDoc* job = Job();
  if (!job || GetSettings().m_descriptions.codeFile.isEmpty()) return;

  static const QRegularExpression kPart(R"((\*?)([^&*]+))");
  QStringList parts;
  for (const QRegularExpressionMatch& match : kPart.globalMatch(text())) {
    const QString typed = match.captured(2);
    const bool literal = match.capturedLength(1) > 0;
    parts += literal ? typed : job->GetDescriptionDatabase().LookupCodedDescription(typed, typed);
  }
  SetWindowText(parts.join(u' '));
}

void CCleverEditDescription::focusOutEvent(QFocusEvent* event) {
  if (event->reason() != Qt::PopupFocusReason) ExpandDescriptionCodes();
  CCleverEdit::focusOutEvent(event);
}

}  // namespace corvane
