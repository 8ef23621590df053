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

/// The right end, in the window, of the form row that holds the edit, where the row's buttons end; the edit's own
/// right end when it stands in no row of a form.
int RowRightEnd(QWidget& edit) {
  QWidget* top = edit.window();
  for (QWidget* row = &edit; row->parentWidget() && !row->isWindow(); row = row->parentWidget()) {
    QWidget* form = row->parentWidget();
    auto* column = qobject_cast<QBoxLayout*>(form->layout());
    const bool vertical = column && (column->direction() == QBoxLayout::TopToBottom);
    if (vertical && column->indexOf(row) >= 0) return form->mapTo(top, column->geometry().topRight()).x();
  }
  return edit.mapTo(top, QPoint(edit.width() - 1, 0)).x();
}

}  // namespace

/// The list of a CCleverEdit. It lies over the window, from the edit's left edge to the end of its row, just below
/// the edit, or just above it when there is no room below, moved left to stay inside the window; the rows of the form
/// stay where they are. The edit keeps the keyboard throughout.
class CCleverListCtrl : public CEasyListCtrl {
 public:
  CCleverListCtrl(CCleverEdit& edit, CompletionEntries& entries) : m_edit(edit), m_entries(entries) {
    setParent(edit.window());
    setObjectName(kObjectName);
    setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    SetExtendedStyle(ListStyle::NoHeadings);
    AddColumn(LoadResource(kListHeading));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetTextSource([this](int row, int) { return m_entries.At(row).value_or(QString()); });
    qApp->installEventFilter(this);
  }

  /// As many rows as the job has entries now, which a point stored meanwhile may have changed, placed at the edit
  /// and shown. False, and hidden, when the window has no room for it above or below the edit.
  bool Fit(int count) {
    if (count != GetItemCount()) SetItemCount(count);
    const std::optional<QRect> place = PlaceAtEdit();
    if (!place) {
      hide();
      return false;
    }
    setGeometry(*place);
    SetColumnWidth(0, viewport()->width());
    raise();
    show();
    return true;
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

  /// Just below the edit at its left edge; just above it when its bottom would pass the window's; moved left so as to
  /// end at the window's right edge. None when it would then start left of or above the window.
  [[nodiscard]] std::optional<QRect> PlaceAtEdit() {
    const QSize room = parentWidget()->size();
    const QRect edit(m_edit.mapTo(parentWidget(), QPoint()), m_edit.size());
    QRect place(edit.left(), edit.bottom() + 1, std::max(edit.width(), RowRightEnd(m_edit) - edit.left() + 1),
                WantedHeight());
    if (place.bottom() >= room.height()) place.moveBottom(edit.top() - 1);
    if (place.right() >= room.width()) place.moveRight(room.width() - 1);
    if (place.left() < 0 || place.top() < 0) return std::nullopt;
    return place;
  }

  CCleverEdit& m_edit;
  CompletionEntries& m_entries;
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
  return IsListOpen();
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
  if (!m_list->Fit(m_entries->Count())) {
    CloseList();
    return;
  }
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
