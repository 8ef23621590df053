#include "corvane/controls/clever_edit.h"

#include <algorithm>

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScrollBar>

#include "corvane/controls/completions.h"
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
constexpr QChar kAppendMark = u'+';
/// The entries taken from the job at a time: a few pages of the list, so that scrolling finds the next ones waiting.
constexpr int kEntriesTaken = 8 * kMostRowsShown;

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
  CCleverListCtrl(CCleverEdit& edit, const QStringList& entries) : m_edit(edit), m_place(FindFormRow(edit)) {
    setParent(m_place.column ? m_place.column->parentWidget() : edit.window());
    if (m_place.column) m_place.column->insertWidget(m_place.index + 1, this, 0, Qt::AlignRight);
    setObjectName(kObjectName);
    setFocusPolicy(Qt::NoFocus);
    SetExtendedStyle(ListStyle::NoHeadings);
    AddColumn(LoadResource(kListHeading));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Show(entries);
    show();
    qApp->installEventFilter(this);
    // Scrolled to its end, the list takes the next entries from the job.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
      if (!m_filling && value == verticalScrollBar()->maximum()) m_edit.TakeEntriesThrough(GetItemCount());
    });
  }

  /// The entries that the typing has left, in as many rows as they need, the first selected.
  void Show(const QStringList& entries) {
    Fill(entries);
    if (m_place.column) {
      FitUnderEdit();
    } else {
      PlaceAtEdit();
    }
    SetColumnWidth(0, width());
    SelectItem(0);
  }

  /// The same entries and more after them, where the list was scrolled and with its selection as it was.
  void Extend(const QStringList& entries) {
    const int selected = GetSelectedItem();
    const int scrolled = verticalScrollBar()->value();
    Fill(entries);
    if (selected >= 0) SelectItem(selected);
    verticalScrollBar()->setValue(scrolled);
  }

  /// By which the list may be found among the screen's widgets.
  static constexpr const char* kObjectName = "completions";

  /// Opened by the typing rather than asked for.
  bool m_byTyping = false;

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
  void Fill(const QStringList& entries) {
    const QScopedValueRollback filling(m_filling, true);
    SetTextSource([entries](int row, int) { return entries.value(row); });
    SetItemCount(static_cast<int>(entries.size()));
  }

  [[nodiscard]] int WantedHeight() {
    ensurePolished();
    return std::min(GetItemCount(), kMostRowsShown) * rowHeight(0) + 2 * frameWidth();
  }

  /// As wide as the edit, at its right, as the fields of a form are.
  void FitUnderEdit() { setFixedSize(m_edit.width(), WantedHeight()); }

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
  FormPlace m_place;
  bool m_filling = false;  ///< While the rows are replaced, a move of the scroll bar is none of the surveyor's.
};

CCleverEdit::~CCleverEdit() {
  delete m_list;
}

const CJobFileDoc* CCleverEdit::Job() const {
  return m_job ? m_job : GetJobDocumentSettings();
}

void CCleverEdit::ShowList() {
  SetFocus();
  OpenList();
}

bool CCleverEdit::OpenList() {
  if (IsListOpen() || !IsWindowVisible() || !Job() || !FindEntries()) return false;
  m_list = new CCleverListCtrl(*this, m_entries);
  connect(m_list, &QAbstractItemView::clicked, this, &CCleverEdit::AcceptSelection);
  return true;
}

bool CCleverEdit::FindEntries() {
  m_more = FindCompletions(text());
  m_entries = m_more->Take(kEntriesTaken);
  if (m_entries.isEmpty()) m_more.reset();
  return m_more != nullptr;
}

void CCleverEdit::TakeEntriesThrough(int row) {
  if (!m_more || row < m_entries.size()) return;
  const QStringList more = m_more->Take(std::max<int>(kEntriesTaken, row + 1 - static_cast<int>(m_entries.size())));
  if (more.isEmpty()) {
    m_more.reset();
    return;
  }
  m_entries += more;
  if (IsListOpen()) m_list->Extend(m_entries);
}

bool CCleverEdit::IsTypedInFull() const {
  return !text().isEmpty() && IsEntry(text());
}

void CCleverEdit::CloseList() {
  if (!IsListOpen()) return;
  m_dismissed = true;
  m_entries.clear();
  m_more.reset();
  m_list->hide();
  std::exchange(m_list, nullptr)->deleteLater();  // It may be in the middle of the tap that closes it.
}

QString CCleverEdit::GetSelectedEntry() const {
  return IsListOpen() ? m_entries.value(m_list->GetSelectedItem()) : QString();
}

void CCleverEdit::UpdateListSelection() {
  if (!FindEntries() || (m_list->m_byTyping && IsTypedInFull())) {
    // Closed for now: taking the typing back opens it again.
    CloseList();
    m_dismissed = false;
    return;
  }
  m_list->Show(m_entries);
}

void CCleverEdit::AcceptSelection() {
  QString entry = GetSelectedEntry();
  CloseList();
  if (entry.isEmpty()) return;

  if (text().size() > 1 && text().endsWith(kAppendMark)) entry.prepend(text().chopped(1) + u' ');
  selectAll();
  insert(entry);
}

void CCleverEdit::OnTextChanged() {
  if (IsListOpen()) {
    UpdateListSelection();
  } else if (OpensByItself() && !m_dismissed && GetSettings().m_descriptions.autoShowList && !IsTypedInFull() &&
             OpenList()) {
    m_list->m_byTyping = true;
  }
  CEasyEdit::OnTextChanged();
}

bool CCleverEdit::PreTranslateMessage(const KeyEvent& key) {
  const bool down = key.IsPress(VirtualKey::Down) && !key.control;
  if (!IsListOpen()) return (down && OpensByItself() && OpenList()) || CEasyEdit::PreTranslateMessage(key);

  if (key.IsPress(VirtualKey::Enter)) {
    AcceptSelection();
  } else if (key.IsPress(VirtualKey::Escape)) {
    CloseList();
  } else if (down || key.IsPress(VirtualKey::Up)) {
    // The first press selects the entry at which typing has left the list.
    const int step = m_list->GetSelectedItem() < 0 ? 0 : (down ? 1 : -1);
    const int wanted = m_list->currentIndex().row() + step;
    TakeEntriesThrough(wanted);
    m_list->SelectItem(std::clamp(wanted, 0, m_list->GetItemCount() - 1));
  } else {
    return false;
  }
  return true;
}

void CCleverEdit::focusInEvent(QFocusEvent* event) {
  m_dismissed = false;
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

std::unique_ptr<Completions> CCleverEditPointName::FindCompletions(const QString& typed) const {
  return CompletePointName(Job()->GetPointDatabase(), typed);
}

bool CCleverEditPointName::IsEntry(const QString& typed) const {
  return Job()->GetPointDatabase().FindPointByName(typed) != nullptr;
}

void CCleverEditPointName::keyPressEvent(QKeyEvent* event) {
  const auto isRefused = [](QChar typed) { return typed.isPrint() && !typed.isLetterOrNumber() && typed != u'_'; };
  if (std::ranges::none_of(event->text(), isRefused)) CCleverEdit::keyPressEvent(event);
}

std::unique_ptr<Completions> CCleverEditDescription::FindCompletions(const QString& typed) const {
  return CompleteDescription(Job()->GetDescriptionDatabase(), typed);
}

bool CCleverEditDescription::IsEntry(const QString& typed) const {
  return static_cast<bool>(Job()->GetDescriptionDatabase().Find(typed));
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
